/*
 * Drives a figure through the building: it walks along its floor, rides the elevator when its
 * target lies on another floor, and passes through doors into and out of rooms. A new goal enters
 * at _ChangeTarget, WalkToTarget brings the figure to it or to the elevator door, and
 * FigureMovement turns an arrival at a door into entering. A room change takes time: a Begin
 * method starts it, and Update calls the matching Finish method once its time is up. The target,
 * currentReachTargetStep, currentAction, the room field and the timers carry the state from one
 * update to the next. Events announce the stages, and listeners can veto the try events.
 */
#include "game/building/figure.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/deltatimer.h"
#include "Qelt/core/interpolation.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamebase.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/buildingbase.h"
#include "game/building/buildingevents.h"
#include "game/building/buildingtime.h"
#include "game/building/elevator.h"
#include "game/building/hotspot.h"
#include "game/building/room.h"
#include "game/building/roomdoor.h"

namespace {

// The building's own clock. Room changes are timed on it and, side by side, on the real time of
// Time::GetTimeGone.
int64_t BuildingNowMs() { return GetBuildingTime().GetMillisecondsGone(); }

// A null door gives null, so callers can pass the result of a failed cast straight in.
RoomBasePtr RoomOfDoor(const std::shared_ptr<TRoomDoorBase>& door) {
  return door ? GetRoomBaseCollection().Get(door->roomID) : nullptr;
}

// The common part of the door events. Callers add further keys, such as the room or a reason, to
// the returned object before they trigger the event.
std::shared_ptr<TData> DoorData(const std::shared_ptr<TRoomDoorBase>& door) {
  auto data = TData::Create();
  data->Add(Value(u"door"), Value(door));
  return data;
}

// The y on which a figure stands. A figure's area keeps this y at the feet: drawing goes up from
// it by the sprite's height.
int32_t FloorY2(int32_t floor) { return TBuildingBase::GetFloorY2(floor); }

// The floor of a y without clamping: outside 0..13 for a y off the building's floors.
int32_t UnclampedFloor(int32_t y) { return TBuildingBase::floorCount - 1 - y / TBuildingBase::floorHeight; }

// The frames in order, each shown for the milliseconds; repeating without end.
std::shared_ptr<TSpriteFrameAnimation> FigureAnimation(StringView name, std::vector<std::vector<int>> frames,
                                                       int randomnessMs = 0) {
  return TSpriteFrameAnimation::Create(name, frames, -1, 0, randomnessMs);
}

}  // namespace

// Fills this object rather than making a new one, and lists it in the figure collection. The
// object must already be held by a shared pointer, since Self is taken here, which is why the link
// below calls it on a fresh make_shared.
std::shared_ptr<TFigure> TFigure::Create(StringView figureName, const std::shared_ptr<TSprite>& figureSprite,
                                         float x, int32_t onFloor, float speed) {
  sprite = figureSprite;
  const auto animations = GetFrameAnimations();
  animations->Set(FigureAnimation(u"default", {{8, 1000}}));
  animations->Set(FigureAnimation(u"walkRight", {{0, 130}, {1, 130}, {2, 130}, {3, 130}}));
  animations->Set(FigureAnimation(u"walkLeft", {{4, 130}, {5, 130}, {6, 130}, {7, 130}}));
  animations->Set(FigureAnimation(u"standFront", {{8, 2500}, {9, 250}}, 500));
  animations->Set(FigureAnimation(u"standBack", {{10, 1000}}));
  name = String(figureName);
  // Without a sprite the figure gets size 0; Draw leaves such a figure out.
  const float w = figureSprite ? static_cast<float>(figureSprite->frameW) : 0;
  const float h = figureSprite ? static_cast<float>(figureSprite->frameH) : 0;
  area->Init(x, static_cast<float>(FloorY2(onFloor)), w, h);
  velocity->SetX(0);
  // Kept without its sign: WalkToTarget picks the direction from where the goal lies.
  initialdx = std::fabs(speed);
  const auto self = Self<TFigure>();
  GetFigureCollection().Add(self);
  return self;
}

// Without a point the figure's own y counts.
int32_t TFigure::GetFloor(const std::shared_ptr<TVec2D>& point) {
  return GetBuildingBase().GetFloor(point ? point->GetY() : area->GetY());
}

// Compares floors and not y values, so a target somewhat above the floor line still counts as the
// same floor. False without a target position, on which WalkTargetX relies.
bool TFigure::HasToChangeFloor() const {
  const auto position = GetTargetMoveToPosition();
  return position && const_cast<TFigure*>(this)->GetFloor(position) != const_cast<TFigure*>(this)->GetFloor();
}

// The exact comparison of floats works because FigureMovement sets y from the same whole number.
bool TFigure::IsOnFloor() { return area->GetY() == static_cast<float>(FloorY2(GetFloor())); }

bool TFigure::IsAtElevator() const {
  return GetElevator().IsFigureInFrontOfDoor(std::const_pointer_cast<TFigure>(Self<TFigure>()));
}

bool TFigure::IsInElevator() const {
  return GetElevator().HasPassenger(std::const_pointer_cast<TFigure>(Self<TFigure>()));
}

// Any route of this figure counts, a call as well as a destination, so a passenger on the way to a
// floor also gives true.
bool TFigure::IsElevatorCalled() const {
  const FloorRoutes& routes = GetElevator().FloorRouteList;
  return std::any_of(routes.begin(), routes.end(),
                     [this](const FloorRoutePtr& route) { return route->who.get() == this; });
}

// True for a figure that stands still less than one pixel from the target's truncated x. A target
// at 120.7 counts as 120: a figure at 120.4 is in front of it, one at 121 is not.
bool TFigure::IsInFrontOfTarget() const {
  if (HasToChangeFloor()) return false;
  const auto position = GetTargetMoveToPosition();
  if (!position) return false;
  return velocity->GetX() == 0 &&
         std::fabs(area->GetX() - static_cast<float>(TruncToInt(position->GetX()))) < 1;
}

// A passenger gets a fresh zero vector, so writing to the result does not reach the figure's
// speed. Code that sets the speed uses the velocity field itself.
std::shared_ptr<TVec2D> TFigure::GetVelocity() const {
  return IsInElevator() ? TVec2D::Create(0, 0) : velocity;
}

bool TFigure::IsIdling() const { return TFigureBase::IsIdling() && IsInBuilding(); }

