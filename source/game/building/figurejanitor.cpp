/*
 * Moves the janitor by two timers and a few random draws. Each update first deals with an overlong
 * wait for the elevator and an ended stay in a room, then gives an idle janitor a new goal, and
 * last decides whether he sweeps. The goal and the sweeping decision share nextActionTimer, and
 * just the decision restarts it, so the goal has to be chosen first. currentJanitorAction links
 * the decision to the animation, the velocity and CanWalk, which all read it.
 */
#include "game/building/figurejanitor.h"

#include <cmath>

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/building/buildingbase.h"
#include "game/building/roomdoorbase.h"

std::shared_ptr<TBuildingIntervalTimer> TFigureJanitor::MakeTimer(int32_t interval, int32_t randomMin,
                                                                  int32_t randomMax) {
  auto timer = std::make_shared<TBuildingIntervalTimer>();
  timer->Init(interval, 0, randomMin, randomMax);
  return timer;
}

std::shared_ptr<TFigure> TFigureJanitor::Create(StringView figureName,
                                                const std::shared_ptr<TSprite>& figureSprite, float x,
                                                int32_t onFloor, float speed) {
  auto self = TFigure::Create(figureName, figureSprite, x, onFloor, speed);
  // Follows the base Create, so nothing set there can replace this width.
  area->SetW(14);
  const auto animations = GetFrameAnimations();
  // Both names must match what GetAnimationToUse returns while he sweeps.
  animations->Set(TSpriteFrameAnimation::Create(u"cleanRight", {{11, 130}, {12, 130}}, -1, 0, 0));
  animations->Set(TSpriteFrameAnimation::Create(u"cleanLeft", {{13, 130}, {14, 130}}, -1, 0, 0));
  return self;
}

bool TFigureJanitor::BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) {
  const bool result = TFigure::BeginEnterRoom(door, room);
  // Restarted whether or not the entry succeeded; UpdateCustom lets him leave once this timer has
  // expired.
  nextActionTimer->reset();
  return result;
}

String TFigureJanitor::GetAnimationToUse() const {
  const String base = TFigure::GetAnimationToUse();
  if (currentJanitorAction != 1) return base;
  // Standing, he faces the way he walked: towards the goal he keeps.
  const bool right = base == u"walkRight" ||
                     (base != u"walkLeft" && GetTargetMoveToPosition() && WalkTargetX() > area->GetX());
  // With no goal and no walking animation to go by he sweeps to the left.
  return right ? u"cleanRight" : u"cleanLeft";
}

std::shared_ptr<TVec2D> TFigureJanitor::GetVelocity() const {
  if (currentJanitorAction == 1) return TVec2D::Create(0, 0);
  return TFigure::GetVelocity();
}

int32_t TFigureJanitor::DrawGoalX() const {
  // Makes at most 20 draws, this one included. Standing at 210, a draw of 150 is rejected (60
  // away) and 300 is taken (90 away); exactly 75 is drawn again. The bound matters for a narrow
  // range: between 100 and 150 no x is far enough from 120, and the loop would not end.
  int32_t x = RandRange(MovementRangeMinX, MovementRangeMaxX);
  for (int32_t draw = 1; draw < kMaxGoalDraws && std::fabs(static_cast<float>(x) - area->GetX()) <= 75;
       ++draw)
    x = RandRange(MovementRangeMinX, MovementRangeMaxX);
  return x;
}

