/*
 * Drives the scrollers through whole frames of simulated mouse input and checks the requests they
 * send and the values and rectangles they keep. A scroller announces a request as a
 * guiobject.onScrollPositionChanged event, and ScrollLog turns it into a short text that the tests
 * compare. ScrollerTest supplies a 300 x 200 parent at (100, 100), from which the expected pixel
 * positions follow. A frame lasts 15 ms, so frame counts stand for hold times and for pauses
 * between clicks. The last test draws the scroll widgets in four looks, compares their brightness
 * and saves the picture.
 */
#include "Qelt/gfx/guiscroller.h"

#include "Qelt/core/reflection.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/pixmapfile.h"
#include "widgetfixture.h"
#include "widgettesting.h"

namespace {

// The scroll requests as "direction amount", "direction" or "percentage value" (+ " slider" when a
// slider sent it), with the sender's name.
class ScrollLog {
 public:
  ScrollLog() {
    EventManager().registerListenerFunction(u"guiobject.onScrollPositionChanged", [this](TEventBase& event) {
      const auto data = event.GetData();
      String text;
      if (data->Has(u"direction")) text = data->GetString(u"direction");
      if (data->Has(u"scrollAmount")) text += u" " + IntToText(data->GetInt(u"scrollAmount"));
      // A percentage replaces the text built so far while the slider mark is appended, so this
      // check has to stand between the two: a drag to the middle reads "percentage 0.5 slider".
      if (data->GetString(u"changeType") == u"percentage") text = u"percentage " + FormatPercentage(data);
      if (data->Has(u"sendingSlider")) text += u" slider";
      entries.push_back(text);
      // Entries and senders grow together, so one index finds a request's text and its sender.
      senders.push_back(event.GetSender());
      return 0;
    });
  }
  static String FormatPercentage(const std::shared_ptr<TData>& data) {
    return FromUtf8(FormatGeneral(data->GetDouble(u"percentage"), 3, false));
  }
  std::vector<String> entries;
  std::vector<Value> senders;
};

class ScrollerTest : public WidgetTest {
 protected:
  ScrollerTest() {
    InitModuleGUIScroller();
    LoadGuiSprites();
    parent = TTestWidget::Make(100, 100, 300, 200, u"list");
  }

  // The screen centre of a widget.
  static std::pair<int, int> Centre(const TGUIobject& widget) {
    return {TruncToInt(widget.GetScreenX() + widget.GetScreenWidth() / 2),
            TruncToInt(widget.GetScreenY() + widget.GetScreenHeight() / 2)};
  }
  // A click on the widget's centre, after a pause so that it starts a click series of its own.
  void ClickOn(const TGUIobject& widget) {
    // 20 frames of 15 ms make 300 ms. The centre is read only after them, so it is where the
    // widget stands when the click comes.
    Frames(20);
    const auto [x, y] = Centre(widget);
    Click(x, y);
  }

  std::shared_ptr<TTestWidget> parent;
};

}  // namespace

TEST_F(ScrollerTest, TypeRecordsWithSuperTypesAndFields) {
  TTypeId* base = TTypeId::ForName(u"TGUIScrollerBase");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->SuperType(), TTypeId::ForName(u"TGUIobject"));
  EXPECT_EQ(TTypeId::ForName(u"TGUIScroller")->SuperType(), base);
  EXPECT_EQ(TTypeId::ForName(u"TGUIScrollerSimple")->SuperType(), base);
  auto scroller = NewWidget<TGUIScroller>(parent);
  for (const char16_t* field :
       {u"mouseDownTime", u"guiButtonMinus", u"guiButtonPlus", u"minValue", u"maxValue", u"begunAMouseDown",
        u"currentValue", u"_orientation", u"scrollHandle"}) {
    // Stops at the first missing field, because the reads below use the result of FindField
    // without a check.
    ASSERT_TRUE(TTypeId::ForObject(Value(scroller))->FindField(field)) << ToUtf8(field);
  }
  EXPECT_EQ(TTypeId::ForObject(Value(scroller))->FindField(u"mouseDownTime")->Get(scroller).Text(), u"250");
  EXPECT_EQ(TTypeId::ForObject(Value(scroller))->FindField(u"maxValue")->Get(scroller).Text(),
            DoubleToText(100));
  EXPECT_TRUE(TTypeId::ForName(u"TGUIScrollerSimple")->FindField(u"progressRect"));
  EXPECT_TRUE(TTypeId::ForName(u"TGUIScrollerSimple")->FindField(u"progressRectHovered"));
  EXPECT_TRUE(base->FindFunction(u"onButtonClick"));
  EXPECT_TRUE(TTypeId::ForName(u"TGUIScroller")->FindFunction(u"onScrollHandleChange"));
}

