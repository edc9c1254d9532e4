// The building clock: a second game clock beside the world clock, with its own time, factor,
// modifier and pause, on which the doors, the elevator, the timed entering and leaving of rooms,
// the figures' waits and the change effects of the in-game screens run. Nothing in the building
// advances it: whoever drives the building calls Update once per logic step. A new clock runs at
// the factor every clock starts with (60); paused or at factor 0 it stands, and the rooms then
// finish every pending move at once.
//
//   GetBuildingTime().SetTimeFactor(1);                    // real time
//   auto timer = std::make_shared<TBuildingIntervalTimer>();
//   timer->Init(600, 0, 0, 0);                             // 600 ms of building time from now
//   if (!GetBuildingTime().TooFastForSound()) ...         // door and elevator sounds
#pragma once

#include <memory>

#include "game/base/worldtimebase.h"

class TBuildingTime : public TWorldTimeBase {
  ZEVRA_TYPE(TBuildingTime, TWorldTimeBase)

  // The one building clock, made on first use.
  static std::shared_ptr<TBuildingTime> GetInstance();

  TBuildingTime& Init(double timeGone) override;
  // Whether the raw factor (without the modifier, also while paused) is above 5: door and elevator
  // sounds stay silent then.
  virtual bool TooFastForSound() const { return GetRawTimeFactor() > kMaxSoundFactor; }

 private:
  static constexpr float kMaxSoundFactor = 5.0f;
};

// An interval timer in milliseconds of the building clock.
class TBuildingIntervalTimer : public TWorldTimeBaseIntervalTimer {
  ZEVRA_TYPE(TBuildingIntervalTimer, TWorldTimeBaseIntervalTimer)

  TBuildingIntervalTimer& Init(int32_t intervalValue, int32_t actionTimeValue, int32_t randomMin,
                               int32_t randomMax) override;
  std::shared_ptr<TWorldTimeBase> GetTime() const override;
};

TBuildingTime& GetBuildingTime();

void InitModuleBuildingTime();
