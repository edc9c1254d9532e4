/*
 * Sends figures to goals in a simulated building and checks how they walk, ride the elevator,
 * enter rooms and are drawn. FigureWalkTest adds doors and position helpers to ElevatorTest;
 * FigureDrawTest builds on it and reads positions, frames and alpha back from recorded draw calls.
 * Rooms, doors and figures sit in shared collections, so a door is registered before a figure is
 * sent to it. Tests move time themselves, by running frames or setting the clocks. The last test
 * draws the real data with the software renderer and compares single pixels.
 */
#include <array>

#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/softwarerenderer.h"
#include "elevatortest.h"
#include "game/base/baseevents.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/building/room.h"
#include "support/eventrecorder.h"

namespace {

// A figure's sound source that counts the step sounds asked for.
class CountingSteps : public TFigureBaseSoundSource {
  ZEVRA_TYPE(CountingSteps, TFigureBaseSoundSource)
  int plays = 0;
  // Every try to play the steps (nothing plays here, so each one asks again).
  int GetIsHearable() const override { return 1; }
  // The comma operator adds 1 to plays only for "steps" and then returns 0 for every sound, so
  // plays counts requests and not sounds played.
  int OnPlaySfx(const String& sfx) override { return plays += sfx == u"steps" ? 1 : 0, 0; }
};

// Walkers made here have a speed of 90 px/s. A frame lasts about 33.3 ms, so they cover 3 px in
// each; the frame counts below follow from that.
class FigureWalkTest : public ElevatorTest {
 protected:
  static float Y2(int32_t floor) { return static_cast<float>(TBuildingBase::GetFloorY2(floor)); }
  // Registers a room and a door leading to it. The rectangle is set after Init, so the door lies
  // at the x asked for, whatever slot 2 stands for. It is 19 px wide, which puts its middle at x +
  // 9.5: a door at 300 is walked to at 309.5.
  std::shared_ptr<TRoomDoor> AddDoorAt(StringView roomName, int32_t owner, float x, int32_t floor) {
    auto room = std::make_shared<TRoom>();
    room->Init(roomName, {u"", u""}, owner, 1);
    GetRoomCollection().Add(room);
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room->GetID(), 2, floor, 1);
    door->area->Init(x, Y2(floor), 19, 52);
    GetRoomDoorCollection().Add(door);
    return door;
  }
  // Needs a figure whose target has a position, as the result is dereferenced unchecked.
  static float GoalX(const TFigurePtr& figure) { return figure->GetTargetMoveToPosition()->GetX(); }
};

TEST_F(FigureWalkTest, CreatePlacesTheFigureWithItsFiveAnimations) {
  const auto figure = MakeWalker(u"walker", 120, 3);
  EXPECT_EQ(figure->area->GetY(), Y2(3));
  EXPECT_EQ(figure->area->GetW(), kFigureWidth);
  EXPECT_EQ(figure->area->GetH(), kFigureHeight);
  EXPECT_EQ(figure->initialdx, 90);
  EXPECT_EQ(GetFigureCollection().GetByName(u"walker"), figure);
  struct Case {
    const char16_t* name;
    std::vector<int> frames;
    float randomness;
  };
  // clang-format off
  const Case cases[] = {{u"default", {8}, 0},          {u"walkRight", {0, 1, 2, 3}, 0}, {u"walkLeft", {4, 5, 6, 7}, 0},
                        {u"standFront", {8, 9}, 0.5f}, {u"standBack", {10}, 0}};
  // clang-format on
  for (const Case& c : cases) {
    const auto animation = figure->GetFrameAnimations()->Get(c.name);
    EXPECT_EQ(animation->frames, c.frames) << ToUtf8(c.name);
    EXPECT_EQ(animation->repeatTimes, -1);
    EXPECT_FLOAT_EQ(animation->randomness, c.randomness);
  }
  EXPECT_EQ(figure->GetFrameAnimations()->Get(u"standFront")->framesTime, (std::vector<float>{2.5f, 0.25f}));
  // Create also accepts a null sprite, and a negative speed is stored without its sign: -5 becomes
  // 5.
  EXPECT_EQ(std::make_shared<TFigure>()->Create(u"blank", nullptr, 1, 0, -5)->initialdx, 5) << "no sprite";
}

