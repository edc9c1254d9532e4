#include "game/ingame/ingamescreenchangeeffect.h"

#include <gtest/gtest.h>

#include "Qelt/core/time.h"
#include "game/building/buildingtest.h"

namespace {

class IngameEffectTest : public BuildingTest {
 protected:
  IngameEffectTest() { InitModuleIngameScreenChangeEffect(); }

  // Sets the building clock's factor and its time (building milliseconds).
  static void Building(float factor, int64_t milliseconds) {
    GetBuildingTime().SetTimeFactor(factor);
    GetBuildingTime().SetTimeGone(static_cast<double>(milliseconds) / 1000.0);
  }
};

TEST_F(IngameEffectTest, ClosingRectanglesRunOnTheBuildingClockRealTimeOrNotAtAll) {
  struct Case {
    const char* label;
    float factor;
    int64_t buildingMs;  // building time gone after the reset
    int64_t realMs;      // real time gone after the reset
    float progress;
    int realtimeDuration;
  };
  // Opening waits 100 ms at the begin, so 400 of its 500 ms move it.
  const Case cases[] = {
      {"fast building: done at once", 10, 0, 0, 1.0f, 50},
      {"just above 6: done at once", 6.5f, 0, 0, 1.0f, 76},
      {"factor 6: building clock", 6, 300, 0, 0.5f, 83},
      {"factor 2: building clock", 2, 300, 5000, 0.5f, 250},
      {"factor 1: building clock", 1, 500, 0, 1.0f, 500},
      {"slow building: real time", 0.5f, 5000, 300, 0.5f, 500},
      {"standing building: real time", 0, 0, 50, 0.0f, 500},
  };
  for (const Case& c : cases) {
    Building(c.factor, 1000);
    const auto effect =
        TIngameScreenChangeEffect_ClosingRects::Create(TScreenChangeEffect::DIRECTION_OPEN, nullptr);
    EXPECT_EQ(effect->_timeStart, 1000) << c.label;
    EXPECT_EQ(effect->_timeStartRealTime, Time::GetAppTimeGone()) << c.label;
    GetBuildingTime().SetTimeGone(static_cast<double>(1000 + c.buildingMs) / 1000.0);
    AdvanceMs(c.realMs);
    EXPECT_FLOAT_EQ(effect->GetProgress(), c.progress) << c.label;
    EXPECT_EQ(effect->Finished(), c.factor > 6 ? 1 : 0) << c.label;
    EXPECT_EQ(effect->GetRealtimeDuration(), c.realtimeDuration) << c.label;
    EXPECT_EQ(effect->_duration, 500) << c.label;
    EXPECT_EQ(effect->_waitAtBegin, 100) << c.label;
  }
}

TEST_F(IngameEffectTest, TheFaderFollowsTheBuildingClockFromFactorOneAndRealTimeBelow) {
  Building(10, 0);
  auto fader = TIngameScreenChangeEffect_SimpleFader::Create(TScreenChangeEffect::DIRECTION_OPEN, nullptr);
  // The reset inside the initialisation runs before the duration is set.
  EXPECT_EQ(fader->_timeStartRealTime, Time::GetAppTimeGone());
  GetBuildingTime().SetTimeGone(0.175);
  EXPECT_FLOAT_EQ(fader->GetProgress(), 0.5f);  // no shortcut for a fast clock
  EXPECT_EQ(fader->Finished(), 0);

  Building(0.5f, 0);
  fader->Reset();
  EXPECT_EQ(fader->_timeStartRealTime, Time::GetAppTimeGone() + 350);
  AdvanceMs(350 + 175);  // real time counts from the reset plus the duration
  EXPECT_FLOAT_EQ(fader->GetProgress(), 0.5f);
}

}  // namespace