// An x or y of -1 means keep: the current target's value if that target is a plain point, else the
// figure's own position. Returns false when the change is refused or would change nothing, and
// then no event is sent.
bool TFigure::_ChangeTarget(int32_t x, int32_t y, bool forceChange) {
  // Back to the walking step even if the call is refused below, so FigureMovement lets the figure
  // walk to the target it has.
  currentReachTargetStep = 0;
  // Force overrides both refusals: a figure out of control and a passenger in the cabin.
  if (!forceChange && (!IsControllable() || IsInElevator())) return false;
  reachedTemporaryTarget = 0;
  const auto currentPoint = std::dynamic_pointer_cast<TVec2D>(GetTargetObject());
  if (x == -1) x = TruncToInt(currentPoint ? currentPoint->GetX() : area->GetX());
  if (y == -1) y = TruncToInt(currentPoint ? currentPoint->GetY() : area->GetY());
  // The y grows downwards while floors count upwards. With floors 0 to 13, a y of 0 gives 13 and a
  // y of 14 floor heights gives -1, which is refused. The clamping GetFloor would hide such a
  // miss.
  const int32_t floor = UnclampedFloor(y);
  if (floor < 0 || floor >= TBuildingBase::floorCount) return false;

  auto goal = TVec2D::Create(static_cast<float>(x), static_cast<float>(FloorY2(floor)));
  ObjectPtr targetObject = goal;
  // A door at that place becomes the target in place of the point, and the goal moves to where the
  // figure has to stand for it.
  if (const auto door = TRoomDoor::GetByCoord(goal->GetX(), goal->GetY())) {
    targetObject = door;
    goal = TFigureTarget::GetTargetMoveToPosition(door);
  }
  // Clamped by the floor of the goal's y.
  const float minX = floor == 0 ? goal->GetX() : static_cast<float>(kWalkMinX);
  // On floor 0 the lower bound is the goal's own x, so a figure may walk out to the left;
  // elsewhere it is kWalkMinX. The std::min keeps the lower bound from passing the upper one, for
  // which std::clamp is undefined. For a plain point, goal and targetObject are one object, so the
  // clamp moves the target too.
  goal->SetX(
      std::clamp(goal->GetX(), std::min(minX, static_cast<float>(kWalkMaxX)), static_cast<float>(kWalkMaxX)));

  // Points are made anew on each call and never match as objects, so the positions are compared as
  // well. Without this, repeating an order would make the figure leave its room and send the event
  // again.
  if (const ObjectPtr current = GetTargetObject()) {
    if (current == targetObject) return false;
    if (const auto position = GetTargetMoveToPosition(); position && position->isSame(*goal)) return false;
  }
  const auto newDoor = std::dynamic_pointer_cast<TRoomDoor>(targetObject);
  const auto room = GetInRoomField();
  // The door of the room the figure is already in is no new goal; going on would make it leave
  // just to come back.
  if (newDoor && room && newDoor->roomID == room->GetID()) return false;
  // Comes before SetTarget because LeaveRoom looks at the current target and removes it when its
  // door belongs to the room being left.
  if (room) LeaveRoom(forceChange);

  auto target = std::make_shared<TFigureTarget>();
  target->Init(targetObject, 0, forceChange ? TFigureTargetBase::FIGURESTATE_UNCONTROLLABLE : 0);
  SetTarget(target);
  auto data = TData::Create();
  // The event carries the requested x and y, with -1 already replaced, and not the clamped goal or
  // the door's position.
  data->AddNumber(Value(u"x"), x);
  data->AddNumber(Value(u"y"), y);
  data->AddNumber(Value(u"forceChange"), forceChange ? 1 : 0);
  TEventSimple::Create(FigureEvent::kOnChangeTarget, data, Value(Self<TFigure>()))->Trigger();
  return true;
}

// The target made here serves to find out where to stand for the door; the order itself goes out
// as coordinates. The result is 0 in every case, so it does not tell whether the figure goes.
int32_t TFigure::SendToDoor(const ObjectPtr& door, bool forceSend) {
  if (!door) return 0;
  auto target = std::make_shared<TFigureTarget>();
  target->Init(door, 0, 0);
  const auto position = target->GetMoveToPosition();
  if (!position) {
    GetConsole().WriteLine(u"SendToDoor: failed, moveToPos = null");
    return 0;
  }
  const int32_t x = TruncToInt(position->GetX()), y = TruncToInt(position->GetY());
  if (forceSend) {
    ForceChangeTarget(x, y);
  } else {
    ChangeTarget(x, y);
  }
  return 0;
}

// Lets the figure walk out, unlike MoveToOffscreen. The y lies 5 above the line of floor 0, and
// _ChangeTarget puts a goal back on the line of its floor.
int32_t TFigure::SendToOffscreen(bool force) {
  const int32_t y = FloorY2(0) - 5;
  return force ? ForceChangeTarget(TBuildingBase::figureOffscreenX, y)
               : ChangeTarget(TBuildingBase::figureOffscreenX, y);
}

// Puts the figure there at once. The target stays as it is, so a figure that still has one may
// walk back in.
int32_t TFigure::MoveToOffscreen() {
  area->SetXY(static_cast<float>(TBuildingBase::figureOffscreenX), static_cast<float>(FloorY2(0)));
  return 0;
}

// The offscreen x itself counts, so the place set by MoveToOffscreen is included.
bool TFigure::IsOffscreen() const {
  return GetBuildingBase().GetFloor(area->GetY()) == 0 &&
         area->GetX() <= static_cast<float>(TBuildingBase::figureOffscreenX);
}

// The first value is in pixels, the second in floors, both from where the figure is now. The x is
// kept within 10 to 459: from 450, a step of 50 ends at 459.
int32_t TFigure::GoToCoordinatesRelative(int32_t relX, int32_t relFloor) {
  const int32_t x = std::clamp(TruncToInt(area->GetX() + static_cast<float>(relX)), 10, 459);
  const int32_t y =
      TruncToInt(GetBuildingBase().area->GetY() + static_cast<float>(FloorY2(GetFloor() + relFloor)) - 5);
  return ChangeTarget(x, y);
}

std::shared_ptr<TVec2D> TFigure::GetMoveToPosition(const FigureTargetPtr& target) {
  return target ? target->GetMoveToPosition() : nullptr;
}

std::shared_ptr<TVec2D> TFigure::GetTargetMoveToPosition() const { return GetMoveToPosition(GetTarget()); }

// Doors and hotspots start a waiting time on the building clock, and FigureMovement holds back
// EnterTarget until it has run out. Other targets are left to the base class.
void TFigure::customReachTargetStep1() {
  const ObjectPtr object = GetTargetObject();
  if (std::dynamic_pointer_cast<TRoomDoorBase>(object) || std::dynamic_pointer_cast<THotspot>(object)) {
    WaitEnterTimer = BuildingNowMs() + WaitEnterLeavingTime;
  } else {
    TFigureBase::customReachTargetStep1();
  }
}

