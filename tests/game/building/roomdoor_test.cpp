/*
 * Checks room doors: how long they stand open, how they are found and collected, when they are
 * visible, and what their tooltips and drawing show. DoorTest puts rooms and doors into the global
 * collections and small sprites into the registry; DoorTooltipTest adds fonts, texts, players and
 * a fixed world time, and DoorPictureTest uses the real data with a software renderer. Three
 * clocks matter: building time closes a door, world time words the end of a block, and the
 * program's running time drives the explosion. A door stores only its room's id, so changes to a
 * room show at the door's next call.
 */
#include "game/building/roomdoor.h"

#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/softwarerenderer.h"
#include "buildingtest.h"
#include "support/fieldcopy.h"

namespace {

// Common ground for the door tests. The sprites are registered on request, so a test that needs
// them calls RegisterSprites() before it uses a door.
class DoorTest : public BuildingTest {
 protected:
  // Test sprites under the data set's names, each over an image of its own.
  void RegisterSprites() {
    // Six frames of 19 by 52 pixels side by side: 6 * 19 = 114. Frame 5 is the open door.
    sheet = MakeSprite(u"gfx_building_Tueren", 114, 52, 6);
    GetRegistry()->Set(u"gfx_building_Tueren", Value(sheet));
    for (int owner = 0; owner < 5; ++owner) {
      const String name = u"gfx_building_sign_" + IntToText(owner);
      signs[owner] = MakeSprite(name, 22, 12);
      GetRegistry()->Set(name, Value(signs[owner]));
    }
    explosion = MakeSprite(u"gfx_building_explosion", 64, 64);
    blockedSign = MakeSprite(u"gfx_building_blockeddoorsign", 21, 52);
    GetRegistry()->Set(u"gfx_building_explosion", Value(explosion));
    GetRegistry()->Set(u"gfx_building_blockeddoorsign", Value(blockedSign));
  }

  // The fake fonts of fontfixture.h as "default": size 12 for tooltips, size 10 returned.
  static BitmapFontPtr UseFakeFonts() {
    SetImageFontLoader(LoadTestFont);
    // A fresh manager holds no fonts of earlier tests. The reset has to come before Add(), which
    // would otherwise fill the manager being dropped.
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    GetBitmapFontManager()->Add(u"default", u"fake", 12, 0);
    return GetBitmapFontManager()->Add(u"default", u"fake", 10, 0);
  }

  // The default description is two empty texts, so such a room has no title for a tooltip.
  static std::shared_ptr<TRoom> AddRoom(StringView name, int32_t owner,
                                        std::vector<String> description = {u"", u""}) {
    auto room = std::make_shared<TRoom>();
    room->Init(name, description, owner, 1);
    GetRoomCollection().Add(room);
    return room;
  }
  // A door of the room (none: room id 0) placed at (x, y), y its lower edge.
  static std::shared_ptr<TRoomDoor> AddDoor(const std::shared_ptr<TRoomBase>& room, int32_t slot,
                                            int32_t floor, float x, float y, int32_t kind = 0) {
    auto door = std::make_shared<TRoomDoor>();
    // Init() gives the area its size of 19 by 52, and SetXY() then puts it in place.
    door->Init(room ? room->GetID() : 0, slot, floor, kind);
    door->area->SetXY(x, y);
    GetRoomDoorCollection().Add(door);
    return door;
  }
  // The recorded sprite draws of a sprite's image.
  static std::vector<DrawCall> DrawsOf(const RecordingRenderer& recorder, const SpritePtr& sprite) {
    std::vector<DrawCall> draws;
    for (const DrawCall& call : recorder.calls) {
      // Sprites are told apart by their image, which works because MakeSprite() gives each an
      // image of its own.
      if (call.name == u"DrawSubImageRect" && call.image == sprite->Sheet()) draws.push_back(call);
    }
    return draws;
  }

  TBuildingTime& buildingClock = GetBuildingTime();
  SpritePtr sheet, explosion, blockedSign;
  SpritePtr signs[5];
};

}  // namespace

