/*
 * Converts UTF-16 text to and from UTF-8, Latin-1 and numbers, and offers case mapping, splitting,
 * joining and trimming on it. Malformed input raises no error: broken encodings become replacement
 * characters, and number readers use the longest valid prefix, giving 0 if there is none. Number
 * writers build ASCII with to_chars and widen it through FromAscii, so the user's locale plays no
 * part in either direction. The functions share no mutable state; the one static is the C locale
 * that TextToDouble creates on first use.
 */
#include "Qelt/platform/text.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Qelt/platform/unicase.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(String& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Splits a code point above U+FFFF into a surrogate pair: U+1F600 leaves 0xF600, whose upper
    // ten bits give D83D and lower ten DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

String FromUtf8(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  // A leading run of ASCII (mostly the whole of a name or value) is widened in one go.
  std::size_t i = 0;
  while (i < size && bytes[i] < 0x80) ++i;
  String out(bytes, bytes + i);
  if (i == size) return out;
  // Enough for the whole result, as no sequence yields more units than it has bytes: four bytes
  // become two units, a broken sequence one.
  out.reserve(size);
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int length = 0;
    uint32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F;
      // A smaller second byte would encode a value below 0x800, which has a shorter form; the F0
      // case below likewise excludes values under 0x10000, and F4 those above U+10FFFF.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;  // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Stray continuation bytes, C0 and C1 (overlong forms only) and F5 to FF cannot start a
      // sequence; each gives a replacement of its own.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Consume the longest valid prefix; a broken sequence gives one replacement.
    std::size_t j = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++j) {
      if (j >= size) {
        complete = false;
        break;
      }
      const unsigned char byte = bytes[j];
      const bool ok = (k == 1) ? (byte >= low && byte <= high) : IsContinuation(byte);
      if (!ok) {
        complete = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
      cp = (cp << 6) | (byte & 0x3F);
    }
    if (complete) {
      AppendCodePoint(out, cp);
    } else {
      out.push_back(kReplacement);
    }
    // After a broken sequence j stands on the byte that did not fit, which is then read afresh: E2
    // 82 41 gives one replacement and then the letter A.
    i = j;
  }
  return out;
}

std::string ToUtf8(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
      // of i skips the second half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form and is written as U+FFFD, so such text
      // does not survive a round trip.
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

String FromLatin1(std::string_view bytes) {
  String out(bytes.size(), u'\0');
  // The cast prevents sign extension where char is signed: byte E9 must become 00E9, not FFE9.
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

std::string ToLatin1(StringView text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Works per unit, so a surrogate pair turns into two question marks.
    out[i] = text[i] < 256 ? static_cast<char>(text[i]) : '?';
  }
  return out;
}

String FromAscii(std::string_view ascii) { return FromLatin1(ascii); }

String IntToText(int64_t value) {
  // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
  // room.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return FromAscii(std::string_view(buffer, result.ptr - buffer));
}

String UIntToText(uint64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return FromAscii(std::string_view(buffer, result.ptr - buffer));
}

namespace {

std::string NonFinite(double value) {
  // Comparisons with NaN are false, so its sign has to come from the sign bit.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

// C's "%.*e" digits come from to_chars (exact, round-half-even on the decimal expansion, as glibc),
// then the "%g" rules choose between fixed and exponent form.
std::string FormatGeneral(double value, int precision, bool alternate) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (precision <= 0) precision = 1;
  if (precision > 60) precision = 60;
  char sci[96];
  auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, precision - 1);
  std::string_view s(sci, res.ptr - sci);
  const std::size_t epos = s.find('e');
  // The exponent is read after rounding, which can raise it: 99.96 at precision 3 prints as
  // 1.00e+02, so 2 counts here and the result is 100.
  const int exponent = std::atoi(std::string(s.substr(epos + 1)).c_str());
  std::string body;
  if (exponent < -4 || exponent >= precision) {
    body = std::string(s.substr(0, epos));
    std::string exp = std::string(s.substr(epos));  // "e+05" style, at least two digits
    if (!alternate && body.find('.') != std::string::npos) {
      while (body.back() == '0') body.pop_back();
      if (body.back() == '.') body.pop_back();
    } else if (alternate && body.find('.') == std::string::npos) {
      body.push_back('.');
    }
    return body + exp;
  }
  char fixed[400];
  // Leaves precision significant digits in total: 1234.5 at precision 9 has exponent 3 and gets 5
  // decimals, 1234.50000. With alternate the zeros stay.
  res = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, precision - 1 - exponent);
  body.assign(fixed, res.ptr);
  if (alternate) {
    if (body.find('.') == std::string::npos) body.push_back('.');
  } else if (body.find('.') != std::string::npos) {
    while (body.back() == '0') body.pop_back();
    if (body.back() == '.') body.pop_back();
  }
  return body;
}

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  // Holds the largest double: 309 digits, sign, point and at most 60 decimals.
  char fixed[400];
  auto res = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, decimals);
  return std::string(fixed, res.ptr);
}