int32_t TFigureJanitor::UpdateCustom() {
  const bool cleaning = currentJanitorAction == 1;
  // Waited too long for the elevator: off to a spot of his own floor.
  if (HasToChangeFloor() && IsAtElevator() && WaitAtElevatorTimer->isExpired()) {
    const int32_t x = RandRange(MovementRangeMinX, MovementRangeMaxX);
    // The wait starts anew only if the new goal is accepted; otherwise the timer stays expired and
    // the next update tries again.
    if (ChangeTarget(x, TBuildingBase::GetFloorY2(GetFloor()))) WaitAtElevatorTimer->reset();
  }
  // The timer is not restarted here, so once he is outside a decision can follow without a further
  // pause.
  if (IsInRoom(u"") && !IsChangingRoom() && nextActionTimer->isExpired()) LeaveRoom(false);

  if (IsIdling() && nextActionTimer->isExpired() && !HasToChangeFloor()) {
    const int32_t r = RandRange(0, 100);
    // Drawn for either branch, so a ride to another floor also ends at a new x.
    const int32_t x = DrawGoalX();
    // Draws of 81 to 100 send him to another floor, roughly one in five. While he sweeps neither
    // branch sets a goal; he has to finish sweeping at a decision below first.
    if (useElevator && !cleaning && r > 80 && !IsAtElevator()) {
      int32_t floor = GetFloor() + 1;
      // Wraps from the top: with a floorCount of 14, floor 13 gives 14, which is above 13 and
      // becomes 0.
      if (floor > TBuildingBase::floorCount - 1) floor = 0;
      ChangeTarget(x, TBuildingBase::GetFloorY2(floor));
    } else if (!cleaning) {
      ChangeTarget(x, TBuildingBase::GetFloorY2(GetFloor()));
    }
  }

  // A decision point: the next one is timed anew and cleaning ends, or starts again.
  if (!IsInRoom(u"") && nextActionTimer->isExpired() && !HasToChangeFloor()) {
    nextActionTimer->SetRandomness(-nextActionRandomTime, nextActionRandomTime);
    // With the default fields the next decision comes after 2000 to 3000 ms.
    nextActionTimer->SetInterval(nextActionTime);
    nextActionTimer->reset();
    currentJanitorAction = 0;
    if (area->GetX() > TBuildingBase::leftWallX) {
      if (const auto target = GetTarget()) {
        const auto door = std::dynamic_pointer_cast<TRoomDoorBase>(GetTargetObject());
        // Compared on screen, as both lie in the building's interior.
        const bool farFromDoor =
            !door || std::fabs(door->GetScreenX() - GetScreenX()) > 20 || door->onFloor != GetFloor();
        // A goal that is no door counts as far. A door 15 pixels away on his floor keeps him
        // walking, one 25 pixels away does not. With a chance of 30 the draws 0 to 29 start the
        // sweeping.
        if (farFromDoor && RandRange(0, 100) < NormalCleanChance) currentJanitorAction = 1;
      } else if (RandRange(0, 100) < BoredCleanChance) {
        currentJanitorAction = 1;
      }
    }
    // He stops where he starts sweeping: the step chosen before does not carry him on.
    if (currentJanitorAction == 1) velocity->SetX(0);
  }

  // Checked in every update, whatever the timer says and however far the door still is.
  if (GetTarget() && !useDoors && std::dynamic_pointer_cast<TRoomDoorBase>(GetTargetObject()))
    FinishCurrentTarget();
  return 0;
}

void InitModuleFigureJanitor() {
  ZEVRA_INIT_ONCE();
  InitModuleFigure();
  InitModuleBuildingTime();
  using J = TFigureJanitor;
  RegisterType<J>()
      .Field(u"currentJanitorAction", &J::currentJanitorAction)
      .Field(u"nextActionTimer", &J::nextActionTimer)
      .Field(u"nextActionTime", &J::nextActionTime)
      .Field(u"nextActionRandomTime", &J::nextActionRandomTime)
      .Field(u"useElevator", &J::useElevator)
      .Field(u"useDoors", &J::useDoors)
      .Field(u"BoredCleanChance", &J::BoredCleanChance)
      .Field(u"NormalCleanChance", &J::NormalCleanChance)
      .Field(u"MovementRangeMinX", &J::MovementRangeMinX)
      .Field(u"MovementRangeMaxX", &J::MovementRangeMaxX)
      .Field(u"WaitAtElevatorTimer", &J::WaitAtElevatorTimer)
      .Method(u"BeginEnterRoom", &J::BeginEnterRoom)
      .Method(u"UpdateCustom", &J::UpdateCustom);
}
