/*
 * Advances a game clock by one step per logic update and measures intervals against it in game
 * milliseconds. The raw factor, the modifier and the pause flag meet in GetTimeFactor, whose
 * result Update turns into the step it adds. Interval timers keep no running count: reset stores
 * the clock's milliseconds and a drawn length, and the queries compare these with the clock's
 * present time. So pausing the clock holds its timers still, and SetTimeGone shifts their
 * progress. Until the first reset, direct or through Init, the drawn length is 0.
 */
#include "game/base/worldtimebase.h"

#include <algorithm>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

TWorldTimeBase& TWorldTimeBase::Init(double timeGone) {
  SetTimeGone(timeGone);
  return *this;
}

// Writes the fields directly because SetTimeGone would set the last update to 0 and lose the -1
// that marks a clock not yet updated.
void TWorldTimeBase::Initialize() {
  _timeGone = 0;
  _timeGoneLastUpdate = -1;
  _timeFactor = 60;
  _paused = 0;
}

// With 0 as the first argument, std::max also turns NaN into 0, since the comparison fails.
void TWorldTimeBase::SetTimeFactor(float factor) { _timeFactor = std::max(0.0f, factor); }

// Pausing leaves factor and modifier stored, so the clock resumes at its former speed.
float TWorldTimeBase::GetTimeFactor() const { return _paused ? 0.0f : _timeFactor * GetTimeFactorMod(); }

void TWorldTimeBase::SetTimeFactorMod(float mod) { _timeFactorMod = std::max(0.0f, mod); }

// A factor of 120 gives 0.5 real seconds; the test for 0 avoids dividing by it while paused or
// stopped.
float TWorldTimeBase::GetSecondsPerVirtualMinute() const {
  const float factor = GetTimeFactor();
  return factor == 0.0f ? 0.0f : 60.0f / factor;
}

void TWorldTimeBase::SetTimeGone(double timeGone) {
  _timeGone = timeGone;
  _timeGoneLastUpdate = timeGone;
}

int64_t TWorldTimeBase::GetMillisecondsGone() const { return TruncToLong(_timeGone * 1000.0); }

void TWorldTimeBase::Update() {
  // The step is taken in single precision: factor 120 at 30 updates per second adds exactly 4.
  const float step = GetTimeFactor() * GetDeltaTimer()->GetDelta();
  _timeGone += step;
  _timeGoneLastUpdate = _timeGone;
}

// The spread must be stored before reset, which draws from it.
TWorldTimeBaseIntervalTimer& TWorldTimeBaseIntervalTimer::Init(int32_t intervalValue, int32_t actionTimeValue,
                                                               int32_t randomMin, int32_t randomMax) {
  interval = intervalValue;
  actionTime = actionTimeValue;
  SetRandomness(randomMin, randomMax);
  reset();
  return *this;
}

// Without a reset the running interval keeps its drawn length, and the new base counts from the
// next reset.
void TWorldTimeBaseIntervalTimer::SetInterval(int32_t value, bool resetTimer) {
  interval = value;
  if (resetTimer) reset();
}

void TWorldTimeBaseIntervalTimer::SetRandomness(int32_t min, int32_t max) {
  randomnessMin = min;
  randomnessMax = max;
}

// Unlike the interval, a new action time counts at once even without a reset, because the queries
// read the field directly.
void TWorldTimeBaseIntervalTimer::SetActionTime(int32_t value, bool resetTimer) {
  actionTime = value;
  if (resetTimer) reset();
}

int64_t TWorldTimeBaseIntervalTimer::Now() const {
  const std::shared_ptr<TWorldTimeBase> clock = GetTime();
  return clock ? clock->GetMillisecondsGone() : 0;
}

int64_t TWorldTimeBaseIntervalTimer::IntervalEnd() const { return WrappingAdd(timer, GetInterval()); }

// With a reset at 5000, interval 1000 and action time 200, this holds from 6001 to 6199; at 6000
// it is still false, and from 6200 isExpired takes over.
bool TWorldTimeBaseIntervalTimer::doAction() const {
  const double sinceEnd = static_cast<double>(WrappingSubtract(Now(), IntervalEnd()));
  return sinceEnd > 0 && sinceEnd < actionTime;
}

bool TWorldTimeBaseIntervalTimer::isExpired() const {
  return WrappingAdd(IntervalEnd(), actionTime) <= Now();
}

