// Real time: a 64-bit millisecond clock over the platform's wrapping 32-bit counter, the time gone
// since a resettable base, the application time and the formatted local time; a stop watch with
// pauses; and a repeating interval timer with a random spread and an action window.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/object.h"

class Time : public TObject {
  ZEVRA_TYPE(Time, TObject)

  // The platform counter widened to 64 bits; monotonic while it is read at least once per wrap
  // period (about 49.7 days).
  static int64_t MilliSecsLong();
  // Moves the base so that GetTimeGone continues from ms.
  static int SetTimeGone(int64_t ms);
  // Milliseconds since the base, which the first call sets (so that call returns 0).
  static int64_t GetTimeGone();
  // Milliseconds since the module started.
  static int64_t GetAppTimeGone();
  // The local time formatted like C's strftime, at most 255 characters.
  static String GetSystemTime(StringView format);

  // Starts the clock state over from the current platform clock; for tests.
  static void ResetForTests();
};

// Elapsed milliseconds on the GetTimeGone scale (low 32 bits), with pauses.
class TStopWatch : public TObject {
  ZEVRA_TYPE(TStopWatch, TObject)

  int32_t startTime = -1;  // -1: never started
  int32_t stopTime = -1;   // below 0: running
  int32_t pausedTime = 0;  // the stopped periods that were resumed

  TStopWatch& Init();
  void Reset();
  void Stop();
  // Starts a never-started watch, resumes a stopped one without counting the pause.
  void Start();
  int GetTime() const;
};

// An interval (with a random spread drawn at each reset), followed by an action window.
class TIntervalTimer : public TObject {
  ZEVRA_TYPE(TIntervalTimer, TObject)

  int32_t interval = 0;
  int32_t intervalToUse = 0;
  int32_t actionTime = 0;
  int32_t randomnessMin = 0;
  int32_t randomnessMax = 0;
  int64_t timer = 0;

  static std::shared_ptr<TIntervalTimer> Create(int interval, int actionTime, int randomnessMin,
                                                int randomnessMax);
  TIntervalTimer& Init(int interval, int actionTime, int randomnessMin, int randomnessMax);
  static int64_t _GetTimeGone();
  int GetInterval() const { return intervalToUse; }
  void SetInterval(int value, int resetTimer);
  void SetRandomness(int minimum, int maximum);
  void SetActionTime(int value, int resetTimer);
  // The interval is over and the action window is open.
  int doAction() const;
  int isExpired() const;
  // The share of interval and action window gone; below 0 while the action window lies ahead.
  float getTimeGoneInPercents() const;
  // 0 at a reset, rising to 1 when the interval is over.
  float getTimeUntilActionInPercents() const;
  double getTimeUntilExpire() const;
  double getTimeUntilAction() const;
  int reachedHalftime() const;
  void expire();
  // Draws the next interval and starts it now.
  void reset();
};

void InitModuleTime();