// 70 frames are roughly 2333 ms, still too early. 10 more make roughly 2667 ms, past the first
// 2500 but far from the second at 5000, hence exactly one event.
TEST_F(FigureWalkTest, TheSyncTimerRaisesItsEventEvery2500Ms) {
  const auto figure = MakeWalker(u"walker", 120, 3);
  EventRecorder events;
  events.Listen(FigureEvent::kOnSyncTimer);
  for (int i = 0; i < 70; ++i) Frame();
  EXPECT_TRUE(events.Events().empty());
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(events.Events().size(), 1u) << "after 2500 ms";
}

// Floor 3 can be walked from 15 to 454, so 500 becomes 454 and 0 becomes 15. The ground floor
// keeps 0 and even -200, which the way offscreen needs. The goal's y comes from the floor that was
// hit: a point 5 px above the line still gives Y2.
TEST_F(FigureWalkTest, GoalsAreClampedToTheWalkableWidthOfTheirFloor) {
  struct Case {
    float x;
    int32_t floor;
    float goal;
  };
  // clang-format off
  const Case cases[] = {{500, 3, 454}, {0, 3, 15}, {0, 0, 0}, {-200, 0, -200}, {300, 13, 300}};
  // clang-format on
  for (const Case& c : cases) {
    const auto figure = MakeWalker(u"walker", 100, 5);
    ASSERT_TRUE(figure->ChangeTarget(static_cast<int32_t>(c.x), static_cast<int32_t>(Y2(c.floor)) - 5))
        << c.x;
    EXPECT_EQ(GoalX(figure), c.goal) << c.x << " on floor " << c.floor;
    EXPECT_EQ(figure->GetTargetMoveToPosition()->GetY(), Y2(c.floor));
  }
  const auto figure = MakeWalker(u"walker", 100, 5);
  EXPECT_FALSE(figure->ChangeTarget(100, static_cast<int32_t>(Y2(0)) + 80)) << "below the ground floor";
  EXPECT_FALSE(figure->ChangeTarget(100, -80)) << "above the top floor";
  EXPECT_EQ(figure->GetTarget(), nullptr);
}

// An x of -1 keeps the x: the figure's own without a target, otherwise that of the current point.
// Both are 120 at first, so the point is then moved to 333 to tell the two sources apart.
TEST_F(FigureWalkTest, MinusOneTakesTheCurrentPointOrTheOwnPosition) {
  const auto figure = MakeWalker(u"walker", 120, 4);
  ASSERT_TRUE(figure->ChangeTarget(-1, static_cast<int32_t>(Y2(6))));
  EXPECT_EQ(GoalX(figure), 120) << "its own x";
  ASSERT_TRUE(figure->ChangeTarget(-1, static_cast<int32_t>(Y2(2))));
  EXPECT_EQ(GoalX(figure), 120) << "the point's x";
  figure->GetTargetMoveToPosition()->SetX(333);
  ASSERT_TRUE(figure->ChangeTarget(-1, static_cast<int32_t>(Y2(7))));
  EXPECT_EQ(GoalX(figure), 333);
}

