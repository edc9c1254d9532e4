/*
 * Ties the screens to the rooms and figures of a running game. The registry reader's event creates
 * the room screens, and a room's enter event later makes one of them current. In each frame Update
 * and Draw of an in-game screen hand over to the virtual UpdateContent and DrawContent, which a
 * room screen fills with the room of the player's figure. Backgrounds are held as sprite names and
 * looked up anew whenever they are drawn. InitModuleGameScreen has to run before the configuration
 * is read, since it registers the listener that creates the room screens.
 */
#include "game/ingame/gamescreen.h"

#include "Qelt/core/coreevents.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/core/soundmanager.h"
#include "Qelt/core/time.h"
#include "Qelt/core/xmlhelper.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamebase.h"
#include "game/base/gameconfig.h"
#include "game/base/playerbase.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/building/elevator.h"
#include "game/building/figurebase.h"
#include "game/ingame/ingameinterface.h"
#include "game/ingame/ingamescreenchangeeffect.h"
#include "game/ingame/roomhandler.h"

namespace {

// The listeners of "room.onBeginEnter" and "room.onEnter" that serve every room screen.
struct RoomScreenListeners {
  // One set in the shared state for all room screens. Each screen's Initialize replaces it instead
  // of adding to it, so ten screens still leave one listener per event and a room change is
  // handled once.
  ListenerLinks links;
};

// Stays null until SetGameScreenErrorDrawing sets it, so both DrawOverlay methods test it before
// the call.
void (*errorDrawing)() = nullptr;

// An empty name gives null without asking the registry, so callers must be ready for a null
// sprite.
SpritePtr RegistrySprite(const String& name) {
  if (name.empty()) return nullptr;
  return GetRegistry()->Get(name).As<TSprite>();
}

// Accepts null and then draws nothing, which lets callers pass a looked-up sprite on unchecked.
void DrawSpriteAt(const SpritePtr& sprite, float x, float y) {
  if (sprite) sprite->Draw(x, y, -1, nullptr, 1.0f);
}

// Null when there is no player. The result is a plain object, so GetCurrentRoom has to cast it
// before it can ask for the room id.
ObjectPtr PlayerFigure() {
  const auto player = GetPlayerBase(-1);
  return player ? player->GetFigure() : nullptr;
}

// The room (sender) when the figure (receiver) is the player's or the observed one.
RoomBasePtr RoomOfWatchedFigure(const TEventBase& event) {
  // The room events arrive for other figures too, and this filter is what keeps them from moving
  // the player's view: for such a figure the result is null and both listeners return 0.
  const auto room = event.GetSender().As<TRoomBase>();
  if (!room || !TInGameScreen::IsObservedOrPlayerFigure(event.GetReceiver().Object())) return nullptr;
  return room;
}

// A function of its own because it runs twice over: once at initialisation and again after every
// state reset.
void RegisterScreensListener() {
  RunListeners<TScreenHandler>::RegisterOnce(
      {{RegistryLoaderEvent::kOnLoadResourceFromXML, &onLoadScreensFromXML, Value(), Value(u"SCREENS")}});
}

}  // namespace

// TGameScreen --------------------------------------------------------------------------------------

TGameScreen& TGameScreen::Create(StringView newName) {
  TScreen::Create(newName);
  SetGroup(u"Game");
  // The listener finds its method by the name "onSetLanguage", so this text has to match the name
  // registered in InitModuleGameScreen.
  languageLink_.Replace(
      {EventListener::Method(LanguageEvent::kOnSetLanguage, Self<TGameScreen>(), u"onSetLanguage")});
  return *this;
}

int TGameScreen::onSetLanguage(TEventBase& event) {
  const auto data = event.GetData();
  // An event without data still calls SetLanguage, with an empty code, so overrides must cope with
  // that.
  SetLanguage(data ? data->GetString(u"languageCode") : String());
  return 1;
}

