/*
 * Provides scroll bars that ask for scrolling but do not move any content themselves. The base
 * class places an arrow button at each end, holds a value within a range and turns presses into
 * kOnScrollPositionChanged events through RequestScroll. Such an event carries either a direction,
 * with an amount if it came from a click, or a percentage; whoever listens does the scrolling and
 * can set the value back. TGUIScroller puts a slider between the buttons and keeps it equal to the
 * value, whereas TGUIScrollerSimple draws a track and reads clicks on it. Create needs the parent
 * first, because position and length come from the parent's rectangle.
 */
#include "Qelt/gfx/guiscroller.h"

#include <algorithm>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Edge length of the square arrow buttons; Resize takes the scroller's thickness from them.
constexpr int kButtonSize = 22;
// Sent as scrollAmount with a click; a held button sends no amount.
constexpr int kClickScrollAmount = 15;
// The slider overlaps each arrow button by this much.
constexpr float kSliderOverlap = 3;

// The direction goes out in lower case, so a button made with "UP" reports "up".
std::shared_ptr<TData> DirectionData(const TGUIArrowButton& button) {
  auto data = TData::Create();
  data->AddString(u"direction", ToLowerText(button.direction));
  return data;
}

// The percentage is a share such as 0.25, not 25.
std::shared_ptr<TData> PercentageData(float percentage) {
  auto data = TData::Create();
  data->AddString(u"changeType", u"percentage");
  data->AddNumber(u"percentage", percentage);
  return data;
}

// No position is given, since TGUIScrollerBase::Resize places both buttons.
std::shared_ptr<TGUIArrowButton> NewScrollButton(StringView direction) {
  auto button = NewWidget<TGUIArrowButton>(nullptr, TVec2D::Create(kButtonSize, kButtonSize), direction);
  button->spriteButtonBaseName = u"gfx_gui_button.rounded";
  button->setOption(TGUIobject::FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  return button;
}

void SetEnabled(TGUIobject& widget, int enabled) {
  // Flags are compared by truth, so 1 and 2 count as the same state. A widget already in the
  // wanted state is left untouched.
  if ((enabled != 0) == (widget.IsEnabled() != 0)) return;
  if (enabled != 0) {
    widget.enable();
  } else {
    widget.disable();
  }
}

}  // namespace

// TGUIScrollerBase.

