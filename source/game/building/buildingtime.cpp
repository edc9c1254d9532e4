/*
 * Binds the general world-time clock and interval timer to a separate building clock. The clock
 * lives in one shared instance slot, and the timers reach it through GetTime, so changing its
 * factor affects every building timer at once.
 */
#include "game/building/buildingtime.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TBuildingTime> TBuildingTime::GetInstance() { return InstanceSlot<TBuildingTime>::Get(); }

TBuildingTime& TBuildingTime::Init(double timeGone) {
  TWorldTimeBase::Init(timeGone);
  return *this;
}

TBuildingIntervalTimer& TBuildingIntervalTimer::Init(int32_t intervalValue, int32_t actionTimeValue,
                                                     int32_t randomMin, int32_t randomMax) {
  TWorldTimeBaseIntervalTimer::Init(intervalValue, actionTimeValue, randomMin, randomMax);
  return *this;
}

// This override is what makes the timer count building time; the interval logic stays in the base
// class. The clock is asked for on each call and not kept in the timer.
std::shared_ptr<TWorldTimeBase> TBuildingIntervalTimer::GetTime() const {
  return TBuildingTime::GetInstance();
}

TBuildingTime& GetBuildingTime() { return *TBuildingTime::GetInstance(); }

void InitModuleBuildingTime() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTimeBase();
  constexpr StringView kScript = u"_exposeToLua";
  RegisterType<TBuildingTime>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Function(u"GetInstance", &TBuildingTime::GetInstance, kScript)
      .Method(u"Init", &TBuildingTime::Init)
      .Method(u"TooFastForSound", &TBuildingTime::TooFastForSound);
  RegisterType<TBuildingIntervalTimer>()
      .Method(u"Init", &TBuildingIntervalTimer::Init)
      .Method(u"GetTime", &TBuildingIntervalTimer::GetTime);
}
