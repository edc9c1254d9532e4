/*
 * Checks the tests that decide, before a conversion, whether a text or a real number fits a 32-bit
 * integer or a float field.
 */
#include "game/base/datanumber.h"

#include <gtest/gtest.h>

#include <cmath>

// Each text is judged twice, since the two readings accept different forms. The integer reading
// stops at the first character that does not belong, so "12px" fits as 12 and "3.5e38" as 3. It
// also takes $ and % patterns, which the real reading refuses, while ".5" is a number only for the
// real one.
TEST(DataNumber, TextsFitTheirFieldOrAreNoNumberOrOutOfRange) {
  using F = NumberFit;
  struct Case {
    const char16_t* text;
    F integer;
    F real;
  };
  // clang-format off
  const Case cases[] = {
      {u"",                      F::Fits,        F::Fits},         // empty reads 0
      {u" \t",                   F::Fits,        F::Fits},
      {u"12px",                  F::Fits,        F::Fits},
      {u" -7",                   F::Fits,        F::Fits},
      {u"+",                     F::NotANumber,  F::NotANumber},
      {u"abc",                   F::NotANumber,  F::NotANumber},
      {u"inf",                   F::NotANumber,  F::NotANumber},
      {u".5",                    F::NotANumber,  F::Fits},
      {u"$1f",                   F::Fits,        F::NotANumber},
      {u"%101",                  F::Fits,        F::NotANumber},
      {u"$g",                    F::NotANumber,  F::NotANumber},
      {u"2147483647",            F::Fits,        F::Fits},
      {u"-2147483648",           F::Fits,        F::Fits},
      {u"2147483648",            F::OutOfRange,  F::Fits},
      {u"-2147483649",           F::OutOfRange,  F::Fits},
      {u"000000000002147483647", F::Fits,        F::Fits},         // leading zeros add nothing
      {u"18446744073709551617",  F::OutOfRange,  F::Fits},         // 2^64 + 1 does not wrap to 1
      {u"$FFFFFFFF",             F::Fits,        F::NotANumber},   // a 32-bit pattern: -1
      {u"$100000000",            F::OutOfRange,  F::NotANumber},
      {u"3.40282347e+38",        F::Fits,        F::Fits},         // the largest float as printed
      {u"3.5e38",                F::Fits,        F::OutOfRange},
      {u"-1e308",                F::Fits,        F::OutOfRange},
      {u"1e999",                 F::Fits,        F::OutOfRange},
      {u"1e-60",                 F::Fits,        F::Fits},         // reads 0
  };
  // clang-format on
  for (const Case& c : cases) {
    // The text is added to the message, as a loop failure would otherwise not tell which row it
    // was.
    EXPECT_EQ(IntegerFit(c.text), c.integer) << ToUtf8(c.text);
    EXPECT_EQ(RealFit(c.text), c.real) << ToUtf8(c.text);
  }
  // The fraction is cut off before the range counts: 2147483647.9 becomes the largest integer and
  // still fits, while 2147483648.0 is one too high. NaN has no integer value and is refused.
  EXPECT_TRUE(TruncatesToInt(2147483647.9));
  EXPECT_TRUE(TruncatesToInt(-2147483648.9));
  EXPECT_FALSE(TruncatesToInt(2147483648.0));
  EXPECT_FALSE(TruncatesToInt(std::nan("")));
}
