/*
 * Turns plain text into other text, numbers or arrays of parts, with no state kept between calls
 * except one replacement table built on first use. The formatter is the longest path: printf scans
 * the format, cuts out a directive, ParseDirective reads its flags, width and precision, and
 * FormatArgument converts the next text argument and pads it. Splitting has two forms: Split drops
 * its separators blindly, while SplitEscaped respects backslashes and so pairs with EscapeString.
 * The array removal and membership helpers rest on GetArrayIndex, so they share one rule for
 * equality.
 */
#include "Qelt/core/stringhelper.h"

#include <algorithm>
#include <array>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/unicase.h"

namespace {

constexpr char16_t kBackslash = u'\\';

// fill repeated and cut to exactly count units; nothing for an empty fill.
String Padding(StringView fill, int count) {
  // The check for an empty fill also keeps the loop finite, since appending nothing would never
  // reach count. Fill "ab" with count 5 grows to "ababab" and is cut to "ababa".
  String out;
  if (fill.empty() || count <= 0) return out;
  while (static_cast<int>(out.size()) < count) out.append(fill);
  out.resize(static_cast<std::size_t>(count));
  return out;
}

// Signed on purpose of the callers' arithmetic: they subtract lengths and test for results below
// zero, which an unsigned size would turn into huge values.
int Length(StringView text) { return static_cast<int>(text.size()); }

// Any unit up to and including the space separates, and runs of them leave no empty parts: "  a  b
// " gives "a" and "b". A text of blanks alone gives an empty vector, whereas Split with a real
// separator returns at least one part.
std::vector<String> SplitAtBlank(StringView text) {
  std::vector<String> parts;
  String part;
  for (char16_t c : text) {
    if (c > u' ') {
      part.push_back(c);
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      // The moved-from string has an unspecified value, so it is emptied before the next part is
      // collected.
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// With a separator given, empty parts are kept: "a,,b" at "," gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<String> Split(StringView text, StringView separator) {
  if (separator.empty()) return SplitAtBlank(text);
  std::vector<String> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != StringView::npos; at = text.find(separator, from)) {
    parts.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  // The rest behind the last separator, which is an empty part when the text ends with one.
  parts.emplace_back(text.substr(from));
  return parts;
}

// One "%..." directive of printf, parsed.
struct FormatDirective {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // none given
  char16_t type = 0;   // 0: the format ended before a type character
};

// Width and precision stop growing at a bound, so that no digit run from data overflows.
void AddDigit(int& number, char16_t digit) {
  // The test comes before the multiplication, so the largest reachable value is 99999 * 10 + 9 =
  // 999999; further digits are dropped.
  if (number < 100000) number = number * 10 + (digit - u'0');
}

// Takes the text behind "%" up to and including the type: "05.2f" gives zero, width 5, precision 2
// and type "f". Units that are neither digits nor a point are skipped in the loop.
FormatDirective ParseDirective(StringView directive) {
  FormatDirective result;
  std::size_t i = 0;
  // Both flags are looked for in the first unit alone, so at most one of them is set. In "-05d"
  // the 0 is just a leading digit of the width 5.
  if (!directive.empty() && directive[0] == u'-') result.left = true, i = 1;
  if (!directive.empty() && directive[0] == u'0') result.zero = true, i = 1;
  bool afterPoint = false;
  for (; i < directive.size(); ++i) {
    const char16_t c = directive[i];
    if (c == u'.') {
      afterPoint = true;
      // Leaves the "none given" state even if no digit follows, so "%.f" means precision 0. A
      // second point keeps the digits read so far.
      if (result.precision < 0) result.precision = 0;
    } else if (c >= u'0' && c <= u'9') {
      AddDigit(afterPoint ? result.precision : result.width, c);
    }
  }
  // A format that ends too early leaves a last unit that is no type character, and type stays 0.
  if (!directive.empty() && IsPrintfFormatType(directive.substr(directive.size() - 1)))
    result.type = directive.back();
  return result;
}

[[noreturn]] void ThrowParseError() { Throw(u"StringHelper.printf(): Error parsing format string!"); }

// Numbers: zeros in front (also in front of a sign) for "0", blanks behind for "-", else in front.
String PadNumber(String digits, const FormatDirective& directive) {
  // The width is a minimum: a longer number is returned whole. With width 5 and the zero flag,
  // "42" becomes "00042" and "-7" becomes "000-7".
  const int missing = directive.width - Length(digits);
  if (missing <= 0) return digits;
  if (directive.zero) return String(missing, u'0') + digits;
  if (directive.left) return digits + String(missing, u' ');
  return String(missing, u' ') + digits;
}

// Looks at left and width alone; FormatArgument has already rejected the zero flag for texts.
String PadText(String text, const FormatDirective& directive) {
  const int missing = directive.width - Length(text);
  if (missing <= 0) return text;
  return directive.left ? text + String(missing, u' ') : String(missing, u' ') + text;
}

// Fills eight places from the right, four bits at a time, so 255 gives "000000FF" in upper case. A
// width up to 8 therefore adds no padding to a hexadecimal number.
String HexDigits(uint32_t value, bool upper) {
  const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  String out(8, u'0');
  for (int i = 7; i >= 0; --i, value >>= 4) out[i] = digits[value & 15];
  return out;
}

String FormatArgument(const FormatDirective& directive, const String& argument) {
  switch (directive.type) {
    case u'd':
      return PadNumber(IntToText(TextToInt(argument)), directive);
    case u'f':
      // A missing precision (-1) becomes 6. Width and flags are not used in this case.
      return MathHelper::NumberToString(TextToDouble(argument),
                                        directive.precision < 0 ? 6 : directive.precision, 0);
    case u's':
    case u'S':
      if (directive.zero) ThrowParseError();
      return PadText(directive.type == u'S' ? ToUpperText(argument) : argument, directive);
    case u'x':
    case u'X':
      // The cast to unsigned shows a negative number as its two's complement: -1 gives eight times
      // "f".
      return PadNumber(HexDigits(static_cast<uint32_t>(TextToInt(argument)), directive.type == u'X'),
                       directive);
    case u'c':
      // A single unit takes neither flag. The argument is the number of the unit, not the
      // character itself: "65" gives "A".
      if (directive.zero || directive.left) ThrowParseError();
      return String(1, static_cast<char16_t>(TextToInt(argument)));
    default:
      // Reached with type 0. The directive prints nothing, though printf has still used up an
      // argument for it.
      return String();
  }
}

}  // namespace

// Compares the whole text, so an empty text or one of several characters gives 0.
int IsPrintfFormatType(StringView text) {
  static constexpr std::array<StringView, 7> kTypes = {u"d", u"f", u"s", u"S", u"c", u"x", u"X"};
  return std::find(kTypes.begin(), kTypes.end(), text) != kTypes.end() ? 1 : 0;
}

std::vector<String> SplitEscaped(StringView text, StringView separator) {
  // Starting with one empty part keeps back() valid and makes an empty text give one empty part.
  std::vector<String> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the separator, so an escaped unit never starts one. A backslash at the very
    // end has nothing to escape and is handled like other units.
    if (text[i] == kBackslash && i + 1 < text.size()) {
      parts.back().push_back(text[i]);
      parts.back().push_back(text[++i]);
    } else if (!separator.empty() && text.substr(i, separator.size()) == separator) {
      parts.emplace_back();
      // One less than the separator's length, because the loop itself steps on by one.
      i += separator.size() - 1;
    } else {
      parts.back().push_back(text[i]);
    }
  }
  return parts;
}

// Switches between outside and inside at an unescaped mark, which is the first unit of splitter.
// "a %b% c %d%" at "%" gives "b" and "d" with strip, "%b%" and "%d%" without. A name still open at
// the end of the text is dropped.
std::vector<String> StringHelper::ExtractPlaceholders(StringView text, StringView splitter, int strip) {
  std::vector<String> result;
  if (splitter.empty()) return result;
  const char16_t mark = splitter[0];
  bool escaped = false;
  bool inside = false;
  String name;
  for (char16_t c : text) {
    if (!escaped && c == kBackslash) {
      escaped = true;
      // The backslash itself is left out and the next unit is taken literally: "%a\%b%" gives the
      // name "a%b" with strip.
      continue;
    }
    if (!escaped && c == mark) {
      // Runs for the opening and the closing mark, and before the name is stored, so that the
      // closing mark still gets into it.
      if (!strip) name.push_back(c);
      if (inside) {
        result.push_back(std::move(name));
        name.clear();
      }
      inside = !inside;
      continue;
    }
    if (inside) name.push_back(c);
    escaped = false;
  }
  return result;
}

std::vector<String> StringHelper::ExtractPlaceholdersOld(StringView text, StringView splitter, int strip) {
  std::vector<String> result;
  if (splitter.empty()) return result;
  const char16_t mark = splitter[0];
  const std::size_t first = text.find(mark);
  if (first == StringView::npos) return result;
  String name;
  for (char16_t c : text.substr(first)) {
    // A mark already in name means that this one closes the placeholder. The name then holds at
    // least two units, so size() - 2 cannot go below zero.
    if (c == mark && name.find(mark) != String::npos) {
      name.push_back(c);
      result.push_back(strip ? name.substr(1, name.size() - 2) : name);
      name.clear();
    } else if (IsAlphaNum(c) || c == u':' || c == u'_' || c == mark) {
      name.push_back(c);
    } else {
      // A unit outside the allowed set gives up the name and its opening mark, so "%a b%" yields
      // nothing.
      name.clear();
    }
  }
  return result;
}

// Aligns to the right. A longer text keeps its end: "12345" at length 3 gives "345"; a length of 0
// or less gives an empty text.
String StringHelper::RSetChar(StringView text, int length, StringView fill) {
  const int missing = length - Length(text);
  if (missing <= 0) return String(text.substr(text.size() - std::max(length, 0)));
  return Padding(fill, missing) + String(text);
}

// Aligns to the left. A longer text keeps its start: "12345" at length 3 gives "123".
String StringHelper::LSetChar(StringView text, int length, StringView fill) {
  const int missing = length - Length(text);
  if (missing <= 0) return String(text.substr(0, std::max(length, 0)));
  return String(text) + Padding(fill, missing);
}

String StringHelper::MSetChar(StringView text, int length, StringView fill) {
  const int missing = length - Length(text);
  if (missing < 0) {
    // A longer text keeps its middle; the end loses the extra character of an odd difference.
    return String(text.substr(static_cast<std::size_t>(-missing / 2), std::max(length, 0)));
  }
  // An odd number of missing units puts the extra one behind: "ab" at length 5 with "." gives
  // ".ab..".
  return Padding(fill, missing / 2) + String(text) + Padding(fill, (missing + 1) / 2);
}

int64_t StringHelper::NumericFromString(StringView text) {
  String kept;
  for (char16_t c : text) {
    if (c == u'-' || IsDigit(c)) kept.push_back(c);
  }
  return TextToLong(kept);
}

String StringHelper::JoinIntArray(StringView glue, const std::vector<int>& array) {
  String out;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (i > 0) out.append(glue);
    out += IntToText(array[i]);
  }
  return out;
}

