/*
 * Checks rooms and their collection from setup through lookup, ownership, drawing and occupants to
 * loading and field copies. Many cases set a plain TRoomBase beside a TRoom, because the two
 * differ in description texts, screen events, kicking of occupants and visibility to the game's
 * lookups. Rooms are built by the fixture, either free-standing or added to the one shared
 * collection, which starts as the base type and is replaced by the game's type at the first
 * GetRoomCollection call. Tests that depend on the base type therefore work with it before making
 * that call.
 */
#include "game/building/room.h"

#include "Qelt/core/logger.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/screen.h"
#include "buildingtest.h"
#include "game/base/baseevents.h"
#include "game/building/buildingevents.h"
#include "support/eventrecorder.h"
#include "support/fieldcopy.h"

namespace {

class RoomTest : public BuildingTest {
 protected:
  // Builds a room that no collection knows, so lookups will not find it. A test that needs the
  // plain class names TRoomBase; otherwise it gets a TRoom.
  template <class Room = TRoom>
  static std::shared_ptr<Room> MakeRoom(StringView name, int32_t owner, int32_t size = 1,
                                        std::vector<String> description = {u"", u""}) {
    auto room = std::make_shared<Room>();
    room->Init(name, description, owner, size);
    return room;
  }
  template <class Room = TRoom>
  static std::shared_ptr<Room> AddRoom(StringView name, int32_t owner) {
    // Adds through the base accessor, which leaves the type of the shared collection as it is.
    // Calling GetRoomCollection here would turn it into the game's collection and hide plain rooms
    // from its lookups.
    auto room = MakeRoom<Room>(name, owner);
    GetRoomBaseCollection().Add(room);
    return room;
  }
  // Keeps the order of the rooms, so comparing two ID lists also checks the order in which a
  // lookup returns them.
  static std::vector<int32_t> Ids(const auto& rooms) {
    std::vector<int32_t> ids;
    for (const auto& room : rooms) ids.push_back(room->GetID());
    return ids;
  }
};

}  // namespace

TEST_F(RoomTest, InitSetsNamesOwnersDescriptionAndAClampedSize) {
  auto room = MakeRoom<TRoomBase>(u"adagency", 2, 7, {u"ROOM_ADAGENCY"});
  EXPECT_EQ(room->name, u"adagency");
  EXPECT_EQ(room->originalName, u"adagency");
  EXPECT_EQ(room->GetOwner(), 2);
  EXPECT_EQ(room->GetOriginalOwner(), 2);
  // Sizes are clamped to 0 at the bottom and 3 at the top: the 7 passed above becomes 3, and the
  // -2 further down becomes 0.
  EXPECT_EQ(room->GetSize(), 3);
  EXPECT_EQ(room->description, std::vector<String>{u"ROOM_ADAGENCY"});
  EXPECT_EQ(room->GetGUID(), u"roombase-adagency-" + IntToText(room->GetID()));
  // Init has already made the lower-case GUID object, so the getter below hands out that same
  // object instead of a new one.
  ASSERT_NE(room->LS_guid, nullptr);
  EXPECT_EQ(room->LS_guid->orig, room->GetGUID());
  EXPECT_EQ(room->GetLowerStringGUID(), room->LS_guid);
  EXPECT_FALSE(room->IsUsableAsStudio());
  EXPECT_EQ(MakeRoom<TRoomBase>(u"x", 0, -2)->GetSize(), 0);
  // The name alone is enough here: the room was never marked as used as a studio.
  EXPECT_TRUE(MakeRoom<TRoomBase>(u"studio", 0)->IsUsableAsStudio());

  // Without Init the current owner is 0 but the original owner is OWNER_UNSET. That difference
  // lets the first change of owner tell that nothing has been remembered yet.
  auto fresh = std::make_shared<TRoomBase>();
  EXPECT_EQ(fresh->GetOwner(), 0);
  EXPECT_EQ(fresh->GetOriginalOwner(), TRoomBase::OWNER_UNSET);
  EXPECT_EQ(fresh->GetSize(), 1);
  EXPECT_EQ(fresh->description, (std::vector<String>{u"", u""}));
  EXPECT_EQ(fresh->bombPlacedTime, -1);
  EXPECT_EQ(fresh->bombExplosionTime, -1);
  EXPECT_EQ(fresh->LS_guid, nullptr);
  EXPECT_NE(fresh->GetLowerStringGUID(), nullptr) << "made on first use";
}

