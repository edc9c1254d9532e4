/*
 * Checks the easing curves of TInterpolation, which take a start value, a change, the elapsed time
 * and the duration. A table of names and function pointers sends the curves through one loop that
 * tests both ends and a point between them. The later tests call single curves and compare them
 * with exact ends, values worked out by hand, and the optional overshoot, amplitude and period
 * arguments. The tests keep no state, so their order does not matter.
 */
#include "Qelt/core/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Curve = double (*)(double, double, double, double);

// Pairs a curve with the name that a failed check in the table loop prints.
struct NamedCurve {
  const char* name;
  Curve curve;
};

// A function pointer does not carry default arguments, so the curves with optional parameters need
// these wrappers to fit Curve. A direct entry in kCurves would not compile.
double BackInDefault(double b, double c, double t, double d) { return TInterpolation::BackIn(b, c, t, d); }
double BackOutDefault(double b, double c, double t, double d) { return TInterpolation::BackOut(b, c, t, d); }
double BackInOutDefault(double b, double c, double t, double d) {
  return TInterpolation::BackInOut(b, c, t, d);
}
double ElasticInDefault(double b, double c, double t, double d) {
  return TInterpolation::ElasticIn(b, c, t, d);
}
double ElasticOutDefault(double b, double c, double t, double d) {
  return TInterpolation::ElasticOut(b, c, t, d);
}
double ElasticInOutDefault(double b, double c, double t, double d) {
  return TInterpolation::ElasticInOut(b, c, t, d);
}

// clang-format off
const NamedCurve kCurves[] = {
    {"Linear", TInterpolation::Linear},         {"RegularIn", TInterpolation::RegularIn},
    {"RegularOut", TInterpolation::RegularOut}, {"RegularInOut", TInterpolation::RegularInOut},
    {"CubicIn", TInterpolation::CubicIn},       {"CubicOut", TInterpolation::CubicOut},
    {"CubicInOut", TInterpolation::CubicInOut}, {"QuartIn", TInterpolation::QuartIn},
    {"QuartOut", TInterpolation::QuartOut},     {"QuartInOut", TInterpolation::QuartInOut},
    {"StrongIn", TInterpolation::StrongIn},     {"StrongOut", TInterpolation::StrongOut},
    {"StrongInOut", TInterpolation::StrongInOut}, {"SineIn", TInterpolation::SineIn},
    {"SineOut", TInterpolation::SineOut},       {"SineInOut", TInterpolation::SineInOut},
    {"ExpoIn", TInterpolation::ExpoIn},         {"ExpoOut", TInterpolation::ExpoOut},
    {"ExpoInOut", TInterpolation::ExpoInOut},   {"CircIn", TInterpolation::CircIn},
    {"CircOut", TInterpolation::CircOut},       {"CircInOut", TInterpolation::CircInOut},
    {"BackIn", BackInDefault},                  {"BackOut", BackOutDefault},
    {"BackInOut", BackInOutDefault},            {"ElasticIn", ElasticInDefault},
    {"ElasticOut", ElasticOutDefault},          {"ElasticInOut", ElasticInOutDefault},
    {"BounceOut", TInterpolation::BounceOut},   {"BounceIn", TInterpolation::BounceIn},
    {"BounceInOut", TInterpolation::BounceInOut},
};
// clang-format on

}  // namespace

// With start 3 the end is 13 for change 10 and -1 for change -4, so rising and falling curves are
// both covered.
TEST(Interpolation, EveryCurveRunsFromStartToStartPlusChange) {
  for (const auto& [name, curve] : kCurves) {
    for (double change : {10.0, -4.0}) {
      // The bounce's single-precision break points leave a tiny error at the ends.
      EXPECT_NEAR(curve(3, change, 0, 500), 3, 1e-6) << name;
      EXPECT_NEAR(curve(3, change, 500, 500), 3 + change, 1e-5) << name;
      // A point off the middle catches a NaN or an infinity from a root, power or arcsine that the
      // ends would not show.
      EXPECT_TRUE(std::isfinite(curve(3, change, 137, 500))) << name;
    }
  }
}

// Compares with EXPECT_EQ on purpose: a power of two only comes near its limit, so these ends have
// to be returned as the plain start or start plus change.
TEST(Interpolation, EndsAreExactWhereTheCurvesSaySo) {
  EXPECT_EQ(TInterpolation::ExpoIn(2, 1, 0, 1), 2);  // not 2 + 2^-10
  EXPECT_EQ(TInterpolation::ExpoOut(2, 1, 1, 1), 3);
  EXPECT_EQ(TInterpolation::ExpoInOut(2, 1, 0, 1), 2);
  EXPECT_EQ(TInterpolation::ExpoInOut(2, 1, 1, 1), 3);
  EXPECT_EQ(TInterpolation::ElasticIn(2, 1, 1, 1), 3);
  EXPECT_EQ(TInterpolation::ElasticOut(2, 1, 0, 1), 2);
  EXPECT_EQ(TInterpolation::ElasticInOut(2, 1, 1, 1), 3);
}

