/*
 * Drives tooltips through their steps of inactive, dwelling, active and fading out, and checks
 * timing, placement, sizes and drawing. Time passes through Frame and the test clock, so delays
 * are measured in exact milliseconds. A tooltip changes step in Update, which reads the mouse
 * against its parent area, or takes its hover state from the widget that manages it. Tests about
 * looks skip the dwell by calling SetStep. A second fixture loads the real GUI sprites for the
 * variant with an arrow and a sprite background. How long a tooltip dwells also depends on whether
 * another one was active shortly before, so the order of events within a test matters.
 */
#include "Qelt/gfx/tooltipbase.h"

#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/platform/numeric.h"
#include "guifixture.h"

namespace {

using T = TTooltipBase;

class TooltipTest : public GUITest {
 protected:
  // A 100 x 40 tooltip over the parent area.
  static std::shared_ptr<T> Make(float px, float py, float pw, float ph) {
    auto tooltip = std::make_shared<T>();
    // The fixed 100 x 40 area keeps the expected positions independent of fonts and texts.
    tooltip->Initialize(u"Title", u"Text", TRectangle::Create(0, 0, 100, 40));
    tooltip->parentArea = TRectangle::Create(px, py, pw, ph);
    return tooltip;
  }
  // Updates every 10 ms until the step is reached; the milliseconds it took, or -1.
  int UntilStep(T& tooltip, int step, int limit = 3000) {
    for (int gone = 0; gone <= limit; gone += 10) {
      // Update runs before the check and before time moves on, so a step that is already due
      // counts as 0 ms. Times come out in tens, which is why the tests allow a range of 10 ms
      // above the exact value.
      tooltip.Update();
      if (tooltip.IsStep(step)) return gone;
      Frame(10);
    }
    return -1;
  }
  void Hover(T& tooltip, bool on) {
    const auto& area = *tooltip.parentArea;
    // The point for "off" lies outside the parent areas that the tests hover. The frame of 0 ms
    // passes the new position on without using up any of the time being measured.
    MoveMouse(on ? TruncToInt(area.GetXCenter()) : 990, on ? TruncToInt(area.GetYCenter()) : 640);
    Frame(0);
  }
};

}  // namespace

TEST_F(TooltipTest, ADefaultTooltipDwellsShowsAndFades) {
  auto tooltip = Make(400, 300, 50, 20);
  EXPECT_TRUE(tooltip->IsStep(T::STEP_INACTIVE));
  tooltip->Update();
  EXPECT_TRUE(tooltip->IsStep(T::STEP_INACTIVE));
  Hover(*tooltip, true);
  tooltip->Update();
  EXPECT_TRUE(tooltip->IsStep(T::STEP_DWELLING));
  EXPECT_TRUE(tooltip->HasOption(T::OPTION_HOVERED));
  const int dwell = UntilStep(*tooltip, T::STEP_ACTIVE);
  EXPECT_GE(dwell, 1250);
  EXPECT_LE(dwell, 1260);
  // Half a second more, five times the length of a fade, would reveal a tooltip that ends by
  // itself.
  Frames(50, 10);
  tooltip->Update();
  EXPECT_TRUE(tooltip->IsStep(T::STEP_ACTIVE));  // no lifetime: shown while hovered
  Hover(*tooltip, false);
  tooltip->Update();
  EXPECT_TRUE(tooltip->IsFadingOut());
  EXPECT_FALSE(tooltip->HasOption(T::OPTION_HOVERED));
  // Leaving the parent starts a fade of 100 ms; the tooltip does not vanish at once.
  const int fade = UntilStep(*tooltip, T::STEP_INACTIVE);
  EXPECT_GE(fade, 100);
  EXPECT_LE(fade, 110);
  // Soon after another tooltip was active the dwell is short.
  auto next = Make(100, 300, 50, 20);
  Hover(*next, true);
  next->Update();
  const int shortDwell = UntilStep(*next, T::STEP_ACTIVE);
  EXPECT_GE(shortDwell, 250);
  EXPECT_LE(shortDwell, 260);
}

