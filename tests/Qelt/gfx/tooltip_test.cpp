/*
 * Creates tooltips directly and checks their timing, sizes, fading, placement and drawing. The
 * fixture sets the timer to ten updates a second, so one Update is worth 0.1 s and fade values can
 * be worked out by hand. Drawing is checked through recorded draw calls instead of pixels. A new
 * tooltip starts disabled: it neither ages nor draws until a test sets enabled. The header and
 * icon sprites and the switch for cached pictures are static members shared by all tooltips, so a
 * test that sets one has to put it back.
 */
#include "Qelt/gfx/tooltip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/deltatimer.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "fontfixture.h"

namespace {

class EntityTooltipTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    InitModuleTooltip();
    GetDeltaTimer()->Init(10, -1, 60);
    GetBitmapFontManager()->Add(u"default", u"fake.ttf", 12, 0);
  }
  // The rectangles drawn, as "x y w h alpha r".
  std::vector<String> Rects() const {
    std::vector<String> rects;
    for (const DrawCall& call : recorder->calls) {
      if (call.name != u"DrawRect") continue;
      // Dropping nine characters removes "DrawRect" and the space after it, which leaves the four
      // numbers. Only the red part of the colour is added, enough to tell black from white.
      String text = call.ToString().substr(9) + u" " + FormatNumber(call.state.alpha) + u" " +
                    IntToText(call.state.colorR);
      rects.push_back(text);
    }
    return rects;
  }
  static String FormatNumber(float value) { return FromAscii(FormatGeneral(value, 3, false)); }
};

}  // namespace

TEST_F(EntityTooltipTest, LifetimeAndFadingTimes) {
  auto tooltip = TTooltip::Create(u"Title", u"", 10, 10, 0, 0, 1500);
  EXPECT_FLOAT_EQ(tooltip->_startLifetime, 1.5f);
  EXPECT_FLOAT_EQ(tooltip->_startFadingTime, 0.1f);
  EXPECT_FLOAT_EQ(tooltip->lifetime, 1.5f);
  EXPECT_EQ(tooltip->tooltipImage, -1);
  // Create takes milliseconds, the fields hold seconds. The usual fade lasts 0.1 s, but here that
  // would be the whole life, so the fade gets half of it, 0.05 s.
  auto brief = TTooltip::Create(u"Title", u"", 0, 0, 0, 0, 100);
  EXPECT_FLOAT_EQ(brief->_startLifetime, 0.1f);
  EXPECT_FLOAT_EQ(brief->_startFadingTime, 0.05f);
  EXPECT_EQ(tooltip->GetID(), brief->GetID() - 1) << "ids of the entity counter";

  // The order follows the lifetime left: 0.05 s against 1.5 s sorts first. The percentage is the
  // part still left, 0.05 / 0.1 = 0.5.
  brief->lifetime = 0.05f;
  EXPECT_EQ(brief->Compare(Value(tooltip)), -1);
  EXPECT_EQ(tooltip->Compare(Value(brief)), 1);
  EXPECT_FLOAT_EQ(brief->GetLifePercentage(), 0.5f);
}

TEST_F(EntityTooltipTest, SizesFollowTheTexts) {
  auto tooltip = TTooltip::Create(u"A", u"", 0, 0, 0, 0, 1000);
  EXPECT_EQ(tooltip->GetWidth(), 132);
  EXPECT_EQ(tooltip->GetHeight(), 12);
  // With one argument the width applies to title and content alike; a second argument sets the
  // content apart.
  tooltip->SetMinTitleAndContentWidth(200);
  EXPECT_EQ(tooltip->_minTitleWidth, 200);
  EXPECT_EQ(tooltip->_minContentWidth, 200);
  tooltip->SetMinTitleAndContentWidth(50, 40);
  EXPECT_EQ(tooltip->_minContentWidth, 40);

  // Back to 120 for both, since the cap for long text further down is worked out from this value:
  // 120 - 5 - 7 = 108.
  tooltip->SetMinTitleAndContentWidth(120);
  tooltip->SetContent(u"abc");
  const int textWidth = static_cast<int>(std::ceil(TTooltip::contentFont->GetWidth(u"abc")));
  EXPECT_EQ(tooltip->GetContentInnerWidth(), textWidth);
  EXPECT_EQ(tooltip->GetContentHeight(textWidth),
            static_cast<int>(TTooltip::contentFont->GetBlockHeight(u"abc", textWidth, -1)) + 3 + 4);
  EXPECT_EQ(tooltip->GetHeight(), 12 + tooltip->GetContentHeight(textWidth));
  tooltip->SetContent(String(60, u'x'));
  EXPECT_EQ(tooltip->GetContentInnerWidth(), 120 - 5 - 7) << "capped by the content width";

  // A size set on the area wins over the one computed from the texts.
  tooltip->area->SetWH(90, 40);
  EXPECT_EQ(tooltip->GetWidth(), 90);
  EXPECT_EQ(tooltip->GetHeight(), 40);
}

