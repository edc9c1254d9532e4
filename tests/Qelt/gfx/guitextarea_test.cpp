// The text area: scrollers only for a text that does not fit, the text cache moved by scrolling
// inside its margin and rendered again beyond it (seen through the recording back end), the
// percentages, the wheel and the scroller buttons, wrapping again after a resize, the empty text.
#include "Qelt/platform/recordingrenderer.h"
#include "windowfixture.h"

namespace {

class TextAreaTest : public WindowTest {
 protected:
  // Numbered lines, one per line break.
  static String Lines(int count) {
    String text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? u"\n" : u"") + String(u"line ") + IntToText(i);
    return text;
  }
};

}  // namespace

TEST_F(TextAreaTest, ScrollersAppearOnlyWhileTheTextDoesNotFitAndTakeTheirRoomFromTheContent) {
  auto area = NewWidget<TGUITextArea>(V(100, 100), V(200, 100));
  const BitmapFontPtr font = area->GetFont();
  int fitting = 1;
  while (font->GetBlockHeight(Lines(fitting + 1), 3500, -1) <= 100) ++fitting;
  const float scrollerWidth = area->guiScrollerV->GetScreenWidth();
  const float scrollerHeight = area->guiScrollerH->GetScreenHeight();

  area->SetValue(Lines(fitting));
  EXPECT_FALSE(area->guiScrollerV->IsEnabled());
  EXPECT_FALSE(area->guiScrollerH->IsVisible());
  EXPECT_EQ(area->GetContentScreenWidth(), 200);
  EXPECT_EQ(area->guiTextPanel->GetScreenWidth(), 200);

  area->SetValue(Lines(fitting + 1));
  EXPECT_TRUE(area->guiScrollerV->IsEnabled());
  EXPECT_TRUE(area->guiScrollerV->IsVisible());
  EXPECT_FALSE(area->guiScrollerH->IsEnabled());
  EXPECT_EQ(area->GetContentScreenWidth(), 200 - scrollerWidth);
  EXPECT_EQ(area->guiTextPanel->GetScreenWidth(), 200 - scrollerWidth) << "the text runs up to the scroller";
  EXPECT_EQ(area->guiScrollerV->GetScreenX(), 300 - area->guiScrollerV->guiButtonMinus->GetScreenWidth());

  area->SetValue(String(40, u'x'));  // 280 wide, one line
  EXPECT_TRUE(area->guiScrollerH->IsEnabled());
  EXPECT_FALSE(area->guiScrollerV->IsEnabled());
  EXPECT_EQ(area->GetContentScreenHeight(), 100 - scrollerHeight);

  // A scroller taking room can make the text too wide the other way.
  area->SetValue(Lines(fitting + 1) + u"\n" + String(27, u'x'));  // 189: fits 200, not 200 - the scroller
  EXPECT_TRUE(area->guiScrollerV->IsEnabled());
  EXPECT_TRUE(area->guiScrollerH->IsEnabled());

  area->_verticalScrollerAllowed = 0;
  area->SetValue(Lines(fitting + 1));
  EXPECT_FALSE(area->guiScrollerV->IsEnabled());
}

TEST_F(TextAreaTest, ScrollingInsideThePreloadMarginMovesTheCacheAndBeyondItRendersItAgain) {
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(1000, 650));
  auto area = NewWidget<TGUITextArea>(V(100, 100), V(200, 100));
  area->SetValue(Lines(200));  // more than ten views: a margin of 400 above and below
  ASSERT_EQ(area->_textCacheImagePreload->y, 400);
  // Where the cache was drawn in the last frame, and how often it has been written.
  const auto drawn = [&] {
    recorder->calls.clear();
    DrawFrame();
    float y = -1;
    for (const DrawCall& call : recorder->calls) {
      if (call.name == u"DrawSubImageRect" && call.image == area->_textCacheImage.get())
        y = static_cast<float>(call.args[1]);
    }
    return std::pair{y, area->_textCacheImage->FrameVersion(0)};
  };
  const auto [top, rendered] = drawn();
  EXPECT_EQ(top, 100 - 400);
  struct Step {
    float scroll;
    float drawnAt;
    bool renderedAgain;
  };
  // clang-format off
  const Step steps[] = {
      {-150, 100 - 400 - 150, false},
      {-240, 100 - 400 - 390, false},
      {-20,  100 - 400,       true},   // 410 from the rendering: outside the margin
      {380,  100 - 400 + 380, false},  // back inside the new margin
  };
  // clang-format on
  uint64_t version = rendered;
  for (const Step& step : steps) {
    area->ScrollContent(0, step.scroll);
    const auto [y, now] = drawn();
    EXPECT_EQ(y, step.drawnAt) << step.scroll;
    EXPECT_EQ(now != version, step.renderedAgain) << step.scroll;
    version = now;
  }
  EXPECT_EQ(area->guiTextPanel->scrollPosition->y, -30);
}