TEST_F(RoomTest, LookupsByNameAndOwnerFollowTheListOrder) {
  auto adagency = AddRoom<TRoomBase>(u"adagency", 0);
  auto office2 = AddRoom(u"office", 2);
  auto office3 = AddRoom(u"office", 3);
  auto studio = AddRoom(u"studio", 1);
  auto used = AddRoom(u"bigroom", 4);
  // From here on the room answers to the name studio in lookups, while its stored name stays
  // bigroom.
  used->SetUsedAsStudio(true);
  struct Case {
    const char* what;
    const char16_t* name;
    int32_t owner;
    int32_t limit;
    std::vector<int32_t> found;
  };
  // An owner of -1000 matches any owner, whereas 0 is an owner of its own and matches just rooms
  // owned by 0. A limit of zero or less means no limit; a positive one cuts the result after that
  // many matches in list order, so limit 1 on the two offices gives office2.
  const Case cases[] = {
      {"any owner", u"adagency", -1000, 0, {adagency->GetID()}},
      {"the vendor", u"adagency", 0, 0, {adagency->GetID()}},
      {"another owner", u"adagency", 2, 0, {}},
      {"no limit", u"office", -1000, 0, {office2->GetID(), office3->GetID()}},
      {"a negative limit is none", u"office", -1000, -3, {office2->GetID(), office3->GetID()}},
      {"limit 1", u"office", -1000, 1, {office2->GetID()}},
      {"limit 2", u"office", -1000, 2, {office2->GetID(), office3->GetID()}},
      {"one owner", u"office", 3, 0, {office3->GetID()}},
      {"names match exactly", u"Office", -1000, 0, {}},
      {"a room used as a studio is a studio", u"studio", -1000, 0, {studio->GetID(), used->GetID()}},
      {"not by its own name", u"bigroom", -1000, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ids(TRoomBaseCollection::GetAllByDetails(c.name, c.owner, c.limit)), c.found) << c.what;
  }
  EXPECT_EQ(TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000), adagency);
  EXPECT_EQ(TRoomBaseCollection::GetFirstByDetails(u"adagency", 2), nullptr);
  // Lookups compare the current owner, so the query for owner 2 that found nothing a line earlier
  // now finds the room.
  adagency->ChangeOwner(2);
  EXPECT_EQ(TRoomBaseCollection::GetFirstByDetails(u"adagency", 2), adagency);
  EXPECT_EQ(TRoomBaseCollection::GetFirstByDetails(u"nowhere", -1000), nullptr);

  EXPECT_EQ(used->GetName(), u"studio");
  EXPECT_EQ(used->GetNameRaw(), u"bigroom");
  // The set name is stored but hidden while the room is used as a studio, and it shows again once
  // that use ends.
  used->SetScreenname(u"screen_bigroom");
  EXPECT_EQ(used->GetScreenname(), u"screen_studio");
  used->SetUsedAsStudio(false);
  EXPECT_EQ(used->GetScreenname(), u"screen_bigroom");
}

