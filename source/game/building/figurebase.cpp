/*
 * Keeps a figure's list of targets, its arrival at the front one, its waits at doors and its
 * choice of animation, and updates the figures as a collection. UpdateAll calls Update on each
 * figure; Update moves it first and then derives the animation from the velocity, the action and
 * the waits. Arrival takes two steps: ReachTargetStep1 stops the figure and marks the target as
 * reached, and ReachTargetStep2 finishes that target and drops it, so the second must follow the
 * first while the same target is still in front. The waits are end times on the building clock,
 * not on the real one. InitModuleFigureBase registers the types by name and installs the calls
 * through which the players' side reaches figures.
 */
#include "game/building/figurebase.h"

#include <cmath>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/listenerlinks.h"
#include "game/base/worldlinks.h"
#include "game/building/buildingevents.h"
#include "game/building/buildingtime.h"
#include "game/building/hotspot.h"

namespace {

// The wait timers are end times on this clock in milliseconds, so setting, capping and testing
// them must use it too; mixing in the real clock would make a wait too long or too short.
int64_t BuildingNowMs() { return GetBuildingTime().GetMillisecondsGone(); }

// Null both for null and for an object that is no figure, so that the callbacks below need a
// single test.
FigureBasePtr AsFigure(const ObjectPtr& object) { return std::dynamic_pointer_cast<TFigureBase>(object); }

// The players' calls of the building that the figure base answers.
void InstallFigureLinks() {
  // The objects arrive here without a guarantee that they are figures. The questions therefore
  // answer false, 0 or null for null or a foreign type, and the setters then do nothing.
  InstallLink<BuildingLink>([](BuildingLink& link) {
    link.IsFigure = [](const ObjectPtr& object) { return AsFigure(object) != nullptr; };
    link.IsFigureTarget = [](const ObjectPtr& object) {
      return std::dynamic_pointer_cast<TFigureTargetBase>(object) != nullptr;
    };
    link.GetFigurePlayerID = [](const FigurePtr& object) {
      const auto figure = AsFigure(object);
      return figure ? figure->playerID : 0;
    };
    link.SetFigurePlayerID = [](const FigurePtr& object, int32_t id) {
      if (const auto figure = AsFigure(object)) figure->playerID = id;
    };
    link.HasMasterKey = [](const FigurePtr& object) {
      const auto figure = AsFigure(object);
      return figure && figure->hasMasterKey != 0;
    };
    link.IsInRoom = [](const FigurePtr& object, StringView roomName) {
      const auto figure = AsFigure(object);
      return figure && figure->IsInRoom(roomName);
    };
    link.FigureOnLoad = [](const FigurePtr& object) {
      if (const auto figure = AsFigure(object)) figure->onLoad();
    };
    link.RemoveFigure = [](const FigurePtr& object) {
      // Only null is stopped here; unlike in the other callbacks, the object is passed on without
      // a cast to a figure.
      if (object) GetFigureBaseCollection().Remove(object);
    };
    link.GetTargetObject = [](const ObjectPtr& object) -> ObjectPtr {
      const auto target = std::dynamic_pointer_cast<TFigureTargetBase>(object);
      return target ? target->GetTargetObj() : nullptr;
    };
  });
}

}  // namespace

// ---- TFigureTargetBase ----

ObjectPtr TFigureTargetBase::GetTargetObj() const {
  // For a room heldObject_ is empty and the weak link answers, so the result turns null once the
  // room is gone. Callers must expect a target whose object has vanished.
  if (heldObject_) return heldObject_;
  return linkedRoom_.lock();
}

void TFigureTargetBase::SetTargetObj(const ObjectPtr& object) {
  // A room may hold the figure as occupant, so the target only links to it.
  auto room = std::dynamic_pointer_cast<TRoomBase>(object);
  // The cast gives null for anything but a room, so this line also clears the link to an earlier
  // room, as the next one clears an earlier held object. At most one of the two is set afterwards,
  // and a null object empties both.
  linkedRoom_ = room;
  heldObject_ = room ? nullptr : object;
}

