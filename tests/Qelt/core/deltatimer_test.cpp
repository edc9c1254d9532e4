#include "Qelt/core/deltatimer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/time.h"
#include "support/seams.h"

namespace {

class DeltaTimerTest : public testing::Test {
 protected:
  void SetUp() override {
    Time::ResetForTests();
    Time::GetTimeGone();  // fixes the base at the manual clock's start
    timer.Init(30, -1, 60);
    timer._funcUpdate = [this] { return ++updates; };
    timer._funcRender = [this] { return ++renders; };
  }

  // One loop turn that began ms after the previous one.
  void Turn(int ms) {
    seams.clock->Advance(ms);
    timer.Loop();
  }

  ScopedSeams seams;
  TDeltaTimer timer;
  int updates = 0;
  int renders = 0;
};

}  // namespace

TEST_F(DeltaTimerTest, InitSetsTheFixedStep) {
  EXPECT_FLOAT_EQ(timer.GetDelta(), 1.0f / 30.0f);
  EXPECT_EQ(timer.HasLimitedFPS(), 0);
  TDeltaTimer fresh;
  EXPECT_FLOAT_EQ(fresh.GetDelta(), 1.0f / 60.0f);
  EXPECT_EQ(GetDeltaTimer(), TDeltaTimer::GetInstance());
}

TEST_F(DeltaTimerTest, AStepRunsOnlyOnceMoreThanItsLengthAccumulated) {
  timer.Init(10, -1, 60);  // a step of 100 ms
  Turn(100);
  EXPECT_EQ(updates, 0);  // exactly one step's length: not yet (strictly greater is required)
  Turn(1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(renders, 2);  // unlimited rendering renders every turn
  EXPECT_NEAR(timer.GetTween(), 0.01f, 1e-4f);
}

TEST_F(DeltaTimerTest, AStallCatchesUpAtMost250Milliseconds) {
  Turn(2000);
  EXPECT_EQ(updates, 7);  // 250 ms at 1/30 s: seven steps, the eighth needs strictly more
  EXPECT_LT(timer.GetTween(), 1.0f);
}

TEST_F(DeltaTimerTest, TweenResultAvoidsShaking) {
  timer._updateAccumulator = 0.995f * timer._updateRate;
  EXPECT_FLOAT_EQ(timer.GetTweenResult(10, 0, 1), 10.0f);
  EXPECT_NEAR(timer.GetTweenResult(10, 0, 0), 9.95f, 1e-4f);
  timer._updateAccumulator = 0.5f * timer._updateRate;
  EXPECT_FLOAT_EQ(timer.GetTweenResult(10, 0, 1), 5.0f);
  EXPECT_FLOAT_EQ(timer.GetTweenResult(10, 0, 0), 5.0f);
}

TEST_F(DeltaTimerTest, StatisticsSwitchAfterMoreThan999Milliseconds) {
  for (int i = 0; i < 9; ++i) Turn(111);
  EXPECT_EQ(timer._secondGone, 999);
  EXPECT_EQ(timer.currentFPS, 0);  // 999 ms counted: not yet
  const int updatesSoFar = updates;
  Turn(5);  // 1004 ms: the statistics switch before this turn's own steps and render
  EXPECT_EQ(timer.currentFPS, 9);
  EXPECT_EQ(timer.currentUPS, updatesSoFar);
  EXPECT_EQ(timer.timesRendered, 1);
  EXPECT_EQ(timer._secondGone, 0);  // the remainder is dropped
}

TEST_F(DeltaTimerTest, LimitedRenderingSkipsTurnsAndSleeps) {
  timer.Init(30, 10, 60);  // one render per 100 ms
  EXPECT_EQ(timer.HasLimitedFPS(), 1);
  Turn(50);
  EXPECT_EQ(renders, 0);
  const int32_t before = GetPlatformClock().MilliSecs();
  Turn(60);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(GetPlatformClock().MilliSecs() - before, 60 + 1);  // the short turn slept 1 ms
}

TEST_F(DeltaTimerTest, ZeroRatesKeepResultsFinite) {
  timer.Init(0, 0, 0);
  Turn(100);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(std::isfinite(timer.GetDelta()));
  EXPECT_TRUE(std::isfinite(timer.GetTween()));
  EXPECT_EQ(renders, 1);  // a render rate of 0 counts as unlimited
}