// The step goes back to 0 even when the goal is refused. Each block therefore sets it to 1 and
// looks for 0 after a refusal: for the same target, for the door of the room the figure is in, and
// for a figure out of control.
TEST_F(FigureWalkTest, TheSameTargetOrTheOwnRoomsDoorIsRefusedAfterResettingTheStep) {
  const auto door = AddDoorAt(u"office", 1, 300, 4);
  const auto figure = MakeWalker(u"walker", 100, 4);
  figure->playerID = 1;
  // The door spans 300 to 319, so 305 hits it and the goal moves to its middle. 310 below hits the
  // same door and is the same target, although the x differs.
  ASSERT_TRUE(figure->ChangeTarget(305, static_cast<int32_t>(Y2(4))));
  EXPECT_EQ(figure->GetTargetObject(), door) << "a goal on a door's spot makes the door the target";
  EXPECT_EQ(GoalX(figure), 309.5f);
  figure->currentReachTargetStep = 1;
  EXPECT_FALSE(figure->ChangeTarget(310, static_cast<int32_t>(Y2(4))));
  EXPECT_EQ(figure->currentReachTargetStep, 0);

  // With the old target still set, SendToDoor could be refused as a repeat and the room rule would
  // go untested.
  figure->ClearTargets();
  figure->SetInRoom(GetRoomCollection().Get(door->roomID));
  figure->currentReachTargetStep = 1;
  EXPECT_FALSE(figure->SendToDoor(door) || figure->GetTarget());
  EXPECT_EQ(figure->currentReachTargetStep, 0);

  figure->_controllable = 0;
  figure->currentReachTargetStep = 1;
  EXPECT_FALSE(figure->ChangeTarget(50, static_cast<int32_t>(Y2(4))));
  EXPECT_EQ(figure->currentReachTargetStep, 0) << "also when refused";
  EXPECT_TRUE(figure->ForceChangeTarget(50, static_cast<int32_t>(Y2(4))));
  EXPECT_FALSE(figure->IsControllable()) << "a forced target is an order";
}

TEST_F(FigureWalkTest, TheStepThatWouldReachOrPassTheGoalArrivesExactly) {
  // At 100 updates a second the step is 240 / 100 = 2.4 px. From 97.8 it would end at 100.2,
  // beyond the goal, so the figure has to be put on 100 and stopped.
  GetDeltaTimer()->Init(100, -1, 100);
  const auto figure = MakeWalker(u"walker", 97.8f, 4);
  figure->initialdx = 240;  // 2.4 px a step
  ASSERT_TRUE(figure->ChangeTarget(100, static_cast<int32_t>(Y2(4))));
  EventRecorder events;
  events.Listen(FigureEvent::kOnBeginReachTarget);
  figure->FigureMovement();
  EXPECT_EQ(figure->area->GetX(), 100);
  EXPECT_EQ(figure->velocity->GetX(), 0);
  EXPECT_EQ(events.Events().size(), 1u);
  EXPECT_EQ(figure->GetTarget(), nullptr) << "a point needs no entering: done at once";
  EXPECT_EQ(figure->currentReachTargetStep, 0);
}

// Offscreen takes both floor 0 and an x of -200 or less: -199 is not far enough, and -300 on floor
// 2 does not count.
TEST_F(FigureWalkTest, OffscreenIsTheGroundFloorLeftOfTheBuilding) {
  const auto figure = MakeWalker(u"walker", 100, 0);
  struct Case {
    float x;
    int32_t floor;
    bool offscreen;
  };
  for (const Case& c : {Case{-200, 0, true}, Case{-199, 0, false}, Case{-300, 2, false}}) {
    figure->area->SetXY(c.x, Y2(c.floor));
    EXPECT_EQ(figure->IsOffscreen(), c.offscreen) << c.x << " " << c.floor;
  }
  figure->area->SetXY(100, Y2(3));
  // This only sets a goal to walk to, while MoveToOffscreen below puts the figure there at once,
  // with no frame run in between.
  figure->SendToOffscreen(false);
  EXPECT_EQ(GoalX(figure), -200);
  EXPECT_EQ(figure->GetTargetMoveToPosition()->GetY(), Y2(0));
  figure->MoveToOffscreen();
  EXPECT_TRUE(figure->IsOffscreen());
}