SpritePtr TGameScreen::GetBackground() const { return RegistrySprite(backgroundSpriteName); }

void TGameScreen::DrawBackground() {
  auto& layer = GetDrawingLayer();
  const auto background = GetBackground();
  if (!background) {
    layer.SetColor(100, 0, 0);
    layer.SetAlpha(1.0f);
    layer.DrawRect(0, 0, 800, 600);
    return;
  }
  // The background replaces what is below it, so it needs no blending. Afterwards alpha blending
  // is set whatever mode was active before, and later drawing can count on it.
  layer.SetBlend(SOLIDBLEND);
  DrawSpriteAt(background, 0, 0);
  layer.SetBlend(ALPHABLEND);
}

void TGameScreen::Draw(float) { DrawBackground(); }

void TGameScreen::DrawOverlay(float) {
  if (errorDrawing) errorDrawing();
}

// TInGameScreen ------------------------------------------------------------------------------------

TInGameScreen& TInGameScreen::Create(StringView newName) {
  TScreen::Create(newName);
  SetGroup(u"InGame");
  // DrawContent takes its corner from this rectangle and the closing rectangles effect takes its
  // area. Calling Create again puts back the standard size.
  _contentArea = TRectangle::Create(0, 0, 800, 385);
  return *this;
}

SpritePtr TInGameScreen::GetBackground() const { return RegistrySprite(backgroundSpriteName); }

// The null test comes first because PlayerFigure can be null as well, and two nulls would compare
// as equal.
bool TInGameScreen::IsPlayerFigure(const ObjectPtr& figure) { return figure && figure == PlayerFigure(); }

bool TInGameScreen::IsObservedOrPlayerFigure(const ObjectPtr& figure) {
  if (!figure) return false;
  return GameConfig().IsObserved(figure) || IsPlayerFigure(figure);
}

void TInGameScreen::DrawContent(float) {
  // Without a content area, as before Create, the background goes to 0, 0.
  const float x = _contentArea ? _contentArea->GetX() : 0;
  const float y = _contentArea ? _contentArea->GetY() : 0;
  DrawSpriteAt(GetBackground(), x, y);
}

void TInGameScreen::Update(float deltaTime) {
  // Both z bounds are open and both passes are requested, so the widgets of this state are updated
  // whatever their depth and whether dragged or not.
  GUIManager().Update(ingameState, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN,
                      TGUIManager::PASS_DRAGGED | TGUIManager::PASS_UNDRAGGED);
  UpdateContent(deltaTime);
  const auto panel = GetInGameInterface();
  const auto input = panel->chat ? panel->chat->guiInput : nullptr;
  // Enter matters here only while the chat input lacks the focus; a focused line is left alone.
  if (KeyManager().isHit(Key::kEnter) && input && !input->hasFocus()) {
    const int64_t now = Time::GetAppTimeGone();
    // The timer is the app time in milliseconds that must have passed. With a timer of 5000 and a
    // present time of 4200 the input stays closed and the console reports 800ms; at exactly 5000
    // it is still closed, and from 5001 on it opens.
    if (ChatAntiSpamTimer() < now) {
      TGUIobject::setFocusedObject(input);
    } else {
      GetConsole().WriteLine(u"no spam pls (input stays deactivated). Timer: " +
                             IntToText(ChatAntiSpamTimer() - now) + u"ms");
    }
  }
  // Only this block stops with the world time. Widgets, room content, the chat key and the panel
  // keep running, so the interface can still be used during a pause.
  if (!GetWorldTime().IsPaused()) {
    GetGameBase().Update(deltaTime);
    GetElevator().Update();
    GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
    GetFigureBaseCollection().UpdateAll();
  }
  panel->Update(deltaTime);
}

void TInGameScreen::DrawOverlay(float) {
  // Drawn first so that the error boxes lie on top of the panel.
  GetInGameInterface()->Draw(1.0f);
  if (errorDrawing) errorDrawing();
}

