/*
 * Gives the time from the system or from a clock set in its place; the slot is looked up on each
 * call, so FormatLocalTime follows a replacement too.
 */
#include "Qelt/platform/clock.h"

#include <chrono>
#include <thread>

namespace {

class SystemClock : public Clock {
 public:
  int32_t MilliSecs() override {
    // The steady clock does not jump when the wall time is changed.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Going through unsigned keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
  }

  std::tm LocalTime() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }

  void Delay(int milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

std::shared_ptr<Clock>& Slot() {
  static std::shared_ptr<Clock> slot;
  return slot;
}

}  // namespace

Clock& GetPlatformClock() {
  static SystemClock system;
  const auto& slot = Slot();
  return slot ? *slot : system;
}

void SetPlatformClock(std::shared_ptr<Clock> clock) { Slot() = std::move(clock); }

String FormatLocalTime(const char* format) {
  const std::tm local = GetPlatformClock().LocalTime();
  char buffer[256];
  // strftime returns 0 when the result does not fit the buffer, which gives an empty text.
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &local);
  return FromUtf8(std::string_view(buffer, length));
}
