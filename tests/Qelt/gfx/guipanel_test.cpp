// Panels with their background box and text box.
#include "Qelt/gfx/guipanel.h"

#include "widgetfixture.h"

namespace {

// The helpers look straight into the child list and the manager's list. A widget from NewWidget
// starts in the manager's list, and a panel that takes it over as a part has to take it out of
// there.
class GUIPanelTest : public WidgetTest {
 protected:
  static bool HasChild(const TGUIobject& parent, const GUIObjectPtr& child) {
    return std::find(parent._children.begin(), parent._children.end(), child) != parent._children.end();
  }
  static bool Managed(const GUIObjectPtr& widget) {
    return std::find(GUIManager().List.begin(), GUIManager().List.end(), widget) != GUIManager().List.end();
  }
};

}  // namespace

// The panel keeps no text itself: SetValue passes it to a text box that it creates as a child on
// first need, and GetValue reads it from there. That is why the panel's own value field stays
// empty.
TEST_F(GUIPanelTest, AValueMakesAWhiteCentredTextBoxAndAnEmptyValueRemovesIt) {
  auto panel = NewWidget<TGUIPanel>(TVec2D::Create(100, 100), TVec2D::Create(200, 80));
  EXPECT_TRUE(Managed(panel));
  EXPECT_EQ(panel->GetValue(), u"");
  panel->SetValue(u"Hello");
  // This copy keeps the box alive, so the later checks can compare it with the panel's box and
  // children even after the panel has let it go.
  const auto box = panel->guiTextBox;
  ASSERT_TRUE(box);
  EXPECT_EQ(panel->GetValue(), u"Hello");
  EXPECT_EQ(panel->value, u"");
  EXPECT_TRUE(HasChild(*panel, box));
  EXPECT_FALSE(Managed(box));
  EXPECT_EQ(box->valueColor->ToString(), TColor::Create(255, 255, 255)->ToString());
  EXPECT_EQ(box->valueAlignment, panel->guiTextBoxAlignment);
  EXPECT_EQ(box->valueAlignment->ToString(), ALIGN_CENTER->ToString());
  EXPECT_EQ(box->_autoAdjustHeight, 1);
  // The rectangle is relative to the panel's content area. Without padding it covers the full 200
  // by 80.
  EXPECT_EQ(box->rect->ToString(), TRectangle::Create(0, 0, 200, 80)->ToString());
  DrawFrame();
  const auto text = BoundsOf(0xFFFFFF, 100, 100, 200, 80);
  ASSERT_TRUE(text);
  // The centre is 100 + 200 / 2 = 200 and 140 for y. The tolerance allows for glyphs that do not
  // fill their cells evenly.
  EXPECT_NEAR(text->GetXCenter(), 200, 1.5);
  EXPECT_NEAR(text->GetYCenter(), 140, 1.5);
  panel->SetValue(u"Again");
  EXPECT_EQ(panel->guiTextBox, box);  // the same box takes the new text
  panel->SetValue(u"");
  EXPECT_FALSE(panel->guiTextBox);
  EXPECT_FALSE(HasChild(*panel, box));
  EXPECT_EQ(panel->GetValue(), u"");
}

TEST_F(GUIPanelTest, TheBackgroundsContentBorderBecomesThePanelsPadding) {
  LoadGuiSprites();
  auto panel = NewWidget<TGUIPanel>(TVec2D::Create(100, 100), TVec2D::Create(200, 80));
  auto background = NewWidget<TGUIBackgroundBox>(nullptr, nullptr);
  panel->SetBackground(background);
  panel->SetValue(u"Text");
  EXPECT_EQ(panel->GetPadding()->SerializeTRectangleToString(), u"10,10,10,10");  // gfx_gui_panel
  // A border of 10 on each side leaves 200 - 20 = 180 by 80 - 20 = 60. The box stays at 0, 0 and
  // its screen position moves instead, to 100 + 10 = 110.
  EXPECT_EQ(panel->guiTextBox->rect->ToString(), TRectangle::Create(0, 0, 180, 60)->ToString());
  EXPECT_EQ(panel->guiTextBox->GetScreenX(), 110);
  // The background covers the whole panel and lies under the text.
  EXPECT_EQ(background->GetScreenX(), 100);
  EXPECT_EQ(background->rect->GetW(), 200);
  EXPECT_EQ(background->rect->GetH(), 80);
  // Without this flag the background would be pushed inwards by the very padding it lends to the
  // panel.
  EXPECT_EQ(background->hasOption(TGUIobject::FLAG_IGNORE_PARENT_PADDING), 1);
  // Children are drawn in list order, so the first one lies beneath the text box.
  EXPECT_EQ(panel->_children.front(), background);
  EXPECT_FALSE(Managed(background));
  // A padding of the panel's own comes first.
  panel->SetPadding(2, 3, 4, 5);
  // Padding set on the panel replaces the background's 10 on each side: the width loses 3 + 5 and
  // the height 2 + 4.
  EXPECT_EQ(panel->guiTextBox->rect->ToString(), TRectangle::Create(0, 0, 200 - 8, 80 - 6)->ToString());
}