TEST_F(DoorTest, ADoorStandsOpenFor600MsOfBuildingTimeOrUntilClosed) {
  RegisterSprites();
  // At factor 1 an update advances building time by about 10 ms, which the step count below relies
  // on.
  buildingClock.SetTimeFactor(1);
  auto door = AddDoor(nullptr, 1, 0, 19, 1016, 2);
  auto figure = MakeFigure(1);
  EXPECT_FALSE(std::make_shared<TRoomDoorBase>()->IsOpen()) << "a new door is closed";
  // A closed door reports its own type, an open one 5, the number of the open frame.
  EXPECT_EQ(door->GetDoorType(), 2);
  EXPECT_EQ(door->Open(figure), 1);
  EXPECT_EQ(door->GetDoorType(), 5);
  EXPECT_EQ(door->openedByEntityGUID, figure->GetGUID());
  // Steps of 10 ms of building time (in single precision: 600 ms after 60 or 61 of them).
  const int64_t opened = buildingClock.GetMillisecondsGone();
  int steps = 0;
  for (; buildingClock.GetMillisecondsGone() - opened < 600; ++steps) {
    // Checked before the clock moves on, so each moment the loop sees below 600 ms is covered,
    // including the first at 0.
    EXPECT_TRUE(door->IsOpen()) << buildingClock.GetMillisecondsGone();
    buildingClock.Update();
  }
  // An upper limit only, since rounding in single precision may need one step more than 600 / 10 =
  // 60.
  EXPECT_LE(steps, 61);
  // No one called Close(): the door counts as closed as soon as its 600 ms are over.
  EXPECT_EQ(door->GetDoorType(), 2);

  // Opened again, so that Close() has an effect before the time runs out by itself.
  door->Open(figure);
  door->Close(nullptr);
  EXPECT_FALSE(door->IsOpen()) << "closed early, whoever asks";

  // Only a figure opens a game door.
  auto entity = std::make_shared<TEntity>();
  // A marker text: a refused Open() must return before it writes the opener, or this value would
  // be lost.
  door->openedByEntityGUID = u"before";
  EXPECT_EQ(door->Open(entity), 0);
  EXPECT_EQ(door->Open(nullptr), 0);
  EXPECT_FALSE(door->IsOpen());
  EXPECT_EQ(door->openedByEntityGUID, u"before");
  // The base door does not ask who opens it. Without an entity it opens and records an empty GUID.
  auto plain = std::make_shared<TRoomDoorBase>();
  plain->doorType = 1;
  EXPECT_EQ(plain->Open(nullptr), 1);
  EXPECT_TRUE(plain->IsOpen());
  EXPECT_EQ(plain->openedByEntityGUID, u"");
  // The game's collection accepts plain doors as well, and CloseAllDoors() reaches them.
  GetRoomDoorCollection().Add(plain);
  GetRoomDoorCollection().CloseAllDoors();
  EXPECT_FALSE(plain->IsOpen());

  // Sounds are silent, but a door asks its source only when the clock is slow enough.
  auto quiet = AddDoor(nullptr, 2, 0, 116, 1016);
  buildingClock.SetTimeFactor(6);
  quiet->Open(figure);
  quiet->Close(figure);
  // The field is read directly, because GetSoundSource() would create the missing source and hide
  // the result.
  EXPECT_EQ(quiet->_soundSource, nullptr);
  buildingClock.SetTimeFactor(1);
  quiet->Close(figure);
  ASSERT_NE(quiet->_soundSource, nullptr);
  // The source refers back to its door through a weak pointer, so the two do not keep each other
  // alive.
  EXPECT_EQ(quiet->GetSoundSource()->door.lock(), quiet);
}

// The GUID is put together from room id, slot and floor, so a second Init() has to renew it with
// the other fields.
TEST_F(DoorTest, InitSetsTheFieldsTheAreaAndAGuidFromThem) {
  RegisterSprites();
  auto door = std::make_shared<TRoomDoor>();
  // Without a room the owner's name falls back to a fixed word and does not fail.
  EXPECT_EQ(door->GetOwnerName(), u"unknown");
  door->Init(12, 3, 5, 2);
  EXPECT_EQ(door->GetGUID(), u"roomdoor-12-3-5");
  EXPECT_EQ(door->GetOnFloor(), 5);
  EXPECT_EQ(door->area->SerializeTRectangleToString(), u"0,0,19,52");
  door->Init(7, 1, 0, 0);
  EXPECT_EQ(door->GetGUID(), u"roomdoor-7-1-0") << "made again";
  EXPECT_EQ(door->DoorTimer->interval, 600);
  EXPECT_EQ(door->showTooltip, 1);
  EXPECT_EQ(door->tooltip, nullptr);
  auto base = std::make_shared<TRoomDoorBase>();
  // Room, slot and floor are each -1 in a new door; the double dashes are a separator followed by
  // a minus sign.
  EXPECT_EQ(base->GetGUID(), u"roomdoor--1--1--1");
  EXPECT_EQ(base->GetOwner(), 0);
  EXPECT_EQ(base->GetOwnerName(), u"unknown");
  EXPECT_EQ(base->GetSprite(), GetSpriteFromRegistry(u"gfx_building_Tueren"));
}

