/*
 * Checks the bookkeeping of audience results at three levels: the blocks of one programme, the
 * hours of one day for each player, and the collection of days behind the module accessor. Results
 * go in by player and block or hour, and come back as the stored objects, as bests, as averages or
 * as rankings. Players count from 1 while the tables count from 0, so player 2 is found at index
 * 1. Gaps matter throughout: a place may hold null, and the getters differ in whether they return
 * that null or an empty result.
 */
#include "game/broadcast/broadcaststatistic.h"

#include <gtest/gtest.h>

#include "Qelt/platform/exception.h"
#include "Qelt/platform/singleton.h"
#include "broadcasttest.h"

namespace {

// A material that only stands for itself.
class PlainMaterial : public TBroadcastMaterial {
 public:
  bool SourceHasBroadcastFlag(int32_t) override { return false; }
  std::shared_ptr<TAudienceAttraction> GetAudienceAttraction(int32_t, int32_t,
                                                             const std::shared_ptr<TAudienceAttraction>&,
                                                             const std::shared_ptr<TAudienceAttraction>&,
                                                             bool, bool) override {
    return nullptr;
  }
  float GetQuality() override { return 0; }
};

class BroadcastStatisticTest : public BroadcastTest {
 protected:
  // GoogleTest builds a new fixture for each test, so the module is set up again before every test
  // body.
  BroadcastStatisticTest() { InitModuleBroadcastStatistic(); }

  // A result whose audience is value in every group of both genders (a total of 14 x value).
  static AudienceResultPtr Result(float value) {
    auto result = std::make_shared<TAudienceResultBase>();
    result->Audience->InitValue(value, value);
    return result;
  }
  // A missing audience gives -1, which keeps it apart from an empty one, whose sum is 0.
  static float Sum(const std::shared_ptr<TAudience>& audience) {
    return audience ? audience->GetTotalSum() : -1;
  }

  std::shared_ptr<TBroadcastMaterial> material = std::make_shared<PlainMaterial>();
};

}  // namespace

// ---- Per programme ----

TEST_F(BroadcastStatisticTest, AProgrammeKeepsTheLastAndTheStrictlyBestResultOfEveryBlock) {
  TBroadcastStatistic statistic;
  const auto first = Result(1);
  // Storing block 3 first makes the lists three places long, with blocks 1 and 2 left as gaps.
  ASSERT_TRUE(statistic.SetAudienceResult(2, 3, first));
  EXPECT_EQ(statistic.bestAudienceResult[1].size(), 3u);
  EXPECT_EQ(statistic.lastAudienceResult[1].size(), 3u);
  // Block 0 asks for the best over all blocks, not for a block of its own.
  EXPECT_EQ(statistic.GetBestAudienceResult(2, 0), first);
  EXPECT_EQ(statistic.GetBestAudienceResult(2, 3), first);

  const auto equal = Result(1);
  statistic.SetAudienceResult(2, 3, equal);
  EXPECT_EQ(statistic.GetBestAudienceResult(2, 3), first);  // an equal sum keeps the old best
  EXPECT_EQ(statistic.GetLastAudienceResult(2, 3), equal);
  statistic.SetAudienceResult(2, 3, nullptr);  // a missing result empties the last place only
  EXPECT_EQ(statistic.lastAudienceResult[1][2], nullptr);
  EXPECT_EQ(statistic.GetBestAudienceResult(2, 3), first);

  // The result exists but its sum is 0, and a best has to be larger than 0 to be kept.
  const auto empty = std::make_shared<TAudienceResultBase>();
  statistic.SetAudienceResult(3, 1, empty);
  const auto best = statistic.GetBestAudienceResult(3, 0);
  EXPECT_NE(best, empty);  // a sum of 0 is no best: a new empty result
  EXPECT_FLOAT_EQ(Sum(best->Audience), 0);

  const auto made = statistic.GetBestAudienceResult(1, 2);  // made empty and kept
  EXPECT_EQ(statistic.GetBestAudienceResult(1, 2), made);
}

TEST_F(BroadcastStatisticTest, PlayerIdsAndBlocksBelowOneAreRefused) {
  TBroadcastStatistic statistic;
  // Refused calls return false and leave the tables untouched, while the getters below answer bad
  // ids with an empty result instead of null, so their callers can read the audience directly.
  EXPECT_FALSE(statistic.SetAudienceResult(0, 1, Result(1)));
  EXPECT_FALSE(statistic.SetAudienceResult(1, 0, Result(1)));
  EXPECT_FALSE(statistic.SetAudienceResult(1, -2, Result(1)));
  EXPECT_TRUE(statistic.lastAudienceResult[0].empty());
  EXPECT_FLOAT_EQ(Sum(statistic.GetBestAudienceResult(0, 1)->Audience), 0);
  EXPECT_FLOAT_EQ(Sum(statistic.GetLastAudienceResult(-1, 0)->Audience), 0);
  // Removing for an invalid player must not disturb the four player places.
  statistic.RemoveLastAudienceResult(0);
  EXPECT_EQ(statistic.lastAudienceResult.size(), 4u);
}

