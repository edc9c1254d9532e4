/*
 * Turns numbers into interface text, rounds prices up to readable steps, and adds small helpers
 * for drawing, lists and text files. The functions keep no state between calls. convertValue picks
 * an abbreviation by the number of whole digits and passes what it does not abbreviate to
 * dottedValue, while dottedValue_OLD extends the text from dottedValue with decimals.
 */
#include "Qelt/gfx/functions.h"

#include <cmath>
#include <limits>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/catmullromspline.h"
#include "Qelt/gfx/numbercurve.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The rounding step of prices above 100: each bound is the largest value of its step.
struct PriceStep {
  double upTo;
  double step;
};
// The rows must stay in ascending order, because the search takes the first one whose bound is not
// below the value.
constexpr PriceStep kPriceSteps[] = {
    {1000, 100},     {5000, 250},      {10000, 500},      {50000, 1000},     {100000, 5000},
    {500000, 10000}, {1000000, 25000}, {2500000, 100000}, {5000000, 250000},
};
constexpr double kLargestStep = 1000000;

// The decimal digits of |value| truncated to an integer.
String WholeDigits(double value) {
  const int64_t whole = TruncToLong(value);
  // Negating in unsigned arithmetic also covers the smallest int64: -2^63 has no positive int64
  // counterpart, but as uint64 the result is 2^63.
  const uint64_t magnitude = whole < 0 ? ~static_cast<uint64_t>(whole) + 1 : static_cast<uint64_t>(whole);
  return UIntToText(magnitude);
}

// The digits after the point of |value| written with 17 significant digits.
String DecimalDigits(double value) {
  const String text = DoubleToText(std::fabs(value));
  const std::size_t point = text.find(u'.');
  if (point == String::npos) return String();
  const std::size_t exponent = text.find_first_of(u"eE", point);
  return text.substr(point + 1, exponent == String::npos ? String::npos : exponent - point - 1);
}

}  // namespace

void TFunctions::DrawOutlineRect(int x, int y, int w, int h) {
  auto& layer = GetDrawingLayer();
  // The lines run once round the rectangle and each corner is drawn by the line that starts there,
  // so no corner is painted twice, which would show with alpha blending.
  layer.DrawLine(x, y, x + w, y, false);
  layer.DrawLine(x + w, y, x + w, y + h, false);
  layer.DrawLine(x + w, y + h, x, y + h, false);
  layer.DrawLine(x, y + h, x, y, false);
}

ImagePtr TFunctions::CreateEmptyImage(int width, int height, int frames) {
  if (width < 0 || height < 0) {
    Throw(u"CreateEmptyImage() called with invalid dimensions. Width=" + IntToText(width) + u", height=" +
          IntToText(height) + u".");
  }
  // New frames start cleared: every pixel 0, transparent.
  return CreateImage(width, height, frames, -1);
}

int64_t TFunctions::RoundToBeautifulValue(double value) {
  if (value == 0) return 0;
  // Negative amounts end here as well, so -300 gives 25.
  if (value <= 25 || std::isnan(value)) return 25;  // NaN: the smallest round value
  if (value <= 50) return 50;
  if (value <= 75) return 75;
  if (value <= 100) return 100;
  double step = kLargestStep;
  for (const PriceStep& range : kPriceSteps) {
    if (value <= range.upTo) {
      step = range.step;
      break;
    }
  }
  // Rounds up, never down: 1,001 falls in the row up to 5,000 with step 250 and gives 1,250;
  // 12,300 uses step 1,000 and gives 13,000.
  const double rounded = std::ceil(value / step) * step;
  // Beyond the largest int64 the amount saturates there instead of turning negative.
  if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  return TruncToLong(rounded);
}

String TFunctions::dottedValue(double value, StringView thousandsDelimiter, StringView decimalDelimiter,
                               int digitsAfterDecimalPoint) {
  return MathHelper::DottedValue(value, thousandsDelimiter, decimalDelimiter, digitsAfterDecimalPoint);
}

String TFunctions::dottedValue_OLD(double value, StringView thousandsDelimiter, StringView decimalDelimiter,
                                   int digitsAfterDecimalPoint) {
  String result = dottedValue(value, thousandsDelimiter, decimalDelimiter, digitsAfterDecimalPoint);
  if (digitsAfterDecimalPoint <= 0) return result;
  const String decimals = DecimalDigits(value);
  // The test looks at all decimals, not just the ones kept: 5 gets no delimiter, while 5.0078125
  // with two digits gets the delimiter and "00".
  if (decimals.find_first_not_of(u'0') == String::npos) return result;
  result += decimalDelimiter;
  // The decimals are cut, not rounded: 2.75 with one digit ends in 7.
  result += decimals.substr(0, static_cast<std::size_t>(digitsAfterDecimalPoint));
  return result;
}

String TFunctions::convertValue(double value, int digitsAfterDecimalPoint, int type, StringView) {
  // Types outside the range are clamped, so -2 acts as 0 and 9 as 3.
  type = std::max(0, std::min(3, type));
  if (type == 0) {
    // The sign is not counted: 999,999 has six digits and stays dotted, -1,000,000 has seven and
    // is shown in millions. Thousands are never chosen here, only by an explicit type 1.
    const std::size_t digits = WholeDigits(value).size();
    if (digits >= 10) {
      type = 3;
    } else if (digits >= 7) {
      type = 2;
    }
  }
  switch (type) {
    case 1:
      return MathHelper::NumberToString(value / 1000, 0, 0) + u" " + GetLocale(u"ABBREVIATION_THOUSAND");
    case 2:
      return MathHelper::NumberToString(value / 1000000, 2, 0) + u" " + GetLocale(u"ABBREVIATION_MILLION");
    case 3:
      return MathHelper::NumberToString(value / 1000000000, 2, 0) + u" " + GetLocale(u"ABBREVIATION_BILLION");
    default:
      return dottedValue(value, u".", u",", digitsAfterDecimalPoint);
  }
}

std::shared_ptr<TList> ListJoin(const std::shared_ptr<TList>& first, const std::shared_ptr<TList>& second) {
  auto joined = std::make_shared<TList>();
  // The first list is taken over as it is, null elements included; only the second is filtered
  // below. A missing list counts as empty.
  if (first) joined->Items() = first->Items();
  if (second) {
    for (const Value& element : *second) {
      if (!element.IsNull()) joined->AddLast(element);
    }
  }
  return joined;
}

String LoadTextFile(const String& path) {
  String text;
  if (!LoadText(path, text)) return u"Error";
  String joined;
  joined.reserve(text.size());
  for (char16_t unit : text) {
    // Dropping both characters handles either style of line ending, and nothing takes their place:
    // "ab" and "cd" on two lines become "abcd".
    if (unit != u'\n' && unit != u'\r') joined += unit;
  }
  return joined;
}

void InitModuleGameFunctions() {
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  InitModuleLocalization();
  InitModuleDrawingLayer();
  InitModuleContainers();
  InitModuleCatmullRomSpline();
  InitModuleNumberCurve();
  RegisterType<TFunctions>()
      .Function(u"DrawOutlineRect", &TFunctions::DrawOutlineRect)
      .Function(u"CreateEmptyImage", &TFunctions::CreateEmptyImage)
      .Function(u"RoundToBeautifulValue", &TFunctions::RoundToBeautifulValue)
      .Function(u"dottedValue", &TFunctions::dottedValue)
      .Function(u"dottedValue_OLD", &TFunctions::dottedValue_OLD)
      .Function(u"convertValue", &TFunctions::convertValue);
}
