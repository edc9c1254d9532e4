/*
 * Exercises the building's figures: what they see, how they work through a queue of targets, wait
 * at doors, choose an animation, move and live in a collection. The tests set fields on figures
 * directly and read the results back, with recorded events, the application log and captured
 * console lines as witnesses of side effects. A target is reached in two steps; the first stops
 * the figure in front of it, the second finishes it and takes it off the queue. Waits and movement
 * run on the building clock, which is shared global state, so tests that depend on time set its
 * factor first.
 */
#include "game/building/figurebase.h"

#include "Qelt/core/logger.h"
#include "Qelt/core/registry.h"
#include "buildingtest.h"
#include "game/base/baseevents.h"
#include "game/base/worldlinks.h"
#include "game/building/buildingevents.h"
#include "support/eventrecorder.h"
#include "support/fieldcopy.h"

namespace {

// Fixture for the figure tests. The log and the building clock it reads are global, so a test that
// counts log lines or depends on the clock's speed sets them up itself.
class FigureTest : public BuildingTest {
 protected:
  // A target of the object with the figure state.
  template <class Target = TFigureTargetBase>
  static std::shared_ptr<Target> TargetOf(const ObjectPtr& object, int32_t state = 0, int32_t condition = 0) {
    auto target = std::make_shared<Target>();
    // Init takes the condition before the state, the reverse of this helper's own parameters.
    // Swapping them here would turn a figure state into a start condition without any compile
    // error, as both are int32_t.
    target->Init(object, condition, state);
    return target;
  }
  // Searches all lines the application log holds and matches the text anywhere within a line. A
  // line written earlier counts as well, so a match proves only that the text was logged at some
  // point since the log was last reset.
  static bool Logged(StringView text) {
    for (const Value& line : *TLogger::AppLog()->Strings)
      if (line.Text().find(text) != String::npos) return true;
    return false;
  }

  // A reference to the one building clock, so changing its factor or pausing it here changes what
  // the figures themselves read.
  TBuildingTime& buildingClock = GetBuildingTime();
};

}  // namespace

