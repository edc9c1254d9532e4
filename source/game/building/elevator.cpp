/*
 * Runs the one elevator as a state machine: awaiting a task, closing the door, moving, opening the
 * door, boarding, and back. Figures add routes, either calls from the floor they stand on or
 * targets they ride to, and RouteLogic picks the next floor from them. A rider stands in
 * Passengers under its GUID and holds a numbered place in PassengerPosition, while its PosOffset
 * slides between the door centre and that place. Update must run once per step after Initialize.
 * Movement and waiting both follow the building clock, so they speed up together.
 */
#include "game/building/elevator.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/graphicsdriver.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamerules.h"
#include "game/base/listenerlinks.h"
#include "game/building/buildingbase.h"

namespace {

constexpr StringView kDoorSprite = u"gfx_building_Fahrstuhl_oeffnend";
constexpr StringView kInnerSprite = u"gfx_building_Fahrstuhl_Innen";
// Sideways standing positions in pixels from the door centre, by place index. The early places lie
// furthest out, so the first riders leave room in the middle.
constexpr int32_t kPlaceOffsets[TElevator::kPlaces] = {0, -13, 12, -7, 8, -3};

int32_t FloorY2(int32_t floor) { return TBuildingBase::GetFloorY2(floor); }

// The frames in order, each shown for the milliseconds.
std::shared_ptr<TSpriteFrameAnimation> DoorAnimation(StringView name, std::vector<int> frames, int ms,
                                                     int paused) {
  std::vector<std::vector<int>> pairs;
  for (int frame : frames) pairs.push_back({frame, ms});
  return TSpriteFrameAnimation::Create(name, pairs, 0, paused);
}

// The figure's name and GUID for the passenger log lines.
String Who(TFigureBase& figure) { return u"Figure " + figure.name + u" (" + figure.GetGUID() + u")"; }

}  // namespace

std::shared_ptr<TElevator> TElevator::GetInstance() { return InstanceSlot<TElevator>::Get(); }

TElevator& GetElevator() { return *TElevator::GetInstance(); }

// Resets the cabin for a new game: floor 8, door open, no riders or routes. RouteLogic is not
// touched here. The wait timer starts at once, so the door stays open for a full wait before the
// first ride.
TElevator& TElevator::Initialize() {
  RunListeners<TElevator>::RegisterOnce({{SaveGameEvent::kOnLoad, &onSaveGameLoad}});
  ElevatorStatus = ELEVATOR_AWAITING_TASK;
  DoorStatus = DOOR_CLOSED;
  CurrentFloor = 8;
  TargetFloor = 0;
  Direction = 1;
  ReadyForBoarding = 0;
  Speed = static_cast<float>(GameRules().elevatorSpeed);
  WaitAtFloorTime = GameRules().elevatorWaitAtFloorTime;
  WaitAtFloorTimer = std::make_shared<TBuildingIntervalTimer>();
  WaitAtFloorTimer->Init(WaitAtFloorTime, 0, 0, 0);
  FloorRouteList.clear();
  Passengers->Clear();
  PassengerPosition.assign(kPlaces, String());
  PassengerOffset.clear();
  // PassengerOffset and PassengerPosition share their index, so both must keep the same length.
  for (int32_t x : kPlaceOffsets) PassengerOffset.push_back(TVec2D::Create(static_cast<float>(x), 0));

  door = std::make_shared<TSpriteEntity>();
  door->SetSprite(GetSpriteFromRegistry(kDoorSprite));
  const int speed = GameRules().elevatorAnimSpeed;
  const auto animations = door->GetFrameAnimations();
  animations->Set(DoorAnimation(u"default", {0}, 70, 0));
  animations->Set(DoorAnimation(u"closed", {0}, 70, 0));
  animations->Set(DoorAnimation(u"open", {7}, 70, 0));
  // Created paused, unlike the still pictures above; SetDoorAnimation has to start them. Both run
  // through eight frames, so at 50 ms a frame the door would take 400 ms.
  animations->Set(DoorAnimation(u"opendoor", {0, 1, 2, 3, 4, 5, 6, 7}, speed, 1));
  animations->Set(DoorAnimation(u"closedoor", {7, 6, 5, 4, 3, 2, 1, 0}, speed, 1));
  InitSprites();
  SetDoorAnimation(u"open", false);
  DoorStatus = DOOR_OPEN;
  ElevatorStatus = ELEVATOR_AWAITING_TASK;
  return *this;
}