TEST_F(RoomTest, TheGamesCollectionTakesOverThePlainOneAndFindsOnlyGameRooms) {
  // The tool's way: plain rooms through the base collection, found again by name.
  auto adagency = AddRoom<TRoomBase>(u"adagency", 0);
  auto office = AddRoom(u"office", 2);
  // Must come before GetRoomCollection, which replaces the plain collection; afterwards the type
  // name would no longer match.
  ASSERT_EQ(TRoomBaseCollection::GetInstance()->Type().Name(), u"TRoomBaseCollection");

  TRoomCollection& rooms = GetRoomCollection();
  EXPECT_EQ(&rooms, &GetRoomBaseCollection()) << "one slot, one collection";
  EXPECT_EQ(rooms.list->Count(), 2) << "the rooms were taken over";
  // The static base lookup by name still finds plain rooms after the takeover, unlike the lookups
  // by ID and GUID below.
  EXPECT_EQ(TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000), adagency);
  EXPECT_EQ(GetRoomBaseByGUID(ToUpperText(office->GetGUID())), office) << "GUIDs in any case";
  // The accessors' lookups are the collection's: now the game's, which skip plain rooms.
  EXPECT_EQ(GetRoomBase(adagency->GetID()), nullptr);
  EXPECT_EQ(GetRoomBaseByGUID(adagency->GetGUID()), nullptr);

  // The game's lookups see TRooms only.
  EXPECT_EQ(TRoomCollection::GetFirstByDetails(u"adagency", -1000), nullptr);
  EXPECT_EQ(TRoomCollection::GetFirstByDetails(u"office", 2), office);
  EXPECT_TRUE(TRoomCollection::GetAllByDetails(u"adagency", -1000, 0).empty());
  EXPECT_EQ(rooms.Get(adagency->GetID()), nullptr);
  EXPECT_EQ(rooms.Get(office->GetID()), office);
  EXPECT_EQ(rooms.GetByGUID(adagency->GetLowerStringGUID()), nullptr);
  EXPECT_EQ(rooms.GetByGUID(office->GetLowerStringGUID()), office);
  AddRoom<TRoomBase>(u"roomboard", 0);  // still added through the base accessor
  // The list counts the plain room too. Being skipped by the game's lookups does not keep a room
  // out of the list.
  EXPECT_EQ(rooms.list->Count(), 3);
}

TEST_F(RoomTest, TheCollectionKeepsEachRoomOnceAndItsMapsInStep) {
  TRoomBaseCollection& rooms = GetRoomBaseCollection();
  auto a = MakeRoom(u"a", 0), b = MakeRoom(u"b", 0);
  EXPECT_EQ(rooms.Add(nullptr), 0);
  EXPECT_EQ(rooms.Add(a), 1);
  // Adding a room again still answers 1, so the return value means that the room is in the
  // collection, not that it was new. The count of 1 shows that no second entry was made.
  EXPECT_EQ(rooms.Add(a), 1);
  EXPECT_EQ(rooms.list->Count(), 1);
  EXPECT_EQ(rooms.Remove(b), 0) << "never added";
  EXPECT_EQ(rooms.Remove(nullptr), 0);
  rooms.Add(b);
  EXPECT_EQ(rooms.GetIDMap()->Count(), 2);
  EXPECT_EQ(rooms.GetGUIDMap()->Count(), 2);
  // Removal must clear the room from both maps as well as from the list, or a lookup by ID or GUID
  // would still return it.
  EXPECT_EQ(rooms.Remove(a), 1);
  EXPECT_EQ(rooms.Get(a->GetID()), nullptr);
  EXPECT_EQ(rooms.GetByGUID(a->GetLowerStringGUID()), nullptr);
  EXPECT_EQ(rooms.GetIDMap()->Count(), 1);
  EXPECT_EQ(rooms.GetGUIDMap()->Count(), 1);
  // Maps dropped (as after loading) are built again from the list.
  rooms._idMap = nullptr;
  rooms._guidMap = nullptr;
  // Asking by ID and by lower-case GUID covers both maps, since each was dropped separately.
  EXPECT_EQ(rooms.Get(b->GetID()), b);
  EXPECT_EQ(GetRoomBaseByLowerStringGUID(b->GetLowerStringGUID()), b);
  EXPECT_EQ(rooms.GetByGUID(nullptr), nullptr);
  EXPECT_EQ(rooms.Get(-5), nullptr);
  // With b as the one room left, the random draw has a single possible result.
  EXPECT_EQ(rooms.GetRandom(), b);
  // Initialize empties the list and drops the maps to null, so the rent, rental and random calls
  // below run on a collection without rooms.
  rooms.Initialize();
  EXPECT_EQ(rooms.list->Count(), 0);
  EXPECT_EQ(rooms._idMap, nullptr);
  EXPECT_EQ(rooms.GetRandom(), nullptr) << "an empty list draws nothing";
  EXPECT_EQ(rooms.GetTotalRent(1), 0);
  EXPECT_EQ(rooms.BeginRoomRental(a, 1), 0);
}

