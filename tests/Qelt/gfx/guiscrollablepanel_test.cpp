/*
 * Checks a panel whose rectangle may be larger than the part that shows. The rectangle holds the
 * full content size, minSize the visible size, and scrollPosition the shift added to the children.
 * Scrolling towards the end makes the position negative, so it runs from 0 down to a limit that is
 * zero or below. SetLimits has to come before scrolling, since with limits of 0 there is no room
 * to move.
 */
#include "Qelt/gfx/guiscrollablepanel.h"

#include "widgetfixture.h"

namespace {

using S = TGUIScrollablePanel;

class GUIScrollablePanelTest : public WidgetTest {
 protected:
  static std::shared_ptr<S> Make(float w, float h) { return NewWidget<S>(nullptr, TVec2D::Create(w, h)); }
};

}  // namespace

TEST_F(GUIScrollablePanelTest, ThePanelNeverShrinksBelowNorReportsMoreThanItsVisibleArea) {
  auto panel = Make(120, 90);
  EXPECT_EQ(panel->minSize->ToString(), TVec2D::Create(50, 50)->ToString());
  EXPECT_EQ(panel->hasOption(TGUIobject::FLAG_MANAGED), 0);  // lives as a child
  EXPECT_EQ(panel->rect->GetW(), 120);
  panel->minSize->SetXY(200, 100);
  panel->Resize(150, 80);
  // Both sides are below the minimum of 200 by 100, so the call leaves them as they were and does
  // not raise them to it.
  EXPECT_EQ(panel->rect->GetW(), 120);
  EXPECT_EQ(panel->rect->GetH(), 90);
  panel->Resize(300, 400);
  EXPECT_EQ(panel->rect->GetW(), 300);
  EXPECT_EQ(panel->rect->GetH(), 400);
  // The rectangle is 300 by 400 now, but the screen size stops at minSize.
  EXPECT_EQ(panel->GetScreenWidth(), 200);
  EXPECT_EQ(panel->GetScreenHeight(), 100);
  panel->Resize(250, -1);  // one side at a time
  EXPECT_EQ(panel->rect->GetW(), 250);
  EXPECT_EQ(panel->rect->GetH(), 400);
}

TEST_F(GUIScrollablePanelTest, ScrollingStaysBetweenZeroAndTheLimits) {
  auto panel = Make(100, 100);
  panel->SetLimits(0, -300);
  struct Step {
    std::function<void()> scroll;
    float y;
  };
  // The steps build on each other: -500 stops at the limit of -300, then -300 + 50 = -250, and 20
  // is cut to 0.
  const std::vector<Step> steps = {
      {[&] { panel->ScrollBy(0, -500); }, -300}, {[&] { panel->ScrollBy(0, 50); }, -250},
      {[&] { panel->ScrollToY(20); }, 0},        {[&] { panel->ScrollTo(-40, -120); }, -120},
      {[&] { panel->ScrollBy(0, 0); }, -120},
  };
  for (const Step& step : steps) {
    step.scroll();
    EXPECT_EQ(panel->scrollPosition->y, step.y);
  }
  EXPECT_EQ(panel->scrollPosition->x, 0);  // the x limit is 0
  EXPECT_EQ(panel->ReachedTopLimit(), 0);
  EXPECT_EQ(panel->ReachedBottomLimit(), 0);
  // With a limit of 0 the start and the end are the same place, so both sides count as reached.
  EXPECT_EQ(panel->ReachedLeftLimit(), 1);
  EXPECT_EQ(panel->ReachedRightLimit(), 1);
  panel->ScrollToY(-300);
  EXPECT_EQ(panel->ReachedBottomLimit(), 1);
  // A new limit does not move the position until the next scroll.
  panel->SetLimits(0, -100);
  EXPECT_EQ(panel->scrollPosition->y, -300);
  panel->ScrollBy(0, 10);
  // The sum of -300 + 10 = -290 still lies beyond the new limit and is cut to -100.
  EXPECT_EQ(panel->scrollPosition->y, -100);
}

TEST_F(GUIScrollablePanelTest, ScrollingByPercentageReachesTheLimitAt100) {
  auto panel = Make(100, 100);
  EXPECT_EQ(panel->GetScrollPercentageY(), 0);  // no limit
  EXPECT_EQ(panel->SetScrollPercentageY(0.5f), 0);
  panel->SetLimits(-200, -300);
  panel->ScrollToY(-150);
  // The share is position divided by limit, -150 / -300 = 0.5. It runs from 0 to 1, so the 100
  // below is cut to 1 and the -1 to 0.
  EXPECT_EQ(panel->GetScrollPercentageY(), 0.5f);
  EXPECT_EQ(panel->SetScrollPercentageY(100), -300);
  EXPECT_EQ(panel->scrollPosition->y, -300);
  EXPECT_EQ(panel->SetScrollPercentageY(-1), 0);
  EXPECT_EQ(panel->SetScrollPercentageX(0.25f), -50);
  EXPECT_EQ(panel->GetScrollPercentageX(), 0.25f);
  panel->scrollPosition->x = -400;  // beyond the limit, set by hand
  // The quotient -400 / -200 = 2 is cut to 1.
  EXPECT_EQ(panel->GetScrollPercentageX(), 1);
}

TEST_F(GUIScrollablePanelTest, ChildrenAreShiftedByTheScrollPositionAndClippedToTheVisibleArea) {
  AddSprite(u"red", 8, 8, 0xFF0000);
  auto holder = NewWidget<TGUIPanel>(TVec2D::Create(100, 100), TVec2D::Create(300, 300));
  auto panel = Make(60, 200);
  panel->minSize->SetXY(60, 50);
  holder->AddChild(panel);
  auto entry = NewWidget<TGUIBackgroundBox>(TVec2D::Create(0, 0), TVec2D::Create(60, 200));
  entry->spriteBaseName = u"red";
  panel->AddChild(entry);
  // Of 200 pixels 50 are visible, so -150 brings the entry's end to the bottom edge.
  panel->SetLimits(0, -150);
  panel->ScrollBy(0, -30);
  // The entry moves to 100 - 30 = 70, while the panel's own content origin stays at 100.
  EXPECT_EQ(entry->GetScreenY(), 70);
  EXPECT_EQ(panel->GetContentScreenX(), 100);
  // As the lists draw their entries: between RestrictViewport and ResetViewport.
  panel->_customDrawChildren = [](TGUIobject& widget) {
    // A result of 0 means no viewport was set, so there is nothing to draw and nothing to reset.
    if (widget.RestrictViewport() == 0) return 0;
    widget.DrawChildren();
    return widget.ResetViewport();
  };
  SetBackground(0, 0, 0);
  DrawFrame();
  EXPECT_EQ(BoundsOf(0xFF0000, 0, 0, 400, 400)->ToString(), TRectangle::Create(100, 100, 60, 50)->ToString());
  // The mouse finds the entry only inside the visible area.
  EXPECT_EQ(entry->containsXY(110, 120), 1);
  // The entry itself reaches down to 270, but the visible area ends at 100 + 50 = 150.
  EXPECT_EQ(entry->containsXY(110, 160), 0);
}