TEST_F(BroadcastStatisticTest, TheLastResultOfAllBlocksIsTheAverageOverEveryPlace) {
  TBroadcastStatistic statistic;
  statistic.SetAudienceResult(1, 1, Result(3));
  statistic.SetAudienceResult(1, 3, Result(6));  // block 2 stays empty
  // The gap at block 2 counts as a zero: (3 + 6) / 3 = 3 for each group and gender, a sum of 42.
  // Over the two real results alone it would be 63.
  EXPECT_FLOAT_EQ(Sum(statistic.GetLastAudienceResult(1, 0)->Audience), 14 * 9 / 3.0f);
  statistic.RemoveLastAudienceResult(1);
  // Removal leaves a list of one empty place, not an empty list.
  EXPECT_EQ(statistic.lastAudienceResult[0].size(), 1u);
  EXPECT_EQ(statistic.lastAudienceResult[0][0], nullptr);
  EXPECT_EQ(statistic.bestAudienceResult[0].size(), 3u);  // the bests stay
}

// ---- Per day ----

TEST_F(BroadcastStatisticTest, AnHoursResultLeavesHolesBeforeItAndAMissingOneIsStoredEmpty) {
  TDailyBroadcastStatistic day;
  const auto result = Result(1);
  ASSERT_TRUE(day.SetBroadcastResult(material, 2, 5, result));
  // Hours count from 0, so hour 5 needs six places.
  EXPECT_EQ(day.allAudienceResults[1].size(), 6u);
  EXPECT_EQ(day.GetAudienceResult(2, 5), result);
  EXPECT_EQ(day.GetAudience(2, 5), result->Audience);  // the stored object itself
  EXPECT_EQ(day.GetAudienceResult(2, 3, false), nullptr);
  EXPECT_EQ(day.GetAudience(2, 3, false), nullptr);
  EXPECT_FLOAT_EQ(Sum(day.GetAudienceResult(2, 30, true)->Audience), 0);
  EXPECT_FLOAT_EQ(Sum(day.GetAudience(5, 1, true)), 0);
  EXPECT_EQ(day.GetAudienceResult(2, 30, false), nullptr);
  EXPECT_EQ(day.allAudienceResults[1].size(), 6u);

  EXPECT_FALSE(day.SetBroadcastResult(material, 0, 5, result));
  EXPECT_FALSE(day.SetBroadcastResult(material, 1, -1, result));
  // Refusing a bad player or hour is silent; the console line comes only from the missing result
  // below.
  EXPECT_TRUE(seams.console->lines.empty());
  // A missing result is reported but still counts as a success, and an empty result takes its
  // place in the news table.
  EXPECT_TRUE(day.SetNewsBroadcastResult(nullptr, 1, 2, nullptr));
  EXPECT_EQ(
      seams.console->lines,
      (std::vector<String>{u"DailyBroadcastStaticic: _SetBroadcastResult without valid audienceResult."}));
  ASSERT_NE(day.GetNewsAudienceResult(1, 2), nullptr);
  EXPECT_TRUE(day.allAudienceResults[0].empty());  // each kind has its table
}

TEST_F(BroadcastStatisticTest, TheDaysBestProgrammeAndNewsShowNeedAMaterialAndAStrictlyLargerSum) {
  TDailyBroadcastStatistic day;
  const auto other = std::make_shared<PlainMaterial>();
  // The sum of 9 is larger than those that follow, so if this result counted without a material,
  // none of the programmes below could become the best.
  day.SetBroadcastResult(nullptr, 1, 10, Result(9));  // no material: no best
  EXPECT_EQ(day.bestAudienceResult, nullptr);
  const auto first = Result(2);
  day.SetBroadcastResult(material, 1, 11, first);
  // An equal sum from another player does not replace the best, so the result and its material
  // both stay with the first.
  day.SetBroadcastResult(other, 2, 11, Result(2));
  EXPECT_EQ(day.bestAudienceResult, first);
  EXPECT_EQ(day.bestBroadcast, material);
  const auto news = Result(3);
  day.SetNewsBroadcastResult(other, 3, 11, news);
  EXPECT_EQ(day.bestNewsAudienceResult, news);
  EXPECT_EQ(day.bestNewsBroadcast, other);
  EXPECT_EQ(day.bestAudienceResult, first);
  // A sum far above both bests shows that advertisements touch neither of them.
  day.SetAdBroadcastResult(other, 3, 11, Result(50));  // advertisements keep no best
  EXPECT_EQ(day.bestAudienceResult, first);
  EXPECT_EQ(day.bestNewsAudienceResult, news);
}