int TElevator::onSaveGameLoad(TEventBase&) {
  TLogger::Log(u"TElevator", u"Savegame loaded - reassigning sprites and soundsource",
               LOG_SAVELOAD | LOG_DEBUG);
  GetElevator().InitSprites();
  return 1;
}

// Fetches the sprites again but keeps an existing door entity, and with it the animations set up
// by Initialize. After a load the door therefore goes on from its current state.
void TElevator::InitSprites() {
  if (!door) door = std::make_shared<TSpriteEntity>();
  door->SetSprite(GetSpriteFromRegistry(kDoorSprite));
  SpriteInner = GetSpriteFromRegistry(kInnerSprite);
}

std::shared_ptr<TElevatorSoundSource> TElevator::GetSoundSource() {
  return TElevatorSoundSource::GetInstance();
}

int32_t TElevator::CallElevator(const FigureBasePtr& figure) {
  return figure ? AddFloorRoute(figure->GetFloor(), 1, figure) : 0;
}

int32_t TElevator::SendElevator(int32_t floor, const FigureBasePtr& figure) {
  return AddFloorRoute(floor, 0, figure);
}

// The order matters: AddPassenger changes the state, so it comes last and runs only when the route
// logic lets the figure in. A figure already riding is refused with 0.
int32_t TElevator::EnterTheElevator(const FigureBasePtr& figure, int32_t destination) {
  if (!figure || !IsAllowedToEnterToElevator(figure, destination) || !AddPassenger(figure)) return 0;
  figure->boardingState = 0;
  return 1;
}

int32_t TElevator::LeaveTheElevator(const FigureBasePtr& figure) {
  if (!figure || !RemovePassenger(figure)) return 0;
  figure->boardingState = 0;
  return 1;
}

// An exact comparison with a whole number. With the shaft at 200 and a door 45 wide, the centre
// 222.5 is cut to 222, and only a figure at exactly 222 counts as in front of the door.
bool TElevator::IsFigureInFrontOfDoor(const FigureBasePtr& figure) {
  return figure && figure->area->GetX() == static_cast<float>(GetDoorCenterX());
}

int32_t TElevator::GetDoorCenterX() { return TruncToInt(area->GetX() + GetDoorWidth() / 2.0); }

int32_t TElevator::GetDoorWidth() const { return door && door->sprite ? door->sprite->frameW : 0; }

int32_t TElevator::GetInnerHeight() const { return SpriteInner ? SpriteInner->GetHeight() : 0; }

// Boarding uses up the figure's call (1) but keeps its target route (0), which later decides where
// it gets off. PosOffset stays as it is; MovePassengerToPosition then walks the figure to its
// place.
int32_t TElevator::AddPassenger(const FigureBasePtr& figure) {
  if (!figure) return 0;
  const Value key(figure->GetGUID());
  if (Passengers->Contains(key)) return 0;
  Passengers->Insert(key, Value(figure));
  SetFigureOffset(figure);
  RemoveRouteOfPlayer(figure, 1);
  return 1;
}

// Place, offset and target route are cleared in any case; the result only tells whether the figure
// was listed as a passenger.
bool TElevator::RemovePassenger(const FigureBasePtr& figure) {
  if (!figure) return false;
  RemoveFigureOffset(figure);
  RemoveRouteOfPlayer(figure, 0);
  return Passengers->Remove(Value(figure->GetGUID())) != 0;
}

bool TElevator::HasPassenger(const FigureBasePtr& figure) const {
  return figure && Passengers->Contains(Value(figure->GetGUID()));
}

// The route goes into the own list and is also announced to RouteLogic. RemoveRoute undoes both,
// so routes should enter and leave through these two methods.
int32_t TElevator::AddFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who) {
  if (ElevatorCallIsDuplicate(floor, who) || !RouteLogic) return 0;
  FloorRouteList.push_back(RouteLogic->CreateFloorRoute(floor, call, who));
  RouteLogic->AddFloorRoute(floor, call, who);
  return 0;
}

void TElevator::RemoveRouteOfPlayer(const FigureBasePtr& figure, int32_t call) {
  RemoveRoute(GetRouteByPassenger(figure, call));
}

