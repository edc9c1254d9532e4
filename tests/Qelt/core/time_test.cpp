/*
 * Checks the millisecond clock, the stop watch and the interval timer without real waiting, by
 * moving a replaceable clock by hand. SetUp clears the state that Time keeps between calls, and At
 * moves the clock to a chosen time gone. Since the first GetTimeGone fixes the zero point, most
 * tests call At(0) before they create a watch or timer.
 */
#include "Qelt/core/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/seams.h"

namespace {

class TimeTest : public testing::Test {
 protected:
  void SetUp() override { Time::ResetForTests(); }
  // Moves the clock to the given time gone (the first GetTimeGone was at 0).
  void At(int64_t ms) { seams.clock->Advance(ms - Time::GetTimeGone()); }

  // Being a member, it is constructed before SetUp runs, so the replaced clock is in place when
  // Time is reset, and each test gets a new one.
  ScopedSeams seams;
};

}  // namespace

TEST_F(TimeTest, MilliSecsLongStaysMonotonicAcrossTheCounterWraps) {
  seams.clock->SetMilliSecs(std::numeric_limits<int32_t>::max() - 1);
  // Setting the counter is a jump, so the reset comes after it to keep the jump out of the running
  // total.
  Time::ResetForTests();
  int64_t last = Time::MilliSecsLong();
  for (int step = 0; step < 4; ++step) {  // 2^31-1 -> -2^31
    seams.clock->Advance(1);
    const int64_t now = Time::MilliSecsLong();
    EXPECT_EQ(now, last + 1);
    last = now;
  }
  // As an unsigned number -2 is 4294967294, so the four steps below cross 2 to the power of 32.
  // The total must carry past it instead of falling back to 0 with the counter.
  seams.clock->SetMilliSecs(-2);
  last = Time::MilliSecsLong();
  for (int step = 0; step < 4; ++step) {  // -1 -> 0
    seams.clock->Advance(1);
    const int64_t now = Time::MilliSecsLong();
    EXPECT_EQ(now, last + 1);
    last = now;
  }
  EXPECT_GT(last, int64_t{1} << 32);
}

TEST_F(TimeTest, TimeGoneAndAppTime) {
  seams.clock->Advance(300);
  EXPECT_EQ(Time::GetAppTimeGone(), 300);
  EXPECT_EQ(Time::GetTimeGone(), 0);  // the first call sets the base
  seams.clock->Advance(40);
  EXPECT_EQ(Time::GetTimeGone(), 40);
  // This moves the base of GetTimeGone only; the time since application start goes on from 340 to
  // 347.
  Time::SetTimeGone(5000);
  EXPECT_EQ(Time::GetTimeGone(), 5000);
  seams.clock->Advance(7);
  EXPECT_EQ(Time::GetTimeGone(), 5007);
  EXPECT_EQ(Time::GetAppTimeGone(), 347);
  // A base that happens to be 0 still counts as set.
  Time::SetTimeGone(Time::MilliSecsLong());
  EXPECT_EQ(Time::GetTimeGone(), Time::MilliSecsLong());
}

TEST_F(TimeTest, SystemTimeIsFormattedLocalTime) {
  std::tm local{};
  local.tm_hour = 14, local.tm_min = 3, local.tm_sec = 59;
  seams.clock->SetLocalTime(local);
  EXPECT_EQ(Time::GetSystemTime(u"%H:%M:%S"), u"14:03:59");
  EXPECT_EQ(Time::GetSystemTime(String(300, u'x')), u"");  // longer than 255 characters
}

TEST_F(TimeTest, StopWatchPausesAndResumes) {
  TStopWatch never;
  EXPECT_EQ(never.GetTime(), 0);
  At(0);
  TStopWatch watch;
  watch.Init();
  At(100);
  // 100 ms have run by now. The 200 ms of the pause do not count, and the 150 ms from 300 to 450
  // do, which gives 250.
  watch.Stop();
  At(300);
  EXPECT_EQ(watch.GetTime(), 100);
  watch.Start();
  At(450);
  EXPECT_EQ(watch.GetTime(), 250);
  watch.Start();  // running: unchanged
  EXPECT_EQ(watch.GetTime(), 250);
  watch.Reset();
  At(460);
  EXPECT_EQ(watch.GetTime(), 10);

  TStopWatch late;
  late.Start();  // a never-started watch starts now
  At(500);
  EXPECT_EQ(late.GetTime(), 40);
}

TEST_F(TimeTest, StopWatchKeepsTheLow32Bits) {
  Time::SetTimeGone((int64_t{1} << 32) + 20);
  TStopWatch watch;
  watch.Init();
  // 2 to the power of 32 plus 20 keeps 20 in its low 32 bits. Differences still come out right, as
  // the next check shows.
  EXPECT_EQ(watch.startTime, 20);
  seams.clock->Advance(5);
  EXPECT_EQ(watch.GetTime(), 5);
}

