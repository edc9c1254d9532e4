/*
 * Checks how a slider turns a text or a mouse position into its value, and how it draws that
 * value. SetValue holds the number in the range, snaps it to a step and stores it as text in
 * value; the getters then shape that text by valueType. SetValueByMouse reaches the same value
 * from the mouse position, so tests that call it first move the mouse and run a frame. The drawing
 * tests give each part a sprite of one solid colour and read single pixels of the back buffer to
 * see which part covers them.
 */
#include "Qelt/gfx/guislider.h"

#include "Qelt/core/reflection.h"
#include "widgetfixture.h"
#include "widgettesting.h"

namespace {

class SliderTest : public WidgetTest {
 protected:
  SliderTest() { InitModuleGUISlider(); }

  // A managed slider named "slider" (the event log's sender name is the widget's value, which the
  // slider uses for its number: the log shows "-" for it).
  static std::shared_ptr<TGUISlider> Make(float x, float y, float w, float h, double min = 0,
                                          double max = 100) {
    auto slider = NewWidget<TGUISlider>(TVec2D::Create(x, y), TVec2D::Create(w, h), u"");
    slider->SetValueRange(min, max);
    return slider;
  }
};

}  // namespace

TEST_F(SliderTest, TypeRecordWithSuperTypeFieldsAndConstants) {
  TTypeId* type = TTypeId::ForName(u"TGUISlider");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->SuperType(), TTypeId::ForName(u"TGUIobject"));
  for (const char16_t* field :
       {u"minValue", u"maxValue", u"valueType", u"limitValue", u"limitMinValue", u"limitMaxValue", u"steps",
        u"handleSpriteName", u"gaugeSpriteName", u"gaugeFilledSpriteName", u"renderMode", u"direction",
        u"_gaugeSprite", u"_gaugeFilledSprite", u"_handleSprite", u"_handleDim", u"_gaugeOffset",
        u"_gaugeAlpha", u"_showFilledGauge"}) {
    EXPECT_TRUE(type->Fields().end() != std::find_if(type->Fields().begin(), type->Fields().end(),
                                                     [&](const auto& f) { return f->Name() == field; }))
        << ToUtf8(field);
  }
  EXPECT_EQ(type->FindConstant(u"DIRECTION_DOWN")->GetInt(), 3);
  auto slider = Make(0, 0, 100, 20);
  EXPECT_EQ(type->FindField(u"gaugeFilledSpriteName")->Get(slider).Text(), u"gfx_gui_slider.gauge.filled");
  EXPECT_EQ(slider->_handleDim->x, 20) << "a square of the smaller side";
  EXPECT_EQ(slider->_handleDim->y, 20);
}

// With four steps over 0 to 10 a step is 2.5 wide. 3.8 gives ceil(1.52 - 0.5) = 2, so 5 is stored,
// while 1.25 gives ceil(0.5 - 0.5) = 0. Zero steps mean no snapping, and the range still applies.
TEST_F(SliderTest, ValuesAreHeldInTheRangeAndSnappedToStepsCountedFromZero) {
  struct Case {
    double min, max;
    int steps;
    const char16_t* text;
    double stored;
  };
  const Case cases[] = {
      {0, 10, 4, u"3.7", 2.5},  // 2.5 * ceil(3.7 / 2.5 - 0.5): the nearest step
      {0, 10, 4, u"3.8", 5},
      {0, 10, 4, u"1.25", 0},  // half way takes the lower step
      {0, 10, 4, u"1.3", 2.5},
      {0, 10, 4, u"8.75", 7.5},
      {0, 10, 4, u"11", 10},
      {0, 10, 0, u"-3", 0},
      {0, 10, 0, u"abc", 0},  // no number reads as 0
      {0, 10, 0, u"nan", 0},
      {10, 20, 0, u"3", 10},
      {0, 0, 0, u"5", 0},  // a fresh slider's empty range
                           // holds every value at 0
      {0, 0, 4, u"5", 0},  // and has no steps to divide by
  };
  for (const Case& c : cases) {
    auto slider = Make(0, 0, 100, 20, c.min, c.max);
    slider->valueType = TGUISlider::VALUETYPE_DOUBLE;
    // Set before SetValue, since snapping happens when a value is set and the stored text is read
    // right after.
    slider->steps = c.steps;
    slider->SetValue(c.text);
    EXPECT_EQ(slider->value, DoubleToText(c.stored)) << ToUtf8(c.text) << " steps " << c.steps;
  }
}

