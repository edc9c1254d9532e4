// Scrollers: the scroll bars of lists and text areas. A scroller keeps a value in a range and has
// an arrow button at each end; between them TGUIScroller has a slider handle and
// TGUIScrollerSimple a clickable track with a position marker. A scroller scrolls nothing itself:
// it announces scroll requests as "guiobject.onScrollPositionChanged" (sender the scroller), which
// its owner turns into scrolling:
//   a button click      {"direction": "up" | "down" | "left" | "right", "scrollAmount": 15}
//   a held button       {"direction": ...} once held mouseDownTime ms, then every frame
//   the slider dragged  {"changeType": "percentage", "percentage": 0..1, "sendingSlider": slider}
//   the track clicked   {"changeType": "percentage", "percentage": 0..1}
//
// By default a vertical scroller places itself along its parent's right edge; owners lay their
// scrollers out themselves afterwards.
#pragma once

#include "Qelt/gfx/guiarrowbutton.h"
#include "Qelt/gfx/guislider.h"

class TGUIScrollerBase : public TGUIobject {
  ZEVRA_TYPE(TGUIScrollerBase, TGUIobject)

  static constexpr int ORIENTATION_VERTICAL = 0;
  static constexpr int ORIENTATION_HORIZONTAL = 1;

  int mouseDownTime = 250;  // ms a button is held before held-button scrolling starts
  std::shared_ptr<TGUIArrowButton> guiButtonMinus;
  std::shared_ptr<TGUIArrowButton> guiButtonPlus;
  double minValue = 0;
  double maxValue = 100;
  int begunAMouseDown = 0;
  double currentValue = 0;
  int _orientation = ORIENTATION_VERTICAL;

  // Makes the buttons, places the scroller on the parent and adds it to the GUI manager.
  virtual TGUIScrollerBase& Create(const GUIObjectPtr& parent);
  // A minimum above the maximum becomes the maximum; a maximum below the minimum moves both.
  virtual int SetMinValue(double v);
  virtual int SetMaxValue(double v);
  virtual int SetValueRange(double min, double max);
  // Fires "guiobject.onChangeValue", then holds the value in the range.
  virtual int SetCurrentValue(double v);
  // value / (maxValue - minValue), held between 0 and 1; 0 for an empty range.
  virtual float GetRelativeValue() const;
  // The value (maxValue - minValue) * relative, held in the range.
  virtual double SetRelativeValue(float relative);
  // 0 vertical, 1 horizontal; 1 when it changed. The scroller takes the parent's length.
  virtual int SetOrientation(int orientation);
  // Listeners of the own buttons' clicks and held presses.
  static int onButtonClick(TEventBase& event);
  static int onButtonDown(TEventBase& event);
  virtual int SetButtonStates(int minusEnabled, int plusEnabled);
  virtual int ScrollerHasFocus() const;

  int Remove() override;
  int IsAppearanceChanged() const override;
  int onStatusAppearanceChange() override;
  // A vertical scroller is as wide as its buttons, a horizontal one as high; the buttons go to the
  // two ends.
  int Resize(float w = 0, float h = 0) override;
  int Update() override;

 protected:
  // The scroller of an event sent by one of its own arrow buttons, else null.
  static std::shared_ptr<TGUIScrollerBase> ScrollerOfButton(const TEventBase& event);
  // Triggers "guiobject.onScrollPositionChanged" with the data, sender this scroller.
  void RequestScroll(const std::shared_ptr<TData>& eventData);
  bool IsHorizontal() const { return _orientation == ORIENTATION_HORIZONTAL; }
};

class TGUIScroller : public TGUIScrollerBase {
  ZEVRA_TYPE(TGUIScroller, TGUIScrollerBase)

  std::shared_ptr<TGUISlider> scrollHandle;

  // The base's Create and the slider between the buttons.
  TGUIScroller& Create(const GUIObjectPtr& parent) override;
  // Listener of the own scroll requests: the slider follows requests it did not send.
  static int onScrollPositionChanged(TEventBase& event);
  // Listener of the slider's "guislider.setValueByMouse": the value follows, a request goes out.
  static int onScrollHandleChange(TEventBase& event);
  // The base operations; the slider follows.
  int SetCurrentValue(double v) override;
  double SetRelativeValue(float relative) override;
  // The slider spans the space between the buttons, overlapping each by 3 pixels.
  int Resize(float w = 0, float h = 0) override;
  int IsAppearanceChanged() const override;
  int ScrollerHasFocus() const override;
  int DrawContent() override { return 0; }
};

class TGUIScrollerSimple : public TGUIScrollerBase {
  ZEVRA_TYPE(TGUIScrollerSimple, TGUIScrollerBase)

  // The clickable track between the buttons, relative to the scroller.
  std::shared_ptr<TRectangle> progressRect = TRectangle::Create(0, 0, 0, 0);
  int progressRectHovered = 0;

  TGUIScrollerSimple& Create(const GUIObjectPtr& parent) override;
  int Resize(float w = 0, float h = 0) override;
  // A click on the track sets the value there and sends a request; the click is consumed.
  int Update() override;
  int DrawContent() override;
};

void InitModuleGUIScroller();