// Two rooms share the name "office" and differ in owner. Owner 2's room has doors on the floors 4
// and 8, so a search must cope with equal names and with several doors to one room.
TEST_F(DoorTest, DoorsAreFoundByRoomCoordinatesAndSlot) {
  RegisterSprites();
  auto news = AddRoom(u"news", 1);
  auto office2 = AddRoom(u"office", 2);
  auto office3 = AddRoom(u"office", 3);
  // GetFloorY2() gives the y on which a door stands, its lower edge.
  const float floor3 = static_cast<float>(TBuildingBase::GetFloorY2(3));
  auto newsDoor = AddDoor(news, 1, 3, 19, floor3);
  auto office2Door = AddDoor(office2, 2, 4, 116, static_cast<float>(TBuildingBase::GetFloorY2(4)));
  auto office3Door = AddDoor(office3, 2, 5, 116, static_cast<float>(TBuildingBase::GetFloorY2(5)));
  auto office2Back = AddDoor(office2, 4, 8, 395, static_cast<float>(TBuildingBase::GetFloorY2(8)));
  struct ByDetails {
    const char* what;
    const char16_t* name;
    int32_t owner, floor;
    std::shared_ptr<TRoomDoor> door;
  };
  // Only the floor has a wildcard, -1, and it yields the first door added, the one on floor 4. An
  // owner of -1000 matches nothing, and the name is compared with its case.
  const ByDetails details[] = {
      {"any floor", u"office", 2, -1, office2Door},
      {"on a floor", u"office", 2, 8, office2Back},
      {"not on that floor", u"office", 3, 4, nullptr},
      {"the owner must match", u"office", -1000, -1, nullptr},
      {"the name must match", u"Office", 2, -1, nullptr},
      {"another room", u"news", 1, -1, newsDoor},
  };
  for (const ByDetails& c : details)
    EXPECT_EQ(TRoomDoor::GetByDetails(c.name, c.owner, c.floor), c.door) << c.what;

  // The rectangle reaches from the lower edge (its y) 51 pixels up.
  struct AtPoint {
    float x, y;
    bool found;
  };
  // The left edge counts and the right one does not: x 19 to below 19 + 19 = 38. Vertically the
  // lower edge counts and the point 52 above it does not. A tooltip's hover area is bounded the
  // other way round, with its top edge inside and its lower edge outside.
  const AtPoint points[] = {{19, floor3, true},           {37.9f, floor3, true},   {38, floor3, false},
                            {19, floor3 + 1, false},      {19, floor3 - 51, true}, {19, floor3 - 52, false},
                            {18.5f, floor3 - 0.5f, false}};
  for (const AtPoint& p : points)
    EXPECT_EQ(TRoomDoor::GetByCoord(p.x, p.y), p.found ? newsDoor : nullptr) << p.x << ", " << p.y;

  TRoomDoorCollection& doors = GetRoomDoorCollection();
  // The arguments are slot, then floor. A negative value finds no door here, unlike the -1 for the
  // floor in GetByDetails().
  EXPECT_EQ(doors.GetByMapPos(2, 5), office3Door);
  EXPECT_EQ(doors.GetByMapPos(-1, 3), nullptr);
  EXPECT_EQ(doors.GetByMapPos(1, -1), nullptr);
  EXPECT_EQ(doors.GetByMapPos(3, 3), nullptr);
  // Both doors come back in the order they were added, and the main door is the first of them.
  EXPECT_EQ(doors.GetDoorsToRoom(office2->GetID()),
            (std::vector<std::shared_ptr<TRoomDoorBase>>{office2Door, office2Back}));
  EXPECT_EQ(doors.GetMainDoorToRoom(office2->GetID()), office2Door);
  EXPECT_EQ(doors.GetMainDoorToRoom(999), nullptr);
  EXPECT_EQ(doors.GetByGUID(office3Door->GetGUID()), office3Door);
  EXPECT_EQ(doors.GetByGUID(ToUpperText(office3Door->GetGUID())), nullptr) << "exact";
  EXPECT_EQ(doors.Get(office3Door->GetID()), office3Door);
  EXPECT_EQ(newsDoor->GetRoom(), news);
  EXPECT_EQ(office3Door->GetOwner(), 3);
}

TEST_F(DoorTest, TheCollectionReplacesADoorByIdAndTheGamesOneTakesThePlainOneOver) {
  auto first = std::make_shared<TRoomDoorBase>();
  auto second = std::make_shared<TRoomDoorBase>();
  // Has to be asked for before the first GetRoomDoorCollection() of this test. From then on both
  // functions return the game's collection, and the plain one could not be tested by itself.
  TRoomDoorBaseCollection& plain = GetRoomDoorBaseCollection();
  EXPECT_EQ(plain.Add(nullptr), 0);
  EXPECT_EQ(plain.GetRandom(), nullptr) << "an empty list draws nothing";
  plain.Add(first);
  plain.Add(second);
  auto replacement = std::make_shared<TRoomDoorBase>();
  // The collection knows doors by id, so this different object counts as the same door.
  replacement->id = first->id;
  EXPECT_EQ(plain.Add(replacement), 1);
  ASSERT_EQ(plain.List->Count(), 2);
  // The old door is taken out and the new one appended, which moves second up to index 0. Code
  // that walks the list by index sees the order change after a replacement.
  EXPECT_EQ(plain.List->ValueAtIndex(0).Object(), second);
  EXPECT_EQ(plain.List->ValueAtIndex(1).Object(), replacement);
  EXPECT_EQ(plain.Get(first->id), replacement);

  TRoomDoorCollection& doors = GetRoomDoorCollection();
  EXPECT_EQ(&doors, &GetRoomDoorBaseCollection());
  EXPECT_EQ(doors.List->Count(), 2) << "the doors were taken over";
  // The plain door is still in the list, as the count shows, but this Get() returns game doors
  // only. GetRandom() and Remove() do deal with plain ones.
  EXPECT_EQ(doors.Get(second->id), nullptr) << "only game doors";
  EXPECT_NE(doors.GetRandom(), nullptr);
  EXPECT_EQ(doors.Remove(nullptr), 0);
  EXPECT_EQ(doors.Remove(second), 1);
  EXPECT_EQ(doors.List->Count(), 1);
  doors.Initialize();
  EXPECT_EQ(doors.List->Count(), 0);
}

