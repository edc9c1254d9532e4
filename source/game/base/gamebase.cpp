/*
 * Keeps the state of the whole game in one shared object and registers it by name with the type
 * system. GetGameBase reaches the instance, Initialize puts it into the main menu state, and the
 * setters then change single parts of it. Bankruptcy levels live in two arrays indexed by player
 * id minus 1; SetPlayerBankruptLevel grows them, and the getters answer 0 beyond their end. The
 * start year is kept by the world clock, while the random seed is stored here and also passed to
 * the generator.
 */
#include "game/base/gamebase.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"

namespace {

// Ids count from 1 and entries from 0, so with a count of 2 the ids 1 and 2 are known. The lower
// bound is tested first because a negative id would become a huge number in the cast.
bool IsKnownPlayer(int32_t playerID, std::size_t count) {
  return playerID >= 1 && static_cast<std::size_t>(playerID) <= count;
}

}  // namespace

std::shared_ptr<TGameBase> TGameBase::GetInstance() { return InstanceSlot<TGameBase>::Get(); }

void TGameBase::Initialize() {
  BuildingLink& building = GetBuildingLink();
  // The braces copy both arrays, so the loop holds its own reference to each figure while the
  // building lets go of it. This has to come before the assignment below, which clears the arrays.
  for (const auto& figures : {terrorists, marshals}) {
    for (const auto& figure : figures) {
      if (figure) building.RemoveFigure(figure);
    }
  }
  // Every field as a new object has it, but the names, which a game keeps.
  const auto names = playerNames;
  const auto channels = channelNames;
  // Replaces the TGameBase part only, so fields of a derived class keep their values. Both
  // bankruptcy arrays end up empty and every player reads as level 0 again.
  static_cast<TGameBase&>(*this) = TGameBase();
  playerNames = names;
  channelNames = channels;
  // A new object has state -1 and script agency timers of -1, so these three are set after the
  // assignment, which would otherwise overwrite them.
  gamestate = STATE_MAINMENU;
  refillScriptAgencyTimer = 300;
  refillScriptAgencyTime = 300;
}

int32_t TGameBase::SetPlayerBankruptLevel(int32_t playerID, int32_t level, int64_t time) {
  if (!AcceptPlayerID(playerID, u"TGameBase.SetPlayerBankruptLevel()")) return 0;
  const auto needed = static_cast<std::size_t>(playerID);
  // A first call for player 3 grows an empty array to three entries, with players 1 and 2 at level
  // 0. The id check above also limits how far an id can make the arrays grow.
  if (playerBankruptLevel.size() < needed) playerBankruptLevel.resize(needed);
  if (playerBankruptLevelTime.size() < needed) playerBankruptLevelTime.resize(needed);
  // An unchanged level leaves before the time is written, so the stored time stays that of the
  // last real change. Setting level 0 for a player without an entry also ends here, with the
  // arrays grown.
  if (playerBankruptLevel[needed - 1] == level) return 0;
  playerBankruptLevel[needed - 1] = level;
  playerBankruptLevelTime[needed - 1] = time;
  return 1;
}

int32_t TGameBase::GetPlayerBankruptLevel(int32_t playerID) const {
  return IsKnownPlayer(playerID, playerBankruptLevel.size()) ? playerBankruptLevel[playerID - 1] : 0;
}

int64_t TGameBase::GetPlayerBankruptLevelTime(int32_t playerID) const {
  return IsKnownPlayer(playerID, playerBankruptLevelTime.size()) ? playerBankruptLevelTime[playerID - 1] : 0;
}

int32_t TGameBase::ComputeNextXRatedCheckMinute() {
  const int32_t minute = RandRange(-9, 49);
  // Draws from -9 to 0 all become -1, so 0 means no check and 1 is the earliest minute that can
  // result.
  nextXRatedCheckMinute = minute < 1 ? -1 : minute;
  return nextXRatedCheckMinute;
}

int32_t TGameBase::SetGameState(int32_t state, int32_t force) {
  // When the state is already current, force merely turns the result from 1 into 0, as the same
  // value is stored again.
  if (gamestate == state && !force) return 1;
  gamestate = state;
  return 0;
}

// A year of 1975 becomes 1980, while 1990 is passed on as it is.
void TGameBase::SetStartYear(int32_t year) { GetWorldTime().SetStartYear(std::max(START_YEAR_MIN, year)); }

int32_t TGameBase::GetStartYear() const { return GetWorldTime().GetStartYear(); }

void TGameBase::SetRandomizerBase(int32_t seed) {
  // Refused before anything is stored, so the stored seed and the generator stay in step.
  if (seed < 0) {
    TLogger::Log(u"TGameBase.SetRandomizerBase()",
                 u"Refused the negative random seed " + IntToText(seed) + u".", LOG_ERROR);
    return;
  }
  randomSeedValue = seed;
  SeedRand(seed);
}