// Arrival raises kOnBeginReachTarget, about 200 ms later kOnEnterTarget follows and repeats with
// the updates, and about 1000 ms after its first time comes kOnReachTarget. By then the figure is
// in the room and its target is gone. Each FramesUntil measures one of these stretches.
TEST_F(FigureWalkTest, TheDoorWalkIsOneTimeline) {
  const auto door = AddDoorAt(u"studio", 0, 300, 4);
  const auto figure = MakeWalker(u"walker", 250, 4);
  EventRecorder events;
  for (StringView trigger :
       {FigureEvent::kOnBeginReachTarget, FigureEvent::kOnEnterTarget, FigureEvent::kOnReachTarget})
    events.Listen(trigger);
  figure->SendToDoor(door);
  const auto count = [&](StringView trigger) {
    int n = 0;
    for (const String& t : events.Triggers()) n += t == ToLowerText(trigger);
    return n;
  };
  const int walked = FramesUntil([&] { return count(FigureEvent::kOnBeginReachTarget) > 0; });
  EXPECT_EQ(figure->area->GetX(), 309.5f) << "the door's middle";
  EXPECT_NEAR(walked, 59.0 / 3, 2) << "90 px/s, 3 px a frame";
  const int waited = FramesUntil([&] { return count(FigureEvent::kOnEnterTarget) > 0; });
  // 200 ms are 6 frames, and the 1000 ms below are 30. A tolerance of 40 ms allows one frame more
  // or less.
  EXPECT_NEAR(waited * 33.3, 200, 40);
  EXPECT_TRUE(figure->IsEnteringRoom());
  const int entering = FramesUntil([&] { return count(FigureEvent::kOnReachTarget) > 0; });
  EXPECT_NEAR(entering * 33.3, 1000, 40);
  EXPECT_GT(count(FigureEvent::kOnEnterTarget), 20) << "again each update while entering";
  EXPECT_TRUE(figure->IsInRoom(u"studio"));
  EXPECT_EQ(figure->GetTarget(), nullptr);
}

// Neither null nor a room, which is no door, gives a position to move to. The figure then stays
// without a target and the console gets a line about it.
TEST_F(FigureWalkTest, SendToDoorWithoutADoorOrPositionDoesNothing) {
  const auto figure = MakeWalker(u"walker", 250, 4);
  figure->SendToDoor(nullptr);
  figure->SendToDoor(std::make_shared<TRoom>());
  EXPECT_EQ(figure->GetTarget(), nullptr);
  ASSERT_FALSE(seams.console->lines.empty());
  EXPECT_EQ(seams.console->lines.back(), u"SendToDoor: failed, moveToPos = null");
}

// The cabin waits on floor 9 and the figure on floor 2, so it has to come down before it can carry
// him up. The stages are waited for in turn: at the elevator, in the cabin, out on floor 9, in the
// room.
TEST_F(FigureWalkTest, AFigureRidesTheElevatorToADoorOnAnotherFloor) {
  PlaceCabin(9);
  const auto door = AddDoorAt(u"archive", 0, 395, 9);
  const auto figure = MakeWalker(u"walker", 120, 2);
  auto steps = std::make_shared<CountingSteps>();
  figure->_soundSource = steps;
  figure->SendToDoor(door);
  ASSERT_GT(FramesUntil([&] { return figure->IsAtElevator(); }), 0);
  EXPECT_EQ(figure->area->GetX(), 234);
  EXPECT_GT(FramesUntil([&] { return figure->IsInElevator(); }), 0);
  EXPECT_EQ(elevator.CurrentFloor, 2);
  EXPECT_EQ(elevator.GetRouteByPassenger(figure, 0)->floornumber, 9);
  int plays = steps->plays, playsInside = 0;
  bool snappedOrMoved = false;
  // The condition also does the checking. While the figure is inside, it adds up the step sounds
  // since the last look; while the cabin moves, the figure must have no speed and its feet must
  // stay at the cabin's y plus the inner height.
  FramesUntil([&] {
    if (figure->IsInElevator()) {
      playsInside += steps->plays - plays;
      if (elevator.ElevatorStatus == TElevator::ELEVATOR_MOVING)
        snappedOrMoved |= figure->GetVelocity()->GetX() != 0 ||
                          figure->area->GetY() != elevator.area->GetY() + kInnerHeight;
    }
    // Kept up to date outside the cabin too, so that steps of the walk are not counted for the
    // ride.
    plays = steps->plays;
    return !figure->IsInElevator();
  });
  EXPECT_FALSE(snappedOrMoved);
  EXPECT_EQ(playsInside, 0);
  EXPECT_EQ(figure->GetFloor(), 9);
  EXPECT_GT(FramesUntil([&] { return figure->IsInRoom(u"archive"); }), 0);
}