// Leaves currentStep alone: a target that is used again keeps its old step until Start sets it to
// 0. Returns the target itself, for chaining.
TFigureTargetBase& TFigureTargetBase::Init(const ObjectPtr& targetObject, int32_t condition, int32_t state) {
  SetTargetObj(targetObject);
  startCondition = condition;
  figureState = state;
  return *this;
}

// Condition 0 lets any figure go. Otherwise only the building bit can be met: with it the figure
// must be in the building, whatever other bits are set, and a nonzero condition without it refuses
// every figure.
bool TFigureTargetBase::CanGoTo(const std::shared_ptr<TFigureBase>& figure) const {
  if (!figure) return false;
  if (startCondition == 0) return true;
  if (startCondition & CONDITION_MUST_BE_IN_BUILDING) return figure->IsInBuilding();
  return false;
}

// A plain point is a place to stand on, so it cannot be entered; neither can a target whose room
// no longer exists.
bool TFigureTargetBase::CanEnter() const {
  const ObjectPtr object = GetTargetObj();
  return object && !std::dynamic_pointer_cast<TVec2D>(object);
}

// An uncontrollable target locks the figure while it is under way (step 0) and reached (step 1).
// From step 2, finished, it no longer does, even though the flag stays set.
bool TFigureTargetBase::IsControllable() const {
  if (currentStep > 1) return true;
  return (figureState & FIGURESTATE_UNCONTROLLABLE) == 0;
}

// The steps run 0 started, 1 reached, 2 finished. Abort goes back to 0, so the step alone does not
// tell an aborted target from a fresh one.
void TFigureTargetBase::Start(const std::shared_ptr<TFigureBase>&) { currentStep = 0; }
void TFigureTargetBase::Abort(const std::shared_ptr<TFigureBase>&) { currentStep = 0; }
void TFigureTargetBase::Finish(const std::shared_ptr<TFigureBase>&) { currentStep = 2; }
void TFigureTargetBase::Reach(const std::shared_ptr<TFigureBase>&) { currentStep = 1; }

// Hands out the target's own point, not a copy: whoever changes the result moves the goal.
std::shared_ptr<TVec2D> TFigureTargetBase::GetMoveToPosition() const {
  return std::dynamic_pointer_cast<TVec2D>(GetTargetObj());
}

// ---- TFigureTarget ----

std::shared_ptr<TVec2D> TFigureTarget::GetTargetMoveToPosition(const ObjectPtr& targetObject) {
  // The point is returned itself and stays shared with the target, while the door and hotspot
  // positions below are new points worked out on each call.
  if (auto point = std::dynamic_pointer_cast<TVec2D>(targetObject)) return point;
  if (auto door = std::dynamic_pointer_cast<TRoomDoorBase>(targetObject)) {
    const TRectangle& area = *door->area;
    // The middle of the door at the y of its area: x 100 and width 20 give 110.
    return TVec2D::Create(area.GetX() + area.GetW() / 2, area.GetY());
  }
  if (auto hotspot = std::dynamic_pointer_cast<THotspot>(targetObject)) {
    const TRectangle& area = *hotspot->area;
    // Unlike for a door, the height is added: a hotspot at y 50 with height 30 is approached at y
    // 80.
    return TVec2D::Create(area.GetX() + area.GetW() / 2, area.GetY() + area.GetH());
  }
  // Other objects, and a room link that has expired, offer no place to walk to. Callers have to
  // test for null.
  return nullptr;
}

std::shared_ptr<TVec2D> TFigureTarget::GetMoveToPosition() const {
  return GetTargetMoveToPosition(GetTargetObj());
}

// ---- TFigureBase ----