TEST_F(TooltipTest, AHoverThatEndsDuringTheDwellCancelsIt) {
  auto tooltip = Make(400, 300, 50, 20);
  Hover(*tooltip, true);
  tooltip->Update();
  // In total 1300 ms pass, more than the full dwell of 1250. The dwell has therefore run out at
  // the next Update, and just the lost hover decides that the tooltip goes back to inactive
  // instead of showing.
  Frame(500);
  Hover(*tooltip, false);
  Frame(800);
  tooltip->Update();
  EXPECT_TRUE(tooltip->IsStep(T::STEP_INACTIVE));
}

TEST_F(TooltipTest, ALifetimeKeepsTheTooltipAfterTheMouseLeaves) {
  auto tooltip = Make(400, 300, 50, 20);
  tooltip->SetActiveTime(2000);
  EXPECT_TRUE(tooltip->HasOption(T::OPTION_HAS_LIFETIME));
  Hover(*tooltip, true);
  // UntilStep gives -1 when the step is not reached, so this stops the test before a meaningless
  // time is measured.
  ASSERT_GE(UntilStep(*tooltip, T::STEP_ACTIVE), 0);
  Hover(*tooltip, false);
  const int shown = UntilStep(*tooltip, T::STEP_FADING_OUT);
  EXPECT_GE(shown, 2000);
  EXPECT_LE(shown, 2010);
  // A negative time takes the lifetime away again, and the option with it.
  tooltip->SetActiveTime(-1);
  EXPECT_FALSE(tooltip->HasOption(T::OPTION_HAS_LIFETIME));
}

TEST_F(TooltipTest, FadingLowersTheAlphaOfTheBox) {
  auto tooltip = Make(400, 300, 50, 20);
  tooltip->SetStep(T::STEP_ACTIVE);
  auto pixelAt = [&](int x, int y) {
    // Each sample starts from a cleared picture and full alpha, so an earlier rendering cannot
    // shine through and the fade is the only thing that dims the box.
    GetDrawingLayer().Cls();
    GetDrawingLayer().SetAlpha(1.0f);
    tooltip->Render();
    return GetDrawingLayer().GrabPixmap(x, y, 1, 1)->ReadPixel(0, 0);
  };
  // Centred above the parent: x 425 - 50, y 300 - 40; a black frame around a white box.
  EXPECT_EQ(pixelAt(375, 260) & 0xFFFFFF, 0x000000u);
  // The point lies 5 pixels in from the right and bottom edges of the box, on plain background.
  EXPECT_EQ(pixelAt(470, 295) & 0xFFFFFF, 0xFFFFFFu);
  tooltip->SetStep(T::STEP_FADING_OUT);
  Frame(50);  // half of the fade: alpha (1 - 0.5)^2
  // White at alpha 0.25 over black gives 255 x 0.25, about 64; the tolerance covers rounding.
  EXPECT_NEAR(static_cast<int>(pixelAt(470, 295) & 0xFF), 64, 2);
  EXPECT_EQ(GetDrawingLayer().GetAlpha(), 1.0f);
  tooltip->SetStep(T::STEP_INACTIVE);
  EXPECT_EQ(tooltip->Render(), 0);
}

