/*
 * Holds the next frame's due time in next_ and sleeps until it, on a clock and a sleep the caller
 * can replace.
 */
#include "Qelt/platform/framepacer.h"

#include <chrono>
#include <thread>

namespace {

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMicros(int64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

}  // namespace

FramePacer::FramePacer(NowFunction now, SleepFunction sleep)
    : now_(now ? std::move(now) : NowFunction(SteadyMicros)),
      sleep_(sleep ? std::move(sleep) : SleepFunction(SleepMicros)) {}

void FramePacer::SetRate(int hertz) {
  period_ = hertz > 0 ? 1000000 / hertz : 0;
  started_ = false;
}

void FramePacer::Pace() {
  if (period_ <= 0) return;
  int64_t now = now_();
  if (started_ && now < next_) {
    sleep_(next_ - now);
    now = next_;
  }
  // With a period of 16666, a frame due at 20000 but paced at 25000 sets next_ to 36666; paced at
  // 40000, it sets 56666.
  next_ = (started_ && now - next_ < period_) ? next_ + period_ : now + period_;
  started_ = true;
}

void FramePacer::Restart() {
  next_ = now_() + period_;
  started_ = true;
}
