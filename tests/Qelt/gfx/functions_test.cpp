/*
 * Checks the helpers for rounding and formatting amounts, drawing outlines, creating images,
 * joining lists and loading text, and then the spline and the number curve. The value tests
 * compare results directly. The drawing tests first open a recording renderer and then read back
 * the calls it received, in order. The spline builds its samples when first asked and discards
 * them when a point is added, so its tests depend on the order of calls.
 */
#include "Qelt/gfx/functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/catmullromspline.h"
#include "Qelt/gfx/numbercurve.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "support/language.h"
#include "support/seams.h"

namespace {

class FunctionsTest : public testing::Test {
 protected:
  void SetUp() override { InitModuleGameFunctions(); }
  // Call this before anything is drawn: it makes the recorder the driver of the shared drawing
  // layer, and the tests count its calls from zero.
  std::shared_ptr<RecordingRenderer> OpenRecorder() {
    auto recorder = RecordingGraphicsDriver();
    GetDrawingLayer().SetGraphicsDriver(recorder);
    EXPECT_TRUE(GetDrawingLayer().OpenGraphics(200, 200));
    return recorder;
  }

  ScopedSeams seams;
};

// The points lie 100 apart on the x axis, so a distance along the curve can be read straight off
// x.
std::shared_ptr<TCatmullRomSpline> Spline(int pointCount) {
  auto spline = std::make_shared<TCatmullRomSpline>();
  for (int i = 0; i < pointCount; ++i) spline->addXY(100.0f * i, 0);
  return spline;
}

}  // namespace

TEST_F(FunctionsTest, RoundToBeautifulValue) {
  // Amounts go up to the next step, and the step grows with the amount: 26 becomes 50 in steps of
  // 25, 10001 becomes 11000 in steps of 1000. An amount already on a step stays as it is. Zero
  // stays 0, but a negative amount gives 25.
  const std::pair<double, int64_t> cases[] = {{0, 0},
                                              {1, 25},
                                              {-10, 25},
                                              {25, 25},
                                              {26, 50},
                                              {50.5, 75},
                                              {100, 100},
                                              {101, 200},
                                              {1000, 1000},
                                              {1001, 1250},
                                              {5000, 5000},
                                              {7300, 7500},
                                              {10001, 11000},
                                              {50001, 55000},
                                              {123456, 130000},
                                              {500001, 525000},
                                              {1000001, 1100000},
                                              {2500001, 2750000},
                                              {5000000, 5000000},
                                              {5000001, 6000000}};
  for (auto [value, expected] : cases) EXPECT_EQ(TFunctions::RoundToBeautifulValue(value), expected) << value;
}

// Beyond the largest int64 an amount has no whole form: it saturates there, never turning negative.
TEST_F(FunctionsTest, RoundToBeautifulValueSaturatesHugeAmounts) {
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  // The largest double below 2^63 is 2^63 - 1024. It still fits an int64 itself, and only rounding
  // it up to the next step goes past the limit.
  const double belowTwoTo63 = std::nextafter(9223372036854775808.0, 0.0);
  const struct {
    const char* label;
    double value;
    int64_t expected;
  } cases[] = {
      {"9.2e18 (fits)", 9.2e18, 9200000000000000000},
      {"just below 2^63, rounded up past it", belowTwoTo63, kLargest},
      {"9.3e18", 9.3e18, kLargest},
      {"1e19", 1e19, kLargest},
      {"1e30", 1e30, kLargest},
      {"1e300", 1e300, kLargest},
      {"infinity", std::numeric_limits<double>::infinity(), kLargest},
      {"NaN", std::nan(""), 25},
      {"minus infinity", -std::numeric_limits<double>::infinity(), 25},
  };
  for (const auto& c : cases) EXPECT_EQ(TFunctions::RoundToBeautifulValue(c.value), c.expected) << c.label;
}

TEST_F(FunctionsTest, DottedValues) {
  // The fraction is cut off, not rounded, and the requested two decimals have no effect here.
  EXPECT_EQ(TFunctions::dottedValue(1234567.89, u".", u",", 2), u"1.234.567");
  EXPECT_EQ(TFunctions::dottedValue(999, u".", u",", 0), u"999");
  EXPECT_EQ(TFunctions::dottedValue(-1000, u".", u",", 0), u"-1.000");
  // The sign survives although the whole part is 0.
  EXPECT_EQ(TFunctions::dottedValue(-0.5, u".", u",", 0), u"-0");
  // This variant does honour the number of decimals, but leaves them out when the value is whole,
  // as for 1234.0 below.
  EXPECT_EQ(TFunctions::dottedValue_OLD(1234.5, u".", u",", 2), u"1.234,50");
  EXPECT_EQ(TFunctions::dottedValue_OLD(1234.0, u".", u",", 2), u"1.234");
  EXPECT_EQ(TFunctions::dottedValue_OLD(-1234.25, u" ", u".", 1), u"-1 234.2");
  EXPECT_EQ(TFunctions::dottedValue_OLD(1234.5, u".", u",", 0), u"1.234");
}