TEST_F(TooltipTest, TheBoxStaysOnScreenAndFlipsAwayFromItsParent) {
  auto right = Make(960, 300, 40, 20);  // centred above: 930 to 1030
  right->Update();
  // Sticking out sideways is cured by a shift, 1000 - 100 = 900. The box still sits above its
  // parent, so this does not count as mirrored.
  EXPECT_EQ(right->GetScreenX(), 900);
  EXPECT_EQ(right->GetScreenY(), 260);
  EXPECT_FALSE(right->HasOption(T::OPTION_MIRRORED_RENDER_POSITION));
  auto top = Make(400, 10, 50, 20);  // above it: y -30
  top->Update();
  EXPECT_TRUE(top->HasOption(T::OPTION_MIRRORED_RENDER_POSITION));
  EXPECT_EQ(top->GetScreenY(), 30);  // below the parent, though the box is higher than the parent
  EXPECT_EQ(top->GetScreenX(), 375);
  // Without this option the box flips to the other side so that it does not cover its parent. With
  // it the box is just pushed back, and the next Update clears the mirrored flag again.
  top->SetOption(T::OPTION_PARENT_OVERLAY_ALLOWED, 1);
  top->Update();
  EXPECT_EQ(top->GetScreenY(), 0);  // pushed onto the screen, over the parent
  EXPECT_FALSE(top->HasOption(T::OPTION_MIRRORED_RENDER_POSITION));
  auto left = Make(10, 300, 20, 20);
  // The box would start at 10 - 100 - 5 = -95. Mirrored, it starts at the parent's right edge plus
  // the distance: 10 + 20 + 5 = 35.
  left->SetOrientationPreset(u"left", 5);  // left of x 10: off screen
  left->Update();
  EXPECT_TRUE(left->HasOption(T::OPTION_MIRRORED_RENDER_POSITION));
  EXPECT_EQ(left->GetScreenX(), 35);  // right of the parent, 5 away
  auto bottom = Make(400, 620, 50, 20);
  // Below the parent the box would reach from 644 to 684, past the lower edge. The name is in
  // capitals here and small above: case does not matter.
  bottom->SetOrientationPreset(u"BOTTOM", 4);
  bottom->Update();
  EXPECT_TRUE(bottom->HasOption(T::OPTION_MIRRORED_RENDER_POSITION));
  EXPECT_EQ(bottom->GetScreenY(), 620 - 40 - 4);  // above the parent, 4 away
}

TEST_F(TooltipTest, OrientationPresetsAndSteps) {
  auto tooltip = Make(100, 100, 20, 20);
  tooltip->SetOrientationPreset(u"left", 5);
  ASSERT_TRUE(tooltip->offset);
  EXPECT_EQ(tooltip->offset->x, -5);
  EXPECT_EQ(tooltip->offset->y, 0);
  EXPECT_EQ(tooltip->alignment->x, 1);
  // The sign of the distance is dropped: the side alone decides the direction, so -3 to the right
  // is an offset of +3.
  tooltip->SetOrientationPreset(u"RIGHT", -3);
  EXPECT_EQ(tooltip->offset->x, 3);
  // "middle" does not centre the box on the parent. It is placed above it: x 110 - 50 = 60 and y
  // 100 - 40 = 60. A distance of 0 leaves no offset object at all, so code reading offset has to
  // expect null.
  tooltip->SetOrientationPreset(u"middle", 0);
  EXPECT_FALSE(tooltip->offset);
  EXPECT_EQ(tooltip->GetScreenX(), 60);
  EXPECT_EQ(tooltip->GetScreenY(), 60);
  // SetStep returns 1 for a real change. An unknown step and the current step both give 0 and
  // leave the tooltip as it is.
  EXPECT_EQ(tooltip->SetStep(7), 0);
  EXPECT_TRUE(tooltip->IsStep(T::STEP_INACTIVE));
  EXPECT_EQ(tooltip->SetStep(T::STEP_INACTIVE), 0);
  EXPECT_EQ(tooltip->SetStep(T::STEP_ACTIVE), 1);
  EXPECT_EQ(tooltip->_stepTime, -1);  // no lifetime: unlimited
  tooltip->SetActiveTime(5000);
  // Setting the current step again does nothing, so the test goes through another step to enter
  // the active one anew and have it take the lifetime of 5000.
  tooltip->SetStep(T::STEP_FADING_OUT);
  EXPECT_EQ(tooltip->_stepTime, 100);
  tooltip->SetStep(T::STEP_ACTIVE);
  EXPECT_EQ(tooltip->_stepTime, 5000);
  tooltip->SetOption(T::OPTION_DISABLED, 1);
  EXPECT_EQ(tooltip->Update(), 0);
  EXPECT_EQ(tooltip->Render(), 0);
  auto gui = std::make_shared<TGUITooltipBase>();
  gui->Initialize(u"", u"", nullptr);
  // The GUI variant keeps 5 pixels away from its parent by default, above it.
  EXPECT_EQ(gui->GetOffset()->y, -5);
  gui->SetOrientationPreset(u"left", 5);
  // The arrow points from the box to the parent, so it is always opposite to the side the box is
  // on: a box on the left has its arrow pointing right.
  EXPECT_EQ(gui->_arrowType, TGUITooltipBase::ARROW_RIGHT);
  gui->SetOrientationPreset(u"bottom", 5);
  EXPECT_EQ(gui->_arrowType, TGUITooltipBase::ARROW_UP);
  gui->SetOrientationPreset(u"right", 5);
  EXPECT_EQ(gui->_arrowType, TGUITooltipBase::ARROW_LEFT);
  gui->SetOrientationPreset(u"top", 5);
  EXPECT_EQ(gui->_arrowType, TGUITooltipBase::ARROW_DOWN);
}