// The first door meets the conditions for being visible, and the ones after it break one at a
// time: position, door type, a fake room, no room, an unknown room.
TEST_F(DoorTest, OnlyDoorsOfRealRoomsRightOfTheEdgeAreVisible) {
  auto room = AddRoom(u"office", 2, {u"ROOM_OFFICE", u""});
  auto fake = AddRoom(u"roomboard", 0);
  fake->SetFake(true);
  EXPECT_TRUE(AddDoor(room, 1, 0, 19, 1016)->IsVisible());
  EXPECT_FALSE(AddDoor(room, 0, 0, 0, 1016)->IsVisible()) << "at x 0";
  EXPECT_FALSE(AddDoor(room, 1, 0, 19, 1016, -1)->IsVisible()) << "a door that is never shown";
  EXPECT_FALSE(AddDoor(fake, 2, 0, 116, 1016)->IsVisible());
  EXPECT_FALSE(AddDoor(nullptr, 3, 0, 302, 1016)->IsVisible()) << "no room";
  auto lost = AddDoor(room, 4, 0, 395, 1016);
  // An id that no room has. The room is looked up when it is needed, so the door loses its room,
  // its owner becomes 0 and its owner's name the fixed word.
  lost->roomID = 999;
  EXPECT_FALSE(lost->IsVisible());
  EXPECT_EQ(lost->GetRoom(), nullptr);
  EXPECT_EQ(lost->GetOwner(), 0);
  EXPECT_EQ(lost->GetOwnerName(), u"unknown");
}

namespace {

// Adds what a tooltip needs: fonts to measure its text, a language for the descriptions, and an
// active player with a figure.
class DoorTooltipTest : public DoorTest {
 protected:
  DoorTooltipTest() {
    RegisterSprites();
    UseFakeFonts();
    // The room descriptions are keys into these texts. %PLAYERNAME% is replaced by the owner's
    // name, so player 3's office becomes "Office of Clara".
    UseLanguage(
        u"ROOM_OFFICE = Office of %PLAYERNAME%\n"
        u"ROOM_OFFICE_2 = Second floor\n"
        u"ROOM_NEWS = Newsroom\n"
        u"TOMORROW = Tomorrow\n"
        u"SHOOTING_IN_PROGRESS = Shooting\n"
        u"BLOCKED_UNTIL_TIME = Blocked until %TIME%\n"
        u"ROOM_IS_BLOCKED = Closed\n");
    // Player 1 gets a figure and player 3 does not, which a later test uses to show that a tooltip
    // needs one.
    AddPlayer(1, u"Anna", u"TV Nord", activeFigure);
    AddPlayer(3, u"Clara", u"Kanal 3");
    // World time stands at noon, the base for the expected end times: a block of 2.5 hours ends at
    // 14:30.
    clock.SetTimeGone(clock.MakeTime(1985, 10, 12, 0, 0));
  }

  // The room's door at (200, 500) with the mouse over it, after one tooltip update.
  std::shared_ptr<TRoomDoorTooltip> TooltipOf(const std::shared_ptr<TRoom>& room) {
    // The door covers x 200 to 219 and y 448 to 500, so the point (205, 480) lies inside. Only
    // this door is updated, and the doors of earlier cases at the same spot do not matter.
    auto door = AddDoor(room, 2, 7, 200, 500);
    // The mouse manager's position is written directly, since no input is polled here.
    MouseManager().x = 205;
    MouseManager().y = 480;
    door->UpdateTooltip();
    return door->tooltip;
  }
  // The first description is the tooltip's title, the second the first line of its content.
  std::shared_ptr<TRoom> Office(int32_t owner,
                                std::vector<String> description = {u"ROOM_OFFICE", u"ROOM_OFFICE_2"}) {
    auto room = AddRoom(u"office", owner, std::move(description));
    room->SetFreehold(true);
    return room;
  }

  TWorldTime& clock = GetWorldTime();
  // Created before the constructor's body runs, so it is ready when player 1 is added with it.
  std::shared_ptr<TTestFigure> activeFigure = MakeFigure(1);
};

}  // namespace

// The end of a block is worded by its distance: 2.5 hours after noon is the same day and gives the
// time, 21 hours is 09:00 the next day and gets the word for tomorrow, 45 hours is two days on and
// gets the date.
TEST_F(DoorTooltipTest, TheTooltipNamesTheRoomItsSizeAndItsBlock) {
  struct Case {
    const char* what;
    int32_t state;
    double until;  // hours after now; 0: not blocked
    int32_t shown;
    const char16_t* blockedText;
    const char16_t* content;
  };
  // clang-format off
  const Case cases[] = {
      {"not blocked",        0,                               0,    0, u"",     u"Second floor"},
      {"ends today",         TRoomBase::BLOCKEDSTATE_MARSHAL, 2.5,  1, u"",     u"Second floor\nBlocked until 14:30"},
      {"ends tomorrow",      TRoomBase::BLOCKEDSTATE_BOMB,    21,   1, u"",     u"Second floor\nBlocked until Tomorrow 09:00"},
      {"ends later",         TRoomBase::BLOCKEDSTATE_BOMB,    45,   1, u"",     u"Second floor\nBlocked until 09:00 12.01.1986"},
      {"a shooting",         TRoomBase::BLOCKEDSTATE_SHOOTING, 2.5, 1, u"Cops", u"Second floor\nShooting\n|b|Cops|/b|\nBlocked until 14:30"},
      {"untitled shooting",  TRoomBase::BLOCKEDSTATE_SHOOTING, 2.5, 1, u"",     u"Second floor\nShooting\nBlocked until 14:30"},
      {"end not shown",      TRoomBase::BLOCKEDSTATE_RENOVATION, 2.5, 0, u"",   u"Second floor\nClosed"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new room for each case, so no block carries over from the one before.
    auto room = Office(3);
    if (c.state) {
      // The fields are written one by one, so that a case can choose the shown flag and the text
      // freely.
      room->blockedState = c.state;
      // World time counts in seconds: 2.5 hours are 9000.
      room->blockedUntil = clock.GetTimeGone() + c.until * 3600;
      room->blockedUntilShownInTooltip = c.shown;
      room->blockedText = c.blockedText;
    }
    const auto tooltip = TooltipOf(room);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->title, u"Office of Clara");
    // For a shooting its text line comes first, then the title in bold if there is one, then the
    // end. If the end is not to be shown, a general line about the block takes its place.
    EXPECT_EQ(tooltip->content, c.content);
    EXPECT_EQ(tooltip->titleBGtype, 13) << "owner + 10";
    EXPECT_EQ(tooltip->tooltipImage, 1);
    EXPECT_EQ(tooltip->roomID, room->GetID());
    EXPECT_EQ(tooltip->enabled, 1);
  }
  // Without a second line the block stands alone.
  auto single = Office(3, {u"ROOM_OFFICE"});
  // SetBlocked() takes a duration: 3600 seconds after noon is 13:00. The content starts with the
  // block, without an empty line for the absent second description.
  single->SetBlocked(3600, TRoomBase::BLOCKEDSTATE_MARSHAL);
  EXPECT_EQ(TooltipOf(single)->content, u"Blocked until 13:00");
}

