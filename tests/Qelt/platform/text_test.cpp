/*
 * Pins down the text conversions: UTF-8 and Latin-1 to and from UTF-16 units, case mapping by
 * table, numbers written and read as text, and splitting. Most checks call a free function and
 * compare with an exact literal, so digit counts, rounding and the number of replacement
 * characters are all fixed here. The locale test is the one that changes process-wide state, and
 * it puts that state back.
 */
#include "Qelt/platform/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "Qelt/platform/unicase.h"

TEST(Utf8, DecodesValidSequencesIncludingSurrogatePairs) {
  EXPECT_EQ(FromUtf8("a\xC3\xA4\xE2\x82\xAC"), u"a\u00E4\u20AC");
  // U+1F600 lies above U+FFFF, so its four bytes become two UTF-16 units.
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(ToUtf8(u"a\u00E4\u20AC\U0001F600"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, MalformedInputBecomesReplacementWithoutReadingPastTheEnd) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  // A sequence that is valid as far as it goes but stops early gives one U+FFFD for all its bytes,
  // as E2 82 does. Bytes that can never form a valid sequence give one each: ED A0 80 becomes
  // three.
  const Case cases[] = {
      {"\xC3", u"\uFFFD"},                                // truncated two-byte sequence at the end
      {"\xE2\x82", u"\uFFFD"},                            // truncated three-byte sequence
      {"\x80x", u"\uFFFDx"},                              // lone continuation byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong encoding
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE2\x82x", u"\uFFFDx"},                          // broken sequence followed by ASCII
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    // Decode from a view whose end is not followed by a terminator that would hide overruns.
    std::string heap(c.bytes);
    EXPECT_EQ(FromUtf8(std::string_view(heap.data(), heap.size())), c.text) << "input size " << heap.size();
  }
  // A lone surrogate has no UTF-8 form, so it is written as EF BF BD, the encoding of U+FFFD.
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Latin1, RoundTripsBytesAndReplacesWideUnits) {
  EXPECT_EQ(FromLatin1("\xE4\xFF"), u"\u00E4\u00FF");
  EXPECT_EQ(ToLatin1(u"\u00E4\u20AC"), "\xE4?");
}

TEST(CaseTables, HaveTheUnicode51SizesAndEnds) {
  // The count is asserted before index 956, the last of 957 entries, is read.
  ASSERT_EQ(kLowerCasePairCount, 957u);
  EXPECT_EQ(kLowerCasePairs[0].from, 0x00C0);
  EXPECT_EQ(kLowerCasePairs[0].to, 0x00E0);
  EXPECT_EQ(kLowerCasePairs[956].from, 0xFF3A);
  EXPECT_EQ(kLowerCasePairs[956].to, 0xFF5A);
  ASSERT_EQ(kTitleCasePairCount, 965u);
  EXPECT_EQ(kTitleCasePairs[0].from, 0x00B5);
  // Strictly rising keys mean that no unit is listed twice and that the table can be searched by
  // halving.
  for (std::size_t i = 1; i < kLowerCasePairCount; ++i)
    ASSERT_LT(kLowerCasePairs[i - 1].from, kLowerCasePairs[i].from);
  for (std::size_t i = 1; i < kTitleCasePairCount; ++i)
    ASSERT_LT(kTitleCasePairs[i - 1].from, kTitleCasePairs[i].from);
}

TEST(CaseMapping, MapsOneUnitToOneUnit) {
  EXPECT_EQ(LowerCaseUnit(u'A'), u'a');
  EXPECT_EQ(LowerCaseUnit(u'@'), u'@');
  EXPECT_EQ(LowerCaseUnit(0x00C4), 0x00E4);  // Ä
  EXPECT_EQ(LowerCaseUnit(0x0130), u'i');    // İ
  EXPECT_EQ(LowerCaseUnit(0x00DF), 0x00DF);  // ß has no simple mapping
  EXPECT_EQ(LowerCaseUnit(0xD800), 0xD800);  // surrogate unchanged
  EXPECT_EQ(UpperCaseUnit(0x01C6), 0x01C5);  // dž title-cases to Dž
  EXPECT_EQ(UpperCaseUnit(0x01C4), 0x01C5);
  EXPECT_EQ(UpperCaseUnit(0x00B5), 0x039C);  // micro sign
  EXPECT_EQ(UpperCaseUnit(0x00E4), 0x00C4);
  // A mapping added after Unicode 5.1 stays out: U+0265 gained U+A78D only in 6.0.
  EXPECT_EQ(UpperCaseUnit(0x0265), 0x0265);
  // One unit in gives one unit out, so ß is not widened to SS and the six units stay six.
  EXPECT_EQ(ToUpperText(u"stra\u00DFe").size(), 6u);
}

// Floats get 9 significant digits and doubles 17, with trailing zeros kept. An exponent appears
// below 1e-4 or once the number needs more digits than that. The float nearest to 0.0001 is
// slightly smaller than 1e-4, which is why it is written with e-05.
TEST(NumberText, WritesFloatsAndDoublesInTheAlternateGForm) {
  EXPECT_EQ(FloatToText(0.5f), u"0.500000000");
  EXPECT_EQ(FloatToText(5.0f), u"5.00000000");
  EXPECT_EQ(FloatToText(1e10f), u"1.00000000e+10");
  EXPECT_EQ(FloatToText(0.0001f), u"9.99999975e-05");
  EXPECT_EQ(DoubleToText(5.0), u"5.0000000000000000");
  EXPECT_EQ(DoubleToText(0.1), u"0.10000000000000001");
  EXPECT_EQ(DoubleToText(-2.5), u"-2.5000000000000000");
  EXPECT_EQ(DoubleToText(0.0), u"0.0000000000000000");
  EXPECT_EQ(DoubleToText(1e-5), u"1.0000000000000001e-05");
  EXPECT_EQ(DoubleToText(123456789012345678.0), u"1.2345678901234568e+17");
  EXPECT_EQ(FormatGeneral(1234.5, 6, false), "1234.5");
  EXPECT_EQ(FormatGeneral(0.0, 6, false), "0");
  EXPECT_EQ(FormatFixed(3.14159, 2), "3.14");
  // The tie rounds to the even digit 0, and the sign is kept.
  EXPECT_EQ(FormatFixed(-0.5, 0), "-0");
  EXPECT_EQ(IntToText(-42), u"-42");
}

TEST(NumberText, ReadsIntegersThePlatformWay) {
  struct Case {
    const char16_t* text;
    int32_t value;
  };
  // Reading skips leading blanks, takes a sign, then an optional $ for hex or % for binary, and
  // stops at the first character that does not fit. "- 5" is 0 because the blank after the sign
  // ends the number; 4294967297 is 2^32 + 1 and leaves 1.
  const Case cases[] =
      {
          {u"12abc", 12}, {u" \t-7", -7}, {u"+3", 3},         {u"1.9", 1},  {u"$1F", 31},
          {u"$ff", 255},  {u"%101", 5},   {u"-$10", -16},     {u"TRUE", 0}, {u"", 0},
          {u"abc", 0},    {u"- 5", 0},    {u"4294967297", 1},  // wraps like 32-bit arithmetic
      };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << ToUtf8(c.text);
  EXPECT_EQ(TextToLong(u"9000000000"), 9000000000LL);
  EXPECT_EQ(TextToLong(u"-$7FFFFFFFFFFFFFFF"), -0x7FFFFFFFFFFFFFFFLL);
}

TEST(NumberText, ReadsRealsLikeAtof) {
  EXPECT_DOUBLE_EQ(TextToDouble(u"1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(TextToDouble(u"  -2.5xyz"), -2.5);
  EXPECT_DOUBLE_EQ(TextToDouble(u"abc"), 0.0);
  EXPECT_DOUBLE_EQ(TextToDouble(u".5"), 0.5);
  EXPECT_DOUBLE_EQ(TextToDouble(u"0x10"), 16.0);
  EXPECT_TRUE(std::isinf(TextToDouble(u"1e999")));
  EXPECT_FLOAT_EQ(TextToFloat(u"0.25"), 0.25f);
}

// A German locale must not turn the decimal point into a comma, in either direction.
TEST(NumberText, IgnoresTheUsersLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the storage it points to.
  const std::string saved = previous ? previous : "C";
  const char* german = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
    if ((german = std::setlocale(LC_ALL, name))) break;
  }
  // Failed setlocale calls leave the locale as it was, so nothing needs restoring before the skip.
  if (!german) GTEST_SKIP() << "no German locale on this machine";
  EXPECT_EQ(DoubleToText(1.5), u"1.5000000000000000");
  EXPECT_EQ(FloatToText(0.5f), u"0.500000000");
  EXPECT_DOUBLE_EQ(TextToDouble(u"1.5"), 1.5);
  // 2.25 is exact in binary, so this is a true tie and goes to the even digit 2.
  EXPECT_EQ(FormatFixed(2.25, 1), "2.2");
  // The locale belongs to the whole process. The checks above are EXPECT and not ASSERT, so a
  // failure still reaches this line.
  std::setlocale(LC_ALL, saved.c_str());
}

// The number of parts is one more than the number of separators, so even an empty text gives one
// empty part.
TEST(TextHelpers, SplitKeepsEmptyParts) {
  EXPECT_EQ(SplitText(u"a||b", u'|'), (std::vector<String>{u"a", u"", u"b"}));
  EXPECT_EQ(SplitText(u"", u'|'), std::vector<String>{u""});
  EXPECT_EQ(SplitText(u"/x/", u'/'), (std::vector<String>{u"", u"x", u""}));
}
