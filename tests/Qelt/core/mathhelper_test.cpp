/*
 * Fixes the numeric behaviour of MathHelper's static functions: limits, rounding, changes to
 * integer arrays and the writing of numbers as text. The tests share no state, and yes-or-no
 * answers are the ints 1 and 0. Many inputs sit on ties, at the ends of ranges or beyond 64 bits,
 * where a change to the arithmetic shows first.
 */
#include "Qelt/core/mathhelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MathHelper, ClampTweenAndRanges) {
  EXPECT_EQ(MathHelper::Clamp(5, 0, 1), 1);
  // With the limits reversed the order matters: applying the maximum first would leave 1.
  EXPECT_EQ(MathHelper::Clamp(0.5f, 1, 0), 0);  // the maximum wins
  EXPECT_EQ(MathHelper::Clamp(-3, 0, 1), 0);
  // Progress outside 0 to 1 is held at the ends, so a tween never overshoots.
  EXPECT_EQ(MathHelper::Tween(0, 10, 2), 10);
  EXPECT_EQ(MathHelper::Tween(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(MathHelper::Tween(2, 4, 0.25f), 2.5f);
  // Close to the end the result snaps to the target; plain interpolation would give 9.95.
  EXPECT_EQ(MathHelper::SteadyTween(0, 10, 0.995f), 10);
  EXPECT_FLOAT_EQ(MathHelper::SteadyTween(0, 10, 0.5f), 5);
  EXPECT_EQ(MathHelper::inExclusiveRange(1, 1, 2), 0);
  EXPECT_EQ(MathHelper::inInclusiveRange(1, 1, 2), 1);
  EXPECT_EQ(MathHelper::inExclusiveRange(1.5f, 1, 2), 1);
}

TEST(MathHelper, SortingAndParity) {
  float a = 5.7f, b = 2.3f;
  MathHelper::SortValues(a, b);
  EXPECT_EQ(a, 2.3f);
  EXPECT_EQ(b, 5.7f);
  int i = 3, j = -1;
  MathHelper::SortIntValues(i, j);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(j, 3);
  // In C++ -3 % 2 is -1, so a comparison with 1 alone would miss negative odd numbers.
  EXPECT_EQ(MathHelper::IsOdd(-3), 1);
  EXPECT_EQ(MathHelper::IsEven(-4), 1);
  EXPECT_EQ(MathHelper::IsEven(7), 0);
}

TEST(MathHelper, IntArrays) {
  std::vector<int> values{7};
  EXPECT_EQ(MathHelper::InIntArray(7, values), 1);
  EXPECT_EQ(MathHelper::InIntArray(8, values), 0);
  // -1 reports an index outside the array, which stays unchanged. A removed element that is itself
  // -1 gives the same result.
  EXPECT_EQ(MathHelper::RemoveIntArrayIndex(1, values), -1);
  EXPECT_EQ(MathHelper::RemoveIntArrayIndex(0, values), 7);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(MathHelper::RemoveIntArrayIndex(0, values), -1);
  values = {1, 2, 3};
  EXPECT_EQ(MathHelper::RemoveIntArrayIndex(1, values), 2);
  EXPECT_EQ(values, (std::vector<int>{1, 3}));
}

TEST(MathHelper, ApproximateEquality) {
  // The tolerance grows with the values: 0.5 in a million passes, 0.00001 at 1 does not. Next to 0
  // it shrinks to almost nothing, and only the tiniest float still counts as equal.
  EXPECT_EQ(MathHelper::areApproximatelyEqual(1000000, 1000000.5f), 1);
  EXPECT_EQ(MathHelper::areApproximatelyEqual(0, 0.000001f), 0);
  EXPECT_EQ(MathHelper::areApproximatelyEqual(0, 0), 1);
  EXPECT_EQ(MathHelper::areApproximatelyEqual(0, 1e-45f), 1);
  EXPECT_EQ(MathHelper::areApproximatelyEqual(1, 1.00001f), 0);
}

TEST(MathHelper, Rounding) {
  // Ties round away from zero on both sides.
  EXPECT_EQ(MathHelper::RoundInt(-2.5f), -3);
  EXPECT_EQ(MathHelper::RoundInt(2.5f), 3);
  EXPECT_EQ(MathHelper::RoundInt(2.4999f), 2);
  // Adding 0.5 in float arithmetic would already give 1 here.
  EXPECT_EQ(MathHelper::RoundInt(0.49999997f), 0);
  EXPECT_EQ(MathHelper::RoundLong(-7.5), -8);
  // This is 2^52 + 1, where doubles are 1 apart: adding 0.5 would round up to the next even
  // number.
  EXPECT_EQ(MathHelper::RoundLong(4503599627370497.0), 4503599627370497);
  EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(1.23456, 2), 1.23);
  EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(-1.235, 1), -1.2);
  EXPECT_EQ(MathHelper::RoundNumber(0, 5), 0);
  EXPECT_EQ(MathHelper::RoundNumber(1e300, 2), 1e300);  // beyond 64 bits: unchanged
  EXPECT_EQ(MathHelper::RoundNumber(2.5, 200), 2.5);
  // The "$" is required; without it the result is 0.
  EXPECT_EQ(MathHelper::hex2dec(u"$FF"), 255);
  EXPECT_EQ(MathHelper::hex2dec(u"FF"), 0);
}

