// TGUISlider: a number picked on a bar. A gauge sprite (the bar), an optional filled part up to the
// value and a handle sprite, all looked up by name when drawn; horizontal or vertical, growing in
// either sense, continuous or in steps. The value is kept as the text of a double in the widget's
// value; GetValue renders it as an integer, float or double. The relative value is measured from 0,
// not from minValue: value / (maxValue - minValue), held between 0 and 1.
//
// Events (at once, empty data, sender the slider): "guiobject.onChangeValue" when SetValue stores
// a new text, "guislider.setValueByMouse" after every SetValueByMouse.
#pragma once

#include "Qelt/gfx/guiobject.h"
#include "Qelt/gfx/sprite.h"

class TGUISlider : public TGUIobject {
  ZEVRA_TYPE(TGUISlider, TGUIobject)

  static constexpr int VALUETYPE_INTEGER = 0;
  static constexpr int VALUETYPE_FLOAT = 1;
  static constexpr int VALUETYPE_DOUBLE = 2;
  static constexpr int RENDERMODE_CONTINUOUS = 0;
  static constexpr int RENDERMODE_DISCRETE = 1;
  // The direction in which the value grows.
  static constexpr int DIRECTION_RIGHT = 0;
  static constexpr int DIRECTION_LEFT = 1;
  static constexpr int DIRECTION_UP = 2;
  static constexpr int DIRECTION_DOWN = 3;

  double minValue = 0;
  double maxValue = 0;
  int valueType = VALUETYPE_INTEGER;
  int limitValue = 0;
  double limitMinValue = 0;
  double limitMaxValue = 0;
  int steps = 0;  // 0: continuous
  String handleSpriteName = u"gfx_gui_slider.handle";
  String gaugeSpriteName = u"gfx_gui_slider.gauge";
  String gaugeFilledSpriteName = u"gfx_gui_slider.gauge.filled";
  int renderMode = RENDERMODE_CONTINUOUS;
  int direction = DIRECTION_RIGHT;
  SpritePtr _gaugeSprite;
  SpritePtr _gaugeFilledSprite;
  SpritePtr _handleSprite;
  VecPtr _handleDim = TVec2D::Create(0, 0);
  VecPtr _gaugeOffset = TVec2D::Create(3, 3);
  float _gaugeAlpha = 1.0f;
  int _showFilledGauge = 1;

  // A managed slider with the value text; the handle is a square of the smaller side.
  virtual TGUISlider& Create(const VecPtr& position, const VecPtr& dimension, StringView valueText,
                             StringView limitState = {});

  // The range ends; the value is not held again.
  virtual int SetMinValue(double v);
  virtual int SetMaxValue(double v);
  virtual int SetValueRange(double min, double max);
  // The limit range also holds the value, once switched on by setting one of its ends.
  virtual int SetLimitMinValue(double v);
  virtual int SetLimitMaxValue(double v);
  virtual int SetLimitValueRange(double min, double max);
  virtual int DisableLimitValue();
  virtual double GetLimitMaxValue() const;
  virtual double GetLimitMinValue() const;
  // GetValue read as a double: an integer slider reports the truncated value.
  virtual double GetCurrentValue() const;
  // 0 for an empty range.
  virtual float GetRelativeValue() const;
  virtual double SetRelativeValue(float relative);
  // The value from the mouse position on the gauge; an empty range keeps its value.
  virtual int SetValueByMouse();
  virtual int SetRenderMode(int mode);
  virtual int SetDirection(int newDirection);
  virtual SpritePtr GetHandleSprite();
  virtual String GetHandleSpriteName() const { return handleSpriteName; }
  virtual SpritePtr GetGaugeSprite();
  virtual String GetGaugeSpriteName() const { return gaugeSpriteName; }
  virtual String GetGaugeFilledSpriteName() const { return gaugeFilledSpriteName; }
  virtual SpritePtr GetGaugeFilledSprite();
  virtual int GetGaugeW() const;
  virtual int GetGaugeH() const;
  virtual int GetGaugeOffsetX() const;
  virtual int GetGaugeOffsetY() const;
  virtual int GetCurrentStep() const;
  virtual int DrawGauge(const VecPtr& position);
  virtual int DrawGaugeHorizontal(const VecPtr& position, int inverted);
  virtual int DrawGaugeVertical(const VecPtr& position, int inverted);
  virtual int DrawHandle(const VecPtr& position);

  int onClick(TEventBase& event) override;
  String GetValue() const override;
  // Held in the range, snapped to the steps (counted from 0), held in the limit range.
  int SetValue(StringView text) override;
  int DrawContent() override;
  int Update() override;

 private:
  // The cached sprite, fetched again while its name differs from the wanted one.
  SpritePtr CachedSprite(SpritePtr& cache, const String& name);
  // The gauge and the sprite of its filled parts.
  void GaugeSprites(SpritePtr& gauge, SpritePtr& filled);
  // The gauge along the axis, continuous or in cells.
  void DrawGaugeBar(bool vertical, int inverted, const TVec2D& position);
  // The steps' cells of the gauge, along the axis.
  void DrawGaugeCells(const SpritePtr& gauge, const SpritePtr& filled, bool vertical, int inverted,
                      const TVec2D& position);
};

void InitModuleGUISlider();
