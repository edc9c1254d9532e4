/*
 * Turns mouse positions into a number within a range and draws that number as a gauge with a
 * handle. The value is stored as text; SetValue is where it is held, snapped to steps and limited,
 * and the mouse path reaches it through SetRelativeValue. Drawing goes the other way:
 * GetRelativeValue turns the text into a fraction, from which the gauge fill and the handle
 * position are computed. Range, steps and direction are shared by both paths, so a change to the
 * geometry of one usually needs a matching change in the other.
 */
#include "Qelt/gfx/guislider.h"

#include <algorithm>
#include <cmath>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

const char16_t* const kDefaultSpriteName = u"defaultsprite";

// v held between low and high, first the upper, then the lower end.
double Hold(double v, double low, double high) {
  // With low above high the lower end wins: 5 held in 10..0 becomes 0 and then 10.
  if (v > high) v = high;
  if (v < low) v = low;
  return v;
}

// a / b, 0 for a zero divisor: a gauge without length or a range without extent places nothing.
float Ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }

// A missing sprite draws nothing, so the gauge code can pass its sprites on without checking them.
void DrawPart(const SpritePtr& sprite, float x, float y, float w, float h, int skipBorders) {
  if (sprite) sprite->DrawArea(x, y, w, h, -1, skipBorders);
}

}  // namespace

