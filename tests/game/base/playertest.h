// The fixture of the players' and the game state's tests: the finance fixture (the clock in 1985,
// money events recorded) with the player and game-state modules, the links over the fakes of
// worldfakes.h, and helpers that place players with walking figures.
#pragma once

#include "Qelt/core/persist.h"
#include "financetest.h"
#include "game/base/gamebase.h"
#include "game/base/player.h"
#include "worldfakes.h"

class PlayerTest : public FinanceTest {
 protected:
  PlayerTest() {
    InitModulePlayer();
    InitModuleGameBase();
    InitModulePersist();
  }

  // A TPlayer of the id with a walking figure of its own, placed in the collection.
  static std::shared_ptr<TPlayer> AddPlayer(int32_t id) {
    auto player = std::make_shared<TPlayer>();
    player->playerID = id;
    player->Figure = FakeFigure(id);
    GetPlayerCollection().Set(id, player);
    return player;
  }
  static std::shared_ptr<TFakeFigure> FigureOf(const std::shared_ptr<TPlayerBase>& player) {
    return std::dynamic_pointer_cast<TFakeFigure>(player->Figure);
  }

  FakeWorld world;
};
