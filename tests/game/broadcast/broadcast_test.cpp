/*
 * Checks the table that tells, for an hour of the day, which share of each target group may watch.
 * The tests build a world time, ask the broadcast for its row and compare the seven shares of both
 * genders through ExpectRow. The second test sets the shared world clock first, because a negative
 * time or a missing argument reads it.
 */
#include "game/broadcast/broadcast.h"

#include <gtest/gtest.h>

#include "broadcasttest.h"

namespace {

using G = ZVRTargetGroup;

class HourTableTest : public BroadcastTest {
 protected:
  static double At(int32_t hour, int32_t minute) { return GetWorldTime().MakeTime(1985, 2, hour, minute, 0); }

  // Both genders hold the row (percentages) as shares.
  static void ExpectRow(const std::shared_ptr<TAudience>& shares, const std::vector<float>& row,
                        const char* what) {
    // A fatal assertion leaves just this helper, so the calling test goes on with its next row.
    ASSERT_NE(shares, nullptr);
    for (const auto& side : {shares->audienceMale, shares->audienceFemale}) {
      ASSERT_NE(side, nullptr);
      const SideValues values = ValuesOf(side);
      for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_NEAR(values[i], row[i] / 100, 1e-6) << what << " " << i;
    }
  }
};

}  // namespace

TEST_F(HourTableTest, RowsOfTheHourForBothGenders) {
  const auto evening = TBroadcast::GetPotentialAudiencePercentage_TimeMod(At(20, 30));
  EXPECT_EQ(evening->Id, -1);
  EXPECT_NEAR(evening->GetGenderValue(G::CHILDREN, 1), 0.16f, 1e-6);
  EXPECT_NEAR(evening->GetGenderValue(G::PENSIONERS, 2), 0.60f, 1e-6);
  ExpectRow(evening, {16, 36, 33, 37, 56, 23, 60}, "20:30");
  ExpectRow(TBroadcast::GetPotentialAudiencePercentage_TimeMod(At(0, 0)), {2, 6, 16, 11, 21, 19, 23}, "0:00");
  ExpectRow(TBroadcast::GetPotentialAudiencePercentage_TimeMod(At(4, 59)), {0.1f, 0.5f, 2, 3, 4, 1, 3},
            "4:59");
  // 23:59 gives another row than 0:00, so the last minute still belongs to hour 23 and is not
  // rounded up to midnight.
  ExpectRow(TBroadcast::GetPotentialAudiencePercentage_TimeMod(At(23, 59)), {3, 14, 24, 20, 34, 33, 35},
            "23:59");
  ExpectRow(TBroadcast::GetPotentialAudiencePercentage_TimeMod(0), {2, 6, 16, 11, 21, 19, 23}, "time 0");

  const auto modifier = TBroadcast::GetPotentialAudienceModifier(At(20, 30));
  ExpectRow(modifier, {16, 36, 33, 37, 56, 23, 60}, "modifier at 20:30");
  // Two calls for one time must give separate objects: the pointers are compared here, not the
  // equal values.
  EXPECT_NE(modifier, TBroadcast::GetPotentialAudienceModifier(At(20, 30)));
}

TEST_F(HourTableTest, ANegativeTimeReadsTheClock) {
  GetWorldTime().SetTimeGone(At(13, 15));
  ExpectRow(TBroadcast::GetPotentialAudiencePercentage_TimeMod(-1), {8, 12, 14, 7, 24, 6, 19}, "now 13:15");
  ExpectRow(TBroadcast::GetPotentialAudienceModifier(), {8, 12, 14, 7, 24, 6, 19}, "modifier now");
}
