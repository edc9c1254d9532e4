/*
 * Checks the elevator from route planning to drawing. Calls and destinations enter one route list;
 * the route logic gives each route a sort number and caches the sorted order, and the lowest
 * number sets the next target. The cycle tests then run frames through closing, moving, opening
 * and boarding, and use riders who board as well as riders who stand still and do not. Many tests
 * set the cabin, door, timer or routes directly to reach one state, so the order of those lines
 * matters.
 */
#include "game/building/elevator.h"

#include <array>

#include "Qelt/core/logger.h"
#include "elevatortest.h"
#include "game/base/baseevents.h"
#include "game/base/player.h"

namespace {

class ElevatorRouteTest : public ElevatorTest {
 protected:
  // The cast is unchecked and relies on the elevator running with the smart logic.
  TElevatorSmartLogic& Logic() { return static_cast<TElevatorSmartLogic&>(*elevator.RouteLogic); }
  // Lists the numbers in the order the routes were added, not in serving order, so they can be
  // compared with a case's routes one by one. It expects smart routes in the list.
  std::vector<int32_t> SortNumbers() {
    std::vector<int32_t> numbers;
    for (const FloorRoutePtr& route : elevator.FloorRouteList)
      numbers.push_back(std::static_pointer_cast<TSmartFloorRoute>(route)->SortNumber);
    return numbers;
  }
};

// One planning situation: where the cabin stands and heads, the routes added, and the resulting
// numbers and next floor. The numbers stand in the order of the routes.
struct RouteCase {
  const char* label;
  int32_t floor, direction;
  // (call, floor, the figure's target floor); a negative call: the active player's call.
  std::vector<std::array<int32_t, 3>> routes;
  int32_t privilege;
  std::vector<int32_t> sortNumbers;
  int32_t next;
};

// clang-format off
const RouteCase kRouteCases[] = {
    {"calls ahead and behind",         5,  1, {{1, 7, 10}, {1, 3, 0}},             0, {203, 20403},        7},
    {"the top turning point",          5,  1, {{1, 7, 2}},                         0, {10205},             7},
    {"destinations going down",        5, -1, {{0, 2, 2}, {0, 9, 9}},              0, {300, 20700},        2},
    {"destination and calls back",     5,  1, {{0, 9, 9}, {1, 3, 6}, {1, 4, 7}},   0, {400, 50603, 60203}, 9},
    {"no routes keep the target",      5, -1, {},                                  0, {},                  4},
    {"privilege off",                  5,  1, {{1, 8, 12}, {-1, 2, 0}},            0, {304, 20602},        8},
    {"privilege: the player first",    5,  1, {{1, 8, 12}, {-1, 2, 0}},            1, {20604, 302},        2},
};
// clang-format on

TEST_F(ElevatorRouteTest, TheSweepScoresEachRouteAndServesTheLowestNumberFirst) {
  for (const RouteCase& c : kRouteCases) {
    SCOPED_TRACE(c.label);
    elevator.Initialize();
    // The privilege is handed over at creation, so each case needs a logic of its own.
    elevator.RouteLogic = TElevatorSmartLogic::Create(elevator.Self<TElevator>(), c.privilege);
    PlaceCabin(c.floor);
    elevator.Direction = c.direction;
    // No case with routes expects 4, so a result of 4 means that the old target was kept.
    elevator.TargetFloor = 4;
    GetPlayerCollection().Initialize();
    for (const auto& [call, floor, wanted] : c.routes) {
      auto figure = MakeRider(floor, wanted);
      // The negative call just marks the rider as the active player's figure; the route itself is
      // added as an ordinary call.
      if (call < 0) {
        AddPlayer(1, u"Anna", u"ZVR1", figure);
        GetPlayerCollection().playerID = 1;
      }
      elevator.AddFloorRoute(floor, call < 0 ? 1 : call, figure);
    }
    // This has to run before the numbers are read, as it is what scores and sorts the routes.
    EXPECT_EQ(elevator.CalculateNextTarget(), c.next);
    EXPECT_EQ(SortNumbers(), c.sortNumbers);
    if (c.routes.empty()) {
      // The case starts with -1, so an empty list turns the direction upwards while the target
      // stays.
      EXPECT_EQ(elevator.Direction, 1);
    }
    // Removes this case's riders so that they do not pile up in the next one.
    GetFigureCollection().Initialize();
  }
}

TEST_F(ElevatorRouteTest, EqualSortNumbersKeepTheOrderOfTheCalls) {
  PlaceCabin(5);
  // Same floor and same destination give equal numbers, which leaves the order of the calls to
  // decide.
  const auto first = MakeRider(7, 9), second = MakeRider(7, 9);
  elevator.AddFloorRoute(7, 1, first);
  elevator.AddFloorRoute(7, 1, second);
  elevator.CalculateNextTarget();
  const auto sorted = Logic().GetSortedRouteList();
  ASSERT_EQ(sorted->size(), 2u);
  EXPECT_EQ((*sorted)[0]->who, first);
}

TEST_F(ElevatorRouteTest, TheSortedListIsACacheDroppedByNewRoutesAndBoardingAndKeptInStep) {
  PlaceCabin(5);
  const auto a = MakeRider(7, 10), b = MakeRider(3, 0);
  elevator.AddFloorRoute(7, 1, a);
  elevator.AddFloorRoute(3, 1, b);
  EXPECT_EQ(Logic().GetSortedRouteList(), nullptr);
  EXPECT_EQ(elevator.CalculateNextTarget(), 7);
  const auto cached = Logic().GetSortedRouteList();
  ASSERT_NE(cached, nullptr);
  PlaceCabin(2);  // the cabin moved on: the order stays
  // From floor 2 the call on 3 is by far the nearer one, so the answer 7 comes from the cached
  // order and not from a new scoring.
  EXPECT_EQ(elevator.CalculateNextTarget(), 7);
  EXPECT_EQ(Logic().GetSortedRouteList(), cached);

  // Removing a route takes it out of the cached list as well and keeps the rest, whereas adding
  // one drops the list.
  elevator.RemoveRoute(elevator.GetRouteByPassenger(a, 1));
  ASSERT_EQ(Logic().GetSortedRouteList()->size(), 1u);
  EXPECT_EQ(elevator.CalculateNextTarget(), 3);

  elevator.AddFloorRoute(9, 0, a);
  EXPECT_EQ(Logic().GetSortedRouteList(), nullptr);
  // Rebuilds the list first, so that the null below is the work of BoardingDone.
  elevator.CalculateNextTarget();
  Logic().BoardingDone();
  EXPECT_EQ(Logic().GetSortedRouteList(), nullptr);
}

TEST_F(ElevatorRouteTest, AWaitingFigureMayStepInOnlyAlongTheSweep) {
  PlaceCabin(5);
  const auto figure = MakeRider(5, 2);
  EXPECT_TRUE(elevator.IsAllowedToEnterToElevator(figure, 2)) << "no routes";
  elevator.AddFloorRoute(8, 1, MakeRider(8, 12));
  elevator.CalculateNextTarget();
  // A target of -1 names no direction, so there is nothing that could go against the sweep.
  EXPECT_TRUE(elevator.IsAllowedToEnterToElevator(figure, -1));
  EXPECT_TRUE(elevator.IsAllowedToEnterToElevator(figure, 9)) << "same direction";
  EXPECT_FALSE(elevator.IsAllowedToEnterToElevator(figure, 2)) << "against the sweep";
  // The one route is on floor 8, which makes this floor the turning point: the cabin goes down
  // from here, and a rider to floor 2 fits.
  PlaceCabin(8);
  elevator.Direction = 1;
  EXPECT_TRUE(elevator.IsAllowedToEnterToElevator(figure, 2)) << "at the top turning point heading up";
}

TEST_F(ElevatorRouteTest, ASecondRouteOfAFigureOnTheSameFloorIsDropped) {
  const auto figure = MakeRider(3, 6);
  // The same figure and floor count as a duplicate even if one is a call and the other a
  // destination. The first stays, so the remaining entry for floor 3 is the call.
  elevator.AddFloorRoute(3, 1, figure);
  elevator.AddFloorRoute(3, 0, figure);
  elevator.AddFloorRoute(6, 0, figure);
  ASSERT_EQ(elevator.FloorRouteList.size(), 2u);
  EXPECT_EQ(elevator.FloorRouteList[0]->call, 1);
  EXPECT_EQ(elevator.FloorRouteList[1]->floornumber, 6);
  EXPECT_EQ(TFloorRoute::Create(nullptr, 1, 1, nullptr)->ToString(), u"TFloorRoute");
}

// The cycle ---------------------------------------------------------------------------------------

class ElevatorCycleTest : public ElevatorTest {
 protected:
  static std::array<int, 3> Rgb(const DrawCall& call) {
    return {call.state.colorR, call.state.colorG, call.state.colorB};
  }
};

TEST_F(ElevatorCycleTest, WithoutRoutesItWaitsWithTheDoorOpen) {
  // 100 frames are about 3.3 seconds, well past the 1500 ms wait, so the end of the wait alone
  // does not close the door.
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(elevator.ElevatorStatus, TElevator::ELEVATOR_AWAITING_TASK);
  EXPECT_EQ(elevator.DoorStatus, TElevator::DOOR_OPEN);
  EXPECT_EQ(elevator.CurrentFloor, 8);
}

TEST_F(ElevatorCycleTest, ACallElsewhereClosesMovesStopsExactlyOpensAndBoards) {
  // A rider who stands still does not board, so his call is still open when boarding ends and has
  // to be cleared by the elevator.
  const auto caller = MakeStillRider(3, 9);
  elevator.CallElevator(caller);
  // Without this the cabin would first sit out its wait, and the next frame would not start
  // closing.
  elevator.WaitAtFloorTimer->expire();
  Frame();
  EXPECT_EQ(elevator.ElevatorStatus, TElevator::ELEVATOR_CLOSING_DOOR);
  EXPECT_EQ(elevator.DoorStatus, TElevator::DOOR_CLOSING);
  EXPECT_EQ(elevator.TargetFloor, 3);
  // 8 frames of 60 ms after the frame that began closing: 480 ms, 15 frames of 33 ms.
  const int closing = FramesUntil([&] { return elevator.ElevatorStatus == TElevator::ELEVATOR_MOVING; });
  EXPECT_EQ(closing, 15);
  EXPECT_EQ(elevator.DoorStatus, TElevator::DOOR_CLOSED);
  const float y0 = elevator.area->GetY();
  Frame();
  EXPECT_NEAR(elevator.area->GetY() - y0, 160.0f / 30, 0.01) << "down at 160 px/s";
  FramesUntil([&] { return elevator.ElevatorStatus != TElevator::ELEVATOR_MOVING; });
  // A frame moves 5.33 pixels and the way from floor 8 to 3 is 365, which is no whole number of
  // frames. Exact equality shows that the cabin is set onto the floor and does not overshoot.
  EXPECT_EQ(elevator.area->GetY(), TBuildingBase::GetFloorY2(3) - kInnerHeight);
  EXPECT_EQ(elevator.CurrentFloor, 3);
  EXPECT_EQ(elevator.ElevatorStatus, TElevator::ELEVATOR_OPENING_DOOR);
  FramesUntil([&] { return elevator.ElevatorStatus == TElevator::ELEVATOR_BOARDING; });
  EXPECT_EQ(elevator.DoorStatus, TElevator::DOOR_OPEN);
  EXPECT_EQ(elevator.ReadyForBoarding, 1) << "the first boarding frame follows the opening at once";
  const int waited =
      FramesUntil([&] { return elevator.ElevatorStatus == TElevator::ELEVATOR_AWAITING_TASK; });
  // Opening takes about 500 of the 1500 ms, so some 1000 ms of boarding remain; the tolerance
  // covers a little over two frames.
  EXPECT_NEAR(waited * 33.3, 1500 - 500, 80) << "the 1500 ms began when the door started opening";
  EXPECT_TRUE(elevator.FloorRouteList.empty()) << "the caller did not board";
}

TEST_F(ElevatorCycleTest, ACallOnTheCurrentFloorKeepsItThere) {
  elevator.CallElevator(MakeStillRider(8, 2));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(elevator.ElevatorStatus, TElevator::ELEVATOR_AWAITING_TASK);
  EXPECT_EQ(elevator.DoorStatus, TElevator::DOOR_OPEN);
}

TEST_F(ElevatorCycleTest, AFigureAtAnIdleCabinOnItsFloorBoardsWithinOneDoorCycleAndRides) {
  // The fixture's cabin stands on floor 8 with its door open, on its target, never having boarded.
  ASSERT_EQ(elevator.ReadyForBoarding, 0);
  const auto rider = MakeRider(8, 3);
  const int atDoor = FramesUntil([&] { return rider->IsAtElevator(); });
  ASSERT_GT(atDoor, 0);
  // 1500 + 480 = 1980 ms are just under 60 frames of 33.3 ms.
  const int boarded = FramesUntil([&] { return elevator.HasPassenger(rider); }, 60);
  ASSERT_GT(boarded, 0) << "boards within a door cycle (the 1500 ms wait and the door's 480 ms)";
  EXPECT_EQ(elevator.TargetFloor, 3);
  EXPECT_GT(FramesUntil([&] { return !elevator.HasPassenger(rider); }), 0);
  EXPECT_EQ(rider->GetFloor(), 3);
  EXPECT_TRUE(elevator.FloorRouteList.empty());
}

TEST_F(ElevatorCycleTest, PassengersTakeSixPlacesAndASeventhRidesAtOffsetZero) {
  std::vector<TFigurePtr> riders;
  for (int i = 0; i < 7; ++i) {
    riders.push_back(MakeRider(8, 3));
    ASSERT_EQ(elevator.EnterTheElevator(riders.back(), -1), 1);
  }
  EXPECT_EQ(elevator.EnterTheElevator(riders[0], -1), 0) << "already inside";
  // With all places taken there is no offset to hand out, and -1 says so.
  EXPECT_EQ(elevator.SetFigureOffset(MakeRider(8, 3)), -1);
  // Passengers move to their places in small steps, so the calls are repeated until the farthest,
  // 13 pixels away, has arrived.
  for (int i = 0; i < 40; ++i) elevator.MovePassengerToPosition();
  const float expected[] = {0, -13, 12, -7, 8, -3, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(riders[i]->PosOffset->GetX(), expected[i]) << i;
  EXPECT_EQ(riders[1]->boardingState, 0) << "standing once there";
}

TEST_F(ElevatorCycleTest, APassengerBoundForTheFloorWalksToTheMiddleAndLeavesThere) {
  const auto rider = MakeRider(8, 3);
  elevator.EnterTheElevator(MakeRider(8, 3), -1);  // place 0
  elevator.EnterTheElevator(rider, -1);            // place 1, offset -13
  // Puts the rider on his place at once instead of letting him walk there.
  rider->PosOffset->SetX(-13);
  // The destination route is what makes him a passenger bound for floor 3; the other one has none
  // and stays out of it.
  elevator.SendElevator(3, rider);
  PlaceCabin(3);
  elevator.DoorStatus = TElevator::DOOR_CLOSING;
  // While the door is still closing he already starts towards the middle, but stays a passenger.
  // He can leave once the door is open, which is why the loop comes after the change of status.
  elevator.MoveDeboardingPassengersToCenter(-1, -1);
  EXPECT_EQ(rider->boardingState, -1);
  EXPECT_GT(rider->PosOffset->GetX(), -13);
  EXPECT_TRUE(elevator.HasDeboardingPassengers());
  elevator.DoorStatus = TElevator::DOOR_OPEN;
  for (int i = 0; i < 30 && elevator.HasPassenger(rider); ++i)
    elevator.MoveDeboardingPassengersToCenter(-1, -1);
  EXPECT_FALSE(elevator.HasPassenger(rider));
  EXPECT_EQ(rider->PosOffset->GetX(), 0);
  EXPECT_EQ(rider->boardingState, 0);
  // Leaving also removes his destination, so the cabin is not sent here again for him.
  EXPECT_EQ(elevator.GetRouteByPassenger(rider, 0), nullptr);
}

TEST_F(ElevatorCycleTest, FixDeboardingPassengersLogsAndHalvesTheWait) {
  // Two broken states: one passenger without a route, and one whose route names floor 8, where the
  // cabin already stands, without him getting ready to leave.
  const auto lost = MakeStillRider(8, 3, u"lost"), stale = MakeStillRider(8, 3, u"stale");
  elevator.WaitAtFloorTimer->expire();
  elevator.EnterTheElevator(lost, -1);
  elevator.EnterTheElevator(stale, -1);
  elevator.SendElevator(8, stale);
  // Both have to reach their places first, so that they are standing when the next frame checks
  // them.
  for (int i = 0; i < 60; ++i) elevator.MovePassengerToPosition();
  Frame();
  // Half of the usual 1500 ms.
  EXPECT_EQ(elevator.WaitAtFloorTimer->GetInterval(), 750);
  const auto logged = [](StringView text) {
    for (const Value& line : *TLogger::AppLog()->Strings)
      if (line.Text().find(text) != String::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged(u"Figure lost (" + lost->GetGUID() + u") has no route!"));
  EXPECT_TRUE(logged(u"Figure stale (" + stale->GetGUID() + u") had borked boarding state. Fixed!"));
  EXPECT_EQ(lost->boardingState, -1);
}

TEST_F(ElevatorCycleTest, AStaleCallOfAPassengerIsLoggedAndDroppedAndItRidesOn) {
  const auto rider = MakeRider(8, 3);
  elevator.EnterTheElevator(rider, -1);
  // Put straight into the list to build a state with the rider aboard and his call still open.
  elevator.FloorRouteList.push_back(TSmartFloorRoute::Create(elevator.Self<TElevator>(), 8, 1, rider));
  elevator.RemoveIgnoredRoutes();
  EXPECT_TRUE(elevator.FloorRouteList.empty());
  EXPECT_TRUE(elevator.HasPassenger(rider));
  bool logged = false;
  for (const Value& line : *TLogger::AppLog()->Strings)
    logged |=
        line.Text().find(u"Logic-Exception: Person is in passengers-list, but the call-task still exists.") !=
        String::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ElevatorCycleTest, WithoutSpritesItHasNoSizeAndStillRuns) {
  // Empty registry entries stand for sprites that are not loaded; InitSprites must run again to
  // pick them up.
  GetRegistry()->Set(u"gfx_building_Fahrstuhl_oeffnend", Value());
  GetRegistry()->Set(u"gfx_building_Fahrstuhl_Innen", Value());
  elevator.InitSprites();
  EXPECT_EQ(elevator.GetDoorWidth(), 0);
  EXPECT_EQ(elevator.GetInnerHeight(), 0);
  elevator.CallElevator(MakeRider(3, 9));
  OpenRecorder();
  // 200 frames are over 6 seconds, enough for closing, the ride of 365 pixels at 160 a second,
  // opening and the wait, all with a size of 0.
  for (int i = 0; i < 200; ++i) Frame();
  elevator.DrawFloorDoors();
  elevator.Render();
  TElevator fresh;  // never initialised: its update does nothing
  fresh.Update();
}

TEST_F(ElevatorCycleTest, ALoadedGameReassignsTheSpritesThroughOneListenerForTheRun) {
  elevator.Initialize();  // a second new game registers nothing more
  // 320 pixels in 8 frames make a door 40 pixels wide, which the width check below relies on.
  const auto newDoor = MakeSprite(u"gfx_building_Fahrstuhl_oeffnend", 8 * 40, 50, 8);
  GetRegistry()->Set(u"gfx_building_Fahrstuhl_oeffnend", newDoor);
  TEventSimple::Create(SaveGameEvent::kOnLoad, nullptr)->Trigger();
  EXPECT_EQ(elevator.door->sprite, newDoor);
  EXPECT_EQ(elevator.GetDoorWidth(), 40);
  int lines = 0;
  // Each listener writes this line once, so a second registration would show as a count of 2.
  for (const Value& line : *TLogger::AppLog()->Strings)
    lines += line.Text().find(u"Savegame loaded - reassigning sprites and soundsource") != String::npos;
  EXPECT_EQ(lines, 1);
}

// Drawing -----------------------------------------------------------------------------------------

TEST_F(ElevatorCycleTest, RenderDrawsTheIndicatorAndRouteMarkersOnVisibleFloorsOnly) {
  auto inner = std::make_shared<TRenderableEntity>();
  inner->area->SetXY(20, -700);
  elevator.SetParent(inner);
  elevator.AddFloorRoute(6, 1, MakeRider(6, 2));
  elevator.AddFloorRoute(5, 0, MakeRider(8, 5));
  const auto recorder = OpenRecorder();
  elevator.Render();
  std::vector<DrawCall> indicator, markers;
  for (const DrawCall& call : CallsNamed(*recorder, u"DrawRect")) {
    // Tells the rectangles apart by size: 2 by 2 belongs to the floor indicator, a width of 3 to a
    // route marker.
    if (call.args[2] == 2 && call.args[3] == 2) {
      EXPECT_EQ(Rgb(call), (std::array<int, 3>{200, 0, 0}));
      indicator.push_back(call);
    }
    if (call.args[2] == 3) markers.push_back(call);
  }
  for (const DrawCall& call : indicator) {
    EXPECT_EQ(call.args[0], 20 + 212 + 6 + 2 * 8);
    EXPECT_GT(call.args[1], -50 + 3);
    EXPECT_LT(call.args[1], 410 + 3);
  }
  EXPECT_EQ(indicator.size(), 5u) << "floors 0 to 4";
  // Two routes with two rectangles each, in the order the routes were added: first the call on 6,
  // then the destination 5.
  ASSERT_EQ(markers.size(), 4u);
  const float callY = -700 + TBuildingBase::GetFloorY2(6) - kInnerHeight + 26;
  EXPECT_EQ(markers[0].args[1], callY);
  EXPECT_FLOAT_EQ(markers[0].state.alpha, 0.55f);
  EXPECT_EQ(Rgb(markers[0]), (std::array<int, 3>{220, 240, 40}));
  EXPECT_FLOAT_EQ(markers[1].state.alpha, 1.0f);
  const float destY = -700 + TBuildingBase::GetFloorY2(5) - kInnerHeight + 26;
  // A destination's marker sits 3 pixels lower than a call's and has its own colours, so both can
  // be seen on one floor.
  EXPECT_EQ(markers[2].args[1], destY + 3);
  EXPECT_FLOAT_EQ(markers[2].state.alpha, 0.85f);
  EXPECT_EQ(Rgb(markers[2]), (std::array<int, 3>{220, 120, 50}));
  EXPECT_EQ(Rgb(markers[3]), (std::array<int, 3>{250, 150, 80}));
  EXPECT_EQ(markers[3].args[1], destY + 4);
}

}  // namespace