// The figures follow from a 300 x 200 parent and a thickness of 22: x is 300 - 22 = 278 and the
// lower button starts at 200 - 22 = 178. The slider starts at 22 - 3 = 19 and is 200 - 2 * 19 =
// 162 long. Turned sideways it is 300 - 2 * 19 = 262 long.
TEST_F(ScrollerTest, AVerticalScrollerSitsAlongItsParentsRightEdgeWithTheSliderBetweenTheButtons) {
  auto scroller = NewWidget<TGUIScroller>(parent);
  EXPECT_EQ(scroller->GetParentObject(), parent);
  EXPECT_EQ(scroller->rect->SerializeTRectangleToString(), u"278,0,22,200");
  EXPECT_EQ(scroller->guiButtonMinus->rect->SerializeTRectangleToString(), u"0,0,22,22");
  EXPECT_EQ(scroller->guiButtonPlus->rect->SerializeTRectangleToString(), u"0,178,22,22");
  EXPECT_EQ(scroller->guiButtonMinus->direction, u"Up");
  EXPECT_EQ(scroller->guiButtonPlus->spriteButtonBaseName, u"gfx_gui_button.rounded");
  const auto& slider = scroller->scrollHandle;
  EXPECT_EQ(slider->rect->SerializeTRectangleToString(), u"0,19,22,162") << "3 pixels over each button";
  EXPECT_EQ(slider->direction, TGUISlider::DIRECTION_DOWN);
  EXPECT_EQ(slider->_handleDim->x, 22);
  EXPECT_EQ(slider->_showFilledGauge, 0);
  EXPECT_EQ(slider->_gaugeAlpha, 0.5f);
  for (const GUIObjectPtr& widget : {GUIObjectPtr(scroller), GUIObjectPtr(scroller->guiButtonMinus)}) {
    EXPECT_FALSE(widget->hasOption(TGUIobject::FLAG_FOCUS_ON_MOUSE_DOWN));
  }

  EXPECT_EQ(scroller->SetOrientation(1), 1);
  EXPECT_EQ(scroller->SetOrientation(1), 0) << "unchanged";
  EXPECT_EQ(scroller->guiButtonMinus->direction, u"Left");
  EXPECT_EQ(scroller->guiButtonPlus->direction, u"Right");
  EXPECT_EQ(scroller->rect->GetW(), 300);
  EXPECT_EQ(scroller->rect->GetH(), 22);
  EXPECT_EQ(scroller->guiButtonPlus->rect->SerializeTRectangleToString(), u"278,0,22,22");
  EXPECT_EQ(slider->rect->SerializeTRectangleToString(), u"19,0,262,22");
  EXPECT_EQ(slider->direction, TGUISlider::DIRECTION_RIGHT);
}