TEST_F(RoomTest, DrawAndUpdateAnnounceTheScreenFirstThenTheRoom) {
  auto screen = std::make_shared<TScreen>();
  // The screen events are sent by the current screen, so it has to be set before the room is
  // drawn.
  ScreenCollection().currentScreen = screen;
  auto room = MakeRoom(u"bigroom", 3);
  // The named draw event follows the name in use: this room raises room.studio.ondraw although its
  // stored name is bigroom.
  room->SetUsedAsStudio(true);
  auto plain = MakeRoom<TRoomBase>(u"adagency", 0);
  EventRecorder events;
  // The recorder reports triggers in lower case, which is why the expected list below differs in
  // spelling from the names listened for.
  for (StringView trigger : std::initializer_list<StringView>{
           RoomEvent::kOnScreenDraw, RoomEvent::kOnDraw, u"room.studio.onDraw", u"room.adagency.onDraw",
           RoomEvent::kOnScreenUpdate, RoomEvent::kOnUpdate, RoomEvent::kOnUpdateDone})
    events.Listen(trigger);
  room->Draw();
  room->Update();
  plain->Draw();
  plain->Update();
  // The game room gives events 0 to 2 for Draw and 3 to 5 for Update, each group led by the screen
  // event. The plain room adds 6 to 9 and has no screen events. The index checks below rely on
  // these positions.
  EXPECT_EQ(
      events.Triggers(),
      (std::vector<String>{u"room.onscreendraw", u"room.ondraw", u"room.studio.ondraw",
                           u"room.onscreenupdate", u"room.onupdate", u"room.onupdatedone", u"room.ondraw",
                           u"room.adagency.ondraw", u"room.onupdate", u"room.onupdatedone"}));
  const auto& screenDraw = events.Events()[0];
  EXPECT_EQ(screenDraw.sender.Object(), screen);
  EXPECT_EQ(screenDraw.data->Get(Value(u"room")).Object(), room);
  EXPECT_EQ(screenDraw.data->GetInt(Value(u"owner")), 3);
  EXPECT_EQ(events.Events()[3].sender.Object(), screen);
  // Indices 0 and 3 are left out because their sender is the screen, not the room.
  for (std::size_t i : {1u, 2u, 4u, 5u}) EXPECT_EQ(events.Events()[i].sender.Object(), room) << i;
  for (std::size_t i : {6u, 7u, 8u, 9u}) EXPECT_EQ(events.Events()[i].sender.Object(), plain) << i;
}

TEST_F(RoomTest, AChangeOfOwnerKeepsTheFirstOwnerAndAVetoChangesNothing) {
  auto room = std::make_shared<TRoomBase>();
  EventRecorder events;
  events.Listen(RoomEvent::kOnChangeOwner);
  EXPECT_EQ(room->ChangeOwner(2), 1);
  EXPECT_EQ(room->ChangeOwner(3), 1);
  EXPECT_EQ(room->GetOwner(), 3);
  // The first change, 0 to 2, remembers 0 as the original owner. The second, 2 to 3, must leave
  // that alone, or 2 would appear here.
  EXPECT_EQ(room->GetOriginalOwner(), 0) << "the owner before the first change";
  ASSERT_EQ(events.Count(RoomEvent::kOnChangeOwner), 2);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"oldOwner")), 2);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"newOwner")), 3);
  EXPECT_EQ(events.Last().sender.Object(), room);

  // A new room is needed because the first one already has an original owner. Here a vetoed change
  // must leave even that unset, so the check comes before anything is stored.
  auto other = std::make_shared<TRoomBase>();
  EventRecorder veto;
  veto.Veto(RoomEvent::kOnChangeOwner);
  EXPECT_EQ(other->ChangeOwner(4), 0);
  EXPECT_EQ(other->GetOwner(), 0);
  EXPECT_EQ(other->GetOriginalOwner(), TRoomBase::OWNER_UNSET);
  EXPECT_FALSE(other->HasOwner());
}