TEST(MathHelper, NumberToString) {
  // The exact values of the doubles nearest to 1e300 and -1e308, as fixed-point digits.
  const String k1e300 =
      u"100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137"
      u"508044786404370444383288387817694252323536043057564479218478670698284838720092657580373783"
      u"023379478809005936895323497079994508111903896764088007465274278014249457925878882005684283"
      u"8115669472196386865459400540160";
  const String kMinus1e308 =
      u"-100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328"
      u"978494688899061249669721172515611590283743140088328307009198146046031271664502933027185697"
      u"489699588559043338384466165001178426897626212945177628091195786707458122783970171784415105"
      u"291802893207873272974885715430223118336";
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int decimals;
    int trim;
    String text;
  };
  // With 0 decimals the text is as if rounded to one decimal and then cut: 2.96 becomes 3.0 and
  // "3.", 2.94 becomes 2.9 and "2.". The point stays unless trim is 1, which also removes trailing
  // zeros after it. A value below zero keeps its sign even when only zeros remain, but -0.0 has
  // none.
  const Case cases[] = {
      {3.14159, 2, 0, u"3.14"},
      {1.5, 2, 1, u"1.5"},
      {2.0, 2, 1, u"2"},
      {-1.234, 2, 0, u"-1.23"},
      {2.96, 0, 1, u"3"},
      {2.94, 0, 0, u"2."},
      {2.96, 0, 0, u"3."},
      {-12.345, 2, 0, u"-12.35"},
      {12.345, 2, 0, u"12.35"},
      {0, 2, 0, u"0.00"},
      {-0.0, 2, 0, u"0.00"},
      {-0.001, 2, 0, u"-0.00"},
      {-0.5, 0, 1, u"-0"},
      {-0.96, 0, 1, u"-1"},
      {2.5, 0, 0, u"2."},
      {1234567.891, 1, 0, u"1234567.9"},
      {0.00001, 5, 0, u"0.00001"},
      {0.00004, 4, 0, u"0.0000"},
      {1e20, 1, 0, u"100000000000000000000.0"},
      {2.5, -1, 0, u"2"},
      {100.0, 3, 1, u"100"},
      // Where scaling by 10^decimals would overflow, finite values still give their digits.
      {1.5, 300, 0, u"1.5000000000000000"},
      {1.5, 309, 0, u"1.5000000000000000"},
      {1.5, 330, 1, u"1.5"},
      {-2.25, 308, 0, u"-2.2500000000000000"},
      {0.1, 320, 0, u"0.10000000000000001"},
      {0, 315, 0, u"0.0000000000000000"},
      {1e-300, 320, 1, u"0"},
      {1e300, 2, 0, k1e300 + u".00"},
      {1e300, 305, 0, k1e300 + u"." + String(60, u'0')},
      {-1e308, 6, 0, kMinus1e308 + u".000000"},
      {-1e308, 0, 1, kMinus1e308},
      // Only what is no finite number gives no digits.
      {kInf, 330, 0, u"inf"},
      {-kInf, 2, 0, u"-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 2, 0, u"nan"},
      {std::numeric_limits<double>::quiet_NaN(), 309, 0, u"nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MathHelper::NumberToString(c.value, c.decimals, c.trim), c.text)
        << c.value << " " << c.decimals << " " << c.trim;
  }
}

TEST(MathHelper, DottedValue) {
  struct Case {
    double value;
    const char16_t* text;
  };
  // The fraction is cut, not rounded, and the 2 passed as decimals leaves no trace in the text.
  // The sign comes from the value before the cut, hence "-0". The last row is the lowest 64-bit
  // integer, whose magnitude has no positive counterpart in that type.
  const Case cases[] = {
      {1234567.89, u"1.234.567"},
      {-1000, u"-1.000"},
      {-0.5, u"-0"},
      {0, u"0"},
      {999, u"999"},
      {100000, u"100.000"},
      {-9223372036854775808.0, u"-9.223.372.036.854.775.808"},
  };
  for (const auto& c : cases) EXPECT_EQ(MathHelper::DottedValue(c.value, u".", u",", 2), c.text) << c.value;
  EXPECT_EQ(MathHelper::DottedValue(1234567, u"'", u",", -1), u"1'234'567");
  // An empty separator leaves the digits ungrouped.
  EXPECT_EQ(MathHelper::DottedValue(1234567, u"", u",", -1), u"1234567");
}
