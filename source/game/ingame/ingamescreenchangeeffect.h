// The change effects of the in-game screens, whose clock is the building clock: a fast building
// (time factor above 6) ends the closing rectangles at once, a normal one (1 to 6) runs them on
// building time, and a slowed one (below 1) on real time, so that entering a room neither drags
// nor vanishes. The fader follows the building clock from factor 1 and real time below it; nothing
// in the game makes one yet.
//
//   screen->_enterScreenEffect = TIngameScreenChangeEffect_ClosingRects::Create(
//       TScreenChangeEffect::DIRECTION_OPEN, TRectangle::Create(0, 0, 800, 385));
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/screenchangeeffect.h"

class TIngameScreenChangeEffect_SimpleFader : public TScreenChangeEffect_SimpleFader {
  ZEVRA_TYPE(TIngameScreenChangeEffect_SimpleFader, TScreenChangeEffect_SimpleFader)

  // Application milliseconds (plus the duration) at the last reset.
  int64_t _timeStartRealTime = 0;

  static std::shared_ptr<TIngameScreenChangeEffect_SimpleFader> Create(
      int direction, const std::shared_ptr<TRectangle>& area);
  // The building clock's milliseconds.
  int64_t GetCurrentTime() const override;
  void Reset() override;
  float GetProgress() override;
};

class TIngameScreenChangeEffect_ClosingRects : public TScreenChangeEffect_ClosingRects {
  ZEVRA_TYPE(TIngameScreenChangeEffect_ClosingRects, TScreenChangeEffect_ClosingRects)

  // Application milliseconds at the last reset.
  int64_t _timeStartRealTime = 0;

  static std::shared_ptr<TIngameScreenChangeEffect_ClosingRects> Create(
      int direction, const std::shared_ptr<TRectangle>& area);
  // The building clock's milliseconds.
  int64_t GetCurrentTime() const override;
  void Reset() override;
  void Initialize() override;
  // The duration shortened by a building factor above 1.
  int GetRealtimeDuration() const override;
  float GetProgress() override;
};

void InitModuleIngameScreenChangeEffect();
