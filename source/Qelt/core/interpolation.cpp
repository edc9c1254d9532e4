/*
 * Evaluates easing curves as pure functions of start, change, time and duration, with no state
 * kept between calls. Each curve turns time into a fraction, shapes it so that it runs from 0 to
 * 1, then scales by change and adds start. The power curves share three helpers that take the
 * exponent, the elastic ones share ElasticShape and its Wave, and the bounce forms are all built
 * from BounceOut. In-out forms mostly work on a fraction from 0 to 2 and switch formula at 1,
 * where both halves meet at half the change.
 */
#include "Qelt/core/interpolation.h"

#include <cmath>
#include <numbers>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDefaultOvershoot = 1.70158;

// Time as a fraction of the duration, and as a fraction of half of it (0..2) for in-out forms.
double Fraction(double time, double duration) { return time / duration; }
// The duration must not be 0 here or in Fraction: the quotient would become infinite or NaN and
// carry on into the result.
double HalfFraction(double time, double duration) { return time / (duration * 0.5); }

// The polynomial families: quadratic, cubic, quartic and quintic differ only in the power. The
// out form mirrors the in form, the in-out form joins both halves at the middle.
double PowerIn(int power, double start, double change, double time, double duration) {
  // At a quarter of the way with power 2 and a change of 100 this adds 6.25, while PowerOut adds
  // 43.75 at the same point.
  return change * std::pow(Fraction(time, duration), power) + start;
}

double PowerOut(int power, double start, double change, double time, double duration) {
  return change * (1 - std::pow(1 - Fraction(time, duration), power)) + start;
}

double PowerInOut(int power, double start, double change, double time, double duration) {
  const double u = HalfFraction(time, duration);
  // With power 2 and a change of 100, a quarter of the time gives u = 0.5 and 12.5; three quarters
  // give u = 1.5 and 87.5. Both branches yield 50 at u = 1, so the curve has no jump.
  if (u < 1) return change * 0.5 * std::pow(u, power) + start;
  return change * 0.5 * (2 - std::pow(2 - u, power)) + start;
}

// Since -1 selects the default, it cannot be used as an overshoot of its own. An overshoot of 0 is
// taken as given and turns BackIn and BackOut into plain cubic curves.
double Overshoot(double overshoot) { return overshoot == -1 ? kDefaultOvershoot : overshoot; }

// The bounce's break points, taken in single precision.
constexpr double Single(double value) { return static_cast<double>(static_cast<float>(value)); }
// kBounce1, kBounce2 and kBounce25 are the limits between the arcs of BounceOut; the other three
// are the centres of its second, third and fourth arc. The limits and centres must change
// together, or neighbouring arcs no longer meet.
constexpr double kBounce1 = Single(1 / 2.75);
constexpr double kBounce2 = Single(2 / 2.75);
constexpr double kBounce15 = Single(1.5 / 2.75);
constexpr double kBounce25 = Single(2.5 / 2.75);
constexpr double kBounce225 = Single(2.25 / 2.75);
constexpr double kBounce2625 = Single(2.625 / 2.75);

// The elastic wave: its amplitude, and its phase shift for the period (a period of 0 takes the
// given share of the duration).
struct Elastic {
  double amplitude;
  double shift;
  double period;
  double duration;

  // Multiplying by duration brings the fraction back to time units, the unit of shift and period.
  // At 0 the wave equals -change / amplitude, which is what lets the elastic curves meet their end
  // values.
  double Wave(double at) const { return std::sin((at * duration - shift) * (2 * kPi) / period); }
};

Elastic ElasticShape(double change, double amplitude, double period, double duration, double defaultShare) {
  // The period must be settled first, because both returns below derive the shift from it.
  if (period == 0) period = duration * defaultShare;
  // Using change itself as amplitude keeps its sign, so a falling animation needs no extra case. A
  // quarter period is the shift at which the wave starts at -1: a period of 0.3 gives 0.075, and
  // the sine of -pi/2.
  if (amplitude == 0 || amplitude < std::fabs(change)) return {change, period / 4, period, duration};
  // The check above leaves amplitude at least as large as |change|, so the ratio stays within -1
  // to 1, the range asin accepts.
  return {amplitude, period / (2 * kPi) * std::asin(change / amplitude), period, duration};
}

}  // namespace

double TInterpolation::Linear(double start, double change, double time, double duration) {
  return start + change * Fraction(time, duration);
}

