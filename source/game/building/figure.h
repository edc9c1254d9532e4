// The building's figure: a TFigureBase that walks along its floor, rides the elevator and enters
// and leaves rooms through a timed protocol.
//
// Walking: ChangeTarget(x, y) picks the goal on the floor of y (a door lying there becomes the
// target, and the goal its middle), clamps it to the walkable width (15 to 454; on floor 0 down to
// the off-screen x -200), leaves the figure's room and walks at initialdx pixels per building
// second until the next step would reach or pass the goal. A plain point is then done; a door or
// hotspot is entered after a 200 ms wait (a door whose room id names no room is given up there,
// without events). A goal on another floor makes the figure walk to the elevator's door, call it,
// board, ride and walk on.
//
// Rooms: it asks to enter (and may be refused with a reason), begins entering (the room takes it in
// and opens the door), and finishes after changingRoomTime milliseconds, on whichever of the
// building clock and the real clock runs out first; leaving runs the same way.
//
// Drawing: one frame of its animations, tweened between logic steps, fading while it changes rooms
// (on the larger of the building and the real elapsed time, so the fade ends with the change), and
// a greeting balloon when it passes another figure.
//
//   auto figure = std::make_shared<TFigure>();
//   figure->Create(u"Player1", sprite, 200, 2, 90);  // x 200 on floor 2, into the collection
//   figure->SendToDoor(door, false);
//   GetFigureCollection().UpdateAll();               // once per frame
//   figure->Draw();
//
// Events (sender the figure, receiver the room; data keys in brackets): "figure.onEnterRoom" [room,
// door], "figure.onTryEnterRoom" [door] (a veto stops the entry), "figure.onFailEnterRoom" [reason:
// "blocked", "locked" (no key) or "inuse", door], "figure.onBeginEnterRoom",
// "figure.onFinishEnterRoom" [room, door], "figure.onLeaveRoom", "figure.onTryLeaveRoom" [door] (a
// veto keeps the figure in, also a forced or kicked one), "figure.onForcefullyLeaveRoom" [door],
// "figure.onBeginLeaveRoom", "figure.onFinishLeaveRoom", "figure.SetInRoom"; and "room.kickFigure"
// [figure, door] with sender the room and no receiver. The room adds its own events (roombase.h).
//
// The figure links to its rooms and door weakly: a room holds its figures as occupants, and rooms
// and doors live in their collections.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/time.h"
#include "game/building/buildingsound.h"
#include "game/building/figurebase.h"

class TRoomDoor;

class TFigure : public TFigureBase {
  ZEVRA_TYPE(TFigure, TFigureBase)

  // Why an entry was refused.
  static constexpr StringView REASON_BLOCKED = u"blocked";
  static constexpr StringView REASON_LOCKED = u"locked";
  static constexpr StringView REASON_INUSE = u"inuse";

  // 1: the figure fades while it changes rooms.
  int32_t fadeOnChangingRoom = 0;
  // Paces "figure.onSyncTimer".
  std::shared_ptr<TIntervalTimer> SyncTimer = TIntervalTimer::Create(2500, 0, 0, 0);
  // Made on first use; not saved.
  std::shared_ptr<TFigureBaseSoundSource> _soundSource;
  // 1: the figure is not snapped to floors.
  int32_t useAbsolutePosition = 0;

  // The door it entered its room through, the room it was in before its last SetInRoom, and the
  // room it is in (also while entering and leaving).
  std::shared_ptr<TRoomDoorBase> GetUsedDoorField() const { return usedDoor_.lock(); }
  void SetUsedDoorField(const std::shared_ptr<TRoomDoorBase>& door) { usedDoor_ = door; }
  RoomBasePtr GetFromRoom() const { return fromRoom_.lock(); }
  void SetFromRoom(const RoomBasePtr& room) { fromRoom_ = room; }
  RoomBasePtr GetInRoomField() const { return inRoom_.lock(); }
  void SetInRoomField(const RoomBasePtr& room) { inRoom_ = room; }