// Nine significant digits, and 17 for a double, are enough to read the same value back. The
// alternate form keeps the point and zeros: 1 becomes 1.00000000.
String FloatToText(float value) { return FromAscii(FormatGeneral(value, 9, true)); }

String DoubleToText(double value) { return FromAscii(FormatGeneral(value, 17, true)); }

namespace {

bool IsSpace(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// Reads blanks, a sign, then $ for hexadecimal or % for binary, in that order: -$10 is -16, while
// $-10 is 0. Values too large wrap modulo 2^64.
uint64_t ReadInteger(StringView text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16, ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2, ++i;
  }
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    // Ends a binary number at a digit from 2 to 9: %102 reads as 2.
    if (digit >= base) break;
    value = value * base + digit;
  }
  return negative ? (~value + 1) : value;
}

}  // namespace

// Keeps the low 32 bits, so 4294967297 reads as 1.
int32_t TextToInt(StringView text) { return static_cast<int32_t>(static_cast<uint32_t>(ReadInteger(text))); }

int64_t TextToLong(StringView text) { return static_cast<int64_t>(ReadInteger(text)); }

double TextToDouble(StringView text) {
  // Only ASCII can be part of a number: copy the leading run to bytes, then read it with the C
  // locale's strtod so that a user's locale never changes the decimal point.
  std::string ascii;
  ascii.reserve(text.size());
  for (char16_t unit : text) {
    if (unit == 0 || unit >= 128) break;
    ascii.push_back(static_cast<char>(unit));
  }
  // Created once and kept for the life of the process.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(ascii.c_str(), nullptr, c_locale);
}

float TextToFloat(StringView text) { return static_cast<float>(TextToDouble(text)); }

namespace {

// Maps count units into out: ASCII here, the rest by the tables (a call per unit, which names and
// keys, nearly all ASCII, do not pay).
template <bool Upper>
void MapCase(const char16_t* text, std::size_t count, char16_t* out) {
  constexpr char16_t from = Upper ? u'a' : u'A', to = Upper ? u'z' : u'Z';
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t c = text[i];
    if (c >= 0x80) {
      // One unit in, one unit out: the length never changes, so callers size the output
      // beforehand.
      out[i] = Upper ? UpperCaseUnit(c) : LowerCaseUnit(c);
    } else {
      out[i] = c >= from && c <= to ? static_cast<char16_t>(Upper ? c - 32 : c + 32) : c;
    }
  }
}

}  // namespace

String ToLowerText(StringView text) {
  String out(text);
  MapCase<false>(text.data(), text.size(), out.data());
  return out;
}

template <bool Upper>
CaseMappedText<Upper>::CaseMappedText(StringView text) {
  char16_t* out = units_;
  if (text.size() > kInPlace) {
    heap_.resize(text.size());
    out = heap_.data();
  }
  MapCase<Upper>(text.data(), text.size(), out);
  // The view refers to this object's own storage, not to the argument, which need not outlive the
  // constructor.
  mapped_ = StringView(out, text.size());
}

// The constructor's body is visible only here, so other sources link against these two
// instantiations.
template class CaseMappedText<false>;
template class CaseMappedText<true>;

String ToUpperText(StringView text) {
  String out(text);
  MapCase<true>(text.data(), text.size(), out.data());
  return out;
}

String ReplaceAll(StringView text, StringView from, StringView to) {
  // An empty pattern matches everywhere without moving start, and the loop would not end.
  if (from.empty()) return String(text);
  String out;
  out.reserve(text.size());
  std::size_t start = 0;
  // The search resumes behind each match in the source, so inserted text is not searched again:
  // aaa with aa replaced by b gives ba.
  for (std::size_t found; (found = text.find(from, start)) != StringView::npos; start = found + from.size()) {
    out.append(text.substr(start, found - start)).append(to);
  }
  out.append(text.substr(start));
  return out;
}

std::vector<String> SplitText(StringView text, char16_t separator) {
  std::vector<String> parts;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(separator, start)) != StringView::npos; start = found + 1) {
    parts.emplace_back(text.substr(start, found - start));
  }
  // The rest is added even when empty, so n separators give n + 1 parts and empty text gives one
  // empty part.
  parts.emplace_back(text.substr(start));
  return parts;
}

String JoinText(const std::vector<String>& parts, StringView glue) {
  String joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += glue;
    joined += parts[i];
  }
  return joined;
}

// Strips every unit up to 32, control characters included, which is more than IsSpace accepts.
String TrimText(StringView text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] <= 32) ++first;
  while (last > first && text[last - 1] <= 32) --last;
  return String(text.substr(first, last - first));
}

bool StartsWith(StringView text, StringView prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(StringView text, StringView suffix) {
  // The size check must come first: with a longer suffix the subtraction would wrap and substr
  // would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
