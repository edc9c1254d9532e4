/*
 * Routes room, figure, language and savegame events to handler objects found by room name, and
 * offers the checks by which a handler tells whether a figure concerns its screen. The listeners
 * are static, so they reach the handlers through the one collection, while their links and the
 * last handler looked up sit in a shared state record. Only handlers stored before Initialize runs
 * are initialised by it. On a loaded game the name map is emptied and filled again by the handlers
 * themselves before they hear of the load.
 */
#include "game/ingame/roomhandler.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconfig.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerbase.h"
#include "game/building/buildingevents.h"

namespace {

constexpr int kEscape = 27;
constexpr int64_t kEscapeBlockMs = 150;

// lastHandler is an owning pointer, so the handler it names stays alive even after another one
// took its place in the map.
struct CollectionState {
  ListenerLinks links;
  RoomHandlerPtr lastHandler;
};

CollectionState& State() { return SharedState<CollectionState>::Get(); }

// A missing player and a figure of another type both end as null, so callers need only one test.
FigureBasePtr PlayerFigure() {
  const auto player = GetPlayerBase(-1);
  return player ? std::dynamic_pointer_cast<TFigureBase>(player->GetFigure()) : nullptr;
}

// The observed object need not be a figure; the cast then gives null and GetObservedFigure falls
// back to the active player's figure.
FigureBasePtr ObservedFigureObject() {
  return std::dynamic_pointer_cast<TFigureBase>(GameConfig().GetObservedObject());
}

// With allowChangingRoom false, a figure that still stands in the named room but is already on its
// way out or in counts as absent. A figure outside a room has a null room and gives false.
bool FigureInRoom(const FigureBasePtr& figure, StringView roomName, bool allowChangingRoom) {
  if (!figure) return false;
  if (!allowChangingRoom && figure->IsChangingRoom()) return false;
  const auto room = figure->GetInRoom();
  return room && room->GetName() == roomName;
}

// The lower-case trigger, for the line that reports an event without a room.
int ReportNoRoom(StringView listener, const TEventBase& event) {
  GetConsole().WriteLine(String(listener) + u": room stored elsewhere: " + event.getTrigger());
  return 0;
}

// Stores the result even when it is null, so an event from a room without a handler clears the
// previous one. The room must not be null; both callers test it first.
RoomHandlerPtr HandlerFor(const RoomBasePtr& room) {
  auto handler = GetRoomHandlerCollection().GetHandler(room->GetName());
  State().lastHandler = handler;
  return handler;
}

}  // namespace

// TRoomHandler -----------------------------------------------------------------------------------

int TRoomHandler::onForcefullyLeaveRoom(TEventBase& event) {
  const auto figure = event.GetSender().As<TFigureBase>();
  // Pointers are compared, so another player's figure leaves the screen alone. The null test comes
  // first, otherwise a missing sender would equal a missing player figure.
  if (!figure || figure != PlayerFigure()) return 0;
  AbortScreenActions();
  return 1;
}

std::vector<TEventListenerLinkPtr> TRoomHandler::_RegisterScreenHandler(
    TEventListenerRunFunction::Function update, TEventListenerRunFunction::Function draw,
    const std::shared_ptr<TScreen>& screen) {
  // Without a screen there is no sender to limit the two listeners to, so neither is registered.
  if (!screen) return {};
  auto& bus = EventManager();
  return {bus.registerListenerFunction(RoomEvent::kOnScreenUpdate, std::move(update), Value(screen)),
          bus.registerListenerFunction(RoomEvent::kOnScreenDraw, std::move(draw), Value(screen))};
}

FigureBasePtr TRoomHandler::GetObservedFigure() {
  if (auto observed = ObservedFigureObject()) return observed;
  return PlayerFigure();
}

bool TRoomHandler::CheckPlayerInRoom(StringView roomName, bool allowChangingRoom) {
  const auto figure = PlayerFigure();
  const auto observed = GameConfig().GetObservedObject();
  // The object is compared before any cast, so observing something that is not a figure also makes
  // the player count as absent. With nothing observed the room test alone decides.
  if (observed && observed != figure) return false;
  return FigureInRoom(figure, roomName, allowChangingRoom);
}

bool TRoomHandler::CheckObservedFigureInRoom(StringView roomName, bool allowChangingRoom) {
  return FigureInRoom(GetObservedFigure(), roomName, allowChangingRoom);
}

bool TRoomHandler::IsRoomOwner(const FigureBasePtr& figure, const RoomBasePtr& room) {
  if (!room) Throw(u"IsRoomOwner: room-object is null.");
  if (!figure) Throw(u"IsRoomOwner: figure-object is null.");
  // The test for 0 keeps a figure without a player from owning unowned rooms: playerID 0 with
  // owner 0 gives false, 2 with 2 gives true.
  return figure->playerID != 0 && figure->playerID == room->owner;
}

