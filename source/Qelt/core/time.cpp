#include "Qelt/core/time.h"

#include <algorithm>
#include <cmath>

#include "Qelt/platform/clock.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int64_t kHalfRange = int64_t{1} << 31;
constexpr int64_t kFullRange = int64_t{1} << 32;

// A fresh state starts at its first reading: the clock in use then is the counter it widens and
// the application time counts from that reading, so a reset state starts on the clock a test
// installs later.
struct ClockState {
  bool started = false;
  int64_t lastRaw = 0;
  int64_t wrapOffset = 0;
  int64_t timeGoneBase = 0;
  bool timeGoneBaseSet = false;
  int64_t startupTime = 0;
};

ClockState& State() { return SharedState<ClockState>::Get(); }

void StartClock() {
  State() = ClockState{};
  Time::MilliSecsLong();
}

// Now on the stop watch's 32-bit scale.
// The low 32 bits, as the stop watch's fields keep them.
int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

int32_t Now32() { return Low32(Time::GetTimeGone()); }

}  // namespace

int64_t Time::MilliSecsLong() {
  ClockState& state = State();
  const int64_t raw = int64_t{GetPlatformClock().MilliSecs()} + kHalfRange;
  if (!state.started) {
    state.started = true;
    state.lastRaw = raw;
    state.startupTime = raw;
  }
  if (raw < state.lastRaw) state.wrapOffset += kFullRange;
  state.lastRaw = raw;
  return state.wrapOffset + raw;
}

int Time::SetTimeGone(int64_t ms) {
  State().timeGoneBase = MilliSecsLong() - ms;
  State().timeGoneBaseSet = true;
  return 0;
}

int64_t Time::GetTimeGone() {
  ClockState& state = State();
  const int64_t now = MilliSecsLong();
  if (!state.timeGoneBaseSet) {
    state.timeGoneBase = now;
    state.timeGoneBaseSet = true;
  }
  return now - state.timeGoneBase;
}

int64_t Time::GetAppTimeGone() { return MilliSecsLong() - State().startupTime; }

String Time::GetSystemTime(StringView format) { return FormatLocalTime(ToUtf8(format).c_str()); }

void Time::ResetForTests() { StartClock(); }

TStopWatch& TStopWatch::Init() {
  Reset();
  return *this;
}

void TStopWatch::Reset() {
  startTime = Now32();
  stopTime = -1;
  pausedTime = 0;
}

void TStopWatch::Stop() { stopTime = Now32(); }

void TStopWatch::Start() {
  if (startTime == -1) {
    Reset();
  } else if (stopTime >= 0) {
    pausedTime = Low32(int64_t{pausedTime} + Now32() - stopTime);
    stopTime = -1;
  }
}

int TStopWatch::GetTime() const {
  if (startTime == -1) return 0;
  const int32_t end = stopTime >= 0 ? stopTime : Now32();
  return Low32(int64_t{end} - startTime - pausedTime);
}

std::shared_ptr<TIntervalTimer> TIntervalTimer::Create(int interval, int actionTime, int randomnessMin,
                                                       int randomnessMax) {
  auto timer = std::make_shared<TIntervalTimer>();
  timer->Init(interval, actionTime, randomnessMin, randomnessMax);
  return timer;
}

TIntervalTimer& TIntervalTimer::Init(int intervalValue, int actionTimeValue, int minimum, int maximum) {
  interval = intervalValue;
  actionTime = actionTimeValue;
  SetRandomness(minimum, maximum);
  reset();
  return *this;
}

int64_t TIntervalTimer::_GetTimeGone() { return Time::GetTimeGone(); }

void TIntervalTimer::SetInterval(int value, int resetTimer) {
  interval = value;
  if (resetTimer) reset();
}

void TIntervalTimer::SetRandomness(int minimum, int maximum) {
  randomnessMin = minimum;
  randomnessMax = maximum;
}

void TIntervalTimer::SetActionTime(int value, int resetTimer) {
  actionTime = value;
  if (resetTimer) reset();
}

int TIntervalTimer::doAction() const {
  const double sinceInterval = static_cast<double>(_GetTimeGone() - (timer + intervalToUse));
  return sinceInterval > 0 && sinceInterval < actionTime ? 1 : 0;
}

int TIntervalTimer::isExpired() const { return timer + intervalToUse + actionTime <= _GetTimeGone() ? 1 : 0; }

// A timer without interval has its interval over at once; that keeps the percentages finite.
float TIntervalTimer::getTimeGoneInPercents() const {
  const double remaining = std::trunc(std::max(0.0, getTimeUntilExpire()));
  if (remaining == 0 || intervalToUse == 0) return 1.0f;
  return static_cast<float>(1.0 - remaining / intervalToUse);
}

float TIntervalTimer::getTimeUntilActionInPercents() const {
  if (intervalToUse == 0) return 1.0f;
  return static_cast<float>(1 - std::min(1.0, std::max(0.0, getTimeUntilAction() / intervalToUse)));
}

double TIntervalTimer::getTimeUntilExpire() const {
  return static_cast<double>(timer + intervalToUse + actionTime - _GetTimeGone());
}

double TIntervalTimer::getTimeUntilAction() const {
  return static_cast<double>(timer + intervalToUse - _GetTimeGone());
}

int TIntervalTimer::reachedHalftime() const {
  const float halftime = static_cast<float>(timer) + static_cast<float>(intervalToUse + actionTime) * 0.5f;
  return static_cast<float>(_GetTimeGone()) >= halftime ? 1 : 0;
}

// Moved back by the action window as well, so that the timer is expired and out of its action
// window even in the first milliseconds after the time base.
void TIntervalTimer::expire() { timer = -int64_t{intervalToUse} - actionTime; }

void TIntervalTimer::reset() {
  intervalToUse = interval + PlatformRandomInt(randomnessMin, randomnessMax);
  timer = _GetTimeGone();
}

void InitModuleTime() {
  ZEVRA_INIT_ONCE();
  RegisterType<Time>();
  RegisterType<TStopWatch>();
  RegisterType<TIntervalTimer>();
  StartClock();
}
