// The tool's synthetic daily broadcast statistics. The tool never broadcasts, so the game model's
// daily statistics would stay empty; the ad agency's refill asks yesterday's for average and best
// audiences. These answer from a model instead: player p in hour h reaches its station map's reach
// x the hour's potential-audience modifier x an editable quote.
//
//   InitModuleDevBroadcastStatistic();
//   TDevDailyBroadcastStatistic::Initialize();                       // builds the two tables
//   InstanceSlot<TDailyBroadcastStatisticCollection>::Set(std::make_shared<TDevDailyBroadcastStatisticCollection>());
//   DevStatisticTables().channelHourQuotes[0][20] = 0.3f;            // player 1 at 20:00
//   GetDailyBroadcastStatistic(day)->GetAverageAudienceForHours(1, {}, 0);   // every hour of player 1
//
// The collection's Get makes a fresh statistic for any day and stores nothing, and a statistic keeps
// no data of its own, so every query reads the reach and the quotes as they are now. Everything else
// of a statistic (storing results, rankings, news and ad audiences) is the base's and works on its
// own, empty tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/broadcaststatistic.h"

// The module's tables. hourPotentialAudiences: by hour of the day the potential-audience modifier
// (null until built); channelHourQuotes: by player id - 1 and hour the share of the reach watching.
struct DevStatisticTablesState {
  static constexpr int32_t kPlayers = 4;
  static constexpr int32_t kHours = 24;

  std::array<std::shared_ptr<TAudience>, kHours> hourPotentialAudiences{};
  std::array<std::array<float, kHours>, kPlayers> channelHourQuotes{};
  bool built = false;
};

DevStatisticTablesState& DevStatisticTables();

class TDevDailyBroadcastStatistic : public TDailyBroadcastStatistic {
  ZEVRA_TYPE(TDevDailyBroadcastStatistic, TDailyBroadcastStatistic)

  // Builds the tables when they are not built yet.
  TDevDailyBroadcastStatistic();

  // The hour table from the modifiers of 1985, day 0, every hour; every player's quotes from the
  // default quotes; the tables count as built.
  static void Initialize();
  // The hour audience of the player: a new audience (zero for a player outside 1 .. 4 or an hour
  // outside 0 .. 23).
  static std::shared_ptr<TAudience> GetHourAudience(int32_t playerID, int32_t hour);

  // Both ignore the kind of broadcast and filter the hours as the base does. The average runs over
  // player-hours (all four players for ids below 1), zeros when nothing is taken.
  std::shared_ptr<TAudience> _GetAverageAudience(int32_t playerID, int32_t kind,
                                                 const std::vector<int32_t>& hours,
                                                 int32_t hoursMode) override;
  // Zeros for ids below 1; else the taken hour with the largest sum (the earlier of equal ones), or
  // null when the filter takes no hour.
  std::shared_ptr<TAudience> _GetBestAudience(int32_t playerID, int32_t kind,
                                              const std::vector<int32_t>& hours, int32_t hoursMode) override;
};

class TDevDailyBroadcastStatisticCollection : public TDailyBroadcastStatisticCollection {
  ZEVRA_TYPE(TDevDailyBroadcastStatisticCollection, TDailyBroadcastStatisticCollection)

  // A new synthetic statistic at every call, for any day; nothing is stored.
  std::shared_ptr<TDailyBroadcastStatistic> Get(int32_t day, bool createIfMissing = false) override;
};

void InitModuleDevBroadcastStatistic();