// The trips run from 1 to 11 and from 11 to 1, with the cabin between them on 5. It has to serve
// opposite wishes without leaving one figure waiting for good.
TEST_F(FigureWalkTest, TwoFiguresWithCrossingTripsBothArrive) {
  PlaceCabin(5);
  const auto up = MakeWalker(u"up", 60, 1), down = MakeWalker(u"down", 400, 11);
  up->ChangeTarget(300, static_cast<int32_t>(Y2(11)));
  down->ChangeTarget(80, static_cast<int32_t>(Y2(1)));
  const int frames = FramesUntil([&] { return !up->GetTarget() && !down->GetTarget(); });
  EXPECT_GT(frames, 0);
  EXPECT_EQ(up->area->GetX(), 300);
  EXPECT_EQ(up->GetFloor(), 11);
  EXPECT_EQ(down->area->GetX(), 80);
  EXPECT_EQ(down->GetFloor(), 1);
}

TEST_F(FigureWalkTest, TheBuildingLinkCreatesFiguresAndSendsThemToANamedRoomsDoor) {
  // The room belongs to player 2, the number the player below is created with, so SendToBoss has a
  // door to find.
  const auto door = AddDoorAt(u"boss", 2, 300, 4);
  auto player = TPlayer::Create(2, u"Bea", u"ZVR2", figureSprite, 100, 4, 90, nullptr, u"Bea");
  GetPlayerCollection().Set(2, player);
  const auto figure = std::dynamic_pointer_cast<TFigure>(GetPlayer(2)->GetFigure());
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->name, u"Bea");
  EXPECT_EQ(figure->area->GetY(), Y2(4));
  EXPECT_EQ(GetFigureCollection().GetByName(u"Bea"), figure);
  GetPlayer(2)->SendToBoss();
  EXPECT_EQ(figure->GetTargetObject(), door);
  EXPECT_FALSE(figure->IsControllable()) << "sent, not asked";
}

// Drawing -----------------------------------------------------------------------------------------

class FigureDrawTest : public FigureWalkTest {
 protected:
  // The balloon sheet has 6 frames of 20 px in a row and is registered before a figure is drawn.
  // The raw pointer to its image is only compared; the registered sprite keeps the image alive.
  FigureDrawTest() {
    GetRegistry()->Set(u"gfx_building_textballons", MakeSprite(u"gfx_building_textballons", 6 * 20, 16, 6));
    balloons = GetRegistry()->Get(u"gfx_building_textballons").As<TSprite>()->parent->image.get();
  }
  // The frames of the balloons drawn.
  std::vector<int> BalloonFrames(const RecordingRenderer& recorder) const {
    // The figure's own frame goes through the same draw function, so balloons are told apart by
    // their image. Argument 4 is the source x in the sheet: 40 / 20 gives frame 2.
    std::vector<int> frames;
    for (const DrawCall& call : CallsNamed(recorder, u"DrawSubImageRect"))
      if (call.image == balloons) frames.push_back(static_cast<int>(call.args[4] / 20));
    return frames;
  }
  const TImage* balloons = nullptr;
};

// A figure's x is its middle, so the frame starts 9 px to the left, and PosOffset is added: 101 -
// 9 - 13 = 79. Greeting is off because a balloon would be a second draw call.
TEST_F(FigureDrawTest, TheFrameHangsAboveTheFeetAndIsNotTweenedWhilePaused) {
  const auto figure = MakeWalker(u"walker", 101, 4);
  figure->greetOthers = 0;
  figure->PosOffset->SetXY(-13, 0);
  const auto recorder = OpenRecorder();
  figure->Draw();
  const auto draws = CallsNamed(*recorder, u"DrawSubImageRect");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[0], 101 - 9 - 13);
  EXPECT_EQ(draws[0].args[1], Y2(4) - kFigureHeight);

  // An old position 10 px to the left gives the tween a way to cover. Paused, the drawn x stays at
  // 79; running, it lies somewhere before that.
  figure->oldPosition->SetXY(91, Y2(4));
  figure->velocity->SetX(90);
  GetWorldTime().SetPaused(true);
  EXPECT_EQ(figure->GetRenderAtPosition()->GetX(), 101 - 9 - 13);
  GetWorldTime().SetPaused(false);
  EXPECT_LT(figure->GetRenderAtPosition()->GetX(), 101 - 9 - 13) << "tweened from the old position";
}

