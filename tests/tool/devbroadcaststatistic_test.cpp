// The synthetic daily statistics: the hour audience reach x modifier x quote, averages over
// player-hours, the best hour with its tie rule and the filter that takes no hour, and the
// collection that answers every day afresh from the tables as they are now.
#include "tool/devbroadcaststatistic.h"

#include <gtest/gtest.h>

#include "Qelt/platform/singleton.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"
#include "support/seams.h"

namespace {

class DevBroadcastStatisticTest : public testing::Test {
 protected:
  // The tables are shared state that the tests overwrite, so they are built anew for each test.
  // The four reaches differ (100000, 200000, 300000, 400000) and their average, 250000, equals
  // none of them, so a result shows whether one player or all of them were counted.
  DevBroadcastStatisticTest() {
    InitModuleDevBroadcastStatistic();
    TDevDailyBroadcastStatistic::Initialize();
    for (int32_t player = 1; player <= 4; ++player) SetReach(player, 100000 * player);
  }

  static void SetReach(int32_t player, int32_t reach) { GetStationMap(player, 1)->reach = reach; }
  // Every hour's modifier 1 for every group.
  static void FlatModifier() {
    // With the modifier at 1 an hour's total is just reach x quote, for example 200000 x 0.2 =
    // 40000 for player 2 at 20:00, so the expected numbers can be worked out by hand.
    for (auto& modifier : DevStatisticTables().hourPotentialAudiences) {
      modifier = std::make_shared<TAudience>();
      modifier->InitValue(1, 1);
    }
  }
  static void AllQuotes(float quote) {
    for (auto& row : DevStatisticTables().channelHourQuotes) row.fill(quote);
  }
  // A null audience becomes -1, which keeps "no audience object" apart from an audience of zero: a
  // check for 0 fails on null.
  static float Sum(const std::shared_ptr<TAudience>& audience) {
    return audience ? audience->GetTotalSum() : -1;
  }

  // Declared before the statistic, so the seams are in place when its constructor runs and are
  // still there when it is destroyed.
  ScopedSeams seams;
  TDevDailyBroadcastStatistic statistic;
};

TEST_F(DevBroadcastStatisticTest, InitializeTakesEachHoursModifierAndCopiesTheDefaultQuotesPerPlayer) {
  const auto& tables = DevStatisticTables();
  EXPECT_TRUE(tables.built);
  for (int32_t hour : {0, 7, 20, 23}) {
    // The expected modifier is asked from TBroadcast for the same hour instead of being written
    // down as a number, so this checks the copying and the index, not the modifier's values.
    const auto expected =
        TBroadcast::GetPotentialAudienceModifier(GetWorldTime().MakeTime(1985, 0, hour, 0, 0));
    EXPECT_FLOAT_EQ(Sum(tables.hourPotentialAudiences[static_cast<std::size_t>(hour)]), Sum(expected))
        << hour;
  }
  for (const auto& row : tables.channelHourQuotes) {
    EXPECT_FLOAT_EQ(row[0], 0.008f);
    EXPECT_FLOAT_EQ(row[9], 0.05f);
    EXPECT_FLOAT_EQ(row[20], 0.2f);
    EXPECT_FLOAT_EQ(row[23], 0.12f);
  }
  // Rows count from 0 and players from 1, so row 0 is player 1's. Were the rows shared, player 2
  // would read 0.5 here as well.
  DevStatisticTables().channelHourQuotes[0][20] = 0.5f;
  EXPECT_FLOAT_EQ(DevStatisticTables().channelHourQuotes[1][20], 0.2f) << "each player has a row of its own";
}

TEST_F(DevBroadcastStatisticTest, AnHourAudienceIsReachTimesModifierTimesQuote) {
  FlatModifier();
  EXPECT_NEAR(Sum(TDevDailyBroadcastStatistic::GetHourAudience(2, 20)), 200000 * 0.2f, 1);
  EXPECT_NEAR(Sum(TDevDailyBroadcastStatistic::GetHourAudience(1, 3)), 100000 * 0.003f, 0.1);
  // One step outside each range: players 0 and 5, hours -1 and 24. The answer has to be an
  // audience of zeros, since a null would give -1.
  for (const auto& [player, hour] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {5, 5}, {1, -1}, {1, 24}}) {
    EXPECT_EQ(Sum(TDevDailyBroadcastStatistic::GetHourAudience(player, hour)), 0) << player << " " << hour;
  }
}

TEST_F(DevBroadcastStatisticTest, QuotesOfZeroGiveZeroAudiences) {
  AllQuotes(0);
  EXPECT_EQ(Sum(statistic.GetAverageAudience(-1)), 0);
  EXPECT_EQ(Sum(statistic.GetAverageAudienceForHours(2, {18, 19, 20}, 1)), 0);
  // When all hours tie at zero, a best hour is still found: the result is an audience of zeros and
  // not null.
  EXPECT_EQ(Sum(statistic.GetBestAudience(3)), 0);
}

TEST_F(DevBroadcastStatisticTest, AReachOfZeroGivesZeroForThatPlayerOnly) {
  SetReach(3, 0);
  EXPECT_EQ(Sum(statistic.GetAverageAudience(3)), 0);
  EXPECT_EQ(Sum(statistic.GetBestAudience(3)), 0);
  EXPECT_GT(Sum(statistic.GetAverageAudience(2)), 0);
}