// Until limits are set the limit getters report the range itself, and they do so again once limits
// are disabled. In between, the narrower 2 to 6 decides: 9 becomes 6 and 1 becomes 2.
TEST_F(SliderTest, TheLimitRangeHoldsTheValueUntilDisabled) {
  auto slider = Make(0, 0, 100, 20, 0, 10);
  EXPECT_EQ(slider->GetLimitMaxValue(), 10);
  slider->SetLimitValueRange(2, 6);
  EXPECT_EQ(slider->GetLimitMinValue(), 2);
  slider->SetValue(u"9");
  EXPECT_EQ(slider->GetCurrentValue(), 6);
  slider->SetValue(u"1");
  EXPECT_EQ(slider->GetCurrentValue(), 2);
  slider->DisableLimitValue();
  EXPECT_EQ(slider->GetLimitMinValue(), 0);
  slider->SetValue(u"9");
  EXPECT_EQ(slider->GetCurrentValue(), 9);
}

TEST_F(SliderTest, TheValueTypeShapesTheReportedValue) {
  auto slider = Make(0, 0, 100, 20, -10, 10);
  slider->SetValue(u"7.9");
  EXPECT_EQ(slider->value, u"7.9000000000000004");
  EXPECT_EQ(slider->GetValue(), u"7");
  EXPECT_EQ(slider->GetCurrentValue(), 7);
  slider->SetValue(u"-7.9");
  EXPECT_EQ(slider->GetValue(), u"-7") << "truncated toward zero";
  // Such a text has to be read as a number before it is cut to an integer: taking just the digits
  // ahead of the point or exponent would give 1 instead of 0.
  slider->SetValue(u"0.00001");
  EXPECT_EQ(slider->GetValue(), u"0") << "a stored text in exponent form";
  // Set once and then read under two types: the type shapes only what GetValue reports, so the
  // stored text keeps its full precision when the type changes.
  slider->SetValue(u"7.9");
  slider->valueType = TGUISlider::VALUETYPE_FLOAT;
  EXPECT_EQ(slider->GetValue(), u"7.90000010");
  slider->valueType = TGUISlider::VALUETYPE_DOUBLE;
  EXPECT_EQ(slider->GetValue(), u"7.9000000000000004");
}

TEST_F(SliderTest, RelativeValuesAreMeasuredFromZero) {
  auto slider = Make(0, 0, 100, 20, 10, 20);
  slider->SetValue(u"15");
  EXPECT_EQ(slider->GetRelativeValue(), 1.0f) << "15 / 10, not offset by the range start";
  auto plain = Make(0, 0, 100, 20, 0, 10);
  // Without the double type the returned 2.5 would be cut to 2. With four steps of 2.5, the value
  // 7.5 is then step 3.
  plain->valueType = TGUISlider::VALUETYPE_DOUBLE;
  EXPECT_EQ(plain->SetRelativeValue(0.25f), 2.5);
  plain->steps = 4;
  plain->SetValue(u"7.5");
  EXPECT_EQ(plain->GetCurrentStep(), 3);
  // A range of width 0 cannot be divided by, so both directions give 0.
  auto empty = Make(0, 0, 100, 20, 0, 0);
  EXPECT_EQ(empty->GetRelativeValue(), 0.0f);
  EXPECT_EQ(empty->SetRelativeValue(0.5f), 0);
}

// The stored texts are compared, not the input or the reported integer: "5.0" is stored just like
// "5" and sends nothing, while "5.4" sends an event although GetValue stays at 5.
TEST_F(SliderTest, ChangeEventsOnlyForANewTextMouseEventsEveryTime) {
  auto slider = Make(100, 100, 200, 20);
  EventLog log({u"guiobject.onChangeValue", u"guislider.setValueByMouse"});
  slider->SetValue(u"5");
  slider->SetValue(u"5.0");
  slider->SetValue(u"5.4");  // the stored text changes, the integer value does not
  EXPECT_EQ(log.entries.size(), 2u);
  log.Clear();
  MoveMouse(150, 110);
  Frame();
  slider->SetValueByMouse();
  // The mouse has not moved, so the second call stores the same text and sends no change event,
  // but it still reports that the mouse set the value.
  slider->SetValueByMouse();
  EXPECT_EQ(log.Only(u"guiobject.onchangevalue").size(), 1u);
  EXPECT_EQ(log.Only(u"guislider.setvaluebymouse").size(), 2u);
}

TEST_F(SliderTest, AnEmptyRangeIgnoresTheMouse) {
  // Made without Make, which would set a range of 0 to 100. The mouse event is still sent although
  // the value cannot move.
  auto slider = NewWidget<TGUISlider>(TVec2D::Create(100, 100), TVec2D::Create(200, 20), u"");
  MoveMouse(250, 110);
  Frame();
  const String before = slider->value;
  EventLog log({u"guislider.setValueByMouse"});
  slider->SetValueByMouse();
  EXPECT_EQ(slider->value, before);
  EXPECT_EQ(slider->value, DoubleToText(0));
  EXPECT_EQ(log.entries.size(), 1u);
}