TEST_F(TimeTest, IntervalTimerWindows) {
  At(0);
  auto timer = TIntervalTimer::Create(1000, 200, 0, 0);
  EXPECT_EQ(timer->GetInterval(), 1000);
  struct Case {
    int64_t at;
    int doAction, isExpired, halftime;
  };
  // The action window lies after the interval of 1000 and before 1000 + 200: at exactly 1000 it is
  // still closed, and at 1200 the timer counts as expired instead. Halftime is half of both
  // together, 600.
  const Case cases[] = {
      {599, 0, 0, 0},  {600, 0, 0, 1},  {999, 0, 0, 1},  {1000, 0, 0, 1},
      {1100, 1, 0, 1}, {1199, 1, 0, 1}, {1200, 0, 1, 1}, {5000, 0, 1, 1},
  };
  for (const auto& c : cases) {
    At(c.at);
    EXPECT_EQ(timer->doAction(), c.doAction) << c.at;
    EXPECT_EQ(timer->isExpired(), c.isExpired) << c.at;
    EXPECT_EQ(timer->reachedHalftime(), c.halftime) << c.at;
  }
  timer->reset();
  EXPECT_EQ(timer->isExpired(), 0);
  timer->expire();
  EXPECT_EQ(timer->isExpired(), 1);
  EXPECT_EQ(timer->doAction(), 0);
}

TEST_F(TimeTest, ExpireWorksRightAfterTheTimeBase) {
  At(0);
  auto timer = TIntervalTimer::Create(1000, 200, 0, 0);
  // Only 50 ms have gone, far less than the 1200 a timer needs to run out by itself, and expire
  // has to work all the same.
  At(50);
  timer->expire();
  EXPECT_EQ(timer->isExpired(), 1);
  EXPECT_EQ(timer->doAction(), 0);
}

TEST_F(TimeTest, IntervalTimerPercentages) {
  At(0);
  auto timer = TIntervalTimer::Create(1000, 200, 0, 0);
  EXPECT_FLOAT_EQ(timer->getTimeUntilActionInPercents(), 0);
  EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), -0.2f);  // the action window counts as remaining
  At(500);
  EXPECT_FLOAT_EQ(timer->getTimeUntilActionInPercents(), 0.5f);
  EXPECT_DOUBLE_EQ(timer->getTimeUntilAction(), 500);
  EXPECT_DOUBLE_EQ(timer->getTimeUntilExpire(), 700);
  // (500 - 200) / 1000 = 0.3. At 1500 the same sum would be 1.3, but the share is capped at 1,
  // while the time until expiry goes on below zero.
  EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), 0.3f);
  At(1500);
  EXPECT_FLOAT_EQ(timer->getTimeUntilActionInPercents(), 1);
  EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), 1);
  EXPECT_DOUBLE_EQ(timer->getTimeUntilExpire(), -300);
}

TEST_F(TimeTest, IntervalZeroKeepsResultsFinite) {
  At(0);
  auto timer = TIntervalTimer::Create(0, 100, 0, 0);
  // With an interval of 0 as divisor, these times cover the start, the action window and the time
  // after expiry.
  for (int64_t at : {0, 50, 200}) {
    At(at);
    EXPECT_TRUE(std::isfinite(timer->getTimeGoneInPercents())) << at;
    EXPECT_TRUE(std::isfinite(timer->getTimeUntilActionInPercents())) << at;
  }
}

TEST_F(TimeTest, IntervalTimerSpreadAndSetters) {
  At(0);
  std::vector<std::pair<int, int>> asked;
  // Odd calls return the low bound and even calls the high one. Create draws first and gets 1000 -
  // 100 = 900; the reset draws second and gets 1100.
  SetPlatformRandom([&](int low, int high) {
    asked.emplace_back(low, high);
    return static_cast<int>(asked.size() % 2 ? low : high);
  });
  auto timer = TIntervalTimer::Create(1000, 0, 100, -100);
  EXPECT_EQ(timer->GetInterval(), 900);
  timer->reset();
  EXPECT_EQ(timer->GetInterval(), 1100);
  // The bounds were passed as 100 and -100, yet the generator is asked in ascending order.
  EXPECT_EQ(asked.front(), (std::pair<int, int>{-100, 100}));

  // The lambda refers to the local list asked, so it must not stay installed beyond this test.
  SetPlatformRandom(nullptr);
  timer->SetRandomness(-100, 100);
  for (int i = 0; i < 200; ++i) {
    timer->reset();
    EXPECT_GE(timer->GetInterval(), 900);
    EXPECT_LE(timer->GetInterval(), 1100);
  }
  timer->SetRandomness(0, 0);
  timer->SetInterval(50, 0);
  EXPECT_NE(timer->GetInterval(), 50);  // takes effect at the next reset
  timer->SetInterval(50, 1);
  EXPECT_EQ(timer->GetInterval(), 50);
  At(10);
  timer->SetActionTime(30, 1);
  EXPECT_EQ(timer->actionTime, 30);
  EXPECT_EQ(timer->timer, 10);
  EXPECT_EQ(TIntervalTimer::_GetTimeGone(), 10);
}