  // Greetings: a balloon shows for 1000 ms; the same greeting starts again after 8000 ms; figures
  // greet within 50 pixels.
  static constexpr int32_t kGreetShowMs = 1000;
  static constexpr int32_t kGreetRepeatMs = 8000;
  static constexpr int32_t kGreetRange = 50;
  // The walkable goal x on every floor, and the left limit above the ground floor.
  static constexpr int32_t kWalkMaxX = 454;
  static constexpr int32_t kWalkMinX = 15;

  // The sprite with the five animations, named, standing at x on the floor, into the collection.
  virtual std::shared_ptr<TFigure> Create(StringView figureName, const std::shared_ptr<TSprite>& figureSprite,
                                          float x, int32_t onFloor, float speed);
  // The floor of the building at the point's (or the figure's) y.
  int32_t GetFloor(const std::shared_ptr<TVec2D>& point = nullptr) override;
  // Hooks of arriving at the target and at the elevator; nothing here.
  virtual void onReachTarget() {}
  virtual void onReachElevator() {}
  // The target's floor differs from the figure's.
  virtual bool HasToChangeFloor() const;
  // Exactly on its floor's line.
  virtual bool IsOnFloor();
  virtual bool IsAtElevator() const;
  virtual bool IsInElevator() const;
  // Standing still within a pixel of its target on its floor.
  virtual bool IsInFrontOfTarget() const;
  // 1 with a non-player figure involved; else 0 on an even floor, 2 on an odd one.
  virtual int32_t GetGreetingTypeForFigure(const std::shared_ptr<TFigure>& figure);
  virtual void GreetPeopleOnSameFloor();
  // Walks (forced: as an order it cannot refuse) to the door's middle; 0.
  virtual int32_t SendToDoor(const ObjectPtr& door, bool forceSend = false);
  // Taken as written by the game's scripts: the y adds the building's own y. Nothing calls it.
  virtual int32_t GoToCoordinatesRelative(int32_t relX, int32_t relFloor);
  // Calls the elevator when standing at it (not when it is at the figure's floor already).
  virtual int32_t CallElevator();
  // Boards and names the target's floor.
  virtual int32_t GoOnBoardAndSendElevator();
  static std::shared_ptr<TVec2D> GetMoveToPosition(const FigureTargetPtr& target);
  // Some route of the elevator belongs to the figure.
  virtual bool IsElevatorCalled() const;
  // The top left of the sprite frame: the tweened feet position moved by half the width and the
  // sprite's height, plus PosOffset.
  virtual std::shared_ptr<TVec2D> GetRenderAtPosition();
  // A developer overlay at the position (null: beside the figure).
  virtual void RenderDebug(const std::shared_ptr<TVec2D>& position = nullptr);
  // The argument is not used.
  int32_t Draw(StringView overwriteAnimation = {}) override;
  int32_t FigureMovement() override;
  // Zero while riding the elevator (the cabin moves the figure).
  std::shared_ptr<TVec2D> GetVelocity() const override;
  bool IsIdling() const override;
  // See the header. False for the same target, the own room's door, a goal off the floors, and
  // (unless forced) while uncontrollable or riding.
  bool _ChangeTarget(int32_t x, int32_t y, bool forceChange) override;
  int32_t SendToOffscreen(bool force) override;
  int32_t MoveToOffscreen() override;
  bool IsOffscreen() const override;
  std::shared_ptr<TVec2D> GetTargetMoveToPosition() const override;
  void customReachTargetStep1() override;
  bool TargetNeedsToGetEntered() const override;
  // "figure.onEnterTarget", then a door's room is entered; a door to no room ends the goal quietly.
  bool EnterTarget() override;
  String GetAnimationToUse() const override;
  // The base's reload; the live room and door of the same ids; a room that lost the figure takes it
  // in again; the targets of an older saved game each become the only target in turn.
  void onLoad() override;
  virtual std::shared_ptr<TFigureBaseSoundSource> GetSoundSource();