void TFigureBase::onLoad() {
  // Swaps the loaded sprite for the one registered under its name; a sprite without a name cannot
  // be looked up and is kept.
  if (sprite && !sprite->GetName().empty()) sprite = GetSpriteFromRegistry(sprite->GetName());
  const int64_t now = BuildingNowMs();
  // Caps both waits at one full wait from now, so that an end time far ahead of the clock cannot
  // hold the figure. With now 10000 and a wait of 200, a timer of 50000 becomes 10200, while 10100
  // or -1 stays as it is.
  const int64_t latest = now + WaitEnterLeavingTime;
  if (WaitEnterTimer > latest) WaitEnterTimer = latest;
  if (WaitLeavingTimer > latest) WaitLeavingTimer = latest;
}

// Both have to agree: a target that locks the figure overrules _controllable, and a figure
// switched off stays so without any target.
bool TFigureBase::IsControllable() const {
  const FigureTargetPtr target = GetTarget();
  if (target && !target->IsControllable()) return false;
  return _controllable != 0;
}

// Only two players' figures refuse each other, since an id below 1 means no player: 1 and 2 do not
// share a room, and neither do 1 and 1, but 0 and 2 do. Entities that are no figures are accepted,
// and the room plays no part.
bool TFigureBase::IsAcceptingEntityInSameRoom(const std::shared_ptr<TEntity>& entity,
                                              const std::shared_ptr<TRoomBase>&) const {
  const auto other = std::dynamic_pointer_cast<TFigureBase>(entity);
  if (!other) return true;
  return playerID < 1 || other->playerID < 1;
}

bool TFigureBase::IsIdling() const { return !GetTarget() && !IsWaitingToEnter() && !IsWaitingToLeave(); }

bool TFigureBase::CanMove() const {
  if (IsWaitingToEnter() || IsWaitingToLeave()) return false;
  return moveable != 0;
}

bool TFigureBase::CanSeeFigure(const std::shared_ptr<TFigureBase>& figure, int32_t range) const {
  if (!figure || !IsVisible() || !figure->IsVisible()) return false;
  // Compared exactly, so a figure at even a slightly different height, as between two floors, is
  // not seen.
  if (area->GetY() != figure->area->GetY()) return false;
  // Positive when the other stands to the right. From x 200 with range 50, a figure at 240 gives
  // 40 and is seen while walking right or standing, but not while walking left. The range includes
  // its limit, so 250 still counts.
  const float dx = figure->area->GetX() - area->GetX();
  if (std::fabs(dx) > static_cast<float>(range)) return false;
  // At the same x there is no ahead or behind, so the walking direction does not matter.
  if (dx == 0) return true;
  // Ahead of it, or beside it while it stands still.
  return dx > 0 ? velocity->GetX() >= 0 : velocity->GetX() <= 0;
}

// The kicker is not used here. The result of LeaveRoom is dropped, so 1 means that the figure was
// in a room and was told to leave, not that it is out.
int32_t TFigureBase::KickOutOfRoom(const std::shared_ptr<TFigureBase>&) {
  if (!GetInRoom()) return 0;
  LeaveRoom(true);
  return 1;
}

FigureTargetPtr TFigureBase::GetTarget() const {
  return figureTargets.empty() ? nullptr : figureTargets.front();
}

ObjectPtr TFigureBase::GetTargetObject() const {
  const FigureTargetPtr target = GetTarget();
  return target ? target->GetTargetObj() : nullptr;
}

// Null is stored like any other entry; GetTarget then answers null although the list is not empty,
// so code that reads the front must test the pointer and not just the size.
void TFigureBase::AddTarget(const FigureTargetPtr& target) { figureTargets.push_back(target); }

// The earlier targets are dropped without Abort or Finish, so they keep the step they had.
void TFigureBase::SetTarget(const FigureTargetPtr& target) {
  figureTargets.clear();
  AddTarget(target);
}