TEST_F(DoorTooltipTest, IconAndHeaderFollowTheRoomsNameAndOwner) {
  struct Case {
    const char16_t* name;
    int32_t owner;
    int icon, header;
  };
  // Owners 1 to 4 give the header owner + 10, while 0 and -1 both give 0. studio2 shares the icon
  // 5 with studio, and a name without an icon gives -1.
  const Case cases[] = {{u"archive", 1, 0, 11}, {u"office", 2, 1, 12}, {u"boss", 4, 2, 14},
                        {u"news", 0, 4, 0},     {u"studio", 3, 5, 13}, {u"studio2", -1, 5, 0},
                        {u"adagency", 0, -1, 0}};
  for (const Case& c : cases) {
    // The title must not be empty, or there would be no tooltip to look at.
    auto room = AddRoom(c.name, c.owner, {u"ROOM_NEWS", u""});
    room->SetFreehold(true);
    const auto tooltip = TooltipOf(room);
    ASSERT_NE(tooltip, nullptr) << ToUtf8(c.name);
    EXPECT_EQ(tooltip->tooltipImage, c.icon) << ToUtf8(c.name);
    EXPECT_EQ(tooltip->titleBGtype, c.header) << ToUtf8(c.name);
  }
}

TEST_F(DoorTooltipTest, ATooltipNeedsTheMouseTheActiveFigureAndATitleAndFadesAway) {
  auto room = Office(3);
  auto door = AddDoor(room, 2, 7, 200, 500);
  // Tells whether the door has a tooltip after the update, not whether the mouse hits it. A
  // tooltip outlives the mouse for a while, so the misses are tested before the first hit.
  const auto hoverAt = [&](float x, float y) {
    MouseManager().x = x;
    MouseManager().y = y;
    door->UpdateTooltip();
    return door->tooltip != nullptr;
  };
  // The hovered area: (x, y - h, w, h) with y the lower edge.
  EXPECT_FALSE(hoverAt(200, 500)) << "the lower edge is outside";
  EXPECT_FALSE(hoverAt(219, 470));
  EXPECT_FALSE(hoverAt(210, 447));
  // The top edge belongs to the area: 500 - 52 = 448. The miss above was one pixel higher.
  EXPECT_TRUE(hoverAt(200, 448));
  const auto tooltip = door->tooltip;
  EXPECT_EQ(tooltip->_minTitleWidth, 100);
  EXPECT_EQ(tooltip->_minContentWidth, 160);
  // The tooltip stands on the door's top edge and is centred over it, 9.5 being half the door's
  // width.
  EXPECT_EQ(tooltip->area->GetY(), 500 - 52 - tooltip->GetHeight());
  EXPECT_EQ(tooltip->area->GetX(), 200 + 9.5f - tooltip->GetWidth() / 2);

  // Away from the door it lives out its 300 ms, then the door drops it.
  MouseManager().x = 0;
  int updates = 0;
  // The limit ends the loop if the tooltip should never go away; the count below would then fail
  // the test.
  while (door->tooltip && updates < 100) {
    door->UpdateTooltip();
    ++updates;
  }
  EXPECT_EQ(door->tooltip, nullptr);
  // 300 ms in 30 updates, so an update takes 10 ms of its life.
  EXPECT_EQ(updates, 30);

  activeFigure->area->SetXY(0, 0);
  GetPlayerCollection().playerID = 3;  // a player without figure
  // The old tooltip is gone by now, so this false comes from the missing figure and is not hidden
  // by one still fading.
  EXPECT_FALSE(hoverAt(205, 480));
  GetPlayerCollection().playerID = 1;
  EXPECT_TRUE(hoverAt(205, 480));
  auto untitled = AddDoor(Office(3, {u"", u"ROOM_OFFICE_2"}), 3, 7, 300, 500);
  untitled->UpdateTooltip();
  EXPECT_EQ(untitled->tooltip, nullptr) << "a room without a name has no tooltip";
  EXPECT_NE(room->GetDescription(1, false), u"");

  // The collection updates and draws only doors that show tooltips.
  auto quiet = AddDoor(room, 4, 7, 400, 500);
  quiet->showTooltip = 0;
  // Only x has to move: y is still 480 from the last hoverAt(), inside the height of this door
  // too.
  MouseManager().x = 405;
  GetRoomDoorCollection().UpdateTooltips();
  EXPECT_EQ(quiet->tooltip, nullptr);
  // The same mouse position now gives a tooltip, which shows that the flag alone held it back
  // before.
  quiet->showTooltip = 1;
  GetRoomDoorCollection().UpdateTooltips();
  EXPECT_NE(quiet->tooltip, nullptr);
}