// Doors have to be entered, hotspots when they are enterable. For other targets arriving is
// enough, and FigureMovement goes straight on to ReachTargetStep2.
bool TFigure::TargetNeedsToGetEntered() const {
  const ObjectPtr object = GetTargetObject();
  if (std::dynamic_pointer_cast<TRoomDoorBase>(object)) return true;
  const auto hotspot = std::dynamic_pointer_cast<THotspot>(object);
  return hotspot && hotspot->IsEnterable();
}

// False means that there is no target. A room that refuses the figure still gives true, because
// EnterLocation does not report its outcome.
bool TFigure::EnterTarget() {
  if (!GetTarget()) return false;
  const ObjectPtr object = GetTargetObject();
  // A door to no room cannot be entered, and the walk would retry it every update for good: the
  // goal is finished quietly, as a reached one, and the figure carries on.
  if (const auto door = std::dynamic_pointer_cast<TRoomDoorBase>(object);
      door && !IsChangingRoom() && !RoomOfDoor(door)) {
    currentReachTargetStep = 0;
    FinishCurrentTarget();
    return true;
  }
  TFigureBase::EnterTarget();
  if (const auto door = std::dynamic_pointer_cast<TRoomDoor>(object)) EnterLocation(door, false);
  return true;
}

// UpdateElevatorUse calls this on each pass while the figure waits, so it must do nothing when a
// route of the figure is listed already or the cabin stands at its floor.
int32_t TFigure::CallElevator() {
  TElevator& elevator = GetElevator();
  if (IsElevatorCalled() || (elevator.CurrentFloor == GetFloor() && IsAtElevator())) return 0;
  if (IsAtElevator()) elevator.CallElevator(Self<TFigure>());
  return 0;
}

int32_t TFigure::GoOnBoardAndSendElevator() {
  const auto position = GetTargetMoveToPosition();
  if (!GetTarget() || !position) return 0;
  const int32_t targetFloor = GetFloor(position);
  TElevator& elevator = GetElevator();
  // The cabin may turn the figure away; the destination is sent once the figure is on board.
  if (elevator.EnterTheElevator(Self<TFigure>(), targetFloor))
    elevator.SendElevator(targetFloor, Self<TFigure>());
  return 0;
}

// Works by currentReachTargetStep: at 0 the figure walks, at 1 it has arrived and waits to enter
// or finishes. The speed starts from 0 on each pass and WalkToTarget sets it again, so a figure
// without a target stands still.
int32_t TFigure::FigureMovement() {
  velocity->SetX(0);
  const bool inElevator = IsInElevator();
  if (GetTarget() && currentReachTargetStep == 0 && !inElevator) WalkToTarget();
  // Reads target and step afresh, since WalkToTarget may have arrived just now; both stages can
  // then happen in one pass.
  if (GetTarget() && currentReachTargetStep == 1) {
    if (!TargetNeedsToGetEntered()) {
      ReachTargetStep2();
    } else if (!IsWaitingToEnter() && CanEnterTarget()) {
      // Cleared before entering, so the spent waiting time is not taken for a running one.
      WaitEnterTimer = -1;
      if (!EnterTarget()) GetConsole().WriteLine(u"Enter target failed. Figure: " + name);
    }
  }
  // Footsteps belong to a figure walking on a floor, and stay silent when the building time runs
  // too fast for sound.
  if (GetVelocity()->GetX() != 0 && !inElevator && !GetBuildingTime().TooFastForSound()) {
    GetSoundSource()->PlayOrContinueRandomSfx(u"steps");
  } else {
    GetSoundSource()->Stop(u"steps");
  }
  // Puts the figure back on its floor line. Passengers are left out, as the cabin carries them
  // between floors, and so are figures placed by absolute position.
  if (!inElevator && !useAbsolutePosition && !IsOnFloor())
    area->SetY(static_cast<float>(FloorY2(GetFloor())));
  if (useAbsolutePosition) return 0;
  // A smaller y is higher up, so this keeps the figure from rising above the line of the top
  // floor.
  if (area->GetY() < static_cast<float>(FloorY2(TBuildingBase::floorCount - 1))) {
    area->SetY(static_cast<float>(FloorY2(TBuildingBase::floorCount - 1)));
  }
  const float height = sprite ? static_cast<float>(sprite->GetHeight()) : 0;
  // The lower limit has slack: the figure may sink by its own height below floor 0 before it is
  // put back.
  if (area->GetY() - height > static_cast<float>(FloorY2(0))) area->SetY(static_cast<float>(FloorY2(0)));
  return 0;
}

// Needs a target position, which WalkToTarget checks first. When the floor has to change, the way
// leads to the elevator door.
float TFigure::WalkTargetX() const {
  return static_cast<float>(HasToChangeFloor() ? GetElevator().GetDoorCenterX()
                                               : TruncToInt(GetTargetMoveToPosition()->GetX()));
}

// Sets the speed towards the goal, or settles the arrival at the target or the elevator door. A
// figure that cannot walk still arrives if it is less than a pixel away.
void TFigure::WalkToTarget() {
  if (!GetTargetMoveToPosition()) return;
  const bool changeFloor = HasToChangeFloor();
  const float targetX = WalkTargetX();
  const float x = area->GetX();
  bool reached = std::fabs(x - targetX) < 1;
  if (CanWalk()) {
    const float speed = std::fabs(initialdx);
    velocity->SetX(x > targetX ? -speed : x < targetX ? speed : 0);
    // The move is rounded up before it is compared. With the goal at 101, a figure at 99.5 moving
    // 1.2 to the right comes to 100.7, rounds to 101 and has arrived. One at 102.5 moving 1.2 to
    // the left comes to 101.3, rounds to 102 and walks on.
    const float dx = velocity->GetX() * GetDeltaTime();
    // The next move would reach or pass the goal.
    if ((dx > 0 && std::ceil(x + dx) >= targetX) || (dx < 0 && std::ceil(x + dx) <= targetX)) reached = true;
  }
  if (!reached) return;
  velocity->SetX(0);
  // A figure waiting for the cabin arrives here again on each pass. The flag keeps onReachElevator
  // from being called every time; _ChangeTarget sets it back to 0.
  const bool arrivedBefore = reachedTemporaryTarget != 0;
  if (changeFloor) {
    // The old and the new x are set together, so the drawing has no distance to glide over after
    // this jump.
    oldPosition->SetX(targetX);
    area->SetX(targetX);
    if (!arrivedBefore) onReachElevator();
  } else {
    ReachTargetStep1();
    if (!arrivedBefore) onReachTarget();
  }
  reachedTemporaryTarget = 1;
}

