/*
 * Drives a game clock by hand and checks it together with an interval timer that reads it. Each
 * Update adds the delta timer's fixed step times the effective factor to the clock, while the
 * timer compares the clock's milliseconds with the moment of its last reset. The tests move the
 * clock with Update or SetTimeGone and then ask the timer whether it is waiting, in its action
 * window or expired. The timer needs its clock before Init, because Init takes the starting moment
 * from it.
 */
#include "game/base/worldtimebase.h"

#include <cmath>
#include <limits>
#include <set>

#include "gamebasetest.h"

namespace {

// An interval timer on a clock of the test's own.
class TTestIntervalTimer : public TWorldTimeBaseIntervalTimer {
  ZEVRA_TYPE(TTestIntervalTimer, TWorldTimeBaseIntervalTimer)
  std::shared_ptr<TWorldTimeBase> clock;
  std::shared_ptr<TWorldTimeBase> GetTime() const override { return clock; }
};

class WorldTimeBaseTest : public GameBaseTest {
 protected:
  WorldTimeBaseTest() {
    // The step is 1/30 second, so a factor of 120 moves the clock by 120 / 30 = 4 game seconds per
    // Update.
    GetDeltaTimer()->Init(30, -1, 60);
    timer->clock = clock;
  }

  // Puts the clock inside the given game millisecond.
  void SetClockMs(int64_t ms) { clock->SetTimeGone((static_cast<double>(ms) + 0.5) / 1000.0); }

  std::shared_ptr<TWorldTimeBase> clock = std::make_shared<TWorldTimeBase>();
  std::shared_ptr<TTestIntervalTimer> timer = std::make_shared<TTestIntervalTimer>();
};

}  // namespace

TEST_F(WorldTimeBaseTest, UpdateAddsFactorTimesTheFixedStep) {
  clock->SetTimeFactor(120);
  EXPECT_EQ(clock->_timeGoneLastUpdate, -1);
  clock->Update();
  EXPECT_EQ(clock->GetTimeGone(), 4.0);  // single-precision step: exactly 4
  EXPECT_EQ(clock->_timeGoneLastUpdate, 4.0);
  for (int i = 1; i < 30; ++i) clock->Update();
  EXPECT_EQ(clock->GetTimeGone(), 120.0);
  EXPECT_FLOAT_EQ(clock->GetVirtualMinutesPerSecond(), 2.0f);
  EXPECT_FLOAT_EQ(clock->GetSecondsPerVirtualMinute(), 0.5f);  // real seconds per game minute
}