TEST_F(EntityTooltipTest, TextsMarkThePictureDirtyOnlyWhenTheyChange) {
  auto tooltip = TTooltip::Create(u"Title", u"Text", 0, 0, 0, 0, 1000);
  // Cleared by hand, so that a flag raised later can only come from the setters under test.
  tooltip->dirtyImage = 0;
  tooltip->SetTitle(u"Title");
  tooltip->SetContent(u"Text");
  EXPECT_EQ(tooltip->dirtyImage, 0);
  tooltip->SetTitle(u"Other");
  EXPECT_EQ(tooltip->dirtyImage, 1);
}

TEST_F(EntityTooltipTest, LivesFadesAndDisablesItself) {
  auto tooltip = TTooltip::Create(u"Title", u"", 100, 100, 0, 0, 300);
  tooltip->Update();
  EXPECT_FLOAT_EQ(tooltip->lifetime, 0.3f) << "disabled: no update";
  tooltip->enabled = 1;
  tooltip->Update();  // 0.2 s left, above the fading time of 0.1
  EXPECT_FLOAT_EQ(tooltip->fadeValue, 1.0f);
  EXPECT_FLOAT_EQ(tooltip->_aliveTime, 0.1f);
  // The next update leaves 0.05 s, which is inside the fading time of 0.1 s, so this one fades
  // where the previous one did not.
  tooltip->lifetime = 0.15f;
  tooltip->Update();
  EXPECT_FLOAT_EQ(tooltip->fadeValue, 0.72f) << "(1 - 0.1) x 0.8";
  tooltip->Hover();
  EXPECT_FLOAT_EQ(tooltip->fadeValue, 1.0f);
  EXPECT_FLOAT_EQ(tooltip->lifetime, 0.3f);
  // Three steps of 0.1 s use up the 0.3 s that Hover restored. The fourth makes sure the end is
  // reached even if float rounding leaves a tiny rest.
  for (int i = 0; i < 4; ++i) tooltip->Update();
  EXPECT_EQ(tooltip->enabled, 0);
  EXPECT_FLOAT_EQ(tooltip->_aliveTime, 0);
  EXPECT_GE(tooltip->fadeValue, 0);

  // A long fade never goes below transparent.
  auto slow = TTooltip::Create(u"Title", u"", 100, 100, 0, 0, 5000);
  slow->enabled = 1;
  // A fading time longer than the life makes the fade start with the first update. Steps are now
  // 0.5 s: (1 - 0.5) x 0.8 = 0.4, then (0.4 - 0.5) x 0.8 would be negative and has to stop at 0.
  // With 4 s left the tooltip is still enabled.
  slow->_startFadingTime = 10;
  GetDeltaTimer()->Init(2, -1, 60);
  slow->Update();
  slow->Update();
  EXPECT_EQ(slow->enabled, 1);
  EXPECT_FLOAT_EQ(slow->fadeValue, 0);
}

TEST_F(EntityTooltipTest, StaysOnTheScreen) {
  auto left = TTooltip::Create(u"Title", u"", -30, 10, 0, 0, 1000);
  left->enabled = 1;
  left->Update();
  EXPECT_FLOAT_EQ(left->area->GetX(), 0);
  // On the 800 x 600 screen this 132 x 12 box starts 30 pixels too far right and 5 too low, so
  // both axes have to be corrected.
  auto right = TTooltip::Create(u"Title", u"", 800 - 132 + 30, 600 - 12 + 5, 0, 0, 1000);
  right->enabled = 1;
  right->Update();
  EXPECT_FLOAT_EQ(right->area->GetX(), 800 - 132);
  EXPECT_FLOAT_EQ(right->area->GetY(), 600 - 12);
}

