// The part of a walking figure that knows nothing of the building's geometry: its state, its queue
// of targets with the two-step handshake of reaching a target and then entering it, the short
// waits in front of a door, controllability, the master key, the choice of animation, whether two
// figures see each other, and the collections that hold and update every figure. The building's
// figure derives from TFigureBase and supplies GetFloor, Draw and FigureMovement; the base answers
// as a figure outside any building would (in no room, never changing rooms).
//
// A figure moves on building time (GetDeltaTime: the logic step x the building clock's factor).
// Update: the sprite entity's update (animations, then position += velocity x delta), then
// FigureMovement, the animation GetAnimationToUse names, UpdateCustom; so a velocity chosen by
// FigureMovement moves the figure in the next update. A figure whose alive is 0 after its Update
// leaves the collection at the end of that UpdateAll.
//
//   auto target = std::make_shared<TFigureTarget>();
//   target->Init(door, 0, 0);
//   figure->SetTarget(target);
//   GetFigureCollection().Add(figure);
//   GetFigureCollection().UpdateAll();                    // once per frame, by the building's update
//
// Events (sender the figure): "figure.onBeginReachTarget" and "figure.onReachTarget" (receiver the
// target), "figure.onEnterTarget" (receiver the target object), "figure.onChangeTarget",
// "figure.onSetHasMasterkey". A target links to a room weakly (the room may hold the figure as
// occupant); points, doors and other objects it holds.
//
// GetFigureBaseCollection() and GetFigureCollection() share one slot: the second replaces a plain
// collection made earlier by a TFigureCollection holding the same figures. Fetch the collection for
// each use and keep no reference to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/vector.h"
#include "Qelt/gfx/entitycollection.h"
#include "Qelt/gfx/spriteentity.h"
#include "game/building/roombase.h"
#include "game/building/roomdoorbase.h"

class TFigureBase;

// What a figure walks to and may enter: a point (TVec2D), a door, a hotspot or a room.
class TFigureTargetBase : public TObject {
  ZEVRA_TYPE(TFigureTargetBase, TObject)

  static constexpr int32_t CONDITION_MUST_BE_IN_BUILDING = 1;
  static constexpr int32_t FIGURESTATE_UNCONTROLLABLE = 1;

  // 0 started, 1 reached, 2 finished.
  int32_t currentStep = 0;
  int32_t startCondition = 0;
  int32_t figureState = 0;

  ObjectPtr GetTargetObj() const;
  void SetTargetObj(const ObjectPtr& object);

  // Stores the three values; returns the target.
  virtual TFigureTargetBase& Init(const ObjectPtr& targetObject, int32_t condition, int32_t state);
  virtual bool CanGoTo(const std::shared_ptr<TFigureBase>& figure) const;
  // False without an object and for a point.
  virtual bool CanEnter() const;
  // Finished targets always; else unless the figure state holds FIGURESTATE_UNCONTROLLABLE.
  virtual bool IsControllable() const;
  virtual void Start(const std::shared_ptr<TFigureBase>& figure);
  virtual void Abort(const std::shared_ptr<TFigureBase>& figure);
  virtual void Finish(const std::shared_ptr<TFigureBase>& figure);
  virtual void Reach(const std::shared_ptr<TFigureBase>& figure);
  // The object when it is a point, else null.
  virtual std::shared_ptr<TVec2D> GetMoveToPosition() const;

 private:
  ObjectPtr heldObject_;
  std::weak_ptr<TRoomBase> linkedRoom_;
};

using FigureTargetPtr = std::shared_ptr<TFigureTargetBase>;

// A target that knows where in the building its object is approached.
class TFigureTarget : public TFigureTargetBase {
  ZEVRA_TYPE(TFigureTarget, TFigureTargetBase)

  // A point: the point itself; a door: a new point at the middle of its lower edge (its y is the
  // lower edge); a hotspot: the middle of its lower edge; any other object: null.
  static std::shared_ptr<TVec2D> GetTargetMoveToPosition(const ObjectPtr& targetObject);
  std::shared_ptr<TVec2D> GetMoveToPosition() const override;
};

class TFigureBase : public TSpriteEntity {
  ZEVRA_TYPE(TFigureBase, TSpriteEntity)