  bool IsChangingRoom() const override;
  bool IsEnteringRoom() const override { return currentAction == ACTION_ENTERING; }
  bool IsLeavingRoom() const override { return currentAction == ACTION_LEAVING; }
  // Not changing rooms and in no room.
  bool IsInBuilding() const override;
  // "": in any room; else the room's GetName, ignoring case.
  bool IsInRoom(StringView roomName) const override;
  RoomBasePtr GetInRoom() const override { return GetInRoomField(); }
  int32_t GetInRoomID() const override;
  std::shared_ptr<TRoomDoorBase> GetUsedDoor() const override { return GetUsedDoorField(); }
  int32_t GetUsedDoorID() const override;
  // Only in the building, then as the base allows.
  bool CanMove() const override;
  // In a room that shows its occupants, in the building or in a door.
  int IsVisible() const override;

  // The master key, no player, a "boss" room or an unowned (0) room open every door; else only the
  // player's own rooms.
  virtual bool HasKeyForRoom(const RoomBasePtr& room) const;
  // The room takes the figure in (it stays in the room it was in); "figure.SetInRoom".
  virtual void SetInRoom(const RoomBasePtr& room);
  // A door or a room: EnterRoom. 0.
  int32_t EnterLocation(const ObjectPtr& location, bool forceEnter) override;
  // True while already changing rooms or already in the room; false when neither room nor door can
  // be found, or the entry is refused or vetoed.
  virtual bool EnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room,
                         bool forceEnter);
  virtual bool TryEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room,
                            bool forceEnter);
  // Starts the timed entry; the owner's entry kicks other players' figures out first.
  virtual bool BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room);
  virtual bool FinishEnterRoom();
  // Announces the refusal and returns the figure to the building; false.
  virtual bool FailEnterRoom(const RoomBasePtr& room, const std::shared_ptr<TRoomDoorBase>& door,
                             StringView reason);
  virtual bool CanEnterRoom(const RoomBasePtr& room) const;
  // True outside a room or while leaving; false when the room or a listener keeps the figure in.
  bool LeaveRoom(bool forceLeave) override;
  // False when a listener vetoed "figure.onTryLeaveRoom".
  virtual bool TryLeaveRoom(bool forceLeave);
  virtual bool BeginLeaveRoom();
  virtual int32_t FinishLeaveRoom();
  virtual bool CanLeaveRoom(const RoomBasePtr& room) const;
  // Sends the figure out through its door (the room's main door without one); 0 outside a room or
  // for itself as kicker.
  int32_t KickOutOfRoom(const std::shared_ptr<TFigureBase>& kicker) override;
  // A figure entering without a room for more than 5 s after its enter wait starts over.
  virtual void FixBrokenEnterLeavingStates();
  // The timed end of a room change, the repair of a broken one, the base's update, then the
  // elevator (call, board, leave) and the sync event.
  void Update() override;

 protected:
  // Whether the walk may set a velocity now: CanMove here (the janitor stands while he sweeps).
  virtual bool CanWalk() const { return CanMove(); }
  // The x the walk heads for: the target's as an integer, or the elevator's door centre while the
  // target lies on another floor; call only with a target that has a move-to position.
  float WalkTargetX() const;

 private:
  // Sets the four changing-room times from now and the fading for the room.
  void StartChangingRoom(const RoomBasePtr& room);
  // An event of the figure with data, receiver the room; returns it for its veto.
  std::shared_ptr<TEventSimple> AnnounceToRoom(StringView trigger, const std::shared_ptr<TData>& data,
                                               const RoomBasePtr& room);

  // Walking to the target (or the elevator) and arriving there.
  void WalkToTarget();
  void UpdateElevatorUse();
  void DrawGreeting(const std::shared_ptr<TFigure>& other, double elapsed);

  std::weak_ptr<TRoomDoorBase> usedDoor_;
  std::weak_ptr<TRoomBase> fromRoom_;
  std::weak_ptr<TRoomBase> inRoom_;
};

using TFigurePtr = std::shared_ptr<TFigure>;

void InitModuleFigure();
