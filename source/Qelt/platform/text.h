// The system's text type: UTF-16 code units, compared by code unit, with conversions to and from
// UTF-8 and Latin-1 at the edges and locale-independent number text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using String = std::u16string;
using StringView = std::u16string_view;

// UTF-8 -> UTF-16. Malformed input decodes to U+FFFD per maximal invalid subsequence; code points
// beyond U+FFFF become surrogate pairs. Never reads past the end of the input.
String FromUtf8(std::string_view utf8);
// UTF-16 -> UTF-8. Unpaired surrogates encode as U+FFFD.
std::string ToUtf8(StringView text);
// Latin-1 bytes -> UTF-16 (each byte is the code unit of the same value).
String FromLatin1(std::string_view bytes);
// UTF-16 -> Latin-1; units above 255 become '?'.
std::string ToLatin1(StringView text);
// ASCII literal helper for code that builds texts from plain C strings.
String FromAscii(std::string_view ascii);

// Number to text, independent of the user's locale.
String IntToText(int64_t value);
String UIntToText(uint64_t value);
String FloatToText(float value);    // the form of C's "%#.9g"
String DoubleToText(double value);  // the form of C's "%#.17lg"
// The C "%g" family with the alternate flag optional, for any precision (1..60).
std::string FormatGeneral(double value, int precision, bool alternate);
// The C "%.Nf" form, locale-independent.
std::string FormatFixed(double value, int decimals);

// Text to number. Integers: leading white space, optional sign, then decimal digits up to the first
// other character; "$" introduces hexadecimal and "%" binary digits; no digits give 0. Overflow
// wraps in two's complement. Reals: the way C's atof reads a decimal text, in any locale.
int32_t TextToInt(StringView text);
int64_t TextToLong(StringView text);
double TextToDouble(StringView text);
float TextToFloat(StringView text);

// Simple case mapping per code unit (Unicode 5.1 simple mappings, see unicase.h).
String ToLowerText(StringView text);
String ToUpperText(StringView text);

// ToLowerText (ToUpperText) kept in place while the text is short (as names and keys are), for
// looking a text up case-insensitively without allocating.
template <bool Upper>
class CaseMappedText {
 public:
  explicit CaseMappedText(StringView text);
  CaseMappedText(const CaseMappedText&) = delete;
  CaseMappedText& operator=(const CaseMappedText&) = delete;
  StringView View() const { return mapped_; }

 private:
  static constexpr std::size_t kInPlace = 64;
  char16_t units_[kInPlace];
  String heap_;
  StringView mapped_;
};
using LowerTextBuffer = CaseMappedText<false>;
using UpperTextBuffer = CaseMappedText<true>;

// Every occurrence of from (found left to right, without overlaps) replaced by to; an empty from
// changes nothing.
String ReplaceAll(StringView text, StringView from, StringView to);
// The parts between the separators, empty ones included: "a||b" gives "a", "", "b".
std::vector<String> SplitText(StringView text, char16_t separator);
// The parts with glue between each two: {"a", "", "b"} and "," give "a,,b".
String JoinText(const std::vector<String>& parts, StringView glue);
// The text without leading and trailing units up to 32 (blanks and control characters).
String TrimText(StringView text);

// Surrogate pairs: a character beyond U+FFFF is two code units, a high one and a low one.
inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Whether position (in code units) stands between the two halves of a surrogate pair.
inline bool SplitsSurrogatePair(StringView text, std::size_t position) {
  return position > 0 && position < text.size() && IsHighSurrogate(text[position - 1]) &&
         IsLowSurrogate(text[position]);
}

// Code-unit comparison helpers.
bool StartsWith(StringView text, StringView prefix);
bool EndsWith(StringView text, StringView suffix);