int StringHelper::RemoveArrayIndex(int index, std::vector<String>& array) {
  if (array.empty()) return 0;
  // Decided before the range check, so index is not looked at for an array of one element.
  if (array.size() == 1) {
    array.clear();
    return 1;
  }
  if (index < 0 || index >= static_cast<int>(array.size())) return 0;
  array.erase(array.begin() + index);
  return 1;
}

// Removes the first match alone; later duplicates stay. The index comes from the search and is in
// range, so no further check is needed.
int StringHelper::RemoveArrayEntry(StringView text, std::vector<String>& array, int caseSensitive) {
  const int index = GetArrayIndex(text, array, caseSensitive);
  if (index < 0) return 0;
  array.erase(array.begin() + index);
  return 1;
}

int StringHelper::InArray(StringView text, const std::vector<String>& array, int caseSensitive) {
  return GetArrayIndex(text, array, caseSensitive) >= 0 ? 1 : 0;
}

int StringHelper::GetArrayIndex(StringView text, const std::vector<String>& array, int caseSensitive) {
  // Lowered once before the loop; a case-sensitive search does without it and compares the
  // elements directly.
  const String lower = caseSensitive ? String() : ToLowerText(text);
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (caseSensitive ? array[i] == text : ToLowerText(array[i]) == lower) return static_cast<int>(i);
  }
  return -1;
}