// The former front target moves to second place and becomes current again once the new one is
// removed or finished.
void TFigureBase::PrependTarget(const FigureTargetPtr& target) {
  figureTargets.insert(figureTargets.begin(), target);
}

bool TFigureBase::RemoveCurrentTarget() { return EndCurrentTarget(&TFigureTargetBase::Abort); }

bool TFigureBase::FinishCurrentTarget() { return EndCurrentTarget(&TFigureTargetBase::Finish); }

bool TFigureBase::EndCurrentTarget(void (TFigureTargetBase::*end)(const FigureBasePtr&)) {
  if (figureTargets.empty()) return false;
  const FigureTargetPtr target = figureTargets.front();
  // Called while the target is still in front, so GetTarget finds it during the call. The call
  // must leave the list alone, because the erase below takes whatever is in front by then.
  if (target) ((*target).*end)(Self<TFigureBase>());
  figureTargets.erase(figureTargets.begin());
  return true;
}

void TFigureBase::MoveToCurrentTarget() {
  if (!GetTarget()) return;
  // Puts the figure there at once, in x and y, without the arrival steps and their events; without
  // a position it stays where it is.
  if (const auto position = GetTargetMoveToPosition()) area->SetXY(position->GetX(), position->GetY());
}

void TFigureBase::SetHasMasterKey(bool value) {
  // Any nonzero value counts as having the key. Setting the state the figure already has ends
  // here, so listeners hear of real changes only.
  if ((hasMasterKey != 0) == value) return;
  hasMasterKey = value ? 1 : 0;
  Announce(FigureEvent::kOnSetHasMasterkey);
  TLogger::Log(u"TFigureBase.SetHasMasterKey()",
               u"Figure \"" + name + u"\" received the building's master key.", LOG_DEBUG);
}

// The coordinates are not used at this level: the base settles whether the figure may be
// redirected, clears reachedTemporaryTarget and announces the change. Force skips the question of
// control.
bool TFigureBase::_ChangeTarget(int32_t, int32_t, bool forceChange) {
  if (!forceChange && !IsControllable()) return false;
  reachedTemporaryTarget = 0;
  Announce(FigureEvent::kOnChangeTarget);
  return true;
}

std::shared_ptr<TVec2D> TFigureBase::GetTargetMoveToPosition() const {
  const FigureTargetPtr target = GetTarget();
  return target ? target->GetMoveToPosition() : nullptr;
}

bool TFigureBase::IsAtCurrentTarget() const {
  const auto position = GetTargetMoveToPosition();
  return position && area->position->isSame(*position);
}

int32_t TFigureBase::ReachTargetStep1() {
  const FigureTargetPtr target = GetTarget();
  if (!target) return 0;
  velocity->SetX(0);
  // Closes the last gap, as the walk ends before a step that would reach or pass the goal: a
  // figure at 108.5 heading for 110 is set to 110. The y stays, so arriving does not lift the
  // figure off its floor line.
  if (const auto position = target->GetMoveToPosition()) area->SetX(position->GetX());
  currentReachTargetStep = 1;
  target->Reach(Self<TFigureBase>());
  Announce(FigureEvent::kOnBeginReachTarget, Value(target));
  // Comes last, so the hook sees a stopped figure and a target that is reached, announced and
  // still in front.
  customReachTargetStep1();
  return 1;
}

int32_t TFigureBase::ReachTargetStep2() {
  currentReachTargetStep = 0;
  // Fetched before FinishCurrentTarget, which takes the target off the list; the event below still
  // has to name it. Without a target the console gets a line, but the event, with a null receiver,
  // and the removal mark follow all the same.
  const FigureTargetPtr target = GetTarget();
  if (!target) GetConsole().WriteLine(u"ReachingTargetStep2 - WITHOUT target. Figure=" + name);
  FinishCurrentTarget();
  Announce(FigureEvent::kOnReachTarget, Value(target));
  // Only marks the figure; UpdateAll takes it out of the collection after its walk over the
  // figures.
  if (removeOnReachTarget) alive = 0;
  return 1;
}