// Handles calling, boarding and leaving. It runs after the base update and needs a figure that is
// visible and can move, so figures in rooms or passing a door are left out.
void TFigure::UpdateElevatorUse() {
  if (!GetGameBase().PlayingAGame() || !IsVisible() || !CanMove()) return;
  TElevator& elevator = GetElevator();
  if (HasToChangeFloor() && IsAtElevator() && !IsInElevator()) {
    // Boarding needs the cabin on this floor with its boarding phase open. Otherwise the figure
    // calls, and CallElevator ignores repeats.
    if (elevator.CurrentFloor == GetFloor() && elevator.ReadyForBoarding) {
      GoOnBoardAndSendElevator();
    } else {
      CallElevator();
    }
  }
  // A passenger gets out on the target's floor. One whose target is gone gets out at the next stop
  // where boarding is open, or it would ride on without end.
  if (IsInElevator() && elevator.ReadyForBoarding) {
    const auto position = GetTargetMoveToPosition();
    if (!GetTarget() || (position && elevator.CurrentFloor == GetFloor(position))) {
      elevator.LeaveTheElevator(Self<TFigure>());
    }
  }
}

// The order decides: walking comes first, then boarding, then standing with the back to the viewer
// at the elevator, a door or the target, and the base class's choice last.
String TFigure::GetAnimationToUse() const {
  const String base = TFigureBase::GetAnimationToUse();
  if (GetVelocity()->GetX() != 0 && moveable) return base;
  if (boardingState != 0) {
    // The sign of boardingState turns the sideways offset into a walking direction. An offset of
    // 12 with state -1 gives -12 and walkLeft; an offset of -12 with the same state gives
    // walkRight.
    const float direction = PosOffset->GetX() * static_cast<float>(boardingState);
    return direction > 0 ? u"walkRight" : direction < 0 ? u"walkLeft" : u"standFront";
  }
  if (HasToChangeFloor() && !IsInElevator() && IsAtElevator()) return u"standBack";
  if (IsEnteringRoom() || IsInFrontOfTarget()) return u"standBack";
  const auto room = GetInRoomField();
  if (room && room->ShowsOccupants()) return u"standBack";
  return base;
}

// Gives the top left corner for drawing, while area holds the middle of the feet.
std::shared_ptr<TVec2D> TFigure::GetRenderAtPosition() {
  std::shared_ptr<TVec2D> p;
  // Between two updates the position is blended by the timer's tween. A speed below 1 or a paused
  // world uses the plain position, which keeps a standing figure from trembling.
  if (TruncToInt(velocity->GetX()) != 0 && !GetWorldTime().IsPaused()) {
    const float tween = GetDeltaTimer()->GetTween();
    p = TVec2D::Create(MathHelper::SteadyTween(oldPosition->GetX(), area->GetX(), tween),
                       MathHelper::SteadyTween(oldPosition->GetY(), area->GetY(), tween));
  } else {
    p = TVec2D::Create(area->GetX(), area->GetY());
  }
  const float height = sprite ? static_cast<float>(sprite->GetHeight()) : 0;
  // With a width of 39 and a height of 60, a figure at (100, 300) is drawn from (80, 240), as half
  // the width rounds up to 20. PosOffset shifts the picture and leaves the logical position alone.
  p->AddXY(-std::ceil(area->GetW() / 2) + PosOffset->GetX(), -height + PosOffset->GetY());
  return p;
}

int32_t TFigure::Draw(StringView) {
  if (!sprite || !IsVisible()) return 0;
  const auto room = GetInRoomField();
  // The room field is set from the start of entering to the end of leaving. A running change must
  // therefore be let through here, or the fade would not be seen.
  if (!IsChangingRoom() && room && !room->ShowsOccupants()) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  if (IsChangingRoom() && fadeOnChangingRoom) {
    // The larger elapsed time: the change ends on whichever clock runs out first, and the fade
    // ends with it.
    const int64_t elapsed = std::max(BuildingNowMs() - changingRoomBuildingTimeStart,
                                     Time::GetTimeGone() - changingRoomRealTimeStart);
    // The fade fills the first half of the change. With a changingRoomTime of 1000, a figure
    // entering is half faded after 250 ms and gone after 500; one leaving is fully there after
    // 500. A time of 0 counts as finished and avoids dividing by zero.
    const double half = changingRoomTime / 2.0;
    const float progress =
        half > 0 ? static_cast<float>(std::min(1.0, static_cast<double>(elapsed) / half)) : 1.0f;
    layer.SetAlpha((IsLeavingRoom() ? progress : 1 - progress) * alpha);
  }
  const auto p = GetRenderAtPosition();
  RenderAt(static_cast<float>(TruncToInt(p->GetX())), static_cast<float>(TruncToInt(p->GetY())));
  // Restored before the greetings, because DrawGreeting reads the layer's alpha and puts that
  // value back when it is done.
  layer.SetAlpha(alpha);
  if (greetOthers) GreetPeopleOnSameFloor();
  return 0;
}

// Type 1 when either figure belongs to no player (playerID 0). Between players' figures the floor
// decides: 0 on even floors, 2 on odd ones. DrawGreeting uses the number as a frame index.
int32_t TFigure::GetGreetingTypeForFigure(const std::shared_ptr<TFigure>& figure) {
  if (playerID == 0 || (figure && figure->playerID == 0)) return 1;
  return GetFloor() % 2 == 0 ? 0 : 2;
}

// Runs as part of drawing. The last greeting's kind, partner and start time are kept in one set of
// fields, so a figure remembers one greeting at a time.
void TFigure::GreetPeopleOnSameFloor() {
  const auto self = Self<TFigure>();
  for (const auto& [guid, entry] : *GetFigureCollection().entries) {
    const auto other = entry.As<TFigure>();
    // Seeing needs the same line: a cheap test before the full one.
    if (!other || other == self || other->area->GetY() != area->GetY()) continue;
    // It is enough that one of the two sees the other.
    if (!CanSeeFigure(other, kGreetRange) && !other->CanSeeFigure(self, kGreetRange)) continue;
    const int32_t kind = GetGreetingTypeForFigure(other);
    const double now = static_cast<double>(BuildingNowMs());
    // A greeting starts anew for another kind or partner, or when kGreetRepeatMs has passed since
    // the last start. In between, the old start time stands, so the balloon shows for kGreetShowMs
    // and then rests.
    if (kind != lastGreetType || now - lastGreetTime > kGreetRepeatMs ||
        lastGreetFigureID != other->GetID()) {
      lastGreetType = kind;
      lastGreetFigureID = other->GetID();
      lastGreetTime = now;
    }
    const double elapsed = now - lastGreetTime;
    if (elapsed < kGreetShowMs) DrawGreeting(other, elapsed);
  }
}