TEST_F(BroadcastStatisticTest, AveragesAndBestsTakeTheHoursTheModeChooses) {
  TDailyBroadcastStatistic day;
  for (int32_t player = 1; player <= 4; ++player) {
    for (int32_t hour = 16; hour <= 21; ++hour) day.SetBroadcastResult(material, player, hour, Result(hour));
  }
  // Index 3 is player 4. The gap is made by hand, and unlike in the average over a programme's
  // blocks it is left out of the count instead of counting as a zero.
  day.allAudienceResults[3][19] = nullptr;  // player 4 has a hole at 19
  const std::vector<int32_t> evening = {18, 19, 20};
  // Mode 1: 11 results (at most twelve) of 18, 19, 20; mode 0: the other 12; mode 2: all 23.
  EXPECT_FLOAT_EQ(Sum(day.GetAverageAudienceForHours(-1, evening, 1)),
                  14.0f * (4 * 18 + 3 * 19 + 4 * 20) / 11);
  // The four players have the same values in these hours, so the average of 12 results is that of
  // 16, 17 and 21, which is 18.
  EXPECT_FLOAT_EQ(Sum(day.GetAverageAudienceForHours(-1, evening, 0)), 14.0f * (16 + 17 + 21) / 3);
  EXPECT_FLOAT_EQ(Sum(day.GetAverageAudienceForHours(-1, evening, 2)), 14.0f * (4 * 111 - 19) / 23);
  // Only 18 and 20 are left for player 4, and their average is again 19.
  EXPECT_FLOAT_EQ(Sum(day.GetAverageAudienceForHours(4, evening, 1)), 14.0f * 19);
  EXPECT_FLOAT_EQ(Sum(day.GetAverageAudience(1)), 14.0f * 111 / 6);
  EXPECT_FLOAT_EQ(Sum(day.GetAverageNewsAudience(1)), 0);  // no news: zeros

  EXPECT_FLOAT_EQ(Sum(day.GetBestAudience(2)), 14.0f * 21);
  // The hours given are left out here, not chosen: without 21 the best is hour 20, and without 20
  // and 21 it is hour 19.
  EXPECT_FLOAT_EQ(Sum(day.GetBestAudienceForHours(2, {21})), 14.0f * 20);
  EXPECT_FLOAT_EQ(Sum(day.GetBestAudienceForHours(2, {20, 21})), 14.0f * 19);
  EXPECT_FLOAT_EQ(Sum(day.GetBestAudience(0)), 0);  // no single player
  EXPECT_EQ(day.GetBestAudienceResult(3), day.GetAudienceResult(3, 21));
  // A valid player without news gets null, but player 0 gets an empty result, so a caller cannot
  // take null as the sign of a bad id.
  EXPECT_EQ(day.GetBestNewsAudienceResult(3), nullptr);
  EXPECT_NE(day.GetBestNewsAudienceResult(0), nullptr);

  // Hour 16 now equals hour 21, and the result of hour 16 is returned.
  day.SetBroadcastResult(material, 1, 16, Result(21));  // ties: the earliest hour wins
  EXPECT_EQ(day.GetBestAudienceResult(1), day.GetAudienceResult(1, 16));
}

TEST_F(BroadcastStatisticTest, TheRankingPlacesThePlayerOverallAndInEveryGroup) {
  TDailyBroadcastStatistic day;
  auto strongMen = Result(0);
  // Nine for men and one for women give the largest total, 70, but the smallest sum of women among
  // the three players with results, so the overall place and the place among women must differ.
  strongMen->Audience->InitValue(9, 1);
  day.SetBroadcastResult(material, 1, 20, strongMen);  // 10 per group, men 63, women 7
  day.SetBroadcastResult(material, 2, 20, Result(4));  // 8 per group, men 28, women 28
  auto children = Result(0);
  // Ten children of each gender give 20, which beats player 1's 10 and player 2's 8 in that group,
  // although the total of 20 is only third.
  children->Audience->Init(-1, 10, 0, 0, 0, 0, 0, 0);
  day.SetBroadcastResult(material, 3, 20, children);  // children 20, men 10, women 10
  // Player 4 has no result: an empty audience.
  const std::vector<int32_t> player1 = day.GetAudienceRanking(1, 20);
  //                         all C  T  H  E  U  M  P  W  M
  EXPECT_EQ(player1, (std::vector<int32_t>{1, 2, 1, 1, 1, 1, 1, 1, 3, 1}));
  EXPECT_EQ(day.GetAudienceRanking(2, 20), (std::vector<int32_t>{2, 3, 2, 2, 2, 2, 2, 2, 1, 2}));
  // Ties (player 3's 0 in the other groups with player 4's) keep the order of the sort before.
  EXPECT_EQ(day.GetAudienceRanking(3, 20), (std::vector<int32_t>{3, 1, 3, 3, 3, 3, 3, 3, 2, 3}));
  // An unknown player gets ten zeros, and since real places start at 1, a 0 means no ranking.
  EXPECT_EQ(day.GetAudienceRanking(7, 20), std::vector<int32_t>(10, 0));
  EXPECT_EQ(strongMen->Audience->Id, 1);  // written into the stored audience

  // An hour without results: four empty audiences in the order the sort leaves them.
  for (int32_t player = 1; player <= 4; ++player) {
    SCOPED_TRACE(player);
    // All sums are equal, so each player ends up at the place of its own number, such as ten 3s
    // for player 3.
    EXPECT_EQ(day.GetAudienceRanking(player, 3), std::vector<int32_t>(10, player));
  }
}

