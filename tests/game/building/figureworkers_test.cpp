// The postman and the janitor, with the generator seeded.
#include <gtest/gtest.h>

#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "elevatortest.h"
#include "game/base/baseevents.h"
#include "game/building/buildingevents.h"
#include "game/building/figurejanitor.h"
#include "game/building/figurepostman.h"
#include "game/building/room.h"
#include "support/eventrecorder.h"

namespace {

// Fixture for both working figures. The two postman sheets are registered before he is made, as he
// changes between them. Tests rule chance with SeedRand or with a chance of 0 or 101, and time by
// expiring a figure's timer. UpdateCustom then runs a figure's own decisions alone, while Frame
// lets him walk as well.
class FigureWorkers : public ElevatorTest {
 protected:
  FigureWorkers() {
    InitModuleFigurePostman();
    InitModuleFigureJanitor();
    mail = MakeSprite(u"BotePost", kFigureWidth * 11, kFigureHeight, 11);
    empty = MakeSprite(u"BoteLeer", kFigureWidth * 11, kFigureHeight, 11);
    GetRegistry()->Set(u"BotePost", Value(mail));
    GetRegistry()->Set(u"BoteLeer", Value(empty));
    // Four frames more than the postman has, since sweeping uses frames 11 to 14.
    janitorSprite = MakeSprite(u"Janitor", kFigureWidth * 15, kFigureHeight, 15);
  }

  std::shared_ptr<TFigurePostman> MakePostman(float x = 100, int32_t floor = 2) {
    auto postman = std::make_shared<TFigurePostman>();
    postman->Create(u"Postman", mail, x, floor, 65);
    return postman;
  }
  std::shared_ptr<TFigureJanitor> MakeJanitor(float x = 200, int32_t floor = 2) {
    auto janitor = std::make_shared<TFigureJanitor>();
    janitor->Create(u"Janitor", janitorSprite, x, floor, 65);
    return janitor;
  }
  static std::shared_ptr<TRoom> AddRoom(StringView name, int32_t owner) {
    auto room = std::make_shared<TRoom>();
    room->Init(name, {u"", u""}, owner, 1);
    GetRoomCollection().Add(room);
    return room;
  }
  // A null room gives room id 0, for a door that leads nowhere. The x follows from the slot,
  // unlike a door placed by a free x.
  static std::shared_ptr<TRoomDoor> AddDoor(const std::shared_ptr<TRoom>& room, int32_t slot, int32_t floor,
                                            int32_t kind) {
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room ? room->GetID() : 0, slot, floor, kind);
    door->area->SetXY(static_cast<float>(TBuildingBase::GetDoorXFromDoorSlot(slot)),
                      static_cast<float>(TBuildingBase::GetFloorY2(floor)));
    door->area->SetWH(19, 52);
    GetRoomDoorCollection().Add(door);
    return door;
  }
  // Records what a figure raises from the entering of its target on.
  void ListenToEntering() {
    for (StringView trigger :
         {FigureEvent::kOnEnterTarget, FigureEvent::kOnEnterRoom, FigureEvent::kOnTryEnterRoom,
          FigureEvent::kOnFailEnterRoom, FigureEvent::kOnReachTarget})
      events.Listen(trigger);
  }
  // The animation the figure shows, as the collection names it (lower case).
  static String Shown(const TFigurePtr& figure) {
    return figure->GetFrameAnimations()->getCurrentAnimationName();
  }
  // Gives -1 without a goal, so that a missing target is not taken for the ground floor, 0.
  static int32_t TargetFloor(const TFigurePtr& figure) {
    const auto position = figure->GetTargetMoveToPosition();
    return position ? GetBuildingBase().GetFloor(position->GetY()) : -1;
  }

  SpritePtr mail, empty, janitorSprite;
  EventRecorder events;
};

// With doors of type 0 only, the search has to end and leave him idle. Once there is a door of
// type 2, five different seeds must all lead to it.
TEST_F(FigureWorkers, ThePostmanWalksOnlyToDoorsOfTypeOneOrMore) {
  auto postman = MakePostman();
  AddDoor(AddRoom(u"a", 1), 1, 2, 0);
  AddDoor(AddRoom(u"b", 2), 2, 3, 0);
  // No such door: he stays idle (and the update ends).
  postman->UpdateCustom();
  EXPECT_TRUE(postman->IsIdling());

  auto wanted = AddDoor(AddRoom(u"c", 3), 3, 4, 2);
  for (int32_t seed = 1; seed <= 5; ++seed) {
    SeedRand(seed);
    // Ends the target of the round before, so that he has to choose again with each seed.
    postman->FinishCurrentTarget();
    postman->UpdateCustom();
    EXPECT_EQ(postman->GetTargetObject(), wanted) << seed;
  }
}

