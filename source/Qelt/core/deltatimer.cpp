/*
 * Turns the uneven durations of main loop turns into fixed steps and renders. Loop measures the
 * last turn, feeds the statistics, then runs system updates, updates and the render in that order
 * through the callbacks. Each of the three has its own accumulator of unspent time; what is left
 * in the update one is what GetTween offers for blending between two logic states.
 */
#include "Qelt/core/deltatimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Qelt/core/time.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The low 32 bits of the time gone, the scale of the loop times.
int32_t Now() { return static_cast<int32_t>(static_cast<uint32_t>(Time::GetTimeGone())); }

// Milliseconds from an earlier reading to now, correct across the 32-bit wrap.
int32_t Since(int32_t earlier) {
  // The subtraction is done unsigned because signed overflow is undefined: from 2147483647 to the
  // wrapped -2147483647 gives 2.
  return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(earlier));
}

float RateOf(int perSecond) {
  if (perSecond == 0) return 0.0f;  // no fixed steps instead of an infinite step
  return perSecond == -1 ? -1.0f : 1.0f / static_cast<float>(perSecond);
}

}  // namespace

TDeltaTimer::TDeltaTimer() { Init(60, -1, 60); }

std::shared_ptr<TDeltaTimer> TDeltaTimer::GetInstance() { return InstanceSlot<TDeltaTimer>::Get(); }

std::shared_ptr<TDeltaTimer> GetDeltaTimer() { return TDeltaTimer::GetInstance(); }

TDeltaTimer& TDeltaTimer::Init(int updatesPerSecond, int rendersPerSecond, int systemUpdatesPerSecond) {
  SetUpdateRate(updatesPerSecond);
  SetSystemUpdateRate(systemUpdatesPerSecond);
  SetRenderRate(rendersPerSecond);
  Reset();
  return *this;
}

void TDeltaTimer::SetRenderRate(int rendersPerSecond) { _renderRate = RateOf(rendersPerSecond); }

void TDeltaTimer::SetUpdateRate(int updatesPerSecond) { _updateRate = RateOf(updatesPerSecond); }

void TDeltaTimer::SetSystemUpdateRate(int systemUpdatesPerSecond) {
  _systemUpdateRate = RateOf(systemUpdatesPerSecond);
}

// Moves only the start of the turn; accumulators and counters keep their values, also through
// Init.
void TDeltaTimer::Reset() { _loopBeginTime = Now(); }

float TDeltaTimer::GetCurrentLoopTime() const { return static_cast<float>(Since(_loopBeginTime)); }

float TDeltaTimer::GetLoopTimeAverage() const {
  return _loopTimeCount < 1 ? 0.0f : _loopTimeSum / static_cast<float>(_loopTimeCount);
}

float TDeltaTimer::GetTween() const { return _updateRate > 0 ? _updateAccumulator / _updateRate : 0.0f; }

float TDeltaTimer::GetTweenResult(float currentValue, float oldValue, int avoidShaking) const {
  const float tween = GetTween();
  // With a tween of 0.25, a current value of 10 and an old one of 6 give 7. With avoidShaking, a
  // result of 9.95 would snap to 10.
  const float result = currentValue * tween + oldValue * (1.0f - tween);
  if (avoidShaking && std::abs(result - currentValue) < 0.1f) return currentValue;
  return result;
}

void TDeltaTimer::UpdateStatistics() {
  _secondGone += _lastLoopTime;
  if (_secondGone <= 999) return;
  _secondGone = 0;
  currentFPS = std::exchange(timesRendered, 0);
  currentUPS = std::exchange(timesUpdated, 0);
  currentSUPS = std::exchange(timesSystemUpdated, 0);
  // The old average becomes the first sample of the new second, so the average never starts from
  // nothing.
  _loopTimeSum = GetLoopTimeAverage();
  _loopTimeCount = 1;
  _currentUpdateTimePerSecond = std::exchange(_updateTime, 0);
  _currentSystemUpdateTimePerSecond = std::exchange(_systemUpdateTime, 0);
  _currentRenderTimePerSecond = std::exchange(_renderTime, 0);
}

// At 10 steps per second, 250 ms from an empty accumulator run two steps and leave 0.05 s, a tween
// of 0.5. Steps are counted even without a callback.
int64_t TDeltaTimer::RunFixedSteps(float& accumulator, float rate, const Callback& callback, int& counter) {
  const int32_t start = Now();
  accumulator += static_cast<float>(std::max(0, _lastLoopTime)) / 1000.0f;
  // A rate that is not positive has no fixed step: nothing runs (and nothing loops forever).
  while (rate > 0 && accumulator > rate) {
    if (callback) callback();
    accumulator = std::max(0.0f, accumulator - rate);
    ++counter;
  }
  return Since(start);
}

void TDeltaTimer::RunUpdate() {
  _updateTime += RunFixedSteps(_updateAccumulator, _updateRate, _funcUpdate, timesUpdated);
}

void TDeltaTimer::RunSystemUpdate() {
  _systemUpdateTime +=
      RunFixedSteps(_systemUpdateAccumulator, _systemUpdateRate, _funcSystemUpdate, timesSystemUpdated);
}

void TDeltaTimer::RunRender() {
  const int32_t start = Now();
  // Only the part of the last turn not already used up by this turn's updates counts: 20 ms less 5
  // ms adds 0.015 s.
  _renderAccumulator += std::max(0.0f, static_cast<float>(_lastLoopTime) - GetCurrentLoopTime()) / 1000.0f;
  // The accumulator is never negative, so a rate of -1 renders on every turn.
  if (_renderAccumulator <= _renderRate) return;
  if (_funcRender) _funcRender();
  // Set to zero instead of reduced by the rate, so missed renders are not made up.
  _renderAccumulator = 0;
  ++timesRendered;
  _renderTime += Since(start);
}

void TDeltaTimer::Loop() {
  const int32_t now = Now();
  _lastLoopTime = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(_loopBeginTime));
  _loopBeginTime = now;
  UpdateStatistics();
  // Capped only after the statistics have seen the real time; otherwise a stall would stretch
  // their second.
  _lastLoopTime = std::min(250, _lastLoopTime);
  RunSystemUpdate();
  RunUpdate();
  RunRender();
  _loopTimeSum += GetCurrentLoopTime();
  ++_loopTimeCount;
  // Yields only when renders are limited and the turn was short: at 60 and 60 steps, below about
  // 33 ms.
  if (_renderRate > 0 && GetCurrentLoopTime() < _systemUpdateRate * 1000.0f + _updateRate * 1000.0f) {
    GetPlatformClock().Delay(1);
  }
}

void InitModuleDeltaTimer() {
  ZEVRA_INIT_ONCE();
  InitModuleTime();
  RegisterType<TDeltaTimer>();
}