TEST_F(RoomTest, DescriptionsNameTheUseTheSizeAndTheOwner) {
  UseLanguage(
      u"ROOM_OFFICE = Office of %PLAYERNAME%\n"
      u"ROOM_OFFICE_2 = %CHANNELNAME% headquarters\n"
      u"ROOM_FREE_ROOM = Free room\n"
      u"ROOM_FREE_STUDIO = Free studio\n"
      u"ROOM_STUDIO_OF = Studio of %PLAYERNAME%\n"
      u"ROOM_SIZE = Size %SIZE%\n");
  // Player 2 is the one player added, so a room owned by 3 or 0 has no player or channel name to
  // show.
  AddPlayer(2, u"Anna", u"TV Nord");
  auto office = MakeRoom(u"office", 2, 1, {u"ROOM_OFFICE", u"ROOM_OFFICE_2"});
  office->SetFreehold(true);
  auto orphan = MakeRoom(u"office", 3, 1, {u"ROOM_OFFICE", u"ROOM_OFFICE_2"});
  orphan->SetFreehold(true);
  // Neither freehold nor rented and without an owner, so the game room describes itself as a free
  // studio in place of its ROOM_OFFICE text.
  auto free = MakeRoom(u"studio", 0, 2, {u"ROOM_OFFICE", u"ROOM_OFFICE_2"});
  auto rented = MakeRoom(u"studio", 2, 2, {u"ROOM_OFFICE", u"ROOM_OFFICE_2"});
  rented->SetRented(true);
  rented->SetUsedAsStudio(true);
  auto plain = MakeRoom<TRoomBase>(u"office", 2, 1, {u"ROOM_OFFICE", u"ROOM_OFFICE_2"});
  plain->SetFreehold(true);
  struct Case {
    const char* what;
    std::shared_ptr<TRoomBase> room;
    int32_t line;
    bool raw;
    const char16_t* text;
  };
  // Description lines count from 1, so with two entries both 0 and 3 give an empty text. Raw skips
  // the texts chosen for the room's use but still fills in placeholders: the free studio falls
  // back to its ROOM_OFFICE key and, having owner 0, reads Office of UNKNOWN PLAYER. The plain
  // room looks up the key's text too but leaves %PLAYERNAME% standing.
  const Case cases[] = {
      {"the owner's name", office, 1, false, u"Office of Anna"},
      {"the channel's name", office, 2, false, u"TV Nord headquarters"},
      {"an owner who is no player", orphan, 1, false, u"Office of UNKNOWN PLAYER"},
      {"no channel", orphan, 2, false, u"UNKNOWN CHANNEL headquarters"},
      {"a free studio", free, 1, false, u"Free studio"},
      {"its size", free, 2, false, u"Size 2"},
      {"raw: the key's text", free, 1, true, u"Office of UNKNOWN PLAYER"},
      {"a studio in use", rented, 1, false, u"Studio of Anna"},
      {"a plain room replaces nothing", plain, 1, false, u"Office of %PLAYERNAME%"},
      {"line 0", office, 0, false, u""},
      {"beyond the description", office, 3, false, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.room->GetDescription(c.line, c.raw), c.text) << c.what;
  EXPECT_EQ(MakeRoom(u"x", 0, 1, {})->GetDescription(1, false), u"") << "no description at all";

  const auto localized = office->GetDescriptionLocalized();
  ASSERT_NE(localized, nullptr);
  // The localized form holds a text per language, with the owner's name already filled in for a
  // game room.
  EXPECT_EQ(localized->Get(Value(u"en")), u"Office of Anna");
  EXPECT_EQ(plain->GetDescriptionLocalized()->Get(Value(u"en")), u"Office of %PLAYERNAME%");
  // Without a description the localized form is null, whereas the plain getter gives an empty
  // text, so callers have to check it.
  EXPECT_EQ(MakeRoom(u"x", 0, 1, {})->GetDescriptionLocalized(), nullptr);
}

TEST_F(RoomTest, OccupantsAreKeptOnceAndAGameRoomSendsItsFiguresOut) {
  auto room = MakeRoom<TRoomBase>(u"office", 1);
  auto figure = MakeFigure(1);
  auto entity = std::make_shared<TEntity>();
  EXPECT_FALSE(room->HasOccupant());
  EXPECT_EQ(room->addOccupant(figure), 1);
  // The second add answers 1 but stores nothing new, which the count of 1 confirms.
  EXPECT_EQ(room->addOccupant(figure), 1);
  EXPECT_EQ(room->occupants->Count(), 1);
  EXPECT_TRUE(room->isOccupant(figure));
  // The entity was not added yet, so there is nothing to remove; it joins the figure just below.
  EXPECT_EQ(room->removeOccupant(entity), 0);
  EXPECT_EQ(room->removeOccupant(nullptr), 0);
  room->addOccupant(entity);
  room->KickOccupants(nullptr);
  EXPECT_FALSE(room->HasOccupant()) << "the base empties the list";

  // A game room asks each figure to leave; the figure base is in no room, so nobody leaves, and
  // entities that are no figures stay.
  auto gameRoom = MakeRoom(u"office", 1);
  gameRoom->addOccupant(figure);
  gameRoom->addOccupant(entity);
  gameRoom->KickOccupants(MakeFigure(2));
  EXPECT_EQ(gameRoom->occupants->Count(), 2);
  EXPECT_EQ(room->addHotspot(nullptr), 0);
  // The list takes other objects than THotspot, so a simple vector is enough to test it.
  EXPECT_EQ(room->addHotspot(TVec2D::Create(1, 2)), 1);
  EXPECT_EQ(room->hotspots->Count(), 1);
  EXPECT_FALSE(room->ShowsOccupants());
  // A room marked as fake shows its occupants; by default this one does not.
  room->SetFake(true);
  EXPECT_TRUE(room->ShowsOccupants());
}

TEST_F(RoomTest, TheBackgroundIsLookedUpOnceAndForgottenWhenTheStudioUseChanges) {
  auto sprite = MakeSprite(u"gfx_room_office", 10, 10);
  GetRegistry()->Set(u"gfx_room_office", sprite);
  auto room = MakeRoom<TRoomBase>(u"office", 1);
  EXPECT_EQ(room->GetBackground(), nullptr) << "no name, no sprite";
  room->backgroundSpriteName = u"gfx_room_office";
  EXPECT_EQ(room->GetBackground(), sprite);
  // A different sprite under the same name makes a kept background distinguishable from a new
  // lookup.
  GetRegistry()->Set(u"gfx_room_office", MakeSprite(u"gfx_room_office", 20, 20));
  EXPECT_EQ(room->GetBackground(), sprite) << "kept";
  room->SetUsedAsStudio(false);
  // Reads the field directly, because GetBackground would look the sprite up again and hide that
  // it had been forgotten.
  EXPECT_EQ(room->_background, sprite) << "no change, nothing forgotten";
  // Just a real change of the flag drops the kept sprite; setting false on a room that was not in
  // use left it alone.
  room->SetUsedAsStudio(true);
  EXPECT_EQ(room->_background, nullptr);
  EXPECT_NE(room->GetBackground(), sprite);
}

TEST_F(RoomTest, LoadingASavedGameEmptiesEveryRoomsOccupants) {
  auto room = AddRoom(u"office", 1);
  room->addOccupant(MakeFigure(1));
  // Clears earlier log lines, so a match below can come just from this load event.
  TLogger::ResetForTests();
  TEventSimple::Create(SaveGameEvent::kOnBeginLoad)->Trigger();
  // Kicking would not empty this game room, since the figure is in no room and would stay. Loading
  // therefore has to clear the list itself.
  EXPECT_FALSE(room->HasOccupant());
  bool logged = false;
  for (const Value& line : *TLogger::AppLog()->Strings)
    logged = logged || line.Text().find(u"Savegame started loading - clean occupants list") != String::npos;
  EXPECT_TRUE(logged);
  // The listeners are registered once for the run, not once per collection.
  const int listeners = EventManager().GetRegisteredListenersCount();
  GetRoomCollection();
  auto another = std::make_shared<TRoomBaseCollection>();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);
  EXPECT_EQ(TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger().isVeto(), 0);
}