// Needs a figure with a sprite, which Draw has checked. A missing balloon sprite means no greeting
// is shown.
void TFigure::DrawGreeting(const std::shared_ptr<TFigure>& other, double elapsed) {
  const auto balloon = GetSpriteFromRegistry(u"gfx_building_textballons");
  if (!balloon) return;
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  // The balloon grows to full size within a second, while its alpha rises from a half to full in
  // the first 500 ms. The std::min calls hold both at their end value afterwards.
  const auto scale = static_cast<float>(TInterpolation::BackOut(0, 1, std::min(1000.0, elapsed), 1000));
  layer.SetAlpha(static_cast<float>(TInterpolation::RegularOut(0.5, 1, std::min(500.0, elapsed), 500)));
  const float height = static_cast<float>(sprite->GetHeight());
  const float x = GetScreenX(), y = GetScreenY(), halfWidth = area->GetW() / 2;
  // The balloon goes on the side of the other figure. Frames 0 to 2 serve the right side and 3 to
  // 5 the left, which is also used when both stand at the same x.
  if (other->area->GetX() > area->GetX()) {
    balloon->Draw(static_cast<float>(TruncToInt(x + halfWidth - 2)),
                  static_cast<float>(TruncToInt(y - height + 2)), lastGreetType, nullptr, scale);
  } else {
    balloon->Draw(static_cast<float>(TruncToInt(x - halfWidth + 2)),
                  static_cast<float>(TruncToInt(y - height)), lastGreetType + 3, nullptr, scale);
  }
  layer.SetAlpha(alpha);
}

// Without a position the box goes beside the figure. The layer's colour and alpha are put back to
// what they were.
void TFigure::RenderDebug(const std::shared_ptr<TVec2D>& position) {
  auto at = position ? position->Copy() : GetRenderAtPosition()->AddXY(40, -100).Copy();
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  int r, g, b;
  layer.GetColor(r, g, b);
  layer.SetColor(0, 0, 0);
  layer.SetAlpha(alpha * 0.5f);
  layer.DrawRect(at->GetX(), at->GetY(), 140, 110);
  layer.SetAlpha(alpha);
  layer.SetColor(255, 255, 255);
  const auto roomName = [](const RoomBasePtr& room) { return room ? room->GetName() : String(); };
  const auto flag = [](bool value) { return String(value ? u"1" : u"0"); };
  const auto targetPosition = GetTargetMoveToPosition();
  const ObjectPtr targetObject = GetTargetObject();
  String targetName;
  if (std::dynamic_pointer_cast<THotspot>(targetObject)) {
    targetName = u"Hotspot";
  } else if (const auto door = std::dynamic_pointer_cast<TRoomDoorBase>(targetObject)) {
    targetName = roomName(RoomOfDoor(door));
  }
  const String lines[] = {
      name,
      u"isChangingRoom: " + flag(IsChangingRoom()),
      u"IsControllable(): " + flag(IsControllable()),
      u"CanMove(): " + flag(CanMove()),
      u"usedDoor: " + roomName(RoomOfDoor(GetUsedDoorField())),
      u"inRoom: " + roomName(GetInRoomField()),
      u"target: " + (targetPosition ? IntToText(TruncToInt(targetPosition->GetX())) + u", " +
                                          IntToText(TruncToInt(targetPosition->GetY()))
                                    : String()),
      u"targetObj: " + targetName};
  const auto font = GetBitmapFontManager()->GetDefaultFont();
  // Eight lines of 12 pixels below a margin of 5 end at 101, within the box height of 110. More
  // lines need a higher box.
  float y = at->GetY() + 5;
  for (const String& line : lines) {
    if (font) font->draw(line, at->GetX() + 5, y);
    y += 12;
  }
  layer.SetColor(r, g, b);
}

// Joins a loaded figure to the running world again. Room and door are swapped for the listed
// objects with the same IDs, since EnterRoom compares rooms as objects; if none is listed, the
// loaded one stays.
void TFigure::onLoad() {
  TFigureBase::onLoad();
  if (const auto room = GetInRoomField()) {
    if (const auto live = GetRoomBaseCollection().Get(room->GetID())) SetInRoomField(live);
  }
  if (const auto door = GetUsedDoorField()) {
    if (const auto live = GetRoomDoorBaseCollection().Get(door->GetID())) SetUsedDoorField(live);
  }
  // Being in a room and being on its occupant list have to agree, so a missing entry is added.
  if (const auto room = GetInRoomField(); room && !room->isOccupant(Self<TFigure>())) {
    room->addOccupant(Self<TFigure>());
  }
  // The loaded list holds bare objects such as doors or points. Each is wrapped as a target
  // without flags, and the list is emptied so that it is not taken over twice.
  for (const ObjectPtr& object : targets) {
    auto target = std::make_shared<TFigureTarget>();
    target->Init(object, 0, 0);
    SetTarget(target);
  }
  targets.clear();
}

// Made on first use. The field is registered as not saved, so other code should ask here and not
// read it directly.
std::shared_ptr<TFigureBaseSoundSource> TFigure::GetSoundSource() {
  if (!_soundSource) _soundSource = TFigureBaseSoundSource::Create(Self<TFigure>());
  return _soundSource;
}

bool TFigure::IsChangingRoom() const { return IsEnteringRoom() || IsLeavingRoom(); }

// The room field alone would not do, and neither would the action: a figure in the corridor has no
// room and is not passing a door.
bool TFigure::IsInBuilding() const { return !IsChangingRoom() && !GetInRoomField(); }

// An empty name asks for any room. Upper and lower case make no difference.
bool TFigure::IsInRoom(StringView roomName) const {
  const auto room = GetInRoomField();
  if (!room) return false;
  return roomName.empty() || ToLowerText(room->GetName()) == ToLowerText(roomName);
}

// 0 stands for no room; GetUsedDoorID does the same for the door.
int32_t TFigure::GetInRoomID() const {
  const auto room = GetInRoomField();
  return room ? room->GetID() : 0;
}

int32_t TFigure::GetUsedDoorID() const {
  const auto door = GetUsedDoorField();
  return door ? door->GetID() : 0;
}

bool TFigure::CanMove() const { return IsInBuilding() && TFigureBase::CanMove(); }

// Hidden means inside a room that does not show its occupants, with no change of room going on.
int TFigure::IsVisible() const {
  const auto room = GetInRoomField();
  if (room && room->ShowsOccupants()) return 1;
  return IsInBuilding() || IsChangingRoom() ? 1 : 0;
}