TGameBase& GetGameBase() { return *TGameBase::GetInstance(); }

void InitModuleGameBase() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleSpriteEntity();
  InitModuleWorldTime();
  using G = TGameBase;
  // The strings are the names under which members are found, so renaming a C++ member does not
  // change them. Static members go in through Function, the others through Method.
  RegisterType<G>()
      .Constant(u"STATE_RUNNING", G::STATE_RUNNING)
      .Constant(u"STATE_MAINMENU", G::STATE_MAINMENU)
      .Constant(u"STATE_NETWORKLOBBY", G::STATE_NETWORKLOBBY)
      .Constant(u"STATE_SETTINGSMENU", G::STATE_SETTINGSMENU)
      .Constant(u"STATE_PREPAREGAMESTART", G::STATE_PREPAREGAMESTART)
      .Field(u"randomSeedValue", &G::randomSeedValue)
      .Field(u"title", &G::title)
      .Field(u"cursorstate", &G::cursorstate)
      .Field(u"gamestate", &G::gamestate)
      .Field(u"gameOver", &G::gameOver)
      .Field(u"nextXRatedCheckMinute", &G::nextXRatedCheckMinute)
      .Field(u"playerBankruptLevel", &G::playerBankruptLevel)
      .Field(u"playerBankruptLevelTime", &G::playerBankruptLevelTime)
      .Field(u"stateSyncTime", &G::stateSyncTime)
      .Field(u"stateSyncTimer", &G::stateSyncTimer)
      .Field(u"lastTimeRealTimeSecondGone", &G::lastTimeRealTimeSecondGone)
      .Field(u"lastTimeMinuteGone", &G::lastTimeMinuteGone)
      .Field(u"refillMovieAgencyTimer", &G::refillMovieAgencyTimer)
      .Field(u"refillMovieAgencyTime", &G::refillMovieAgencyTime)
      .Field(u"refillScriptAgencyTimer", &G::refillScriptAgencyTimer)
      .Field(u"refillScriptAgencyTime", &G::refillScriptAgencyTime)
      .Field(u"refillAdAgencyTimer", &G::refillAdAgencyTimer)
      .Field(u"refillAdAgencyTime", &G::refillAdAgencyTime)
      .Field(u"refillAdAgencyPercentage", &G::refillAdAgencyPercentage)
      .Field(u"refillAdAgencyOverridePercentage", &G::refillAdAgencyOverridePercentage)
      .Field(u"playerNames", &G::playerNames)
      .Field(u"channelNames", &G::channelNames)
      .Field(u"networkgame", &G::networkgame)
      .Field(u"startNetworkGame", &G::startNetworkGame)
      .Field(u"onlinegame", &G::onlinegame)
      .Field(u"terrorists", &G::terrorists)
      .Field(u"marshals", &G::marshals)
      .Function(u"GetInstance", &G::GetInstance)
      .Method(u"Initialize", &G::Initialize)
      .Method(u"SetGameSpeedPreset", &G::SetGameSpeedPreset)
      .Method(u"SetGameSpeed", &G::SetGameSpeed)
      .Method(u"PrepareStart", &G::PrepareStart)
      .Function(u"PrepareFirstGameStart", &G::PrepareFirstGameStart)
      .Method(u"PrepareNewGame", &G::PrepareNewGame)
      .Method(u"StartNewGame", &G::StartNewGame)
      .Method(u"StartLoadedSaveGame", &G::StartLoadedSaveGame)
      .Method(u"Update", &G::Update)
      .Method(u"SetGameOver", &G::SetGameOver)
      .Method(u"IsGameOver", &G::IsGameOver)
      .Method(u"SetPlayerBankruptLevel", &G::SetPlayerBankruptLevel)
      .Method(u"GetPlayerBankruptLevel", &G::GetPlayerBankruptLevel)
      .Method(u"GetPlayerBankruptLevelTime", &G::GetPlayerBankruptLevelTime)
      .Method(u"ComputeNextXRatedCheckMinute", &G::ComputeNextXRatedCheckMinute)
      .Method(u"GetNextXRatedCheckMinute", &G::GetNextXRatedCheckMinute)
      .Method(u"ComputeDailyCosts", &G::ComputeDailyCosts)
      .Method(u"SetGameState", &G::SetGameState)
      .Method(u"IsGameState", &G::IsGameState)
      .Method(u"IsGameLeader", &G::IsGameLeader)
      .Method(u"IsControllingPlayer", &G::IsControllingPlayer)
      .Function(u"SendSystemMessage", &G::SendSystemMessage)
      .Method(u"SetStartYear", &G::SetStartYear)
      .Method(u"GetStartYear", &G::GetStartYear)
      .Method(u"PlayingAGame", &G::PlayingAGame)
      .Method(u"GetRandomizerBase", &G::GetRandomizerBase)
      .Method(u"SetRandomizerBase", &G::SetRandomizerBase);
}