TEST_F(DoorTooltipTest, ABlockedRoomsTooltipIsLightOrange) {
  auto recorder = OpenRecorder();
  auto room = Office(2);
  // A tooltip that has not been given a room yet.
  auto tooltip = TRoomDoorTooltip::Create(u"", u"", 0, 0, -1, -1, 300);
  tooltip->DrawBackground(0, 0, 10, 10);
  EXPECT_TRUE(recorder->calls.empty()) << "no room, no background";
  tooltip->AssignRoom(room->GetID());
  // An unusual colour, so that the check after drawing can tell whether it was put back.
  GetDrawingLayer().SetColor(1, 2, 3);
  tooltip->DrawBackground(5, 6, 70, 80);
  // The tooltip keeps the room's id, so a block set after AssignRoom() shows in the next drawing.
  room->SetBlocked(600, TRoomBase::BLOCKEDSTATE_MARSHAL);
  tooltip->DrawBackground(5, 6, 70, 80);
  const auto rects = CallsNamed(*recorder, u"DrawRect");
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].ToString(), u"DrawRect 5 6 70 80");
  // The sum of 765 is possible only if the three channels are each 255, that is plain white.
  EXPECT_EQ(rects[0].state.colorR + rects[0].state.colorG + rects[0].state.colorB, 3 * 255);
  EXPECT_EQ(rects[1].state.colorR, 255);
  EXPECT_EQ(rects[1].state.colorG, 235);
  EXPECT_EQ(rects[1].state.colorB, 215);
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 6) << "the colour before";
  tooltip->SetHeaderColor();
  GetDrawingLayer().GetColor(r, g, b);
  // Packs the three channels into one number, so a single check covers 250, 230 and 210. The room
  // is still blocked at this point.
  EXPECT_EQ(r * 1000000 + g * 1000 + b, 250230210);
}

TEST_F(DoorTest, DoorsDrawTheOpenFrameTheOwnersSignAndABombsAftermath) {
  RegisterSprites();
  auto recorder = OpenRecorder();
  std::vector<std::shared_ptr<TRoomDoor>> doors;
  // The list starts with owner -1, so an owner's door is at index owner + 1. The doors are 40
  // pixels apart, which makes each recognisable by its x.
  for (int32_t owner = -1; owner <= 4; ++owner) {
    doors.push_back(
        AddDoor(AddRoom(u"office", owner), 1, 0, 50 + 40.0f * static_cast<float>(owner + 1), 300));
  }
  // Index 4 is owner 3's door at x 50 + 4 * 40 = 210.
  doors[4]->Open(MakeFigure(3));
  GetRoomDoorCollection().DrawAllDoors();
  for (int32_t owner = 0; owner <= 4; ++owner) {
    const auto draws = DrawsOf(*recorder, signs[owner]);
    // Exactly one draw for each sign: the door of owner -1 has none and borrows no other owner's.
    ASSERT_EQ(draws.size(), 1u) << owner;
    const float doorX = doors[static_cast<std::size_t>(owner + 1)]->area->GetX();
    // The door is 19 wide and the sign follows after a gap of 2.
    EXPECT_EQ(draws[0].args[0], doorX + 2 + 19) << "beside the door";
    EXPECT_EQ(draws[0].args[1], 300 - 52) << "level with its top";
    EXPECT_EQ(draws[0].args[8], 0);  // top-left
    EXPECT_EQ(draws[0].args[9], 0);
  }
  const auto open = DrawsOf(*recorder, sheet);
  ASSERT_EQ(open.size(), 1u) << "closed doors belong to the building's picture";
  // Frame 5 starts at 5 * 19 = 95 in the sheet. The handle of 52 at the end makes y 300 the lower
  // edge.
  EXPECT_EQ(open[0].ToString(), u"DrawSubImageRect " + IntToText(doors[4]->area->GetX()) +
                                    u" 300 19 52 95 0 19 52 0 52");  // frame 5, from its lower left

  // A bomb: the explosion grows for a second, then the blocked sign stays.
  auto bombed = doors[3]->GetRoom();
  AdvanceMs(5000);
  // The explosion starts at this moment of the program's running time, the clock behind
  // Time::GetTimeGone().
  bombed->bombExplosionTime = 5000;
  bombed->SetBlocked(1800, TRoomBase::BLOCKEDSTATE_BOMB);
  struct Moment {
    int64_t ms;
    double scale;  // -1: the blocked sign
  };
  // BackOut(0.5) x BounceOut(0.5) = 1.0876975 x 0.765625
  for (const Moment m : {Moment{0, 0}, {500, 0.832777}, {1000, 1}, {1001, -1}, {60000, -1}}) {
    SCOPED_TRACE(m.ms);
    recorder->calls.clear();
    // AdvanceMs() takes a step and not a moment, so the distance from now is passed: from 500 to
    // 1000 ms it advances 500.
    AdvanceMs(5000 + m.ms - Time::GetTimeGone());
    doors[3]->Render();
    const auto bursts = DrawsOf(*recorder, explosion);
    const auto closed = DrawsOf(*recorder, blockedSign);
    if (m.scale < 0) {
      EXPECT_TRUE(bursts.empty());
      ASSERT_EQ(closed.size(), 1u);
      EXPECT_EQ(closed[0].args[0], doors[3]->area->GetX());
      EXPECT_EQ(closed[0].args[1], 300);
      EXPECT_EQ(closed[0].args[9], 52) << "from its lower left";
      continue;
    }
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(closed.empty());
    // The burst is placed on the door's middle, half of 19 and half of 52, and its own handle is
    // half of 64.
    EXPECT_EQ(bursts[0].args[0], doors[3]->area->GetX() + 9.5);
    EXPECT_EQ(bursts[0].args[1], 300 - 26);
    EXPECT_EQ(bursts[0].args[8], 32) << "centred";
    EXPECT_NEAR(bursts[0].state.scaleX, m.scale, 1e-5);
  }
  // A scale left behind would change the size of whatever is drawn next.
  EXPECT_EQ(GetDrawingLayer().State()->scaleX, 1) << "the scale is put back";

  // A renovation shows no sign of it.
  recorder->calls.clear();
  // Index 2 is owner 1's door, whose own sign is still drawn while the room is blocked.
  auto renovated = doors[2]->GetRoom();
  renovated->SetBlocked(600, TRoomBase::BLOCKEDSTATE_RENOVATION);
  doors[2]->Render();
  EXPECT_TRUE(DrawsOf(*recorder, blockedSign).empty());
  EXPECT_TRUE(DrawsOf(*recorder, explosion).empty());
  EXPECT_EQ(DrawsOf(*recorder, signs[1]).size(), 1u);
}

