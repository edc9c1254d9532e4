// Difficulty levels: "easy", "normal" and "hard" with start capital, credit limit and the price
// factors that pricing code applies for a player (licence prices programmePriceMod, room rents
// roomRentmod, ad contract profits advertisementProfitMod). The one collection holds the levels
// under their names and records each player's level under the player id as text, so that pricing
// code asks for the level of player n with the id written as text:
//
//   GetPlayerDifficultyCollection().AddToPlayer(3, GetPlayerDifficulty(u"hard"));
//   const float factor = GetPlayerDifficulty(IntToText(playerID))->programmePriceMod;
//
// The built-in levels are made by the collection's first lookup. A name or player id without an
// entry gives "normal".
#pragma once

#include <cstdint>
#include <memory>

#include "game/base/gameobject.h"

class TPlayerDifficulty : public TGameObject {
  ZEVRA_TYPE(TPlayerDifficulty, TGameObject)

  int32_t startMoney = 0;
  int32_t startCredit = 0;
  int32_t creditMaximum = 0;
  float programmePriceMod = 1.0f;
  float roomRentmod = 1.0f;
  float advertisementProfitMod = 1.0f;
  float adjustRestartingPlayersToOtherPlayersMod = 1.0f;

  // "playerdifficulty-" + id; the built-in levels carry their names instead.
  String GenerateGUID() const override;
};

class TPlayerDifficultyCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TPlayerDifficultyCollection, TGameObjectCollection)

  // 1 once the built-in levels exist (not saved: a loaded collection makes them again on demand).
  int32_t _initializedDefaults = 0;

  static std::shared_ptr<TPlayerDifficultyCollection> GetInstance();

  // Adds "easy", "normal" and "hard" in that order.
  virtual void InitializeDefaults();
  // The level under the exact key (a level name or a player id as text), else "normal"; makes the
  // built-in levels first when they do not exist yet.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  // GetByGUID as a level.
  std::shared_ptr<TPlayerDifficulty> GetDifficulty(StringView guid) const;
  // Records the player's level under the id as text, replacing an earlier one.
  virtual void AddToPlayer(int32_t playerID, const std::shared_ptr<TPlayerDifficulty>& difficulty);
};

TPlayerDifficultyCollection& GetPlayerDifficultyCollection();
std::shared_ptr<TPlayerDifficulty> GetPlayerDifficulty(StringView guid);

void InitModulePlayerDifficulty();