TEST_F(ScrollerTest, ValueRangesAndRelativeValues) {
  auto scroller = NewWidget<TGUIScroller>(parent);
  EventLog log({u"guiobject.onChangeValue"});
  scroller->SetValueRange(0, 500);
  // The slider keeps its own scale of 0 to 100 whatever the scroller's range, so 250 of 500 shows
  // there as 50.
  EXPECT_EQ(scroller->SetRelativeValue(0.5f), 250);
  EXPECT_EQ(scroller->scrollHandle->GetCurrentValue(), 50) << "the slider follows";
  EXPECT_EQ(scroller->SetRelativeValue(100), 500) << "held at the end, like 1";
  EXPECT_EQ(scroller->GetRelativeValue(), 1.0f);
  scroller->SetCurrentValue(-20);
  EXPECT_EQ(scroller->currentValue, 0);
  EXPECT_EQ(scroller->scrollHandle->GetCurrentValue(), 0);
  EXPECT_GE(log.Only(u"guiobject.onchangevalue").size(), 3u);

  scroller->SetValueRange(100, 200);
  // The divisor is the width of the range, 200 - 100, and the value goes in without an offset, so
  // 150 gives 1.5, which is then held at 1.
  scroller->SetCurrentValue(150);
  EXPECT_EQ(scroller->GetRelativeValue(), 1.0f) << "measured from 0: 150 / 100";
  scroller->SetValueRange(0, 0);
  EXPECT_EQ(scroller->GetRelativeValue(), 0.0f);

  auto other = NewWidget<TGUIScroller>(parent);
  // A maximum below the minimum pulls the minimum down with it, so both become -5. A minimum set
  // too high gives way itself: 80 turns into 50 below.
  other->SetMaxValue(-5);
  EXPECT_EQ(other->minValue, -5);
  EXPECT_EQ(other->maxValue, -5);
  other->SetMaxValue(50);
  other->SetMinValue(80);
  EXPECT_EQ(other->minValue, 50) << "a minimum above the maximum becomes the maximum";
  EXPECT_EQ(other->maxValue, 50);
}

// A short click sends one request with a fixed amount, unlike a held button, whose requests carry
// no amount and leave the distance to the receiver.
TEST_F(ScrollerTest, AButtonClickRequestsFifteenPixelsInItsDirection) {
  auto scroller = NewWidget<TGUIScroller>(parent);
  ScrollLog log;
  ClickOn(*scroller->guiButtonPlus);
  ClickOn(*scroller->guiButtonMinus);
  EXPECT_EQ(log.entries, (std::vector<String>{u"down 15", u"up 15"}));
  EXPECT_EQ(log.senders[0].As<TGUIScroller>(), scroller);
  scroller->SetOrientation(1);
  scroller->SetPosition(0, 178);  // along the bottom, as a list places it
  ClickOn(*scroller->guiButtonPlus);
  EXPECT_EQ(log.entries.back(), u"right 15");
}

TEST_F(ScrollerTest, AHeldButtonRequestsEveryFrameOnlyAfterItsDelayAndNeverEndsInALongClick) {
  auto scroller = NewWidget<TGUIScroller>(parent);
  ScrollLog log;
  EventLog clicks({u"guiobject.OnClick"});
  const auto [x, y] = Centre(*scroller->guiButtonPlus);
  MoveMouse(x, y);
  input.PressMouse(1);
  Frames(16);  // held 240 ms: a short hold
  EXPECT_EQ(log.entries, std::vector<String>());
  EXPECT_EQ(MouseManager().GetDownTime(1), 240);
  // The 17th frame brings the hold to 255 ms, the first count past the mouseDownTime of 250. From
  // then on each frame adds one request, so 30 more frames make 31.
  Frame();
  EXPECT_EQ(log.entries, std::vector<String>{u"down"}) << "from 250 ms on";
  EXPECT_EQ(scroller->begunAMouseDown, 1);
  Frames(30);
  EXPECT_EQ(log.entries.size(), 31u);
  // The press has been spent on scrolling, so letting go must not count as a long click too. The
  // release also clears begunAMouseDown, which marks the hold in progress.
  EXPECT_FALSE(ReleaseEndsInLongClick([this] { Frame(); }));
  EXPECT_EQ(scroller->begunAMouseDown, 0);
  for (const String& entry : clicks.entries) EXPECT_EQ(entry.find(u"+2"), String::npos) << ToUtf8(entry);
}

