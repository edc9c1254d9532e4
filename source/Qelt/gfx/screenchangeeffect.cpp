/*
 * Turns application time into a progress from 0 to 1 and paints a screen transition from it.
 * Update stores the progress and marks the effect finished; Draw blends that stored value with the
 * present progress, so pictures between two updates still move. An effect is built by Create,
 * which calls Setup, which in turn runs the virtual Initialize of the concrete class to start the
 * clock and set the timing. The closing rectangles build on the fader and reuse its Setup and
 * colour. The screen size and the id counter are shared by all effects.
 */
#include "Qelt/gfx/screenchangeeffect.h"

#include <algorithm>

#include "Qelt/core/interpolation.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Type-level: the screen size effects cover and the id counter.
struct EffectTypeState {
  EffectTypeState() { screenDimension.Init(800, 600); }
  TVec2D screenDimension;
  int lastId = 0;
};

// The reference leads to the shared vector itself, so Init on it changes the size for later
// callers.
TVec2D& ScreenDimension() { return SharedState<EffectTypeState>::Get().screenDimension; }

int& EffectCounter() { return SharedState<EffectTypeState>::Get().lastId; }

// Draws with the colour's red, green and blue and the alpha until it goes out of scope, then puts
// the drawing colour and alpha back.
class PaintGuard {
 public:
  PaintGuard(const TColor& color, float newAlpha) {
    // The old colour and alpha have to be read before the new ones are set, or the destructor
    // would put back the effect's own values.
    auto& layer = GetDrawingLayer();
    layer.GetColor(r_, g_, b_);
    alpha_ = layer.GetAlpha();
    layer.SetColor(color.r, color.g, color.b);
    layer.SetAlpha(newAlpha);
  }
  ~PaintGuard() {
    auto& layer = GetDrawingLayer();
    layer.SetColor(r_, g_, b_);
    layer.SetAlpha(alpha_);
  }
  // A copy would put the drawing state back a second time, at the end of its own scope.
  PaintGuard(const PaintGuard&) = delete;
  PaintGuard& operator=(const PaintGuard&) = delete;

 private:
  int r_ = 0, g_ = 0, b_ = 0;
  float alpha_ = 1;
};

}  // namespace

void SetScreenChangeEffectDimension(float width, float height) { ScreenDimension().Init(width, height); }

const TVec2D& GetScreenChangeEffectDimension() { return ScreenDimension(); }

// The counter is raised before it is read, so the first effect gets ID 1.
TScreenChangeEffect::TScreenChangeEffect() : ID(++EffectCounter()) {}

int64_t TScreenChangeEffect::GetCurrentTime() const { return Time::GetAppTimeGone(); }

std::shared_ptr<TRectangle> TScreenChangeEffect::GetArea() {
  // The screen size is read once and then kept: a later SetScreenChangeEffectDimension does not
  // resize an effect that already has its area.
  if (!_area) _area = TRectangle::Create(0, 0, ScreenDimension().x, ScreenDimension().y);
  return _area;
}

int64_t TScreenChangeEffect::GetTimeStart() {
  // An effect that was never reset starts its clock at the first question for its start time.
  if (_timeStart == -1) _timeStart = GetCurrentTime();
  return _timeStart;
}

// Restarts the clock at once, so time already runs when Create returns. Duration, waits and area
// stay as they are.
void TScreenChangeEffect::Reset() {
  _finished = 0;
  _timeStart = GetCurrentTime();
  _progressOld = 0;
}

float TScreenChangeEffect::GetProgress() {
  // With a duration of 500 and an end wait of 100 the span is 400, so 200 ms after the start the
  // progress is 0.5.
  const int span = _duration - _waitAtBegin - _waitAtEnd;
  // Waits that use up the whole duration count as complete; this also keeps the division below
  // from a zero span.
  if (span <= 0) return 1.0f;
  const double progress =
      static_cast<double>(GetCurrentTime() - GetTimeStart() - _waitAtBegin) / static_cast<double>(span);
  // The raw value is negative during the wait at the start and passes 1 after the span, hence the
  // limits.
  return static_cast<float>(std::clamp(progress, 0.0, 1.0));
}

