// Effects played while a screen is left or entered: a timed progress from 0 to 1 (with waits at
// the start and the end) drawn over an area of the screen, as a fade or as four rectangles that
// close in from the corners. Times are application milliseconds.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/color.h"

class TScreenChangeEffect : public TObject {
  ZEVRA_TYPE(TScreenChangeEffect, TObject)

  static constexpr int DIRECTION_CLOSE = 0;
  static constexpr int DIRECTION_OPEN = 1;

  TScreenChangeEffect();

  int _finished = 0;
  int64_t _timeStart = -1;  // -1: not started
  int _duration = 0;
  int _waitAtBegin = 0;
  int _waitAtEnd = 0;
  String _name = u"TScreenChangeEffect";
  int _direction = DIRECTION_CLOSE;
  // The progress at the last Update, for drawing between updates.
  float _progressOld = 0;
  // Null: the whole screen (created on first GetArea).
  std::shared_ptr<TRectangle> _area;
  int ID = 0;

  virtual int GetDuration() const { return _duration; }
  virtual int GetRealtimeDuration() const { return _duration; }
  virtual int64_t GetCurrentTime() const;
  virtual std::shared_ptr<TRectangle> GetArea();
  virtual int Finished() const { return _finished; }
  virtual void SetFinished(int value) { _finished = value; }
  virtual void SetDuration(int value) { _duration = value; }
  virtual void SetWaitAtBegin(int value) { _waitAtBegin = value; }
  virtual void SetWaitAtEnd(int value) { _waitAtEnd = value; }
  virtual int64_t GetTimeStart();
  virtual void Reset();
  virtual void Initialize() { Reset(); }
  // 0 during the wait at the start, rising to 1 over duration minus both waits.
  virtual float GetProgress();
  virtual void Draw(float tween) = 0;
  // Records the progress; 1 once the effect has finished.
  virtual int Update();
  // _name + ID + "_closing" or "_opening".
  String ToString() const override;

 protected:
  // The progress between the last update and now, by tween.
  float TweenedProgress(float tween);
};

// Fades the area to the colour (closing) or from it (opening).
class TScreenChangeEffect_SimpleFader : public TScreenChangeEffect {
  ZEVRA_TYPE(TScreenChangeEffect_SimpleFader, TScreenChangeEffect)

  TScreenChangeEffect_SimpleFader();

  std::shared_ptr<TColor> _color;  // the shared black at first

  static std::shared_ptr<TScreenChangeEffect_SimpleFader> Create(int direction,
                                                                 const std::shared_ptr<TRectangle>& area);
  // Reset; duration 350 ms.
  void Initialize() override;
  // Nothing for durations below 10 ms.
  void Draw(float tween) override;

 protected:
  // Sets the direction and a copy of the area, initialises and names the effect.
  void Setup(int direction, const std::shared_ptr<TRectangle>& area, StringView name);
};

// Four rectangles that grow from the corners until they cover the area (closing), or shrink back
// (opening), eased in and out.
class TScreenChangeEffect_ClosingRects : public TScreenChangeEffect_SimpleFader {
  ZEVRA_TYPE(TScreenChangeEffect_ClosingRects, TScreenChangeEffect_SimpleFader)

  static std::shared_ptr<TScreenChangeEffect_ClosingRects> Create(int direction,
                                                                  const std::shared_ptr<TRectangle>& area);
  // The fader's, then duration 500 ms with 100 ms waiting at the start (opening) or end (closing).
  void Initialize() override;
  // Nothing for durations below 100 ms.
  void Draw(float tween) override;
};

// The screen size that effects without an area cover (800 x 600 after module initialisation).
void SetScreenChangeEffectDimension(float width, float height);
const TVec2D& GetScreenChangeEffectDimension();

void InitModuleScreenChangeEffect();