// The callers here pass a pointer of their own and not the element in the list, so the route is
// still valid for RouteLogic after the erase.
void TElevator::RemoveRoute(const FloorRoutePtr& route) {
  if (!route) return;
  std::erase(FloorRouteList, route);
  if (RouteLogic) RouteLogic->RemoveRouteOfPlayer(route);
}

// Drops the calls on this floor that are still open when the boarding time is over. A figure that
// called to floor 3 and walked away would otherwise draw the cabin back to floor 3 again and
// again. Target routes and calls from other floors stay.
void TElevator::RemoveIgnoredRoutes() {
  const FloorRoutes routes = FloorRouteList;  // a copy: routes leave the list
  for (const FloorRoutePtr& route : routes) {
    if (route->call != 1 || route->floornumber != CurrentFloor) continue;
    // A passenger's call should have gone when it boarded. Ending the update for it would end the
    // game, so it is logged and the stale call goes; the passenger rides on.
    if (HasPassenger(route->who)) {
      TLogger::Log(u"TElevator.RemoveIgnoredRoutes",
                   u"Logic-Exception: Person is in passengers-list, but the call-task still exists.",
                   LOG_ERROR);
    }
    RemoveRoute(route);
  }
}

bool TElevator::IsAllowedToEnterToElevator(const FigureBasePtr& figure, int32_t destination) {
  return RouteLogic && RouteLogic->IsAllowedToEnterToElevator(figure, destination);
}

// The kind of route is not compared: a figure with a call on floor 4 cannot add a target for floor
// 4 as well. Routes without a figure do not count as duplicates.
bool TElevator::ElevatorCallIsDuplicate(int32_t floor, const FigureBasePtr& who) const {
  return std::any_of(FloorRouteList.begin(), FloorRouteList.end(), [&](const FloorRoutePtr& route) {
    return route->floornumber == floor && route->who && who && route->who->GetID() == who->GetID();
  });
}

FloorRoutePtr TElevator::GetRouteByPassenger(const FigureBasePtr& figure, int32_t call) const {
  for (const FloorRoutePtr& route : FloorRouteList) {
    if (route->who == figure && route->call == call) return route;
  }
  return nullptr;
}

int32_t TElevator::CalculateNextTarget() {
  return RouteLogic ? RouteLogic->CalculateNextTarget() : TargetFloor;
}

// The x includes the parent's position but the y does not; TElevatorSoundSource::GetCenter relies
// on this when it takes the parent's x off again. Half sizes are whole numbers, so a width of 45
// adds 22.
std::shared_ptr<TVec3D> TElevator::GetElevatorCenterPos() {
  const auto owner = parent.lock();
  const int32_t frameW = GetDoorWidth();
  const int32_t frameH = door && door->sprite ? door->sprite->frameH : 0;
  const float x = (owner ? owner->area->GetX() : 0) + area->GetX() + static_cast<float>(frameW / 2);
  return TVec3D::Create(x, area->GetY() + static_cast<float>(frameH / 2) + 56, -25);
}

// Takes the first free place, an empty string meaning free, and returns its index, or -1 when all
// are taken.
int32_t TElevator::SetFigureOffset(const FigureBasePtr& figure) {
  for (int32_t i = 0; i < static_cast<int32_t>(PassengerPosition.size()); ++i) {
    if (!PassengerPosition[i].empty()) continue;
    PassengerPosition[i] = figure->GetGUID();
    return i;
  }
  return -1;
}

int32_t TElevator::RemoveFigureOffset(const FigureBasePtr& figure) {
  figure->PosOffset->SetXY(0, 0);
  const String guid = figure->GetGUID();
  for (int32_t i = 0; i < static_cast<int32_t>(PassengerPosition.size()); ++i) {
    if (PassengerPosition[i] != guid) continue;
    PassengerPosition[i].clear();
    return i;
  }
  return -1;
}

// The index is not checked; callers loop up to the size of PassengerPosition. An empty place gives
// null.
FigureBasePtr TElevator::PassengerOfPlace(int32_t place) const {
  const String& guid = PassengerPosition[place];
  return guid.empty() ? nullptr : Passengers->ValueForKey(Value(guid)).As<TFigureBase>();
}

// A boardingState of -1 means walking out, 1 walking to the place inside, and 0 standing still.
bool TElevator::HasDeboardingPassengers() const {
  for (int32_t i = 0; i < static_cast<int32_t>(PassengerPosition.size()); ++i) {
    const auto figure = PassengerOfPlace(i);
    if (figure && figure->boardingState == -1) return true;
  }
  return false;
}