int TScreenChangeEffect::Update() {
  if (Finished()) return 1;
  _progressOld = GetProgress();
  if (GetCurrentTime() > GetTimeStart() + _duration || _progressOld >= 1.0f) {
    SetFinished(1);
    return 1;
  }
  return 0;
}

String TScreenChangeEffect::ToString() const {
  return _name + IntToText(ID) + (_direction == DIRECTION_OPEN ? u"_opening" : u"_closing");
}

float TScreenChangeEffect::TweenedProgress(float tween) {
  return MathHelper::Tween(_progressOld, GetProgress(), tween);
}

// The black is shared, so another colour is set by replacing the pointer; changing the object
// would change black for its other users.
TScreenChangeEffect_SimpleFader::TScreenChangeEffect_SimpleFader()
    : _color(std::const_pointer_cast<TColor>(TColor::black)) {}

void TScreenChangeEffect_SimpleFader::Setup(int direction, const std::shared_ptr<TRectangle>& area,
                                            StringView name) {
  // The direction has to be set before Initialize, because the closing rectangles choose their
  // waits by it.
  _direction = direction;
  // The copy keeps the effect in place when the caller later moves its rectangle.
  _area = area ? area->Copy() : nullptr;
  Initialize();
  _name = String(name);
}

std::shared_ptr<TScreenChangeEffect_SimpleFader> TScreenChangeEffect_SimpleFader::Create(
    int direction, const std::shared_ptr<TRectangle>& area) {
  auto effect = std::make_shared<TScreenChangeEffect_SimpleFader>();
  effect->Setup(direction, area, u"TScreenChangeEffect_SimpleFader");
  return effect;
}

void TScreenChangeEffect_SimpleFader::Initialize() {
  Reset();
  _duration = 350;
}

void TScreenChangeEffect_SimpleFader::Draw(float tween) {
  if (GetDuration() < 10) return;
  float value = TweenedProgress(tween);
  // Opening runs backwards: at progress 0.25 the colour still has alpha 0.75.
  if (_direction == DIRECTION_OPEN) value = std::max(0.0f, 1 - value);
  const auto area = GetArea();
  // The guard needs a name: an unnamed one would restore the colour before the rectangle is drawn.
  PaintGuard paint(*_color, value);
  GetDrawingLayer().DrawRect(area->GetX(), area->GetY(), area->GetW(), area->GetH());
}

std::shared_ptr<TScreenChangeEffect_ClosingRects> TScreenChangeEffect_ClosingRects::Create(
    int direction, const std::shared_ptr<TRectangle>& area) {
  auto effect = std::make_shared<TScreenChangeEffect_ClosingRects>();
  effect->Setup(direction, area, u"TScreenChangeEffect_ClosingRects");
  return effect;
}

void TScreenChangeEffect_ClosingRects::Initialize() {
  // Runs first because it sets the fader's duration, which the next line replaces.
  TScreenChangeEffect_SimpleFader::Initialize();
  _duration = 500;
  const bool opening = _direction == DIRECTION_OPEN;
  // During the opening wait the progress is 0, which Draw turns into full cover, so the area stays
  // hidden for 100 ms.
  _waitAtBegin = opening ? 100 : 0;
  _waitAtEnd = opening ? 0 : 100;
}

void TScreenChangeEffect_ClosingRects::Draw(float tween) {
  if (GetDuration() < 100) return;
  float p = std::clamp(TweenedProgress(tween), 0.0f, 1.0f);
  if (_direction == DIRECTION_OPEN) p = 1 - p;
  // Only the size of the rectangles is eased; the alpha below follows the plain p.
  const float eased = static_cast<float>(std::clamp(TInterpolation::RegularInOut(0, 1, p, 1), 0.0, 1.0));
  const auto area = GetArea();
  const float x = area->GetX(), y = area->GetY(), width = area->GetW(), height = area->GetH();
  // For an 800 x 600 area and eased 0.5 each rectangle is 200 x 150. At 1 they are 400 x 300 and
  // meet in the middle.
  const float w = eased * width / 2, h = eased * height / 2;
  PaintGuard paint(*_color, p);
  auto& layer = GetDrawingLayer();
  layer.DrawRect(x, y, w, h);
  layer.DrawRect(x, y + height - h, w, h);
  layer.DrawRect(x + width - w, y, w, h);
  layer.DrawRect(x + width - w, y + height - h, w, h);
}