// Sight needs the same Y, a distance within the range and, for a walking figure, that the other
// one lies in the direction of the walk. A standing figure sees to both sides.
TEST_F(FigureTest, AFigureSeesWhatIsAheadOrBesideItWhileStandingStill) {
  struct Case {
    const char* what;
    float otherX, otherY, velocityX;
    int32_t range;
    bool sees;
  };
  // clang-format off
  const Case cases[] = {
      {"the same spot",              100, 500, 0,   50, true},
      {"right, standing",            140, 500, 0,   50, true},
      {"left, standing",             60,  500, 0,   50, true},
      {"right, walking right",       140, 500, 30,  50, true},
      {"right, walking left",        140, 500, -30, 50, false},
      {"left, walking left",         60,  500, -30, 50, true},
      {"left, walking right",        60,  500, 30,  50, false},
      {"at the range",               150, 500, 0,   50, true},
      {"beyond the range",           150.5f, 500, 0, 50, false},
      {"another line",               100, 499, 0,   50, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The viewer stands at x 100. With a range of 50 a figure at 150 is still seen, so the range
    // is inclusive, while 150.5 is not: a distance cut to whole units would be 50 and wrongly
    // pass. With velocity -30 the figure at 140 lies behind the viewer and is missed, although it
    // is just 40 away.
    auto figure = MakeFigure(1, 100, 500);
    figure->velocity->SetX(c.velocityX);
    EXPECT_EQ(figure->CanSeeFigure(MakeFigure(2, c.otherX, c.otherY), c.range), c.sees) << c.what;
  }
  // No figure at all is simply not seen; the call must cope with null.
  EXPECT_FALSE(MakeFigure(1)->CanSeeFigure(nullptr, 50));
}

// The refusal depends on both sides belonging to players. IDs 1 and 2 exclude each other,
// whichever of them is asked, while a figure with player ID 0 can share a room with a player's
// figure. An entity that is no figure is accepted too.
TEST_F(FigureTest, TwoPlayerFiguresNeverShareARoom) {
  auto anna = MakeFigure(1), ben = MakeFigure(2), postman = MakeFigure(0);
  EXPECT_FALSE(anna->IsAcceptingEntityInSameRoom(ben, nullptr));
  EXPECT_FALSE(ben->IsAcceptingEntityInSameRoom(anna, nullptr));
  EXPECT_TRUE(anna->IsAcceptingEntityInSameRoom(postman, nullptr));
  EXPECT_TRUE(postman->IsAcceptingEntityInSameRoom(anna, nullptr));
  EXPECT_TRUE(anna->IsAcceptingEntityInSameRoom(std::make_shared<TEntity>(), nullptr)) << "no figure";
}

TEST_F(FigureTest, TheTargetQueueStartsReachesFinishesAndAbortsTargets) {
  auto figure = MakeFigure(1);
  // On an empty queue the removing calls report false and the getters give null, so callers can
  // use them without checking the queue first.
  EXPECT_FALSE(figure->RemoveCurrentTarget()) << "an empty queue";
  EXPECT_FALSE(figure->FinishCurrentTarget());
  EXPECT_EQ(figure->GetTarget(), nullptr);
  EXPECT_EQ(figure->GetTargetObject(), nullptr);
  EXPECT_EQ(figure->GetTargetMoveToPosition(), nullptr);
  EXPECT_TRUE(figure->IsIdling());

  auto a = TargetOf(TVec2D::Create(1, 1)), b = TargetOf(TVec2D::Create(2, 2)),
       c = TargetOf(TVec2D::Create(3, 3));
  // Adding appends and prepending inserts at the front: a, then b, then c in front gives c, a, b.
  // The front entry is the current target.
  figure->AddTarget(a);
  figure->AddTarget(b);
  figure->PrependTarget(c);
  EXPECT_EQ(figure->figureTargets, (std::vector<FigureTargetPtr>{c, a, b}));
  EXPECT_FALSE(figure->IsIdling());
  // Puts c into the state of a target already begun, so that the abort's reset to step 0 can be
  // seen. Removing the current target aborts it, whereas finishing it leaves it at step 2, as a
  // shows next.
  c->currentStep = 1;
  EXPECT_TRUE(figure->RemoveCurrentTarget());
  EXPECT_EQ(c->currentStep, 0) << "aborted";
  EXPECT_TRUE(figure->FinishCurrentTarget());
  EXPECT_EQ(a->currentStep, 2);
  EXPECT_EQ(figure->GetTarget(), b);
  // Setting a target replaces the whole queue: b was still waiting and is dropped.
  figure->SetTarget(c);
  EXPECT_EQ(figure->figureTargets, std::vector<FigureTargetPtr>{c});
  figure->ClearTargets();
  EXPECT_TRUE(figure->figureTargets.empty());
  // A null entry still counts as an entry, so removing it returns true, unlike the call on the
  // empty queue above. There is no target to abort in that case.
  figure->AddTarget(nullptr);
  EXPECT_TRUE(figure->RemoveCurrentTarget()) << "a null entry leaves the queue too";

  // An uncontrollable target holds the figure until it is finished.
  auto forced = TargetOf(TVec2D::Create(5, 5), TFigureTargetBase::FIGURESTATE_UNCONTROLLABLE);
  // While such a target is current, an ordinary change of target is refused and only the forced
  // variant gets through.
  figure->SetTarget(forced);
  EXPECT_FALSE(figure->IsControllable());
  EXPECT_FALSE(figure->ChangeTarget(10, 10));
  EXPECT_TRUE(figure->ForceChangeTarget(10, 10));
  // Reaching is just the first half: the figure stays uncontrollable until the target is finished
  // as well.
  forced->Reach(figure);
  EXPECT_FALSE(figure->IsControllable());
  forced->Finish(figure);
  EXPECT_TRUE(figure->IsControllable());
  // The figure's own flag counts apart from the queue. With 0 the figure stays uncontrollable even
  // after its targets are cleared.
  figure->_controllable = 0;
  EXPECT_FALSE(figure->IsControllable());
  figure->ClearTargets();
  EXPECT_FALSE(figure->IsControllable());
}

TEST_F(FigureTest, TargetsKnowWhereTheyAreApproachedAndWhetherTheyCanBeEntered) {
  auto point = TVec2D::Create(30, 40);
  auto door = std::make_shared<TRoomDoor>();
  // A door's Y is its lower edge, where figures stand, and its height reaches upwards from there.
  // The approach point is therefore x 100 + 19 / 2 = 109.5 and y 500, with the half kept.
  door->area->Init(100, 500, 19, 52);
  auto room = std::make_shared<TRoomBase>();
  struct Case {
    const char* what;
    ObjectPtr object;
    bool enterable;
  };
  const Case cases[] = {
      {"a point", point, false}, {"a door", door, true}, {"a room", room, true}, {"nothing", nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(TargetOf(c.object)->CanEnter(), c.enterable) << c.what;

  EXPECT_EQ(TargetOf(point)->GetMoveToPosition(), point);
  EXPECT_EQ(TargetOf(door)->GetMoveToPosition(), nullptr) << "the base knows only points";
  EXPECT_EQ(TargetOf<TFigureTarget>(point)->GetMoveToPosition(), point);
  const auto atDoor = TargetOf<TFigureTarget>(door)->GetMoveToPosition();
  ASSERT_NE(atDoor, nullptr);
  EXPECT_EQ(atDoor->GetX(), 109.5f) << "the middle of its lower edge";
  EXPECT_EQ(atDoor->GetY(), 500);
  // A room gives no position to walk to, although it can be entered; its door is what a figure can
  // approach.
  EXPECT_EQ(TargetOf<TFigureTarget>(room)->GetMoveToPosition(), nullptr);
  EXPECT_EQ(TFigureTarget::GetTargetMoveToPosition(nullptr), nullptr);
  const auto atHotspot =
      TargetOf<TFigureTarget>(THotspot::Create(u"plan", 10, 20, 60, 80))->GetMoveToPosition();
  ASSERT_NE(atHotspot, nullptr);
  // A hotspot's Y is its upper edge, unlike a door's, so its height has to be added: x 10 + 60 / 2
  // = 40, y 20 + 80 = 100.
  EXPECT_EQ(atHotspot->GetX(), 40) << "the middle of its lower edge";
  EXPECT_EQ(atHotspot->GetY(), 100);

  auto figure = MakeFigure(1);
  // A start condition is judged for a given figure, so without one the answer is no, even for a
  // target with no condition. A condition value the target does not know also refuses the figure
  // instead of being ignored.
  EXPECT_FALSE(TargetOf(point)->CanGoTo(nullptr));
  EXPECT_TRUE(TargetOf(point)->CanGoTo(figure));
  EXPECT_TRUE(TargetOf(point, 0, TFigureTargetBase::CONDITION_MUST_BE_IN_BUILDING)->CanGoTo(figure));
  EXPECT_FALSE(TargetOf(point, 0, 2)->CanGoTo(figure)) << "an unknown condition";

  // A target holds its point but only links to its room, which may hold the figure.
  auto office = std::make_shared<TRoomBase>();
  auto roomTarget = TargetOf(office);
  // The point is a temporary, so from here on the target is its only owner. If the target merely
  // linked to it, the last check of this test would find null.
  auto pointTarget = TargetOf(TVec2D::Create(1, 2));
  EXPECT_EQ(roomTarget->GetTargetObj(), office);
  // Drops the last owner of the room. The target must then answer null; a strong reference would
  // let a room and a figure inside it keep each other alive.
  office.reset();
  EXPECT_EQ(roomTarget->GetTargetObj(), nullptr);
  EXPECT_NE(pointTarget->GetTargetObj(), nullptr);
}

// Walks through the full order of reaching a door: the first step, entering, then the second step.
// The receivers differ on purpose between the events, so listeners must not expect the door in all
// of them.
TEST_F(FigureTest, ReachingATargetIsAnnouncedWithTheTargetAsReceiver) {
  auto figure = MakeFigure(1, 10, 500);
  auto door = std::make_shared<TRoomDoor>();
  door->area->Init(100, 500, 19, 52);
  auto target = TargetOf<TFigureTarget>(door);
  figure->SetTarget(target);
  figure->velocity->SetX(40);
  // Set to something other than -1, the value for no wait, so that the reset done by the first
  // step is visible.
  figure->WaitEnterTimer = 123;
  EventRecorder events;
  events.Listen(FigureEvent::kOnBeginReachTarget)
      .Listen(FigureEvent::kOnReachTarget)
      .Listen(FigureEvent::kOnEnterTarget);
  // The first step stops the figure, moves it from x 10 to the approach point at 109.5 and marks
  // both figure and target as being in step 1. The target stays current, because entering still
  // needs it.
  EXPECT_EQ(figure->ReachTargetStep1(), 1);
  EXPECT_EQ(figure->velocity->GetX(), 0);
  EXPECT_EQ(figure->area->GetX(), 109.5f) << "in front of the door";
  EXPECT_EQ(figure->currentReachTargetStep, 1);
  EXPECT_EQ(target->currentStep, 1);
  EXPECT_EQ(figure->WaitEnterTimer, -1);
  EXPECT_TRUE(figure->CanEnterTarget());
  EXPECT_TRUE(figure->EnterTarget());
  // The second step finishes the target, which goes to step 2 and leaves the queue, and sets the
  // figure's own step back to 0, ready for the next target.
  EXPECT_EQ(figure->ReachTargetStep2(), 1);
  EXPECT_EQ(figure->currentReachTargetStep, 0);
  EXPECT_EQ(target->currentStep, 2);
  EXPECT_EQ(figure->GetTarget(), nullptr);
  ASSERT_EQ(events.Triggers(), (std::vector<String>{u"figure.onbeginreachtarget", u"figure.onentertarget",
                                                    u"figure.onreachtarget"}));
  for (const auto& event : events.Events()) EXPECT_EQ(event.sender.Object(), figure);
  EXPECT_EQ(events.Events()[0].receiver.Object(), target);
  EXPECT_EQ(events.Events()[1].receiver.Object(), door) << "entering: the object";
  EXPECT_EQ(events.Events()[2].receiver.Object(), target) << "reached: the target, not its door";

  // Without a target: the first step does nothing, the second says so on the console.
  events.Clear();
  EXPECT_EQ(figure->ReachTargetStep1(), 0);
  EXPECT_TRUE(events.Events().empty());
  // The second step still announces a reached target when there is none, with a null receiver.
  // Listeners to this event therefore have to handle a missing target.
  figure->ReachTargetStep2();
  ASSERT_EQ(seams.console->lines.size(), 1u);
  EXPECT_EQ(seams.console->lines[0], u"ReachingTargetStep2 - WITHOUT target. Figure=unknown");
  ASSERT_EQ(events.Count(FigureEvent::kOnReachTarget), 1);
  EXPECT_TRUE(events.Last().receiver.IsNull());
  // Without removeOnReachTarget the figure survives the second step; with the flag set, the same
  // call would end its life.
  EXPECT_EQ(figure->alive, 1);
}

TEST_F(FigureTest, WaitsBeforeAndAfterADoorHoldTheFigureOnBuildingTime) {
  buildingClock.SetTimeFactor(1);
  auto figure = MakeFigure(1);
  auto target = TargetOf(std::make_shared<TRoomDoor>());
  figure->SetTarget(target);
  const int64_t now = buildingClock.GetMillisecondsGone();
  // The timers hold the moment at which the wait ends, in milliseconds of the building clock, not
  // a duration.
  figure->WaitEnterTimer = now + 200;
  EXPECT_TRUE(figure->IsWaitingToEnter());
  EXPECT_FALSE(figure->CanMove());
  EXPECT_FALSE(figure->CanEnterTarget());
  // A wait is over once the clock equals the timer. Set to now it no longer holds the figure,
  // while now + 1 below still does.
  figure->WaitEnterTimer = now;
  EXPECT_FALSE(figure->IsWaitingToEnter());
  EXPECT_TRUE(figure->CanEnterTarget());
  figure->WaitLeavingTimer = now + 1;
  EXPECT_TRUE(figure->IsWaitingToLeave());
  EXPECT_FALSE(figure->CanMove());
  // Being idle takes both an empty queue and no running wait. With the targets gone, the leaving
  // wait alone still keeps the figure busy.
  figure->ClearTargets();
  EXPECT_FALSE(figure->IsIdling()) << "waiting";
  figure->WaitLeavingTimer = -1;
  EXPECT_TRUE(figure->CanMove());
  EXPECT_TRUE(figure->IsIdling());
  // This flag stops the figure independently of the timers, which are both over or unset by now.
  figure->moveable = 0;
  EXPECT_FALSE(figure->CanMove());
  EXPECT_FALSE(figure->CanEnterTarget()) << "no target";
}

// The velocity picks the walking animation, unless a wait or moveable = 0 forces the figure to
// stand. Entering, as an action or as a wait, shows its back; the other standing cases show its
// front.
TEST_F(FigureTest, TheAnimationFollowsTheMovementAndTheWaits) {
  buildingClock.SetTimeFactor(1);
  const int64_t now = buildingClock.GetMillisecondsGone();
  struct Case {
    const char* what;
    float velocityX;
    int32_t action, moveable;
    bool waitEnter, waitLeave;
    const char16_t* animation;
  };
  // clang-format off
  const Case cases[] = {
      {"standing",               0,   TFigureBase::ACTION_IDLE,     1, false, false, u"standFront"},
      {"standing while entering", 0,  TFigureBase::ACTION_ENTERING, 1, false, false, u"standBack"},
      {"walking right",          20,  TFigureBase::ACTION_IDLE,     1, false, false, u"walkRight"},
      {"walking left",           -20, TFigureBase::ACTION_WALK,     1, false, false, u"walkLeft"},
      {"frozen",                 20,  TFigureBase::ACTION_IDLE,     0, false, false, u"standFront"},
      {"waiting after leaving",  20,  TFigureBase::ACTION_IDLE,     1, false, true,  u"standFront"},
      {"waiting to enter",       -20, TFigureBase::ACTION_IDLE,     1, true,  false, u"standBack"},
      {"both: entering wins",    0,   TFigureBase::ACTION_IDLE,     1, true,  true,  u"standBack"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A new figure for each case keeps the timers of an earlier case from leaking into the next.
    auto figure = MakeFigure(1);
    figure->velocity->SetX(c.velocityX);
    figure->currentAction = c.action;
    figure->moveable = c.moveable;
    // The timer lies 100 ms ahead and nothing in this loop advances the clock, so the wait is
    // still running when the animation is chosen. In the case with velocity -20 it turns walkLeft
    // into standBack.
    if (c.waitEnter) figure->WaitEnterTimer = now + 100;
    if (c.waitLeave) figure->WaitLeavingTimer = now + 100;
    EXPECT_EQ(figure->GetAnimationToUse(), c.animation) << c.what;
  }
}

// Fixes the order within one update: the figure first moves with the velocity it has, then chooses
// a new one, and the animation follows the new one. A chosen velocity thus takes effect on the
// position one update later.
TEST_F(FigureTest, AVelocityChosenInAnUpdateMovesTheFigureInTheNextOnBuildingTime) {
  buildingClock.SetTimeFactor(2);
  auto figure = MakeFigure(1, 100, 500);
  figure->nextVelocityX = 50;
  figure->alreadyDrawn = 1;
  EXPECT_FLOAT_EQ(figure->GetDeltaTime(), 0.02f) << "10 ms at factor 2";
  EXPECT_EQ(figure->HasCustomSpeedFactorFunc(), 1);
  // The custom factor equals the building clock's factor, which is how figures speed up and slow
  // down together with the building.
  EXPECT_EQ(figure->RunCustomSpeedFactorFunc(), 2);
  figure->Update();
  EXPECT_EQ(figure->area->GetX(), 100) << "the movement ran after the move";
  EXPECT_EQ(figure->velocity->GetX(), 50);
  EXPECT_EQ(figure->alreadyDrawn, 0);
  EXPECT_EQ(figure->movements, 1);
  // The stored animation name is in lower case, while GetAnimationToUse answers "walkRight". A
  // comparison with the current name has to allow for that.
  EXPECT_EQ(figure->GetFrameAnimations()->currentAnimationName, u"walkright");
  figure->nextVelocityX = 0;
  // This update moves with the 50 chosen before: 50 * 0.02 s = 1, so x goes from 100 to 101. Then
  // it takes the velocity 0, hence the standing animation despite the move.
  figure->Update();
  EXPECT_FLOAT_EQ(figure->area->GetX(), 101);
  EXPECT_EQ(figure->oldPosition->GetX(), 100);
  EXPECT_EQ(figure->GetFrameAnimations()->currentAnimationName, u"standfront");
  // The figure has a velocity again, so the unchanged x of 101 can come only from the paused
  // clock.
  figure->velocity->SetX(50);
  buildingClock.SetPaused(true);
  figure->nextVelocityX = std::numeric_limits<float>::quiet_NaN();
  figure->Update();
  EXPECT_FLOAT_EQ(figure->area->GetX(), 101) << "a stopped building clock holds the figures";
}

TEST_F(FigureTest, MoveToCurrentTargetJumpsToACopyOfItsPosition) {
  auto figure = MakeFigure(1, 5, 5);
  figure->MoveToCurrentTarget();
  EXPECT_EQ(figure->area->GetX(), 5) << "no target";
  // The figure starts at 5, 5, away from this point, so the jump is what makes IsAtCurrentTarget
  // true.
  auto point = TVec2D::Create(70, 1016);
  figure->SetTarget(TargetOf(point));
  EXPECT_FALSE(figure->IsAtCurrentTarget());
  figure->MoveToCurrentTarget();
  EXPECT_TRUE(figure->IsAtCurrentTarget());
  EXPECT_NE(figure->area->position, point);
  // Changing the target's point afterwards must not drag the figure along. Sharing the vector
  // would put the figure at 80, and moving the figure would shift the target.
  point->SetX(80);
  EXPECT_EQ(figure->area->GetX(), 70);
  EventRecorder events;
  events.Listen(FigureEvent::kOnChangeTarget);
  figure->reachedTemporaryTarget = 1;
  // In the base, changing the target clears the temporary mark, triggers the event and returns
  // true, but does not build a target from the coordinates.
  EXPECT_TRUE(figure->ChangeTarget(1, 2));
  EXPECT_EQ(figure->reachedTemporaryTarget, 0);
  EXPECT_EQ(events.Count(FigureEvent::kOnChangeTarget), 1);
  EXPECT_EQ(figure->GetTarget()->GetTargetObj(), point) << "the base keeps its target";
}

TEST_F(FigureTest, TheMasterKeyIsAnnouncedAndLoggedOnlyWhenItChanges) {
  auto figure = MakeFigure(1);
  figure->name = u"Anna";
  // Empties the log so that the line counts below start at 0.
  TLogger::ResetForTests();
  EventRecorder events;
  events.Listen(FigureEvent::kOnSetHasMasterkey);
  // A new figure has no key, so setting false changes nothing and must leave neither an event nor
  // a log line.
  figure->SetHasMasterKey(false);
  EXPECT_EQ(events.Count(FigureEvent::kOnSetHasMasterkey), 0);
  EXPECT_EQ(TLogger::AppLog()->Strings->Count(), 0);
  figure->SetHasMasterKey(true);
  EXPECT_EQ(figure->hasMasterKey, 1);
  EXPECT_EQ(events.Count(FigureEvent::kOnSetHasMasterkey), 1);
  EXPECT_EQ(events.Last().sender.Object(), figure);
  EXPECT_TRUE(Logged(u"Figure \"Anna\" received the building's master key."));
  figure->SetHasMasterKey(true);
  EXPECT_EQ(events.Count(FigureEvent::kOnSetHasMasterkey), 1);
  EXPECT_EQ(TLogger::AppLog()->Strings->Count(), 1);
  // Both directions are changes: received, received again and taken away make two events and two
  // lines, not three.
  figure->SetHasMasterKey(false);
  EXPECT_EQ(events.Count(FigureEvent::kOnSetHasMasterkey), 2);
  EXPECT_EQ(TLogger::AppLog()->Strings->Count(), 2) << "also when the key is taken away";
}

TEST_F(FigureTest, TheCollectionRemovesFiguresThatDiedAfterItsWalk) {
  TFigureBaseCollection& figures = GetFigureBaseCollection();
  auto walker = MakeFigure(1), courier = MakeFigure(0);
  walker->name = u"walker";
  courier->name = u"courier";
  // Null is refused with 0 and takes no place, so the count is 2 after the two real figures.
  EXPECT_EQ(figures.Add(nullptr), 0);
  figures.Add(walker);
  figures.Add(courier);
  EXPECT_EQ(figures.GetCount(), 2);
  EXPECT_EQ(figures.Get(courier->GetID()), courier);
  EXPECT_EQ(figures.Get(-1), nullptr);
  // The lookup by name is case-sensitive: "Walker" does not find "walker".
  EXPECT_EQ(figures.GetByName(u"walker"), walker);
  EXPECT_EQ(figures.GetByName(u"Walker"), nullptr);

  // The courier reaches its last target: it leaves with the next update of the collection.
  courier->removeOnReachTarget = 1;
  courier->SetTarget(TargetOf(TVec2D::Create(0, 0)));
  // Reaching the last target only marks the courier as dead. The collection still holds it, so the
  // count remains 2 until the next walk.
  courier->ReachTargetStep2();
  EXPECT_EQ(courier->alive, 0);
  EXPECT_EQ(figures.GetCount(), 2);
  // The walk updates all figures, the dead courier included, and removes the dead afterwards.
  // Removing them during the walk would change the entries while they are being visited.
  figures.UpdateAll();
  EXPECT_EQ(courier->movements, 1) << "it had its update";
  EXPECT_EQ(walker->movements, 1);
  EXPECT_EQ(figures.GetCount(), 1);
  EXPECT_EQ(figures.Get(courier->GetID()), nullptr);
  EXPECT_TRUE(figures.figuresToRemove.empty());
  figures.UpdateAll();
  EXPECT_EQ(walker->movements, 2);
  // Initialize empties the collection and returns the same object, so references to it stay valid.
  EXPECT_EQ(&figures.Initialize(), &figures);
  EXPECT_EQ(figures.GetCount(), 0);
}

TEST_F(FigureTest, LoadingASavedGamePullsFarWaitsBackAndTakesTheSpritesAgain) {
  buildingClock.SetTimeFactor(1);
  buildingClock.SetTimeGone(30);
  const int64_t now = buildingClock.GetMillisecondsGone();
  auto far = MakeFigure(1), near = MakeFigure(2), idle = MakeFigure(3);
  // On loading, a timer further ahead than 200 ms is cut to now + 200. That applies to now + 5000
  // and even now + 201, while now + 100 and the unset -1 stay as they are.
  far->WaitEnterTimer = now + 5000;
  far->WaitLeavingTimer = now + 201;
  near->WaitEnterTimer = now + 100;
  far->sprite = MakeSprite(u"gfx_figure_anna", 10, 20);
  // Same name but another object, as after the resources are loaded anew. The figure finds its
  // sprite again by name in the registry; a figure without a sprite keeps null.
  auto reloaded = MakeSprite(u"gfx_figure_anna", 10, 20);
  GetRegistry()->Set(u"gfx_figure_anna", Value(reloaded));
  // The figures must be in the collection before the events are triggered, since it is the
  // collection that passes loading and the game's start on to them.
  for (const auto& figure : {far, near, idle}) GetFigureCollection().Add(figure);
  TLogger::ResetForTests();
  TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger();
  EXPECT_EQ(far->WaitEnterTimer, now + 200);
  EXPECT_EQ(far->WaitLeavingTimer, now + 200);
  EXPECT_EQ(near->WaitEnterTimer, now + 100);
  EXPECT_EQ(idle->WaitEnterTimer, -1);
  EXPECT_EQ(far->sprite, reloaded);
  EXPECT_EQ(idle->sprite, nullptr);
  EXPECT_TRUE(Logged(u"Savegame loaded - reassigning sprites"));
  TEventSimple::Create(GameEvent::kOnStart)->Trigger();
  EXPECT_EQ(far->gameStarts + near->gameStarts + idle->gameStarts, 3);
}

TEST_F(FigureTest, TheGamesCollectionTakesOverTheFiguresOfThePlainOne) {
  auto figure = MakeFigure(1);
  GetFigureBaseCollection().Add(figure);
  EXPECT_EQ(GetFigureBaseCollection().GetCount(), 1);
  const auto entries = GetFigureBaseCollection().entries;
  // This has to be checked before GetFigureCollection is called, because that call replaces the
  // plain instance with the game's own. Afterwards both accessors return the same object, with the
  // entries carried over.
  ASSERT_EQ(TFigureBaseCollection::GetInstance()->Type().Name(), u"TFigureBaseCollection");
  TFigureCollection& figures = GetFigureCollection();
  EXPECT_EQ(&figures, &GetFigureBaseCollection());
  EXPECT_EQ(figures.entries, entries);
  EXPECT_EQ(figures.entriesCount, 1);
  EXPECT_EQ(figures.GetByGUID(figure->GetGUID()), figure);
  // The listeners stay registered once.
  const int listeners = EventManager().GetRegisteredListenersCount();
  // Constructing a further collection must not register its listeners in addition, or one event
  // would be handled more than once.
  auto another = std::make_shared<TFigureCollection>();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);
}

TEST_F(FigureTest, ThePlayersReachFiguresRoomsDoorsAndTargetsThroughTheLink) {
  BuildingLink& link = GetBuildingLink();
  auto figure = MakeFigure(2);
  auto room = std::make_shared<TRoom>();
  room->Init(u"bigroom", {}, 2, 1);
  // Use as a studio overrides the room's own name: the link reports "studio" for this room, not
  // "bigroom".
  room->SetUsedAsStudio(true);
  GetRoomCollection().Add(room);
  auto door = std::make_shared<TRoomDoor>();
  // The door receives just the room's ID, so the room is put into the collection first to be found
  // from the door.
  door->Init(room->GetID(), 1, 0, 0);
  auto target = TargetOf(door);
  EXPECT_TRUE(link.IsFigure(figure));
  EXPECT_FALSE(link.IsFigure(room));
  EXPECT_TRUE(link.IsRoom(room));
  EXPECT_FALSE(link.IsRoom(door));
  EXPECT_TRUE(link.IsDoor(door));
  EXPECT_TRUE(link.IsFigureTarget(target));
  EXPECT_EQ(link.GetFigurePlayerID(figure), 2);
  link.SetFigurePlayerID(figure, 3);
  EXPECT_EQ(figure->playerID, 3);
  EXPECT_FALSE(link.HasMasterKey(figure));
  figure->hasMasterKey = 1;
  EXPECT_TRUE(link.HasMasterKey(figure));
  EXPECT_FALSE(link.IsInRoom(figure, u"")) << "the figure base is in no room";
  EXPECT_EQ(link.GetRoomName(room), u"studio");
  EXPECT_EQ(link.GetTargetObject(target), door);
  EXPECT_EQ(link.GetDoorRoom(door), room);
  EXPECT_EQ(link.GetDoorRoom(std::make_shared<TRoomDoorBase>()), nullptr);
  // Objects of other kinds answer "absent".
  EXPECT_EQ(link.GetFigurePlayerID(std::make_shared<TSpriteEntity>()), 0);
  EXPECT_EQ(link.GetRoomName(std::make_shared<TGameObject>()), u"");
  EXPECT_EQ(link.GetTargetObject(room), nullptr);
  auto player = AddPlayer(3, u"Clara", u"Kanal 3", figure);
  EXPECT_EQ(player->GetFigure(), figure);
  GetFigureCollection().Add(figure);
  // Removing through the link takes the figure out of the collection; the player and this test
  // still hold it.
  link.RemoveFigure(figure);
  EXPECT_EQ(GetFigureCollection().GetCount(), 0);
}

// A field missing from the registration would arrive in the copy with its default value. A new
// field therefore belongs both in the assignments and in the checks, with a value that differs
// from its default.
TEST_F(FigureTest, FiguresTargetsAndTheCollectionCopyThroughTheirRegisteredFields) {
  auto figure = MakeFigure(2, 4, 8);
  figure->name = u"Ben", figure->initialdx = -35.5f, figure->PosOffset->SetXY(3, -1);
  figure->boardingState = -1, figure->targets = {TVec2D::Create(1, 1)};
  figure->figureTargets = {TargetOf(TVec2D::Create(2, 2), 1, 1)};
  figure->currentReachTargetStep = 1, figure->currentAction = 3;
  // 2^33 does not fit into 32 bits; a copy made through a 32-bit value would arrive as 0.
  figure->changingRoomBuildingTimeStart = int64_t{1} << 33, figure->changingRoomRealTimeStart = -1;
  figure->changingRoomBuildingTimeEnd = 7, figure->changingRoomRealTimeEnd = 8,
  figure->changingRoomTime = 500;
  figure->reachedTemporaryTarget = 1, figure->removeOnReachTarget = 1, figure->alive = 0;
  figure->WaitEnterTimer = 11, figure->WaitLeavingTimer = 12, figure->WaitEnterLeavingTime = 300;
  figure->figureID = 9, figure->_controllable = 0, figure->alreadyDrawn = 1, figure->moveable = 0;
  figure->greetOthers = 0, figure->lastGreetTime = 12.5, figure->lastGreetType = 2,
  figure->lastGreetFigureID = 5;
  figure->hasMasterKey = 1, figure->floor = 6;
  const auto copy = CopyByFields(figure);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, u"Ben");
  EXPECT_EQ(copy->initialdx, -35.5f);
  // The copy is shallow: this compares pointers, so both figures refer to the same vector object.
  EXPECT_EQ(copy->PosOffset, figure->PosOffset);
  EXPECT_EQ(copy->boardingState, -1);
  EXPECT_EQ(copy->targets, figure->targets);
  EXPECT_EQ(copy->figureTargets, figure->figureTargets);
  EXPECT_EQ(copy->currentReachTargetStep, 1);
  EXPECT_EQ(copy->currentAction, 3);
  EXPECT_EQ(copy->changingRoomBuildingTimeStart, int64_t{1} << 33);
  EXPECT_EQ(copy->changingRoomRealTimeStart, -1);
  EXPECT_EQ(copy->changingRoomBuildingTimeEnd, 7);
  EXPECT_EQ(copy->changingRoomRealTimeEnd, 8);
  EXPECT_EQ(copy->changingRoomTime, 500);
  EXPECT_EQ(copy->reachedTemporaryTarget, 1);
  EXPECT_EQ(copy->removeOnReachTarget, 1);
  EXPECT_EQ(copy->alive, 0);
  EXPECT_EQ(copy->WaitEnterTimer, 11);
  EXPECT_EQ(copy->WaitLeavingTimer, 12);
  EXPECT_EQ(copy->WaitEnterLeavingTime, 300);
  EXPECT_EQ(copy->figureID, 9);
  EXPECT_EQ(copy->_controllable, 0);
  EXPECT_EQ(copy->alreadyDrawn, 1);
  EXPECT_EQ(copy->moveable, 0);
  EXPECT_EQ(copy->greetOthers, 0);
  EXPECT_EQ(copy->lastGreetTime, 12.5);
  EXPECT_EQ(copy->lastGreetType, 2);
  EXPECT_EQ(copy->lastGreetFigureID, 5);
  EXPECT_EQ(copy->playerID, 2);
  EXPECT_EQ(copy->hasMasterKey, 1);
  EXPECT_EQ(copy->area->position->ToString(), u"4, 8");
  // The field is registered and copied like the others, but its metadata marks it as not to be
  // saved.
  EXPECT_EQ(TTypeId::ForName(u"TFigureBase")->FindField(u"alreadyDrawn")->MetaData(u"nosave"), u"1");

  auto point = TVec2D::Create(3, 4);
  const auto target = CopyByFields(TargetOf<TFigureTarget>(point, 1, 1));
  EXPECT_EQ(target->GetTargetObj(), point);
  EXPECT_EQ(target->figureState, 1);
  EXPECT_EQ(target->startCondition, 1);
  // The step is checked in a second copy, because a new target starts at 0 and would not show
  // whether the field is carried over.
  target->currentStep = 2;
  EXPECT_EQ(CopyByFields(target)->currentStep, 2);

  GetFigureCollection().Add(figure);
  GetFigureCollection().figuresToRemove = {figure};
  const auto collection = CopyByFields(TFigureCollection::GetInstance());
  EXPECT_EQ(collection->entries, GetFigureCollection().entries);
  EXPECT_EQ(collection->figuresToRemove, GetFigureCollection().figuresToRemove);
}

// What the tool does at start: plain rooms made from the configuration and added through the base
// collection, the ad agency found by name, the players' figures stored in the figure collection and
// the first one put into the ad agency by hand.
TEST_F(FigureTest, TheToolsStartUpFindsItsPlainRoomsAndKeepsItsFigures) {
  const char16_t* names[] = {u"adagency", u"office", u"news", u"boss"};
  for (int32_t i = 0; i < 4; ++i) {
    auto room = std::make_shared<TRoomBase>();
    room->Init(names[i], {u"ROOM_" + ToUpperText(names[i]), u""}, i == 0 ? 0 : i, 1);
    room->SetScreenname(String(u"screen_") + names[i]);
    GetRoomBaseCollection().Add(room);
  }
  const auto adagency = TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000);
  ASSERT_NE(adagency, nullptr);
  EXPECT_EQ(adagency->GetScreenname(), u"screen_adagency");
  EXPECT_EQ(adagency->Type().Name(), u"TRoomBase");
  for (int32_t id = 1; id <= 4; ++id) {
    auto figure = MakeFigure(id);
    figure->name = u"Player " + IntToText(id);
    GetFigureCollection().Add(figure);
  }
  EXPECT_EQ(GetFigureCollection().GetCount(), 4);
  // The figures were added through the game's collection and are found through the base accessor,
  // as both give the same instance.
  EXPECT_EQ(GetFigureBaseCollection().GetByName(u"Player 1")->playerID, 1);
  EXPECT_EQ(TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000), adagency) << "still there";
  EXPECT_EQ(GetRoomBaseCollection().list->Count(), 4);
}