TEST_F(RoomTest, RoomsAndTheCollectionCopyThroughTheirRegisteredFields) {
  auto room = MakeRoom(u"office", 2, 2, {u"A", u"B"});
  // The fields get values unlike their defaults, so one missing from the registered fields shows
  // up as a difference. Fractions such as 1234.5 and 99.25 are exact in binary, so plain equality
  // works on them.
  room->flags = 12, room->blockedState = 5, room->blockedUntil = 1234.5, room->blockedUntilShownInTooltip = 1;
  room->blockedText = u"film", room->bombPlacedTime = 99.25, room->bombExplosionTime = 77;
  room->roomSignMovedByPlayers = 3, room->roomSignLastMoveByPlayerID = 4, room->screenName = u"screen_office";
  // A value of 2 to the power of 40 does not fit in 32 bits; copying through a narrower type would
  // lose it.
  room->rent = 4000, room->rentalChangeTime = int64_t{1} << 40, room->rentalTimes = 6;
  room->backgroundSpriteName = u"gfx_room", room->originalName = u"orig", room->originalOwner = 1;
  auto action = std::make_shared<TEnterLeaveAction>();
  action->entity = MakeFigure(2), action->door = std::make_shared<TRoomDoor>(), action->finishTime = 500;
  room->enteringStack = {action};
  // One entry in one stack and two in the other, so swapped fields would be noticed.
  room->leavingStack = {action, action};
  room->addOccupant(action->entity);
  room->addHotspot(TVec2D::Create(1, 1));
  room->_background = MakeSprite(u"bg", 1, 1);
  const auto copy = CopyByFields(room);
  ASSERT_NE(copy, nullptr);
  // The room is copied as its own class, not as the base class that shares its fields.
  EXPECT_EQ(copy->Type().Name(), u"TRoom");
  EXPECT_EQ(copy->name, u"office");
  // Comparing pointers shows that the copy is shallow: both rooms refer to the same GUID object,
  // and the same goes for occupants and hotspots below.
  EXPECT_EQ(copy->LS_guid, room->LS_guid);
  EXPECT_EQ(copy->originalName, u"orig");
  EXPECT_EQ(copy->description, room->description);
  EXPECT_EQ(copy->originalOwner, 1);
  EXPECT_EQ(copy->owner, 2);
  EXPECT_EQ(copy->flags, 12);
  EXPECT_EQ(copy->blockedState, 5);
  EXPECT_EQ(copy->blockedUntil, 1234.5);
  EXPECT_EQ(copy->blockedUntilShownInTooltip, 1);
  EXPECT_EQ(copy->blockedText, u"film");
  EXPECT_EQ(copy->bombPlacedTime, 99.25);
  EXPECT_EQ(copy->bombExplosionTime, 77);
  EXPECT_EQ(copy->roomSignMovedByPlayers, 3);
  EXPECT_EQ(copy->roomSignLastMoveByPlayerID, 4);
  EXPECT_EQ(copy->screenName, u"screen_office");
  EXPECT_EQ(copy->rent, 4000);
  EXPECT_EQ(copy->rentalChangeTime, int64_t{1} << 40);
  EXPECT_EQ(copy->rentalTimes, 6);
  EXPECT_EQ(copy->enteringStack, room->enteringStack);
  EXPECT_EQ(copy->leavingStack, room->leavingStack);
  // Copied although the field is marked nosave, so that mark does not keep it out of a copy by
  // fields.
  EXPECT_EQ(copy->_background, room->_background);
  EXPECT_EQ(copy->backgroundSpriteName, u"gfx_room");
  EXPECT_EQ(copy->occupants, room->occupants);
  EXPECT_EQ(copy->size, 2);
  EXPECT_EQ(copy->hotspots, room->hotspots);
  EXPECT_EQ(copy->GetGUID(), room->GetGUID());

  const auto actionCopy = CopyByFields(action);
  EXPECT_EQ(actionCopy->entity, action->entity);
  EXPECT_EQ(actionCopy->door, action->door);
  EXPECT_EQ(actionCopy->finishTime, 500);

  TRoomCollection& rooms = GetRoomCollection();
  rooms.Add(room);
  const auto collection = CopyByFields(TRoomCollection::GetInstance());
  EXPECT_EQ(collection->list, rooms.list);
  EXPECT_EQ(collection->_idMap, rooms._idMap);
  EXPECT_EQ(collection->_guidMap, rooms._guidMap);

  // The nosave mark is read as the text 1 where set and as an empty text where not. The background
  // can carry it because it can be looked up again by sprite name, while occupants and stacks have
  // no such source.
  TTypeId* type = TTypeId::ForName(u"TRoomBase");
  ASSERT_NE(type, nullptr);
  for (const char16_t* field : {u"_background"}) EXPECT_EQ(type->FindField(field)->MetaData(u"nosave"), u"1");
  for (const char16_t* field : {u"occupants", u"enteringStack", u"LS_guid"})
    EXPECT_EQ(type->FindField(field)->MetaData(u"nosave"), u"");
  // Both maps can be rebuilt from the list, so they are marked nosave and the list is not.
  TTypeId* collectionType = TTypeId::ForName(u"TRoomBaseCollection");
  for (const char16_t* field : {u"_guidMap", u"_idMap"})
    EXPECT_EQ(collectionType->FindField(field)->MetaData(u"nosave"), u"1");
  EXPECT_EQ(collectionType->FindField(u"list")->MetaData(u"nosave"), u"");
}

