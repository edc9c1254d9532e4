// The state of the running game as a whole: its state (running, main menu, lobby, ...), game over,
// the random seed, the default names of the four players and channels, each player's bankruptcy
// level, the minute of the next check for X-rated broadcasts, the agencies' refill timers, the
// cursor shape the interface asks for and the special figures (terrorists, marshals). The game's
// own flow (starting and updating a game, its speed, daily costs, network messages) is a set of
// hooks that do nothing here, for a full game to fill.
//
//   TGameBase& game = GetGameBase();       // made on first use, with no state yet (-1)
//   game.Initialize();                     // the main menu; placed special figures removed
//   if (game.PlayingAGame()) ...           // STATE_RUNNING only
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/spriteentity.h"

class TGameBase : public TObject {
  ZEVRA_TYPE(TGameBase, TObject)

  static constexpr int32_t STATE_RUNNING = 0;
  static constexpr int32_t STATE_MAINMENU = 1;
  static constexpr int32_t STATE_NETWORKLOBBY = 2;
  static constexpr int32_t STATE_SETTINGSMENU = 3;
  static constexpr int32_t STATE_PREPAREGAMESTART = 4;
  // The earliest start year.
  static constexpr int32_t START_YEAR_MIN = 1980;

  int32_t randomSeedValue = 0;
  String title = u"MyGame";
  // The cursor shape the interface asks for: 0 normal (the interface writes 1 and 2).
  int32_t cursorstate = 0;
  // -1: no state yet.
  int32_t gamestate = -1;
  int32_t gameOver = 0;
  // Minute of the hour of the next X-rated check; -1 = none this hour.
  int32_t nextXRatedCheckMinute = -1;
  // Per player (index id - 1) the bankruptcy level and when it was set.
  std::vector<int32_t> playerBankruptLevel;
  std::vector<int64_t> playerBankruptLevelTime;
  // Kept for the network game and the game loop; nothing here reads them.
  int32_t stateSyncTime = 0;
  int32_t stateSyncTimer = 2000;
  int32_t lastTimeRealTimeSecondGone = 0;
  double lastTimeMinuteGone = 0;
  int32_t refillMovieAgencyTimer = 180;
  int32_t refillMovieAgencyTime = 180;
  int32_t refillScriptAgencyTimer = -1;
  int32_t refillScriptAgencyTime = -1;
  int32_t refillAdAgencyTimer = 240;
  int32_t refillAdAgencyTime = 240;
  float refillAdAgencyPercentage = 0.5f;
  float refillAdAgencyOverridePercentage = 0.5f;
  std::array<String, 4> playerNames{u"Mara", u"Tom", u"Ilka", u"Ben"};
  std::array<String, 4> channelNames{u"ZevraTV", u"DezAZ", u"VavIV", u"ZidAZ"};
  int32_t networkgame = 0;
  int32_t startNetworkGame = 0;
  int32_t onlinegame = 0;
  // The two terrorist and the two marshal figures (walking figures of the building).
  std::array<std::shared_ptr<TSpriteEntity>, 2> terrorists;
  std::array<std::shared_ptr<TSpriteEntity>, 2> marshals;

  // The one instance, made on first use.
  static std::shared_ptr<TGameBase> GetInstance();
  // Every field but the names back to its start value, the state to STATE_MAINMENU and the script
  // agency's timers to 300; the special figures leave the figure collection first.
  virtual void Initialize();
  // The hooks of a full game: they do nothing and return 0.
  virtual int32_t SetGameSpeedPreset(int32_t /*preset*/) { return 0; }
  virtual int32_t SetGameSpeed(int32_t /*speed*/) { return 0; }
  virtual int32_t PrepareStart(int32_t /*value*/) { return 0; }
  static int32_t PrepareFirstGameStart(int32_t /*value*/) { return 0; }
  virtual int32_t PrepareNewGame() { return 0; }
  virtual int32_t StartNewGame() { return 0; }
  virtual int32_t StartLoadedSaveGame() { return 0; }
  virtual int32_t Update(float /*delta*/) { return 0; }
  virtual void SetGameOver() { gameOver = 1; }
  virtual bool IsGameOver() const { return gameOver == 1; }
  // Grows both arrays to the player's entry; 1 when the level changed, 0 when it was the same or
  // for an id outside 1 .. PLAYER_ID_LIMIT (playerid.h; logged).
  virtual int32_t SetPlayerBankruptLevel(int32_t playerID, int32_t level, int64_t time);
  // 0 for a player beyond the arrays.
  virtual int32_t GetPlayerBankruptLevel(int32_t playerID) const;
  virtual int64_t GetPlayerBankruptLevelTime(int32_t playerID) const;
  // The next check's minute: a draw from -9 to 49, -1 (no check this hour) below 1.
  virtual int32_t ComputeNextXRatedCheckMinute();
  virtual int32_t GetNextXRatedCheckMinute() const { return nextXRatedCheckMinute; }
  virtual int32_t ComputeDailyCosts(int32_t /*day*/) { return 0; }
  // 1 (and nothing changes) when the state is the current one and force is 0; otherwise the state
  // is set: 0.
  virtual int32_t SetGameState(int32_t state, int32_t force = 0);
  virtual bool IsGameState(int32_t state) const { return gamestate == state; }
  virtual int32_t IsGameLeader() const { return 1; }
  virtual int32_t IsControllingPlayer(int32_t /*playerID*/) const { return 1; }
  static int32_t SendSystemMessage(StringView /*text*/) { return 0; }
  // The world clock's start year, START_YEAR_MIN at the earliest.
  virtual void SetStartYear(int32_t year);
  virtual int32_t GetStartYear() const;
  virtual bool PlayingAGame() const { return gamestate == STATE_RUNNING; }
  virtual int32_t GetRandomizerBase() const { return randomSeedValue; }
  // Stores the seed and seeds the random generator with it; a negative seed (which the generator
  // cannot take) is refused with an error line and changes nothing.
  virtual void SetRandomizerBase(int32_t seed);
};

TGameBase& GetGameBase();

void InitModuleGameBase();