// Leaving goes from 0 over 0.5 at 250 ms to 1 at 500 ms, half of the 1000 ms a room change takes.
// Entering runs the other way, from 1 down to 0.5 after 250 ms.
TEST_F(FigureDrawTest, LeavingFadesInOverHalfTheChangeAndAStoppedClockFadesOnRealTime) {
  const auto figure = MakeWalker(u"walker", 100, 4);
  figure->greetOthers = 0;
  figure->currentAction = TFigure::ACTION_LEAVING;
  figure->fadeOnChangingRoom = 1;
  figure->changingRoomBuildingTimeStart = clock.GetMillisecondsGone();
  figure->changingRoomRealTimeStart = Time::GetTimeGone();
  const auto recorder = OpenRecorder();
  // Moves the building's clock and real time by the same amount and draws once. The calls are
  // cleared first, so that at(0) is the new draw.
  const auto alphaAfter = [&](int64_t ms) {
    clock.SetTimeGone(clock.GetTimeGone() + ms / 1000.0);
    AdvanceMs(ms);
    recorder->calls.clear();
    figure->Draw();
    return CallsNamed(*recorder, u"DrawSubImageRect").at(0).state.alpha;
  };
  EXPECT_FLOAT_EQ(alphaAfter(0), 0);
  EXPECT_FLOAT_EQ(alphaAfter(250), 0.5f);
  EXPECT_FLOAT_EQ(alphaAfter(250), 1.0f);
  figure->currentAction = TFigure::ACTION_ENTERING;
  clock.SetPaused(true);
  figure->changingRoomBuildingTimeStart = clock.GetMillisecondsGone();
  figure->changingRoomRealTimeStart = Time::GetTimeGone();
  EXPECT_FLOAT_EQ(alphaAfter(0), 1.0f);
  // Only real time moves here, so the change of alpha can have no other source.
  AdvanceMs(250);
  recorder->calls.clear();
  figure->Draw();
  EXPECT_FLOAT_EQ(CallsNamed(*recorder, u"DrawSubImageRect").at(0).state.alpha, 0.5f) << "on real time";
}

// At 309 the figure is half a pixel from the door's middle, which still counts as in front of it.
// It turns its back there, and also at x 234, where its goal on floor 8 needs the elevator.
TEST_F(FigureDrawTest, AnimationsFollowWhatTheFigureDoes) {
  const auto door = AddDoorAt(u"studio", 0, 300, 4);
  const auto figure = MakeWalker(u"walker", 309, 4);
  EXPECT_EQ(figure->GetAnimationToUse(), u"standFront");
  figure->velocity->SetX(-90);
  EXPECT_EQ(figure->GetAnimationToUse(), u"walkLeft");
  figure->velocity->SetX(0);
  figure->SendToDoor(door);
  EXPECT_EQ(figure->GetAnimationToUse(), u"standBack") << "in front of its target";
  figure->ChangeTarget(300, static_cast<int32_t>(Y2(8)));
  figure->area->SetX(234);
  EXPECT_EQ(figure->GetAnimationToUse(), u"standBack") << "waiting for the elevator";
  // The speed is still 0 here, so the walking animation has to come from boardingState and the
  // offset.
  figure->boardingState = -1;
  figure->PosOffset->SetX(5);
  EXPECT_EQ(figure->GetAnimationToUse(), u"walkLeft") << "walking out of the cabin";
}