// Here the panel is laid out before the sprites are loaded, with a placeholder in place of the
// real one. Drawing makes the background look for its sprite again, and the Frame after it lets
// the panel lay out with the new border. DrawFrame therefore has to come before Frame.
TEST_F(GUIPanelTest, APanelLaysOutAgainWhenItsBackgroundSpriteArrives) {
  auto panel = NewWidget<TGUIPanel>(TVec2D::Create(100, 100), TVec2D::Create(200, 80));
  panel->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  panel->SetValue(u"Text");
  DrawFrame();
  Frame();
  ASSERT_EQ(panel->guiBackground->GetSprite()->name, u"defaultsprite");
  // If the width were 180 already, the last check would pass without any new layout.
  ASSERT_NE(panel->guiTextBox->rect->GetW(), 180);  // the placeholder's border
  LoadGuiSprites();
  DrawFrame();  // the background finds its sprite
  Frame();
  EXPECT_EQ(panel->guiTextBox->rect->ToString(), TRectangle::Create(0, 0, 180, 60)->ToString());
}

TEST_F(GUIPanelTest, ReplacingTheBackgroundDropsTheOldOneAndNullRemovesIt) {
  auto panel = NewWidget<TGUIPanel>(nullptr, TVec2D::Create(100, 50));
  auto first = NewWidget<TGUIBackgroundBox>(nullptr, nullptr);
  auto second = NewWidget<TGUIBackgroundBox>(nullptr, nullptr);
  panel->SetBackground(first);
  panel->SetBackground(second);
  EXPECT_FALSE(HasChild(*panel, first));
  EXPECT_TRUE(HasChild(*panel, second));
  panel->disableBackground();
  EXPECT_EQ(second->IsEnabled(), 0);
  panel->enableBackground();
  EXPECT_EQ(second->IsEnabled(), 1);
  panel->SetBackground(nullptr);
  EXPECT_FALSE(panel->guiBackground);
  // No value was set, so there is no text box and the background was the only child.
  EXPECT_TRUE(panel->_children.empty());
  EXPECT_FALSE(Managed(second));
  panel->disableBackground();  // nothing to do
}

TEST_F(GUIPanelTest, APanelTakesNoHoverOrClicksButUpdatesItsChildrenAndItsLayout) {
  auto panel = NewWidget<TGUIPanel>(TVec2D::Create(0, 0), TVec2D::Create(300, 200));
  auto child = TTestWidget::Make(10, 10, 50, 50, u"child");
  panel->AddChild(child);
  EventLog log({u"guiobject.OnMouseEnter", u"guiobject.OnClick"});
  // The point lies in the panel but outside the child, which covers 10 to 60 in both directions.
  // The panel must neither become hovered nor raise an event.
  MoveMouse(200, 150);
  Frame();
  EXPECT_FALSE(panel->IsHovered());
  Click(20, 20);
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"guiobject.onmouseenter@child", u"guiobject.onclick@child+1"}));
  // A new font for the text box changes the panel's appearance, which lays the panel out again.
  panel->SetValue(u"x");
  // A size set by hand that no layout would give, so the width of 300 at the end can only come
  // from laying the panel out again.
  panel->guiTextBox->rect->SetWH(1, 1);
  panel->guiTextBox->SetFont(GetBitmapFontManager()->Get(u"Default", 12, FONT_BOLD));
  panel->guiTextBox->GetFont();
  // The font belongs to the text box, yet its parent is marked as well, before any Frame has run.
  EXPECT_TRUE(panel->IsAppearanceChanged());
  Frame();
  EXPECT_EQ(panel->guiTextBox->rect->GetW(), 300);
}