TGUIScrollerBase& TGUIScrollerBase::Create(const GUIObjectPtr& parent) {
  setParent(parent);
  guiButtonMinus = NewScrollButton(u"UP");
  guiButtonPlus = NewScrollButton(u"DOWN");
  setOption(FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  // Needs the parent and the minus button set above, as it returns early without them.
  onStatusAppearanceChange();
  AddChild(guiButtonMinus);
  AddChild(guiButtonPlus);
  TEventManager& bus = EventManager();
  // Both buttons share the two listeners, which find their scroller again from the event's sender.
  for (const auto& button : {guiButtonMinus, guiButtonPlus}) {
    AddEventListener(bus.registerListenerFunction(GUIObjectEvent::kOnClick, &TGUIScrollerBase::onButtonClick,
                                                  Value(button)));
    AddEventListener(bus.registerListenerFunction(GUIObjectEvent::kOnMouseDown,
                                                  &TGUIScrollerBase::onButtonDown, Value(button)));
  }
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

// The minimum cannot pass the maximum: with a maximum of 100, SetMinValue(150) stores 100.
int TGUIScrollerBase::SetMinValue(double v) {
  minValue = v;
  if (maxValue < v) minValue = maxValue;
  return 0;
}

// Here the minimum gives way: with a minimum of 50, SetMaxValue(30) sets both to 30. The current
// value is not clamped again until the next SetCurrentValue.
int TGUIScrollerBase::SetMaxValue(double v) {
  maxValue = v;
  if (v < minValue) minValue = v;
  return 0;
}

int TGUIScrollerBase::SetValueRange(double min, double max) {
  SetMinValue(min);
  SetMaxValue(max);
  return 0;
}

// The value is held within the range, so 130 in a range of 0 to 100 is stored as 100. The event
// goes out on each call, even if the value stays the same.
int TGUIScrollerBase::SetCurrentValue(double v) {
  Fire(GUIObjectEvent::kOnChangeValue);
  currentValue = std::max(minValue, std::min(v, maxValue));
  return 0;
}

float TGUIScrollerBase::GetRelativeValue() const {
  // An empty range would divide by zero below. In a range of 0 to 200, a value of 50 gives 0.25.
  if (maxValue == minValue) return 0.0f;
  // Measured from 0, not from the range's start.
  return static_cast<float>(std::max(0.0, std::min(1.0, currentValue / (maxValue - minValue))));
}

// Goes through SetCurrentValue for the clamp and returns what was really stored: 0.25 in a range
// of 0 to 200 gives 50.
double TGUIScrollerBase::SetRelativeValue(float relative) {
  SetCurrentValue((maxValue - minValue) * static_cast<double>(relative));
  return currentValue;
}

// Returns 1 if the orientation changed and 0 if it was already set.
int TGUIScrollerBase::SetOrientation(int orientation) {
  if (orientation == _orientation) return 0;
  _orientation = orientation;
  const GUIObjectPtr parent = GetParentObject();
  if (IsHorizontal()) {
    if (guiButtonMinus) guiButtonMinus->SetDirection(u"LEFT");
    if (guiButtonPlus) guiButtonPlus->SetDirection(u"RIGHT");
    // The width was just that of a button while the scroller was vertical, so the new length must
    // come from the parent. Resize then sets the thickness and moves the plus button to the new
    // end.
    if (parent) rect->dimension->x = parent->rect->GetW();
  } else {
    if (guiButtonMinus) guiButtonMinus->SetDirection(u"UP");
    if (guiButtonPlus) guiButtonPlus->SetDirection(u"DOWN");
    if (parent) rect->dimension->y = parent->rect->GetH();
  }
  Resize(0, 0);
  return 1;
}

// Null unless the sender is an arrow button whose parent is a scroller that holds it as its minus
// or plus button. The listeners do nothing in that case.
std::shared_ptr<TGUIScrollerBase> TGUIScrollerBase::ScrollerOfButton(const TEventBase& event) {
  const auto button = event.GetSender().As<TGUIArrowButton>();
  if (!button) return nullptr;
  auto scroller = std::dynamic_pointer_cast<TGUIScrollerBase>(button->GetParentObject());
  if (!scroller || (scroller->guiButtonMinus != button && scroller->guiButtonPlus != button)) return nullptr;
  return scroller;
}

// Announces the wish and leaves currentValue alone.
void TGUIScrollerBase::RequestScroll(const std::shared_ptr<TData>& eventData) {
  Fire(GUIObjectEvent::kOnScrollPositionChanged, eventData);
}

int TGUIScrollerBase::onButtonClick(TEventBase& event) {
  const auto scroller = ScrollerOfButton(event);
  if (!scroller) return 0;
  auto eventData = DirectionData(*event.GetSender().As<TGUIArrowButton>());
  // The amount tells a click apart from the held press in onButtonDown, which sends the direction
  // alone.
  eventData->AddNumber(u"scrollAmount", kClickScrollAmount);
  scroller->RequestScroll(eventData);
  return 0;
}

int TGUIScrollerBase::onButtonDown(TEventBase& event) {
  const auto scroller = ScrollerOfButton(event);
  if (!scroller) return 0;
  // A short press is a click, which the click listener answers.
  const int64_t downTime = MouseManager().GetDownTime(1);
  // With a mouseDownTime of 200, a press of 120 stops here and one of 250 goes on. A time of 0 or
  // less is not treated as a short press.
  if (downTime > 0 && downTime < scroller->mouseDownTime) return 0;
  // Tells Update to watch the mouse button until it is released.
  scroller->begunAMouseDown = 1;
  scroller->RequestScroll(DirectionData(*event.GetSender().As<TGUIArrowButton>()));
  return 0;
}

int TGUIScrollerBase::SetButtonStates(int minusEnabled, int plusEnabled) {
  if (guiButtonMinus) SetEnabled(*guiButtonMinus, minusEnabled);
  if (guiButtonPlus) SetEnabled(*guiButtonPlus, plusEnabled);
  return 0;
}

// The buttons count as part of the scroller, so focus on either one is focus on the whole.
int TGUIScrollerBase::ScrollerHasFocus() const {
  const bool focused = hasFocus() || (guiButtonMinus && guiButtonMinus->hasFocus()) ||
                       (guiButtonPlus && guiButtonPlus->hasFocus());
  return focused ? 1 : 0;
}

int TGUIScrollerBase::Remove() {
  TGUIobject::Remove();
  if (guiButtonMinus) guiButtonMinus->Remove();
  if (guiButtonPlus) guiButtonPlus->Remove();
  return 1;
}

int TGUIScrollerBase::IsAppearanceChanged() const {
  const bool buttons = (guiButtonMinus && guiButtonMinus->IsAppearanceChanged()) ||
                       (guiButtonPlus && guiButtonPlus->IsAppearanceChanged());
  return buttons ? 1 : TGUIobject::IsAppearanceChanged();
}

// Does nothing until there is a parent to measure. A vertical scroller ends up at the parent's
// right edge: a parent width of 300 and a button width of 22 give x = 278.
int TGUIScrollerBase::onStatusAppearanceChange() {
  const GUIObjectPtr parent = GetParentObject();
  if (!parent || !guiButtonMinus) return 0;
  SetPosition(parent->rect->GetW() - guiButtonMinus->rect->GetW(), 0);
  Resize(parent->rect->GetW(), parent->rect->GetH());
  return 0;
}

// The thickness passed in is replaced by the button's, so callers can hand over the parent's full
// size. At 22 x 200 the plus button lands at (0, 178).
int TGUIScrollerBase::Resize(float w, float h) {
  if (guiButtonMinus) {
    if (IsHorizontal()) {
      h = guiButtonMinus->rect->GetH();
    } else {
      w = guiButtonMinus->rect->GetW();
    }
  }
  // Must come before the buttons are placed, as the plus button's position is read from the new
  // screen size.
  TGUIobject::Resize(w, h);
  if (guiButtonMinus) guiButtonMinus->SetPosition(0, 0);
  if (guiButtonPlus) {
    guiButtonPlus->SetPosition(GetScreenWidth() - guiButtonPlus->GetScreenWidth(),
                               GetScreenHeight() - guiButtonPlus->GetScreenHeight());
  }
  return 0;
}

int TGUIScrollerBase::Update() {
  TGUIobject::Update();
  if (begunAMouseDown != 0) {
    TMouseManager& mouse = MouseManager();
    // Holding a scroll button never ends in a long click: the press series is closed each frame.
    if (mouse.isDown(1)) {
      mouse.ResetLongClicked(1, 1);
    } else {
      // Released, so later frames leave the mouse state alone until the next press or drag sets
      // the flag again.
      begunAMouseDown = 0;
    }
  }
  return 0;
}

// TGUIScroller.

TGUIScroller& TGUIScroller::Create(const GUIObjectPtr& parent) {
  // Comes first because it makes the buttons between which the slider is laid out.
  TGUIScrollerBase::Create(parent);
  const auto self = Self<TGUIScroller>();
  scrollHandle = std::make_shared<TGUISlider>();
  scrollHandle->setParent(self);
  scrollHandle->Create(nullptr, TVec2D::Create(kButtonSize, 100), u"");
  // This range is the slider's own. The scroller exchanges just relative values with it, so its
  // minimum and maximum need not be copied here.
  scrollHandle->SetValueRange(0, 100);
  scrollHandle->steps = 0;
  scrollHandle->SetDirection(TGUISlider::DIRECTION_DOWN);
  scrollHandle->_showFilledGauge = 0;
  scrollHandle->_gaugeAlpha = 0.5f;
  AddChild(scrollHandle);
  TEventManager& bus = EventManager();
  AddEventListener(bus.registerListenerFunction(GUISliderEvent::kSetValueByMouse,
                                                &TGUIScroller::onScrollHandleChange, Value(scrollHandle)));
  // The scroller listens to its own requests, so that the slider follows when an arrow button
  // caused them.
  AddEventListener(bus.registerListenerFunction(GUIObjectEvent::kOnScrollPositionChanged,
                                                &TGUIScroller::onScrollPositionChanged, Value(self)));
  Resize(0, 0);  // lays the slider out between the buttons
  return *this;
}

// Takes over the slider's value first and then sends the request, so listeners find the scroller
// already at the new position.
int TGUIScroller::onScrollHandleChange(TEventBase& event) {
  const auto slider = event.GetSender().As<TGUISlider>();
  const auto scroller = slider ? std::dynamic_pointer_cast<TGUIScroller>(slider->GetParentObject()) : nullptr;
  if (!scroller) return 0;
  scroller->SetRelativeValue(slider->GetRelativeValue());
  // A drag is treated like a held button: Update keeps resetting the long click until release.
  if (MouseManager().isDown(1)) scroller->begunAMouseDown = 1;
  auto eventData = PercentageData(slider->GetRelativeValue());
  // Marks the slider as the origin, so onScrollPositionChanged does not set it again.
  eventData->Add(u"sendingSlider", Value(slider));
  scroller->RequestScroll(eventData);
  return 0;
}

int TGUIScroller::onScrollPositionChanged(TEventBase& event) {
  const auto scroller = event.GetSender().As<TGUIScroller>();
  if (!scroller || !scroller->scrollHandle) return 0;
  const auto eventData = event.GetData();
  const Value sender = eventData ? eventData->Get(u"sendingSlider") : Value();
  // Requests from the arrow buttons carry no sendingSlider, so they pass this test and move the
  // slider to the scroller's value.
  if (sender.As<TGUISlider>() != scroller->scrollHandle) {
    scroller->scrollHandle->SetRelativeValue(scroller->GetRelativeValue());
  }
  return 0;
}

int TGUIScroller::SetCurrentValue(double v) {
  TGUIScrollerBase::SetCurrentValue(v);
  // The slider gets the value after clamping, not v itself.
  if (scrollHandle) scrollHandle->SetRelativeValue(GetRelativeValue());
  return 0;
}

double TGUIScroller::SetRelativeValue(float relative) {
  TGUIScrollerBase::SetRelativeValue(relative);
  if (scrollHandle) scrollHandle->SetRelativeValue(GetRelativeValue());
  return currentValue;
}

int TGUIScroller::Resize(float w, float h) {
  TGUIScrollerBase::Resize(w, h);
  // The base Create can already lead here before the slider exists; Create therefore calls Resize
  // again at its end.
  if (!scrollHandle || !guiButtonMinus || !guiButtonPlus) return 0;
  const TRectangle& minus = *guiButtonMinus->rect;
  const TRectangle& plus = *guiButtonPlus->rect;
  scrollHandle->_handleDim->x = minus.GetW();
  if (IsHorizontal()) {
    scrollHandle->SetPosition(minus.GetX2() - kSliderOverlap, minus.GetY());
    scrollHandle->Resize(plus.GetX() - minus.GetX2() + 2 * kSliderOverlap, minus.GetH());
    scrollHandle->SetDirection(TGUISlider::DIRECTION_RIGHT);
  } else {
    scrollHandle->SetPosition(minus.GetX(), minus.GetY2() - kSliderOverlap);
    // At a height of 200 the buttons leave 22 to 178 free. The slider starts at 19 and is 156 + 6
    // = 162 long, so it ends at 181, reaching 3 into both buttons.
    scrollHandle->Resize(plus.GetW(), plus.GetY() - minus.GetY2() + 2 * kSliderOverlap);
    scrollHandle->SetDirection(TGUISlider::DIRECTION_DOWN);
  }
  return 0;
}

int TGUIScroller::IsAppearanceChanged() const {
  // A change in the slider alone also makes the scroller lay itself out again.
  if (scrollHandle && scrollHandle->IsAppearanceChanged()) return 1;
  return TGUIScrollerBase::IsAppearanceChanged();
}

int TGUIScroller::ScrollerHasFocus() const {
  if (scrollHandle && scrollHandle->hasFocus()) return 1;
  return TGUIScrollerBase::ScrollerHasFocus();
}

// TGUIScrollerSimple.

TGUIScrollerSimple& TGUIScrollerSimple::Create(const GUIObjectPtr& parent) {
  // No slider is made; the track is a rectangle that Resize computes and DrawContent paints.
  TGUIScrollerBase::Create(parent);
  return *this;
}

int TGUIScrollerSimple::Resize(float w, float h) {
  TGUIScrollerBase::Resize(w, h);
  // Starts from the whole widget, in coordinates relative to it, and is narrowed to the track
  // below.
  progressRect->Init(0, 0, GetScreenWidth(), GetScreenHeight());
  if (!guiButtonMinus || !guiButtonPlus) return 0;
  const float minusW = guiButtonMinus->rect->GetW(), minusH = guiButtonMinus->rect->GetH();
  const float plusW = guiButtonPlus->rect->GetW(), plusH = guiButtonPlus->rect->GetH();
  TRectangle& track = *progressRect;
  if (IsHorizontal()) {
    track.Init(track.GetX() + minusW - 2, track.GetY() + minusH / 4, track.GetW() - (minusW + plusW - 2),
               minusH / 2);
  } else {
    // At 22 x 200 the track is 11 wide at x = 5.5. It starts at y = 20 and is 200 - 42 = 158 long,
    // so it ends at 178, where the plus button begins.
    track.Init(track.GetX() + minusW / 4, track.GetY() + minusH - 2, minusW / 2,
               track.GetH() - (minusH + plusH - 2));
  }
  return 0;
}

int TGUIScrollerSimple::Update() {
  TGUIScrollerBase::Update();
  // Without the mouse over the widget the highlight is cleared and clicks are not looked at.
  if (!IsHovered()) {
    progressRectHovered = 0;
    return 0;
  }
  const float sx = GetScreenX(), sy = GetScreenY();
  const TMouseManager& mouse = MouseManager();
  // The track is relative to the widget, so the screen position is taken off the mouse position
  // first.
  progressRectHovered = progressRect->ContainsXY(mouse.x - sx, mouse.y - sy);
  if (!mouseIsClicked || !progressRect->ContainsXY(mouseIsClicked->x - sx, mouseIsClicked->y - sy)) return 0;
  const TRectangle& track = *progressRect;
  // Stays 0 for a track without length, which avoids a division by zero. On a track from 20 with
  // length 158, a click at 99 gives 79 / 158 = 0.5.
  float value = 0;
  if (IsHorizontal()) {
    if (track.GetW() != 0) value = (mouseIsClicked->x - sx - track.GetX()) / track.GetW();
  } else if (track.GetH() != 0) {
    value = (mouseIsClicked->y - sy - track.GetY()) / track.GetH();
  }
  SetRelativeValue(value);
  // Reads the value back, so the request carries the share after clamping.
  RequestScroll(PercentageData(GetRelativeValue()));
  // The click is used up here, so the next frame does not act on it again.
  mouseIsClicked = nullptr;
  MouseManager().ResetKey(1);
  return 0;
}

int TGUIScrollerSimple::DrawContent() {
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  // Combines the alpha in force with the widget's own, so the track fades along with its
  // surroundings.
  const float alphaNow = saved.Alpha() * GetScreenAlpha();
  const float x = GetScreenX() + progressRect->GetX(), y = GetScreenY() + progressRect->GetY();
  const float w = progressRect->GetW(), h = progressRect->GetH();
  layer.SetAlpha(alphaNow * 0.2f);
  if (progressRectHovered != 0) {
    layer.SetColor(125, 0, 0);
  } else {
    layer.SetColor(125, 50, 50);
  }
  layer.DrawRect(x, y, w, h);
  // The position mark keeps the track's colour and stands out by its higher alpha. With a relative
  // value of 0.5 and a height of 158 it is drawn 79 below the track's top.
  layer.SetAlpha(alphaNow * 0.5f);
  const float relative = GetRelativeValue();
  if (IsHorizontal()) {
    layer.DrawRect(x + relative * w, y, 3, h);
  } else {
    layer.DrawRect(x, y + relative * h, w, 3);
  }
  return 0;
}

// The button and slider modules are set up first and TGUIScrollerBase is registered before the two
// types derived from it.
void InitModuleGUIScroller() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIArrowButton();
  InitModuleGUISlider();
  RegisterType<TGUIScrollerBase>()
      .Field(u"mouseDownTime", &TGUIScrollerBase::mouseDownTime)
      .Field(u"guiButtonMinus", &TGUIScrollerBase::guiButtonMinus)
      .Field(u"guiButtonPlus", &TGUIScrollerBase::guiButtonPlus)
      .Field(u"minValue", &TGUIScrollerBase::minValue)
      .Field(u"maxValue", &TGUIScrollerBase::maxValue)
      .Field(u"begunAMouseDown", &TGUIScrollerBase::begunAMouseDown)
      .Field(u"currentValue", &TGUIScrollerBase::currentValue)
      .Field(u"_orientation", &TGUIScrollerBase::_orientation)
      .Method(u"Create", &TGUIScrollerBase::Create)
      .Method(u"SetMinValue", &TGUIScrollerBase::SetMinValue)
      .Method(u"SetMaxValue", &TGUIScrollerBase::SetMaxValue)
      .Method(u"SetValueRange", &TGUIScrollerBase::SetValueRange)
      .Method(u"SetCurrentValue", &TGUIScrollerBase::SetCurrentValue)
      .Method(u"GetRelativeValue", &TGUIScrollerBase::GetRelativeValue)
      .Method(u"SetRelativeValue", &TGUIScrollerBase::SetRelativeValue)
      .Method(u"SetOrientation", &TGUIScrollerBase::SetOrientation)
      .Function(u"onButtonClick", &TGUIScrollerBase::onButtonClick)
      .Function(u"onButtonDown", &TGUIScrollerBase::onButtonDown)
      .Method(u"SetButtonStates", &TGUIScrollerBase::SetButtonStates)
      .Method(u"ScrollerHasFocus", &TGUIScrollerBase::ScrollerHasFocus)
      .Method(u"Remove", &TGUIScrollerBase::Remove)
      .Method(u"IsAppearanceChanged", &TGUIScrollerBase::IsAppearanceChanged)
      .Method(u"onStatusAppearanceChange", &TGUIScrollerBase::onStatusAppearanceChange)
      .Method(u"Resize", &TGUIScrollerBase::Resize)
      .Method(u"Update", &TGUIScrollerBase::Update);
  RegisterType<TGUIScroller>()
      .Field(u"scrollHandle", &TGUIScroller::scrollHandle)
      .Function(u"onScrollPositionChanged", &TGUIScroller::onScrollPositionChanged)
      .Function(u"onScrollHandleChange", &TGUIScroller::onScrollHandleChange)
      .Method(u"Create", &TGUIScroller::Create)
      .Method(u"SetCurrentValue", &TGUIScroller::SetCurrentValue)
      .Method(u"SetRelativeValue", &TGUIScroller::SetRelativeValue)
      .Method(u"Resize", &TGUIScroller::Resize)
      .Method(u"IsAppearanceChanged", &TGUIScroller::IsAppearanceChanged)
      .Method(u"ScrollerHasFocus", &TGUIScroller::ScrollerHasFocus)
      .Method(u"DrawContent", &TGUIScroller::DrawContent);
  RegisterType<TGUIScrollerSimple>()
      .Field(u"progressRect", &TGUIScrollerSimple::progressRect)
      .Field(u"progressRectHovered", &TGUIScrollerSimple::progressRectHovered)
      .Method(u"Create", &TGUIScrollerSimple::Create)
      .Method(u"Resize", &TGUIScrollerSimple::Resize)
      .Method(u"Update", &TGUIScrollerSimple::Update)
      .Method(u"DrawContent", &TGUIScrollerSimple::DrawContent);
}