TGUISlider& TGUISlider::Create(const VecPtr& position, const VecPtr& dimension, StringView valueText,
                               StringView limitState) {
  CreateBase(position, dimension, limitState);
  // The value is held to the range in force at this moment; a range set after Create applies from
  // the next SetValue on.
  SetValue(valueText);
  // The handle starts as a square of the shorter side, 16 x 16 for a slider of 100 x 16. This
  // needs the rectangle that CreateBase has set up.
  const float side = std::min(rect->GetW(), rect->GetH());
  _handleDim->SetXY(side, side);
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

// Ranges and limits.

int TGUISlider::SetMinValue(double v) {
  // Only the bound changes here. The stored text is neither held to it nor announced until
  // SetValue runs again.
  minValue = v;
  return 0;
}

int TGUISlider::SetMaxValue(double v) {
  maxValue = v;
  return 0;
}

int TGUISlider::SetValueRange(double min, double max) {
  SetMinValue(min);
  SetMaxValue(max);
  return 0;
}

int TGUISlider::SetLimitMinValue(double v) {
  limitMinValue = v;
  // One switch serves both limits, so setting one end also puts the other into force with whatever
  // number it holds.
  limitValue = 1;
  return 0;
}

int TGUISlider::SetLimitMaxValue(double v) {
  limitMaxValue = v;
  limitValue = 1;
  return 0;
}

int TGUISlider::SetLimitValueRange(double min, double max) {
  SetLimitMinValue(min);
  SetLimitMaxValue(max);
  return 0;
}

int TGUISlider::DisableLimitValue() {
  // The two limit numbers stay stored and come back into force when either of them is set again.
  limitValue = 0;
  return 0;
}

// With the limits off, the ends of the full range are reported.
double TGUISlider::GetLimitMaxValue() const { return limitValue != 0 ? limitMaxValue : maxValue; }
double TGUISlider::GetLimitMinValue() const { return limitValue != 0 ? limitMinValue : minValue; }

// The value.

int TGUISlider::SetValue(StringView text) {
  double v = TextToDouble(text);
  if (std::isnan(v)) v = 0;  // "nan" is no number either
  v = Hold(v, minValue, maxValue);
  // With a range of 0..100 and 4 steps the step size is 25: 37.5 gives ceil(1.5 - 0.5) = 1 and so
  // 25, while 38 gives ceil(1.02) = 2 and so 50.
  if (steps > 0) {
    const double stepSize = (maxValue - minValue) / steps;
    // Half way between two steps takes the lower one; an empty range has no steps to snap to.
    if (stepSize != 0) v = stepSize * std::ceil(v / stepSize - 0.5);
  }
  // The limits come after the snapping and therefore win over it: with limits 30..60 a value
  // snapped to 25 ends as 30, which is not on a step.
  if (limitValue != 0) v = Hold(v, limitMinValue, limitMaxValue);
  v += 0.0;  // no negative zero, which would read as a change of the text
  const String newValue = DoubleToText(v);
  // Comparing the normalised text keeps repeated calls with an unchanged result silent, which
  // matters while a drag calls this every frame. The new text is stored before the event, so
  // listeners read the new value.
  if (newValue == value) return 0;
  value = newValue;
  Fire(GUIObjectEvent::kOnChangeValue);
  return 0;
}

String TGUISlider::GetValue() const {
  switch (valueType) {
    // Through the double, so that a text in exponent form reads as its number.
    case VALUETYPE_INTEGER:
      // The fraction is dropped only on reading: a stored 2.7 reads as 2 here, but would read as
      // 2.7 again if valueType were changed to double.
      return IntToText(TruncToLong(TextToDouble(value)));
    case VALUETYPE_FLOAT:
      return FloatToText(TextToFloat(value));
    default:
      return DoubleToText(TextToDouble(value));
  }
}

// Goes through GetValue, so the value type also shapes what is drawn: an integer slider moves its
// handle in whole numbers.
double TGUISlider::GetCurrentValue() const { return TextToDouble(GetValue()); }

float TGUISlider::GetRelativeValue() const {
  const double range = maxValue - minValue;
  // An empty range would divide by zero; it reads as 0. For a range of 0..120 the value 30 gives
  // 0.25.
  if (range == 0) return 0.0f;
  return static_cast<float>(Hold(GetCurrentValue() / range, 0, 1));
}

double TGUISlider::SetRelativeValue(float relative) {
  SetValue(DoubleToText(static_cast<double>(relative) * (maxValue - minValue)));
  // Returns what SetValue made of the request, not the request itself: with a range of 0..100 and
  // 4 steps, 0.3 asks for 30 and 25 is stored.
  return GetCurrentValue();
}

int TGUISlider::GetCurrentStep() const {
  // Yields 0 to steps inclusive, which is why the drawing code divides the gauge into steps + 1
  // cells. With 4 steps a fraction of 0.5 is step 2 and 1.0 is step 4.
  return static_cast<int>(std::floor(GetRelativeValue() * static_cast<float>(steps)));
}

int TGUISlider::SetValueByMouse() {
  const double range = maxValue - minValue;
  if (range != 0) {
    const TMouseManager& mouse = MouseManager();
    float px = mouse.x - GetScreenX() - static_cast<float>(GetGaugeOffsetX());
    const float py = mouse.y - GetScreenY() - static_cast<float>(GetGaugeOffsetY());
    // Stretching makes the top value reachable just before the last pixel: with a range of 100 the
    // factor is 1.01, so about 99 percent of the way already gives 100.
    const auto stretch = static_cast<float>((range + 1) / range);
    const auto length = static_cast<float>(GetGaugeW() - 2 * GetGaugeOffsetX());
    const auto height = static_cast<float>(GetGaugeH());
    // Half a cell, used by the horizontal directions: a 100 pixel gauge with 4 steps has 5 cells
    // of 20 pixels, so the shift is 10 and the middle of the first cell counts as 0.
    const float stepShift =
        steps > 0 ? 0.5f * static_cast<float>(GetGaugeW()) / static_cast<float>(steps + 1) : 0;
    float r = 0;
    switch (direction) {
      case DIRECTION_LEFT:
        // The mirror image of the default case: 1 - (px + shift) / length is the same as ((length
        // - px) - shift) / length, the distance from the right end less the shift.
        r = std::min(1.0f, 1 - Ratio(px + stepShift, length));
        break;
      case DIRECTION_UP:
        r = std::min(1.0f, 1 - Ratio(py, height));
        break;
      case DIRECTION_DOWN:
        r = std::min(1.0f, Ratio(py, height));
        break;
      default:
        px -= stepShift;
        r = std::min(1.0f, Ratio(px, length));
        break;
    }
    // A mouse before the start of the gauge gives a negative fraction, which is raised to 0 here.
    // At the other end the stretched fraction can exceed 1, and SetValue brings the result back to
    // maxValue.
    SetRelativeValue(std::max(0.0f, stretch * r));
  }
  // Sent even when the value stayed the same or the range is empty, unlike the change event from
  // SetValue, which comes first when there is one.
  Fire(GUISliderEvent::kSetValueByMouse);
  return 0;
}

int TGUISlider::SetRenderMode(int mode) {
  renderMode = mode;
  return 0;
}

int TGUISlider::SetDirection(int newDirection) {
  // The number is not checked; the mouse and drawing code treat anything but left, up and down as
  // right.
  direction = newDirection;
  return 0;
}

// Sprites.

SpritePtr TGUISlider::CachedSprite(SpritePtr& cache, const String& name) {
  // The name check also covers a registry that answers with the default sprite: its name differs
  // from the one asked for, so the lookup is repeated on each call until the real sprite arrives.
  // Only then is the appearance marked as changed.
  if (!cache || cache->name != name) {
    cache = GetSpriteFromRegistry(name);
    if (cache && cache->name != kDefaultSpriteName) SetAppearanceChanged(1);
  }
  return cache;
}

SpritePtr TGUISlider::GetHandleSprite() { return CachedSprite(_handleSprite, GetHandleSpriteName()); }
SpritePtr TGUISlider::GetGaugeSprite() { return CachedSprite(_gaugeSprite, GetGaugeSpriteName()); }
SpritePtr TGUISlider::GetGaugeFilledSprite() {
  return CachedSprite(_gaugeFilledSprite, GetGaugeFilledSpriteName());
}

// The offset is taken off at both ends: a width of 100 with an offset of 4 leaves 92. Offsets are
// cut to whole pixels first.
int TGUISlider::GetGaugeW() const { return GetWidth() - 2 * GetGaugeOffsetX(); }
int TGUISlider::GetGaugeH() const { return GetHeight() - 2 * GetGaugeOffsetY(); }
int TGUISlider::GetGaugeOffsetX() const { return TruncToInt(_gaugeOffset->x); }
int TGUISlider::GetGaugeOffsetY() const { return TruncToInt(_gaugeOffset->y); }

// Drawing.

int TGUISlider::DrawContent() {
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  layer.SetColor(255, 255, 255);
  const VecPtr position = GetScreenPos();
  // The gauge alone is faded by _gaugeAlpha: with a saved alpha of 0.5, a screen alpha of 0.8 and
  // a gauge alpha of 0.5 it is drawn at 0.2, and the handle at 0.4. The handle comes second so
  // that it lies on top.
  layer.SetAlpha(saved.Alpha() * GetScreenAlpha() * _gaugeAlpha);
  DrawGauge(position);
  layer.SetAlpha(saved.Alpha() * GetScreenAlpha());
  DrawHandle(position);
  return 0;
}

int TGUISlider::DrawGauge(const VecPtr& position) {
  // The last argument is 1 where the value grows from the right or bottom end, so that the filled
  // part is drawn there.
  switch (direction) {
    case DIRECTION_LEFT:
      return DrawGaugeHorizontal(position, 1);
    case DIRECTION_UP:
      return DrawGaugeVertical(position, 1);
    case DIRECTION_DOWN:
      return DrawGaugeVertical(position, 0);
    default:
      return DrawGaugeHorizontal(position, 0);
  }
}

void TGUISlider::GaugeSprites(SpritePtr& gauge, SpritePtr& filled) {
  gauge = GetGaugeSprite();
  // When no filled look is wanted, or its sprite is missing or only the default one, both parts
  // use the plain gauge sprite. The gauge must therefore be fetched first.
  filled = _showFilledGauge != 0 ? GetGaugeFilledSprite() : gauge;
  if ((!filled || filled->name == kDefaultSpriteName) && gauge) filled = gauge;
}

void TGUISlider::DrawGaugeCells(const SpritePtr& gauge, const SpritePtr& filled, bool vertical, int inverted,
                                const TVec2D& position) {
  const int length = vertical ? GetGaugeH() : GetGaugeW();
  const int across = vertical ? GetGaugeW() : GetGaugeH();
  const auto offsetAlong = static_cast<float>(vertical ? GetGaugeOffsetY() : GetGaugeOffsetX());
  const auto offsetAcross = static_cast<float>(vertical ? GetGaugeOffsetX() : GetGaugeOffsetY());
  const float handleAlong = vertical ? _handleDim->y : _handleDim->x;
  int cell = TruncToInt(static_cast<float>(length) / static_cast<float>(steps + 1));
  int at = TruncToInt((vertical ? position.y : position.x) + offsetAlong + 0.5f * offsetAcross);
  // Inverted, the cells run backwards from the far end with a negative step. Cell 0 stays the one
  // at the low end of the value, so the fill test in the loop serves both directions.
  if (inverted != 0) {
    at = TruncToInt(static_cast<float>(at + length) - handleAlong) + 1;
    cell = -cell;
  }
  const float acrossStart = (vertical ? position.x : position.y) + offsetAcross;
  // Shortening each cell leaves a gap: cells 20 pixels apart with an offset of 4 across are drawn
  // 18 long.
  const float cellLength = static_cast<float>(std::abs(cell)) - 0.5f * offsetAcross;
  const float r = GetRelativeValue();
  // The margin of 0.05 keeps a cell unfilled when the value only just reaches its mark: with 4
  // steps and a fraction of 0.5 the marks are 0.05, 0.30 and 0.55, so two of the five cells are
  // filled.
  for (int i = 0; i <= steps; ++i) {
    // Without steps the one cell stays unfilled.
    const bool full = steps > 0 && r > static_cast<float>(i) / static_cast<float>(steps) + 0.05f;
    const SpritePtr& sprite = full ? filled : gauge;
    if (vertical) {
      DrawPart(sprite, acrossStart, static_cast<float>(at), static_cast<float>(across), cellLength, 0);
    } else {
      DrawPart(sprite, static_cast<float>(at), acrossStart, cellLength, static_cast<float>(across), 0);
    }
    at += cell;
  }
}

void TGUISlider::DrawGaugeBar(bool vertical, int inverted, const TVec2D& position) {
  SpritePtr gauge, filled;
  GaugeSprites(gauge, filled);
  if (renderMode == RENDERMODE_DISCRETE) {
    DrawGaugeCells(gauge, filled, vertical, inverted, position);
    return;
  }
  const int length = vertical ? GetGaugeH() : GetGaugeW();
  const auto across = static_cast<float>(vertical ? GetGaugeW() : GetGaugeH());
  const float x0 = position.x + static_cast<float>(GetGaugeOffsetX());
  const float y0 = position.y + static_cast<float>(GetGaugeOffsetY());
  // A piece of the bar, size long from start along it.
  auto piece = [&](const SpritePtr& sprite, float start, float size, int skipBorders) {
    if (vertical) {
      DrawPart(sprite, x0, y0 + start, across, size, skipBorders);
    } else {
      DrawPart(sprite, x0 + start, y0, size, across, skipBorders);
    }
  };
  const float r = GetRelativeValue();
  const auto flength = static_cast<float>(length);
  // A completely full or empty bar is one piece with both its end borders. Anything else is put
  // together from two pieces below.
  if (steps == 0 && (r >= 1 || r <= 0)) {
    piece(r >= 1 ? filled : gauge, 0, flength, 0);
    return;
  }
  int f = TruncToInt(flength * std::min(1.0f, r));
  // With steps the fill reaches the middle of the handle's cell.
  if (steps > 0) {
    // With a length of 100, 4 steps and step 2 this is 20 * 2.5 = 50, the middle of the third
    // cell, where DrawHandle centres the handle.
    f = TruncToInt((flength / static_cast<float>(steps + 1)) * (static_cast<float>(GetCurrentStep()) + 0.5f));
  }
  // From here on f is the length of the first piece, whichever sprite it uses: 50 filled of 200
  // becomes 150 unfilled when inverted.
  if (inverted != 0) f = length - f;  // now the unfilled length at the start
  const int m = !gauge ? 0 : vertical ? gauge->GetMinHeight(1) : gauge->GetMinWidth(1);
  const int startBorder = vertical ? TSprite::BORDER_TOP : TSprite::BORDER_LEFT;
  const int endBorder = vertical ? TSprite::BORDER_BOTTOM : TSprite::BORDER_RIGHT;
  const auto ff = static_cast<float>(f);
  // The first piece leaves out its end border and the second its start border, so no border shows
  // where they meet.
  if (f > 0) {
    if (inverted != 0) {
      piece(gauge, 0, ff, endBorder);
    } else if (vertical) {
      // Filled vertical pieces stop short of the far end by one and a half times the sprite's
      // minimum height.
      piece(filled, 0, std::min(ff, flength - 1.5f * static_cast<float>(m)), endBorder);
    } else if (filled) {
      // The right border's width is read from the sprite itself, so this branch needs the null
      // check that DrawPart makes for the others.
      piece(filled, 0, ff - filled->GetNinePatchBorderDimension()->GetRight(), endBorder);
    }
  }
  const float handleAlong = vertical ? _handleDim->y : _handleDim->x;
  // A short rest is skipped: with a minimum of 10 and a handle of 4 it must be longer than 6
  // pixels to be drawn.
  if (static_cast<float>(length - f) > static_cast<float>(m) - handleAlong) {
    // The second piece is never shorter than the sprite's minimum. With a length of 200, a minimum
    // of 10 and f at 195 it starts at 190 and is 10 long, overlapping the first piece.
    piece(inverted != 0 ? filled : gauge, static_cast<float>(std::min(f, length - m)),
          static_cast<float>(std::max(length - f, m)), startBorder);
  }
}

int TGUISlider::DrawGaugeHorizontal(const VecPtr& position, int inverted) {
  DrawGaugeBar(false, inverted, *position);
  return 0;
}

int TGUISlider::DrawGaugeVertical(const VecPtr& position, int inverted) {
  DrawGaugeBar(true, inverted, *position);
  return 0;
}

int TGUISlider::DrawHandle(const VecPtr& position) {
  SpritePtr sprite = GetHandleSprite();
  if (mouseIsDown) sprite = GetSpriteFromRegistry(GetHandleSpriteName() + u".active", Value(sprite));
  // Tested after both lookups, as either can leave the pointer null.
  if (!sprite) return 0;
  const float r = GetRelativeValue();
  const bool vertical = direction == DIRECTION_UP || direction == DIRECTION_DOWN;
  const int length = vertical ? GetGaugeH() : GetGaugeW();
  const float size = vertical ? _handleDim->y : _handleDim->x;
  const auto flength = static_cast<float>(length);
  int at = 0;
  if (steps > 0) {
    // Cells of 20 pixels put step 2 at 40, and a 16 pixel handle moves on by ceil(0.5 * 4) = 2 to
    // 42, the middle of its cell. A handle longer than the cell gets a negative shift and stays
    // centred.
    const float cell = std::floor(flength / static_cast<float>(steps + 1));
    at = TruncToInt(static_cast<float>(GetCurrentStep()) * cell);
    at = TruncToInt(static_cast<float>(at) + std::ceil(0.5f * (cell - size)));
  } else {
    // Horizontally the handle is centred on the value; vertically its travel is the free length.
    at = vertical ? TruncToInt(r * (flength - size)) : TruncToInt(r * flength - 0.5f * size);
    // Centring on the value would push the handle past the ends: at 0 a 16 pixel handle would
    // start at -8. Taking the maximum last makes a handle longer than the gauge start at 0.
    at = TruncToInt(std::max(0.0f, std::min(static_cast<float>(at), flength - size)));
  }
  // Mirrored only after the position is final, so the rules above serve both directions: on a 100
  // pixel gauge a 16 pixel handle at 2 goes to 82.
  if (direction == DIRECTION_LEFT || direction == DIRECTION_UP)
    at = TruncToInt(flength - static_cast<float>(at) - size);
  // The gauge offset applies only along the slider; across it the handle starts at the widget's
  // own edge.
  if (vertical) {
    sprite->DrawArea(position->x, position->y + static_cast<float>(GetGaugeOffsetY() + at), _handleDim->x,
                     size);
  } else {
    sprite->DrawArea(position->x + static_cast<float>(GetGaugeOffsetX() + at), position->y, size,
                     _handleDim->y);
  }
  return 0;
}

// Mouse.

int TGUISlider::onClick(TEventBase& event) {
  const auto eventData = event.GetData();
  // Other buttons, and clicks without data, end here and do not reach the base handler.
  if (!eventData || eventData->GetInt(u"button") != 1) return 0;
  // While the button counts as held, Update already follows the mouse, so setting the value here
  // would only send a second event.
  if (!mouseIsDown) SetValueByMouse();
  return TGUIobject::onClick(event);
}

int TGUISlider::Update() {
  TGUIobject::Update();
  // A disabled slider still gets the base update but no longer follows the mouse.
  if (!IsEnabled()) return 0;
  // Focus is required as well as the held button, and the value is taken afresh on each update, so
  // a drag sends its event even while the mouse rests.
  if (mouseIsDown && hasFocus()) SetValueByMouse();
  // A held slider never ends in a long click.
  if (hasFocus() && MouseManager().isLongClicked(1)) MouseManager().ResetKey(1);
  return 0;
}

void InitModuleGUISlider() {
  ZEVRA_INIT_ONCE();
  // The GUI manager and the sprite registry, which the slider uses to be managed and drawn, are
  // set up before its type is registered.
  InitModuleGUIManager();
  InitModuleRegistrySpriteLoader();
  RegisterType<TGUISlider>()
      .Constant(u"VALUETYPE_INTEGER", TGUISlider::VALUETYPE_INTEGER)
      .Constant(u"VALUETYPE_FLOAT", TGUISlider::VALUETYPE_FLOAT)
      .Constant(u"VALUETYPE_DOUBLE", TGUISlider::VALUETYPE_DOUBLE)
      .Constant(u"RENDERMODE_CONTINUOUS", TGUISlider::RENDERMODE_CONTINUOUS)
      .Constant(u"RENDERMODE_DISCRETE", TGUISlider::RENDERMODE_DISCRETE)
      .Constant(u"DIRECTION_RIGHT", TGUISlider::DIRECTION_RIGHT)
      .Constant(u"DIRECTION_LEFT", TGUISlider::DIRECTION_LEFT)
      .Constant(u"DIRECTION_UP", TGUISlider::DIRECTION_UP)
      .Constant(u"DIRECTION_DOWN", TGUISlider::DIRECTION_DOWN)
      .Field(u"minValue", &TGUISlider::minValue)
      .Field(u"maxValue", &TGUISlider::maxValue)
      .Field(u"valueType", &TGUISlider::valueType)
      .Field(u"limitValue", &TGUISlider::limitValue)
      .Field(u"limitMinValue", &TGUISlider::limitMinValue)
      .Field(u"limitMaxValue", &TGUISlider::limitMaxValue)
      .Field(u"steps", &TGUISlider::steps)
      .Field(u"handleSpriteName", &TGUISlider::handleSpriteName)
      .Field(u"gaugeSpriteName", &TGUISlider::gaugeSpriteName)
      .Field(u"gaugeFilledSpriteName", &TGUISlider::gaugeFilledSpriteName)
      .Field(u"renderMode", &TGUISlider::renderMode)
      .Field(u"direction", &TGUISlider::direction)
      .Field(u"_gaugeSprite", &TGUISlider::_gaugeSprite)
      .Field(u"_gaugeFilledSprite", &TGUISlider::_gaugeFilledSprite)
      .Field(u"_handleSprite", &TGUISlider::_handleSprite)
      .Field(u"_handleDim", &TGUISlider::_handleDim)
      .Field(u"_gaugeOffset", &TGUISlider::_gaugeOffset)
      .Field(u"_gaugeAlpha", &TGUISlider::_gaugeAlpha)
      .Field(u"_showFilledGauge", &TGUISlider::_showFilledGauge)
      .Method(u"Create", &TGUISlider::Create)
      .Method(u"SetMinValue", &TGUISlider::SetMinValue)
      .Method(u"SetMaxValue", &TGUISlider::SetMaxValue)
      .Method(u"SetValueRange", &TGUISlider::SetValueRange)
      .Method(u"SetLimitMinValue", &TGUISlider::SetLimitMinValue)
      .Method(u"SetLimitMaxValue", &TGUISlider::SetLimitMaxValue)
      .Method(u"SetLimitValueRange", &TGUISlider::SetLimitValueRange)
      .Method(u"DisableLimitValue", &TGUISlider::DisableLimitValue)
      .Method(u"GetLimitMaxValue", &TGUISlider::GetLimitMaxValue)
      .Method(u"GetLimitMinValue", &TGUISlider::GetLimitMinValue)
      .Method(u"GetCurrentValue", &TGUISlider::GetCurrentValue)
      .Method(u"GetRelativeValue", &TGUISlider::GetRelativeValue)
      .Method(u"SetRelativeValue", &TGUISlider::SetRelativeValue)
      .Method(u"SetValueByMouse", &TGUISlider::SetValueByMouse)
      .Method(u"SetRenderMode", &TGUISlider::SetRenderMode)
      .Method(u"SetDirection", &TGUISlider::SetDirection)
      .Method(u"GetHandleSprite", &TGUISlider::GetHandleSprite)
      .Method(u"GetHandleSpriteName", &TGUISlider::GetHandleSpriteName)
      .Method(u"GetGaugeSprite", &TGUISlider::GetGaugeSprite)
      .Method(u"GetGaugeSpriteName", &TGUISlider::GetGaugeSpriteName)
      .Method(u"GetGaugeFilledSpriteName", &TGUISlider::GetGaugeFilledSpriteName)
      .Method(u"GetGaugeFilledSprite", &TGUISlider::GetGaugeFilledSprite)
      .Method(u"GetGaugeW", &TGUISlider::GetGaugeW)
      .Method(u"GetGaugeH", &TGUISlider::GetGaugeH)
      .Method(u"GetGaugeOffsetX", &TGUISlider::GetGaugeOffsetX)
      .Method(u"GetGaugeOffsetY", &TGUISlider::GetGaugeOffsetY)
      .Method(u"GetCurrentStep", &TGUISlider::GetCurrentStep)
      .Method(u"DrawGauge", &TGUISlider::DrawGauge)
      .Method(u"DrawGaugeHorizontal", &TGUISlider::DrawGaugeHorizontal)
      .Method(u"DrawGaugeVertical", &TGUISlider::DrawGaugeVertical)
      .Method(u"DrawHandle", &TGUISlider::DrawHandle)
      .Method(u"onClick", &TGUISlider::onClick)
      .Method(u"GetValue", &TGUISlider::GetValue)
      .Method(u"SetValue", &TGUISlider::SetValue)
      .Method(u"DrawContent", &TGUISlider::DrawContent)
      .Method(u"Update", &TGUISlider::Update);
}