  static constexpr int32_t ACTION_IDLE = 0;
  static constexpr int32_t ACTION_WALK = 1;
  static constexpr int32_t ACTION_ENTERING = 2;
  static constexpr int32_t ACTION_LEAVING = 3;

  String name = u"unknown";
  // Pixels per second of building time; only its absolute value counts.
  float initialdx = 0;
  // Drawing offset; while boarding the elevator its x gives the direction.
  std::shared_ptr<TVec2D> PosOffset = std::make_shared<TVec2D>();
  int32_t boardingState = 0;
  // The target list of older saved games, converted when one is loaded.
  std::vector<ObjectPtr> targets;
  // Element 0 is the current target.
  std::vector<FigureTargetPtr> figureTargets;
  // 0 walking or idle, 1 standing at the reached target, about to enter it.
  int32_t currentReachTargetStep = 0;
  int32_t currentAction = ACTION_IDLE;
  // The current room change in building-clock and real milliseconds; -1 when cleared.
  int64_t changingRoomBuildingTimeStart = 0;
  int64_t changingRoomRealTimeStart = 0;
  int64_t changingRoomBuildingTimeEnd = 0;
  int64_t changingRoomRealTimeEnd = 0;
  // Milliseconds of one room change.
  int32_t changingRoomTime = 1000;
  int32_t reachedTemporaryTarget = 0;
  // Reaching a target ends the figure's life.
  int32_t removeOnReachTarget = 0;
  // 0: the collection removes the figure.
  int32_t alive = 1;
  // Building-clock milliseconds until which the figure waits before entering (after leaving); -1:
  // not waiting.
  int64_t WaitEnterTimer = -1;
  int64_t WaitLeavingTimer = -1;
  int32_t WaitEnterLeavingTime = 200;
  int32_t figureID = 0;
  int32_t _controllable = 1;
  // Cleared by every update, for drawing code that draws a figure once a frame (not saved).
  int32_t alreadyDrawn = 0;
  int32_t moveable = 1;
  int32_t greetOthers = 1;
  double lastGreetTime = 0;
  int32_t lastGreetType = -1;
  int32_t lastGreetFigureID = -1;
  // The owning player 1 to 4; 0 for other figures.
  int32_t playerID = 0;
  int32_t hasMasterKey = 0;