// A master key or a playerID of 0 opens everything, and gives true even for a null room. The boss
// room and rooms without an owner are open to all; others open to their owner.
bool TFigure::HasKeyForRoom(const RoomBasePtr& room) const {
  if (hasMasterKey || playerID == 0) return true;
  if (!room) return false;
  if (room->GetName() == u"boss" || room->GetOwner() == 0) return true;
  return room->GetOwner() == playerID;
}

// Null means out of any room. The room left is kept as the from room, but its occupant list is not
// touched here; the figure is just added to the new room's list.
void TFigure::SetInRoom(const RoomBasePtr& room) {
  if (room && !room->isOccupant(Self<TFigure>())) room->addOccupant(Self<TFigure>());
  SetFromRoom(GetInRoomField());
  SetInRoomField(room);
  Announce(FigureEvent::kSetInRoom, Value(room));
}

// Takes a door or a room and ignores anything else. The result is 0 whatever happens, so the
// outcome shows in the figure's state and the events.
int32_t TFigure::EnterLocation(const ObjectPtr& location, bool forceEnter) {
  if (auto door = std::dynamic_pointer_cast<TRoomDoor>(location)) {
    EnterRoom(door, nullptr, forceEnter);
  } else if (auto room = std::dynamic_pointer_cast<TRoomBase>(location)) {
    EnterRoom(nullptr, room, forceEnter);
  }
  return 0;
}

// Either the door or the room may be null; the missing one is looked up from the other. True also
// means that nothing had to be done: a change is already running, or the figure is inside.
bool TFigure::EnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room,
                        bool forceEnter) {
  if (IsChangingRoom()) return true;
  RoomBasePtr targetRoom = room;
  std::shared_ptr<TRoomDoorBase> targetDoor = door;
  if (!targetRoom && targetDoor) targetRoom = RoomOfDoor(targetDoor);
  if (!targetDoor && targetRoom)
    targetDoor = GetRoomDoorBaseCollection().GetFirstByRoomID(targetRoom->GetID());
  if (!targetRoom || !targetDoor) return false;
  if (targetRoom->isOccupant(Self<TFigure>()) || GetInRoomField() == targetRoom) return true;
  auto data = DoorData(targetDoor);
  data->Add(Value(u"room"), Value(targetRoom));
  // Tells of the attempt and its veto is not asked for here; the event in TryEnterRoom is the one
  // that can stop the figure.
  AnnounceToRoom(FigureEvent::kOnEnterRoom, data, targetRoom);
  if (!TryEnterRoom(targetDoor, targetRoom, forceEnter)) return false;
  BeginEnterRoom(targetDoor, targetRoom);
  return true;
}

bool TFigure::TryEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room,
                           bool forceEnter) {
  if (!room) return false;
  // A blocked room refuses even a forced entry. Force passes over the key and the room's own rule,
  // but a listener can still veto.
  if (room->IsBlocked()) return FailEnterRoom(room, door, REASON_BLOCKED);
  if (CanEnterRoom(room) || forceEnter)
    return !AnnounceToRoom(FigureEvent::kOnTryEnterRoom, DoorData(door), room)->isVeto();
  // With a key the refusal must come from the room itself, so the reason is in use; without one
  // the room is locked.
  return FailEnterRoom(room, door, HasKeyForRoom(room) ? REASON_INUSE : REASON_LOCKED);
}

// Both clocks get an end time, and Update ends the change when either has passed. A building clock
// that stands still thus cannot hold a figure in the door. Rooms that show their occupants need no
// fade.
void TFigure::StartChangingRoom(const RoomBasePtr& room) {
  changingRoomBuildingTimeStart = BuildingNowMs();
  changingRoomBuildingTimeEnd = changingRoomBuildingTimeStart + changingRoomTime;
  changingRoomRealTimeStart = Time::GetTimeGone();
  changingRoomRealTimeEnd = changingRoomRealTimeStart + changingRoomTime;
  fadeOnChangingRoom = room && room->ShowsOccupants() ? 0 : 1;
}

bool TFigure::BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) {
  StartChangingRoom(room);
  currentAction = ACTION_ENTERING;
  WaitEnterTimer = -1;
  const auto self = Self<TFigure>();
  // A player's figure coming into its own room throws out figures of other players. Those with
  // playerID 0 may stay.
  if (room && playerID != 0 && room->GetOwner() == playerID && room->HasOccupant()) {
    // A copy: a kicked figure takes itself off the list.
    for (const Value& occupant : room->occupants->ToVector()) {
      const auto figure = occupant.As<TFigureBase>();
      if (figure && figure != self && figure->playerID != 0 && figure->playerID != playerID) {
        figure->KickOutOfRoom(self);
      }
    }
  }
  // The figure counts as inside from here on, before the change has run its time.
  SetInRoom(room);
  if (room) room->BeginEnter(door, self, changingRoomTime);
  Announce(FigureEvent::kOnBeginEnterRoom, Value(room));
  return true;
}

// Called by Update when the time is up. The target is read first, as ReachTargetStep2 may move on
// from it. If it is no door, the room set by BeginEnterRoom serves and the used door becomes null.
bool TFigure::FinishEnterRoom() {
  const ObjectPtr targetObject = GetTargetObject();
  const auto door = std::dynamic_pointer_cast<TRoomDoorBase>(targetObject);
  if (std::dynamic_pointer_cast<TVec2D>(targetObject)) {
    GetConsole().WriteLine(u"Send To Offscreen while entering a door!!!");
  }
  RoomBasePtr room = RoomOfDoor(door);
  if (door && !room) GetConsole().WriteLine(u"FinishEnterRoom : NO ROOM");
  if (!room) room = GetInRoomField();
  SetUsedDoorField(door);
  currentAction = ACTION_IDLE;
  changingRoomBuildingTimeStart = -1;
  changingRoomRealTimeStart = -1;
  ReachTargetStep2();
  if (room) room->FinishEnter(Self<TFigure>());
  auto data = DoorData(door);
  data->Add(Value(u"room"), Value(room));
  AnnounceToRoom(FigureEvent::kOnFinishEnterRoom, data, room);
  return true;
}

// Returns false in every case, so TryEnterRoom can pass it on as its own result. ReachTargetStep2
// settles the target, so the figure does not stand at the door and try again on each update.
bool TFigure::FailEnterRoom(const RoomBasePtr& room, const std::shared_ptr<TRoomDoorBase>& door,
                            StringView reason) {
  auto data = DoorData(door);
  data->AddString(Value(u"reason"), String(reason));
  AnnounceToRoom(FigureEvent::kOnFailEnterRoom, data, room);
  currentAction = ACTION_IDLE;
  WaitEnterTimer = -1;
  changingRoomBuildingTimeStart = -1;
  changingRoomRealTimeStart = -1;
  SetInRoom(nullptr);
  ReachTargetStep2();
  return false;
}