TEST_F(TextAreaTest, TheVerticalPercentageBringsTheHorizontalPositionBackToTheStart) {
  auto area = NewWidget<TGUITextArea>(V(100, 100), V(200, 100));
  area->SetValue(Lines(30) + u"\n" + String(60, u'x'));
  area->ScrollContentTo(-50, -50);
  EXPECT_EQ(area->guiTextPanel->scrollPosition->x, -50);
  const float limit = area->guiTextPanel->scrollLimit->y;
  EXPECT_EQ(area->SetScrollPercentageY(0.5f), 0.5f * limit);
  EXPECT_EQ(area->guiTextPanel->scrollPosition->x, 0);
  EXPECT_EQ(area->guiScrollerV->GetRelativeValue(), 0.5f);
  EXPECT_EQ(area->IsAtBottom(), 0);
  EXPECT_EQ(area->SetScrollPercentageY(100), limit);
  EXPECT_EQ(area->IsAtBottom(), 1);
}

TEST_F(TextAreaTest, TheWheelScrollsByLinesAndTheScrollersByButtonAndShare) {
  auto area = NewWidget<TGUITextArea>(V(100, 100), V(200, 100));
  area->SetValue(Lines(30));
  const float line = area->GetLineHeight();
  const auto& scroll = *area->guiTextPanel->scrollPosition;
  MoveMouse(150, 150);
  input.ScrollWheel(-2);  // towards the user: down
  Frames(2);
  EXPECT_EQ(scroll.y, -2 * line);
  Frames(20);
  ClickOn(*area->guiScrollerV->guiButtonPlus);
  EXPECT_EQ(scroll.y, -2 * line - 15);
  auto share = TData::Create();
  share->AddString(u"changeType", u"percentage");
  share->AddNumber(u"percentage", 0.25);
  TEventSimple::Create(u"guiobject.onScrollPositionChanged", share, Value(area->guiScrollerV))->Trigger();
  EXPECT_EQ(scroll.y, 0.25f * area->guiTextPanel->scrollLimit->y);
}

TEST_F(TextAreaTest, WrappedTextIsSplitAgainAtTheNewWidthAfterAResize) {
  auto area = NewWidget<TGUITextArea>(V(100, 100), V(300, 400));
  area->SetWordwrap(1);
  area->SetValue(u"The evening news moves to eight because the film runs longer than planned tonight.");
  const BitmapFontPtr font = area->GetFont();
  const auto fitsIn = [&](float width) {
    for (const String& line : area->GetValueLines()) {
      if (font->GetWidth(line) > width) return false;
    }
    return true;
  };
  const std::size_t wide = area->GetValueLines().size();
  EXPECT_TRUE(fitsIn(300));
  area->Resize(150, 400);
  EXPECT_GT(area->GetValueLines().size(), wide);
  EXPECT_TRUE(fitsIn(150));
  EXPECT_EQ(area->GetTextDimension()->x, 150);
}

TEST_F(TextAreaTest, AnEmptyTextHasNoLinesAndAClearedCache) {
  auto area = NewWidget<TGUITextArea>(V(100, 100), V(200, 100));
  area->SetValue(u"Something");
  area->SetValue(u"");
  EXPECT_TRUE(area->GetValueLines().empty());
  const TPixmap& pixels = *area->GetTextImageCache()->FramePixmap(0);
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) ASSERT_EQ(pixels.ReadPixel(x, y), 0u) << x << "," << y;
  }
}