TEST_F(GUIPanelTest, RemovingAPanelRemovesItsBackgroundAndTextBox) {
  auto panel = NewWidget<TGUIPanel>(nullptr, TVec2D::Create(100, 50));
  panel->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  panel->SetValue(u"x");
  // Weak pointers watch the two parts without owning them. Once the panel is gone they expire only
  // if neither the manager nor the event bus still holds a part.
  std::weak_ptr<TGUIBackgroundBox> background = panel->guiBackground;
  std::weak_ptr<TGUITextBox> box = panel->guiTextBox;
  panel->Remove();
  EXPECT_FALSE(Managed(panel));
  panel.reset();
  EXPECT_TRUE(background.expired());
  EXPECT_TRUE(box.expired());
}

TEST_F(GUIPanelTest, ABackgroundBoxDrawsItsSpriteOverItsAreaAtItsOwnAlpha) {
  AddSprite(u"red", 8, 8, 0xFF0000);
  auto box = NewWidget<TGUIBackgroundBox>(TVec2D::Create(50, 60), TVec2D::Create(40, 30));
  EXPECT_EQ(box->IsClickable(), 0);
  EXPECT_TRUE(Managed(box));
  box->spriteBaseName = u"red";
  SetBackground(0, 0, 0);
  DrawFrame();
  // The 8 by 8 sprite has to fill the whole 40 by 30 area. The searched region is larger than the
  // box on all sides, so red drawn beyond its edges would show up as well.
  EXPECT_EQ(BoundsOf(0xFF0000, 40, 50, 70, 50)->ToString(), TRectangle::Create(50, 60, 40, 30)->ToString());
  box->spriteAlpha = 0.5f;
  box->alpha = 0.5f;
  SetBackground(0, 0, 0);
  DrawFrame();
  // The sprite's alpha and the widget's multiply: 255 * 0.5 * 0.5 is about 64 on black. The shift
  // leaves the red channel.
  EXPECT_NEAR(static_cast<int>(PixelAt(60, 70) >> 16), 64, 2);
  EXPECT_EQ(box->GetPadding()->SerializeTRectangleToString(), u"0,0,0,0");  // a plain sprite lends none
}

TEST_F(GUIPanelTest, ABackgroundBoxPicksUpItsSpriteAndPaddingOnceLoaded) {
  auto box = NewWidget<TGUIBackgroundBox>(nullptr, TVec2D::Create(40, 30));
  EXPECT_EQ(box->GetSprite()->name, u"defaultsprite");
  EXPECT_FALSE(box->_padding);
  LoadGuiSprites();
  // Clears the mark, so that the check below can only be met by GetSprite, which swaps the
  // placeholder for the loaded sprite and reports the change.
  box->SetAppearanceChanged(0);
  EXPECT_EQ(box->GetSprite()->name, u"gfx_gui_panel");
  EXPECT_TRUE(box->IsAppearanceChanged());
  EXPECT_EQ(box->GetPadding()->SerializeTRectangleToString(), u"10,10,10,10");
  // The width of 40 less the sprite's border of 10 on both sides.
  EXPECT_EQ(box->GetContentScreenWidth(), 20);
  box->SetPadding(1, 1, 1, 1);
  // Padding set on the box itself comes before the border that the sprite lends.
  EXPECT_EQ(box->GetPadding()->SerializeTRectangleToString(), u"1,1,1,1");
}

TEST_F(GUIPanelTest, ATextBoxMeasuresTheHeightItsTextNeedsUpToAMaximum) {
  auto box = NewWidget<TGUITextBox>(TVec2D::Create(5, 5), TVec2D::Create(40, 25), u"aaaa bbbb cccc dddd");
  EXPECT_TRUE(Managed(box));
  EXPECT_EQ(box->GetHeightWithMax(100), 25);  // not measuring: the box's height
  box->SetAutoAdjustHeight(1);
  const float needed = box->GetFont()->GetBlockHeight(box->value, 40, 100);
  // The needed height has to lie between the box's 25 and the maximum of 100. Otherwise the next
  // check could not tell a measured height from one of those two.
  ASSERT_GT(needed, 25);
  ASSERT_LT(needed, 100);
  EXPECT_EQ(box->GetHeightWithMax(100), static_cast<int>(needed));
  // The maximum also wins when it is lower than the box's own height of 25.
  EXPECT_EQ(box->GetHeightWithMax(20), 20);
  box->SetValuePosition(7, 8);
  EXPECT_EQ(box->rect->GetX(), 7);
  EXPECT_EQ(box->rect->GetY(), 8);
}
