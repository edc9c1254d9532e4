// The game's screens on top of the framework's TScreen: TGameScreen (menus: a background and a
// language hook), TInGameScreen (every screen while a game runs: the content area above the
// interface panel, the GUI state "InGame" and the choice of change effect) and TInGameScreen_Room
// (one per room screen name: it updates and draws the room the active player's figure is in, and
// through the room's events the room handlers do the rest).
//
// Room screens come from the configuration: an element of kind "screens" (no loader handles that
// kind, so the registry reader raises it as "RegistryLoader.onLoadResourceFromXML" for "SCREENS"),
// one child per screen, values as attributes or child elements, all stored in lower case:
//
//   <screens>
//     <screen name="screen_building" image="screen_bg_building" />
//     <screen name="screen_adagency" image="screen_bg_adagency" parent="screen_building" />
//   </screens>
//
// "image" defaults to "screen_bg_archive"; a child without name is skipped; a parent must come
// before its sub-screens (one named later is not attached).
//
// Change effects (entering; leaving is the same with the closing direction and the target screen):
// none between a room screen and another, or between a screen and its sub-screen; closing
// rectangles over the content area (0, 0, 800, 385) from an "InGame" screen; a fader over the whole
// screen from a "Game" screen or from no screen; group names compare in any case.
//
// When the player's (or the observed) figure begins to enter a room, the room's screen becomes
// current; a room whose screen name names no screen is logged as an error and the screen stays.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/gfx/sprite.h"
#include "game/base/listenerlinks.h"
#include "game/building/roombase.h"

class TGameScreen : public TScreen {
  ZEVRA_TYPE(TGameScreen, TScreen)

  // Registry name of the background sprite.
  String backgroundSpriteName;

  // The base Create, group "Game", and onSetLanguage as listener of "Language.onSetLanguage".
  TGameScreen& Create(StringView newName) override;
  // SetLanguage with the event data's "languageCode".
  virtual int onSetLanguage(TEventBase& event);
  virtual void SetLanguage(StringView /*languageCode*/) {}
  // The registry sprite of backgroundSpriteName (no default), null without a name.
  virtual SpritePtr GetBackground() const;
  // The sprite drawn solid at 0, 0; without one the 800 x 600 picture filled dark red.
  virtual void DrawBackground();
  void Draw(float tween) override;
  // The open error boxes.
  void DrawOverlay(float tween) override;
  String ToString() const override { return u"TGameScreen"; }

 private:
  ListenerLinks languageLink_;
};

class TInGameScreen : public TScreen {
  ZEVRA_TYPE(TInGameScreen, TScreen)

  String backgroundSpriteName;
  // The picture above the interface panel (0, 0, 800, 385); set by Create.
  std::shared_ptr<TRectangle> _contentArea;
  // The GUI state of the in-game widgets.
  std::shared_ptr<TLowerString> ingameState = TLowerString::Create(u"InGame");

  // The base Create, group "InGame", the content area.
  TInGameScreen& Create(StringView newName) override;
  virtual void Initialize() {}
  virtual SpritePtr GetBackground() const;
  // Whether the figure is the active player's.
  static bool IsPlayerFigure(const ObjectPtr& figure);
  // Whether the figure is observed, or else the active player's; false for none.
  static bool IsObservedOrPlayerFigure(const ObjectPtr& figure);
  // The background at the content area's corner.
  virtual void DrawContent(float tween);
  virtual void UpdateContent(float /*deltaTime*/) {}

  // True without another screen; false between a screen and one of its sub-screens.
  int HasScreenChangeEffect(const std::shared_ptr<TScreen>& otherScreen) const override;
  void BeginEnter(const std::shared_ptr<TScreen>& fromScreen) override;
  void BeginLeave(const std::shared_ptr<TScreen>& toScreen) override;
  // The content only.
  void Draw(float tween) override { DrawContent(tween); }
  // The running game's frame: the in-game widgets, the content, Enter to the chat's input line,
  // then (unless the world time is paused) the game state, the elevator, the rooms' entering and
  // leaving and the figures, and last the interface panel.
  void Update(float deltaTime) override;
  // The interface panel, then the open error boxes.
  void DrawOverlay(float tween) override;
  String ToString() const override { return u"TInGameScreen: name=" + name; }

 private:
  // Sets the effect for a change with the other screen (see the header); false when there is one.
  bool ChooseChangeEffect(const std::shared_ptr<TScreen>& otherScreen,
                          std::shared_ptr<TScreenChangeEffect>& effect, int direction) const;
};

class TInGameScreen_Room : public TInGameScreen {
  ZEVRA_TYPE(TInGameScreen_Room, TInGameScreen)

  // The room shown last; -1 before the first.
  int32_t currentRoomID = -1;

  // The in-game Create, the name set again, then Initialize.
  TInGameScreen_Room& Create(StringView newName) override;
  // Replaces the one registration that serves every room screen ("room.onBeginEnter",
  // "room.onEnter").
  void Initialize() override;
  // Whether the room's screen name is this screen's name (exactly).
  virtual bool IsConnectedToRoom(const RoomBasePtr& room) const;
  // The room of the active player's figure, or the last one it was in; null before the first.
  virtual RoomBasePtr GetCurrentRoom();
  // Sender the room, receiver the figure: the room's screen becomes current for the player's or
  // the observed figure. 1 when the screen was asked to change.
  static int OnRoomBeginEnter(TEventBase& event);
  // The same figures: the music playlist named after the room.
  static int OnRoomEnter(TEventBase& event);

  // False towards another room screen.
  int HasScreenChangeEffect(const std::shared_ptr<TScreen>& otherScreen) const override;
  // The current room's Update.
  void UpdateContent(float deltaTime) override;
  // The screen background where the room has none, then the room's Draw.
  void DrawContent(float tween) override;
  String ToString() const override;
};

// A base for objects that want the room-screen events of one screen.
class TScreenHandler : public TObject {
  ZEVRA_TYPE(TScreenHandler, TObject)

  virtual void Initialize() = 0;
  // "room.onScreenUpdate" and "room.onScreenDraw" limited to the screen as sender; the two links.
  static std::vector<TEventListenerLinkPtr> _RegisterScreenHandler(TEventListenerRunFunction::Function update,
                                                                   TEventListenerRunFunction::Function draw,
                                                                   const std::shared_ptr<TScreen>& screen);
};

// Creates the room screens of a "SCREENS" element (see the header); nothing without the element's
// node or a reader as sender.
int onLoadScreensFromXML(TEventBase& event);

// The drawing of the open error boxes, installed by their module; nothing is drawn until then.
void SetGameScreenErrorDrawing(void (*drawErrors)());

void InitModuleGameScreen();