// A player's room keeps him 7.5 to 12.5 s, another one 10 to 20 s. The ranges overlap, so only a
// longest stay above 12500 ms shows that the second is in use; 60 seeds give enough draws to find
// one.
TEST_F(FigureWorkers, ThePostmansStayKeepsTheTimersSpread) {
  auto playersRoom = AddRoom(u"office", 2);
  auto nobodysRoom = AddRoom(u"archive", 0);
  auto playersDoor = AddDoor(playersRoom, 1, 2, 1);
  auto nobodysDoor = AddDoor(nobodysRoom, 2, 2, 1);
  int minPlayers = 1 << 30, maxPlayers = 0, minOthers = 1 << 30, maxOthers = 0;
  for (int32_t seed = 1; seed <= 60; ++seed) {
    SeedRand(seed);
    auto postman = MakePostman();
    postman->BeginEnterRoom(playersDoor, playersRoom);
    const int players = postman->nextActionTimer->GetInterval();
    postman->BeginEnterRoom(nobodysDoor, nobodysRoom);
    const int others = postman->nextActionTimer->GetInterval();
    minPlayers = std::min(minPlayers, players), maxPlayers = std::max(maxPlayers, players);
    minOthers = std::min(minOthers, others), maxOthers = std::max(maxOthers, others);
  }
  EXPECT_GE(minPlayers, 7500);
  EXPECT_LE(maxPlayers, 12500);
  EXPECT_GE(minOthers, 10000);
  EXPECT_LE(maxOthers, 20000);
  EXPECT_GT(maxOthers, 12500);  // the vendor's and nobody's rooms keep him longer
}

// He starts with the mail sheet, so the first leaving must give the empty one and the second the
// mail again. Each round looks at both sides of the timer: no swap after reset, a swap after
// expire.
TEST_F(FigureWorkers, ThePostmanSwapsHisBagOnEveryLeaving) {
  auto room = AddRoom(u"office", 1);
  AddDoor(room, 1, 2, 1);
  auto postman = MakePostman();
  for (const SpritePtr& expected : {empty, mail}) {
    postman->SetInRoomField(room);
    postman->nextActionTimer->reset();
    postman->UpdateCustom();
    EXPECT_NE(postman->sprite, expected);  // the stay is not over yet
    postman->nextActionTimer->expire();
    postman->UpdateCustom();
    EXPECT_EQ(postman->sprite, expected);
  }
}