TEST_F(ScrollerTest, DraggingTheSliderRequestsAPercentageAndMovesTheValue) {
  auto scroller = NewWidget<TGUIScroller>(parent);
  scroller->SetValueRange(0, 500);
  ScrollLog log;
  const auto& slider = scroller->scrollHandle;
  // The slider's gauge runs 156 pixels from y 100 + 19 + 3; its middle is at y 200.
  MoveMouse(389, 200);
  // The press alone sends a request, without a move. The slider's 50.5 is cut to 50, which the
  // scroller passes on as 0.5 and turns into 250 of its 500.
  input.PressMouse(1);
  Frames(2);
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back(), u"percentage 0.5 slider");  // 78 / 156 * 1.01 as an integer of 100
  EXPECT_EQ(log.senders.back().As<TGUIScroller>(), scroller);
  EXPECT_EQ(scroller->currentValue, 250);
  EXPECT_EQ(scroller->begunAMouseDown, 1);
  EXPECT_EQ(scroller->ScrollerHasFocus(), 1);
  // y 400 is below the gauge's end at 122 + 156 = 278, but the press stays with the slider and the
  // position is held at the end.
  MoveMouse(389, 400);
  Frame();
  EXPECT_EQ(log.entries.back(), u"percentage 1 slider");
  EXPECT_EQ(scroller->currentValue, 500);
  EXPECT_EQ(slider->GetCurrentValue(), 100);
  input.ReleaseMouse(1);
  Frames(3);
  EXPECT_EQ(scroller->begunAMouseDown, 0);
}

// Assigning currentValue does not move the slider; the next request from elsewhere brings it in
// line. Nothing in this test acts on that request, so the value stays 100 and the slider lands on
// 100 / 500 of its own 100, which is 20.
TEST_F(ScrollerTest, TheSliderFollowsRequestsItDidNotSend) {
  auto scroller = NewWidget<TGUIScroller>(parent);
  scroller->SetValueRange(0, 500);
  scroller->currentValue = 100;  // as a list sets it while it scrolls
  ClickOn(*scroller->guiButtonPlus);
  EXPECT_EQ(scroller->scrollHandle->GetCurrentValue(), 20);
}

TEST_F(ScrollerTest, DisabledButtonsSendNothingAndARemovedScrollerLeavesNoListeners) {
  // Counted before the scroller and the log exist, so a listener left behind by the scroller, its
  // buttons or its slider would show as a difference above one.
  const int listenersBefore = EventManager().GetRegisteredListenersCount();
  auto scroller = NewWidget<TGUIScroller>(parent);
  ScrollLog log;
  scroller->SetButtonStates(0, 1);
  EXPECT_FALSE(scroller->guiButtonMinus->IsEnabled());
  EXPECT_TRUE(scroller->guiButtonPlus->IsEnabled());
  ClickOn(*scroller->guiButtonMinus);
  EXPECT_EQ(log.entries, std::vector<String>());
  scroller->SetButtonStates(1, 1);
  ClickOn(*scroller->guiButtonMinus);
  EXPECT_EQ(log.entries, std::vector<String>{u"up 15"});

  const auto plus = scroller->guiButtonPlus;
  scroller->Remove();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listenersBefore + 1) << "only the log's listener";
  ClickOn(*plus);
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(ScrollerTest, ASimpleScrollerSetsTheValueWhereItsTrackIsClicked) {
  auto scroller = NewWidget<TGUIScrollerSimple>(parent);
  // The track is half the scroller's width and centred, so it starts 22 / 4 = 5.5 from the side.
  // It runs from 20 to the far button at 178, which makes 158; sideways it ends at 278, which
  // makes 258.
  EXPECT_EQ(scroller->progressRect->SerializeTRectangleToString(), u"5.50000000,20,11,158");
  ScrollLog log;
  Click(100 + 278 + 11, 100 + 20 + 79);  // the middle of the track
  EXPECT_EQ(log.entries, std::vector<String>{u"percentage 0.5"});
  EXPECT_EQ(scroller->currentValue, 50);
  EXPECT_FALSE(MouseManager().isClicked(1)) << "the click is consumed";
  EXPECT_EQ(scroller->progressRectHovered, 1);
  Frames(20);
  // One pixel from the left edge misses the track, which covers 5.5 to 16.5 across.
  Click(100 + 278 + 1, 100 + 100);  // beside the track
  EXPECT_EQ(log.entries.size(), 1u);
  ClickOn(*scroller->guiButtonPlus);
  EXPECT_EQ(log.entries.back(), u"down 15");

  scroller->SetOrientation(1);
  EXPECT_EQ(scroller->progressRect->SerializeTRectangleToString(), u"20,5.50000000,258,11");
}