TEST_F(DevBroadcastStatisticTest, TheAverageRunsOverPlayerHours) {
  FlatModifier();
  AllQuotes(1);
  // Reaches 100000 .. 400000: 96 player-hours average 250000 (24 would give four times that).
  EXPECT_NEAR(Sum(statistic._GetAverageAudience(0, 2, {}, 0)), 250000, 1);
  // Mode 0 leaves out the listed hours, so an empty list leaves out none and all 24 hours of
  // player 2 count.
  EXPECT_NEAR(Sum(statistic._GetAverageAudience(2, 2, {}, 0)), 200000, 1);
  // Player 1's hours are now worth 100000 x 0.5 = 50000, except 20:00 with 100000 x 0.2 = 20000.
  // The unequal hour makes each filter give a different average.
  DevStatisticTables().channelHourQuotes[0].fill(0.5f);
  DevStatisticTables().channelHourQuotes[0][20] = 0.2f;
  // clang-format off
  struct Case { const char* label; std::vector<int32_t> hours; int32_t mode; float expected; };
  // Mode 1 takes the listed hours, mode 0 takes the others, and another mode ignores the list. So
  // 20:00 and 21:00 average (20000 + 50000) / 2 = 35000, and mode 7 gives (23 x 50000 + 20000) /
  // 24 = 48750.
  const std::vector<Case> cases = {
      {"only 20:00",            {20},     1, 20000},
      {"20:00 and 21:00",       {20, 21}, 1, 35000},
      {"all but 20:00",         {20},     0, 50000},
      {"any other mode: all",   {20},     7, (23 * 50000 + 20000) / 24.0f},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_NEAR(Sum(statistic._GetAverageAudience(1, 2, c.hours, c.mode)), c.expected, 1) << c.label;
  // An average over no hours is an audience of zeros, unlike the best audience, which is null when
  // the filter takes no hour.
  EXPECT_EQ(Sum(statistic._GetAverageAudience(1, 2, {}, 1)), 0) << "no hour taken: zeros";
}

TEST_F(DevBroadcastStatisticTest, TheBestHourIsTheFirstOfTheLargest) {
  FlatModifier();
  // Default quotes: 0.2 at 20:00 and 21:00, then 0.15 at 19:00 and 22:00.
  EXPECT_NEAR(Sum(statistic.GetBestAudience(1)), 100000 * 0.2f, 1);
  // Without a mode the listed hours are left out: with both 0.2 hours gone, the next largest quote
  // is 0.15.
  EXPECT_NEAR(Sum(statistic.GetBestAudienceForHours(1, {20, 21})), 100000 * 0.15f, 1);
  // Mode 1 looks at the listed hours alone. 3:00 has the quote 0.003, so the larger 0.004 wins
  // with a total of 400.
  EXPECT_NEAR(Sum(statistic._GetBestAudience(1, 2, {3, 4}, 1)), 100000 * 0.004f, 0.1) << "3:00 and 4:00";
  DevStatisticTables().channelHourQuotes[0][22] = 0.25f;
  EXPECT_NEAR(Sum(statistic.GetBestAudience(1)), 100000 * 0.25f, 1) << "a larger later hour wins";
  EXPECT_EQ(Sum(statistic.GetBestAudience(0)), 0) << "no player: zeros";
}

TEST_F(DevBroadcastStatisticTest, AFilterThatTakesNoHourGivesNoBestAudience) {
  std::vector<int32_t> everyHour;
  for (int32_t hour = 0; hour < 24; ++hour) everyHour.push_back(hour);
  // Leaving out all 24 hours leaves no candidate, so callers have to be ready for a null result
  // here.
  EXPECT_EQ(statistic.GetBestAudienceForHours(1, everyHour), nullptr);
  EXPECT_EQ(statistic._GetBestAudience(1, 2, {}, 1), nullptr);
}

TEST_F(DevBroadcastStatisticTest, TheCollectionAnswersEveryDayAfreshAndStoresNothing) {
  // GetDailyBroadcastStatistic asks whichever collection sits in this slot, so the synthetic one
  // has to be set before the first call.
  InstanceSlot<TDailyBroadcastStatisticCollection>::Set(
      std::make_shared<TDevDailyBroadcastStatisticCollection>());
  const auto first = GetDailyBroadcastStatistic(-3);
  ASSERT_TRUE(std::dynamic_pointer_cast<TDevDailyBroadcastStatistic>(first));
  const float before = Sum(first->GetAverageAudienceForHours(1, {20}, 1));
  // The modifiers are the real ones in this test, so the second answer is compared with twice the
  // first and not with a fixed number. A cached answer would still give the old value.
  DevStatisticTables().channelHourQuotes[0][20] *= 2;
  const auto second = GetDailyBroadcastStatistic(-3, true);
  EXPECT_NE(second, first);
  EXPECT_NEAR(Sum(second->GetAverageAudienceForHours(1, {20}, 1)), 2 * before, 1) << "nothing cached";
  EXPECT_EQ(GetDailyBroadcastStatisticCollection().statistics->Count(), 0);
}

TEST_F(DevBroadcastStatisticTest, ANewStatisticBuildsTablesNotBuiltYet) {
  // A default state counts as not built, which undoes the fixture's Initialize and leaves the
  // building to the constructor below.
  DevStatisticTables() = DevStatisticTablesState();
  TDevDailyBroadcastStatistic fresh;
  EXPECT_TRUE(DevStatisticTables().built);
  EXPECT_GT(Sum(fresh.GetBestAudience(1)), 0);
}

}  // namespace