bool TRoomHandler::IsObservedFiguresRoom(const RoomBasePtr& room) {
  if (!room) return false;
  const auto figure = GetObservedFigure();
  // Null and ids below 1 give false here, where IsRoomOwner raises for a null room or figure.
  if (!figure || figure->playerID < 1) return false;
  return figure->playerID == room->owner;
}

bool TRoomHandler::IsPlayersRoom(const RoomBasePtr& room) {
  const auto player = GetPlayerBase(-1);
  return room && player && player->playerID == room->owner;
}

bool TRoomHandler::IsObservedFigure(const FigureBasePtr& figure) {
  if (!figure) return false;
  if (GameConfig().IsObserved(figure)) return true;
  // A figure with the active player's id passes even while GameConfig observes something else.
  return GetPlayerBaseCollection().playerID == figure->playerID;
}

// TRoomHandlerCollection -------------------------------------------------------------------------

std::shared_ptr<TRoomHandlerCollection> TRoomHandlerCollection::GetInstance() {
  return InstanceSlot<TRoomHandlerCollection>::Get();
}

void TRoomHandlerCollection::SetHandler(StringView roomName, const RoomHandlerPtr& handler) {
  handlers->Insert(Value(String(roomName)), handler);
}

RoomHandlerPtr TRoomHandlerCollection::GetHandler(StringView roomName) const {
  return handlers->ValueForKey(Value(String(roomName))).As<TRoomHandler>();
}

std::vector<RoomHandlerPtr> TRoomHandlerCollection::AllHandlers() const {
  std::vector<RoomHandlerPtr> all;
  for (const auto& [name, value] : *handlers) {
    if (auto handler = value.As<TRoomHandler>()) all.push_back(std::move(handler));
  }
  return all;
}

std::vector<RoomHandlerPtr> TRoomHandlerCollection::DistinctHandlers() const {
  std::vector<RoomHandlerPtr> distinct;
  for (auto& handler : AllHandlers()) {
    // Pointer identity decides, and the first place found is kept: a handler X under "a" and "c"
    // and Y under "b" give X, Y.
    if (std::find(distinct.begin(), distinct.end(), handler) == distinct.end()) distinct.push_back(handler);
  }
  return distinct;
}

void TRoomHandlerCollection::Initialize() {
  // The loop walks a list of its own, so a handler may store itself in the map from within
  // Initialize.
  for (const auto& handler : DistinctHandlers()) handler->Initialize();
  // clang-format off
  State().links.Replace({
      {RoomEvent::kOnUpdate,                 &onHandleRoom},
      {RoomEvent::kOnDraw,                   &onHandleRoom},
      {RoomEvent::kOnBeginEnter,             &onHandleRoom},
      {RoomEvent::kOnFinishLeave,            &onHandleRoom},
      {FigureEvent::kOnTryLeaveRoom,         &onHandleFigureInRoom},
      {FigureEvent::kOnForcefullyLeaveRoom,  &onHandleFigureInRoom},
      {LanguageEvent::kOnSetLanguage,        &onSetLanguage},
      {SaveGameEvent::kOnBeginLoad,          &onSaveGameBeginLoad},
      {SaveGameEvent::kOnLoad,               &onSaveGameLoad},
  });
  // clang-format on
}

// The room is the sender of these events. The handler's answer is dropped and 0 returned in every
// case, so a hook can only pass something on through the event or its own state.
int TRoomHandlerCollection::onHandleRoom(TEventBase& event) {
  const auto room = event.GetSender().As<TRoomBase>();
  if (!room) return ReportNoRoom(u"onHandleRoom", event);
  const auto handler = HandlerFor(room);
  if (!handler) return 0;
  if (event.isTrigger(RoomEvent::kOnUpdate)) {
    auto& keys = KeyManager();
    // The order of the two tests matters: the abort is tried only on an Esc press, and the key is
    // consumed only if something was aborted. This runs before onUpdateRoom, which therefore
    // already sees the screen without the drag and the key reset.
    if (keys.isHit(kEscape) && handler->AbortScreenActions()) {
      keys.resetKey(kEscape);
      keys.blockKey(kEscape, kEscapeBlockMs);
    }
    handler->onUpdateRoom(event);
  } else if (event.isTrigger(RoomEvent::kOnDraw)) {
    handler->onDrawRoom(event);
  } else if (event.isTrigger(RoomEvent::kOnBeginEnter)) {
    handler->onEnterRoom(event);
  } else if (event.isTrigger(RoomEvent::kOnFinishLeave)) {
    handler->onLeaveRoom(event);
  }
  return 0;
}