// Asks in both directions, since either screen may be the parent: going into a sub-screen and
// coming back both give 0.
int TInGameScreen::HasScreenChangeEffect(const std::shared_ptr<TScreen>& otherScreen) const {
  if (!otherScreen) return 1;
  return !GetSubScreen(otherScreen->name) && !otherScreen->GetSubScreen(name) ? 1 : 0;
}

// The result tells only whether the change goes without an effect; the effect itself comes back
// through the parameter. HasScreenChangeEffect is virtual, so a room screen applies its own rule
// here.
bool TInGameScreen::ChooseChangeEffect(const std::shared_ptr<TScreen>& otherScreen,
                                       std::shared_ptr<TScreenChangeEffect>& effect, int direction) const {
  if (!HasScreenChangeEffect(otherScreen)) {
    // Clearing is needed because the screen is used again: a fader kept from an earlier change
    // would otherwise play between a screen and its sub-screen.
    effect = nullptr;
    return true;
  }
  const String otherGroup = otherScreen ? ToUpperText(otherScreen->group) : String();
  const bool exGame = ToUpperText(group) == u"EXGAME";
  // Between two "EXGAME" screens the effect is not touched and keeps what it held before the call.
  if (otherGroup == u"EXGAME" && exGame) return false;
  // The rectangles need an "INGAME" screen on the other side and a group other than "EXGAME" on
  // this one. Coming from group "Game", or from no screen (an empty group), ends in the fader.
  if (otherGroup == u"INGAME" && !exGame) {
    effect = TIngameScreenChangeEffect_ClosingRects::Create(direction, _contentArea);
  } else {
    effect = TScreenChangeEffect_SimpleFader::Create(direction, nullptr);
  }
  return false;
}

void TInGameScreen::BeginEnter(const std::shared_ptr<TScreen>& fromScreen) {
  // The base goes first, so the effect chosen in the next step is the one that remains.
  TScreen::BeginEnter(fromScreen);
  ChooseChangeEffect(fromScreen, _enterScreenEffect, TScreenChangeEffect::DIRECTION_OPEN);
}

void TInGameScreen::BeginLeave(const std::shared_ptr<TScreen>& toScreen) {
  TScreen::BeginLeave(toScreen);
  ChooseChangeEffect(toScreen, _leaveScreenEffect, TScreenChangeEffect::DIRECTION_CLOSE);
}

// TInGameScreen_Room -------------------------------------------------------------------------------

TInGameScreen_Room& TInGameScreen_Room::Create(StringView newName) {
  TInGameScreen::Create(newName);
  SetGroup(u"InGame");
  SetName(newName);
  Initialize();
  return *this;
}

void TInGameScreen_Room::Initialize() {
  // Both listeners are static functions, so they do not depend on the screen that registered them
  // last.
  SharedState<RoomScreenListeners>::Get().links.Replace(
      {{RoomEvent::kOnBeginEnter, &TInGameScreen_Room::OnRoomBeginEnter},
       {RoomEvent::kOnEnter, &TInGameScreen_Room::OnRoomEnter}});
}

// The comparison is exact and onLoadScreensFromXML stores names in lower case, so a room must give
// its screen name in lower case to match such a screen.
bool TInGameScreen_Room::IsConnectedToRoom(const RoomBasePtr& room) const {
  return room && room->GetScreenname() == name;
}

// Follows the figure and does not check that the room belongs to this screen. An id of 0 or less
// keeps the last room: after room 3, a figure that reports 0 still yields room 3, and one that
// reports 5 makes 5 the remembered room.
RoomBasePtr TInGameScreen_Room::GetCurrentRoom() {
  const auto figure = std::dynamic_pointer_cast<TFigureBase>(PlayerFigure());
  const int32_t id = figure ? figure->GetInRoomID() : 0;
  if (id > 0) currentRoomID = id;
  return GetRoomBase(currentRoomID);
}