bool TFigureBase::EnterTarget() {
  // The receiver is the object behind the target, a door for example, while the two reach events
  // carry the target itself.
  Announce(FigureEvent::kOnEnterTarget, Value(GetTargetObject()));
  return true;
}

bool TFigureBase::CanEnterTarget() const {
  const FigureTargetPtr target = GetTarget();
  if (!target || !target->CanEnter()) return false;
  // A timer of -1 stands for no wait; a wait that has run out lets the figure in just the same.
  return WaitEnterTimer == -1 || !IsWaitingToEnter();
}

// The wait is over at its end time itself: a timer of 10200 still holds at 10199 and no longer at
// 10200. It needs no reset, as a past end time simply stops counting.
bool TFigureBase::IsWaitingToEnter() const { return WaitEnterTimer > BuildingNowMs(); }

bool TFigureBase::IsWaitingToLeave() const { return WaitLeavingTimer > BuildingNowMs(); }

String TFigureBase::GetAnimationToUse() const {
  const float dx = velocity->GetX();
  String animation;
  // A figure that may not move is shown standing even if it still has a velocity.
  if (dx == 0 || !moveable) {
    animation = currentAction == ACTION_ENTERING ? u"standBack" : u"standFront";
  } else {
    animation = dx > 0 ? u"walkRight" : u"walkLeft";
  }
  // The waits overrule what the velocity chose: a figure with dx 90 that is waiting to leave shows
  // standFront, not walkRight.
  if (IsWaitingToLeave()) animation = u"standFront";
  if (IsWaitingToEnter()) animation = u"standBack";  // entering wins
  return animation;
}

float TFigureBase::RunCustomSpeedFactorFunc() { return GetBuildingTime().GetTimeFactor(); }

// Turns the frame's real time into building time, so speeds count per building second: a delta of
// 0.05 at factor 2 becomes 0.1, and at factor 0 the figure stands still.
float TFigureBase::GetDeltaTime() { return GetDeltaTimer()->GetDelta() * GetBuildingTime().GetTimeFactor(); }

void TFigureBase::Update() {
  TSpriteEntity::Update();
  alreadyDrawn = 0;
  // Has to run before the animation is chosen, which reads the velocity and the waits; the other
  // way round the figure would show the animation of the step before. UpdateCustom follows last
  // and finds both settled.
  FigureMovement();
  GetFrameAnimations()->SetCurrent(GetAnimationToUse());
  UpdateCustom();
}

// The event carries no data, so a listener learns what it is about from the sender, which is the
// figure, and the receiver alone.
void TFigureBase::Announce(StringView trigger, const Value& receiver) {
  TEventSimple::Create(trigger, nullptr, Value(Self<TFigureBase>()), receiver)->Trigger();
}

// ---- TFigureBaseCollection ----

TFigureBaseCollection::TFigureBaseCollection() {
  // The constructor also runs for the derived TFigureCollection. Registering just once keeps a
  // load or a game start from reaching each figure twice. The handlers are static and ask for the
  // collection when they are called, so they are tied to no instance.
  RunListeners<TFigureBaseCollection>::RegisterOnce(
      {{SaveGameEvent::kOnLoad, &onSaveGameLoad}, {GameEvent::kOnStart, &onGameStart}});
}

std::shared_ptr<TFigureBaseCollection> TFigureBaseCollection::GetInstance() {
  return InstanceSlot<TFigureBaseCollection>::Get();
}

TFigureBaseCollection& TFigureBaseCollection::Initialize() {
  TEntityCollection::Initialize();
  return *this;
}

// The entries are keyed by guid, so this goes through them one by one; entries that are no figures
// are skipped. Null when no figure has the id.
FigureBasePtr TFigureBaseCollection::Get(int32_t id) const {
  for (const auto& [guid, entry] : *entries) {
    auto figure = entry.As<TFigureBase>();
    if (figure && figure->GetID() == id) return figure;
  }
  return nullptr;
}

