/*
 * Drives figures through entering and leaving rooms and checks the states, events, refusals and
 * kicks on the way. The fixture sets up a building clock at 10 s and an office of player 1 with
 * one door; its helpers register rooms, doors and figures in the global collections, where room
 * and door lookups by id find them. A room change has two halves: EnterRoom or LeaveRoom begins
 * it, and Update past the end time, or a direct FinishEnterRoom or FinishLeaveRoom, completes it.
 * Recorders hear only what is raised after they start listening, so setup comes first.
 */
#include "game/building/figure.h"

#include "Qelt/core/logger.h"
#include "buildingtest.h"
#include "game/base/baseevents.h"
#include "game/base/worldlinks.h"
#include "game/building/buildingevents.h"
#include "game/building/room.h"
#include "support/eventrecorder.h"
#include "support/fieldcopy.h"

namespace {

class FigureRoomTest : public BuildingTest {
 protected:
  // The absolute times in the tests count from here: at 10 s and factor 1, a room change of 1000
  // ms ends at 11000 building ms.
  FigureRoomTest() {
    clock.SetTimeFactor(1);
    clock.SetTimeGone(10);
    office = AddRoom(u"office", 1);
    officeDoor = AddDoor(office, 1);
  }

  // The owner decides who has a key: a player's number, 0 for a room open to players, or -1 for
  // one that players without a master key cannot open.
  static std::shared_ptr<TRoom> AddRoom(StringView name, int32_t owner) {
    auto room = std::make_shared<TRoom>();
    room->Init(name, {u"", u""}, owner, 1);
    GetRoomCollection().Add(room);
    return room;
  }
  // Door and room are tied by the room's id alone. The door has to be in the collection, because
  // EnterRoom with a null door takes the first one registered for the room and refuses a room that
  // has none.
  static std::shared_ptr<TRoomDoor> AddDoor(const RoomBasePtr& room, int32_t slot) {
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room->GetID(), slot, 2, 1);
    GetRoomDoorCollection().Add(door);
    return door;
  }
  // With playerID 0 the figure belongs to no player; it then has a key even to rooms of owner -1
  // and is spared when an owner clears the room.
  static TFigurePtr MakePlayerFigure(int32_t playerID, StringView name = u"figure") {
    auto figure = std::make_shared<TFigure>();
    figure->playerID = playerID;
    figure->name = String(name);
    GetFigureCollection().Add(figure);
    return figure;
  }
  // Enters at once: begin, then the timed finish.
  static void EnterNow(const TFigurePtr& figure, const RoomBasePtr& room) {
    // A failed ASSERT_TRUE returns from this helper only, so the calling test runs on with a
    // figure that is still outside.
    ASSERT_TRUE(figure->EnterRoom(nullptr, room, false));
    figure->FinishEnterRoom();
  }
  // Matches a part of a line, so callers can leave out the end of a message, such as the room's
  // name after "out of room: ".
  static bool Logged(StringView text) {
    for (const Value& line : *TLogger::AppLog()->Strings)
      if (line.Text().find(text) != String::npos) return true;
    return false;
  }
  // Call it after the setup steps whose events should not count. The recorder stores the events of
  // all these triggers in one list in the order raised, which is what lets a test check figure and
  // room events against each other.
  void ListenToAll() {
    for (StringView trigger :
         {FigureEvent::kOnEnterRoom, FigureEvent::kOnTryEnterRoom, FigureEvent::kOnFailEnterRoom,
          FigureEvent::kOnBeginEnterRoom, FigureEvent::kOnFinishEnterRoom, FigureEvent::kOnLeaveRoom,
          FigureEvent::kOnTryLeaveRoom, FigureEvent::kOnForcefullyLeaveRoom, FigureEvent::kOnBeginLeaveRoom,
          FigureEvent::kOnFinishLeaveRoom, FigureEvent::kSetInRoom, RoomEvent::kKickFigure,
          RoomEvent::kOnBeginEnter, RoomEvent::kOnFinishEnter, RoomEvent::kOnBeginLeave,
          RoomEvent::kOnFinishLeave})
      events.Listen(trigger);
  }

  // Bound by its default initialiser, before the constructor's body runs, so the body can already
  // set the time through it.
  TBuildingTime& clock = GetBuildingTime();
  std::shared_ptr<TRoom> office;
  std::shared_ptr<TRoomDoor> officeDoor;
  EventRecorder events;
};

}  // namespace