// A null room is refused. The key comes first, then the room's own rule, such as whether it is
// taken.
bool TFigure::CanEnterRoom(const RoomBasePtr& room) const {
  return room && HasKeyForRoom(room) &&
         room->CanEntityEnter(std::const_pointer_cast<TFigure>(Self<TFigure>()));
}

// True when there is nothing to leave or leaving is already under way; false when the room or a
// listener holds the figure back.
bool TFigure::LeaveRoom(bool forceLeave) {
  const auto room = GetInRoomField();
  if (!room || IsLeavingRoom()) return true;
  // Sent before the checks, so it tells of the wish to leave. kOnBeginLeaveRoom is the sign that
  // it happens.
  Announce(FigureEvent::kOnLeaveRoom, Value(room));
  const auto targetDoor = std::dynamic_pointer_cast<TRoomDoorBase>(GetTargetObject());
  if (targetDoor && targetDoor->roomID == room->GetID()) {
    TLogger::Log(u"TFigure.LeaveRoom",
                 u"Removing current target of \"" + name +
                     u"\" as we are already leaving that room (eg. got kicked?).",
                 LOG_DEBUG);
    RemoveCurrentTarget();
  }
  // Force passes over the room's rule but not over the veto in TryLeaveRoom, which ignores its
  // argument.
  if (!forceLeave && !CanLeaveRoom(room)) return false;
  if (!TryLeaveRoom(forceLeave)) return false;
  if (forceLeave) AnnounceToRoom(FigureEvent::kOnForcefullyLeaveRoom, DoorData(GetUsedDoorField()), room);
  BeginLeaveRoom();
  return true;
}

bool TFigure::TryLeaveRoom(bool) {
  return !AnnounceToRoom(FigureEvent::kOnTryLeaveRoom, DoorData(GetUsedDoorField()), GetInRoomField())
              ->isVeto();
}

// The room field stays set until FinishLeaveRoom, so the figure still belongs to the room while it
// fades in.
bool TFigure::BeginLeaveRoom() {
  const auto room = GetInRoomField();
  StartChangingRoom(room);
  currentAction = ACTION_LEAVING;
  if (room) room->BeginLeave(GetUsedDoorField(), Self<TFigure>(), changingRoomTime);
  Announce(FigureEvent::kOnBeginLeaveRoom, Value(room));
  return true;
}

int32_t TFigure::FinishLeaveRoom() {
  // Held in a local because SetInRoom clears the field, while FinishLeave and the event still need
  // the room.
  const auto room = GetInRoomField();
  SetInRoom(nullptr);
  SetUsedDoorField(nullptr);
  currentAction = ACTION_IDLE;
  WaitLeavingTimer = BuildingNowMs() + WaitEnterLeavingTime;
  if (room) room->FinishLeave(Self<TFigure>());
  Announce(FigureEvent::kOnFinishLeaveRoom, Value(room));
  return 0;
}

bool TFigure::CanLeaveRoom(const RoomBasePtr& room) const {
  return !room || room->CanEntityLeave(std::const_pointer_cast<TFigure>(Self<TFigure>()));
}

// Returns 0 for a figure in no room or one kicking itself, else 1. A null kicker is allowed and
// changes the log text. If the used door is not known, the room's main door stands in.
int32_t TFigure::KickOutOfRoom(const std::shared_ptr<TFigureBase>& kicker) {
  const auto room = GetInRoomField();
  if (!room || kicker.get() == this) return 0;
  auto door = GetUsedDoorField();
  if (!door) door = GetRoomDoorBaseCollection().GetMainDoorToRoom(room->GetID());
  const String where = u" out of room: " + room->GetDescription(1, false);
  TLogger::Log(u"TFigure.KickFigureOutOfRoom()",
               kicker ? kicker->name + u" kicks " + name + where : name + u" gets kicked" + where, LOG_DEBUG);
  if (const auto roomDoor = std::dynamic_pointer_cast<TRoomDoor>(door)) {
    roomDoor->GetSoundSource()->PlayRandomSfx(u"kick_figure");
  }
  auto data = DoorData(door);
  data->Add(Value(u"figure"), Value(Self<TFigure>()));
  // Triggered before LeaveRoom, while the figure is still in the room.
  TEventSimple::Create(RoomEvent::kKickFigure, data, Value(room))->Trigger();
  LeaveRoom(true);
  return 1;
}

// Frees a figure that is marked as entering but has no room. With a WaitEnterTimer of 20000 it
// acts once the building clock is past 25000; a timer of 0 or less means no wait was set. The
// figure then starts again at the walking step.
void TFigure::FixBrokenEnterLeavingStates() {
  if (!IsEnteringRoom() || GetInRoomField()) return;
  if (WaitEnterTimer <= 0 || WaitEnterTimer + 5000 >= BuildingNowMs()) return;
  GetConsole().WriteLine(u"FIX: figure \"" + name + u"\" forcefully enter room again.");
  currentReachTargetStep = 0;
  currentAction = 0;
  if (const auto room = RoomOfDoor(std::dynamic_pointer_cast<TRoomDoorBase>(GetTargetObject()))) {
    // EnterRoom returns early for a listed occupant, so an entry left on the list would block the
    // new attempt.
    room->removeOccupant(Self<TFigure>());
  }
}

// A change that is due ends first, so that the base update and the elevator already work with the
// new state. The elevator comes after the base update.
void TFigure::Update() {
  if (IsChangingRoom() &&
      (BuildingNowMs() > changingRoomBuildingTimeEnd || Time::GetTimeGone() > changingRoomRealTimeEnd)) {
    if (IsEnteringRoom()) {
      FinishEnterRoom();
    } else if (IsLeavingRoom()) {
      FinishLeaveRoom();
    } else {
      GetConsole().WriteLine(u"UNKNOWN ROOM CHANGE ACTIONSTATE");
    }
  }
  FixBrokenEnterLeavingStates();
  TFigureBase::Update();
  UpdateElevatorUse();
  if (SyncTimer->isExpired()) {
    Announce(FigureEvent::kOnSyncTimer);
    SyncTimer->reset();
  }
}

// Hands back the event after its listeners have run, so the caller can ask it for a veto.
std::shared_ptr<TEventSimple> TFigure::AnnounceToRoom(StringView trigger, const std::shared_ptr<TData>& data,
                                                      const RoomBasePtr& room) {
  auto event = TEventSimple::Create(trigger, data, Value(Self<TFigure>()), Value(room));
  event->Trigger();
  return event;
}

