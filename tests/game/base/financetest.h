// The fixture of the finance tests: the finance modules initialised, the world clock at noon of a
// day a few days after a start in 1985, a fresh log, the bus's money events recorded, and small
// helpers for days, log lines and history entries.
#pragma once

#include "Qelt/core/logger.h"
#include "game/base/baseevents.h"
#include "game/base/playerfinance.h"
#include "game/base/playerfinancehistory.h"
#include "gamebasetest.h"
#include "support/eventrecorder.h"

// A licence, contract or room as the bookings see it: a named game object.
class TTitledThing : public TNamedGameObject {
  ZEVRA_TYPE(TTitledThing, TNamedGameObject)

  String title;
  String GetTitle() override { return title; }

  static std::shared_ptr<TTitledThing> Create(String title) {
    auto thing = std::make_shared<TTitledThing>();
    thing->title = std::move(title);
    return thing;
  }
};

class FinanceTest : public GameBaseTest {
 protected:
  FinanceTest() {
    InitModulePlayerFinance();
    TLogger::ResetForTests();
    clock.SetStartYear(1985);
    startDay = clock.GetStartDay();
    SetDay(startDay + 3);
    events.Listen(PlayerFinanceEvent::kOnChangeMoney).Listen(PlayerFinanceEvent::kOnTransactionFailed);
  }

  // Noon of the game day.
  void SetDay(int32_t day) { clock.SetTimeGone((day * 24.0 + 12) * 3600); }
  int32_t Today() const { return clock.GetDay(); }

  // The log lines without their time stamps.
  static std::vector<String> LogLines() {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) lines.push_back(line.Text().substr(11));
    return lines;
  }
  static int CountLogLinesContaining(StringView text) {
    int count = 0;
    for (const String& line : LogLines()) count += line.find(text) != String::npos ? 1 : 0;
    return count;
  }
  static std::vector<std::shared_ptr<TPlayerFinanceHistoryEntry>> History(int32_t playerID) {
    std::vector<std::shared_ptr<TPlayerFinanceHistoryEntry>> entries;
    for (const Value& item : *GetPlayerFinanceHistoryList(playerID))
      entries.push_back(item.As<TPlayerFinanceHistoryEntry>());
    return entries;
  }
  // A book of player 1 that is in no collection, with the money given.
  static std::shared_ptr<TPlayerFinance> Book(int64_t money) {
    auto book = TPlayerFinance::Create(1);
    book->money = book->revenue_before = book->revenue_after = money;
    return book;
  }

  TWorldTime& clock = GetWorldTime();
  int32_t startDay = 0;
  EventRecorder events;
};