double TInterpolation::RegularIn(double start, double change, double time, double duration) {
  return PowerIn(2, start, change, time, duration);
}

double TInterpolation::RegularOut(double start, double change, double time, double duration) {
  return PowerOut(2, start, change, time, duration);
}

double TInterpolation::RegularInOut(double start, double change, double time, double duration) {
  return PowerInOut(2, start, change, time, duration);
}

double TInterpolation::CubicIn(double start, double change, double time, double duration) {
  return PowerIn(3, start, change, time, duration);
}

double TInterpolation::CubicOut(double start, double change, double time, double duration) {
  return PowerOut(3, start, change, time, duration);
}

double TInterpolation::CubicInOut(double start, double change, double time, double duration) {
  return PowerInOut(3, start, change, time, duration);
}

double TInterpolation::QuartIn(double start, double change, double time, double duration) {
  return PowerIn(4, start, change, time, duration);
}

double TInterpolation::QuartOut(double start, double change, double time, double duration) {
  return PowerOut(4, start, change, time, duration);
}

double TInterpolation::QuartInOut(double start, double change, double time, double duration) {
  return PowerInOut(4, start, change, time, duration);
}

double TInterpolation::StrongIn(double start, double change, double time, double duration) {
  return PowerIn(5, start, change, time, duration);
}

double TInterpolation::StrongOut(double start, double change, double time, double duration) {
  return PowerOut(5, start, change, time, duration);
}

double TInterpolation::StrongInOut(double start, double change, double time, double duration) {
  return PowerInOut(5, start, change, time, duration);
}

double TInterpolation::SineIn(double start, double change, double time, double duration) {
  // The cosine falls from 1 to 0 over a quarter turn, so the first term cancels change at the
  // beginning and vanishes at the end. Halfway, about 0.293 of the change is reached.
  return -change * std::cos(Fraction(time, duration) * (kPi / 2)) + change + start;
}

double TInterpolation::SineOut(double start, double change, double time, double duration) {
  return change * std::sin(Fraction(time, duration) * (kPi / 2)) + start;
}

double TInterpolation::SineInOut(double start, double change, double time, double duration) {
  return -change * 0.5 * (std::cos(kPi * Fraction(time, duration)) - 1) + start;
}

double TInterpolation::ExpoIn(double start, double change, double time, double duration) {
  // The power never reaches 0: without this line the curve would begin at start + change / 1024.
  if (time == 0) return start;
  return change * std::pow(2, 10 * (Fraction(time, duration) - 1)) + start;
}

double TInterpolation::ExpoOut(double start, double change, double time, double duration) {
  // Likewise, the formula would stop 1/1024 of the change short of the target.
  if (time == duration) return start + change;
  return change * (1 - std::pow(2, -10 * Fraction(time, duration))) + start;
}

double TInterpolation::ExpoInOut(double start, double change, double time, double duration) {
  if (time == 0) return start;
  if (time == duration) return start + change;
  const double u = HalfFraction(time, duration);
  // A quarter of the time gives u = 0.5 and 0.5 * 2^-5, about 1.6 percent of the change.
  if (u < 1) return change * 0.5 * std::pow(2, 10 * (u - 1)) + start;
  return change * 0.5 * (2 - std::pow(2, -10 * (u - 1))) + start;
}

double TInterpolation::CircIn(double start, double change, double time, double duration) {
  const double t = Fraction(time, duration);
  // The time must stay within the duration, otherwise the root gets a negative number and the
  // result is NaN. At a fraction of 0.6 the root is 0.8, so 0.2 of the change is reached.
  return -change * (std::sqrt(1 - t * t) - 1) + start;
}

double TInterpolation::CircOut(double start, double change, double time, double duration) {
  const double t = Fraction(time, duration) - 1;
  return change * std::sqrt(1 - t * t) + start;
}

double TInterpolation::CircInOut(double start, double change, double time, double duration) {
  const double u = HalfFraction(time, duration);
  if (u < 1) return -change * 0.5 * (std::sqrt(1 - u * u) - 1) + start;
  return change * 0.5 * (std::sqrt(1 - (u - 2) * (u - 2)) + 1) + start;
}