// The name must match exactly, including case. If several figures share it, the first in the order
// of the entries is returned.
FigureBasePtr TFigureBaseCollection::GetByName(StringView figureName) const {
  for (const auto& [guid, entry] : *entries) {
    auto figure = entry.As<TFigureBase>();
    if (figure && figure->name == figureName) return figure;
  }
  return nullptr;
}

void TFigureBaseCollection::UpdateAll() {
  // Walks a snapshot: a figure added by an update gets its own first update in the next call, and
  // one removed by an earlier update is still updated this time.
  for (const FigureBasePtr& figure : Figures()) {
    figure->Update();
    if (!figure->alive) figuresToRemove.push_back(figure);
  }
  // Removed after the walk, so that every figure had its update.
  for (const FigureBasePtr& figure : figuresToRemove) {
    if (figure) Remove(figure);
  }
  figuresToRemove.clear();
}

int TFigureBaseCollection::onSaveGameLoad(TEventBase&) {
  TLogger::Log(u"TFigureBaseCollection", u"Savegame loaded - reassigning sprites", LOG_DEBUG | LOG_SAVELOAD);
  for (const FigureBasePtr& figure : GetFigureBaseCollection().Figures()) figure->onLoad();
  return 1;
}

int TFigureBaseCollection::onGameStart(TEventBase&) {
  for (const FigureBasePtr& figure : GetFigureBaseCollection().Figures()) figure->onGameStart();
  return 1;
}

// A copy with strong pointers. The callers run code that may add or remove figures, which must not
// upset their loop, and a figure removed midway lives until the copy is gone.
std::vector<FigureBasePtr> TFigureBaseCollection::Figures() const {
  std::vector<FigureBasePtr> figures;
  for (const auto& [guid, entry] : *entries) {
    if (auto figure = entry.As<TFigureBase>()) figures.push_back(std::move(figure));
  }
  return figures;
}

std::shared_ptr<TFigureCollection> TFigureCollection::GetInstance() {
  // Uses the base collection's slot, so both getters serve one list of figures instead of two.
  return InstanceSlot<TFigureBaseCollection>::Upgrade<TFigureCollection>();
}

TFigureBaseCollection& GetFigureBaseCollection() { return *TFigureBaseCollection::GetInstance(); }

TFigureCollection& GetFigureCollection() { return *TFigureCollection::GetInstance(); }

