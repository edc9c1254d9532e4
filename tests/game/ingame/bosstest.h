// Helpers of the tests of the boss, Rizuz and the interface's tooltip texts: the application log's
// lines that hold a text, and the boss fixture: the building fixture with the boss module, player 1
// ("Ann", its finance with money) and player 2 in the collection, player 1 active, the world clock
// at day 1, 12:00.
#pragma once

#include <vector>

#include "Qelt/core/logger.h"
#include "game/base/gamerules.h"
#include "game/base/playerfinance.h"
#include "game/base/worldlinks.h"
#include "game/building/buildingtest.h"
#include "game/ingame/playerboss.h"
#include "support/eventrecorder.h"

// The application log's lines (with their time stamps) that hold the text.
inline std::vector<String> AppLogLinesWith(StringView text) {
  std::vector<String> lines;
  for (const Value& line : *TLogger::AppLog()->Strings) {
    if (line.Text().find(text) != String::npos) lines.push_back(line.Text());
  }
  return lines;
}

class BossTest : public BuildingTest {
 protected:
  BossTest() {
    InitModulePlayerBoss();
    InitModulePlayerFinance();
    TLogger::ResetForTests();
    GetWorldTime().SetStartYear(1985);
    SetTime(1, 12, 0);
    AddPlayer(1, u"Ann", u"Ann TV");
    AddPlayer(2, u"Bob", u"Bob TV");
    GetPlayerCollection().playerID = 1;
    GetBossLink().CreateBoss(1);
    GetBossLink().CreateBoss(2);
    boss = GetPlayerBoss(1);
    SetMoney(1, 1000000);
  }

  // The world clock at day (from the game's start), hour and minute.
  static void SetTime(int32_t day, int32_t hour, int32_t minute) {
    TWorldTime& clock = GetWorldTime();
    clock.SetTimeGone(clock.MakeTime(0, clock.GetStartDay() + day, hour, minute, 0));
  }
  static double Now() { return GetWorldTime().GetTimeGone(); }
  static void SetMoney(int32_t playerID, int64_t money) { GetPlayerFinance(playerID, -1)->money = money; }
  static int64_t CreditOf(int32_t playerID) { return GetPlayerFinance(playerID, -1)->GetCredit(); }

  PlayerBossPtr boss;
  EventRecorder events;
};