TEST_F(FigureRoomTest, EnteringThenLeavingRaisesTheFigureAndRoomEventsInOrder) {
  auto figure = MakePlayerFigure(1);
  ListenToAll();
  // Only the door is given; the room is found through the door's room id.
  ASSERT_TRUE(figure->EnterRoom(officeDoor, nullptr, false));
  EXPECT_TRUE(figure->IsEnteringRoom());
  // The figure counts as inside, and as an occupant, from the beginning of the entry and not from
  // its end.
  EXPECT_EQ(figure->GetInRoom(), office);
  EXPECT_TRUE(office->isOccupant(figure));
  // The entry began at 10000 ms and lasts 1000, so 11001 is one millisecond past its end.
  clock.SetTimeGone(11.001);
  figure->Update();
  EXPECT_FALSE(figure->IsChangingRoom());
  EXPECT_EQ(figure->GetUsedDoor(), nullptr) << "the door was no target of the figure";
  ASSERT_TRUE(figure->LeaveRoom(false));
  EXPECT_TRUE(figure->IsLeavingRoom());
  // Leaving began at 11001, so it ends at 12001 and this is again one millisecond past it.
  clock.SetTimeGone(12.002);
  figure->Update();
  EXPECT_TRUE(figure->IsInBuilding());
  EXPECT_EQ(figure->GetFromRoom(), office);
  EXPECT_FALSE(office->isOccupant(figure));
  // The wait starts from the building time of the finish, not of the beginning: 12002 ms plus 200.
  EXPECT_EQ(figure->WaitLeavingTimer, 12002 + 200);

  struct Expected {
    const char16_t* trigger;
    bool fromFigure;  // else from the room
    bool toRoom;      // else to the figure (room events) or nobody
  };
  // clang-format off
  const Expected expected[] = {
      {u"figure.onenterroom",        true,  true},
      {u"figure.ontryenterroom",     true,  true},
      {u"figure.setinroom",          true,  true},
      {u"room.onbeginenter",         false, false},
      {u"figure.onbeginenterroom",   true,  true},
      {u"room.onfinishenter",        false, false},
      {u"figure.onfinishenterroom",  true,  true},
      {u"figure.onleaveroom",        true,  true},
      {u"figure.ontryleaveroom",     true,  true},
      {u"room.onbeginleave",         false, false},
      {u"figure.onbeginleaveroom",   true,  true},
      {u"figure.setinroom",          true,  false},
      {u"room.onfinishleave",        false, false},
      {u"figure.onfinishleaveroom",  true,  true},
  };
  // clang-format on
  ASSERT_EQ(events.Events().size(), std::size(expected)) << testing::PrintToString(events.Triggers());
  // Entries 0 to 6 belong to the entry and 7 to 13 to the leave. SetInRoom comes near the start of
  // the entry but near the end of the leave, which is why the figure is inside during both
  // changes.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& event = events.Events()[i];
    const Expected& e = expected[i];
    EXPECT_EQ(event.trigger, e.trigger) << i;
    if (e.fromFigure) {
      EXPECT_EQ(event.sender.As<TFigure>(), figure) << i;
      if (e.toRoom) {
        EXPECT_EQ(event.receiver.As<TRoom>(), office) << i;
      } else {
        EXPECT_TRUE(event.receiver.IsNull()) << i << " SetInRoom(null)";
      }
    } else {
      EXPECT_EQ(event.sender.As<TRoom>(), office) << i;
      EXPECT_EQ(event.receiver.As<TFigure>(), figure) << i;
    }
  }
  // The indexes below follow the table: 0 is figure.onenterroom, 1 ontryenterroom, 6
  // onfinishenterroom, 7 onleaveroom and 8 ontryleaveroom. An event added or moved in the table
  // shifts them.
  const auto& onEnter = events.Events()[0].data;
  EXPECT_EQ(onEnter->Get(Value(u"room")).As<TRoom>(), office);
  EXPECT_EQ(onEnter->Get(Value(u"door")).As<TRoomDoor>(), officeDoor);
  EXPECT_EQ(events.Events()[1].data->Get(Value(u"door")).As<TRoomDoor>(), officeDoor);
  EXPECT_EQ(events.Events()[6].data->Get(Value(u"room")).As<TRoom>(), office);
  EXPECT_TRUE(events.Events()[7].data->Count() == 0) << "figure.onLeaveRoom has no data";
  EXPECT_TRUE(events.Events()[8].data->Get(Value(u"door")).IsNull()) << "usedDoor";
}

