/*
 * Keeps several number series and draws them as line graphs in one box. Create lays out the slots,
 * AddNumber feeds a series and trims it to its latest values, and Draw walks the slots and hands
 * each existing series to DrawSeries. A slot's index ties together its list, its ratio and its
 * colour, while _amount governs both the trimming and the horizontal spacing.
 */
#include "Qelt/gfx/numbercurve.h"

#include <algorithm>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct SeriesColor {
  int r, g, b;
};
constexpr SeriesColor kSeriesColors[] = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}};
constexpr SeriesColor kOtherSeriesColor = {150, 150, 150};

}  // namespace

std::shared_ptr<TNumberCurveValue> TNumberCurveValue::Create(int value) {
  auto result = std::make_shared<TNumberCurveValue>();
  result->_value = value;
  return result;
}

std::shared_ptr<TNumberCurve> TNumberCurve::Create(int count) {
  auto curve = std::make_shared<TNumberCurve>();
  const std::size_t slots = static_cast<std::size_t>(std::max(0, count) + 1);
  curve->_values.resize(slots);
  curve->_ratio.assign(slots, 1.0f);
  // Slot 0 stays null, so AddNumber ignores index 0 and Draw skips it: a count of 3 gives four
  // slots with series in 1, 2 and 3, and a negative count leaves just slot 0.
  for (std::size_t i = 1; i < slots; ++i) curve->_values[i] = std::make_shared<TList>();
  return curve;
}

void TNumberCurve::SetCurveRatio(int index, float ratio) {
  if (index >= 0 && index < static_cast<int>(_ratio.size())) _ratio[index] = ratio;
}

void TNumberCurve::AddNumber(int index, int value) {
  if (index < 0 || index >= static_cast<int>(_values.size()) || !_values[index]) return;
  TList& series = *_values[index];
  // Trimming after the append leaves at most _amount - 1 values, 99 with the default of 100; the
  // empty check ends the loop when _amount is 0 or less.
  series.AddLast(TNumberCurveValue::Create(value));
  while (!series.IsEmpty() && series.Count() >= _amount) series.RemoveFirst();
}

void TNumberCurve::DrawSeries(const TList& series, float ratio, float x, float y, float w, float h) const {
  auto& layer = GetDrawingLayer();
  // With _amount 100 a full series has 99 points and so 98 gaps, hence the 2; the lower bound of 1
  // prevents a division by zero.
  const float step = w / static_cast<float>(std::max(1, _amount - 2));
  const float bottom = y + h;
  int i = 0;
  float lastX = 0, lastY = 0;
  for (const Value& element : series) {
    auto value = element.As<TNumberCurveValue>();
    if (!value) continue;
    const float pointX = x + step * static_cast<float>(i);
    const float pointY = bottom - static_cast<float>(value->_value) * ratio;
    if (i > 0) layer.DrawLine(lastX, lastY, pointX, pointY, true);
    lastX = pointX;
    lastY = pointY;
    ++i;
  }
}

void TNumberCurve::Draw(float x, float y, float w, float h) {
  auto& layer = GetDrawingLayer();
  int r, g, b;
  layer.GetColor(r, g, b);
  const float alpha = layer.GetAlpha();
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(0.5f);
  layer.DrawRect(x, y, w, h);
  // The lines are drawn with the caller's alpha; the 0.5 is for the box alone.
  layer.SetAlpha(alpha);
  for (std::size_t i = 0; i < _values.size(); ++i) {
    if (!_values[i]) continue;
    const SeriesColor color = i < std::size(kSeriesColors) ? kSeriesColors[i] : kOtherSeriesColor;
    layer.SetColor(color.r, color.g, color.b);
    DrawSeries(*_values[i], i < _ratio.size() ? _ratio[i] : 1.0f, x, y, w, h);
  }
  layer.SetColor(r, g, b);
}

void InitModuleNumberCurve() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleDrawingLayer();
  RegisterType<TNumberCurveValue>()
      .Field(u"_value", &TNumberCurveValue::_value)
      .Function(u"Create", &TNumberCurveValue::Create);
  RegisterType<TNumberCurve>()
      .Field(u"_values", &TNumberCurve::_values)
      .Field(u"_ratio", &TNumberCurve::_ratio)
      .Field(u"_amount", &TNumberCurve::_amount)
      .Function(u"Create", &TNumberCurve::Create)
      .Method(u"SetCurveRatio", &TNumberCurve::SetCurveRatio)
      .Method(u"AddNumber", &TNumberCurve::AddNumber)
      .Method(u"Draw", &TNumberCurve::Draw);
}