TEST_F(RoomTest, NullAndUnknownObjectsGiveEmptyAnswersWithoutALogLine) {
  // Empties the log first, so the count of 0 at the end speaks for the calls in between.
  TLogger::ResetForTests();
  EXPECT_EQ(GetRoomBase(12345), nullptr);
  EXPECT_EQ(GetRoomBaseByGUID(u"roombase-nowhere-1"), nullptr);
  EXPECT_EQ(GetRoomBaseByLowerStringGUID(nullptr), nullptr);
  EXPECT_EQ(GetRoomCollection().Add(nullptr), 0);
  EXPECT_EQ(GetRoomCollection().Remove(nullptr), 0);
  EXPECT_EQ(GetRoomDoorCollection().Add(nullptr), 0);
  EXPECT_EQ(GetRoomDoorCollection().Get(12345), nullptr);
  EXPECT_EQ(GetRoomDoorCollection().GetByGUID(u"roomdoor-1-1-1"), nullptr);
  EXPECT_EQ(GetRoomDoorCollection().GetFirstByRoomID(12345), nullptr);
  EXPECT_EQ(TRoomDoor::GetByCoord(-5, -5), nullptr);
  EXPECT_EQ(GetFigureCollection().Add(nullptr), 0);
  EXPECT_EQ(GetFigureCollection().Remove(nullptr), 0);
  EXPECT_EQ(GetFigureCollection().Get(12345), nullptr);
  EXPECT_EQ(GetFigureCollection().GetByName(u"nobody"), nullptr);
  auto room = MakeRoom(u"office", 1);
  EXPECT_FALSE(room->isOccupant(nullptr));
  // Null is answered with 1, like a repeated add, but the list stays empty. The result therefore
  // does not prove that something was stored.
  EXPECT_EQ(room->addOccupant(nullptr), 1);
  EXPECT_FALSE(room->HasOccupant());
  room->KickOccupants(nullptr);
  EXPECT_EQ(MakeFigure(1)->KickOutOfRoom(nullptr), 0);
  EXPECT_FALSE(MakeFigure(1)->CanSeeFigure(nullptr, 10));
  // Stands last on purpose: a log line from one of the calls above would raise the count.
  EXPECT_EQ(TLogger::AppLog()->Strings->Count(), 0);
}