namespace {

// The picture of every scroll widget in each look, drawn with the data folder's sprites.
class ScrollWidgetPictureTest : public ScrollerTest {
 protected:
  // The looks also index kColumnX and the column titles and are looped over from NORMAL to
  // DISABLED, so their order must match both.
  enum Look { NORMAL, HOVER, ACTIVE, DISABLED };
  static constexpr int kColumnX[] = {170, 360, 550, 740};
  static constexpr int kAway = 995;  // a mouse position over no widget

  // Brings the widget into the look (the mouse on the point for hover and active) and draws what
  // shows it.
  void Shoot(Look look, TGUIobject& drawn, TGUIobject& widget, int x, int y) {
    // The look is applied to widget but drawn is what gets painted: a scroller is shown through
    // its parent box. The three frames let the widget take in the mouse before it is drawn. The
    // release and the 20 frames after it keep this press from joining the next widget's in a
    // double click.
    if (look == DISABLED) widget.disable();
    MoveMouse(look == NORMAL ? kAway : x, look == NORMAL ? kAway : y);
    if (look == ACTIVE) input.PressMouse(1);
    Frames(3);
    drawn.Draw();
    input.ReleaseMouse(1);
    MoveMouse(kAway, kAway);
    Frames(20);
  }
  // The sum of the colour channels of the back buffer's area.
  int64_t Light(int x, int y, int w, int h) {
    int64_t sum = 0;
    auto pixels = GetDrawingLayer().GrabPixmap(x, y, w, h);
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        const uint32_t c = pixels->ReadPixel(px, py);
        sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
      }
    }
    return sum;
  }
};

}  // namespace