TEST_F(FunctionsTest, ConvertValueAbbreviatesByDigitsOrType) {
  // The abbreviations come from the current language, so it has to be set before the first
  // conversion.
  UseLanguageForTests(
      u"de", u"ABBREVIATION_THOUSAND = Tsd.\nABBREVIATION_MILLION = Mio.\nABBREVIATION_BILLION = Mrd.\n");
  // Type 0 chooses the unit by the number of digits: seven or more give millions, ten or more
  // billions, and less stays a dotted number. Types 1 to 3 force thousands, millions or billions.
  EXPECT_EQ(TFunctions::convertValue(1500000, 0, 0), MathHelper::NumberToString(1.5, 2, 0) + u" Mio.");
  EXPECT_EQ(TFunctions::convertValue(999999, 0, 0), u"999.999");
  // The minus sign must not count as a digit, or this six-digit amount would turn into millions.
  EXPECT_EQ(TFunctions::convertValue(-999999, 0, 0), u"-999.999");
  EXPECT_EQ(TFunctions::convertValue(0, 0, 0), u"0");
  EXPECT_EQ(TFunctions::convertValue(2500, 0, 1), MathHelper::NumberToString(2.5, 0, 0) + u" Tsd.");
  EXPECT_EQ(TFunctions::convertValue(-1234567890, 0, 0),
            MathHelper::NumberToString(-1.23456789, 2, 0) + u" Mrd.");
  EXPECT_EQ(TFunctions::convertValue(2500, 0, 9), MathHelper::NumberToString(0.0000025, 2, 0) + u" Mrd.")
      << "type clamped to 3";
  EXPECT_EQ(TFunctions::convertValue(2500, 0, -4), u"2.500") << "type clamped to 0";
}

TEST_F(FunctionsTest, DrawingHelpersAndEmptyImages) {
  auto recorder = OpenRecorder();
  TFunctions::DrawOutlineRect(1, 2, 10, 5);
  // The corners are 1 + 10 = 11 and 2 + 5 = 7. Each line starts where the previous one ended, and
  // the last returns to 1, 2.
  EXPECT_EQ(recorder->CallTexts(), (std::vector<String>{u"DrawLine 1 2 11 2 0", u"DrawLine 11 2 11 7 0",
                                                        u"DrawLine 11 7 1 7 0", u"DrawLine 1 7 1 2 0"}));
  auto image = TFunctions::CreateEmptyImage(4, 3, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->FrameCount(), 2);
  EXPECT_EQ(image->Flags(), GetDrawingLayer().DefaultImageFlags());
  try {
    TFunctions::CreateEmptyImage(-1, 3, 1);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"CreateEmptyImage() called with invalid dimensions. Width=-1, height=3.");
  }
}

TEST_F(FunctionsTest, UnitHelpers) {
  auto first = std::make_shared<TList>();
  first->AddLast(u"a");
  auto second = std::make_shared<TList>();
  // The null entry is dropped in the join, so one entry from each list makes 2. The first list
  // must keep its single entry.
  second->AddLast(Value());
  second->AddLast(u"b");
  auto joined = ListJoin(first, second);
  EXPECT_EQ(joined->Count(), 2);
  EXPECT_EQ(joined->Last().Text(), u"b");
  EXPECT_EQ(first->Count(), 1);

  WriteFileBytes(u"lines.txt", "one\r\ntwo\nthree");
  // Both kinds of line break vanish and nothing takes their place. A missing file yields the text
  // "Error" instead of an exception.
  EXPECT_EQ(LoadTextFile(u"lines.txt"), u"onetwothree");
  EXPECT_EQ(LoadTextFile(u"missing.txt"), u"Error");
}

