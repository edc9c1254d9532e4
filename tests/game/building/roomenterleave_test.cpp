/*
 * Sends figures in and out of one office and checks the pending actions, the doors and the events.
 * BeginEnter and BeginLeave put an action with a finish time on one of two stacks. The update of
 * the room collection, or a direct FinishEnter or FinishLeave, takes it off again, announces it
 * and may close the door. Finish times are milliseconds of the building clock, which the tests set
 * by hand before they run an update. The last two tests cover the low-level stack calls and the
 * rules for who may enter.
 */
#include "Qelt/core/logger.h"
#include "buildingtest.h"
#include "game/building/buildingevents.h"
#include "game/building/room.h"
#include "support/eventrecorder.h"

namespace {

class RoomEnterLeaveTest : public BuildingTest {
 protected:
  // Members are initialised before this body runs, so clock, room and recorder are ready here. A
  // door needs the room's ID, so it comes after Init. With the clock at 10000 ms, a move of 500 ms
  // ends at 10500.
  RoomEnterLeaveTest() {
    clock.SetTimeFactor(1);
    clock.SetTimeGone(10);  // 10000 ms
    room->Init(u"office", {u"", u""}, 1, 1);
    GetRoomCollection().Add(room);
    mainDoor = AddDoor(1);
    events.Listen(RoomEvent::kOnBeginEnter).Listen(RoomEvent::kOnFinishEnter);
    events.Listen(RoomEvent::kOnBeginLeave).Listen(RoomEvent::kOnFinishLeave);
  }

  std::shared_ptr<TRoomDoor> AddDoor(int32_t slot) {
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room->GetID(), slot, 2, 1);
    GetRoomDoorCollection().Add(door);
    return door;
  }
  // Compares object identity and gives null if the entity has no action, so a caller that
  // dereferences the result has to check for a pending move first.
  std::shared_ptr<TEnterLeaveAction> ActionOf(const std::vector<std::shared_ptr<TEnterLeaveAction>>& stack,
                                              const std::shared_ptr<TEntity>& entity) const {
    for (const auto& action : stack)
      if (action->entity == entity) return action;
    return nullptr;
  }
  static bool Logged(StringView text) {
    for (const Value& line : *TLogger::AppLog()->Strings)
      if (line.Text().find(text) != String::npos) return true;
    return false;
  }

  TBuildingTime& clock = GetBuildingTime();
  std::shared_ptr<TRoom> room = std::make_shared<TRoom>();
  std::shared_ptr<TRoomDoor> mainDoor;
  EventRecorder events;
};

}  // namespace

TEST_F(RoomEnterLeaveTest, EntriesFinishAfterTheirTimeAndLeavesAfterTwiceIt) {
  auto figure = MakeFigure(1);
  EXPECT_EQ(room->BeginEnter(mainDoor, figure, 300), 0);
  // A second entry of the same entity merges into the pending one: of 10300 and 10500 the later
  // finish stays. It still announces itself, hence two begin events below.
  EXPECT_EQ(room->BeginEnter(mainDoor, figure, 500), 0);
  ASSERT_EQ(room->enteringStack.size(), 1u) << "one action per entity";
  EXPECT_EQ(room->enteringStack[0]->finishTime, 10500) << "the later time";
  EXPECT_TRUE(room->isOccupant(figure)) << "at once";
  EXPECT_TRUE(mainDoor->IsOpen());
  EXPECT_EQ(mainDoor->openedByEntityGUID, figure->GetGUID());
  EXPECT_EQ(room->BeginLeave(mainDoor, figure, 500), 0);
  ASSERT_TRUE(room->HasLeavingEntity(figure));
  EXPECT_EQ(ActionOf(room->leavingStack, figure)->finishTime, 11000);
  ASSERT_EQ(events.Count(RoomEvent::kOnBeginEnter), 2);
  EXPECT_EQ(events.Events()[0].sender.As<TRoom>(), room);
  EXPECT_EQ(events.Events()[0].receiver.As<TTestFigure>(), figure);
  events.Clear();

  // 10499 ms is one short of the finish time. At 10500 the entry ends, since reaching the time is
  // enough.
  clock.SetTimeGone(10.499);
  GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
  EXPECT_TRUE(events.Events().empty());
  clock.SetTimeGone(10.5);
  GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
  EXPECT_EQ(events.Triggers(), std::vector<String>{u"room.onfinishenter"});
  EXPECT_FALSE(room->HasEnteringEntity(figure));
  EXPECT_TRUE(room->HasLeavingEntity(figure)) << "the stacks are independent";
  clock.SetTimeGone(11);
  GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
  EXPECT_EQ(events.Last().trigger, u"room.onfinishleave");
  EXPECT_EQ(events.Last().data->Get(Value(u"door")).As<TRoomDoor>(), mainDoor);
  EXPECT_FALSE(room->isOccupant(figure));
  EXPECT_TRUE(room->leavingStack.empty());
  EXPECT_FALSE(mainDoor->IsOpen());
}