// A fraction, not a percentage: the remaining time includes the action window but is divided by
// the interval alone. Interval 1000 and action time 200 give -0.2 at the reset, 0 after 200 ms and
// 0.8 when the interval ends.
float TWorldTimeBaseIntervalTimer::getTimeGoneInPercents() const {
  const auto remaining =
      static_cast<int32_t>(static_cast<uint32_t>(std::max<int64_t>(0, getTimeUntilExpire())));
  // Also keeps an expired timer of interval 0 from computing 0 / 0.
  if (remaining == 0) return 1.0f;
  return 1.0f - static_cast<float>(remaining) / static_cast<float>(GetInterval());
}

int64_t TWorldTimeBaseIntervalTimer::getTimeUntilExpire() const {
  return WrappingSubtract(WrappingAdd(IntervalEnd(), actionTime), Now());
}

bool TWorldTimeBaseIntervalTimer::reachedHalftime() const {
  // Half of interval and action window together, summed in 64 bits so that two large values cannot
  // overflow: 1000 and 200 give 600.
  const float half = 0.5f * static_cast<float>(static_cast<int64_t>(GetInterval()) + actionTime);
  return static_cast<double>(Now()) >= static_cast<double>(timer) + half;
}

// The new interval starts at the present time, not at the old end, so a late reset carries no
// overrun forward. Interval 1000 with bounds -100 and 100 lasts 900 to 1100.
void TWorldTimeBaseIntervalTimer::reset() {
  const int64_t spread = RandRange(randomnessMin, randomnessMax);
  intervalToUse = static_cast<int32_t>(static_cast<uint32_t>(WrappingAdd(interval, spread)));
  timer = Now();
}

void InitModuleWorldTimeBase() {
  ZEVRA_INIT_ONCE();
  InitModuleDeltaTimer();
  InitModuleRandom();
  constexpr StringView kScript = u"_exposeToLua";
  using Clock = TWorldTimeBase;
  RegisterType<Clock>()
      .Field(u"_timeGone", &Clock::_timeGone)
      .Field(u"_timeGoneLastUpdate", &Clock::_timeGoneLastUpdate)
      .Field(u"_timeFactor", &Clock::_timeFactor)
      .Field(u"_timeFactorMod", &Clock::_timeFactorMod)
      .Field(u"_paused", &Clock::_paused)
      .Method(u"Init", &Clock::Init)
      .Method(u"Initialize", &Clock::Initialize)
      .Method(u"SetTimeFactor", &Clock::SetTimeFactor)
      .Method(u"AdjustTimeFactor", &Clock::AdjustTimeFactor)
      .Method(u"GetTimeFactor", &Clock::GetTimeFactor)
      .Method(u"GetRawTimeFactor", &Clock::GetRawTimeFactor)
      .Method(u"SetTimeFactorMod", &Clock::SetTimeFactorMod)
      .Method(u"AdjustTimeFactorMod", &Clock::AdjustTimeFactorMod)
      .Method(u"GetTimeFactorMod", &Clock::GetTimeFactorMod)
      .Method(u"GetVirtualMinutesPerSecond", &Clock::GetVirtualMinutesPerSecond)
      .Method(u"GetSecondsPerVirtualMinute", &Clock::GetSecondsPerVirtualMinute)
      .Method(u"IsPaused", &Clock::IsPaused)
      .Method(u"SetPaused", &Clock::SetPaused)
      .Method(u"SetTimeGone", &Clock::SetTimeGone)
      .Method(u"GetTimeGone", &Clock::GetTimeGone, kScript)
      .Method(u"GetMillisecondsGone", &Clock::GetMillisecondsGone, kScript)
      .Method(u"Update", &Clock::Update);
  using Timer = TWorldTimeBaseIntervalTimer;
  RegisterType<Timer>()
      .Field(u"interval", &Timer::interval)
      .Field(u"intervalToUse", &Timer::intervalToUse)
      .Field(u"actionTime", &Timer::actionTime)
      .Field(u"randomnessMin", &Timer::randomnessMin)
      .Field(u"randomnessMax", &Timer::randomnessMax)
      .Field(u"timer", &Timer::timer)
      .Method(u"GetTime", &Timer::GetTime)
      .Method(u"Init", &Timer::Init)
      .Method(u"GetInterval", &Timer::GetInterval)
      .Method(u"SetInterval", &Timer::SetInterval)
      .Method(u"SetRandomness", &Timer::SetRandomness)
      .Method(u"SetActionTime", &Timer::SetActionTime)
      .Method(u"doAction", &Timer::doAction)
      .Method(u"isExpired", &Timer::isExpired)
      .Method(u"getTimeGoneInPercents", &Timer::getTimeGoneInPercents)
      .Method(u"getTimeUntilExpire", &Timer::getTimeUntilExpire)
      .Method(u"reachedHalftime", &Timer::reachedHalftime)
      .Method(u"expire", &Timer::expire)
      .Method(u"reset", &Timer::reset);
}