TEST_F(DoorTest, TheDeveloperLinesNameTheFiguresInsideAndTheRoom) {
  RegisterSprites();
  const auto font = UseFakeFonts();
  auto recorder = OpenRecorder();
  auto room = AddRoom(u"office", 2);
  auto door = AddDoor(room, 1, 0, 60, 300);
  door->Render();
  EXPECT_TRUE(DrawnLines(*recorder, *font, 60).empty()) << "only while the developer switch is on";
  debugInfoVisible = 1;
  door->Render();
  // The room line comes first, and a room without figures says so in words.
  EXPECT_EQ(DrawnLines(*recorder, *font, 60),
            (std::vector<String>{u"room: " + IntToText(room->GetID()), u"empty"}));
  auto anna = MakeFigure(1), ben = MakeFigure(2);
  anna->name = u"Anna";
  ben->name = u"Ben";
  room->addOccupant(anna);
  // An occupant that is not a figure: it gets no line below.
  room->addOccupant(std::make_shared<TEntity>());
  room->addOccupant(ben);
  recorder->calls.clear();
  door->Render();
  // The figures are listed with the last one added first.
  EXPECT_EQ(DrawnLines(*recorder, *font, 60),
            (std::vector<String>{u"room: " + IntToText(room->GetID()), u"Ben", u"Anna"}));
  // The first line 10 pixels above the door's top, each next one 8 higher.
  std::vector<double> ys;
  // A line is drawn letter by letter, so a y is kept only when it differs from the one before.
  // Comparing the image leaves out the owner's sign, which is drawn by the same kind of call.
  for (const DrawCall& call : CallsNamed(*recorder, u"DrawSubImageRect"))
    if (call.image == font->spriteSet->image.get() && (ys.empty() || ys.back() != call.args[1]))
      ys.push_back(call.args[1]);
  ASSERT_EQ(ys.size(), 3u);
  // The lines go upwards, so each further one has a smaller y.
  EXPECT_EQ(ys[1] - ys[0], -8);
  EXPECT_EQ(ys[2] - ys[1], -8);
}

TEST_F(DoorTest, DoorsAndTheirTooltipsCopyThroughTheirRegisteredFields) {
  UseFakeFonts();
  auto door = std::make_shared<TRoomDoor>();
  // The values differ from a new door's defaults, so a field missing from the registration would
  // show up in the copy.
  door->Init(4, 2, 6, 3);
  door->openedByEntityGUID = u"figure-9";
  door->showTooltip = 0;
  door->tooltip = TRoomDoorTooltip::Create(u"t", u"c", 1, 2, -1, -1, 300);
  door->tooltip->AssignRoom(4);
  // Creates the source, so that there is something to copy.
  door->GetSoundSource();
  const auto copy = CopyByFields(door);
  ASSERT_NE(copy, nullptr);
  // Objects are copied as references: door and copy share the timer, the tooltip and the sound
  // source. The area is compared by its content only.
  EXPECT_EQ(copy->DoorTimer, door->DoorTimer);
  EXPECT_EQ(copy->roomID, 4);
  EXPECT_EQ(copy->doorSlot, 2);
  EXPECT_EQ(copy->onFloor, 6);
  EXPECT_EQ(copy->doorType, 3);
  EXPECT_EQ(copy->openedByEntityGUID, u"figure-9");
  EXPECT_EQ(copy->showTooltip, 0);
  EXPECT_EQ(copy->tooltip, door->tooltip);
  EXPECT_EQ(copy->_soundSource, door->_soundSource);
  EXPECT_EQ(copy->area->SerializeTRectangleToString(), door->area->SerializeTRectangleToString());
  EXPECT_EQ(CopyByFields(door->tooltip)->roomID, 4);
  // The field is marked as not to be saved, and yet CopyByFields() has carried it over above.
  EXPECT_EQ(TTypeId::ForName(u"TRoomDoor")->FindField(u"_soundSource")->MetaData(u"nosave"), u"1");
  EXPECT_EQ(CopyByFields(door->_soundSource)->door.lock(), door);
  GetRoomDoorCollection().Add(door);
  EXPECT_EQ(CopyByFields(TRoomDoorCollection::GetInstance())->List, GetRoomDoorCollection().List);
}

