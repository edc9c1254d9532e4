// Paces presented frames to a refresh rate where the display gives no vertical sync (a virtual
// display, the offscreen driver), so that a frame loop runs at the same speed everywhere.
#pragma once

#include <cstdint>
#include <functional>

class FramePacer {
 public:
  // Microseconds of a monotonic clock, and a sleep of that many microseconds.
  using NowFunction = std::function<int64_t()>;
  using SleepFunction = std::function<void(int64_t)>;

  // With no functions given, the steady clock and the thread's sleep.
  FramePacer(NowFunction now = {}, SleepFunction sleep = {});

  // Frames per second; 0 or less stops the pacing.
  void SetRate(int hertz);
  // Waits until one frame period has passed since the previous frame was due. A frame that comes
  // late by less than a period keeps the rhythm; a later one starts it over from now.
  void Pace();
  // Starts the rhythm over from now without waiting (a frame that the display's sync has paced).
  void Restart();

 private:
  NowFunction now_;
  SleepFunction sleep_;
  int64_t period_ = 0;
  int64_t next_ = 0;
  bool started_ = false;
};
