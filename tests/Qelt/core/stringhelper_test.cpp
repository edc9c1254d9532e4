/*
 * Pins the text helpers with literal input and literal output, from placeholder search and padding
 * to escaping, UTF-8 decoding, printf and capitalisation. The tests share no changing state, so
 * their order does not matter. Larger sets of edge cases sit in local tables that one loop runs,
 * printing the input on a mismatch. Errors raised by printf are compared by their message, which
 * RaisedMessage turns into plain text.
 */
#include "Qelt/core/stringhelper.h"

#include <gtest/gtest.h>

#include "Qelt/platform/exception.h"

namespace {

using Texts = std::vector<String>;

// The message of the exception the call raises, or "(none)".
template <class Call>
String RaisedMessage(Call call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(none)";
}

const String kNotEnough = u"StringHelper.printf(): not enough arguments given to format the given string.";
const String kBadFormat = u"StringHelper.printf(): Error parsing format string!";

}  // namespace

TEST(StringHelper, ExtractPlaceholdersWithAndWithoutStripping) {
  const String text = u"Hello %NAME%, you owe %SUM%. %NAME% again";
  EXPECT_EQ(StringHelper::ExtractPlaceholders(text, u"%", 1), (Texts{u"NAME", u"SUM", u"NAME"}));
  EXPECT_EQ(StringHelper::ExtractPlaceholders(text, u"%", 0), (Texts{u"%NAME%", u"%SUM%", u"%NAME%"}));
  // A backslash takes the mark its meaning. Here it opens nothing; in the next call the escaped %
  // becomes part of the name and the backslash is dropped.
  EXPECT_EQ(StringHelper::ExtractPlaceholders(u"100\\%", u"%", 1), Texts{});
  EXPECT_EQ(StringHelper::ExtractPlaceholders(u"%a\\%b%", u"%", 1), Texts{u"a%b"});
  EXPECT_EQ(StringHelper::ExtractPlaceholders(u"%open", u"%", 1), Texts{});
  // Only the first character of the mark counts. The second bar closes |A| and does not open
  // another placeholder, and the last bar opens one that never ends.
  EXPECT_EQ(StringHelper::ExtractPlaceholders(u"|A|B|", u"|x", 0), Texts{u"|A|"});
}

TEST(StringHelper, ExtractPlaceholdersOldCollectsNameCharactersOnly) {
  const String text = u"x %NAME%, %A B% %one_1:2%";
  // The blank in %A B% is no name character and discards that candidate; the underscore, digits
  // and colon of one_1:2 are accepted.
  EXPECT_EQ(StringHelper::ExtractPlaceholdersOld(text, u"%", 1), (Texts{u"NAME", u"one_1:2"}));
  EXPECT_EQ(StringHelper::ExtractPlaceholdersOld(text, u"%", 0), (Texts{u"%NAME%", u"%one_1:2%"}));
  EXPECT_EQ(StringHelper::ExtractPlaceholdersOld(u"no marks", u"%", 1), Texts{});
}

TEST(StringHelper, PaddingAndCutting) {
  struct Case {
    String (*pad)(StringView, int, StringView);
    const char16_t* text;
    int length;
    const char16_t* fill;
    const char16_t* result;
  };
  // When cutting, RSetChar keeps the right end, LSetChar the left and MSetChar the middle. The
  // fill repeats until the gap is full: three missing characters of "-=" give "-=-". MSetChar puts
  // an odd character on the right: "ab" to 5 lacks three, so one goes left and two go right. A
  // negative length gives an empty text.
  const Case cases[] = {
      {StringHelper::RSetChar, u"abcdef", 3, u" ", u"def"},
      {StringHelper::RSetChar, u"ab", 5, u"*", u"***ab"},
      {StringHelper::RSetChar, u"ab", 5, u"-=", u"-=-ab"},
      {StringHelper::LSetChar, u"ab", 5, u"-=", u"ab-=-"},
      {StringHelper::LSetChar, u"abcdef", 3, u" ", u"abc"},
      {StringHelper::MSetChar, u"ab", 5, u".", u".ab.."},
      {StringHelper::MSetChar, u"ab", 6, u"-=", u"-=ab-="},
      {StringHelper::MSetChar, u"abcdef", 3, u".", u"bcd"},
      {StringHelper::MSetChar, u"abcdef", 4, u".", u"bcde"},
      // An empty fill pads nothing.
      {StringHelper::RSetChar, u"ab", 5, u"", u"ab"},
      {StringHelper::LSetChar, u"ab", 5, u"", u"ab"},
      {StringHelper::MSetChar, u"ab", 5, u"", u"ab"},
      {StringHelper::RSetChar, u"ab", -1, u"x", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.pad(c.text, c.length, c.fill), c.result) << ToUtf8(c.text) << " " << c.length;
  }
}