namespace {

// The data set's door sheet, drawn by the software renderer.
class DoorPictureTest : public DoorTest {
 protected:
  // Replaces the small test sprites by the real ones. Event manager and registry are emptied
  // before the loader is created, so it starts without leftovers of other tests.
  DoorPictureTest() {
    InitModuleRegistrySpriteLoader();
    SetFileSystem(nullptr);  // the real data folder
    InstanceSlot<TEventManager>::ResetForTests();
    TRegistry::ResetForTests();
    reader = std::make_shared<TRegistryLoader>();
    reader->SetBaseURI(FromUtf8(ZEVRA_FIXTURES "/../../data/"));
  }
  // Removes the real sprites again, so that a following test does not find them in the registry.
  ~DoorPictureTest() override { TRegistry::ResetForTests(); }

  // The mask drops the top byte, so a pixel compares as red, green and blue in that order.
  uint32_t Pixel(int x, int y) const { return software->BackBuffer()->ReadPixel(x, y) & 0xFFFFFFu; }

  std::shared_ptr<TRegistryLoader> reader;
  std::shared_ptr<SoftwareRenderer> software;
};

}  // namespace

TEST_F(DoorPictureTest, ARowOfDoorsOnTheSoftwareRenderer) {
  ASSERT_EQ(reader->LoadFromXML(u"config/building.xml", 1), 1);
  const auto doorSheet = GetSpriteFromRegistry(u"gfx_building_Tueren");
  // Name and frame size confirm that the real sheet was found before pixels are compared.
  ASSERT_EQ(doorSheet->name, u"gfx_building_Tueren");
  EXPECT_EQ(doorSheet->frameW, 19);
  EXPECT_EQ(doorSheet->frameH, 52);
  software = SoftwareGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(software);
  // Wide enough for the row: the last door starts at 10 + 6 * 55 = 340 and its sign ends at 340 +
  // 19 + 2 + 22 = 383.
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(400, 100));
  GetDrawingLayer().SetBlend(ALPHABLEND);
  // This is 0xC8BEAA, the value expected later where nothing has been drawn.
  GetDrawingLayer().SetClsColor(200, 190, 170);  // the floor's wall
  GetDrawingLayer().Cls();

  // Seven doors on one floor: the vendor's and the four players' rooms, an open door of player 3's
  // second room and the door of a fake room.
  std::vector<std::shared_ptr<TRoomDoor>> doors;
  for (int32_t i = 0; i < 7; ++i) {
    // The doors 0 to 4 take their index as owner, door 5 goes to player 3 and door 6 to the
    // vendor.
    const int32_t owner = i < 5 ? i : i == 5 ? 3 : 0;
    auto room = AddRoom(u"office", owner);
    room->SetFake(i == 6);
    doors.push_back(AddDoor(room, 1, 0, 10 + 55.0f * static_cast<float>(i), 80, i % 5));
  }
  doors[5]->Open(MakeFigure(3));
  // The building's picture holds the closed doors; the doors draw what changes.
  for (const auto& door : doors) doorSheet->Draw(door->area->GetX(), 80, door->doorType, ALIGN_BOTTOM_LEFT);
  // Runs after the closed doors are painted, so the open frame covers the closed one of door 5.
  GetRoomDoorCollection().DrawAllDoors();

  // Samples a point inside the sign: 21 past the door's x is its left edge and 11 is half its
  // width. It starts at the door's top, y 28, so 10 more stays within its 12 rows.
  const auto signAt = [&](const std::shared_ptr<TRoomDoor>& door) {
    return Pixel(static_cast<int>(door->area->GetX()) + 21 + 11, 80 - 52 + 10);
  };
  EXPECT_EQ(signAt(doors[3]), 0x349E40u) << "player 3's green";
  EXPECT_EQ(signAt(doors[5]), 0x349E40u);
  EXPECT_EQ(signAt(doors[1]), 0xD6362Cu) << "player 1's red";
  EXPECT_EQ(signAt(doors[0]), 0xC4C4BCu) << "the vendor's grey";
  EXPECT_EQ(signAt(doors[6]), 0xC8BEAAu) << "the fake room's door is not drawn: the wall";
  EXPECT_EQ(Pixel(10 + 55 * 5 + 10, 60), 0x18161Au) << "the open door shows the dark room";
  // The same point on player 3's other door, so the dark colour above comes from the open frame
  // and not from the owner.
  EXPECT_NE(Pixel(10 + 55 * 3 + 10, 60), 0x18161Au) << "a closed door";

  const PixmapPtr picture = GetDrawingLayer().GrabPixmap(0, 0, 400, 100);
  ASSERT_NE(picture, nullptr);
  String error;
  // Keeps the picture as a file to look at; the test fails with the error text if it cannot be
  // written.
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("door_row.png"), &error)) << ToUtf8(error);
}
