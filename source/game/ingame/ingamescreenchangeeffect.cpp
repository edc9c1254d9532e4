/*
 * Decides by which clock two screen change effects, a fader and a pair of closing rectangles,
 * measure their progress. Reset restarts the base class and notes an application time beside it.
 * GetProgress then asks for the building's time factor and either hands over to the base class or
 * works out the fraction itself from the noted time. The factor is read afresh on each call and
 * not kept, so an effect can change clocks while it runs, and Reset has to prepare both ways of
 * measuring.
 */
#include "game/ingame/ingamescreenchangeeffect.h"

#include <algorithm>

#include "Qelt/core/time.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/building/buildingtime.h"

namespace {

// Above this building factor the closing rectangles end at once.
constexpr float kInstantFactor = 6.0f;

float BuildingFactor() { return GetBuildingTime().GetTimeFactor(); }

int64_t BuildingMilliseconds() { return GetBuildingTime().GetMillisecondsGone(); }

// The progress of the effect's span on real time, counted from the start given.
float RealTimeProgress(const TScreenChangeEffect& effect, int64_t start) {
  const int total = effect._duration - effect._waitAtBegin - effect._waitAtEnd;
  // Waits that use up the whole duration leave no span to divide by, so the effect counts as
  // complete.
  if (total <= 0) return 1.0f;
  // With a duration of 1000 and waits of 100 at both ends the span is 800, so 500 milliseconds
  // after the start give (500 - 100) / 800 = 0.5.
  const double progress =
      static_cast<double>(Time::GetAppTimeGone() - start - effect._waitAtBegin) / static_cast<double>(total);
  // The wait at the beginning yields negative values and the wait at the end values above 1; the
  // clamp holds the progress at 0 and at 1 meanwhile.
  return static_cast<float>(std::clamp(progress, 0.0, 1.0));
}

}  // namespace

// Fader --------------------------------------------------------------------------------------------

std::shared_ptr<TIngameScreenChangeEffect_SimpleFader> TIngameScreenChangeEffect_SimpleFader::Create(
    int direction, const std::shared_ptr<TRectangle>& area) {
  auto effect = std::make_shared<TIngameScreenChangeEffect_SimpleFader>();
  effect->Setup(direction, area, u"TIngameScreenChangeEffect_SimpleFader");
  return effect;
}

int64_t TIngameScreenChangeEffect_SimpleFader::GetCurrentTime() const { return BuildingMilliseconds(); }

void TIngameScreenChangeEffect_SimpleFader::Reset() {
  TScreenChangeEffect_SimpleFader::Reset();
  _timeStartRealTime = Time::GetAppTimeGone() + GetDuration();
}

float TIngameScreenChangeEffect_SimpleFader::GetProgress() {
  if (BuildingFactor() >= 1.0f) return TScreenChangeEffect_SimpleFader::GetProgress();
  return RealTimeProgress(*this, _timeStartRealTime);
}

// Closing rectangles -------------------------------------------------------------------------------

std::shared_ptr<TIngameScreenChangeEffect_ClosingRects> TIngameScreenChangeEffect_ClosingRects::Create(
    int direction, const std::shared_ptr<TRectangle>& area) {
  auto effect = std::make_shared<TIngameScreenChangeEffect_ClosingRects>();
  effect->Setup(direction, area, u"TIngameScreenChangeEffect_ClosingRects");
  return effect;
}

int64_t TIngameScreenChangeEffect_ClosingRects::GetCurrentTime() const { return BuildingMilliseconds(); }

void TIngameScreenChangeEffect_ClosingRects::Reset() {
  TScreenChangeEffect_ClosingRects::Reset();
  _timeStartRealTime = Time::GetAppTimeGone();
}

void TIngameScreenChangeEffect_ClosingRects::Initialize() { TScreenChangeEffect_ClosingRects::Initialize(); }

int TIngameScreenChangeEffect_ClosingRects::GetRealtimeDuration() const {
  const float factor = BuildingFactor();
  // Only a fast building shortens the span: 1000 at factor 4 gives 250. At 1 or below nothing is
  // divided, so a slowed building does not lengthen the result and a factor of 0 does no harm.
  if (factor > 1.0f) return static_cast<int>(static_cast<float>(GetDuration()) / factor);
  return GetDuration();
}

float TIngameScreenChangeEffect_ClosingRects::GetProgress() {
  const float factor = BuildingFactor();
  // A factor of exactly 6 still runs normally. Above it the effect is marked as finished here,
  // because the base class is not asked on this path.
  if (factor > kInstantFactor) {
    SetFinished(1);
    return 1.0f;
  }
  if (factor >= 1.0f) return TScreenChangeEffect_ClosingRects::GetProgress();
  return RealTimeProgress(*this, _timeStartRealTime);
}

void InitModuleIngameScreenChangeEffect() {
  ZEVRA_INIT_ONCE();
  InitModuleScreenChangeEffect();
  InitModuleBuildingTime();
  using F = TIngameScreenChangeEffect_SimpleFader;
  RegisterType<F>()
      .Field(u"_timeStartRealTime", &F::_timeStartRealTime)
      .Function(u"Create", &F::Create)
      .Method(u"GetCurrentTime", &F::GetCurrentTime)
      .Method(u"Reset", &F::Reset)
      .Method(u"GetProgress", &F::GetProgress);
  using R = TIngameScreenChangeEffect_ClosingRects;
  RegisterType<R>()
      .Field(u"_timeStartRealTime", &R::_timeStartRealTime)
      .Function(u"Create", &R::Create)
      .Method(u"GetCurrentTime", &R::GetCurrentTime)
      .Method(u"Reset", &R::Reset)
      .Method(u"Initialize", &R::Initialize)
      .Method(u"GetRealtimeDuration", &R::GetRealtimeDuration)
      .Method(u"GetProgress", &R::GetProgress);
}