void InitModuleFigureBase() {
  // Keeps repeated calls from registering everything again. The modules used here come first,
  // before the types of this one are registered.
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleDeltaTimer();
  InitModuleVector();
  InitModuleEntityCollection();
  InitModuleSpriteEntity();
  InitModuleRegistrySpriteLoader();
  InitModuleBuildingTime();
  InitModuleRoomBase();
  InitModuleRoomDoorBase();
  InitModuleHotspot();
  using T = TFigureTargetBase;
  // The strings are the names by which the members are found at run time, so they must stay even
  // if a member is renamed. targetObj goes through its getter and setter, so setting it by name
  // also keeps rooms linked weakly.
  RegisterType<T>()
      .Constant(u"CONDITION_MUST_BE_IN_BUILDING", T::CONDITION_MUST_BE_IN_BUILDING)
      .Constant(u"FIGURESTATE_UNCONTROLLABLE", T::FIGURESTATE_UNCONTROLLABLE)
      .Field(u"targetObj", &T::GetTargetObj, &T::SetTargetObj)
      .Field(u"currentStep", &T::currentStep)
      .Field(u"startCondition", &T::startCondition)
      .Field(u"figureState", &T::figureState)
      .Method(u"Init", &T::Init)
      .Method(u"CanGoTo", &T::CanGoTo)
      .Method(u"CanEnter", &T::CanEnter)
      .Method(u"IsControllable", &T::IsControllable)
      .Method(u"Start", &T::Start)
      .Method(u"Abort", &T::Abort)
      .Method(u"Finish", &T::Finish)
      .Method(u"Reach", &T::Reach)
      .Method(u"GetMoveToPosition", &T::GetMoveToPosition);
  RegisterType<TFigureTarget>()
      .Function(u"GetTargetMoveToPosition", &TFigureTarget::GetTargetMoveToPosition)
      .Method(u"GetMoveToPosition", &TFigureTarget::GetMoveToPosition);
  constexpr StringView kNoSave = u"nosave";
  using F = TFigureBase;
  // Here alreadyDrawn alone is marked as not saved; each Update clears it anyway. targets stays
  // registered next to figureTargets because older saved games still hold their targets there.
  RegisterType<F>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"ACTION_IDLE", F::ACTION_IDLE)
      .Constant(u"ACTION_WALK", F::ACTION_WALK)
      .Constant(u"ACTION_ENTERING", F::ACTION_ENTERING)
      .Constant(u"ACTION_LEAVING", F::ACTION_LEAVING)
      .Field(u"name", &F::name)
      .Field(u"initialdx", &F::initialdx)
      .Field(u"PosOffset", &F::PosOffset)
      .Field(u"boardingState", &F::boardingState)
      .Field(u"targets", &F::targets)
      .Field(u"figureTargets", &F::figureTargets)
      .Field(u"currentReachTargetStep", &F::currentReachTargetStep)
      .Field(u"currentAction", &F::currentAction)
      .Field(u"changingRoomBuildingTimeStart", &F::changingRoomBuildingTimeStart)
      .Field(u"changingRoomRealTimeStart", &F::changingRoomRealTimeStart)
      .Field(u"changingRoomBuildingTimeEnd", &F::changingRoomBuildingTimeEnd)
      .Field(u"changingRoomRealTimeEnd", &F::changingRoomRealTimeEnd)
      .Field(u"changingRoomTime", &F::changingRoomTime)
      .Field(u"reachedTemporaryTarget", &F::reachedTemporaryTarget)
      .Field(u"removeOnReachTarget", &F::removeOnReachTarget)
      .Field(u"alive", &F::alive)
      .Field(u"WaitEnterTimer", &F::WaitEnterTimer)
      .Field(u"WaitLeavingTimer", &F::WaitLeavingTimer)
      .Field(u"WaitEnterLeavingTime", &F::WaitEnterLeavingTime)
      .Field(u"figureID", &F::figureID)
      .Field(u"_controllable", &F::_controllable)
      .Field(u"alreadyDrawn", &F::alreadyDrawn, kNoSave)
      .Field(u"moveable", &F::moveable)
      .Field(u"greetOthers", &F::greetOthers)
      .Field(u"lastGreetTime", &F::lastGreetTime)
      .Field(u"lastGreetType", &F::lastGreetType)
      .Field(u"lastGreetFigureID", &F::lastGreetFigureID)
      .Field(u"playerID", &F::playerID)
      .Field(u"hasMasterKey", &F::hasMasterKey)
      .Method(u"GetFloor", &F::GetFloor)
      .Method(u"onLoad", &F::onLoad)
      .Method(u"onGameStart", &F::onGameStart)
      .Method(u"IsControllable", &F::IsControllable)
      .Method(u"IsAcceptingEntityInSameRoom", &F::IsAcceptingEntityInSameRoom)
      .Method(u"IsChangingRoom", &F::IsChangingRoom)
      .Method(u"IsEnteringRoom", &F::IsEnteringRoom)
      .Method(u"IsLeavingRoom", &F::IsLeavingRoom)
      .Method(u"IsIdling", &F::IsIdling)
      .Method(u"IsInBuilding", &F::IsInBuilding)
      .Method(u"IsInRoom", &F::IsInRoom)
      .Method(u"GetInRoomID", &F::GetInRoomID)
      .Method(u"GetInRoom", &F::GetInRoom)
      .Method(u"GetUsedDoorID", &F::GetUsedDoorID)
      .Method(u"GetUsedDoor", &F::GetUsedDoor)
      .Method(u"CanMove", &F::CanMove)
      .Method(u"CanSeeFigure", &F::CanSeeFigure)
      .Method(u"KickOutOfRoom", &F::KickOutOfRoom)
      .Method(u"GetTarget", &F::GetTarget)
      .Method(u"GetTargetObject", &F::GetTargetObject)
      .Method(u"AddTarget", &F::AddTarget)
      .Method(u"SetTarget", &F::SetTarget)
      .Method(u"PrependTarget", &F::PrependTarget)
      .Method(u"RemoveCurrentTarget", &F::RemoveCurrentTarget)
      .Method(u"FinishCurrentTarget", &F::FinishCurrentTarget)
      .Method(u"ClearTargets", &F::ClearTargets)
      .Method(u"MoveToCurrentTarget", &F::MoveToCurrentTarget)
      .Method(u"SendToOffscreen", &F::SendToOffscreen)
      .Method(u"MoveToOffscreen", &F::MoveToOffscreen)
      .Method(u"IsOffscreen", &F::IsOffscreen)
      .Method(u"SetHasMasterKey", &F::SetHasMasterKey)
      .Method(u"_ChangeTarget", &F::_ChangeTarget)
      .Method(u"ForceChangeTarget", &F::ForceChangeTarget)
      .Method(u"ChangeTarget", &F::ChangeTarget)
      .Method(u"GetTargetMoveToPosition", &F::GetTargetMoveToPosition)
      .Method(u"IsAtCurrentTarget", &F::IsAtCurrentTarget)
      .Method(u"LeaveRoom", &F::LeaveRoom)
      .Method(u"ReachTargetStep1", &F::ReachTargetStep1)
      .Method(u"ReachTargetStep2", &F::ReachTargetStep2)
      .Method(u"TargetNeedsToGetEntered", &F::TargetNeedsToGetEntered)
      .Method(u"customReachTargetStep1", &F::customReachTargetStep1)
      .Method(u"EnterTarget", &F::EnterTarget)
      .Method(u"CanEnterTarget", &F::CanEnterTarget)
      .Method(u"IsWaitingToEnter", &F::IsWaitingToEnter)
      .Method(u"IsWaitingToLeave", &F::IsWaitingToLeave)
      .Method(u"EnterLocation", &F::EnterLocation)
      .Method(u"GetAnimationToUse", &F::GetAnimationToUse)
      .Method(u"UpdateCustom", &F::UpdateCustom)
      .Method(u"Draw", &F::Draw)
      .Method(u"FigureMovement", &F::FigureMovement)
      .Method(u"IsVisible", &F::IsVisible)
      .Method(u"HasCustomSpeedFactorFunc", &F::HasCustomSpeedFactorFunc)
      .Method(u"RunCustomSpeedFactorFunc", &F::RunCustomSpeedFactorFunc)
      .Method(u"GetDeltaTime", &F::GetDeltaTime)
      .Method(u"Update", &F::Update);
  using C = TFigureBaseCollection;
  RegisterType<C>()
      .Field(u"figuresToRemove", &C::figuresToRemove)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Get", &C::Get)
      .Method(u"GetByName", &C::GetByName)
      .Method(u"UpdateAll", &C::UpdateAll)
      .Function(u"onSaveGameLoad", &C::onSaveGameLoad)
      .Function(u"onGameStart", &C::onGameStart);
  RegisterType<TFigureCollection>().Function(u"GetInstance", &TFigureCollection::GetInstance);
  // From here on the players' side can ask about figures through BuildingLink without knowing
  // their class.
  InstallFigureLinks();
}