// Marks riders as leaving when their target is this floor but their state does not say so, or when
// they have no target route at all. Riders bound for other floors are passed over. The result
// tells UpdateAwaitingTask to grant extra waiting time.
bool TElevator::FixDeboardingPassengers() {
  bool changed = false;
  for (int32_t i = 0; i < static_cast<int32_t>(PassengerPosition.size()); ++i) {
    const auto figure = PassengerOfPlace(i);
    if (!figure || figure->boardingState == -1) continue;
    const auto route = GetRouteByPassenger(figure, 0);
    if (!route) {
      TLogger::Log(u"FixDeboardingPassengers", Who(*figure) + u" has no route!", LOG_ERROR);
    } else if (route->floornumber == CurrentFloor) {
      TLogger::Log(u"FixDeboardingPassengers", Who(*figure) + u" had borked boarding state. Fixed!",
                   LOG_DEBUG);
    } else {
      continue;
    }
    figure->boardingState = -1;
    changed = true;
  }
  return changed;
}

// Walks riders at half their walking speed to their places. With a speed of 60, a step of 0.1 s
// and place -13, the offset goes 0, -3, -6, -9, -12, and then snaps to -13 because the rest is
// less than a step. Without the snap it would swing around the target. Riders on their way out are
// left alone.
void TElevator::MovePassengerToPosition() {
  const float dt = GetDeltaTime();
  for (int32_t i = 0; i < static_cast<int32_t>(PassengerPosition.size()); ++i) {
    const auto figure = PassengerOfPlace(i);
    if (!figure || figure->boardingState == -1) continue;
    TVec2D& offset = *figure->PosOffset;
    const float target = PassengerOffset[i]->GetX();
    const float step = 0.5f * std::fabs(figure->initialdx) * dt;
    if (TruncToInt(offset.GetX()) != TruncToInt(target)) {
      figure->boardingState = 1;
      if (std::fabs(offset.GetX() - target) <= step) {
        offset.SetX(target);
      } else {
        offset.AddX(offset.GetX() < target ? step : -step);
      }
    }
    if (figure->boardingState != 0 && TruncToInt(offset.GetX()) == TruncToInt(target))
      figure->boardingState = 0;
  }
}

// Walks riders bound for the floor to the door centre at three quarters of their speed; -1 stands
// for the current floor and, as maxCount, for no limit. With a limit of 1 the first one still
// walking ends the pass, so they come out one after another in place order. Riders still walking
// to their place (1) are not turned around.
int32_t TElevator::MoveDeboardingPassengersToCenter(int32_t floor, int32_t maxCount) {
  if (floor == -1) floor = CurrentFloor;
  const float dt = GetDeltaTime();
  int32_t moved = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(PassengerPosition.size()); ++i) {
    const auto figure = PassengerOfPlace(i);
    if (!figure || figure->boardingState == 1) continue;
    const auto route = GetRouteByPassenger(figure, 0);
    if (!route || route->floornumber != floor) continue;
    TVec2D& offset = *figure->PosOffset;
    if (TruncToInt(offset.GetX()) != 0) {
      figure->boardingState = -1;
      const float step = 0.75f * std::fabs(figure->initialdx) * dt;
      // The centre counts as reached when the step would pass it, the offset drops below one pixel
      // or the sign changes. With a step of 4.5 an offset of 12 goes to 7.5, then 3, then 0.
      bool reached = std::fabs(offset.GetX()) - step < 0;
      if (!reached) {
        const int32_t before = TruncToInt(offset.GetX());
        offset.AddX(offset.GetX() > 0 ? -step : step);
        const int32_t after = TruncToInt(offset.GetX());
        reached = after == 0 || (before > 0) != (after > 0);
      }
      if (reached) {
        offset.SetX(0);
      } else if (++moved, maxCount != -1 && moved >= maxCount) {
        return moved;
      }
    }
    // Leaving needs a fully open door; until then the rider waits at the centre. LeaveTheElevator
    // empties the place but does not shorten the list, so the loop can go on.
    if (DoorStatus == DOOR_OPEN && TruncToInt(offset.GetX()) == 0) {
      figure->boardingState = 0;
      LeaveTheElevator(figure);
    }
  }
  return 0;
}

