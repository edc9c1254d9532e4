#include "Qelt/core/mathhelper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

template <class T>
int Sign(T value) {
  return (value > 0) - (value < 0);
}

// The number in the form of C's "%#.17lg", except that values whose "%g" form would use an
// exponent are written in fixed notation, so that cutting after the decimals stays correct.
std::string SeventeenDigits(double value, int decimals) {
  const double magnitude = std::fabs(value);
  if (value != 0 && std::isfinite(value) && (magnitude < 1e-4 || magnitude >= 1e17)) {
    return FormatFixed(value, std::max(decimals, 0) + 17);
  }
  return FormatGeneral(value, 17, true);
}

}  // namespace

float MathHelper::Clamp(float value, float minimum, float maximum) {
  return std::min(std::max(value, minimum), maximum);
}

void MathHelper::SortValues(float& a, float& b) {
  if (b < a) std::swap(a, b);
}

void MathHelper::SortIntValues(int& a, int& b) {
  if (b < a) std::swap(a, b);
}

float MathHelper::Tween(float from, float to, float factor) {
  return from + Clamp(factor, 0, 1) * (to - from);
}

float MathHelper::SteadyTween(float from, float to, float factor) {
  const float t = Tween(from, to, factor);
  return std::fabs(t - to) < 0.1f ? to : t;
}

int MathHelper::inInclusiveRange(float value, float minimum, float maximum) {
  return minimum <= value && value <= maximum ? 1 : 0;
}

int MathHelper::inExclusiveRange(float value, float minimum, float maximum) {
  return minimum < value && value < maximum ? 1 : 0;
}

int MathHelper::IsEven(int value) { return value % 2 == 0 ? 1 : 0; }

int MathHelper::IsOdd(int value) { return value % 2 != 0 ? 1 : 0; }

int MathHelper::InIntArray(int value, const std::vector<int>& array) {
  return std::find(array.begin(), array.end(), value) != array.end() ? 1 : 0;
}

int MathHelper::RemoveIntArrayIndex(int index, std::vector<int>& array) {
  if (index < 0 || index >= static_cast<int>(array.size())) return -1;
  const int removed = array[index];
  array.erase(array.begin() + index);
  return removed;
}

int MathHelper::areApproximatelyEqual(float a, float b) {
  const float tiniest = std::bit_cast<float>(uint32_t{8});
  const float relative = 0.000001f * std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::max(relative, tiniest) ? 1 : 0;
}

String MathHelper::NumberToString(double value, int decimals, int trimZeros) {
  // 10^308 is the largest power of ten a double holds. More decimals change nothing in the text:
  // it ends after 17 significant digits, or 60 decimals for the smallest values.
  decimals = std::min(decimals, 308);
  const double factor = decimals >= 1 ? std::pow(10.0, decimals) : 10.0;
  const double scaled = value * factor;
  // From 2^53 on, the scaled value has no fractional part and the added half unit is lost in its
  // rounding: the value is kept as it is. That also covers a scaling that overflows, and spares
  // the round trip through the factor its own rounding error.
  double c = std::fabs(scaled) < 9007199254740992.0 ? (scaled + 0.5 * Sign(value)) / factor : value;
  if (c == 0) c = 0;  // no "-0" from a negative zero
  std::string text = SeventeenDigits(c, decimals);
  // The kept text ends after the wanted decimals: with the point for 0 decimals, before it for
  // fewer.
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    const std::size_t keep = decimals < 0 ? point : point + 1 + static_cast<std::size_t>(decimals);
    text.resize(std::min(text.size(), keep));
  }
  if (trimZeros) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return FromAscii(text);
}

String MathHelper::DottedValue(double value, StringView thousandsDelimiter, StringView, int) {
  const int64_t whole = TruncToLong(value);
  const uint64_t magnitude = whole < 0 ? ~static_cast<uint64_t>(whole) + 1 : static_cast<uint64_t>(whole);
  const String digits = UIntToText(magnitude);
  String result = value < 0 ? u"-" : u"";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result += thousandsDelimiter;
    result += digits[i];
  }
  return result;
}

int MathHelper::RoundInt(float value) { return TruncToInt(std::round(static_cast<double>(value))); }

int64_t MathHelper::RoundLong(double value) { return TruncToLong(std::round(value)); }

double MathHelper::RoundNumber(double value, uint8_t decimals) {
  if (value == 0) return 0;
  // 10^18 is the largest power of ten a 64-bit integer holds; beyond it, or where the scaled
  // value leaves the 64-bit range, there is nothing left to round.
  if (decimals > 18) return value;
  int64_t factor = 1;
  for (int i = 0; i < decimals; ++i) factor *= 10;
  const double scaled = value * static_cast<double>(factor);
  if (!(std::fabs(scaled) < 9223372036854775808.0)) return value;
  return static_cast<double>(RoundLong(scaled)) / static_cast<double>(factor);
}

int MathHelper::hex2dec(StringView text) { return TextToInt(text); }

void InitModuleMathHelper() {
  ZEVRA_INIT_ONCE();
  RegisterType<MathHelper>();
}
