/*
 * Checks the random functions against std::mt19937 and against their own promised ranges, means
 * and sequences. The generator is shared global state, so the order and number of draws matter: a
 * function that took one draw more or less would shift the results after it. Tests that compare
 * exact values therefore seed first or rely on the unseeded start. The statistical tests also run
 * on a fixed sequence, so they give the same result on each run.
 */
#include "Qelt/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "Qelt/platform/exception.h"

// Every test starts with the generator never seeded (the shared reset of the test program).
class RandomTest : public testing::Test {};

TEST_F(RandomTest, UnseededSequenceIsTheReferenceForSeed5489) {
  // The raw 32 bits are returned as a signed number, so this value, above 2^31, comes back
  // negative. The casts compare the bits.
  EXPECT_EQ(RandNext(), static_cast<int32_t>(3499211612u));
  std::mt19937 reference(5489u);
  // Skips the first number, which RandNext has already handed out above.
  reference();
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(static_cast<uint32_t>(RandNext()), reference()) << i;
}

TEST_F(RandomTest, SeedingRestartsAndRepeatsEveryFunction) {
  // Takes one value from each function in a fixed order. A double holds an int32 exactly, so the
  // vectors can be compared for equality.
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
  // Seeded again because draw() has moved the generator on, while the reference stands at its
  // start.
  SeedRand(42);
  EXPECT_EQ(static_cast<uint32_t>(RandNext()), reference());
}

TEST_F(RandomTest, NegativeSeedsAndLimitsRaise) {
  // FAIL ends the test when nothing is raised, and the catch can then compare the whole message,
  // including the number passed.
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
    // Limits in the wrong order are swapped, not refused. Both ends of RandRange can occur,
    // whereas RandMax(10) stops at 9.
    const int swapped = RandRange(5, 1);
    ASSERT_GE(swapped, 1);
    ASSERT_LE(swapped, 5);
    ASSERT_EQ(RandRange(7, 7), 7);
    const int max = RandMax(10);
    ASSERT_GE(max, 0);
    ASSERT_LT(max, 10);
  }
  // The values -3 to 3 are seven, so both ends and 0 must have turned up.
  EXPECT_EQ(seen.size(), 7u);
}

// Where the ranges have no result of their own, the draw is still consumed so sequences stay aligned.
TEST_F(RandomTest, DegenerateRangesStillConsumeOneDraw) {
  std::mt19937 reference(5489u);
  EXPECT_EQ(RandMax(0), 0);
  reference();
  // RandMax(0) used the first number and the full range uses the second. That range has 2^32
  // values, as many as the generator, so the raw number is the result.
  const uint32_t raw = reference();
  EXPECT_EQ(static_cast<uint32_t>(RandRange(INT32_MIN, INT32_MAX)), raw);
  EXPECT_EQ(static_cast<uint32_t>(RandNext()), reference());
}

TEST_F(RandomTest, WeightedAndPowerRanges) {
  for (int i = 0; i < 200; ++i) {
    // Weights 0 and 1 at strength 1 give the lower and the upper bound without any spread.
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
  // An even spread would average 50. Weights 0.9 and 0.1 must pull the mean at least 15 to either
  // side.
  EXPECT_GT(sumHigh / 2000, 65.0);
  EXPECT_LT(sumLow / 2000, 35.0);
  // A power above 1 favours values near b: the mean of b - u^4 (b - a) is b - (b - a) / 5.
  double sumPower = 0;
  for (int i = 0; i < 2000; ++i) sumPower += RandRangePower(0, 100, 4.0f);
  // The standard error of this mean is about 0.6, so 3.0 leaves about five of them.
  EXPECT_NEAR(sumPower / 2000, 80.0, 3.0);
}

// Shifted to start at 0, these ranges span 2^31 integers or more.
TEST_F(RandomTest, WeightedDrawsOverWideRangesStayWithinTheirBounds) {
  struct Range {
    const char* label;
    int32_t a, b;
  };
  // From -1 to the largest int, the shifted upper end is 2147483648, one more than an int32 holds.
  // The last entry ends exactly at 2147483647 and marks the border.
  const Range ranges[] = {
      {"-1 to the largest int", -1, INT32_MAX}, {"-2e9 to 2e9", -2000000000, 2000000000},
      {"the smallest int to 0", INT32_MIN, 0},  {"one above the smallest int to 1", INT32_MIN + 1, 1},
      {"every int", INT32_MIN, INT32_MAX},      {"0 to the largest int (fits)", 0, INT32_MAX},
  };
  // NaN and the negative strength are included because the result must stay in the range even for
  // weights and strengths without a sensible meaning.
  const float weights[] = {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f, std::nanf("")};
  const float strengths[] = {1.0f, 3.0f, -1.0f};
  SeedRand(79);
  for (const Range& range : ranges) {
    for (const float weight : weights) {
      for (const float strength : strengths) {
        for (int i = 0; i < 3000; ++i) {
          const int32_t value = RandRangeWeighted(range.a, range.b, weight, strength);
          ASSERT_TRUE(value >= range.a && value <= range.b)
              << range.label << ", weight " << weight << ", strength " << strength << ": " << value;
        }
      }
    }
    // The bounds are passed in reverse here: weight 0 still means the smaller one.
    EXPECT_EQ(RandRangeWeighted(range.b, range.a, 0.0f, 1.0f), range.a) << range.label;
    EXPECT_EQ(RandRangeWeighted(range.a, range.b, 1.0f, 1.0f), range.b) << range.label;
  }
}

// The draws of ranges that fit an int32 when shifted, pinned under a fixed seed.
TEST_F(RandomTest, WeightedDrawsOfOrdinaryRangesKeepTheirSequence) {
  struct Case {
    const char* label;
    int32_t a, b;
    float weight, strength;
    std::vector<int32_t> draws;
  };
  const Case cases[] = {
      {"0 to 100 pulled up", 0, 100, 0.8f, 1.0f, {85, 73, 90, 95, 26, 99, 83, 69}},
      {"-50 to 50 pulled down", -50, 50, 0.3f, 1.0f, {32, -31, -2, -44, -24, -33, 2, 50}},
      {"200 to 600 (a script's outcome)", 200, 600, 0.3f, 1.0f, {538, 255, 377, 332, 311, 340, 437, 497}},
      {"10000 to 50000 (a script's price)",
       10000,
       50000,
       0.6f,
       1.0f,
       {35527, 43837, 16341, 23830, 26814, 39338, 35627, 22048}},
      {"-1000 to -10, strength 2", -1000, -10, 0.9f, 2.0f, {-119, -122, -129, -246, -60, -116, -138, -338}},
      {"uniform -3 to 3", -3, 3, 0.5f, 1.0f, {3, 0, 2, -3, -2, -3, 2, -1}},
  };
  for (const Case& c : cases) {
    // Seeding for each case keeps the cases independent, so one can be added or moved without
    // changing the numbers of the others.
    SeedRand(79);
    std::vector<int32_t> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(RandRangeWeighted(c.a, c.b, c.weight, c.strength));
    EXPECT_EQ(draws, c.draws) << c.label;
  }
}

TEST_F(RandomTest, NormalDistributionIsCentred) {
  SeedRand(7);
  double sum = 0;
  for (int i = 0; i < 5000; ++i) sum += RandNormal(10.0f, 2.0f);
  // With a deviation of 2 over 5000 draws the standard error is about 0.03, far below the 0.2
  // allowed.
  EXPECT_NEAR(sum / 5000, 10.0, 0.2);
}
