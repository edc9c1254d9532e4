// Text helpers as type functions: placeholders between splitter characters, padding, array search
// and removal, escaping, a simple UTF-8 decoder, umlaut removal for console output, a printf-style
// formatter for formats that come from data, integer-array conversions and capitalisation.
// Character classes are ASCII-only; positions count from 0, searches give -1 for nothing found.
#pragma once

#include <cstdint>
#include <vector>

#include "Qelt/platform/object.h"

class StringHelper : public TObject {
  ZEVRA_TYPE(StringHelper, TObject)

  // The placeholders between two splitters, in order, duplicates kept; a backslash escapes the
  // next character. strip leaves the splitters out.
  static std::vector<String> ExtractPlaceholders(StringView text, StringView splitter, int strip);
  // The earlier rule: names of letters, digits, ":" and "_" between two splitters.
  static std::vector<String> ExtractPlaceholdersOld(StringView text, StringView splitter, int strip);
  // Padding to length with fill repeated (an empty fill pads nothing); a longer text is cut.
  static String RSetChar(StringView text, int length, StringView fill);
  static String LSetChar(StringView text, int length, StringView fill);
  static String MSetChar(StringView text, int length, StringView fill);
  // Only "-" and the digits kept, then read as a 64-bit integer: "1.234,56" gives 123456.
  static int64_t NumericFromString(StringView text);
  static String JoinIntArray(StringView glue, const std::vector<int>& array);
  // Removes the element at index (an array of one element becomes empty); 0 when nothing was
  // removed.
  static int RemoveArrayIndex(int index, std::vector<String>& array);
  static int RemoveArrayEntry(StringView text, std::vector<String>& array, int caseSensitive);
  static int InArray(StringView text, const std::vector<String>& array, int caseSensitive);
  // Index of the first equal element (compared in lower case unless caseSensitive); -1 if none.
  static int GetArrayIndex(StringView text, const std::vector<String>& array, int caseSensitive);
  static int IsAlpha(int code);
  static int IsDigit(int code);
  static int IsAlphaNum(int code);
  // Backslashes doubled, then every character occurrence preceded by a backslash; and back.
  static String EscapeString(StringView text, StringView character);
  static String UnEscapeString(StringView text, StringView character);
  // Decodes a text whose units are UTF-8 bytes; code points beyond 16 bits and cut-off
  // sequences give the unit 0.
  static String UTF8toISO8859(StringView text);
  static String RemoveNonAlphaNum(StringView text);
  // German umlauts, sharp s, accented vowels and typographic quotes replaced by ASCII.
  static String RemoveUmlauts(StringView text);
  // A printf-style formatter over text arguments ("%-6s", "%05d", "%x", "%.2f", "%c", "%%").
  // Raises "StringHelper.printf(): not enough arguments given to format the given string." and
  // "StringHelper.printf(): Error parsing format string!".
  static String printf(StringView format, const std::vector<String>& arguments);
  static String IntArrayToString(const std::vector<int>& array, StringView glue);
  // The text split at the separator (an empty one splits at runs of blanks and control
  // characters), each part read as an integer; the empty text gives an empty array.
  static std::vector<int> StringToIntArray(StringView text, StringView separator);
  // Upper-cases from the first letter (or digit, unless skipDigits) up to position n - 1.
  static String UCFirst(StringView text, int n = 1, int skipDigits = 0);
  // The first n characters in upper case.
  static String UCFirstSimple(StringView text, int n);
};

// 1 for the printf type characters "d", "f", "s", "S", "c", "x", "X".
int IsPrintfFormatType(StringView text);

// The parts between the separators of a text written with EscapeString, empty parts included: a
// backslash and the unit after it stay together in their part, so an escaped separator character
// never splits ("a\:::b" at "::" gives "a\:" and "b"). The parts are still escaped.
std::vector<String> SplitEscaped(StringView text, StringView separator);

void InitModuleStringHelper();