TEST(StringHelper, ArraySearchAndRemoval) {
  Texts texts{u"abc", u"Def", u"abc"};
  EXPECT_EQ(StringHelper::GetArrayIndex(u"ABC", texts, 0), 0);
  // The last argument 1 makes the comparison case-sensitive, so nothing equals "ABC" and the
  // result is -1. InArray answers the same kind of search with 0 or 1.
  EXPECT_EQ(StringHelper::GetArrayIndex(u"ABC", texts, 1), -1);
  EXPECT_EQ(StringHelper::InArray(u"def", texts, 0), 1);
  EXPECT_EQ(StringHelper::InArray(u"def", texts, 1), 0);

  // Only the first match goes; the "abc" at the end would match too, but stays.
  EXPECT_EQ(StringHelper::RemoveArrayEntry(u"ABC", texts, 0), 1);
  EXPECT_EQ(texts, (Texts{u"Def", u"abc"}));
  EXPECT_EQ(StringHelper::RemoveArrayEntry(u"x", texts, 0), 0);

  EXPECT_EQ(StringHelper::RemoveArrayIndex(7, texts), 0);  // outside: nothing removed
  EXPECT_EQ(StringHelper::RemoveArrayIndex(1, texts), 1);
  EXPECT_EQ(texts, Texts{u"Def"});
  EXPECT_EQ(StringHelper::RemoveArrayIndex(5, texts), 1);  // one element: always emptied
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(StringHelper::RemoveArrayIndex(0, texts), 0);
}

TEST(StringHelper, NumbersAndIntArrays) {
  // Points and commas are skipped rather than read as a decimal sign. A minus behind the first
  // digits ends the number, so -5-3 gives -5 and not -53.
  EXPECT_EQ(StringHelper::NumericFromString(u"1.234,56"), 123456);
  EXPECT_EQ(StringHelper::NumericFromString(u"-5-3"), -5);
  EXPECT_EQ(StringHelper::NumericFromString(u"abc"), 0);
  EXPECT_EQ(StringHelper::NumericFromString(u"x12345678901y"), 12345678901);

  EXPECT_EQ(StringHelper::IntArrayToString({1, 2, 3}, u","), u"1,2,3");
  EXPECT_EQ(StringHelper::IntArrayToString({}, u","), u"");
  EXPECT_EQ(StringHelper::IntArrayToString({1, -2}, u""), u"1-2");
  EXPECT_EQ(StringHelper::JoinIntArray(u", ", {4, 5}), u"4, 5");

  EXPECT_EQ(StringHelper::StringToIntArray(u"", u","), std::vector<int>{});
  // Empty and unreadable entries become 0 instead of vanishing, which keeps the positions of the
  // others. $10 is read as hexadecimal, giving 16.
  EXPECT_EQ(StringHelper::StringToIntArray(u"1,,$10,x", u","), (std::vector<int>{1, 0, 16, 0}));
  EXPECT_EQ(StringHelper::StringToIntArray(u" 1 \t 2\n3 ", u""), (std::vector<int>{1, 2, 3}));
}

TEST(StringHelper, CharacterClassesAreAscii) {
  EXPECT_EQ(StringHelper::IsAlpha('z'), 1);
  EXPECT_EQ(StringHelper::IsAlpha(0xE4), 0);
  EXPECT_EQ(StringHelper::IsDigit('9'), 1);
  EXPECT_EQ(StringHelper::IsAlphaNum('_'), 0);
  EXPECT_EQ(StringHelper::RemoveNonAlphaNum(u"a-1 \u00E4B_"), u"a1B");
}

