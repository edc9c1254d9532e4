// The world screen: the building from outside, with the sky and the weather, into which a click
// sends the active player's figure. Leaving a room comes back here: "figure.onBeginLeaveRoom" of
// the player's (or the observed) figure starts the change and the "default" music,
// "figure.onFinishLeaveRoom" makes this screen current at once, without waiting for the effect.
//
//   auto world = std::make_shared<TInGameScreen_World>();
//   world->Create(u"screen_building");            // the world screen from now on
//   ScreenCollection().Add(world);
//
// A click walks the figure to the mouse position less the building interior's screen position;
// it does nothing while the figure is in a room or changing rooms, outside 0, 0, 800, 385, or while
// the GUI ignores the mouse. When the game is over "GAME OVER" stands over the building.
#pragma once

#include <memory>

#include "game/ingame/gamescreen.h"

class TInGameScreen_World : public TInGameScreen {
  ZEVRA_TYPE(TInGameScreen_World, TInGameScreen)

  // The last world screen created, or null.
  static std::shared_ptr<TInGameScreen_World> GetWorldScreen();

  // The in-game Create, the name set again, this the world screen, then Initialize.
  TInGameScreen_World& Create(StringView newName) override;
  // Replaces the one pair of leave listeners that serves the world screen.
  void Initialize() override;
  // Sender the figure: the world screen is asked for and the "default" music played; 1 for the
  // player's or the observed figure.
  static int onBeginLeaveRoom(TEventBase& event);
  // Sender the figure: the world screen becomes current without waiting for the change effect.
  static int onFinishLeaveRoom(TEventBase& event);
  String ToString() const override;
  // The world, the building, then a click sends the player's figure.
  void UpdateContent(float deltaTime) override;
  void DrawContent(float tween) override;
};

void InitModuleInGameScreenWorld();