TEST_F(FigureRoomTest, AFinishedTargetDoorBecomesTheUsedDoor) {
  auto figure = MakePlayerFigure(1);
  auto target = std::make_shared<TFigureTarget>();
  // Here the door is the figure's target, unlike in the test above, and that is what makes the
  // finish remember it as the used door.
  target->Init(officeDoor, 0, 0);
  figure->SetTarget(target);
  // EnterLocation reports a begun entry with 0, so the usual reading of the result as a truth
  // value would be upside down.
  ASSERT_TRUE(figure->EnterLocation(officeDoor, false) == 0);
  ASSERT_TRUE(figure->IsEnteringRoom());
  figure->FinishEnterRoom();
  EXPECT_EQ(figure->GetUsedDoor(), officeDoor);
  EXPECT_EQ(figure->GetUsedDoorID(), officeDoor->GetID());
  EXPECT_EQ(figure->GetTarget(), nullptr) << "the door target is done";
  EXPECT_EQ(figure->changingRoomBuildingTimeStart, -1);
  // The clock still stands at 10 s, so the end is 10000 + 1000. Only the start goes back to -1, so
  // an end time that is set does not mean that a change is running.
  EXPECT_EQ(figure->changingRoomBuildingTimeEnd, 11000) << "the end times stay";
}