void TElevator::OpenDoor() {
  if (!GetBuildingTime().TooFastForSound()) GetSoundSource()->PlaySfx(u"elevator_door_open");
  SetDoorAnimation(u"opendoor", true);
  DoorStatus = DOOR_OPENING;
}

void TElevator::CloseDoor() {
  if (!GetBuildingTime().TooFastForSound()) GetSoundSource()->PlaySfx(u"elevator_door_close");
  SetDoorAnimation(u"closedoor", true);
  DoorStatus = DOOR_CLOSING;
}

float TElevator::RunCustomSpeedFactorFunc() { return GetBuildingTime().GetTimeFactor(); }

// Time since the last step, scaled by the building clock. At factor 0 the step is 0, so cabin and
// riders stand still.
float TElevator::GetDeltaTime() { return GetDeltaTimer()->GetDelta() * GetBuildingTime().GetTimeFactor(); }

// Each test reads the status anew, so one step can run through several states, such as from
// awaiting a task into closing the door. After boarding, awaiting a task comes in the next step,
// because its test stands earlier.
void TElevator::Update() {
  if (!door || !WaitAtFloorTimer) return;  // not initialised for a game
  const float dt = GetDeltaTime();
  UpdateFloorTracking();
  if (ElevatorStatus == ELEVATOR_AWAITING_TASK) UpdateAwaitingTask();
  if (ElevatorStatus == ELEVATOR_CLOSING_DOOR) UpdateClosingDoor();
  if (ElevatorStatus == ELEVATOR_MOVING) UpdateMoving(dt);
  if (ElevatorStatus == ELEVATOR_OPENING_DOOR) UpdateOpeningDoor();
  if (ElevatorStatus == ELEVATOR_BOARDING) UpdateBoarding();
  // While the door opens, only the riders getting off walk; the others wait before moving to their
  // places.
  if (ElevatorStatus != ELEVATOR_OPENING_DOOR) MovePassengerToPosition();
  door->Update();
}

// Going down, a floor counts only once the cabin's bottom is at its line; going up, as soon as the
// bottom has come up to it. This keeps UpdateMoving from opening the door between floors. The
// pixel above the bottom is looked up, since the bottom itself lies on the line.
void TElevator::UpdateFloorTracking() {
  const float inner = static_cast<float>(GetInnerHeight());
  const int32_t bottom = TruncToInt(area->GetY() + inner);
  const int32_t floor = GetBuildingBase().GetFloor(area->GetY() + inner - 1);
  if ((Direction < 0 && FloorY2(floor) <= bottom) || (Direction > 0 && FloorY2(floor) >= bottom)) {
    CurrentFloor = floor;
  }
}

// Decides whether to stay or go. Late leavers found after the wait get another half of the waiting
// time, which UpdateClosingDoor respects, as it will not shut the door before the timer runs out.
void TElevator::UpdateAwaitingTask() {
  if (WaitAtFloorTimer->isExpired() && FixDeboardingPassengers()) {
    WaitAtFloorTimer->SetInterval(WaitAtFloorTime / 2, true);
  }
  if (HasDeboardingPassengers() && MoveDeboardingPassengersToCenter(-1, -1) != 0) return;
  TargetFloor = CalculateNextTarget();
  if (TargetFloor == CurrentFloor) {
    // Waiting with the door open takes riders on this floor, also before the cabin's first boarding
    // (a start on its target floor): they do not call a cabin that stands on their floor.
    if (DoorStatus == DOOR_OPEN) ReadyForBoarding = 1;
    return;
  }
  ReadyForBoarding = 0;
  ElevatorStatus = ELEVATOR_CLOSING_DOOR;
}

void TElevator::UpdateClosingDoor() {
  // The status may already be closing while the door still stands open for the rest of the wait.
  // Checking for DOOR_CLOSING keeps the animation from starting over in each step.
  if (DoorStatus != DOOR_CLOSED && DoorStatus != DOOR_CLOSING && WaitAtFloorTimer->isExpired()) CloseDoor();
  if (!DoorAnimationIs(u"closedoor") || !DoorAnimationFinished()) return;
  SetDoorAnimation(u"closed", false);
  DoorStatus = DOOR_CLOSED;
  ElevatorStatus = ELEVATOR_MOVING;
  GetSoundSource()->PlayOrContinueSfx(u"elevator_engine");
}

