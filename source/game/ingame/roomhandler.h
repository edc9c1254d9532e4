// Room handlers: the behaviour of a room (the ad agency's shelves, for instance) lives in a
// TRoomHandler, and the one TRoomHandlerCollection passes every room and figure event to the
// handler stored under the name of the room concerned. Room names match exactly ("adagency" hears
// nothing of a room named "AdAgency"); triggers match in any case. Dispatch looks the handler up
// when the event arrives, so a handler stored after Initialize still hears its room.
//
//   class TShelfRoom : public TRoomHandler {
//     void RegisterHandler() override { GetRoomHandlerCollection().SetHandler(u"shelves",
//     Self<TShelfRoom>()); } void Initialize() override { RegisterHandler(); } int onUpdateRoom(TEventBase&
//     event) override;           // sender: the room
//   };
//   GetRoomHandlerCollection().Initialize();                   // every stored handler, then the listeners
//
// Events heard: "room.onUpdate", "room.onDraw", "room.onBeginEnter", "room.onFinishLeave" (sender
// the room); "figure.onTryLeaveRoom", "figure.onForcefullyLeaveRoom" (receiver the room; a veto the
// handler sets stays on the event for the figure to read); "Language.onSetLanguage",
// "SaveGame.OnBeginLoad", "SaveGame.OnLoad". While a room updates, an Esc press that the handler
// uses to abort its screen actions is swallowed (reset and blocked for 150 ms), so that it does not
// also leave the room.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/containers.h"
#include "game/building/figurebase.h"
#include "game/building/roombase.h"

class TScreen;

class TRoomHandler : public TObject {
  ZEVRA_TYPE(TRoomHandler, TObject)

  // The room hooks; each answers 1 and does nothing here.
  virtual int onUpdateRoom(TEventBase& /*event*/) { return 1; }
  virtual int onDrawRoom(TEventBase& /*event*/) { return 1; }
  virtual int onLeaveRoom(TEventBase& /*event*/) { return 1; }
  virtual int onEnterRoom(TEventBase& /*event*/) { return 1; }
  virtual int onTryLeaveRoom(TEventBase& /*event*/) { return 1; }
  virtual int onSaveGameBeginLoad(TEventBase& /*event*/) { return 1; }
  virtual int onSaveGameLoad(TEventBase& /*event*/) { return 1; }
  // Stores the handler under its room names.
  virtual void RegisterHandler() = 0;
  virtual void Initialize() = 0;
  // When the sender is the active player's figure: AbortScreenActions and 1; else 0.
  virtual int onForcefullyLeaveRoom(TEventBase& event);
  // Whether something (a drag, a dialogue) was aborted; nothing here.
  virtual bool AbortScreenActions() { return false; }
  virtual int SetLanguage() { return 0; }

  // "room.onScreenUpdate" and "room.onScreenDraw" limited to the screen as sender; the two links in
  // that order, none without a screen.
  static std::vector<TEventListenerLinkPtr> _RegisterScreenHandler(TEventListenerRunFunction::Function update,
                                                                   TEventListenerRunFunction::Function draw,
                                                                   const std::shared_ptr<TScreen>& screen);
  // The figure GameConfig observes, else the active player's figure.
  static FigureBasePtr GetObservedFigure();
  // Whether the active player's figure is in a room named roomName. False while another object is
  // observed, without a figure, outside a room, and while changing rooms unless allowed.
  static bool CheckPlayerInRoom(StringView roomName, bool allowChangingRoom);
  // The same test for the observed figure (the active player's without one).
  static bool CheckObservedFigureInRoom(StringView roomName, bool allowChangingRoom);
  // A player figure (playerID not 0) that owns the room. Raises for a null figure or room.
  static bool IsRoomOwner(const FigureBasePtr& figure, const RoomBasePtr& room);
  static bool IsObservedFiguresRoom(const RoomBasePtr& room);
  static bool IsPlayersRoom(const RoomBasePtr& room);
  static bool IsObservedFigure(const FigureBasePtr& figure);
};

using RoomHandlerPtr = std::shared_ptr<TRoomHandler>;

class TRoomHandlerCollection : public TObject {
  ZEVRA_TYPE(TRoomHandlerCollection, TObject)

  // Room name (exact) -> TRoomHandler; one handler may stand under several names.
  std::shared_ptr<TMap> handlers = std::make_shared<TMap>();

  static std::shared_ptr<TRoomHandlerCollection> GetInstance();
  // Replaces a handler stored under the name.
  virtual void SetHandler(StringView roomName, const RoomHandlerPtr& handler);
  virtual RoomHandlerPtr GetHandler(StringView roomName) const;
  // Initialises every distinct handler in name order, then replaces the listeners of an earlier
  // Initialize by a new set.
  virtual void Initialize();

  static int onHandleRoom(TEventBase& event);
  static int onHandleFigureInRoom(TEventBase& event);
  static int onSetLanguage(TEventBase& event);
  static int onSaveGameBeginLoad(TEventBase& event);
  // The handlers store themselves anew (a loaded game may have dropped them), then hear the load.
  static int onSaveGameLoad(TEventBase& event);
  // The handler that received the last dispatched room event, or null.
  static RoomHandlerPtr GetLastHandler();

 protected:
  // Every stored handler once, in name order.
  std::vector<RoomHandlerPtr> DistinctHandlers() const;
  // Every stored value, a handler under two names twice.
  std::vector<RoomHandlerPtr> AllHandlers() const;
};

TRoomHandlerCollection& GetRoomHandlerCollection();

void InitModuleRoomHandler();
