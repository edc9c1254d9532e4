// The building's figure: a TFigureBase that enters and leaves rooms through a timed protocol. It
// asks to enter (and may be refused with a reason), begins entering (the room takes it in and
// opens the door), and finishes after changingRoomTime milliseconds, on whichever of the building
// clock and the real clock runs out first; leaving runs the same way and takes the room twice as
// long. Walking to doors and the elevator are not built yet: FigureMovement only stops the figure.
//
//   auto figure = std::make_shared<TFigure>();
//   figure->playerID = 1;
//   figure->EnterRoom(nullptr, office, false);       // the room's first door
//   figure->Update();                                // finishes the entry once its time is up
//   figure->LeaveRoom(false);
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

  // The floor of the building at the point's (or the figure's) y.
  int32_t GetFloor(const std::shared_ptr<TVec2D>& point = nullptr) override;
  int32_t Draw(StringView /*overwriteAnimation*/ = {}) override { return 0; }
  // The figure does not walk yet: it stands.
  int32_t FigureMovement() override;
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
  // The timed end of a room change, the repair of a broken one, then the base's update.
  void Update() override;

 private:
  // Sets the four changing-room times from now and the fading for the room.
  void StartChangingRoom(const RoomBasePtr& room);
  // An event of the figure with data, receiver the room; returns it for its veto.
  std::shared_ptr<TEventSimple> AnnounceToRoom(StringView trigger, const std::shared_ptr<TData>& data,
                                               const RoomBasePtr& room);

  std::weak_ptr<TRoomDoorBase> usedDoor_;
  std::weak_ptr<TRoomBase> fromRoom_;
  std::weak_ptr<TRoomBase> inRoom_;
};

using TFigurePtr = std::shared_ptr<TFigure>;

void InitModuleFigure();
