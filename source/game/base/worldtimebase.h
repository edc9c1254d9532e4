// A game clock without calendar: game seconds in a double, advanced once per logic update by the
// delta timer's fixed step times the time factor (game seconds per real second), whatever the real
// frame time. The world clock (worldtime.h) and the building clock derive from it.
//
// TWorldTimeBaseIntervalTimer measures intervals in game milliseconds of such a clock: an interval
// (with a random spread drawn at each reset) followed by an action window. Each derived timer says
// which clock it runs on:
//
//   class TBuildingIntervalTimer : public TWorldTimeBaseIntervalTimer {
//     ZEVRA_TYPE(TBuildingIntervalTimer, TWorldTimeBaseIntervalTimer)
//     std::shared_ptr<TWorldTimeBase> GetTime() const override { return GetBuildingTime(); }
//   };
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/object.h"

class TWorldTimeBase : public TObject {
  ZEVRA_TYPE(TWorldTimeBase, TObject)

  // Game seconds counted from year 0 of the calendar.
  double _timeGone = 0;
  // The time after the last SetTimeGone or Update; -1 before the first.
  double _timeGoneLastUpdate = -1;
  // Game seconds per real second; never negative.
  float _timeFactor = 60;
  // Multiplier on the factor; never negative.
  float _timeFactorMod = 1;
  // While set, the effective factor is 0.
  int32_t _paused = 0;

  // SetTimeGone; returns the clock.
  virtual TWorldTimeBase& Init(double timeGone);
  // Time 0, no update yet, factor 60, running; the modifier keeps its value.
  virtual void Initialize();
  virtual void SetTimeFactor(float factor);
  virtual void AdjustTimeFactor(float delta) { SetTimeFactor(_timeFactor + delta); }
  // The effective factor: factor times modifier, 0 while paused.
  virtual float GetTimeFactor() const;
  virtual float GetRawTimeFactor() const { return _timeFactor; }
  virtual void SetTimeFactorMod(float mod);
  virtual void AdjustTimeFactorMod(float delta) { SetTimeFactorMod(_timeFactorMod + delta); }
  virtual float GetTimeFactorMod() const { return _timeFactorMod; }
  // Game minutes per real second.
  virtual float GetVirtualMinutesPerSecond() const { return GetTimeFactor() / 60.0f; }
  // Real seconds per game minute (the inverse of the above); 0 while the clock stands.
  virtual float GetSecondsPerVirtualMinute() const;
  virtual bool IsPaused() const { return _paused != 0; }
  virtual void SetPaused(bool paused) { _paused = paused ? 1 : 0; }
  virtual void SetTimeGone(double timeGone);
  virtual double GetTimeGone() const { return _timeGone; }
  // Game milliseconds, truncated toward zero.
  virtual int64_t GetMillisecondsGone() const;
  // Advances by one logic update.
  virtual void Update();
};

// Times in game milliseconds of the clock GetTime returns.
class TWorldTimeBaseIntervalTimer : public TObject {
  ZEVRA_TYPE(TWorldTimeBaseIntervalTimer, TObject)

  // Base length of one interval.
  int32_t interval = 0;
  // Length of the current interval: interval plus the spread drawn at the last reset.
  int32_t intervalToUse = 0;
  // Length of the action window that follows the interval.
  int32_t actionTime = 0;
  // Bounds of the spread, both inclusive.
  int32_t randomnessMin = 0;
  int32_t randomnessMax = 0;
  // The clock's milliseconds at the last reset.
  int64_t timer = 0;

  // The clock the timer runs on.
  virtual std::shared_ptr<TWorldTimeBase> GetTime() const = 0;
  // Stores interval and action time and the spread, then reset; returns the timer.
  virtual TWorldTimeBaseIntervalTimer& Init(int32_t intervalValue, int32_t actionTimeValue, int32_t randomMin,
                                            int32_t randomMax);
  // The current interval (with its spread).
  virtual int32_t GetInterval() const { return intervalToUse; }
  virtual void SetInterval(int32_t value, bool resetTimer = false);
  // Takes effect at the next reset.
  virtual void SetRandomness(int32_t min, int32_t max);
  virtual void SetActionTime(int32_t value, bool resetTimer = false);
  // Inside the action window, both ends excluded.
  virtual bool doAction() const;
  // The interval and the action window are over.
  virtual bool isExpired() const;
  // Negative right after a reset with an action time, 0 when only the action window remains, 1
  // once expired.
  virtual float getTimeGoneInPercents() const;
  // Milliseconds until the end of the action window.
  virtual int64_t getTimeUntilExpire() const;
  virtual bool reachedHalftime() const;
  // Lets the interval count as over: the action window then runs from clock time 0.
  virtual void expire() { timer = -static_cast<int64_t>(GetInterval()); }
  // Draws the next spread and starts the interval now.
  virtual void reset();

 private:
  // The clock's milliseconds; 0 without a clock.
  int64_t Now() const;
  // The end of the interval (without the action window).
  int64_t IntervalEnd() const;
};

void InitModuleWorldTimeBase();
