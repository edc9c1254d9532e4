// A debug graph of number series: each series keeps its latest values and is drawn as a line.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"

class TNumberCurveValue : public TObject {
  ZEVRA_TYPE(TNumberCurveValue, TObject)

  int _value = 0;

  static std::shared_ptr<TNumberCurveValue> Create(int value);
};

class TNumberCurve : public TObject {
  ZEVRA_TYPE(TNumberCurve, TObject)

  // One list of TNumberCurveValue per series; slot 0 has none unless set.
  std::vector<std::shared_ptr<TList>> _values;
  // The drawing scale per series.
  std::vector<float> _ratio;
  // A series keeps fewer values than this.
  int _amount = 100;

  // count + 1 slots with ratio 1.0, slots 1 to count with an empty series.
  static std::shared_ptr<TNumberCurve> Create(int count);
  virtual void SetCurveRatio(int index, float ratio);
  // Appends to an existing series, then drops its oldest values while it holds _amount or more.
  virtual void AddNumber(int index, int value);
  // A white box at alpha 0.5 with each series as a line (green, red, blue, then grey), its values
  // spread evenly over the width and scaled by the series' ratio upwards from the bottom edge.
  virtual void Draw(float x, float y, float w, float h);

 private:
  void DrawSeries(const TList& series, float ratio, float x, float y, float w, float h) const;
};

void InitModuleNumberCurve();
