// The platform clock: a wrapping 32-bit millisecond counter, the local time and a sleep, behind one
// seam that tests replace with a clock of their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "Qelt/platform/text.h"

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some start, wrapping from 2^31-1 to -2^31.
  virtual int32_t MilliSecs() = 0;
  // The broken-down local time of now.
  virtual std::tm LocalTime() = 0;
  // Sleeps (or, in a test clock, advances) for the given milliseconds.
  virtual void Delay(int milliseconds) = 0;
};

// The clock in use: the system clock unless a test has set another.
Clock& GetPlatformClock();
// Replaces the clock; null restores the system clock.
void SetPlatformClock(std::shared_ptr<Clock> clock);

// The local time formatted like C's strftime (for example "%H:%M:%S").
String FormatLocalTime(const char* format);

// A clock that tests drive by hand: Delay advances it.
class ManualClock : public Clock {
 public:
  int32_t MilliSecs() override { return static_cast<int32_t>(static_cast<uint32_t>(now_)); }
  std::tm LocalTime() override { return local_; }
  void Delay(int milliseconds) override { Advance(milliseconds); }

  void Advance(int64_t milliseconds) { now_ += static_cast<uint64_t>(milliseconds); }
  void SetMilliSecs(int32_t value) { now_ = static_cast<uint32_t>(value); }
  void SetLocalTime(const std::tm& local) { local_ = local; }

 private:
  uint64_t now_ = 0;
  std::tm local_{};
};