int TInGameScreen_Room::OnRoomBeginEnter(TEventBase& event) {
  const auto room = RoomOfWatchedFigure(event);
  if (!room) return 0;
  auto& screens = ScreenCollection();
  std::shared_ptr<TScreen> screen;
  try {
    // GetScreen throws for an unknown name. Only this lookup stands in the try block, so an
    // exception from the screen change itself is passed on.
    screen = screens.GetScreen(room->GetScreenname());
  } catch (const Exception& error) {
    // A room the configuration gave no screen must not end a running game: the screen stays.
    TLogger::Log(u"TInGameScreen_Room.OnRoomBeginEnter", error.Message(), LOG_ERROR);
    return 0;
  }
  screens.GoToScreen(screen, u"", 0);
  return 1;
}

int TInGameScreen_Room::OnRoomEnter(TEventBase& event) {
  const auto room = RoomOfWatchedFigure(event);
  if (!room) return 0;
  GetSoundManager()->PlayMusicPlaylist(room->GetName());
  return 1;
}

// Replaces the sub-screen rule of the base class: only the type of the other screen counts. Null
// and screens of other types fail the cast and give 1.
int TInGameScreen_Room::HasScreenChangeEffect(const std::shared_ptr<TScreen>& otherScreen) const {
  return std::dynamic_pointer_cast<TInGameScreen_Room>(otherScreen) ? 0 : 1;
}

void TInGameScreen_Room::UpdateContent(float) {
  // Runs during a pause too, because TInGameScreen::Update calls it outside its pause check.
  if (const auto room = GetCurrentRoom()) room->Update();
}

void TInGameScreen_Room::DrawContent(float) {
  const auto room = GetCurrentRoom();
  // Without a room nothing is drawn, not even the screen's own background.
  if (!room) return;
  if (!room->GetBackground()) DrawSpriteAt(GetBackground(), 0, 0);
  room->Draw();
}

// Goes through all rooms and joins the names of those connected to this screen with commas; with
// none the text ends in "rooms=".
String TInGameScreen_Room::ToString() const {
  String rooms;
  for (const Value& entry : *GetRoomBaseCollection().list) {
    const auto room = entry.As<TRoomBase>();
    if (!IsConnectedToRoom(room)) continue;
    if (!rooms.empty()) rooms += u",";
    rooms += room->GetName();
  }
  return u"TInGameScreen_Room: group=" + group + u" name=" + name + u" rooms=" + rooms;
}

// TScreenHandler -----------------------------------------------------------------------------------

std::vector<TEventListenerLinkPtr> TScreenHandler::_RegisterScreenHandler(
    TEventListenerRunFunction::Function update, TEventListenerRunFunction::Function draw,
    const std::shared_ptr<TScreen>& screen) {
  return TRoomHandler::_RegisterScreenHandler(std::move(update), std::move(draw), screen);
}

// Loading ------------------------------------------------------------------------------------------

int onLoadScreensFromXML(TEventBase& event) {
  const auto data = event.GetData();
  const auto node = data ? data->Get(u"xmlNode").As<TXmlNode>() : nullptr;
  // Returns 0 whether or not screens were created, so the result does not tell them apart.
  if (!node || !event.GetSender().As<TRegistryLoader>()) return 0;
  auto& screens = ScreenCollection();
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
    const String screenName = ToLowerText(TXmlHelper::FindValue(child, u"name", u""));
    if (screenName.empty()) continue;
    const String image = ToLowerText(TXmlHelper::FindValue(child, u"image", u"screen_bg_archive"));
    const String parentName = ToLowerText(TXmlHelper::FindValue(child, u"parent", u""));
    auto screen = std::make_shared<TInGameScreen_Room>();
    screen->Create(screenName);
    // May follow Create, because the name is read only when the background is drawn.
    screen->backgroundSpriteName = image;
    screens.Add(screen);
    if (parentName.empty()) continue;
    // Looks in the map directly, because an unknown parent is allowed here while GetScreen would
    // throw. The new screen is kept either way and merely stays unattached.
    if (const auto parent = screens.screens->ValueForKey(Value(parentName)).As<TScreen>())
      parent->AddSubScreen(screen);
  }
  return 0;
}