// ---- The collection ----

TEST_F(BroadcastStatisticTest, TheCollectionMakesDaysOnRequestAndRemovesTheEarlierOnes) {
  auto& collection = GetDailyBroadcastStatisticCollection();
  EXPECT_EQ(GetDailyBroadcastStatistic(8), nullptr);
  // Only a call with true makes a missing day, and that day is kept, so the next plain lookup
  // returns the same object.
  const auto made = GetDailyBroadcastStatistic(8, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GetDailyBroadcastStatistic(8), made);
  for (int32_t dayNumber : {9, 10, 11, 100}) GetDailyBroadcastStatistic(dayNumber, true);
  const auto replacement = std::make_shared<TDailyBroadcastStatistic>();
  // Adding under a day that exists replaces its statistic, so the count stays at five.
  collection.Add(replacement, 10);
  EXPECT_EQ(GetDailyBroadcastStatistic(10), replacement);
  // As text, 8 and 9 sort after 10, so the days have to be compared as numbers, and the search
  // must not stop at the first day that stays.
  EXPECT_EQ(collection.RemoveBeforeDay(10), 2);  // 8 and 9 ("100" sorts before "11" as text)
  EXPECT_EQ(collection.minShowDay, 10);
  // Days 10, 11 and 100 remain; the limit day itself is kept.
  EXPECT_EQ(collection.statistics->Count(), 3);
  EXPECT_EQ(GetDailyBroadcastStatistic(9), nullptr);
  EXPECT_NE(GetDailyBroadcastStatistic(100), nullptr);
  collection.Initialize();
  EXPECT_EQ(collection.statistics->Count(), 0);
  EXPECT_EQ(collection.minShowDay, 0);
}

namespace {

// A day whose averages and bests are fixed, in a collection that makes only such days.
class FixedDay : public TDailyBroadcastStatistic {
 public:
  // The public average methods for programmes, advertisements and news come through this one
  // function, so overriding it changes them all. The sum is 14 x 1.
  std::shared_ptr<TAudience> _GetAverageAudience(int32_t, int32_t, const std::vector<int32_t>&,
                                                 int32_t) override {
    auto audience = std::make_shared<TAudience>();
    audience->InitValue(1, 1);
    return audience;
  }
  // The best audiences take the same route through a function of their own, with a sum of 14 x 2
  // so that they cannot be mistaken for an average.
  std::shared_ptr<TAudience> _GetBestAudience(int32_t, int32_t, const std::vector<int32_t>&,
                                              int32_t) override {
    auto audience = std::make_shared<TAudience>();
    audience->InitValue(2, 2);
    return audience;
  }
};

class FixedDays : public TDailyBroadcastStatisticCollection {
 public:
  // Every day number gives the same object, whether or not the caller asks for it to be made.
  std::shared_ptr<TDailyBroadcastStatistic> Get(int32_t, bool) override { return day; }
  std::shared_ptr<FixedDay> day = std::make_shared<FixedDay>();
};

}  // namespace

TEST_F(BroadcastStatisticTest, ACollectionPutInTheSlotAnswersTheModuleAccessorWithItsDays) {
  // The slot has to be filled before the accessor is called, because the accessor takes its days
  // from the collection found there.
  InstanceSlot<TDailyBroadcastStatisticCollection>::Set(std::make_shared<FixedDays>());
  const auto day = GetDailyBroadcastStatistic(3);
  ASSERT_NE(std::dynamic_pointer_cast<FixedDay>(day), nullptr);
  // The arguments do not matter to the fixed day; the sums of 14 and 28 only show which override
  // answered.
  EXPECT_FLOAT_EQ(Sum(day->GetAverageAudienceForHours(-1, {20}, 1)), 14);
  EXPECT_FLOAT_EQ(Sum(day->GetAverageAdAudience(2)), 14);
  EXPECT_FLOAT_EQ(Sum(day->GetBestAudience(1)), 28);
  EXPECT_FLOAT_EQ(Sum(day->GetBestNewsAudienceForHours(1, {})), 28);
}