TEST_F(FigureWorkers, TheJanitorIsNarrowAndSweepsStandingStill) {
  auto janitor = MakeJanitor();
  EXPECT_FLOAT_EQ(janitor->area->GetW(), 14);
  const auto animations = janitor->GetFrameAnimations();
  ASSERT_NE(animations->Get(u"cleanRight"), nullptr);
  EXPECT_EQ(animations->Get(u"cleanRight")->frames, (std::vector<int>{11, 12}));
  EXPECT_EQ(animations->Get(u"cleanLeft")->frames, (std::vector<int>{13, 14}));
  EXPECT_FLOAT_EQ(animations->Get(u"cleanLeft")->framesTime.at(1), 0.13f);
  EXPECT_EQ(animations->Get(u"cleanLeft")->repeatTimes, -1);

  janitor->velocity->SetX(65);
  EXPECT_EQ(janitor->GetAnimationToUse(), u"walkRight");
  // While he sweeps, GetVelocity answers 0 but the stored velocity keeps 65 or -65, and its sign
  // picks the side to sweep on.
  janitor->currentJanitorAction = 1;
  EXPECT_FLOAT_EQ(janitor->GetVelocity()->GetX(), 0);
  EXPECT_EQ(janitor->GetAnimationToUse(), u"cleanRight");
  janitor->velocity->SetX(-65);
  EXPECT_EQ(janitor->GetAnimationToUse(), u"cleanLeft");
  GetFigureCollection().Remove(janitor);

  // Walking to a goal, he starts sweeping at a decision point and stands there for 2 s, facing
  // the way he walked, with his goal kept; the next decision point sends him on.
  // clang-format off
  const struct { const char* way; float x; int32_t goalX; const char16_t* walk; const char16_t* clean; } cases[] = {
      {"right", 200, 400, u"walkRight", u"cleanRight"},
      {"left",  300, 150, u"walkLeft",  u"cleanLeft"}};
  // clang-format on
  for (const auto& c : cases) {
    auto sweeper = MakeJanitor(c.x, 2);
    // A chance of 0 rules sweeping out and 101 forces it, whatever is drawn. With 5000 ms and no
    // random part, the next decision falls well after the 2 s watched below.
    sweeper->NormalCleanChance = sweeper->BoredCleanChance = 0;
    sweeper->nextActionTime = 5000, sweeper->nextActionRandomTime = 0;
    ASSERT_TRUE(sweeper->ChangeTarget(c.goalX, TBuildingBase::GetFloorY2(2))) << c.way;
    const auto goal = sweeper->GetTarget();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Shown(sweeper), ToLowerText(c.walk)) << c.way;
    sweeper->NormalCleanChance = 101;
    sweeper->nextActionTimer->expire();
    Frame();
    ASSERT_EQ(sweeper->currentJanitorAction, 1) << c.way;
    const float sweptAt = sweeper->area->GetX();
    for (int i = 0; i < 60; ++i) Frame();  // 2 s
    EXPECT_FLOAT_EQ(sweeper->area->GetX(), sweptAt) << c.way;
    EXPECT_FLOAT_EQ(sweeper->velocity->GetX(), 0) << c.way;
    // The stored velocity is 0 too by now, so its sign can no longer give the side; he still has
    // to face the way he walked.
    EXPECT_EQ(Shown(sweeper), ToLowerText(c.clean)) << c.way;
    EXPECT_EQ(sweeper->GetTarget(), goal) << c.way;

    sweeper->NormalCleanChance = 0;
    sweeper->nextActionTimer->expire();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(sweeper->currentJanitorAction, 0) << c.way;
    EXPECT_NE(sweeper->area->GetX(), sweptAt) << c.way << ": he walks on";
    EXPECT_EQ(Shown(sweeper), ToLowerText(c.walk)) << c.way;
    GetFigureCollection().Remove(sweeper);
  }
}

// From 13 the ride goes to floor 0, from 4 to floor 5. A seed may also give a goal on his own
// floor, which is skipped; counting the rides keeps the test from passing when there was none.
TEST_F(FigureWorkers, TheJanitorRidesOneFloorUpAndFromTheTopToTheGround) {
  for (const int32_t floor : {13, 4}) {
    int rides = 0;
    for (int32_t seed = 1; seed <= 60; ++seed) {
      SeedRand(seed);
      auto janitor = MakeJanitor(200, floor);
      janitor->nextActionTimer->expire();
      janitor->UpdateCustom();
      const int32_t target = TargetFloor(janitor);
      if (target == floor) continue;
      EXPECT_EQ(target, floor == 13 ? 0 : floor + 1) << seed;
      ++rides;
      GetFigureCollection().Remove(janitor);
    }
    EXPECT_GT(rides, 0) << floor;
  }
}

// The limit lies between 127 and 128. A chance of 101 leaves nothing to luck, and useElevator at 0
// keeps the decision from becoming a ride.
TEST_F(FigureWorkers, TheJanitorCleansOnlyRightOfTheLeftWall) {
  // clang-format off
  const struct { float x; int32_t cleaning; } cases[] = {{100, 0}, {127, 0}, {128, 1}, {300, 1}};
  // clang-format on
  for (const auto& c : cases) {
    auto janitor = MakeJanitor(c.x, 2);
    janitor->useElevator = 0;
    janitor->BoredCleanChance = janitor->NormalCleanChance = 101;
    janitor->nextActionTimer->expire();
    janitor->UpdateCustom();
    EXPECT_EQ(janitor->currentJanitorAction, c.cleaning) << c.x;
    // Sweeping ends at the next decision point.
    janitor->NormalCleanChance = janitor->BoredCleanChance = 0;
    janitor->nextActionTimer->expire();
    janitor->UpdateCustom();
    EXPECT_EQ(janitor->currentJanitorAction, 0) << c.x;
  }
}