// Sets up the modules the figure builds on before its own type is registered.
void InitModuleFigure() {
  ZEVRA_INIT_ONCE();
  InitModuleFigureBase();
  InitModuleBuildingBase();
  InitModuleBuildingSound();
  InitModuleRoom();
  InitModuleRoomDoor();
  InitModuleTime();
  InitModuleElevator();
  InitModuleGameBase();
  InitModuleWorldTime();
  InitModuleBitmapFont();
  InitModuleInterpolation();
  InitModuleMathHelper();
  constexpr StringView kNoSave = u"nosave";
  using F = TFigure;
  RegisterType<F>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"fadeOnChangingRoom", &F::fadeOnChangingRoom)
      .Field(u"usedDoor", &F::GetUsedDoorField, &F::SetUsedDoorField)
      .Field(u"fromRoom", &F::GetFromRoom, &F::SetFromRoom)
      .Field(u"inRoom", &F::GetInRoomField, &F::SetInRoomField)
      .Field(u"SyncTimer", &F::SyncTimer)
      .Field(u"_soundSource", &F::_soundSource, kNoSave)
      .Field(u"useAbsolutePosition", &F::useAbsolutePosition)
      .Method(u"Create", &F::Create)
      .Method(u"GetSoundSource", &F::GetSoundSource)
      .Method(u"onReachTarget", &F::onReachTarget)
      .Method(u"onReachElevator", &F::onReachElevator)
      .Method(u"HasToChangeFloor", &F::HasToChangeFloor)
      .Method(u"IsOnFloor", &F::IsOnFloor)
      .Method(u"IsAtElevator", &F::IsAtElevator)
      .Method(u"IsInElevator", &F::IsInElevator)
      .Method(u"IsInFrontOfTarget", &F::IsInFrontOfTarget)
      .Method(u"GetGreetingTypeForFigure", &F::GetGreetingTypeForFigure)
      .Method(u"GreetPeopleOnSameFloor", &F::GreetPeopleOnSameFloor)
      .Method(u"HasKeyForRoom", &F::HasKeyForRoom)
      .Method(u"SetInRoom", &F::SetInRoom)
      .Method(u"EnterRoom", &F::EnterRoom)
      .Method(u"TryEnterRoom", &F::TryEnterRoom)
      .Method(u"BeginEnterRoom", &F::BeginEnterRoom)
      .Method(u"FinishEnterRoom", &F::FinishEnterRoom)
      .Method(u"FailEnterRoom", &F::FailEnterRoom)
      .Method(u"CanEnterRoom", &F::CanEnterRoom)
      .Method(u"TryLeaveRoom", &F::TryLeaveRoom)
      .Method(u"BeginLeaveRoom", &F::BeginLeaveRoom)
      .Method(u"FinishLeaveRoom", &F::FinishLeaveRoom)
      .Method(u"CanLeaveRoom", &F::CanLeaveRoom)
      .Method(u"SendToDoor", &F::SendToDoor)
      .Method(u"GoToCoordinatesRelative", &F::GoToCoordinatesRelative)
      .Method(u"CallElevator", &F::CallElevator)
      .Method(u"GoOnBoardAndSendElevator", &F::GoOnBoardAndSendElevator)
      .Function(u"GetMoveToPosition", &F::GetMoveToPosition)
      .Method(u"IsElevatorCalled", &F::IsElevatorCalled)
      .Method(u"FixBrokenEnterLeavingStates", &F::FixBrokenEnterLeavingStates)
      .Method(u"GetRenderAtPosition", &F::GetRenderAtPosition)
      .Method(u"RenderDebug", &F::RenderDebug)
      .Method(u"GetVelocity", &F::GetVelocity)
      .Method(u"IsIdling", &F::IsIdling)
      .Method(u"_ChangeTarget", &F::_ChangeTarget)
      .Method(u"SendToOffscreen", &F::SendToOffscreen)
      .Method(u"MoveToOffscreen", &F::MoveToOffscreen)
      .Method(u"IsOffscreen", &F::IsOffscreen)
      .Method(u"GetTargetMoveToPosition", &F::GetTargetMoveToPosition)
      .Method(u"customReachTargetStep1", &F::customReachTargetStep1)
      .Method(u"TargetNeedsToGetEntered", &F::TargetNeedsToGetEntered)
      .Method(u"EnterTarget", &F::EnterTarget)
      .Method(u"GetAnimationToUse", &F::GetAnimationToUse)
      .Method(u"GetFloor", &F::GetFloor)
      .Method(u"Draw", &F::Draw)
      .Method(u"FigureMovement", &F::FigureMovement)
      .Method(u"onLoad", &F::onLoad)
      .Method(u"IsChangingRoom", &F::IsChangingRoom)
      .Method(u"IsEnteringRoom", &F::IsEnteringRoom)
      .Method(u"IsLeavingRoom", &F::IsLeavingRoom)
      .Method(u"IsInBuilding", &F::IsInBuilding)
      .Method(u"IsInRoom", &F::IsInRoom)
      .Method(u"GetInRoom", &F::GetInRoom)
      .Method(u"GetInRoomID", &F::GetInRoomID)
      .Method(u"GetUsedDoor", &F::GetUsedDoor)
      .Method(u"GetUsedDoorID", &F::GetUsedDoorID)
      .Method(u"CanMove", &F::CanMove)
      .Method(u"IsVisible", &F::IsVisible)
      .Method(u"EnterLocation", &F::EnterLocation)
      .Method(u"LeaveRoom", &F::LeaveRoom)
      .Method(u"KickOutOfRoom", &F::KickOutOfRoom)
      .Method(u"Update", &F::Update);
  // Lets code that does not know TFigure reach it through plain function links. An object of
  // another kind gives null or is passed over.
  InstallLink<BuildingLink>([](BuildingLink& link) {
    link.GetFromRoom = [](const FigurePtr& object) -> RoomPtr {
      const auto figure = std::dynamic_pointer_cast<TFigure>(object);
      return figure ? figure->GetFromRoom() : nullptr;
    };
    link.CreateFigure = [](StringView figureName, const std::shared_ptr<TSprite>& figureSprite, float x,
                           int32_t floor, float dx) -> FigurePtr {
      return std::make_shared<TFigure>()->Create(figureName, figureSprite, x, floor, dx);
    };
    link.SendToRoomDoor = [](const FigurePtr& object, StringView roomName, int32_t owner) {
      // Sends with force, so it also reaches figures out of control. A door that is not found does
      // nothing, since SendToDoor returns at once on null.
      if (const auto figure = std::dynamic_pointer_cast<TFigure>(object))
        figure->SendToDoor(TRoomDoor::GetByDetails(roomName, owner, -1), true);
    };
  });
}