TEST_F(TooltipTest, ActiveTooltipsSortFirstTheLatestFirst) {
  auto earlier = Make(0, 0, 10, 10);
  auto later = Make(0, 0, 10, 10);
  auto idle = Make(0, 0, 10, 10);
  earlier->SetStep(T::STEP_ACTIVE);
  // The two need different start times, as the order among active tooltips depends on them.
  seams.clock->Advance(10);
  later->SetStep(T::STEP_ACTIVE);
  EXPECT_EQ(earlier->Compare(Value(later)), 1);
  EXPECT_EQ(later->Compare(Value(earlier)), -1);
  EXPECT_EQ(idle->Compare(Value(later)), 1);
}

TEST_F(TooltipTest, AGroupUpdatesAndRendersItsTooltipsByName) {
  TTooltipBaseGroup group;
  auto a = Make(400, 300, 50, 20);
  auto b = Make(100, 300, 50, 20);
  // One key is a plain string and the other a lower case one, and both are accepted. Lookup
  // ignores case, so "Alpha" is found as "ALPHA"; an unknown name gives null.
  group.Add(Value(u"Alpha"), a);
  group.Add(Value(TLowerString::Create(u"beta")), b);
  EXPECT_EQ(group.Get(*TLowerString::Create(u"ALPHA")), a);
  EXPECT_EQ(group.Get(*TLowerString::Create(u"gamma")), nullptr);
  Hover(*a, true);
  group.Update();
  EXPECT_TRUE(a->IsStep(T::STEP_DWELLING));
  EXPECT_TRUE(b->IsStep(T::STEP_INACTIVE));
}

TEST_F(TooltipTest, AManagedWidgetsTooltipFollowsTheWidgetsHover) {
  auto widget = TTestWidget::Make(400, 300, 50, 20);
  auto tooltip = std::make_shared<T>();
  tooltip->Initialize(u"Title", u"Text", TRectangle::Create(0, 0, 100, 40));
  widget->SetTooltip(tooltip);
  // Both hold the same rectangle object, not equal copies, so a change to the widget's rectangle
  // reaches the tooltip too. The manual hover check leaves it to the widget to say whether it is
  // hovered.
  EXPECT_EQ(tooltip->parentArea, widget->rect);
  EXPECT_TRUE(tooltip->HasOption(T::OPTION_MANUAL_HOVER_CHECK));
  MoveMouse(410, 310);
  Frames(80);
  EXPECT_TRUE(tooltip->IsStep(T::STEP_ACTIVE));
  std::vector<String> order;
  // push_back returns nothing, so the comma expression supplies the int that the callback has to
  // return.
  widget->_customDrawContent = [&](TGUIobject&) { return order.push_back(u"widget"), 0; };
  tooltip->_customDrawBackground = [&](T&, int, int, int, int) { return order.push_back(u"tooltip"), 0; };
  auto later = TTestWidget::Make(0, 0, 10, 10);
  // A high z-index on a widget added later makes this the hard case: the tooltip still has to be
  // drawn after it.
  later->SetZIndex(9);
  later->_customDrawContent = [&](TGUIobject&) { return order.push_back(u"later"), 0; };
  DrawFrame();
  EXPECT_EQ(order, (std::vector<String>{u"widget", u"later", u"tooltip"}));  // above every widget
  // The mouse has not moved, so it is the disabling that ends the hover.
  widget->disable();
  Frame();
  EXPECT_TRUE(tooltip->IsFadingOut());
}