// Floor 4 gives frame 0 and floor 5 frame 2 for a figure of another player, and player number 0
// gives frame 1 on floor 4. With the other figure on the left 3 is added, so 2 becomes 5.
TEST_F(FigureDrawTest, PassingFiguresGreetOncePerMeetingByFloorParityAndKind) {
  struct Case {
    int32_t floor, otherPlayer;
    int frame;
  };
  for (const Case& c : {Case{4, 2, 0}, Case{5, 2, 2}, Case{4, 0, 1}}) {
    GetFigureCollection().Initialize();
    const auto a = MakeWalker(u"a", 100, c.floor), b = MakeWalker(u"b", 130, c.floor);
    a->playerID = 1;
    b->playerID = c.otherPlayer;
    b->greetOthers = 0;
    const auto recorder = OpenRecorder();
    a->Draw();
    EXPECT_EQ(BalloonFrames(*recorder), std::vector<int>{c.frame}) << "the other to the right";
    // Swapping the areas changes sides while no time passes, so the balloon already shown only has
    // to turn.
    std::swap(a->area, b->area);
    recorder->calls.clear();
    a->Draw();
    EXPECT_EQ(BalloonFrames(*recorder), std::vector<int>{c.frame + 3}) << "to the left";
  }
  const auto a = GetFigureCollection().GetByName(u"a");
  const auto recorder = OpenRecorder();
  // The steps add up from the last greeting: 1.5 s is past its second on show, 7.5 s is still
  // within the 8 s, and 8.5 s is beyond them.
  const auto greetsAfter = [&](double seconds) {
    clock.SetTimeGone(clock.GetTimeGone() + seconds);
    recorder->calls.clear();
    std::static_pointer_cast<TFigure>(a)->Draw();
    return BalloonFrames(*recorder).size();
  };
  EXPECT_EQ(greetsAfter(1.5), 0u) << "shown for a second";
  EXPECT_EQ(greetsAfter(6), 0u) << "no new greeting within 8 s";
  EXPECT_EQ(greetsAfter(1), 1u) << "a new one after";
}

TEST_F(FigureDrawTest, FiguresInRoomsThatHideThemAreNotDrawn) {
  const auto door = AddDoorAt(u"studio", 0, 300, 4);
  const auto figure = MakeWalker(u"walker", 100, 4);
  figure->SetInRoom(GetRoomCollection().Get(door->roomID));
  const auto recorder = OpenRecorder();
  // Only the room was set; the area still lies on floor 4 at x 100, where the figure would
  // otherwise be drawn.
  figure->Draw();
  EXPECT_TRUE(CallsNamed(*recorder, u"DrawSubImageRect").empty());
}

TEST_F(FigureDrawTest, TheDebugOverlayListsTheFiguresState) {
  SetImageFontLoader(LoadTestFont);
  InstanceSlot<TBitmapFontManager>::ResetForTests();
  const auto font = GetBitmapFontManager()->Add(u"default", u"fake", 12, 0);
  const auto studio = AddDoorAt(u"studio", 0, 300, 4), archive = AddDoorAt(u"archive", 0, 100, 6);
  const auto figure = MakeWalker(u"walker", 309, 4);
  figure->SendToDoor(studio);
  // Direct calls skip the walk and the time of entering. The forced order that follows takes
  // control away, while inRoom still names the studio.
  figure->EnterRoom(studio, nullptr, false);
  figure->FinishEnterRoom();  // the door target gives the used door
  figure->SendToDoor(archive, true);
  const auto recorder = OpenRecorder();
  figure->RenderDebug(TVec2D::Create(10, 20));
  const auto boxes = CallsNamed(*recorder, u"DrawRect");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].args, (std::vector<double>{10, 20, 140, 110}));
  EXPECT_FLOAT_EQ(boxes[0].state.alpha, 0.5f);
  // The goal is the middle of the door at 100, which is 109.5 and is printed without its fraction.
  EXPECT_EQ(DrawnLines(*recorder, *GetBitmapFontManager()->GetDefaultFont(), 15),
            (std::vector<String>{u"walker", u"isChangingRoom: 1", u"IsControllable(): 0", u"CanMove(): 0",
                                 u"usedDoor: studio", u"inRoom: studio",
                                 u"target: 109, " + IntToText(TBuildingBase::GetFloorY2(6)),
                                 u"targetObj: archive"}));
  (void)font;
}