// The long entries would end at 110000 ms, which a paused clock never reaches. The update
// therefore completes them at once instead of keeping them pending for as long as the pause lasts.
TEST_F(RoomEnterLeaveTest, AStandingClockFinishesEveryPendingMoveInTheNextUpdate) {
  auto a = MakeFigure(1), b = MakeFigure(2), c = MakeFigure(0);
  room->BeginEnter(mainDoor, a, 100000);
  room->BeginEnter(mainDoor, b, 100000);
  // The figure has to be inside before it can leave: without this entry BeginLeave would record
  // nothing.
  room->BeginEnter(nullptr, c, 0);
  room->BeginLeave(nullptr, c, 100000);
  clock.SetPaused(true);
  GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
  EXPECT_TRUE(room->enteringStack.empty());
  EXPECT_TRUE(room->leavingStack.empty());
  EXPECT_EQ(events.Count(RoomEvent::kOnFinishEnter), 3);
  EXPECT_EQ(events.Count(RoomEvent::kOnFinishLeave), 1);
  EXPECT_TRUE(room->isOccupant(a));
  EXPECT_FALSE(room->isOccupant(c));
}

TEST_F(RoomEnterLeaveTest, FinishingClosesOnlyDoorsTheEntityOrNobodyOpened) {
  auto figure = MakeFigure(1), other = MakeFigure(2);
  auto sideDoor = AddDoor(2);
  // The other figure's entry comes first, through the main door it opened.
  room->BeginEnter(mainDoor, other, 500);
  room->BeginEnter(sideDoor, figure, 500);
  sideDoor->Open(other);
  room->FinishEnter(figure);
  EXPECT_TRUE(mainDoor->IsOpen());
  EXPECT_TRUE(sideDoor->IsOpen()) << "opened by the other figure";
  EXPECT_EQ(events.Last().data->Get(Value(u"door")).As<TRoomDoor>(), mainDoor)
      << "the first pending action's door";

  // Alone on the stack, the door another figure opened is reported, still not closed.
  room->RemoveEnteringEntity(other);
  room->BeginEnter(sideDoor, figure, 500);
  sideDoor->Open(other);
  room->FinishEnter(figure);
  EXPECT_TRUE(sideDoor->IsOpen());
  EXPECT_EQ(events.Last().data->Get(Value(u"door")).As<TRoomDoor>(), sideDoor);

  // Its own door is closed and reported.
  room->BeginEnter(sideDoor, figure, 500);
  room->FinishEnter(figure);
  EXPECT_FALSE(sideDoor->IsOpen());
  EXPECT_EQ(events.Last().data->Get(Value(u"door")).As<TRoomDoor>(), sideDoor);
}

TEST_F(RoomEnterLeaveTest, FinishingWithoutAPendingMoveStillAnnouncesIt) {
  auto figure = MakeFigure(1);
  room->addOccupant(figure);
  room->FinishEnter(figure);
  EXPECT_EQ(events.Last().trigger, u"room.onfinishenter");
  EXPECT_TRUE(events.Last().data->Get(Value(u"door")).IsNull()) << "no pending entry, no door";
  // No pending leave means no action to take a door from, so the room's main door is reported
  // instead, whereas FinishEnter reports none in that case.
  room->FinishLeave(figure);
  EXPECT_EQ(events.Last().trigger, u"room.onfinishleave");
  EXPECT_EQ(events.Last().data->Get(Value(u"door")).As<TRoomDoor>(), mainDoor) << "the main door";
  EXPECT_FALSE(room->isOccupant(figure));

  // Leaving without being inside opens the (main) door and records nothing.
  events.Clear();
  // Closed first, so that finding it open below proves that BeginLeave opened it.
  mainDoor->Close(nullptr);
  // A result of 1 means that the figure is out already and nothing is pending; a recorded leave
  // returns 0.
  EXPECT_EQ(room->BeginLeave(nullptr, figure, 500), 1);
  EXPECT_TRUE(mainDoor->IsOpen());
  EXPECT_TRUE(room->leavingStack.empty());
  EXPECT_TRUE(events.Events().empty());
}