  // The building floor of the point, or of the figure's own position for null.
  virtual int32_t GetFloor(const std::shared_ptr<TVec2D>& point = nullptr) = 0;
  // After a saved game was loaded: the sprite again from the registry, waits pulled back to at
  // most WaitEnterLeavingTime ahead.
  virtual void onLoad();
  virtual int32_t onGameStart() { return 0; }
  virtual bool IsControllable() const;
  // Two player figures never accept each other; every other pair does.
  virtual bool IsAcceptingEntityInSameRoom(const std::shared_ptr<TEntity>& entity,
                                           const std::shared_ptr<TRoomBase>& room) const;
  virtual bool IsChangingRoom() const { return false; }
  virtual bool IsEnteringRoom() const { return false; }
  virtual bool IsLeavingRoom() const { return false; }
  // No target and no wait.
  virtual bool IsIdling() const;
  virtual bool IsInBuilding() const { return true; }
  // "" means any room.
  virtual bool IsInRoom(StringView /*roomName*/) const { return false; }
  virtual int32_t GetInRoomID() const { return 0; }
  virtual std::shared_ptr<TRoomBase> GetInRoom() const { return nullptr; }
  virtual int32_t GetUsedDoorID() const { return 0; }
  virtual std::shared_ptr<TRoomDoorBase> GetUsedDoor() const { return nullptr; }
  virtual bool CanMove() const;
  // Whether the other figure stands on the same line within range and ahead of this one (or
  // beside it while this one stands still).
  virtual bool CanSeeFigure(const std::shared_ptr<TFigureBase>& figure, int32_t range) const;
  // 0 outside a room; else LeaveRoom(forced) and 1.
  virtual int32_t KickOutOfRoom(const std::shared_ptr<TFigureBase>& kicker);
  virtual FigureTargetPtr GetTarget() const;
  virtual ObjectPtr GetTargetObject() const;
  virtual void AddTarget(const FigureTargetPtr& target);
  // Clears the queue, then adds.
  virtual void SetTarget(const FigureTargetPtr& target);
  virtual void PrependTarget(const FigureTargetPtr& target);
  // False on an empty queue; else Abort (Finish) of the current target, which leaves the queue.
  virtual bool RemoveCurrentTarget();
  virtual bool FinishCurrentTarget();
  // Empties the queue without telling the targets.
  virtual void ClearTargets() { figureTargets.clear(); }
  // Jumps to the current target's move-to position.
  virtual void MoveToCurrentTarget();
  virtual int32_t SendToOffscreen(bool /*force*/) { return 0; }
  virtual int32_t MoveToOffscreen() { return 0; }
  virtual bool IsOffscreen() const { return false; }
  // An unchanged value does nothing; a change is announced and logged.
  virtual void SetHasMasterKey(bool value);
  // Unless forced, only a controllable figure changes its target; the base uses no coordinates.
  virtual bool _ChangeTarget(int32_t x, int32_t y, bool forceChange);
  virtual bool ForceChangeTarget(int32_t x, int32_t y) { return _ChangeTarget(x, y, true); }
  virtual bool ChangeTarget(int32_t x, int32_t y) { return _ChangeTarget(x, y, false); }
  virtual std::shared_ptr<TVec2D> GetTargetMoveToPosition() const;
  // The position equals the move-to position exactly.
  virtual bool IsAtCurrentTarget() const;
  virtual bool LeaveRoom(bool /*forceLeave*/) { return true; }
  // The figure arrived in front of its target: stops there and waits to enter.
  virtual int32_t ReachTargetStep1();
  // The target is done: finished, announced, and the figure's life ends with removeOnReachTarget.
  virtual int32_t ReachTargetStep2();
  virtual bool TargetNeedsToGetEntered() const { return false; }
  virtual void customReachTargetStep1() { WaitEnterTimer = -1; }
  virtual bool EnterTarget();
  virtual bool CanEnterTarget() const;
  virtual bool IsWaitingToEnter() const;
  virtual bool IsWaitingToLeave() const;
  virtual int32_t EnterLocation(const ObjectPtr& /*location*/, bool /*forceEnter*/) { return 0; }
  virtual String GetAnimationToUse() const;
  virtual int32_t UpdateCustom() { return 0; }
  // The argument is not used.
  virtual int32_t Draw(StringView overwriteAnimation = {}) = 0;
  virtual int32_t FigureMovement() = 0;

  int IsVisible() const override { return 1; }
  int HasCustomSpeedFactorFunc() const override { return 1; }
  float RunCustomSpeedFactorFunc() override;
  float GetDeltaTime() override;
  // See the header; alive tells whether the figure lives on.
  void Update() override;

 protected:
  // An event of the figure (sender the figure).
  void Announce(StringView trigger, const Value& receiver = Value());

 private:
  // Ends the current target with the operation and drops it from the queue; false for none.
  bool EndCurrentTarget(void (TFigureTargetBase::*end)(const std::shared_ptr<TFigureBase>&));
};

using FigureBasePtr = std::shared_ptr<TFigureBase>;

class TFigureBaseCollection : public TEntityCollection {
  ZEVRA_TYPE(TFigureBaseCollection, TEntityCollection)

  // The first collection of the run registers the save-game and game-start listeners.
  TFigureBaseCollection();

  // Filled during UpdateAll, emptied at its end.
  std::vector<FigureBasePtr> figuresToRemove;

  // The one collection, made on first use.
  static std::shared_ptr<TFigureBaseCollection> GetInstance();
  TFigureBaseCollection& Initialize() override;
  // The first figure in key order with the entity id (name, exactly); null for none.
  virtual FigureBasePtr Get(int32_t id) const;
  virtual FigureBasePtr GetByName(StringView figureName) const;
  // Every figure's Update; the figures that died leave the collection afterwards.
  virtual void UpdateAll();
  static int onSaveGameLoad(TEventBase& event);
  static int onGameStart(TEventBase& event);

 protected:
  // The figures of the collection in key order (a snapshot).
  std::vector<FigureBasePtr> Figures() const;
};

class TFigureCollection : public TFigureBaseCollection {
  ZEVRA_TYPE(TFigureCollection, TFigureBaseCollection)

  // The shared collection, a TFigureCollection from now on.
  static std::shared_ptr<TFigureCollection> GetInstance();
};

TFigureBaseCollection& GetFigureBaseCollection();
TFigureCollection& GetFigureCollection();

void InitModuleFigureBase();
