#include "game/base/datanumber.h"

#include <cmath>
#include <limits>

namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// The digit's value in base, or -1.
int DigitValue(char16_t c, int base) {
  int value = -1;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value < base ? value : -1;
}

// The position after the leading white space and the sign; false for a blank text, which reads 0.
bool SkipSpaceAndSign(StringView text, std::size_t& i, bool& negative) {
  i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i == text.size()) return false;
  negative = text[i] == u'-';
  if (text[i] == u'+' || text[i] == u'-') ++i;
  return true;
}

}  // namespace

NumberFit IntegerFit(StringView text) {
  std::size_t i = 0;
  bool negative = false;
  if (!SkipSpaceAndSign(text, i, negative)) return NumberFit::Fits;
  if (i == text.size()) return NumberFit::NotANumber;
  int base = 10;
  if (text[i] == u'$' || text[i] == u'%') base = text[i++] == u'$' ? 16 : 2;
  if (i >= text.size() || DigitValue(text[i], base) < 0) return NumberFit::NotANumber;
  // A decimal value must lie in the int32 range; a hex or binary one is a pattern of 32 bits.
  const uint64_t limit = base != 10 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
  uint64_t value = 0;
  for (int digit; i < text.size() && (digit = DigitValue(text[i], base)) >= 0; ++i) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > limit) return NumberFit::OutOfRange;
  }
  return NumberFit::Fits;
}

NumberFit RealFit(StringView text) {
  std::size_t i = 0;
  bool negative = false;
  if (!SkipSpaceAndSign(text, i, negative)) return NumberFit::Fits;
  if (i < text.size() && text[i] == u'.') ++i;
  if (i >= text.size() || DigitValue(text[i], 10) < 0) return NumberFit::NotANumber;
  // Below this bound a double rounds to a finite float; from it on to infinity.
  static const double kFloatBound =
      static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
  const double value = TextToDouble(text);
  return std::isfinite(value) && std::fabs(value) < kFloatBound ? NumberFit::Fits : NumberFit::OutOfRange;
}

bool TruncatesToInt(double value) { return value > -2147483649.0 && value < 2147483648.0; }