int StringHelper::IsAlpha(int code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

int StringHelper::IsDigit(int code) { return code >= '0' && code <= '9'; }

int StringHelper::IsAlphaNum(int code) { return IsAlpha(code) || IsDigit(code); }

// Backslashes must be doubled first, otherwise those added in front of character would be doubled
// too. With ":" the text "a:b\c" becomes "a\:b\\c".
String StringHelper::EscapeString(StringView text, StringView character) {
  const String doubled = ReplaceAll(text, u"\\", u"\\\\");
  return ReplaceAll(doubled, character, u"\\" + String(character));
}

// Undoes the steps of EscapeString in reverse order: "a\:b\\c" first becomes "a:b\\c", then
// "a:b\c".
String StringHelper::UnEscapeString(StringView text, StringView character) {
  const String unescaped = ReplaceAll(text, u"\\" + String(character), character);
  return ReplaceAll(unescaped, u"\\\\", u"\\");
}

String StringHelper::UTF8toISO8859(StringView text) {
  String out;
  std::size_t i = 0;
  while (i < text.size()) {
    const int u = text[i];
    // The first unit of a sequence tells its length: below 128 one unit, below 224 two, below 240
    // three, else four.
    const std::size_t units = u < 128 ? 1 : u < 224 ? 2 : u < 240 ? 3 : 4;
    if (i + units > text.size()) {
      out.push_back(0);
      break;
    }
    int code = 0;
    if (units == 1) {
      code = u;
    } else if (units == 2) {
      // The offsets strip the marker bits. The units 195 and 188 give 3 * 64 + 60 = 252, the code
      // of "ü".
      code = (u - 192) * 64 + (text[i + 1] - 128);
    } else if (units == 3) {
      // The units 226, 130 and 172 give 2 * 4096 + 2 * 64 + 44 = 8364, the euro sign. A sequence
      // of four units has no branch and leaves code at 0.
      code = (u - 224) * 4096 + (text[i + 1] - 128) * 64 + (text[i + 2] - 128);
    }
    out.push_back(static_cast<char16_t>(code & 0xFFFF));
    i += units;
  }
  return out;
}

String StringHelper::RemoveNonAlphaNum(StringView text) {
  String out;
  for (char16_t c : text) {
    if (IsAlphaNum(c)) out.push_back(c);
  }
  return out;
}

namespace {

// What umlauts, quotes and accented vowels become, kept as pairs of space-separated lists.
constexpr std::array<std::pair<StringView, StringView>, 3> kUmlautLists = {{
    {u"\u00FC \u00DC \u00F6 \u00D6 \u00E4 \u00C4 \u00DF", u"ue Ue oe Oe ae Ae ss"},
    {u"\u201E \u201C \u201D \u00AB \u00BB", u"\" \" \" \" \""},
    {u"\u00E9 \u00E8 \u00EA \u00C9 \u00C8 \u00CA \u00E1 \u00E0 \u00E2 \u00C1 \u00C0 \u00C2 "
     u"\u00F3 \u00F2 \u00F4 \u00D3 \u00D2 \u00D4 \u00FA \u00F9 \u00FB \u00DA \u00D9 \u00DB",
     u"e e e E E E a a a A A A o o o O O O u u u U U U"},
}};

// Every replaced character is a single unit and no replacement contains one, so the replacements
// in list order equal one pass over a table by character.
const std::vector<std::pair<char16_t, String>>& UmlautTable() {
  // Built by the first call and shared by later ones; the language makes this initialisation
  // happen once even with several threads.
  static const std::vector<std::pair<char16_t, String>> table = [] {
    std::vector<std::pair<char16_t, String>> pairs;
    for (const auto& [from, to] : kUmlautLists) {
      const auto fromParts = Split(from, u" ");
      const auto toParts = Split(to, u" ");
      // Entries are matched by position, so both lists of a pair need the same order and length; a
      // surplus entry on either side is ignored.
      for (std::size_t i = 0; i < fromParts.size() && i < toParts.size(); ++i) {
        // Takes the first unit of the entry. Split keeps empty parts here, so the lists must have
        // exactly one blank between entries.
        pairs.emplace_back(fromParts[i][0], toParts[i]);
      }
    }
    return pairs;
  }();
  return table;
}

}  // namespace

String StringHelper::RemoveUmlauts(StringView text) {
  const auto& table = UmlautTable();
  String out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // 0xAB is the lowest character in the lists, so smaller units, ASCII among them, skip the
    // search. A new entry below it would need a lower bound here.
    auto found = c < 0xAB
                     ? table.end()
                     : std::find_if(table.begin(), table.end(), [c](const auto& p) { return p.first == c; });
    if (found == table.end()) {
      out.push_back(c);
    } else {
      out += found->second;
    }
  }
  return out;
}