// The stretch is 101 / 100 for a range of 0 to 100. As the result is cut to an integer, without it
// 100 would be reached only at the very last point of the travel; with it each integer gets a
// share of about 188 / 101 = 1.9 pixels. The excess at the end is held at 100.
TEST_F(SliderTest, TheMousePositionSetsTheValueInEachDirection) {
  // Gauge 194 long (3 pixels inset on each side); the horizontal travel is the gauge minus the
  // inset again (188), stretched by (range + 1) / range.
  struct Case {
    int direction;
    int mouseX, mouseY;
    const char16_t* expected;
  };
  const Case cases[] = {
      {TGUISlider::DIRECTION_RIGHT, 197, 110, u"50"},  // 94 / 188 * 1.01
      {TGUISlider::DIRECTION_RIGHT, 299, 110, u"100"},
      {TGUISlider::DIRECTION_RIGHT, 90, 110, u"0"},
      {TGUISlider::DIRECTION_LEFT, 197, 110, u"50"},
      {TGUISlider::DIRECTION_LEFT, 150, 110, u"75"},  // (1 - 47 / 188) * 1.01
      {TGUISlider::DIRECTION_DOWN, 110, 200, u"50"},  // 97 / 194 * 1.01
      {TGUISlider::DIRECTION_DOWN, 110, 150, u"24"},
      {TGUISlider::DIRECTION_UP, 110, 150, u"76"},  // (1 - 47 / 194) * 1.01
  };
  for (const Case& c : cases) {
    // Relies on the order of the direction constants: both vertical ones come after both
    // horizontal ones.
    const bool vertical = c.direction >= TGUISlider::DIRECTION_UP;
    auto slider = Make(100, 100, vertical ? 20 : 200, vertical ? 200 : 20);
    slider->SetDirection(c.direction);
    MoveMouse(c.mouseX, c.mouseY);
    Frame();
    // Called directly, so the mouse need not be over the slider: x 90 lies left of it and is held
    // at 0.
    slider->SetValueByMouse();
    EXPECT_EQ(slider->GetValue(), c.expected) << c.direction << " at " << c.mouseX << "," << c.mouseY;
  }
}

TEST_F(SliderTest, ALeftClickMovesTheHandleARightClickDoesNot) {
  auto slider = Make(100, 100, 200, 20);
  Click(197, 110, 2);
  EXPECT_EQ(slider->GetValue(), u"0");
  Click(197, 110);
  EXPECT_EQ(slider->GetValue(), u"50");
}

TEST_F(SliderTest, DraggingTheHandleFollowsTheMouseAndNeverEndsInALongClick) {
  auto slider = Make(100, 100, 200, 20);
  MoveMouse(150, 110);
  input.PressMouse(1);
  Frames(2);
  EXPECT_EQ(GUIManager().GetFocus(), slider);
  MoveMouse(250, 110);
  Frame();
  EXPECT_EQ(slider->GetValue(), u"78");  // 147 / 188 * 1.01
  MoveMouse(400, 110);                   // past the end, off the slider: the press stays with it
  // 40 more frames of 15 ms add 600 ms to the hold, so the release comes well after a long press,
  // and it still must not count as a long click.
  Frames(40);
  EXPECT_EQ(slider->GetValue(), u"100");
  EXPECT_FALSE(ReleaseEndsInLongClick([this] { Frame(); }));
}

namespace {

// Sliders drawn with solid test sprites: the gauge blue, the filled gauge green, the handle red.
class SliderDrawingTest : public SliderTest {
 protected:
  // The three sprites share no colour, so one pixel is enough to tell which part is on top at that
  // place.
  SliderDrawingTest() {
    AddSprite(u"gfx_gui_slider.gauge", 16, 16, kBlue);
    AddSprite(u"gfx_gui_slider.gauge.filled", 16, 16, kGreen);
    AddSprite(u"gfx_gui_slider.handle", 20, 20, kRed);
  }
  static constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000;
};

}  // namespace