void TElevator::UpdateMoving(float dt) {
  // Asked again in each step, so a route added during the ride can still change the target and,
  // below, the direction.
  TargetFloor = CalculateNextTarget();
  const float inner = static_cast<float>(GetInnerHeight());
  if (CurrentFloor == TargetFloor) {
    ElevatorStatus = ELEVATOR_OPENING_DOOR;
  } else {
    oldPosition->Init(area->GetX(), area->GetY());
    Direction = CurrentFloor < TargetFloor ? 1 : -1;
    velocity->SetXY(0, -static_cast<float>(Direction) * Speed);
    area->MoveXY(velocity->GetX() * dt, velocity->GetY() * dt);
    // The cabin's top when its bottom stands on the floor line: with the line at 300 and an inner
    // height of 60, it stops at 240. A long step from 236 down to 246 is pulled back to 240, so a
    // fast clock cannot carry it past the floor. The next step's floor tracking then sees the
    // arrival.
    const float stop = static_cast<float>(FloorY2(TargetFloor)) - inner;
    if ((Direction < 0 && area->GetY() > stop) || (Direction > 0 && area->GetY() < stop)) area->SetY(stop);
    // Riders have their own positions and must be carried along, with their feet on the cabin
    // floor.
    for (const auto& [guid, entry] : *Passengers) {
      if (const auto figure = entry.As<TFigureBase>()) figure->area->SetY(area->GetY() + inner);
    }
  }
  // Compares with the floor line plus the inner height, which the cabin's top is near only far
  // below its stop: it rarely fires, and passengers then walk out while the door opens.
  if (std::fabs(area->GetY() - (static_cast<float>(FloorY2(TargetFloor)) + inner)) < 5) {
    MoveDeboardingPassengersToCenter(TargetFloor, 1);
  }
}

// The closed door makes the first part run once per stop. The wait starts with the opening, so the
// animation uses up part of it.
void TElevator::UpdateOpeningDoor() {
  if (DoorStatus == DOOR_CLOSED) {
    OpenDoor();
    WaitAtFloorTimer->SetInterval(WaitAtFloorTime, true);
  }
  if (!DoorAnimationIs(u"opendoor")) return;
  MoveDeboardingPassengersToCenter(-1, 1);
  if (!DoorAnimationFinished()) return;
  ElevatorStatus = ELEVATOR_BOARDING;
  SetDoorAnimation(u"open", false);
  DoorStatus = DOOR_OPEN;
}

// Riders get off first; ReadyForBoarding is set only after that pass, and the timer is looked at
// from the next step on. Open calls are dropped before the route logic hears that boarding is
// done, so they no longer count for the next target.
void TElevator::UpdateBoarding() {
  MoveDeboardingPassengersToCenter(-1, -1);
  if (!ReadyForBoarding) {
    ReadyForBoarding = 1;
    return;
  }
  if (!WaitAtFloorTimer->isExpired()) return;
  RemoveIgnoredRoutes();
  ElevatorStatus = ELEVATOR_AWAITING_TASK;
  if (RouteLogic) RouteLogic->BoardingDone();
}

bool TElevator::DoorAnimationIs(StringView name) const {
  return door && door->frameAnimations && door->frameAnimations->getCurrentAnimationName() == name;
}

// Expects the door and its animations to exist; both callers ask DoorAnimationIs first, which
// checks that.
bool TElevator::DoorAnimationFinished() const {
  const auto current = door->frameAnimations->GetCurrent();
  return current && current->isFinished();
}

// Opening and closing need the restart: they are created paused, and after one run they would
// still stand on their last frame.
void TElevator::SetDoorAnimation(StringView name, bool restart) {
  const auto animations = door->GetFrameAnimations();
  animations->SetCurrent(name);
  if (const auto current = animations->GetCurrent(); current && restart) {
    current->Reset();
    current->ResetFrameTimer();
    current->Playback();
  }
}

// Uses the parent's position, not the moving cabin's, because the doors stay at their floor lines.
// Cut to whole pixels.
float TElevator::ScreenY() {
  const auto owner = parent.lock();
  return static_cast<float>(TruncToInt(owner ? owner->GetScreenY() : GetScreenY()));
}