String StringHelper::printf(StringView format, const std::vector<String>& arguments) {
  String out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == kBackslash) {
      // The unit behind a backslash is printed as it is, so "\%" prints "%" without starting a
      // directive. A backslash at the end prints nothing.
      if (++i < format.size()) out.push_back(format[i]);
      continue;
    }
    if (c != u'%') {
      out.push_back(c);
      continue;
    }
    // A single "%" at the end of the format is dropped without using an argument.
    if (i + 1 == format.size()) break;
    if (format[i + 1] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    // The directive runs to the first type character, whatever stands between. In "%05d" with i =
    // 0 this gives end = 3, and ParseDirective gets "05d".
    std::size_t end = i + 1;
    while (end < format.size() && !IsPrintfFormatType(format.substr(end, 1))) ++end;
    // Too few arguments raise an error; surplus ones are ignored.
    if (next >= arguments.size()) {
      Throw(u"StringHelper.printf(): not enough arguments given to format the given string.");
    }
    const FormatDirective directive = ParseDirective(format.substr(i + 1, end + 1 - (i + 1)));
    out += FormatArgument(directive, arguments[next++]);
    // The loop steps on past the type character. Without one, end is the format's size and the
    // loop is over.
    i = end;
  }
  return out;
}

String StringHelper::IntArrayToString(const std::vector<int>& array, StringView glue) {
  return JoinIntArray(glue, array);
}