// His patience differs by seed, so only its limits are tested: at 24.9 s he still wants floor 5,
// and at 45.1 s his goal is on his own floor 3. No frame runs, so the cabin can't fetch him
// meanwhile.
TEST_F(FigureWorkers, TheJanitorGivesUpOnTheElevatorAfter25To45Seconds) {
  for (int32_t seed = 1; seed <= 6; ++seed) {
    SeedRand(seed);
    clock.SetTimeGone(1000);  // seconds
    auto janitor = MakeJanitor(static_cast<float>(elevator.GetDoorCenterX()), 3);
    auto target = std::make_shared<TFigureTarget>();
    target->Init(TVec2D::Create(300, static_cast<float>(TBuildingBase::GetFloorY2(5))), 0, 0);
    janitor->SetTarget(target);
    janitor->onReachElevator();
    ASSERT_TRUE(janitor->IsAtElevator());
    clock.SetTimeGone(1000 + 24.9);
    janitor->UpdateCustom();
    EXPECT_EQ(TargetFloor(janitor), 5) << seed;
    clock.SetTimeGone(1000 + 45.1);
    janitor->UpdateCustom();
    EXPECT_EQ(TargetFloor(janitor), 3) << seed;
    GetFigureCollection().Remove(janitor);
  }
}

// The goal on the door outlasts an update at first; with useDoors at 0 the next update drops it.
TEST_F(FigureWorkers, WithoutDoorsTheJanitorStopsBeforeTheDoor) {
  auto door = AddDoor(AddRoom(u"office", 1), 3, 2, 1);
  auto janitor = MakeJanitor(200, 2);
  janitor->SendToDoor(door, false);
  janitor->UpdateCustom();
  EXPECT_EQ(janitor->GetTargetObject(), door);
  janitor->useDoors = 0;
  janitor->UpdateCustom();
  EXPECT_EQ(janitor->GetTarget(), nullptr);
}

TEST_F(FigureWorkers, ADoorToNoRoomIsDroppedQuietlyOnArrival) {
  // A door whose room id names no room: the walker walks to its middle and gives the goal up.
  auto orphan = AddDoor(nullptr, 3, 2, 0);
  const float middle = TFigureTarget::GetTargetMoveToPosition(orphan)->GetX();
  // Listening starts before the walks, since dropping the goal must raise none of these events,
  // not even the one for a failed entering.
  ListenToEntering();

  // The postman is idle again and off to the next door (the only one he may draw).
  auto office = AddDoor(AddRoom(u"office", 1), 1, 2, 1);
  auto postman = MakePostman(200, 2);
  postman->SendToDoor(orphan, false);
  ASSERT_EQ(postman->GetTargetObject(), orphan);
  // The wait ends as soon as the goal changes, so he still stands at the orphan's middle with the
  // office already as his target. The orphan has type 0 and can't be drawn again.
  EXPECT_GT(FramesUntil([&] { return postman->GetTargetObject() != orphan; }), 0);
  EXPECT_FLOAT_EQ(postman->area->GetX(), middle);
  EXPECT_EQ(postman->GetTargetObject(), office);
  EXPECT_TRUE(events.Events().empty());
  // Removed so that his visit to the office can't raise events during the janitor's part.
  GetFigureCollection().Remove(postman);

  // The janitor's goal on that door is dropped.
  auto janitor = MakeJanitor(200, 2);
  janitor->NormalCleanChance = janitor->BoredCleanChance = 0;
  janitor->SendToDoor(orphan, false);
  ASSERT_EQ(janitor->GetTargetObject(), orphan);
  EXPECT_GT(FramesUntil([&] { return janitor->GetTargetObject() != orphan; }), 0);
  EXPECT_FLOAT_EQ(janitor->area->GetX(), middle);
  EXPECT_FALSE(janitor->IsInRoom(u""));
  EXPECT_TRUE(events.Events().empty());
}

// The range is 40 px wide with him in its middle, so no goal in it is more than 20 px away. That
// the update returns at all is part of the test.
TEST_F(FigureWorkers, ANarrowRangeEndsTheJanitorsGoalDraws) {
  auto janitor = MakeJanitor(220, 2);
  janitor->useElevator = 0;
  janitor->MovementRangeMinX = 200;
  janitor->MovementRangeMaxX = 240;
  janitor->nextActionTimer->expire();
  janitor->UpdateCustom();
  const auto goal = janitor->GetTargetMoveToPosition();
  ASSERT_NE(goal, nullptr);
  EXPECT_GE(goal->GetX(), 200);
  EXPECT_LE(goal->GetX(), 240);
}

}  // namespace