TEST_F(RoomEnterLeaveTest, NullEntitiesAndUnknownStacksAreRefused) {
  EXPECT_EQ(room->FinishEnter(nullptr), 0);
  EXPECT_TRUE(Logged(u"Called without an entity entering"));
  EXPECT_EQ(room->FinishLeave(nullptr), 0);
  EXPECT_TRUE(Logged(u"Called without an entity leaving"));
  EXPECT_TRUE(events.Events().empty());

  auto figure = MakeFigure(1);
  for (const int32_t kind : {0, 3, -1}) {
    EXPECT_EQ(room->_AddEnterLeaveEntity(kind, figure, mainDoor, 5), 0) << kind;
    EXPECT_FALSE(room->_HasEnterLeaveEntity(kind, figure)) << kind;
    EXPECT_EQ(room->_RemoveEnterLeaveEntity(kind, figure), 0) << kind;
  }
  EXPECT_TRUE(room->enteringStack.empty());
  EXPECT_TRUE(room->leavingStack.empty());
  EXPECT_EQ(room->_RemoveEnterLeaveEntity(TRoomBase::STACK_ENTERING, figure), 0);
  EXPECT_EQ(room->_AddEnterLeaveEntity(TRoomBase::STACK_LEAVING, figure, nullptr, 5), 1);
  // Each change makes a new array: a walk over the old one is undisturbed.
  const auto* before = room->leavingStack.data();
  EXPECT_EQ(room->_RemoveEnterLeaveEntity(TRoomBase::STACK_LEAVING, figure), 1);
  // An erase in place would keep the buffer, so a different address shows that the array was
  // replaced.
  EXPECT_NE(room->leavingStack.data(), before);
}

// A TRoom is stricter than a TRoomBase: it takes only figures and refuses one player's figure
// while another player's is inside. A figure made with 0, such as the janitor, gets in no player's
// way. The single-occupant flag counts such a figure too, but an occupant who re-enters does not
// block itself.
TEST_F(RoomEnterLeaveTest, WhoMayEnterDependsOnBlocksOccupantsAndCompany) {
  const auto plain = std::make_shared<TRoomBase>();
  plain->Init(u"plain", {u""}, 0, 1);
  auto one = MakeFigure(1), two = MakeFigure(2), janitor = MakeFigure(0);
  auto thing = std::make_shared<TEntity>();
  struct Case {
    const char* what;
    RoomBasePtr room;
    std::vector<std::shared_ptr<TEntity>> inside;
    std::shared_ptr<TEntity> entering;
    int32_t flags;
    bool blocked;
    bool allowed;
  };
  const int32_t single = ZVRRoomFlag::RESTRICT_TO_SINGLE_OCCUPANT;
  // clang-format off
  const Case cases[] = {
      {"an empty room",                     room,  {},        one,     0,      false, true},
      {"blocked",                           room,  {},        one,     0,      true,  false},
      {"the occupant re-entering",          room,  {one},     one,     single, false, true},
      {"a second in a single room",         room,  {janitor}, one,     single, false, false},
      {"two player figures in a TRoom",     room,  {two},     one,     0,      false, false},
      {"a player joining a janitor",        room,  {janitor}, one,     0,      false, true},
      {"a janitor joining a player",        room,  {one},     janitor, 0,      false, true},
      {"no figure in a TRoom",              room,  {janitor}, thing,   0,      false, false},
      {"two players in a plain room",       plain, {two},     one,     0,      false, true},
      {"no figure in a plain room",         plain, {janitor}, thing,   0,      false, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The two rooms are shared by all rows, so occupants, flags and block are reset each time.
    // Zeroing blockedState lifts the second row's block without waiting 3600 seconds.
    c.room->occupants->Clear();
    for (const auto& entity : c.inside) c.room->addOccupant(entity);
    c.room->flags = c.flags;
    c.room->blockedState = 0;
    if (c.blocked) c.room->SetBlocked(3600, TRoomBase::BLOCKEDSTATE_RENOVATION);
    EXPECT_EQ(c.room->CanEntityEnter(c.entering), c.allowed) << c.what;
    // In no row is leaving refused, not even from the blocked room.
    EXPECT_TRUE(c.room->CanEntityLeave(c.entering)) << c.what;
  }
}