namespace {

// GUI tooltips with the data folder's GUI sprites.
class GUITooltipTest : public TooltipTest {
 protected:
  GUITooltipTest() {
    SetFileSystem(nullptr);  // the real data folder
    reader = std::make_shared<TRegistryLoader>();
    reader->SetBaseURI(FromUtf8(ZEVRA_DATA_DIR "/"));
  }

  static std::shared_ptr<TGUITooltipBase> Make(float px, float py, float pw, float ph) {
    auto tooltip = std::make_shared<TGUITooltipBase>();
    tooltip->Initialize(u"", u"", TRectangle::Create(0, 0, 100, 40));
    tooltip->parentArea = TRectangle::Create(px, py, pw, ph);
    // Active from the start, so that rendering needs neither mouse nor dwell.
    tooltip->SetStep(T::STEP_ACTIVE);
    return tooltip;
  }
  // Rows of the picture between y0 and y1 (exclusive) around column x that are not black.
  int DrawnRows(int x, int y0, int y1) {
    // Seven columns are read, x - 3 to x + 3, and a row counts when one of them holds colour. The
    // mask ignores alpha. The picture has to be cleared before rendering, or older drawing is
    // counted as well.
    auto pixels = GetDrawingLayer().GrabPixmap(x - 3, y0, 7, y1 - y0);
    int rows = 0;
    for (int y = 0; y < y1 - y0; ++y) {
      bool drawn = false;
      for (int dx = 0; dx < 7; ++dx) drawn = drawn || (pixels->ReadPixel(dx, y) & 0xFFFFFF) != 0;
      rows += drawn ? 1 : 0;
    }
    return rows;
  }

  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

TEST_F(GUITooltipTest, ThePaddingFollowsTheBackgroundSpriteOnceItIsLoaded) {
  auto tooltip = Make(400, 300, 50, 20);
  tooltip->Update();
  ASSERT_TRUE(tooltip->GetBGSprite());
  EXPECT_EQ(tooltip->GetBGSprite()->name, u"defaultsprite");
  const String placeholderPadding = tooltip->GetContentPadding()->SerializeTRectangleToString();
  ASSERT_EQ(reader->LoadFromXML(u"config/gui.xml", 1), 1);
  // Loading alone changes nothing: the tooltip keeps the placeholder's padding until its next
  // Update looks up the sprite again.
  EXPECT_EQ(tooltip->GetContentPadding()->SerializeTRectangleToString(), placeholderPadding);
  tooltip->Update();
  EXPECT_EQ(tooltip->GetBGSprite()->name, u"gfx_gui_tooltip.bg");
  EXPECT_EQ(tooltip->GetContentPadding()->SerializeTRectangleToString(), u"4,6,4,6");
}

TEST_F(GUITooltipTest, TheArrowPointsAtTheParentAlsoWhenFlipped) {
  // Loaded before a tooltip is made, so that the first Update already finds the real sprites.
  ASSERT_EQ(reader->LoadFromXML(u"config/gui.xml", 1), 1);
  auto above = Make(400, 300, 50, 20);  // box 375..475 x 255..295, the arrow below it
  above->Update();
  GetDrawingLayer().Cls();
  above->Render();
  EXPECT_EQ(above->GetScreenY(), 255);
  // The window of 11 rows is larger than the arrow, so a count of exactly 9 shows that it is
  // complete and not stretched. The rows above the box must stay empty, as a box has one arrow.
  EXPECT_EQ(DrawnRows(425, 295, 306), 9);  // the arrow sprite is 9 high
  EXPECT_EQ(DrawnRows(425, 240, 255), 0);
  auto flipped = Make(400, 20, 50, 20);  // would stick out at the top: flipped below
  flipped->Update();
  ASSERT_TRUE(flipped->HasOption(T::OPTION_MIRRORED_RENDER_POSITION));
  // Above the parent the box would start at 20 - 40 - 5 = -25. Flipped, it starts at 20 + 20 + 5 =
  // 45 and ends at 85, and its arrow moves to the upper side.
  EXPECT_EQ(flipped->GetScreenY(), 45);
  GetDrawingLayer().Cls();
  flipped->Render();
  EXPECT_EQ(DrawnRows(425, 30, 45), 9);  // up from the box towards the parent
  EXPECT_EQ(DrawnRows(425, 85, 95), 0);
}

TEST_F(TooltipTest, AChildsTooltipFadesWhenTheMouseLeavesTheChild) {
  auto panel = TTestWidget::Make(300, 200, 300, 200);
  auto child = TTestWidget::Make(10, 10, 50, 20);
  panel->AddChild(child);
  auto tooltip = std::make_shared<T>();
  tooltip->Initialize(u"Title", u"Text", TRectangle::Create(0, 0, 100, 40));
  child->SetTooltip(tooltip);
  // The child's position is relative to the panel, so on screen it covers 310 to 360 by 210 to
  // 230, and this point is inside.
  MoveMouse(320, 220);
  Frames(80);
  ASSERT_TRUE(tooltip->IsStep(T::STEP_ACTIVE));
  MoveMouse(500, 350);  // still over the panel, off the child
  Frame();
  EXPECT_TRUE(tooltip->IsFadingOut());
  Frames(10);
  EXPECT_TRUE(tooltip->IsStep(T::STEP_INACTIVE));
}

TEST_F(TooltipTest, TheBoxIsSizedByItsTitleAndContent) {
  // The fake fonts: 7 pixels a character, 9 in bold.
  auto tooltip = std::make_shared<T>();
  // Without an area the size comes from the texts. The wider of title and content counts, here 46
  // against 29, plus 3 on either side.
  tooltip->Initialize(u"Title", u"Text", nullptr);
  EXPECT_EQ(tooltip->GetTitleWidth(), 1 + 5 * 9);
  EXPECT_EQ(tooltip->GetContentWidth(), 1 + 4 * 7);
  EXPECT_EQ(tooltip->GetWidth(), 3 + 46 + 3);
  const int titleHeight = tooltip->GetTitleHeight();
  EXPECT_GT(titleHeight, 0);
  EXPECT_EQ(tooltip->GetHeight(), 2 + titleHeight + tooltip->GetContentHeight() + 2);
  tooltip->SetTitle(u"");
  EXPECT_EQ(tooltip->GetTitleHeight(), 0);
  // The minimum holds for an empty title too, so a height of 0 becomes 12. Passing null further
  // down removes the limits again.
  tooltip->SetTitleAndContentMinLimits(TVec2D::Create(80, 12), nullptr);
  EXPECT_EQ(tooltip->GetTitleHeight(), 12);
  EXPECT_EQ(tooltip->GetTitleWidth(), 80);
  tooltip->SetTitleAndContentMinLimits(nullptr, nullptr);
  // Content starts at the top padding when there is no title.
  std::vector<int> contentY;
  tooltip->_customDrawContent = [&](T&, int, int y, int, int) { return contentY.push_back(y), 1; };
  tooltip->SetStep(T::STEP_ACTIVE);
  tooltip->Render();
  EXPECT_EQ(contentY, (std::vector<int>{tooltip->GetScreenY() + 2}));
  // Long content wraps at 240 pixels, or at the maximum content width.
  String words;
  // 200 characters of 7 pixels make 1400 pixels, far beyond the limit, so the text has to wrap.
  for (int i = 0; i < 40; ++i) words += u"word ";
  tooltip->SetContent(words);
  EXPECT_LE(tooltip->GetContentWidth(), 241);
  EXPECT_GT(tooltip->GetContentWidth(), 200);
  // A height of 0 means no limit: the narrower text may grow as tall as it needs. With 30 the
  // height is cut off there.
  tooltip->_maxContentDim = TVec2D::Create(100, 0);
  EXPECT_LE(tooltip->GetContentWidth(), 100);
  EXPECT_GT(tooltip->GetContentHeight(), 40);
  tooltip->_maxContentDim = TVec2D::Create(100, 30);
  EXPECT_EQ(tooltip->GetContentHeight(), 30);
}