TEST_F(EntityTooltipTest, DrawsShadowFrameBackgroundAndTitle) {
  auto tooltip = TTooltip::Create(u"Hi", u"", 20, 30, 0, 0, 1000);
  tooltip->Render();
  EXPECT_TRUE(recorder->calls.empty()) << "disabled: nothing drawn";
  tooltip->enabled = 1;
  tooltip->fadeValue = 0.5f;
  // An unusual colour and alpha, to show two things: the alpha multiplies with the fade (0.8 x 0.5
  // = 0.4 for frame and background), and Render puts both back when it is done.
  GetDrawingLayer().SetColor(1, 2, 3);
  GetDrawingLayer().SetAlpha(0.8f);
  tooltip->Render();
  // The order matters because later rectangles cover earlier ones: two shadows offset by 2 and 1
  // pixels, the black frame, then the background inset by 1 on each side.
  EXPECT_EQ(Rects(), (std::vector<String>{u"22 32 132 12 0.15 0", u"21 31 132 12 0.05 0",
                                          u"20 30 132 12 0.4 0", u"21 31 130 10 0.4 255"}));
  // The title's two glyphs in (50, 50, 50), after their black shadow.
  std::vector<int> glyphColours;
  for (const DrawCall& call : GlyphDraws()) glyphColours.push_back(call.state.colorR);
  EXPECT_EQ(glyphColours, (std::vector<int>{0, 0, 50, 50}));
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 6);
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 0.8f);
}

TEST_F(EntityTooltipTest, HeaderColours) {
  auto tooltip = TTooltip::Create(u"Hi", u"", 0, 0, 0, 0, 1000);
  const int expected[][3] = {{250, 250, 250}, {200, 250, 200}, {250, 150, 150}, {200, 200, 250}};
  for (int type = 0; type < 4; ++type) {
    tooltip->titleBGtype = type;
    tooltip->SetHeaderColor();
    int r, g, b;
    GetDrawingLayer().GetColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}),
              (std::vector<int>{expected[type][0], expected[type][1], expected[type][2]}));
  }
  // The loop ended with type 3, whose red is 200, so that value must survive the call.
  tooltip->titleBGtype = 7;
  tooltip->SetHeaderColor();
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r, 200) << "unknown types leave the colour";
}

TEST_F(EntityTooltipTest, HeaderSpriteIconAndCachedPicture) {
  auto tooltip = TTooltip::Create(u"Hi", u"", 20, 30, 0, 0, 1000);
  const int plainTitle = tooltip->GetTitleInnerWidth();
  auto header = std::make_shared<TSprite>();
  header->InitFromImage(TImage::Create(4, 20, 1, 0), u"header", 0);
  auto icons = std::make_shared<TSprite>();
  // Three frames on a 30 pixel wide sheet are 10 pixels each. The title grows by that width plus a
  // gap of 2, and frame 1 is read from source x 10.
  icons->InitFromImage(TImage::Create(30, 10, 1, 0), u"icons", 3);
  TTooltip::headerSprite = header;
  TTooltip::iconSprite = icons;
  tooltip->tooltipImage = 1;
  EXPECT_EQ(tooltip->GetTitleHeight(), 20);
  EXPECT_EQ(tooltip->GetTitleInnerWidth(), plainTitle + 10 + 2);
  tooltip->enabled = 1;
  tooltip->Render();
  bool iconDrawn = false;
  for (const DrawCall& call : recorder->calls) {
    iconDrawn |=
        call.image == icons->Sheet() && call.args[0] == 21 && call.args[1] == 31 && call.args[4] == 10;
  }
  EXPECT_TRUE(iconDrawn) << "frame 1 at the inner box";
  TTooltip::headerSprite = nullptr;
  TTooltip::iconSprite = nullptr;

  recorder->calls.clear();
  tooltip->image = TImage::Create(50, 25, 1, 0);
  // Marks the picture as up to date, so that the 50 x 25 image set here is used as it is.
  tooltip->dirtyImage = 0;
  EXPECT_EQ(tooltip->GetWidth(), 132) << "the picture counts only while cached pictures are used";
  TTooltip::useCachedImage = 1;
  EXPECT_EQ(tooltip->GetWidth(), 50);
  EXPECT_EQ(tooltip->GetHeight(), 25);
  tooltip->Render();
  // Reset ahead of the ASSERT, which leaves the test at once when it fails and would skip a reset
  // placed after it.
  TTooltip::useCachedImage = 0;
  ASSERT_EQ(recorder->calls.size(), 3u);
  EXPECT_EQ(recorder->calls[2].image, tooltip->image.get());
  EXPECT_EQ(recorder->calls[2].args[0], 20);
}