std::vector<int> StringHelper::StringToIntArray(StringView text, StringView separator) {
  std::vector<int> result;
  // Needed because Split gives one empty part for an empty text, which would otherwise become an
  // element.
  if (text.empty()) return result;
  for (const String& part : Split(text, separator)) result.push_back(TextToInt(part));
  return result;
}

// n is a position in the text, not a count of letters: "  abc" stays as it is with n = 1 and
// becomes "  Abc" with n = 3. The search looks for lower-case letters, so "Abc" with n = 2 starts
// at the "b" and gives "ABc".
String StringHelper::UCFirst(StringView text, int n, int skipDigits) {
  String out(text);
  const auto first = std::find_if(out.begin(), out.end(), [skipDigits](char16_t c) {
    return (c >= u'a' && c <= u'z') || (!skipDigits && IsDigit(c));
  });
  const int from = static_cast<int>(first - out.begin());
  for (int i = from; i < n && i < Length(out); ++i) out[i] = UpperCaseUnit(out[i]);
  return out;
}

String StringHelper::UCFirstSimple(StringView text, int n) {
  // Clamped to the text: a negative n changes nothing, and an n beyond the end raises the whole
  // text.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
  return ToUpperText(text.substr(0, count)) + String(text.substr(count));
}

void InitModuleStringHelper() {
  ZEVRA_INIT_ONCE();
  // MathHelper, which the "%f" case calls, is set up before this type is registered.
  InitModuleMathHelper();
  RegisterType<StringHelper>();
}