// Passing nullptr turns the drawing off again.
void SetGameScreenErrorDrawing(void (*drawErrors)()) { errorDrawing = drawErrors; }

void InitModuleGameScreen() {
  ZEVRA_INIT_ONCE();
  // The modules this code builds on come first, before its own types are registered.
  InitModuleScreen();
  InitModuleRegistry();
  InitModuleSoundManager();
  InitModuleXmlHelper();
  InitModuleLowerString();
  InitModuleGameConfig();
  InitModulePlayerBase();
  InitModuleRoomBase();
  InitModuleFigureBase();
  InitModuleRoomHandler();
  InitModuleIngameScreenChangeEffect();
  InitModuleInGameInterface();
  InitModuleGameBase();
  InitModuleWorldTime();
  InitModuleElevator();
  using G = TGameScreen;
  RegisterType<G>()
      .Field(u"backgroundSpriteName", &G::backgroundSpriteName)
      .Method(u"Create", &G::Create)
      .Method(u"onSetLanguage", &G::onSetLanguage)
      .Method(u"SetLanguage", &G::SetLanguage)
      .Method(u"GetBackground", &G::GetBackground)
      .Method(u"DrawBackground", &G::DrawBackground)
      .Method(u"Draw", &G::Draw)
      .Method(u"DrawOverlay", &G::DrawOverlay)
      .Method(u"ToString", &G::ToString);
  using I = TInGameScreen;
  // Static members are registered with Function, those that need an object with Method.
  RegisterType<I>()
      .Field(u"backgroundSpriteName", &I::backgroundSpriteName)
      .Field(u"_contentArea", &I::_contentArea)
      .Field(u"ingameState", &I::ingameState)
      .Method(u"Create", &I::Create)
      .Method(u"Initialize", &I::Initialize)
      .Method(u"GetBackground", &I::GetBackground)
      .Function(u"IsPlayerFigure", &I::IsPlayerFigure)
      .Function(u"IsObservedOrPlayerFigure", &I::IsObservedOrPlayerFigure)
      .Method(u"DrawContent", &I::DrawContent)
      .Method(u"UpdateContent", &I::UpdateContent)
      .Method(u"HasScreenChangeEffect", &I::HasScreenChangeEffect)
      .Method(u"BeginEnter", &I::BeginEnter)
      .Method(u"BeginLeave", &I::BeginLeave)
      .Method(u"Draw", &I::Draw)
      .Method(u"Update", &I::Update)
      .Method(u"DrawOverlay", &I::DrawOverlay)
      .Method(u"ToString", &I::ToString);
  using R = TInGameScreen_Room;
  RegisterType<R>()
      .Field(u"currentRoomID", &R::currentRoomID)
      .Method(u"Create", &R::Create)
      .Method(u"Initialize", &R::Initialize)
      .Method(u"IsConnectedToRoom", &R::IsConnectedToRoom)
      .Method(u"GetCurrentRoom", &R::GetCurrentRoom)
      .Function(u"OnRoomEnter", &R::OnRoomEnter)
      .Function(u"OnRoomBeginEnter", &R::OnRoomBeginEnter)
      .Method(u"HasScreenChangeEffect", &R::HasScreenChangeEffect)
      .Method(u"UpdateContent", &R::UpdateContent)
      .Method(u"DrawContent", &R::DrawContent)
      .Method(u"ToString", &R::ToString);
  RegisterType<TScreenHandler>();
  // The screens listener stays for the whole run: the shared reset of tests makes the event bus
  // anew, and this reset (registered after the bus's own) puts the listener back.
  EventManager();
  RegisterScreensListener();
  RegisterStateReset(&RegisterScreensListener);
}
