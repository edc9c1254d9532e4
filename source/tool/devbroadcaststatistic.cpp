/*
 * Audience statistics are computed here from a model each time they are asked for. Constructing a
 * statistic fills two shared tables if they are not filled yet: a modifier per hour and a quote
 * per player and hour. GetHourAudience multiplies both with the player's reach, and the average
 * and best queries add up or compare its results over the hours their filter takes. Since the
 * tables hold inputs and no results, an edited quote counts from the next query on.
 */
#include "tool/devbroadcaststatistic.h"

#include <cmath>

#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

using Tables = DevStatisticTablesState;

// clang-format off
constexpr std::array<float, Tables::kHours> kDefaultQuotes = {
    0.008f, 0.004f, 0.003f, 0.003f, 0.004f, 0.005f,  //  0 -  5
    0.01f,  0.015f, 0.015f, 0.05f,  0.06f,  0.07f,   //  6 - 11
    0.07f,  0.08f,  0.08f,  0.1f,   0.1f,   0.12f,   // 12 - 17
    0.12f,  0.15f,  0.2f,   0.2f,   0.15f,  0.12f};  // 18 - 23
// clang-format on

std::shared_ptr<TAudience> ZeroAudience() {
  // A new object for each caller, since _GetAverageAudience adds to the one it gets.
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(0, 0);
  return audience;
}

// A player without a station map counts as reach 0.
int32_t ReachOf(int32_t playerID) {
  const auto map = GetStationMapCollection().FindMap(playerID);
  return map ? map->GetReach() : 0;
}

}  // namespace

DevStatisticTablesState& DevStatisticTables() { return SharedState<DevStatisticTablesState>::Get(); }

// ---- TDevDailyBroadcastStatistic ----

TDevDailyBroadcastStatistic::TDevDailyBroadcastStatistic() {
  // The collection makes a new statistic at every Get; without this test each one would put the
  // default quotes back over the edited ones.
  if (!DevStatisticTables().built) Initialize();
}

void TDevDailyBroadcastStatistic::Initialize() {
  auto& tables = DevStatisticTables();
  for (int32_t hour = 0; hour < Tables::kHours; ++hour) {
    // Year and day are fixed and only the hour varies, so a query for any day meets the same 24
    // modifiers.
    const double time = std::floor(GetWorldTime().MakeTime(1985, 0, hour, 0, 0));
    tables.hourPotentialAudiences[static_cast<std::size_t>(hour)] =
        TBroadcast::GetPotentialAudienceModifier(time);
  }
  // Done on every call, so calling Initialize again discards edited quotes.
  for (auto& row : tables.channelHourQuotes) row = kDefaultQuotes;
  tables.built = true;
}

std::shared_ptr<TAudience> TDevDailyBroadcastStatistic::GetHourAudience(int32_t playerID, int32_t hour) {
  const auto& tables = DevStatisticTables();
  // Must precede the indexing below: players count from 1 and rows from 0, so player 4 at hour 23
  // reads [3][23], the last quote.
  if (playerID < 1 || playerID > Tables::kPlayers || hour < 0 || hour >= Tables::kHours)
    return ZeroAudience();
  const auto& modifier = tables.hourPotentialAudiences[static_cast<std::size_t>(hour)];
  // This function is static and may run before the tables are built, while the modifiers are still
  // null.
  if (!modifier) return ZeroAudience();
  auto audience = std::make_shared<TAudience>();
  // With a reach of 1,000,000, a modifier of 0.5 throughout and the default quote 0.2 of hour 20,
  // the total is about 1,000,000 x 0.5 x 0.2 = 100,000.
  audience->InitWithBreakdown(ReachOf(playerID));
  audience->Multiply(modifier);
  audience->MultiplyFloat(
      tables.channelHourQuotes[static_cast<std::size_t>(playerID - 1)][static_cast<std::size_t>(hour)]);
  return audience;
}

std::shared_ptr<TAudience> TDevDailyBroadcastStatistic::_GetAverageAudience(int32_t playerID, int32_t,
                                                                            const std::vector<int32_t>& hours,
                                                                            int32_t hoursMode) {
  auto sum = ZeroAudience();
  int32_t count = 0;
  // Id 0 runs over players 1 to 4, id 3 over player 3 alone. An id above 4 gets zeros from
  // GetHourAudience for every hour taken.
  const int32_t first = playerID > 0 ? playerID : 1;
  const int32_t last = playerID > 0 ? playerID : Tables::kPlayers;
  for (int32_t player = first; player <= last; ++player) {
    for (int32_t hour = 0; hour < Tables::kHours; ++hour) {
      if (!HourTaken(hour, hours, hoursMode)) continue;
      sum->Add(GetHourAudience(player, hour));
      // Counts player-hours: hours 20 and 21 for all four players make 8, so the result is a mean
      // per player and hour, not a sum over the channels.
      ++count;
    }
  }
  if (count > 0) sum->DivideFloat(static_cast<float>(count));
  return sum;
}

std::shared_ptr<TAudience> TDevDailyBroadcastStatistic::_GetBestAudience(int32_t playerID, int32_t,
                                                                         const std::vector<int32_t>& hours,
                                                                         int32_t hoursMode) {
  if (playerID < 1) return ZeroAudience();
  std::shared_ptr<TAudience> best;
  for (int32_t hour = 0; hour < Tables::kHours; ++hour) {
    if (!HourTaken(hour, hours, hoursMode)) continue;
    auto audience = GetHourAudience(playerID, hour);
    // The first hour taken is accepted even with a sum of 0; after that only a larger sum replaces
    // it.
    if (!best || audience->GetTotalSum() > best->GetTotalSum()) best = std::move(audience);
  }
  return best;
}

// ---- TDevDailyBroadcastStatisticCollection ----

std::shared_ptr<TDailyBroadcastStatistic> TDevDailyBroadcastStatisticCollection::Get(int32_t, bool) {
  return std::make_shared<TDevDailyBroadcastStatistic>();
}

void InitModuleDevBroadcastStatistic() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleBroadcast();
  InitModuleBroadcastStatistic();
  InitModuleStationMapCollection();
  using S = TDevDailyBroadcastStatistic;
  RegisterType<S>()
      .Function(u"Initialize", &S::Initialize)
      .Function(u"GetHourAudience", &S::GetHourAudience)
      .Method(u"_GetAverageAudience", &S::_GetAverageAudience)
      .Method(u"_GetBestAudience", &S::_GetBestAudience);
  using C = TDevDailyBroadcastStatisticCollection;
  RegisterType<C>().Method(u"Get", &C::Get);
}