void InitModuleScreenChangeEffect() {
  ZEVRA_INIT_ONCE();
  // The modules whose types the effects use come first, before the effects' own types are
  // registered.
  InitModuleTime();
  InitModuleMathHelper();
  InitModuleInterpolation();
  InitModuleRectangle();
  InitModuleColor();
  InitModuleDrawingLayer();
  RegisterType<TScreenChangeEffect>()
      .Constant(u"DIRECTION_CLOSE", TScreenChangeEffect::DIRECTION_CLOSE)
      .Constant(u"DIRECTION_OPEN", TScreenChangeEffect::DIRECTION_OPEN)
      .Field(u"_finished", &TScreenChangeEffect::_finished)
      .Field(u"_timeStart", &TScreenChangeEffect::_timeStart)
      .Field(u"_duration", &TScreenChangeEffect::_duration)
      .Field(u"_waitAtBegin", &TScreenChangeEffect::_waitAtBegin)
      .Field(u"_waitAtEnd", &TScreenChangeEffect::_waitAtEnd)
      .Field(u"_name", &TScreenChangeEffect::_name)
      .Field(u"_direction", &TScreenChangeEffect::_direction)
      .Field(u"_progressOld", &TScreenChangeEffect::_progressOld)
      .Field(u"_area", &TScreenChangeEffect::_area)
      .Field(u"ID", &TScreenChangeEffect::ID)
      .Method(u"GetDuration", &TScreenChangeEffect::GetDuration)
      .Method(u"GetRealtimeDuration", &TScreenChangeEffect::GetRealtimeDuration)
      .Method(u"GetCurrentTime", &TScreenChangeEffect::GetCurrentTime)
      .Method(u"GetArea", &TScreenChangeEffect::GetArea)
      .Method(u"Finished", &TScreenChangeEffect::Finished)
      .Method(u"SetFinished", &TScreenChangeEffect::SetFinished)
      .Method(u"SetDuration", &TScreenChangeEffect::SetDuration)
      .Method(u"SetWaitAtBegin", &TScreenChangeEffect::SetWaitAtBegin)
      .Method(u"SetWaitAtEnd", &TScreenChangeEffect::SetWaitAtEnd)
      .Method(u"GetTimeStart", &TScreenChangeEffect::GetTimeStart)
      .Method(u"Reset", &TScreenChangeEffect::Reset)
      .Method(u"Initialize", &TScreenChangeEffect::Initialize)
      .Method(u"GetProgress", &TScreenChangeEffect::GetProgress)
      .Method(u"Draw", &TScreenChangeEffect::Draw)
      .Method(u"Update", &TScreenChangeEffect::Update)
      .Method(u"ToString", &TScreenChangeEffect::ToString);
  RegisterType<TScreenChangeEffect_SimpleFader>()
      .Field(u"_color", &TScreenChangeEffect_SimpleFader::_color)
      .Function(u"Create", &TScreenChangeEffect_SimpleFader::Create)
      .Method(u"Initialize", &TScreenChangeEffect_SimpleFader::Initialize)
      .Method(u"Draw", &TScreenChangeEffect_SimpleFader::Draw);
  RegisterType<TScreenChangeEffect_ClosingRects>()
      .Function(u"Create", &TScreenChangeEffect_ClosingRects::Create)
      .Method(u"Initialize", &TScreenChangeEffect_ClosingRects::Initialize)
      .Method(u"Draw", &TScreenChangeEffect_ClosingRects::Draw);
}