// Draws the moving door at the current floor, the floor display above each door and the marks for
// open routes. The alpha is put back at the end; the colour is left white.
void TElevator::Render(float, float, const std::shared_ptr<const TVec2D>&) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetBlend(ALPHABLEND);
  const float screenX = GetScreenX(), screenY = ScreenY();
  if (door) door->RenderAt(screenX, screenY + static_cast<float>(FloorY2(CurrentFloor)) - 50);
  const int32_t doorHeight = door && door->sprite ? door->sprite->GetHeight() : 0;
  const float alpha = layer.GetAlpha();
  layer.SetColor(200, 0, 0);
  for (int32_t i = 0; i < TBuildingBase::floorCount; ++i) {
    const int32_t y = TruncToInt(screenY + static_cast<float>(FloorY2(i) - doorHeight - 8));
    if (y > -50 && y < 410)
      layer.DrawRect(screenX + 6 + 2.0f * CurrentFloor, static_cast<float>(y + 3), 2, 2);
  }
  const float inner = static_cast<float>(GetInnerHeight());
  for (const FloorRoutePtr& route : FloorRouteList) {
    const float y = screenY + static_cast<float>(FloorY2(route->floornumber)) - inner + 26;
    // Calls are drawn in yellow and targets in orange, 3 pixels lower, so both stay visible when
    // they share a floor.
    if (route->call) {
      layer.SetColor(220, 240, 40);
      layer.SetAlpha(0.55f);
      layer.DrawRect(screenX + 44, y, 3, 2);
      layer.SetAlpha(1.0f);
      layer.DrawRect(screenX + 44, y, 3, 1);
    } else {
      layer.SetColor(220, 120, 50);
      layer.SetAlpha(0.85f);
      layer.DrawRect(screenX + 44, y + 3, 3, 2);
      layer.SetColor(250, 150, 80);
      layer.SetAlpha(1.0f);
      layer.DrawRect(screenX + 44, y + 4, 3, 1);
    }
  }
  layer.SetAlpha(alpha);
  layer.SetColor(255, 255, 255);
  layer.SetBlend(ALPHABLEND);
}

// Paints from back to front: black shaft, cabin, riders, then the closed doors of the other
// floors, which hide the shaft again. The current floor is left out because Render draws its
// moving door; calling Render afterwards puts that door over the cabin and its riders.
void TElevator::DrawFloorDoors() {
  DrawingLayer& layer = GetDrawingLayer();
  const float screenX = GetScreenX(), screenY = ScreenY();
  int r, g, b;
  layer.GetColor(r, g, b);
  layer.SetColor(0, 0, 0);
  layer.DrawRect(screenX, std::max(screenY, 0.0f), 44, 385);
  layer.SetColor(r, g, b);
  if (SpriteInner) SpriteInner->Draw(screenX, GetScreenY() + 3);
  for (const auto& [guid, entry] : *Passengers) {
    if (const auto figure = entry.As<TFigureBase>()) {
      figure->Draw();
      figure->alreadyDrawn = 1;
    }
  }
  if (!door || !door->sprite) return;
  const int32_t closedFrame = 0;
  const int32_t doorHeight = door->sprite->GetHeight();
  for (int32_t i = 0; i < TBuildingBase::floorCount; ++i) {
    if (i == CurrentFloor) continue;
    const float y = screenY + static_cast<float>(FloorY2(i) - doorHeight);
    if (y > -50 && y < 410) door->sprite->Draw(screenX, y, closedFrame);
  }
}