TEST(StringHelper, EscapingRoundTrips) {
  // The backslash is escaped as well as the mark. Otherwise a text that already holds a backslash
  // before a quote could not be told from an escaped quote, a case the loop below covers.
  EXPECT_EQ(StringHelper::EscapeString(u"a\"b\\", u"\""), u"a\\\"b\\\\");
  for (const String text : {u"a\"b\\", u"\\\"", u"\"\"\\\\\"", u"plain"}) {
    EXPECT_EQ(StringHelper::UnEscapeString(StringHelper::EscapeString(text, u"\""), u"\""), text)
        << ToUtf8(text);
  }
}

TEST(StringHelper, SplitEscapedKeepsEscapedSeparatorsInTheirPart) {
  // A name ending in ":" and one holding "::", each escaped, then joined by "::".
  const String joined = StringHelper::EscapeString(u"end:", u":") + u"::" +
                        StringHelper::EscapeString(u"a::b\\", u":") + u"::::";
  // joined reads end\:::a\:\:b\\:::: here. In b\\:: the first backslash escapes the second, so the
  // colons behind them still separate. The two separators at the end add two empty parts, which
  // makes four.
  const std::vector<String> parts = SplitEscaped(joined, u"::");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(StringHelper::UnEscapeString(parts[0], u":"), u"end:");
  EXPECT_EQ(StringHelper::UnEscapeString(parts[1], u":"), u"a::b\\");
  EXPECT_EQ(parts[2], u"");
  EXPECT_EQ(parts[3], u"");
  EXPECT_EQ(SplitEscaped(u"", u"::"), std::vector<String>{u""});
  EXPECT_EQ(SplitEscaped(u"trailing\\", u"::"), std::vector<String>{u"trailing\\"});
}

TEST(StringHelper, Utf8BytesDecode) {
  const String bytes = FromLatin1("A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80Z");
  // The four-byte character does not fit into one 16-bit unit and becomes a single NUL, after
  // which decoding goes on with Z. The NUL is appended as a character because a literal converted
  // to String would end at it.
  EXPECT_EQ(StringHelper::UTF8toISO8859(bytes), String(u"A\u00E4\u20AC") + u'\0' + u"Z");
  // A sequence cut off by the end of the text gives one NUL for all its bytes, here two.
  EXPECT_EQ(StringHelper::UTF8toISO8859(FromLatin1("a\xE2\x82")), String(u"a") + u'\0');
  EXPECT_EQ(StringHelper::UTF8toISO8859(FromLatin1("\xC3")), String(1, u'\0'));
}

TEST(StringHelper, RemoveUmlauts) {
  EXPECT_EQ(StringHelper::RemoveUmlauts(u"\u00DCbersicht \u00FC\u00F6\u00E4\u00C4\u00D6\u00DF"),
            u"Uebersicht ueoeaeAeOess");
  EXPECT_EQ(StringHelper::RemoveUmlauts(u"\u201Eq\u201C \u201D\u00AB\u00BB"), u"\"q\" \"\"\"");
  EXPECT_EQ(StringHelper::RemoveUmlauts(u"\u00E9\u00C8\u00E2\u00C1\u00F4\u00D2\u00FA\u00DB\u00F1"),
            u"eEaAoOuU\u00F1");
}

TEST(StringHelper, PrintfFormatsTextArguments) {
  EXPECT_EQ(StringHelper::printf(u"%-6s|%05d|%x|%.2f", {u"ab", u"42", u"255", u"3.14159"}),
            u"ab    |00042|000000ff|3.14");
  struct Case {
    const char16_t* format;
    Texts arguments;
    const char16_t* result;
  };
  // Decimals are cut, not rounded: 2.94 with %.0f gives "2.", point included. %10x first fills the
  // number to eight digits, then pads with blanks to ten. -1 in hexadecimal is its 32-bit pattern.
  // %c takes a character code, so 72 gives H. Surplus arguments are ignored.
  const Case cases[] = {
      {u"%d%%", {u"7"}, u"7%"},
      {u"100\\%d", {}, u"100%d"},
      {u"end %", {}, u"end "},
      {u"[%5d][%-5d][%05d]", {u"-42", u"-42", u"-42"}, u"[  -42][-42  ][00-42]"},
      {u"%X|%x", {u"-1", u"$ABC"}, u"FFFFFFFF|00000abc"},
      {u"%10x", {u"1"}, u"  00000001"},
      {u"%5s|%S", {u"ab", u"stra\u00DFe \u00E4"}, u"   ab|STRA\u00DFE \u00C4"},
      {u"%c%c", {u"72", u"105"}, u"Hi"},
      {u"%.0f|%.3f|%f", {u"2.94", u"-1", u"0.5"}, u"2.|-1.000|0.500000"},
      {u"%1.1f", {u"12.345"}, u"12.3"},
      {u"a%-", {u"used"}, u"a"},  // the format ends before a type: nothing written
      {u"%s", {u"one", u"two"}, u"one"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHelper::printf(c.format, c.arguments), c.result) << ToUtf8(c.format);
  }
}