TEST_F(SliderDrawingTest, AContinuousSliderFillsUpToItsValueInItsDirection) {
  struct Case {
    int direction;
    const char16_t* value;
    uint32_t start, end;  // the gauge near its left or top end and near its other end, beside the handle
  };
  const Case cases[] = {
      {TGUISlider::DIRECTION_RIGHT, u"100", kGreen, kGreen},
      {TGUISlider::DIRECTION_LEFT, u"100", kGreen, kGreen},
      {TGUISlider::DIRECTION_UP, u"100", kGreen, kGreen},
      {TGUISlider::DIRECTION_DOWN, u"100", kGreen, kGreen},
      {TGUISlider::DIRECTION_RIGHT, u"0", kBlue, kBlue},
      {TGUISlider::DIRECTION_UP, u"0", kBlue, kBlue},
      {TGUISlider::DIRECTION_RIGHT, u"50", kGreen, kBlue},
      {TGUISlider::DIRECTION_LEFT, u"50", kBlue, kGreen},
      {TGUISlider::DIRECTION_UP, u"50", kBlue, kGreen},
      {TGUISlider::DIRECTION_DOWN, u"50", kGreen, kBlue},
  };
  for (const Case& c : cases) {
    const bool vertical = c.direction >= TGUISlider::DIRECTION_UP;
    auto slider = Make(100, 100, vertical ? 20 : 200, vertical ? 200 : 20);
    slider->SetDirection(c.direction);
    slider->SetValue(c.value);
    // All cases use the same spot, so the picture is cleared first and the slider is removed at
    // the end of its turn.
    GetDrawingLayer().Cls();
    slider->Draw();
    const String what = u"direction " + IntToText(c.direction) + u" value " + c.value;
    // The gauge runs from 103 to 296; the handle takes 20 pixels at either end or 190 to 209.
    EXPECT_EQ(vertical ? PixelAt(110, 125) : PixelAt(125, 110), c.start) << ToUtf8(what);
    EXPECT_EQ(vertical ? PixelAt(110, 270) : PixelAt(270, 110), c.end) << ToUtf8(what);
    slider->Remove();
  }
}

TEST_F(SliderDrawingTest, TheHandleIsCentredOnTheValueOrInItsStepsCell) {
  auto slider = Make(100, 100, 200, 20, 0, 100);
  slider->SetValue(u"50");
  slider->Draw();
  // Gauge 194 from x 103: the 20-pixel handle centred on 97 of it covers 190 to 209.
  EXPECT_EQ(PixelAt(190, 110), kRed);
  // The filled part ends under the handle at 103 + 97 = 200, so the pixels just beside the handle
  // differ: filled on the left, plain gauge on the right.
  EXPECT_EQ(PixelAt(189, 110), kGreen);
  EXPECT_EQ(PixelAt(209, 110), kRed);
  EXPECT_EQ(PixelAt(210, 110), kBlue);
  // Five cells of 38 from x 104; at step 2 of 4 the first two are filled and the handle stands
  // in the third (103 + 76 + 9 = 188 to 207).
  auto stepped = Make(100, 200, 200, 20, 0, 10);
  stepped->steps = 4;
  stepped->SetRenderMode(TGUISlider::RENDERMODE_DISCRETE);
  stepped->SetValue(u"5");
  stepped->Draw();
  // The probes are 38 apart, one in the middle of each cell, except in the third, where x 190 is
  // on the handle. That cell starts at 180, and (38 - 20) / 2 = 9 centres the handle in it.
  EXPECT_EQ(PixelAt(122, 210), kGreen);
  EXPECT_EQ(PixelAt(160, 210), kGreen);
  EXPECT_EQ(PixelAt(190, 210), kRed);
  EXPECT_EQ(PixelAt(236, 210), kBlue);
  EXPECT_EQ(PixelAt(274, 210), kBlue);
}

TEST_F(SliderDrawingTest, SpritesAreLookedUpByNameWhenDrawnAndTheHeldHandleIsActive) {
  // Drops the sprites that the fixture's constructor added, so that the first draw finds none of
  // the slider's names.
  TRegistry::ResetForTests();
  reader = std::make_shared<TRegistryLoader>();  // only the placeholders
  auto slider = Make(100, 100, 200, 20);
  Frame();  // a fresh widget counts as pressed until its first update
  slider->Draw();
  EXPECT_EQ(slider->_gaugeSprite->name, u"defaultsprite") << "the placeholder while the sprite is missing";
  EXPECT_FALSE(slider->IsAppearanceChanged());
  AddSprite(u"gfx_gui_slider.gauge", 16, 16, kBlue);
  AddSprite(u"gfx_gui_slider.handle", 20, 20, kRed);
  AddSprite(u"gfx_gui_slider.handle.active", 20, 20, 0xFFFF00);
  // The same slider is drawn again without being told of the new sprites: it looks the names up
  // anew and replaces the placeholder it had kept.
  slider->Draw();
  EXPECT_EQ(PixelAt(150, 110), kBlue) << "without a filled sprite the gauge serves for both";
  EXPECT_EQ(PixelAt(105, 110), kRed);
  EXPECT_EQ(slider->_gaugeSprite->name, u"gfx_gui_slider.gauge");
  EXPECT_TRUE(slider->IsAppearanceChanged()) << "a sprite found marks the look as changed";
  // The press also sets the value: 2 / 188 * 1.01 of 100 is cut to 1, so the handle stays at the
  // left end, under the mouse.
  MoveMouse(105, 110);
  input.PressMouse(1);
  Frames(2);
  slider->Draw();
  EXPECT_EQ(PixelAt(105, 110), 0xFFFF00u) << "the active handle while held";
}