// Each way of stopping makes the effective factor 0, and the seconds per game minute are then
// reported as 0 instead of dividing by that factor. The raw factor survives a pause, so play can
// resume at the old speed.
TEST_F(WorldTimeBaseTest, StandingClockKeepsItsTime) {
  struct Case {
    const char* what;
    void (*stop)(TWorldTimeBase&);
  };
  const Case cases[] = {
      {"paused", [](TWorldTimeBase& c) { c.SetPaused(true); }},
      {"factor 0", [](TWorldTimeBase& c) { c.SetTimeFactor(0); }},
      {"modifier 0", [](TWorldTimeBase& c) { c.SetTimeFactorMod(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWorldTimeBase standing;
    standing.Init(500);
    c.stop(standing);
    standing.Update();
    EXPECT_EQ(standing.GetTimeGone(), 500.0);
    EXPECT_EQ(standing.GetTimeFactor(), 0.0f);
    EXPECT_EQ(standing.GetSecondsPerVirtualMinute(), 0.0f);
  }
  clock->SetPaused(true);
  EXPECT_TRUE(clock->IsPaused());
  EXPECT_EQ(clock->GetRawTimeFactor(), 60.0f);
}

TEST_F(WorldTimeBaseTest, FactorsNeverGoNegative) {
  clock->SetTimeFactor(-5);
  EXPECT_EQ(clock->GetRawTimeFactor(), 0.0f);
  clock->SetTimeFactor(5);
  clock->AdjustTimeFactor(-10);
  EXPECT_EQ(clock->GetRawTimeFactor(), 0.0f);
  clock->SetTimeFactorMod(-1);
  EXPECT_EQ(clock->GetTimeFactorMod(), 0.0f);
  // The modifier ends at 2 - 0.5 = 1.5, which gives an effective factor of 10 x 1.5 = 15.
  clock->SetTimeFactorMod(2);
  clock->AdjustTimeFactorMod(-0.5f);
  clock->SetTimeFactor(10);
  EXPECT_EQ(clock->GetTimeFactor(), 15.0f);

  clock->SetTimeGone(99);
  clock->SetPaused(true);
  clock->Initialize();  // everything back but the modifier
  EXPECT_EQ(clock->GetTimeGone(), 0.0);
  EXPECT_EQ(clock->_timeGoneLastUpdate, -1.0);
  EXPECT_EQ(clock->GetRawTimeFactor(), 60.0f);
  EXPECT_FALSE(clock->IsPaused());
  EXPECT_EQ(clock->GetTimeFactorMod(), 1.5f);
}

TEST_F(WorldTimeBaseTest, MillisecondsTruncateTowardZero) {
  clock->SetTimeGone(1.9999);
  EXPECT_EQ(clock->GetMillisecondsGone(), 1999);
  clock->SetTimeGone(-1.9999);
  EXPECT_EQ(clock->GetMillisecondsGone(), -1999);
  // NaN and values beyond the int64 range have no millisecond count; all three give the smallest
  // int64, whatever their sign.
  for (double extreme : {std::nan(""), 1e300, -1e300}) {
    clock->SetTimeGone(extreme);
    EXPECT_EQ(clock->GetMillisecondsGone(), std::numeric_limits<int64_t>::min());
  }
}

TEST_F(WorldTimeBaseTest, IntervalThenActionWindow) {
  SetClockMs(10000);
  EXPECT_EQ(&timer->Init(1000, 500, 0, 0), timer.get());
  EXPECT_EQ(timer->timer, 10000);
  EXPECT_EQ(timer->GetInterval(), 1000);
  EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), -0.5f);  // the action window counts as remaining
  // Interval and action time add up to 1500 ms from the reset at 10000. Halftime is half of that
  // sum, 10750. The action window excludes both its ends: 11000 is still waiting and 11500 is
  // already expired.
  struct Case {
    int64_t ms;
    bool action, expired, halftime;
    int64_t untilExpire;
  };
  // clang-format off
  const Case cases[] = {
      // ms     action expired halftime until
      {10749,   false, false,  false,    751},
      {10750,   false, false,  true,     750},
      {11000,   false, false,  true,     500},
      {11001,   true,  false,  true,     499},
      {11499,   true,  false,  true,     1},
      {11500,   false, true,   true,     0},
      {12000,   false, true,   true,     -500},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    SetClockMs(c.ms);
    EXPECT_EQ(timer->doAction(), c.action);
    EXPECT_EQ(timer->isExpired(), c.expired);
    EXPECT_EQ(timer->reachedHalftime(), c.halftime);
    EXPECT_EQ(timer->getTimeUntilExpire(), c.untilExpire);
  }
  SetClockMs(10500);
  EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), 0.0f);
  SetClockMs(11500);
  EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), 1.0f);

  SetClockMs(20000);
  timer->reset();
  EXPECT_FALSE(timer->isExpired());
  timer->expire();  // the action window now runs from clock time 0
  EXPECT_EQ(timer->timer, -1000);
  EXPECT_TRUE(timer->isExpired());
  // 250 ms is 1250 ms after the timer's -1000, between the interval of 1000 and the expiry at
  // 1500.
  SetClockMs(250);
  EXPECT_TRUE(timer->doAction());

  // The second argument restarts the timer at the current 250 ms. Without an action time it then
  // expires right at 250 + 200 = 450.
  timer->SetInterval(200, true);
  EXPECT_EQ(timer->GetInterval(), 200);
  EXPECT_EQ(timer->timer, 250);
  timer->SetActionTime(0);
  SetClockMs(450);
  EXPECT_TRUE(timer->isExpired());
}

TEST_F(WorldTimeBaseTest, SpreadIsDrawnAtEachReset) {
  SeedRand(11);
  timer->Init(1000, 0, -200, 200);
  std::set<int32_t> drawn;
  for (int i = 0; i < 200; ++i) {
    timer->reset();
    ASSERT_GE(timer->GetInterval(), 800);
    ASSERT_LE(timer->GetInterval(), 1200);
    EXPECT_EQ(timer->GetInterval(), timer->intervalToUse);
    drawn.insert(timer->GetInterval());
  }
  // A fixed seed keeps this repeatable. 200 draws from 401 possible values must give many
  // different ones, which a spread drawn just once would not.
  EXPECT_GT(drawn.size(), 100u);
  EXPECT_EQ(timer->interval, 1000);

  timer->SetRandomness(5, 5);  // at the next reset
  EXPECT_NE(timer->GetInterval(), 1005);
  timer->reset();
  EXPECT_EQ(timer->GetInterval(), 1005);
}

TEST_F(WorldTimeBaseTest, TimerWithoutClockOrAtAbsurdTimesStaysDefined) {
  timer->clock = nullptr;
  timer->Init(1000, 500, 0, 0);
  EXPECT_EQ(timer->timer, 0);
  EXPECT_FALSE(timer->isExpired());
  timer->clock = clock;
  // The sum of interval, action time and spread exceeds int32 here, so the timer's arithmetic has
  // to cope with it.
  timer->Init(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
              std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
  // The results are ignored, since the calls just have to return. 9.2e15 seconds are 9.2e18 ms,
  // barely inside int64, so this case tests sums near the limit instead of the fallback value.
  for (double extreme : {std::nan(""), 1e300, -1e300, 9.2e15}) {
    clock->SetTimeGone(extreme);
    timer->reset();
    timer->doAction();
    timer->isExpired();
    timer->reachedHalftime();
    timer->getTimeGoneInPercents();
    timer->getTimeUntilExpire();
    timer->expire();
  }
}