// The data set's sheets on the software back end: three floors with the elevator on floor 9, the
// closed doors of floors 8 and 10, and two figures, one drawn at half alpha. The strip is written to
// build-test/tests/game/building/elevator_strip.png for a look by eye.
TEST_F(FigureDrawTest, AStripOfThreeFloorsOnTheSoftwareRenderer) {
  SetFileSystem(nullptr);  // the real data folder
  TRegistryLoader reader;
  reader.SetBaseURI(FromUtf8(ZEVRA_FIXTURES "/../../data/"));
  ASSERT_EQ(reader.LoadFromXML(u"config/building.xml", 1), 1);
  elevator.Initialize();
  elevator.RouteLogic = TElevatorSmartLogic::Create(elevator.Self<TElevator>(), 0);
  ASSERT_EQ(elevator.GetDoorWidth(), 44);
  ASSERT_EQ(elevator.GetInnerHeight(), 54);
  auto inner = std::make_shared<TRenderableEntity>();
  // The parent moves everything up so that floor 10 starts at y 0, with floors 9 and 8 below it in
  // the picture. The variable top repeats this shift for the pixel checks.
  inner->area->SetY(static_cast<float>(-TBuildingBase::GetFloorY(10)));
  elevator.SetParent(inner);
  PlaceCabin(9);
  elevator.AddFloorRoute(10, 1, MakeStillRider(10, 2));

  const auto sprite = GetSpriteFromRegistry(u"Player1");
  ASSERT_EQ(sprite->frameW, 18);
  auto walker = std::make_shared<TFigure>()->Create(u"walker", sprite, 120, 9, 90);
  auto faded = std::make_shared<TFigure>()->Create(u"faded", sprite, 330, 8, 90);
  auto rider = std::make_shared<TFigure>()->Create(u"rider", GetSpriteFromRegistry(u"Player2"), 234, 9, 90);
  ASSERT_EQ(elevator.EnterTheElevator(rider, -1), 1);  // drawn with the cabin
  // No update runs before the drawing, so the animation is chosen by hand.
  for (const auto& figure : {walker, faded, rider}) {
    figure->SetParent(inner);
    figure->greetOthers = 0;
    figure->GetFrameAnimations()->SetCurrent(u"standFront");
  }
  const auto software = SoftwareGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(software);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(480, 220));
  GetDrawingLayer().SetBlend(ALPHABLEND);
  GetDrawingLayer().SetClsColor(200, 190, 170);
  GetDrawingLayer().Cls();
  // What is drawn later covers what came before: floor doors, then figures, then the cabin with
  // its passenger. Alpha goes back to 1 so that the cabin is not drawn half transparent.
  elevator.DrawFloorDoors();
  walker->Draw();
  GetDrawingLayer().SetAlpha(0.5f);
  faded->Draw();
  GetDrawingLayer().SetAlpha(1);
  elevator.Render();

  const auto pixel = [&](int x, int y) { return software->BackBuffer()->ReadPixel(x, y) & 0xFFFFFFu; };
  const int top = -TBuildingBase::GetFloorY(10);
  for (int floor : {8, 10}) {
    EXPECT_EQ(pixel(212 + 6, top + TBuildingBase::GetFloorY2(floor) - 50 + 20), 0xA8AEB8u)
        << "the closed door's panel on floor " << floor;
  }
  // The red jacket (204, 52, 44) at half alpha over the wall (200, 190, 170).
  const uint32_t jacket = pixel(330 - 9 + 8, top + TBuildingBase::GetFloorY2(8) - kFigureHeight + 20);
  // Half of each colour: (204 + 200) / 2 = 202, (52 + 190) / 2 = 121, (44 + 170) / 2 = 107. The 2
  // leaves room for rounding.
  EXPECT_NEAR(static_cast<int>(jacket >> 16 & 0xFF), 202, 2);
  EXPECT_NEAR(static_cast<int>(jacket >> 8 & 0xFF), 121, 2);
  EXPECT_NEAR(static_cast<int>(jacket & 0xFF), 107, 2);
  EXPECT_EQ(pixel(120 - 9 + 8, top + TBuildingBase::GetFloorY2(9) - kFigureHeight + 20), 0xCC342Cu);
  EXPECT_EQ(pixel(234 - 9 + 8, top + TBuildingBase::GetFloorY2(9) - kFigureHeight + 20), 0x3062CCu)
      << "the passenger in the open cabin";

  // Failed pixel checks above do not end the test, so the picture is written even when the drawing
  // is wrong.
  const PixmapPtr picture = GetDrawingLayer().GrabPixmap(0, 0, 480, 220);
  ASSERT_NE(picture, nullptr);
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("elevator_strip.png"), &error)) << ToUtf8(error);
}

}  // namespace
