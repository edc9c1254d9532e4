// The event names the building raises: its rooms, figures, hotspots and the deliveries of the
// public authorities. Raisers and listeners use these constants, so a misspelt trigger does not
// compile and a search for a constant finds every raiser and listener; the bus matches triggers in
// any case, the texts stay as they are.
//
//   TEventSimple::Create(RoomEvent::kOnBeginEnter, nullptr, Value(room), Value(entity))->Trigger();
//   EventManager().registerListenerFunction(FigureEvent::kOnReachTarget, &OnFigureReachTarget);
//
// Each line names the sender and the data keys. A room's "room.onFinishEnter"/"room.onFinishLeave"
// can come twice for one move (docs/game.md). The names the foundation listens to are in
// game/base/baseevents.h (included here).
#pragma once

#include "Qelt/platform/text.h"
#include "game/base/baseevents.h"

namespace RoomEvent {
// Sender the room; "roomGUID", "owner", "oldOwner".
inline constexpr StringView kOnBeginRental = u"room.onBeginRental";
// Sender the room; "roomGUID", "owner", "oldOwner".
inline constexpr StringView kOnCancelRental = u"room.onCancelRental";
// Sender the room; "roomGUID", "roomSignMovedByPlayers", "roomSignLastMoveByPlayerID".
inline constexpr StringView kOnBombExplosion = u"room.onBombExplosion";
// Sender the room; "roomGUID".
inline constexpr StringView kOnMarshalVisit = u"room.onMarshalVisit";
// Sender the room; "roomGUID".
inline constexpr StringView kOnRenovation = u"room.onRenovation";
// Sender the room; "roomGUID", "newBlockedState", "blockTimeInSeconds".
inline constexpr StringView kOnSetBlocked = u"room.onSetBlocked";
// Sender the room; "oldOwner", "newOwner". A veto keeps the owner.
inline constexpr StringView kOnChangeOwner = u"room.onChangeOwner";
// Sender the room; no data.
inline constexpr StringView kOnDraw = u"room.onDraw";
// The fixed parts of "room.<name>.onDraw", raised after kOnDraw under the room's name.
inline constexpr StringView kNamedPrefix = u"room.";
inline constexpr StringView kNamedOnDrawSuffix = u".onDraw";
// Sender the room; no data.
inline constexpr StringView kOnUpdate = u"room.onUpdate";
// Sender the room, after kOnUpdate; no data.
inline constexpr StringView kOnUpdateDone = u"room.onUpdateDone";
// Sender the current screen; "room", "owner".
inline constexpr StringView kOnScreenDraw = u"room.onScreenDraw";
// Sender the current screen; "room", "owner".
inline constexpr StringView kOnScreenUpdate = u"room.onScreenUpdate";
// Sender the room, receiver the entity; no data.
inline constexpr StringView kOnBeginEnter = u"room.onBeginEnter";
// Sender the room, receiver the entity; "door".
inline constexpr StringView kOnFinishEnter = u"room.onFinishEnter";
// Not raised in this system; the room screens expect the room as sender, the figure as receiver.
inline constexpr StringView kOnEnter = u"room.onEnter";
// Sender the room, receiver the entity; no data.
inline constexpr StringView kOnBeginLeave = u"room.onBeginLeave";
// Sender the room, receiver the entity; "door".
inline constexpr StringView kOnFinishLeave = u"room.onFinishLeave";
// Sender the room, raised by the figure kicked out; "door", "figure".
inline constexpr StringView kKickFigure = u"room.kickFigure";
}  // namespace RoomEvent

// The figure's names that the players relay (kOnReachTarget, kOnBeginEnterRoom, kOnFinishEnterRoom,
// kOnFailEnterRoom, kOnFinishLeaveRoom) are in game/base/baseevents.h.
namespace FigureEvent {
// Sender the figure; no data.
inline constexpr StringView kOnSetHasMasterkey = u"figure.onSetHasMasterkey";
// Sender the figure; no data, or "x", "y", "forceChange" from a figure changing its target.
inline constexpr StringView kOnChangeTarget = u"figure.onChangeTarget";
// Sender the figure, receiver the target; no data.
inline constexpr StringView kOnBeginReachTarget = u"figure.onBeginReachTarget";
// Sender the figure, receiver the target object; no data.
inline constexpr StringView kOnEnterTarget = u"figure.onEnterTarget";
// Sender the figure, receiver the room or none; no data.
inline constexpr StringView kSetInRoom = u"figure.SetInRoom";
// Sender the figure, receiver the room; "door", "room".
inline constexpr StringView kOnEnterRoom = u"figure.onEnterRoom";
// Sender the figure, receiver the room; "door". A veto refuses the entering.
inline constexpr StringView kOnTryEnterRoom = u"figure.onTryEnterRoom";
// Sender the figure, receiver the room; no data.
inline constexpr StringView kOnLeaveRoom = u"figure.onLeaveRoom";
// Sender the figure, receiver the room; "door".
inline constexpr StringView kOnForcefullyLeaveRoom = u"figure.onForcefullyLeaveRoom";
// Sender the figure, receiver the room; "door". A veto keeps the figure in the room.
inline constexpr StringView kOnTryLeaveRoom = u"figure.onTryLeaveRoom";
// Sender the figure, receiver the room; no data.
inline constexpr StringView kOnBeginLeaveRoom = u"figure.onBeginLeaveRoom";
// Sender the figure, when its sync timer ran out; no data.
inline constexpr StringView kOnSyncTimer = u"figure.onSyncTimer";
}  // namespace FigureEvent

namespace HotspotEvent {
// Sender the hotspot; an empty data block.
inline constexpr StringView kOnClick = u"hotspot.onClick";
}  // namespace HotspotEvent

namespace PublicAuthoritiesEvent {
// No sender, receiver the player; "targetProgrammeGUID", "confiscatedProgrammeGUID".
inline constexpr StringView kOnConfiscateProgrammeLicence = u"publicAuthorities.onConfiscateProgrammeLicence";
}  // namespace PublicAuthoritiesEvent