TEST(Interpolation, NamedValues) {
  EXPECT_DOUBLE_EQ(TInterpolation::Linear(1, 2, 1, 4), 1.5);
  EXPECT_DOUBLE_EQ(TInterpolation::RegularIn(0, 1, 0.5, 1), 0.25);
  EXPECT_DOUBLE_EQ(TInterpolation::RegularOut(0, 1, 0.5, 1), 0.75);
  EXPECT_DOUBLE_EQ(TInterpolation::CubicInOut(0, 1, 0.5, 1), 0.5);
  // Fifth power: 0.5^5 = 1/32, and the Out form mirrors it as 1 - 1/32 = 0.96875.
  EXPECT_DOUBLE_EQ(TInterpolation::StrongIn(0, 1, 0.5, 1), 1.0 / 32);
  EXPECT_DOUBLE_EQ(TInterpolation::StrongOut(0, 1, 0.5, 1), 0.96875);
  EXPECT_DOUBLE_EQ(TInterpolation::QuartOut(0, 1, 0.5, 1), 0.9375);
  // The second half mirrors the first: at 0.75 half a unit is left on the doubled time scale, so 1
  // - 0.5^4 / 2 = 0.96875.
  EXPECT_DOUBLE_EQ(TInterpolation::QuartInOut(0, 1, 0.75, 1), 0.96875);
  EXPECT_DOUBLE_EQ(TInterpolation::RegularInOut(0, 1, 0.75, 1), 0.875);
  // Time is not clamped to the duration: 2 * ((1.5 - 1)^3 + 1) = 2.25.
  EXPECT_DOUBLE_EQ(TInterpolation::CubicOut(0, 2, 1.5, 1), 2.25);  // beyond the duration
  EXPECT_NEAR(TInterpolation::SineOut(0, 1, 0.5, 1), std::sqrt(0.5), 1e-12);
  // Falls in the second arc of the bounce: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
  EXPECT_NEAR(TInterpolation::BounceOut(0, 1, 0.5, 1), 0.765625, 1e-6);
  EXPECT_NEAR(TInterpolation::BounceOut(5, 2, 0.5, 1), 5 + 2 * 0.765625, 1e-6);
  EXPECT_DOUBLE_EQ(TInterpolation::BounceIn(0, 1, 0.5, 1), 1 - TInterpolation::BounceOut(0, 1, 0.5, 1));
  EXPECT_DOUBLE_EQ(TInterpolation::BounceInOut(0, 1, 0.5, 1), 0.5);
}

TEST(Interpolation, BackOvershoot) {
  for (double t : {0.1, 0.4, 0.8}) {
    // An overshoot of -1 stands for the default 1.70158, whereas 0 is taken literally and leaves
    // the plain cubic curve.
    EXPECT_DOUBLE_EQ(TInterpolation::BackIn(0, 1, t, 1, -1), TInterpolation::BackIn(0, 1, t, 1, 1.70158));
    EXPECT_DOUBLE_EQ(TInterpolation::BackOut(0, 1, t, 1), TInterpolation::BackOut(0, 1, t, 1, 1.70158));
    EXPECT_NEAR(TInterpolation::BackIn(0, 1, t, 1, 0), TInterpolation::CubicIn(0, 1, t, 1), 1e-12);
  }
  EXPECT_LT(TInterpolation::BackIn(0, 1, 0.2, 1), 0);   // dips below the start first
  EXPECT_GT(TInterpolation::BackOut(0, 1, 0.8, 1), 1);  // overshoots the end
}

TEST(Interpolation, ElasticDefaults) {
  // Period 0 means 0.3 x duration and amplitude 0 means the change.
  EXPECT_DOUBLE_EQ(TInterpolation::ElasticOut(0, 1, 0.5, 1, 0, 0),
                   TInterpolation::ElasticOut(0, 1, 0.5, 1, 1, 0.3));
  // With the amplitude equal to the change the arcsine is a quarter turn, so the phase shift is a
  // quarter of the period.
  const double s = 0.3 / 4;
  EXPECT_NEAR(TInterpolation::ElasticOut(0, 1, 0.5, 1),
              std::pow(2, -5) * std::sin((0.5 - s) * 2 * M_PI / 0.3) + 1, 1e-12);
  // A larger amplitude shifts the phase by asin(change / amplitude).
  const double p = 0.3, a = 2, shift = p / (2 * M_PI) * std::asin(0.5);
  // Here asin(0.5) is a twelfth of a turn, so the shift is 0.3 / 12 = 0.025; the -0.5 is the time
  // minus the duration.
  EXPECT_NEAR(TInterpolation::ElasticIn(0, 1, 0.5, 1, a, p),
              -(a * std::pow(2, -5) * std::sin((-0.5 - shift) * 2 * M_PI / p)), 1e-12);
  // The default period of the InOut form is one and a half times that of the others: 0.3 * 1.5 =
  // 0.45 of the duration.
  EXPECT_DOUBLE_EQ(TInterpolation::ElasticInOut(0, 1, 0.25, 1),
                   TInterpolation::ElasticInOut(0, 1, 0.25, 1, 0, 0.45));
}