TEST(StringHelper, PrintfWritesTheDigitsOfNumbersTooLargeToScale) {
  // Scaling by 10 to the power of 309 would leave the range of a double, which ends near 1.8e308.
  // The digits are then written unscaled, with far fewer decimals than the format asks for.
  EXPECT_EQ(StringHelper::printf(u"%.309f|%.330f", {u"1.5", u"0.25"}),
            u"1.5000000000000000|0.25000000000000000");
  // The double nearest to 1e308 has 309 digits; "%f" writes all of them and six decimals.
  const String text = StringHelper::printf(u"%f", {u"1e308"});
  EXPECT_EQ(text.size(), 309u + 7u);
  EXPECT_TRUE(StartsWith(text, u"1000000000000000010979063629440455417404923096773118463368106829031575854"));
  EXPECT_TRUE(EndsWith(text, u"5715430223118336.000000")) << ToUtf8(text);
}

TEST(StringHelper, PrintfRaisesOnMissingArgumentsAndBrokenFormats) {
  EXPECT_EQ(RaisedMessage([] { StringHelper::printf(u"%d%d", {u"1"}); }), kNotEnough);
  EXPECT_EQ(RaisedMessage([] { StringHelper::printf(u"x%", {}); }), u"(none)");
  // A format that ends with the bare % asks for no argument, but "%-" already needs one and finds
  // none.
  EXPECT_EQ(RaisedMessage([] { StringHelper::printf(u"%-", {}); }), kNotEnough);
  // An argument is given in these three calls, so it is the flag that is refused: zero filling for
  // %s and %c, and the minus for %c.
  EXPECT_EQ(RaisedMessage([] { StringHelper::printf(u"%05s", {u"a"}); }), kBadFormat);
  EXPECT_EQ(RaisedMessage([] { StringHelper::printf(u"%-c", {u"65"}); }), kBadFormat);
  EXPECT_EQ(RaisedMessage([] { StringHelper::printf(u"%0c", {u"65"}); }), kBadFormat);
  // Huge widths from data stay bounded instead of overflowing.
  EXPECT_LE(StringHelper::printf(u"%99999999999999d", {u"1"}).size(), 1000000u);
}

TEST(StringHelper, PrintfTypes) {
  for (const char16_t* type : {u"d", u"f", u"s", u"S", u"c", u"x", u"X"})
    EXPECT_EQ(IsPrintfFormatType(type), 1);
  for (const char16_t* type : {u"D", u"", u"ds", u"i"}) EXPECT_EQ(IsPrintfFormatType(type), 0);
}

TEST(StringHelper, Capitalisation) {
  struct Case {
    const char16_t* text;
    int n;
    int skipDigits;
    const char16_t* result;
  };
  // With a count of 1 the digit in "3 days" uses up the only step and the d stays small. UCFirst
  // leaves the a-umlaut as it is, whereas UCFirstSimple below raises it.
  const Case cases[] = {
      {u"hello world", 1, 0, u"Hello world"},
      {u"ARD-news", 1, 0, u"ARD-news"},
      {u"3 days", 1, 0, u"3 days"},
      {u"3 days", 3, 1, u"3 Days"},
      {u"", 1, 0, u""},
      {u"abc", 10, 0, u"ABC"},
      {u"-- \u00E4b", 5, 1, u"-- \u00E4B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHelper::UCFirst(c.text, c.n, c.skipDigits), c.result) << ToUtf8(c.text);
  }
  EXPECT_EQ(StringHelper::UCFirstSimple(u"\u00E4bc", 2), u"\u00C4Bc");
  // A count beyond the text stops at its end, and a negative one changes nothing.
  EXPECT_EQ(StringHelper::UCFirstSimple(u"ab", 9), u"AB");
  EXPECT_EQ(StringHelper::UCFirstSimple(u"ab", -1), u"ab");
}