double TInterpolation::BackIn(double start, double change, double time, double duration, double overshoot) {
  const double s = Overshoot(overshoot);
  const double t = Fraction(time, duration);
  // The bracket is negative while t is below s / (s + 1), about 0.63 for the default, so the value
  // first moves away from the target. Halfway it stands about 0.088 of the change behind start.
  return change * t * t * ((s + 1) * t - s) + start;
}

double TInterpolation::BackOut(double start, double change, double time, double duration, double overshoot) {
  const double s = Overshoot(overshoot);
  const double v = Fraction(time, duration) - 1;
  return change * (v * v * ((s + 1) * v + s) + 1) + start;
}

double TInterpolation::BackInOut(double start, double change, double time, double duration,
                                 double overshoot) {
  // Each half is scaled by 0.5, which would also halve the swing. The larger s makes up for that:
  // with the default, the furthest swing stays near 10 percent of the change, as in BackIn.
  const double s = Overshoot(overshoot) * 1.525;
  const double u = HalfFraction(time, duration);
  if (u < 1) return change * 0.5 * (u * u * ((s + 1) * u - s)) + start;
  const double v = u - 2;
  return change * 0.5 * (v * v * ((s + 1) * v + s) + 2) + start;
}

double TInterpolation::ElasticIn(double start, double change, double time, double duration, double amplitude,
                                 double period) {
  const double t = Fraction(time, duration);
  // The formula only nears start at time 0, leaving a rest of up to 2^-10 of the amplitude, so
  // both ends are returned exactly.
  if (time == 0) return start;
  if (t == 1) return start + change;
  const Elastic e = ElasticShape(change, amplitude, period, duration, 0.3);
  return -(e.amplitude * std::pow(2, 10 * (t - 1)) * e.Wave(t - 1)) + start;
}

double TInterpolation::ElasticOut(double start, double change, double time, double duration, double amplitude,
                                  double period) {
  const double t = Fraction(time, duration);
  if (time == 0) return start;
  if (t == 1) return start + change;
  const Elastic e = ElasticShape(change, amplitude, period, duration, 0.3);
  // At t = 0 the wave term equals -change and cancels the change added after it; later the power
  // damps the swing around the target.
  return e.amplitude * std::pow(2, -10 * t) * e.Wave(t) + change + start;
}

double TInterpolation::ElasticInOut(double start, double change, double time, double duration,
                                    double amplitude, double period) {
  const double u = HalfFraction(time, duration);
  if (time == 0) return start;
  if (u == 2) return start + change;
  const Elastic e = ElasticShape(change, amplitude, period, duration, 0.45);
  // w runs from -1 to 1 and is 0 in the middle, where both branches give start + change / 2.
  const double w = u - 1;
  if (u < 1) return -0.5 * e.amplitude * std::pow(2, 10 * w) * e.Wave(w) + start;
  return e.amplitude * std::pow(2, -10 * w) * e.Wave(w) * 0.5 + change + start;
}

double TInterpolation::BounceOut(double start, double change, double time, double duration) {
  const double t = Fraction(time, duration);
  auto arc = [&](double centre, double top) {
    // An arc is a parabola whose value at its centre is the given share of change; away from the
    // centre it rises towards the full change.
    return change * (7.5625 * (t - centre) * (t - centre) + top) + start;
  };
  if (t < kBounce1) return change * 7.5625 * t * t + start;
  // Halfway, t = 0.5 falls into this arc: 7.5625 * (0.5 - 0.5454)^2 + 0.75 gives about 0.766 of
  // the change.
  if (t < kBounce2) return arc(kBounce15, 0.75);
  if (t < kBounce25) return arc(kBounce225, 0.9375);
  return arc(kBounce2625, 0.984375);
}

double TInterpolation::BounceIn(double start, double change, double time, double duration) {
  // Runs BounceOut backwards in time and subtracts it from change. Start is passed as 0 and added
  // once at the end, so that it is not subtracted as well.
  return change - BounceOut(0, change, duration - time, duration) + start;
}

double TInterpolation::BounceInOut(double start, double change, double time, double duration) {
  // Each half plays a full bounce at double speed and half height. Start is again passed as 0,
  // because the result is halved and start must not be.
  if (time < duration * 0.5) return BounceIn(0, change, time * 2, duration) * 0.5 + start;
  return BounceOut(0, change, time * 2 - duration, duration) * 0.5 + change * 0.5 + start;
}

void InitModuleInterpolation() {
  ZEVRA_INIT_ONCE();
  RegisterType<TInterpolation>();
}