// One column for each look and one row for each kind of widget. The widgets of finished columns
// are not removed, so columns must not overlap, neither in the picture nor under the mouse.
TEST_F(ScrollWidgetPictureTest, EveryScrollWidgetInEveryLook) {
  SetBackground(50, 50, 50);
  DrawingLayer& layer = GetDrawingLayer();
  BitmapFontPtr font =
      GetBitmapFontManager()->Add(u"label", u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, 0);
  layer.SetColor(255, 255, 255);
  const char16_t* looks[] = {u"normal", u"hover", u"active", u"disabled"};
  for (int look = NORMAL; look <= DISABLED; ++look)
    font->draw(looks[look], static_cast<float>(kColumnX[look]), 10);
  const char16_t* rows[] = {u"arrow buttons",   u"slider",   u"slider, 4 steps",
                            u"vertical slider", u"scroller", u"horizontal scroller",
                            u"simple scroller"};
  const int rowY[] = {40, 90, 130, 170, 290, 430, 480};
  for (int row = 0; row < 7; ++row) font->draw(rows[row], 10, static_cast<float>(rowY[row]));

  for (int look = NORMAL; look <= DISABLED; ++look) {
    const int x = kColumnX[look];
    const auto l = static_cast<Look>(look);
    int dx = 0;
    for (const char16_t* direction : {u"Up", u"Down", u"Left", u"Right"}) {
      auto button = NewWidget<TGUIArrowButton>(TVec2D::Create(x + dx, 40), TVec2D::Create(22, 22), direction);
      Shoot(l, *button, *button, x + dx + 11, 51);
      dx += 32;
    }
    auto slider = NewWidget<TGUISlider>(TVec2D::Create(x, 90), TVec2D::Create(150, 20), u"40");
    slider->SetValueRange(0, 100);
    slider->SetValue(u"40");
    // At 40 of 100 the handle's centre is near 3 + 0.4 * 144 = 60.6, so the mouse is on it. A
    // press sets the value from the mouse, and a point this close barely shifts the handle.
    Shoot(l, *slider, *slider, x + 63, 100);

    auto stepped = NewWidget<TGUISlider>(TVec2D::Create(x, 130), TVec2D::Create(150, 20), u"");
    stepped->SetValueRange(0, 10);
    stepped->steps = 4;
    stepped->SetRenderMode(TGUISlider::RENDERMODE_DISCRETE);
    stepped->SetValue(u"5");
    Shoot(l, *stepped, *stepped, x + 75, 140);

    auto vertical = NewWidget<TGUISlider>(TVec2D::Create(x, 170), TVec2D::Create(20, 100), u"");
    vertical->SetValueRange(0, 100);
    vertical->SetDirection(TGUISlider::DIRECTION_UP);
    vertical->SetValue(u"70");
    // Upwards, 70 of 100 lies 30 % from the top: 3 + 0.3 * 94 = 31, so the handle is near y 201.
    Shoot(l, *vertical, *vertical, x + 10, 200);

    auto box = TTestWidget::Make(static_cast<float>(x), 290, 160, 120);
    auto scroller = NewWidget<TGUIScroller>(box);
    box->AddChild(scroller);  // as its list adopts it
    scroller->SetRelativeValue(0.3f);
    // Hovering needs a button, since the slider has no hover look: y 399 is 290 + 120 - 11, the
    // centre of the down button.
    Shoot(l, *box, *scroller, x + 149, look == ACTIVE ? 345 : 399);  // the handle, or the down button

    auto strip = TTestWidget::Make(static_cast<float>(x), 430, 160, 22);
    auto across = NewWidget<TGUIScroller>(strip);
    strip->AddChild(across);
    across->SetOrientation(1);
    across->SetPosition(0, 0);
    across->SetRelativeValue(0.6f);
    Shoot(l, *strip, *across, x + 149, 441);

    auto simpleBox = TTestWidget::Make(static_cast<float>(x), 480, 160, 120);
    auto simple = NewWidget<TGUIScrollerSimple>(simpleBox);
    simpleBox->AddChild(simple);
    simple->SetRelativeValue(0.5f);
    // Here the button is what gets pressed, at 480 + 120 - 11 = 589, while y 520 lies on the
    // track, which starts at 480 + 20.
    Shoot(l, *simpleBox, *simple, x + 149, look == ACTIVE ? 589 : 520);  // the track, or the down button
  }

  // Each look shows: active differs from normal (and from hover where there is a hover look),
  // disabled is darker. The slider has no hover look.
  const auto area = [&](int look, int y, int w, int h) { return Light(kColumnX[look], y, w, h); };
  // Each tuple is the top, width and height of an area: the Up button, the plain slider and the
  // upright scroller. The areas of a row have the same size and background, so their sums of light
  // compare directly.
  for (const auto& [y, w, h] : {std::tuple{40, 22, 22}, std::tuple{90, 150, 20}, std::tuple{290, 160, 120}}) {
    if (y != 90) {
      EXPECT_NE(area(HOVER, y, w, h), area(NORMAL, y, w, h)) << y;
    }
    EXPECT_NE(area(ACTIVE, y, w, h), area(HOVER, y, w, h)) << y;
    EXPECT_LT(area(DISABLED, y, w, h), area(NORMAL, y, w, h)) << y;
  }
  const String path = ArtifactPath("scroll_widgets.png");
  String error;
  EXPECT_TRUE(SavePixmapPNG(*driver->BackBuffer(), path, &error)) << ToUtf8(error);
}