int TRoomHandlerCollection::onHandleFigureInRoom(TEventBase& event) {
  // Figure events have the roles the other way round from room events: the figure sends them and
  // the room is the receiver.
  const auto room = event.GetReceiver().As<TRoomBase>();
  if (!room) return ReportNoRoom(u"onHandleFigureInRoom", event);
  const auto handler = HandlerFor(room);
  if (!handler) return 0;
  if (event.isTrigger(FigureEvent::kOnTryLeaveRoom)) {
    handler->onTryLeaveRoom(event);
  } else if (event.isTrigger(FigureEvent::kOnForcefullyLeaveRoom)) {
    handler->onForcefullyLeaveRoom(event);
  }
  return 0;
}

int TRoomHandlerCollection::onSetLanguage(TEventBase&) {
  // A handler under two names is called twice, so SetLanguage has to bear being repeated.
  for (const auto& handler : GetRoomHandlerCollection().AllHandlers()) handler->SetLanguage();
  return 0;
}

int TRoomHandlerCollection::onSaveGameBeginLoad(TEventBase& event) {
  for (const auto& handler : GetRoomHandlerCollection().AllHandlers()) handler->onSaveGameBeginLoad(event);
  return 0;
}

int TRoomHandlerCollection::onSaveGameLoad(TEventBase& event) {
  TLogger::Log(u"TRoomHandlerCollection", u"Savegame loaded - reassigning handlers",
               LOG_SAVELOAD | LOG_DEBUG);
  auto& collection = GetRoomHandlerCollection();
  // Taken before the map is cleared: this vector is then the list of who has to register again,
  // and its pointers keep the handlers alive meanwhile.
  const auto distinct = collection.DistinctHandlers();
  collection.handlers->Clear();
  for (const auto& handler : distinct) handler->RegisterHandler();
  // The map is read anew instead of reusing the first list, because a handler may have stored
  // another instance than itself, as the ad agency's RegisterHandler does.
  for (const auto& handler : collection.AllHandlers()) handler->onSaveGameLoad(event);
  return 0;
}

RoomHandlerPtr TRoomHandlerCollection::GetLastHandler() { return State().lastHandler; }

TRoomHandlerCollection& GetRoomHandlerCollection() { return *TRoomHandlerCollection::GetInstance(); }

void InitModuleRoomHandler() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleInput();
  InitModuleScreen();
  InitModuleGameConfig();
  InitModulePlayerBase();
  InitModuleRoomBase();
  InitModuleFigureBase();
  using H = TRoomHandler;
  // The names are plain strings, so renaming a method does not change them. Static members are
  // entered with Function, instance members with Method.
  RegisterType<H>()
      .Method(u"onUpdateRoom", &H::onUpdateRoom)
      .Method(u"onDrawRoom", &H::onDrawRoom)
      .Method(u"onLeaveRoom", &H::onLeaveRoom)
      .Method(u"onEnterRoom", &H::onEnterRoom)
      .Method(u"onTryLeaveRoom", &H::onTryLeaveRoom)
      .Method(u"onSaveGameBeginLoad", &H::onSaveGameBeginLoad)
      .Method(u"onSaveGameLoad", &H::onSaveGameLoad)
      .Method(u"RegisterHandler", &H::RegisterHandler)
      .Method(u"Initialize", &H::Initialize)
      .Method(u"onForcefullyLeaveRoom", &H::onForcefullyLeaveRoom)
      .Method(u"AbortScreenActions", &H::AbortScreenActions)
      .Method(u"SetLanguage", &H::SetLanguage)
      .Function(u"GetObservedFigure", &H::GetObservedFigure)
      .Function(u"CheckPlayerInRoom", &H::CheckPlayerInRoom)
      .Function(u"CheckObservedFigureInRoom", &H::CheckObservedFigureInRoom)
      .Function(u"IsRoomOwner", &H::IsRoomOwner)
      .Function(u"IsObservedFiguresRoom", &H::IsObservedFiguresRoom)
      .Function(u"IsPlayersRoom", &H::IsPlayersRoom)
      .Function(u"IsObservedFigure", &H::IsObservedFigure);
  using C = TRoomHandlerCollection;
  RegisterType<C>()
      .Field(u"handlers", &C::handlers)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"SetHandler", &C::SetHandler)
      .Method(u"GetHandler", &C::GetHandler)
      .Method(u"Initialize", &C::Initialize)
      .Function(u"onHandleRoom", &C::onHandleRoom)
      .Function(u"onHandleFigureInRoom", &C::onHandleFigureInRoom)
      .Function(u"onSetLanguage", &C::onSetLanguage)
      .Function(u"onSaveGameBeginLoad", &C::onSaveGameBeginLoad)
      .Function(u"onSaveGameLoad", &C::onSaveGameLoad);
}