// Initialises the modules this one builds on before registering the elevator's own constants,
// fields and methods.
void InitModuleElevator() {
  ZEVRA_INIT_ONCE();
  InitModuleElevatorRouteLogic();
  InitModuleBuildingBase();
  InitModuleBuildingTime();
  InitModuleBuildingSound();
  InitModuleGameRules();
  InitModuleRegistrySpriteLoader();
  InitModuleDeltaTimer();
  InitModuleContainers();
  using E = TElevator;
  RegisterType<E>()
      .Constant(u"DOOR_CLOSED", E::DOOR_CLOSED)
      .Constant(u"DOOR_OPEN", E::DOOR_OPEN)
      .Constant(u"DOOR_OPENING", E::DOOR_OPENING)
      .Constant(u"DOOR_CLOSING", E::DOOR_CLOSING)
      .Constant(u"ELEVATOR_AWAITING_TASK", E::ELEVATOR_AWAITING_TASK)
      .Constant(u"ELEVATOR_CLOSING_DOOR", E::ELEVATOR_CLOSING_DOOR)
      .Constant(u"ELEVATOR_MOVING", E::ELEVATOR_MOVING)
      .Constant(u"ELEVATOR_OPENING_DOOR", E::ELEVATOR_OPENING_DOOR)
      .Constant(u"ELEVATOR_BOARDING", E::ELEVATOR_BOARDING)
      .Field(u"Passengers", &E::Passengers)
      .Field(u"RouteLogic", &E::RouteLogic)
      .Field(u"FloorRouteList", &E::FloorRouteList)
      .Field(u"ElevatorStatus", &E::ElevatorStatus)
      .Field(u"DoorStatus", &E::DoorStatus)
      .Field(u"CurrentFloor", &E::CurrentFloor)
      .Field(u"TargetFloor", &E::TargetFloor)
      .Field(u"Direction", &E::Direction)
      .Field(u"ReadyForBoarding", &E::ReadyForBoarding)
      .Field(u"Speed", &E::Speed)
      .Field(u"WaitAtFloorTimer", &E::WaitAtFloorTimer)
      .Field(u"WaitAtFloorTime", &E::WaitAtFloorTime)
      .Field(u"door", &E::door)
      .Field(u"SpriteInner", &E::SpriteInner)
      .Field(u"PassengerOffset", &E::PassengerOffset)
      .Field(u"PassengerPosition", &E::PassengerPosition)
      .Function(u"GetInstance", &E::GetInstance)
      .Method(u"Initialize", &E::Initialize)
      .Function(u"onSaveGameLoad", &E::onSaveGameLoad)
      .Method(u"InitSprites", &E::InitSprites)
      .Method(u"GetSoundSource", &E::GetSoundSource)
      .Method(u"CallElevator", &E::CallElevator)
      .Method(u"SendElevator", &E::SendElevator)
      .Method(u"EnterTheElevator", &E::EnterTheElevator)
      .Method(u"LeaveTheElevator", &E::LeaveTheElevator)
      .Method(u"IsFigureInFrontOfDoor", &E::IsFigureInFrontOfDoor)
      .Method(u"GetDoorCenterX", &E::GetDoorCenterX)
      .Method(u"GetDoorWidth", &E::GetDoorWidth)
      .Method(u"GetInnerHeight", &E::GetInnerHeight)
      .Method(u"AddPassenger", &E::AddPassenger)
      .Method(u"RemovePassenger", &E::RemovePassenger)
      .Method(u"HasPassenger", &E::HasPassenger)
      .Method(u"AddFloorRoute", &E::AddFloorRoute)
      .Method(u"RemoveRouteOfPlayer", &E::RemoveRouteOfPlayer)
      .Method(u"RemoveRoute", &E::RemoveRoute)
      .Method(u"RemoveIgnoredRoutes", &E::RemoveIgnoredRoutes)
      .Method(u"IsAllowedToEnterToElevator", &E::IsAllowedToEnterToElevator)
      .Method(u"ElevatorCallIsDuplicate", &E::ElevatorCallIsDuplicate)
      .Method(u"GetRouteByPassenger", &E::GetRouteByPassenger)
      .Method(u"CalculateNextTarget", &E::CalculateNextTarget)
      .Method(u"GetElevatorCenterPos", &E::GetElevatorCenterPos)
      .Method(u"SetFigureOffset", &E::SetFigureOffset)
      .Method(u"RemoveFigureOffset", &E::RemoveFigureOffset)
      .Method(u"HasDeboardingPassengers", &E::HasDeboardingPassengers)
      .Method(u"FixDeboardingPassengers", &E::FixDeboardingPassengers)
      .Method(u"MovePassengerToPosition", &E::MovePassengerToPosition)
      .Method(u"MoveDeboardingPassengersToCenter", &E::MoveDeboardingPassengersToCenter)
      .Method(u"OpenDoor", &E::OpenDoor)
      .Method(u"CloseDoor", &E::CloseDoor)
      .Method(u"HasCustomSpeedFactorFunc", &E::HasCustomSpeedFactorFunc)
      .Method(u"RunCustomSpeedFactorFunc", &E::RunCustomSpeedFactorFunc)
      .Method(u"GetDeltaTime", &E::GetDeltaTime)
      .Method(u"Update", &E::Update)
      .Method(u"Render", &E::Render)
      .Method(u"DrawFloorDoors", &E::DrawFloorDoors);
}
