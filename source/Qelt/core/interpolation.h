// Easing curves that animate a value from start by change over a duration: linear, quadratic
// ("Regular"), cubic, quartic, quintic ("Strong"), sine, exponential, circular, back, elastic and
// bounce, each in an in, an out and an in-out form. With T = time / duration every curve gives
// start at T = 0 and start + change at T = 1. Angles are radians.
#pragma once

#include "Qelt/platform/object.h"

class TInterpolation : public TObject {
  ZEVRA_TYPE(TInterpolation, TObject)

  static double Linear(double start, double change, double time, double duration);
  static double RegularIn(double start, double change, double time, double duration);
  static double RegularOut(double start, double change, double time, double duration);
  static double RegularInOut(double start, double change, double time, double duration);
  static double CubicIn(double start, double change, double time, double duration);
  static double CubicOut(double start, double change, double time, double duration);
  static double CubicInOut(double start, double change, double time, double duration);
  static double QuartIn(double start, double change, double time, double duration);
  static double QuartOut(double start, double change, double time, double duration);
  static double QuartInOut(double start, double change, double time, double duration);
  static double StrongIn(double start, double change, double time, double duration);
  static double StrongOut(double start, double change, double time, double duration);
  static double StrongInOut(double start, double change, double time, double duration);
  static double SineIn(double start, double change, double time, double duration);
  static double SineOut(double start, double change, double time, double duration);
  static double SineInOut(double start, double change, double time, double duration);
  static double ExpoIn(double start, double change, double time, double duration);
  static double ExpoOut(double start, double change, double time, double duration);
  static double ExpoInOut(double start, double change, double time, double duration);
  static double CircIn(double start, double change, double time, double duration);
  static double CircOut(double start, double change, double time, double duration);
  static double CircInOut(double start, double change, double time, double duration);
  // An overshoot of -1 stands for the usual 1.70158.
  static double BackIn(double start, double change, double time, double duration, double overshoot = -1);
  static double BackOut(double start, double change, double time, double duration, double overshoot = -1);
  static double BackInOut(double start, double change, double time, double duration, double overshoot = -1);
  // An amplitude below |change| becomes change; a period of 0 becomes 0.3 (in-out: 0.45) x duration.
  static double ElasticIn(double start, double change, double time, double duration, double amplitude = 0,
                          double period = 0);
  static double ElasticOut(double start, double change, double time, double duration, double amplitude = 0,
                           double period = 0);
  static double ElasticInOut(double start, double change, double time, double duration, double amplitude = 0,
                             double period = 0);
  static double BounceOut(double start, double change, double time, double duration);
  static double BounceIn(double start, double change, double time, double duration);
  static double BounceInOut(double start, double change, double time, double duration);
};

void InitModuleInterpolation();
