#include "Qelt/core/random.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "Qelt/platform/exception.h"

// Every test starts with the generator never seeded (the shared reset of the test program).
class RandomTest : public testing::Test {};

TEST_F(RandomTest, UnseededSequenceIsTheReferenceForSeed5489) {
  EXPECT_EQ(RandNext(), static_cast<int32_t>(3499211612u));
  std::mt19937 reference(5489u);
  reference();
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(static_cast<uint32_t>(RandNext()), reference()) << i;
}

TEST_F(RandomTest, SeedingRestartsAndRepeatsEveryFunction) {
  auto draw = [] {
    std::vector<double> values;
    values.push_back(RandNext());
    values.push_back(RandMax(10));
    values.push_back(RandRange(-3, 3));
    values.push_back(RandRangePower(0, 10, 2.0f));
    values.push_back(RandNormal(0, 1));
    values.push_back(RandNormalRange(0, 100, 0.5f, 0.2f));
    values.push_back(RandRangeWeighted(0, 100, 0.8f, 1.0f));
    return values;
  };
  SeedRand(42);
  const auto first = draw();
  SeedRand(42);
  EXPECT_EQ(draw(), first);
  EXPECT_EQ(RandSeed(), 42);
  std::mt19937 reference(42u);
  SeedRand(42);
  EXPECT_EQ(static_cast<uint32_t>(RandNext()), reference());
}

TEST_F(RandomTest, NegativeSeedsAndLimitsRaise) {
  try {
    SeedRand(-5);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"SeedRand got passed a negative seed \"-5\". not allowed.");
  }
  try {
    RandMax(-1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"RandMax got passed a negative limit \"-1\". not allowed.");
  }
  EXPECT_NO_THROW(SeedRand(0));
}

TEST_F(RandomTest, RangesStayWithinTheirBounds) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = RandRange(-3, 3);
    ASSERT_GE(value, -3);
    ASSERT_LE(value, 3);
    seen.insert(value);
    const int swapped = RandRange(5, 1);
    ASSERT_GE(swapped, 1);
    ASSERT_LE(swapped, 5);
    ASSERT_EQ(RandRange(7, 7), 7);
    const int max = RandMax(10);
    ASSERT_GE(max, 0);
    ASSERT_LT(max, 10);
  }
  EXPECT_EQ(seen.size(), 7u);
}

// Where the ranges have no result of their own, the draw is still consumed so sequences stay aligned.
TEST_F(RandomTest, DegenerateRangesStillConsumeOneDraw) {
  std::mt19937 reference(5489u);
  EXPECT_EQ(RandMax(0), 0);
  reference();
  const uint32_t raw = reference();
  EXPECT_EQ(static_cast<uint32_t>(RandRange(INT32_MIN, INT32_MAX)), raw);
  EXPECT_EQ(static_cast<uint32_t>(RandNext()), reference());
}

TEST_F(RandomTest, WeightedAndPowerRanges) {
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(RandRangeWeighted(0, 100, 0.0f, 1.0f), 0);
    ASSERT_EQ(RandRangeWeighted(0, 100, 1.0f, 1.0f), 100);
    ASSERT_EQ(RandRangeWeighted(-10, 10, 0.0f, 1.0f), -10);
    const int pulled = RandRangeWeighted(-50, 50, 0.9f, 1.0f);
    ASSERT_GE(pulled, -50);
    ASSERT_LE(pulled, 50);
    const int power = RandRangePower(0, 10, 1.0f);
    ASSERT_GE(power, 0);
    ASSERT_LE(power, 10);
  }
  double sumHigh = 0, sumLow = 0;
  for (int i = 0; i < 2000; ++i) {
    sumHigh += RandRangeWeighted(0, 100, 0.9f, 1.0f);
    sumLow += RandRangeWeighted(0, 100, 0.1f, 1.0f);
  }
  EXPECT_GT(sumHigh / 2000, 65.0);
  EXPECT_LT(sumLow / 2000, 35.0);
  // A power above 1 favours values near b: the mean of b - u^4 (b - a) is b - (b - a) / 5.
  double sumPower = 0;
  for (int i = 0; i < 2000; ++i) sumPower += RandRangePower(0, 100, 4.0f);
  EXPECT_NEAR(sumPower / 2000, 80.0, 3.0);
}

TEST_F(RandomTest, NormalDistributionIsCentred) {
  SeedRand(7);
  double sum = 0;
  for (int i = 0; i < 5000; ++i) sum += RandNormal(10.0f, 2.0f);
  EXPECT_NEAR(sum / 5000, 10.0, 0.2);
}