TEST_F(FigureRoomTest, RefusedEntriesNameTheirReason) {
  auto otherOffice = AddRoom(u"office", 2);
  auto vendorRoom = AddRoom(u"archive", -1);
  auto boss = AddRoom(u"boss", 3);
  auto blocked = AddRoom(u"office", 1);
  for (const auto& room : {otherOffice, vendorRoom, boss, blocked}) AddDoor(room, 1);
  // The room belongs to player 1, who has the key, so the block alone can be the reason for the
  // refusal.
  blocked->SetBlocked(3600, TRoomBase::BLOCKEDSTATE_RENOVATION);
  auto intruder = MakePlayerFigure(2, u"intruder");
  struct Case {
    const char* what;
    RoomBasePtr room;
    bool force;
    bool intruderInside;
    const char16_t* reason;  // null: entered
  };
  // clang-format off
  const Case cases[] = {
      {"another player's office",       otherOffice, false, false, u"locked"},
      {"a room nobody owns",            vendorRoom,  false, false, u"locked"},
      {"any boss room",                 boss,        false, false, nullptr},
      {"the own office, player inside", office,      false, true,  u"inuse"},
      {"a blocked room",                blocked,     false, false, u"blocked"},
      {"a blocked room, forced",        blocked,     true,  false, u"blocked"},
      {"another player's office, forced", otherOffice, true, false, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A new figure for each case, because one that got in would still be changing rooms in the
    // next case. The order matters too: the first case leaves the other office empty, so the
    // forced entry at the end meets nobody to kick.
    auto figure = MakePlayerFigure(1);
    if (c.intruderInside) office->addOccupant(intruder);
    // Made anew in each round, so the count of one failure below covers this case alone.
    EventRecorder failures;
    failures.Listen(FigureEvent::kOnFailEnterRoom);
    const bool entered = figure->EnterRoom(nullptr, c.room, c.force);
    EXPECT_EQ(entered, c.reason == nullptr) << c.what;
    if (c.reason) {
      ASSERT_EQ(failures.Events().size(), 1u) << c.what;
      EXPECT_EQ(failures.Last().data->GetString(Value(u"reason")), c.reason) << c.what;
      // EnterRoom got no door, yet the event carries one: the door is looked up before the entry
      // is refused.
      EXPECT_EQ(failures.Last().data->Get(Value(u"door")).As<TRoomDoor>(),
                GetRoomDoorCollection().GetFirstByRoomID(c.room->GetID()))
          << c.what;
      EXPECT_EQ(failures.Last().receiver.As<TRoom>(), c.room) << c.what;
      EXPECT_EQ(figure->GetInRoom(), nullptr) << c.what;
      EXPECT_EQ(figure->currentAction, TFigure::ACTION_IDLE) << c.what;
      EXPECT_FALSE(c.room->isOccupant(figure)) << c.what;
    } else {
      EXPECT_TRUE(failures.Events().empty()) << c.what;
      EXPECT_EQ(figure->GetInRoom(), c.room) << c.what;
    }
    // Takes out the intruder and any other occupant, so that an occupied office does not affect
    // the next case.
    office->occupants->Clear();
  }
}

TEST_F(FigureRoomTest, KeysFollowOwnershipExceptForMasterKeysAndFiguresWithoutPlayer) {
  auto vendorRoom = AddRoom(u"archive", -1), freeRoom = AddRoom(u"free", 0), boss = AddRoom(u"boss", 4);
  auto player = MakePlayerFigure(1), janitor = MakePlayerFigure(0), keyHolder = MakePlayerFigure(2);
  // The master key is what opens player 1's office to this figure of player 2; the last check
  // repeats the question for a player 2 figure without it.
  keyHolder->hasMasterKey = 1;
  EXPECT_TRUE(player->HasKeyForRoom(office));
  EXPECT_FALSE(player->HasKeyForRoom(vendorRoom));
  EXPECT_TRUE(player->HasKeyForRoom(freeRoom));
  EXPECT_TRUE(player->HasKeyForRoom(boss));
  EXPECT_TRUE(janitor->HasKeyForRoom(vendorRoom));
  EXPECT_TRUE(keyHolder->HasKeyForRoom(office));
  EXPECT_FALSE(MakePlayerFigure(2)->HasKeyForRoom(office));
}

TEST_F(FigureRoomTest, VetoesStopEntriesAndLeavesWithoutFurtherEvents) {
  auto figure = MakePlayerFigure(1);
  {
    // The inner scope ends the veto before EnterNow, which needs the same try event to pass.
    EventRecorder vetoes;
    vetoes.Listen(FigureEvent::kOnFailEnterRoom).Veto(FigureEvent::kOnTryEnterRoom);
    EXPECT_FALSE(figure->EnterRoom(nullptr, office, false));
    // Veto records its trigger as well as stopping it, so the try event shows up here. A veto is
    // not a refusal: it gives no reason and raises no fail event.
    EXPECT_EQ(vetoes.Triggers(), std::vector<String>{u"figure.ontryenterroom"}) << "no fail event";
    EXPECT_EQ(figure->GetInRoom(), nullptr);
    EXPECT_FALSE(figure->IsChangingRoom());
    EXPECT_FALSE(office->isOccupant(figure));
  }
  EnterNow(figure, office);
  EventRecorder vetoes;
  vetoes.Listen(FigureEvent::kOnLeaveRoom)
      .Veto(FigureEvent::kOnTryLeaveRoom)
      .Listen(FigureEvent::kOnBeginLeaveRoom);
  EXPECT_FALSE(figure->LeaveRoom(false));
  // The result 1 says that the kick was tried, not that the figure is going; callers have to ask
  // IsLeavingRoom for that.
  EXPECT_EQ(figure->KickOutOfRoom(nullptr), 1) << "kicked, but it stays";
  EXPECT_EQ(figure->GetInRoom(), office);
  EXPECT_FALSE(figure->IsLeavingRoom());
  // One from LeaveRoom and one from the kick: the event comes before the try event that is vetoed,
  // so it does not prove that a figure leaves.
  EXPECT_EQ(vetoes.Count(FigureEvent::kOnLeaveRoom), 2);
  EXPECT_EQ(vetoes.Count(FigureEvent::kOnBeginLeaveRoom), 0);
}

TEST_F(FigureRoomTest, TheOwnersForcedEntryKicksOtherPlayersButNotJanitors) {
  auto intruder = MakePlayerFigure(2, u"Intruder"), janitor = MakePlayerFigure(0, u"Janitor");
  auto owner = MakePlayerFigure(1, u"Owner");
  EnterNow(janitor, office);
  intruder->SetInRoom(office);  // already inside, as if it had entered before the owner's rental
  // Idle beforehand, so that the leaving state checked further down can only come from the kick.
  intruder->currentAction = TFigure::ACTION_IDLE;

  // A plain entry is refused before anybody is kicked: the office is in use.
  EXPECT_FALSE(owner->EnterRoom(nullptr, office, false));
  EXPECT_EQ(intruder->GetInRoom(), office);

  EventRecorder kicks;
  kicks.Listen(RoomEvent::kKickFigure)
      .Listen(FigureEvent::kOnForcefullyLeaveRoom)
      .Listen(FigureEvent::kOnBeginEnterRoom);
  ASSERT_TRUE(owner->EnterRoom(nullptr, office, true));
  // The kick is complete up to the intruder's forced leave before the owner's own entry begins.
  ASSERT_EQ(kicks.Triggers(), (std::vector<String>{u"room.kickfigure", u"figure.onforcefullyleaveroom",
                                                   u"figure.onbeginenterroom"}));
  const auto& kick = kicks.Events()[0];
  EXPECT_EQ(kick.sender.As<TRoom>(), office);
  // The kicked figure travels in the event's data, not as its receiver.
  EXPECT_TRUE(kick.receiver.IsNull());
  EXPECT_EQ(kick.data->Get(Value(u"figure")).As<TFigure>(), intruder);
  EXPECT_EQ(kick.data->Get(Value(u"door")).As<TRoomDoor>(), officeDoor) << "the main door";
  EXPECT_EQ(kicks.Events()[1].sender.As<TFigure>(), intruder);
  EXPECT_TRUE(Logged(u"Owner kicks Intruder out of room: "));
  EXPECT_TRUE(intruder->IsLeavingRoom());
  EXPECT_FALSE(janitor->IsChangingRoom());
  EXPECT_EQ(janitor->GetInRoom(), office);

  // A plain room lets the owner in without asking the occupants: the kick comes with the entry.
  auto plain = std::make_shared<TRoomBase>();
  // A TRoomBase and not a TRoom, hence the other collection. The office refused the same unforced
  // entry as in use; this one accepts it and kicks the guest.
  plain->Init(u"plain", {u""}, 1, 1);
  GetRoomBaseCollection().Add(plain);
  AddDoor(plain, 3);
  auto guest = MakePlayerFigure(3, u"Guest");
  guest->SetInRoom(plain);
  auto owner2 = MakePlayerFigure(1, u"Owner2");
  // Drops the office's kick, so the count below starts from zero.
  kicks.Clear();
  ASSERT_TRUE(owner2->EnterRoom(nullptr, plain, false));
  EXPECT_EQ(kicks.Count(RoomEvent::kKickFigure), 1);
  EXPECT_TRUE(guest->IsLeavingRoom());

  EXPECT_EQ(MakePlayerFigure(1)->KickOutOfRoom(owner), 0) << "outside a room";
  EXPECT_EQ(owner->KickOutOfRoom(owner), 0) << "itself";
  // The first kick left the guest in the leaving state but still in the room; back at idle it can
  // be kicked again. Without a kicker the log uses a different sentence.
  guest->currentAction = TFigure::ACTION_IDLE;
  guest->KickOutOfRoom(nullptr);
  EXPECT_TRUE(Logged(u"Guest gets kicked out of room: "));
}

TEST_F(FigureRoomTest, TheRoomChangeEndsOnWhicheverClockRunsOutFirst) {
  auto figure = MakePlayerFigure(1);
  // With the building clock stopped, only the real-time end can finish the entry.
  clock.SetPaused(true);
  ASSERT_TRUE(figure->EnterRoom(nullptr, office, false));
  AdvanceMs(1000);
  // The end time has to be passed and not just reached: at 1000 ms the figure is still entering,
  // at 1001 it is done.
  figure->Update();
  EXPECT_TRUE(figure->IsEnteringRoom()) << "exactly the end";
  AdvanceMs(1);
  figure->Update();
  EXPECT_FALSE(figure->IsChangingRoom()) << "1000 real ms on a paused building clock";

  clock.SetPaused(false);
  clock.SetTimeFactor(10);
  ASSERT_TRUE(figure->LeaveRoom(false));
  int steps = 0;
  // At factor 10 the 1000 building ms pass in 100 real ms, which is 10 steps of 10 ms, or 11 as
  // the end must be passed. The real-time end would need about 101 steps, so a count of 11 at most
  // shows that the building clock decided. The limit of 200 stops the loop if the leave does not
  // end.
  for (; figure->IsLeavingRoom() && steps < 200; ++steps) {
    AdvanceMs(10);
    // The building clock moves on only through its own Update, so it has to run between the time
    // step and the figure's check.
    clock.Update();
    figure->Update();
  }
  EXPECT_GE(steps, 10);
  EXPECT_LE(steps, 11) << "about 100 real ms at factor 10";
  EXPECT_TRUE(figure->IsInBuilding());
}

TEST_F(FigureRoomTest, RoomQueriesAndEnteringTheCurrentRoom) {
  auto agency = AddRoom(u"adagency", 0);
  AddDoor(agency, 2);
  auto figure = MakePlayerFigure(1);
  EXPECT_TRUE(figure->IsInBuilding());
  EXPECT_FALSE(figure->IsInRoom(u""));
  EXPECT_EQ(figure->GetInRoomID(), 0);
  EnterNow(figure, agency);
  // The room was added as "adagency": the comparison ignores case.
  EXPECT_TRUE(figure->IsInRoom(u"AdAgency"));
  EXPECT_TRUE(figure->IsInRoom(u""));
  EXPECT_FALSE(figure->IsInRoom(u"office"));
  EXPECT_EQ(figure->GetInRoomID(), agency->GetID());
  EXPECT_FALSE(figure->IsInBuilding());
  EXPECT_FALSE(figure->CanMove());
  EXPECT_FALSE(figure->IsVisible());
  // Being in a room hides a figure unless the room is set fake, so visibility depends on the room
  // as well as on the figure.
  agency->SetFake(true);
  EXPECT_TRUE(figure->IsVisible()) << "a room that shows its occupants";

  ListenToAll();
  // Entering the room it is already in succeeds without doing anything.
  EXPECT_TRUE(figure->EnterRoom(nullptr, agency, false));
  EXPECT_TRUE(events.Events().empty());
  EXPECT_TRUE(figure->LeaveRoom(false));
  events.Clear();
  // True here means only that nothing was refused: the figure goes on leaving the agency and no
  // entry to the office begins.
  EXPECT_TRUE(figure->EnterRoom(nullptr, office, false)) << "already changing rooms";
  EXPECT_TRUE(events.Events().empty());
  EXPECT_TRUE(figure->IsVisible()) << "in a door";
}

TEST_F(FigureRoomTest, UnresolvableRoomsAndStuckEntriesAreHandled) {
  auto figure = MakePlayerFigure(1, u"Stuck");
  auto doorless = AddRoom(u"doorless", 1);
  auto orphanDoor = std::make_shared<TRoomDoor>();
  // No room has the id 999, so the door leads nowhere.
  orphanDoor->Init(999, 5, 3, 1);
  ListenToAll();
  EXPECT_FALSE(figure->EnterRoom(nullptr, nullptr, false));
  EXPECT_FALSE(figure->EnterRoom(nullptr, doorless, false));
  EXPECT_FALSE(figure->EnterRoom(orphanDoor, nullptr, false));
  // All three are turned down before the first event, so listeners do not even get a fail event
  // for them.
  EXPECT_TRUE(events.Events().empty());
  EXPECT_TRUE(figure->LeaveRoom(false)) << "not in a room";

  // Entering without a room, its enter wait more than 5 s ago.
  auto target = std::make_shared<TFigureTarget>();
  target->Init(officeDoor, 0, 0);
  figure->SetTarget(target);
  figure->area->SetX(300);  // away from the door: the update's walk does not arrive at once
  // Builds the broken state by hand: an occupant that is entering while its own room is still
  // null.
  office->addOccupant(figure);
  figure->currentAction = TFigure::ACTION_ENTERING;
  figure->currentReachTargetStep = 1;
  // About 12 days in milliseconds, so the normal timed finish cannot end the entry before the
  // repair does.
  figure->changingRoomBuildingTimeEnd = figure->changingRoomRealTimeEnd = 1 << 30;
  figure->WaitEnterTimer = 4000;
  // The wait is measured against the building clock: 9000 - 4000 is exactly 5000 and still
  // tolerated, while 9001 gives 5001 and triggers the repair.
  clock.SetTimeGone(9);
  figure->FixBrokenEnterLeavingStates();
  EXPECT_TRUE(figure->IsEnteringRoom()) << "exactly 5 s";
  clock.SetTimeGone(9.001);
  // Through Update this time, which shows that the repair runs as part of the figure's normal
  // frame.
  figure->Update();
  EXPECT_EQ(figure->currentAction, TFigure::ACTION_IDLE);
  EXPECT_EQ(figure->currentReachTargetStep, 0);
  EXPECT_FALSE(office->isOccupant(figure));
  ASSERT_FALSE(seams.console->lines.empty());
  EXPECT_EQ(seams.console->lines.back(), u"FIX: figure \"Stuck\" forcefully enter room again.");
}

TEST_F(FigureRoomTest, AnEntryEndingAtAPointTargetIsReported) {
  auto figure = MakePlayerFigure(1);
  ASSERT_TRUE(figure->EnterRoom(nullptr, office, false));
  auto target = std::make_shared<TFigureTarget>();
  target->Init(TVec2D::Create(1, 2), 0, 0);
  // Set after the entry has begun, so the finish meets a point where it would expect a door.
  figure->SetTarget(target);
  figure->FinishEnterRoom();
  ASSERT_FALSE(seams.console->lines.empty());
  EXPECT_EQ(seams.console->lines.front(), u"Send To Offscreen while entering a door!!!");
  EXPECT_EQ(figure->GetInRoom(), office) << "it carries on";
}

TEST_F(FigureRoomTest, FieldsCopyAndALoadedFigureTakesTheLiveRoomsAndDoors) {
  auto figure = MakePlayerFigure(1);
  figure->fadeOnChangingRoom = 1, figure->useAbsolutePosition = 1;
  figure->SetUsedDoorField(officeDoor);
  figure->SetInRoomField(office);
  figure->SetFromRoom(office);
  const auto copy = CopyByFields(figure);
  // The copy is shallow: it holds the same room, door and timer objects as the figure, so the
  // comparisons below are of pointers.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->fadeOnChangingRoom, 1);
  EXPECT_EQ(copy->useAbsolutePosition, 1);
  EXPECT_EQ(copy->GetUsedDoor(), officeDoor);
  EXPECT_EQ(copy->GetInRoom(), office);
  EXPECT_EQ(copy->GetFromRoom(), office);
  EXPECT_EQ(copy->SyncTimer, figure->SyncTimer);
  EXPECT_EQ(copy->SyncTimer->GetInterval(), 2500);
  EXPECT_EQ(TTypeId::ForName(u"TFigure")->FindField(u"_soundSource")->MetaData(u"nosave"), u"1");

  // A loaded figure holds copies of its room and door; the live ones of the same ids replace them.
  auto loadedRoom = std::make_shared<TRoom>();
  // Only the id is set and the room is not registered, so onLoad has nothing but the id to find
  // the live office by.
  loadedRoom->id = office->GetID();
  auto loadedDoor = std::make_shared<TRoomDoor>();
  loadedDoor->id = officeDoor->GetID();
  copy->SetInRoomField(loadedRoom);
  copy->SetUsedDoorField(loadedDoor);
  // onLoad turns this list into figureTargets and empties it. Of the point and the door only the
  // door, the last entry, survives.
  copy->targets = {TVec2D::Create(1, 1), officeDoor};
  copy->onLoad();
  EXPECT_EQ(copy->GetInRoom(), office);
  EXPECT_EQ(copy->GetUsedDoor(), officeDoor);
  // The room's occupants are brought in line too, not just the figure's own field.
  EXPECT_TRUE(office->isOccupant(copy));
  ASSERT_EQ(copy->figureTargets.size(), 1u) << "the last one kept";
  EXPECT_EQ(copy->GetTargetObject(), officeDoor);
  EXPECT_TRUE(copy->targets.empty());
}

TEST_F(FigureRoomTest, ThePlayersAskTheBuildingThroughItsLink) {
  auto figure = MakePlayerFigure(1);
  AddPlayer(1, u"Anna", u"Anna TV", figure);
  EnterNow(figure, office);
  figure->LeaveRoom(true);
  // Finishes the leave at once, without moving the clock.
  figure->FinishLeaveRoom();
  const auto player = GetPlayerCollection().GetPlayer(1);
  EXPECT_FALSE(player->IsInRoom(u""));
  figure->SetInRoom(office);
  EXPECT_TRUE(player->IsInRoom(u"office"));
  // SetInRoom stores the room the figure was in before. It was in none, so the from room is null
  // now, and it becomes the office when the next call sets null.
  EXPECT_EQ(GetBuildingLink().GetFromRoom(player->Figure), nullptr) << "from the building";
  figure->SetInRoom(nullptr);
  EXPECT_EQ(GetBuildingLink().GetFromRoom(player->Figure), office);
  figure->targets = {officeDoor};
  // The link passes the load step on to the figure, which takes its target from the list just as
  // with a direct onLoad.
  GetBuildingLink().FigureOnLoad(player->Figure);
  EXPECT_EQ(figure->GetTargetObject(), officeDoor);
}