TEST_F(FunctionsTest, SplineSamplesEachWindowOfFourPoints) {
  // A curve piece needs four points, so with three there is nothing to sample and both lookups
  // return null.
  EXPECT_EQ(Spline(3)->GenerateCache(), 0);
  EXPECT_EQ(Spline(3)->GetPoint(0, 0), nullptr);
  EXPECT_EQ(Spline(3)->GetTweenPoint(0, 0), nullptr);

  // The curve only runs between the two middle points, from x 100 to 200, and each window of four
  // adds 101 samples.
  auto spline = Spline(4);
  EXPECT_NEAR(spline->GetTotalDistance(), 100, 0.001) << "from the second point nearly to the third";
  EXPECT_EQ(spline->cache.size(), 101u);
  EXPECT_EQ(spline->cacheGenerated, 1);
  // A new point only marks the samples as stale; the next distance query rebuilds them. Two
  // windows give 2 * 101 = 202 samples, and a total carried over from before would show up as 300.
  spline->addXY(400, 0);
  EXPECT_EQ(spline->cacheGenerated, 0);
  EXPECT_NEAR(spline->GetTotalDistance(), 200, 0.001) << "rebuilt from zero";
  EXPECT_EQ(spline->cache.size(), 202u);

  const auto& last = *spline->cache.back();
  // With 1 as the second argument the position is a fraction of the whole length, with 0 a
  // distance. The tween version falls back to the last sample at the very end.
  auto end = spline->GetTweenPoint(1.0f, 1);
  EXPECT_FLOAT_EQ(end->x, last.x);
  EXPECT_EQ(spline->GetPoint(1.0f, 1), nullptr) << "no sample lies beyond the end";
  // GetPoint returns an existing sample, the one at distance 50, whereas GetTweenPoint
  // interpolates between neighbours to reach 100 + 50.5 = 150.5.
  auto point = spline->GetPoint(50.5f, 0);
  EXPECT_FLOAT_EQ(point->x, spline->cache[50]->x);
  auto tween = spline->GetTweenPoint(50.5f, 0);
  EXPECT_NEAR(tween->x, 150.5f, 0.01f);
  EXPECT_FLOAT_EQ(spline->GetTweenPoint(-5, 0)->x, 100) << "before the start: the first sample";
}

TEST_F(FunctionsTest, SplineDrawsPointsAndSegments) {
  auto recorder = OpenRecorder();
  auto spline = Spline(4);
  spline->draw();
  // Four point markers come first, then 100 lines joining the 101 samples. A marker is 7 wide and
  // centred, so the point at 100, 0 starts at 97, -3.
  ASSERT_EQ(recorder->calls.size(), 4u + 100u);
  EXPECT_EQ(recorder->calls[1].ToString(), u"DrawRect 97 -3 7 7");
  EXPECT_EQ(recorder->calls[4].name, u"DrawLine");
  EXPECT_EQ(recorder->calls[4].args[0], 100);
}

TEST_F(FunctionsTest, NumberCurveKeepsFewerValuesThanItsAmount) {
  auto curve = TNumberCurve::Create(2);
  // Curves are numbered from 1, so slot 0 stays null and two curves need three slots.
  ASSERT_EQ(curve->_values.size(), 3u);
  EXPECT_EQ(curve->_values[0], nullptr);
  // Of the values 0 to 149 the newest 99 remain, which makes 51 the oldest. The numbers added to
  // curves 0 and 7 are ignored, as neither exists.
  for (int i = 0; i < 150; ++i) curve->AddNumber(1, i);
  curve->AddNumber(0, 5);
  curve->AddNumber(7, 5);
  EXPECT_EQ(curve->_values[1]->Count(), 99);
  EXPECT_EQ(curve->_values[1]->First().As<TNumberCurveValue>()->_value, 51);

  auto recorder = OpenRecorder();
  curve->SetCurveRatio(1, 0.5f);
  curve->AddNumber(2, 10);
  curve->AddNumber(2, 20);
  curve->Draw(0, 0, 98, 100);
  EXPECT_EQ(recorder->calls[0].ToString(), u"DrawRect 0 0 98 100");
  EXPECT_FLOAT_EQ(recorder->calls[0].state.alpha, 0.5f);
  // One background, 98 lines through the 99 values of curve 1, and one line through the two values
  // of curve 2.
  ASSERT_EQ(recorder->calls.size(), 1u + 98u + 1u);
  // Heights are measured up from the bottom and scaled by the ratio: 100 - 51 * 0.5 = 74.5, then
  // 100 - 52 * 0.5 = 74. Curve 2 has no ratio set and draws 10 and 20 at 90 and 80.
  EXPECT_EQ(recorder->calls[1].ToString(), u"DrawLine 0 74.5 1 74 1");
  EXPECT_EQ(recorder->calls.back().ToString(), u"DrawLine 0 90 1 80 1");
  EXPECT_EQ(recorder->calls.back().state.colorB, 255);
}
