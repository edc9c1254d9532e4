/*
 * Checks a button that keeps its text in a caption label of its own, and how size, sprite, font
 * and colour pass between the two. Sizes are tested through the widgets' rectangles, the look by
 * drawing a frame and searching it for the bounds of one colour. Clicks run through simulated
 * input and whole frames to listeners on two events. The type font and type caption colour are
 * shared by the buttons, so the test that sets them clears them again.
 */
#include "Qelt/gfx/guibutton.h"

#include "widgetfixture.h"

namespace {

using B = TGUIButton;

class GUIButtonTest : public WidgetTest {
 protected:
  // A 60 x 30 button at (100, 100) drawn with the plain red sprite "btn", captioned "HH".
  std::shared_ptr<B> RedButton() {
    // A single plain colour lets BoundsOf find the drawn button. The sprite is 40 x 20 and gets
    // stretched to the button's 60 x 30.
    AddSprite(u"btn", 40, 20, 0xFF0000);
    auto button = NewWidget<B>(TVec2D::Create(100, 100), TVec2D::Create(60, 30), u"HH");
    button->spriteName = u"btn";
    return button;
  }
  void Press(int x, int y) {
    MoveMouse(x, y);
    input.PressMouse(1);
    Frames(2);
  }
  // The caption's glyphs (black) on the button.
  static std::shared_ptr<TRectangle> CaptionBounds() { return BoundsOf(0x000000, 90, 90, 80, 50); }
  void Redraw() {
    // This grey differs from the black glyphs and from the sprites' colours, so a search finds
    // only parts of the button.
    SetBackground(40, 40, 40);
    DrawFrame();
  }
};

}  // namespace

TEST_F(GUIButtonTest, AButtonWithoutSizeTakesTheSpritesHeightAndACentredCaptionCoveringIt) {
  LoadGuiSprites();
  auto button = NewWidget<B>(TVec2D::Create(10, 10), nullptr, u"OK");
  EXPECT_EQ(button->rect->GetX(), 10);
  EXPECT_EQ(button->rect->GetY(), 10);
  EXPECT_EQ(button->GetSprite()->name, u"gfx_gui_button.default");
  EXPECT_EQ(button->rect->GetH(), 28);
  // Only the height is taken from the sprite; the width stays at -1, meaning not set, and the
  // caption carries the same -1.
  EXPECT_EQ(button->rect->GetW(), -1);
  ASSERT_TRUE(button->caption);
  EXPECT_EQ(button->GetValue(), u"OK");
  EXPECT_EQ(button->value, u"");  // the text lives in the caption
  EXPECT_EQ(button->caption->contentPosition->ToString(), TVec2D::Create(0.5f, 0.5f)->ToString());
  EXPECT_EQ(button->caption->rect->ToString(), TRectangle::Create(0, 0, -1, 28)->ToString());
  EXPECT_EQ(button->caption->GetParentObject(), button);
  EXPECT_EQ(button->caption->hasOption(TGUIobject::FLAG_MANAGED), 0);
  EXPECT_EQ(button->caption->hasOption(TGUIobject::FLAG_FONT_FROM_PARENT), 1);
  // The caption knows its parent but is not listed among the children and is not managed, so code
  // that walks the children does not meet it.
  EXPECT_TRUE(button->_children.empty());
  button->SetValue(u"A");
  EXPECT_EQ(button->GetValue(), u"A");
}

TEST_F(GUIButtonTest, AutoSizesComeFromTheCaptionTextTheFontAndTheSprite) {
  LoadGuiSprites();
  auto button = NewWidget<B>(nullptr, nullptr, u"Refresh");
  const BitmapFontPtr font = button->GetFont();
  button->SetAutoSizeMode(B::AUTOSIZE_TEXT, B::AUTOSIZE_TEXT);
  // The text width plus 8 pixels in all.
  EXPECT_EQ(button->rect->GetW(), font->GetWidth(u"Refresh") + 8);
  // The sprite's height of 28 is a lower limit, so the larger of the two counts.
  EXPECT_EQ(button->rect->GetH(), std::max(28, font->GetMaxCharHeight(1)));
  EXPECT_EQ(button->caption->rect->GetW(), button->rect->GetW());  // the caption follows
  AddSprite(u"flat", 30, 6, 0x00FF00);
  button->spriteName = u"flat";
  // Negative sizes run the automatic sizing again, now with the sprite that is only 6 high.
  button->Resize(-1, -1);
  EXPECT_EQ(button->rect->GetH(), font->GetMaxCharHeight(1));  // taller than the sprite
  button->SetAutoSizeMode(B::AUTOSIZE_SPRITE, B::AUTOSIZE_SPRITE);
  // The width follows the sprite exactly, even when that makes the button narrower than its text.
  EXPECT_EQ(button->rect->GetW(), 30);
  EXPECT_EQ(button->rect->GetH(), font->GetMaxCharHeight(1));  // a height is never reduced to the sprite's
  button->SetAutoSizeMode(B::AUTOSIZE_NONE, B::AUTOSIZE_NONE);
  // Without an automatic mode a negative size means no change.
  button->Resize(-1, -1);
  EXPECT_EQ(button->rect->GetW(), 30);  // kept
}

TEST_F(GUIButtonTest, TheAutomaticSizeFollowsTheSpriteOnceItIsLoaded) {
  auto button = NewWidget<B>(nullptr, nullptr, u"x");
  button->SetAutoSizeMode(B::AUTOSIZE_SPRITE, B::AUTOSIZE_SPRITE);
  // No sprites are loaded yet, so a lookup gives the default sprite and the first size comes from
  // it.
  const SpritePtr placeholder = button->GetSprite();
  EXPECT_EQ(placeholder->name, u"defaultsprite");
  EXPECT_EQ(button->rect->GetW(), placeholder->GetWidth(0));
  LoadGuiSprites();
  DrawFrame();  // the next draw finds the real sprite
  Frame();
  EXPECT_EQ(button->rect->GetW(), 24);
  // The height is at least the sprite's: it grows with a taller sprite but does not shrink.
  EXPECT_EQ(button->rect->GetH(), std::max(28, placeholder->GetHeight(0)));
}

TEST_F(GUIButtonTest, ACaptionOffsetStartsTheCaptionThereAndKeepsItToTheRightEdge) {
  auto button = NewWidget<B>(nullptr, TVec2D::Create(100, 30), u"x");
  // The offset is only stored here; the caption moves at the next resize or RepositionCaption.
  button->SetCaptionOffset(5, 0);
  EXPECT_EQ(button->caption->rect->ToString(), TRectangle::Create(0, 0, 100, 30)->ToString());  // not yet
  button->Resize(120, 30);
  // The caption starts at 5 and gets the rest of the width, 120 - 5 = 115.
  EXPECT_EQ(button->caption->rect->ToString(), TRectangle::Create(5, 0, 115, 30)->ToString());
  button->captionArea->SetXY(-1, 4);
  button->captionArea->SetWH(50, 0);
  button->RepositionCaption();
  // In the caption area, -1 counts as no offset and gives x = 0, and the width 50 is used as
  // given. The height 0 means the rest below the offset, 30 - 4 = 26.
  EXPECT_EQ(button->caption->rect->ToString(), TRectangle::Create(0, 4, 50, 26)->ToString());
}

TEST_F(GUIButtonTest, AClickRaisesTheButtonsClickBeforeTheWidgetsWithTheSameData) {
  auto button = RedButton();
  std::vector<String> seen;
  std::vector<TData*> records;
  for (const char16_t* trigger : {u"guibutton.OnClick", u"guiobject.OnClick"}) {
    EventManager().registerListenerFunction(trigger, [&](TEventBase& event) {
      // The triggers come back in lower case although they were registered in mixed case, so the
      // expected texts are lower case.
      seen.push_back(event.getTrigger() + u"+" + IntToText(event.GetData()->GetInt(u"button")));
      // Kept as an address to compare, not to be read later: the list does not own the record.
      records.push_back(event.GetData().get());
      EXPECT_EQ(event.GetSender().As<B>(), button);
      return 0;
    });
  }
  Click(110, 110, 1);
  EXPECT_EQ(seen, (std::vector<String>{u"guibutton.onclick+1", u"guiobject.onclick+1"}));
  ASSERT_EQ(records.size(), 2u);
  // Both events carry one record, so a change made by a listener of the first is visible to those
  // of the second.
  EXPECT_EQ(records[0], records[1]);
  Frames(20);
  seen.clear();
  Click(110, 110, 2);
  EXPECT_EQ(seen, (std::vector<String>{u"guibutton.onclick+2", u"guiobject.onclick+2"}));
  Frames(20);
  seen.clear();
  Press(110, 110);
  Frames(30);  // a long click
  input.ReleaseMouse(1);
  Frames(2);
  // Holding button 1 for 30 frames is reported as button 2, with the same two events as the click
  // with button 2 above.
  EXPECT_EQ(seen, (std::vector<String>{u"guibutton.onclick+2", u"guiobject.onclick+2"}));
}

TEST_F(GUIButtonTest, APressedButtonSinksByOnePixelUnlessItHasAPressedSprite) {
  auto button = RedButton();
  Redraw();
  EXPECT_EQ(BoundsOf(0xFF0000, 90, 90, 80, 50)->ToString(), TRectangle::Create(100, 100, 60, 30)->ToString());
  const auto caption = CaptionBounds();
  ASSERT_TRUE(caption);
  // The middle of the button, 100 + 60 / 2, with one pixel of tolerance for rounding.
  EXPECT_NEAR(caption->GetXCenter(), 130, 1);
  Press(110, 110);
  ASSERT_EQ(button->GetState(), u".active");
  Redraw();
  // No "btn.active" exists yet, so the plain sprite is drawn one pixel to the right and down; the
  // caption moves along with it.
  EXPECT_EQ(BoundsOf(0xFF0000, 90, 90, 80, 50)->ToString(), TRectangle::Create(101, 101, 60, 30)->ToString());
  EXPECT_EQ(CaptionBounds()->ToString(), caption->Copy()->MoveXY(1, 1).ToString());
  // Added while the button is held down: the next draw looks the sprite up again and finds it.
  AddSprite(u"btn.active", 40, 20, 0x0000FF);
  Redraw();
  EXPECT_FALSE(BoundsOf(0xFF0000, 90, 90, 80, 50));
  EXPECT_EQ(BoundsOf(0x0000FF, 90, 90, 80, 50)->ToString(), TRectangle::Create(100, 100, 60, 30)->ToString());
  EXPECT_EQ(CaptionBounds()->ToString(), caption->Copy()->MoveXY(1, 1).ToString());  // only the caption moves
  input.ReleaseMouse(1);
  Frames(2);
  AddSprite(u"btn.hover", 40, 20, 0x00FF00);
  Redraw();
  // The mouse has not moved since the press, so the released button is hovered and the caption
  // returns to its first place.
  EXPECT_EQ(button->GetState(), u".hover");
  EXPECT_EQ(BoundsOf(0x00FF00, 90, 90, 80, 50)->ToString(), TRectangle::Create(100, 100, 60, 30)->ToString());
  EXPECT_EQ(CaptionBounds()->ToString(), caption->ToString());
}

TEST_F(GUIButtonTest, TheCaptionAlignmentPutsTheTextAtTheLeftCentreOrRightEdge) {
  auto button = RedButton();
  // Returns the leftmost black pixel column; the redraw is needed because the alignment shows only
  // in a new frame.
  auto captionLeft = [&](StringView side) {
    button->SetCaptionAlign(side);
    Redraw();
    return CaptionBounds()->GetX();
  };
  EXPECT_EQ(captionLeft(u"left"), 100);
  EXPECT_EQ(button->caption->contentPosition->y, 0.5f);
  // An unknown side is treated as left.
  EXPECT_EQ(captionLeft(u"whatever"), 100);
  // The caption "HH" is 14 pixels wide, so centred it starts at 100 + 23 = 123 and at the right
  // edge at 160 - 14 = 146.
  EXPECT_EQ(captionLeft(u"Center"), 100 + (60 - 14) / 2);
  EXPECT_EQ(captionLeft(u"RIGHT"), 160 - 14);
  EXPECT_EQ(captionLeft(u"right"), 160 - 14);
  // Built directly, without NewWidget and without a text, so it has no caption to align.
  auto bare = std::make_shared<B>();
  EXPECT_EQ(bare->SetCaptionAlign(u"RIGHT"), 0);  // without a caption nothing happens
}

TEST_F(GUIButtonTest, TypeFontAndTypeCaptionColourServeEveryButton) {
  const BitmapFontPtr bold = GetBitmapFontManager()->Get(u"Default", 12, FONT_BOLD);
  auto parent = TTestWidget::Make(0, 0, 300, 300);
  // A plain font on the parent gives the button something to inherit, so the check below shows
  // that the type font comes first.
  parent->SetFont(GetBitmapFontManager()->Get(u"Default", 12, 0));
  auto button = NewWidget<B>(nullptr, TVec2D::Create(80, 20), u"abc");
  parent->AddChild(button);
  button->SetTypeFont(bold);
  EXPECT_EQ(button->GetFont(), bold);           // before the parent's
  EXPECT_EQ(button->caption->GetFont(), bold);  // the caption takes the button's
  // The type font is not tied to this button, so it is cleared before others are made.
  button->SetTypeFont(nullptr);
  const auto grey = TColor::Create(90, 90, 90);
  B::SetTypeCaptionColor(grey);
  // Changed after the call: the caption below still has 90, so later edits by the caller have no
  // effect.
  grey->r = 0;
  auto typed = NewWidget<B>(nullptr, nullptr, u"a");
  EXPECT_EQ(typed->caption->color->r, 90);  // a copy of the colour given
  auto other = NewWidget<B>(nullptr, nullptr, u"b");
  // The captions share one colour object; changing it in place through one of them would recolour
  // the others.
  EXPECT_EQ(other->caption->color, typed->caption->color);  // the type colour itself
  const auto own = TColor::Create(1, 2, 3);
  other->SetCaption(u"b", own);
  EXPECT_EQ(other->caption->color, own);
  // Null removes the type colour, and new captions go back to black.
  B::SetTypeCaptionColor(nullptr);
  auto plain = NewWidget<B>(nullptr, nullptr, u"c");
  EXPECT_EQ(plain->caption->color->ToString(), TColor::Create(0, 0, 0)->ToString());
}

TEST_F(GUIButtonTest, TheCaptionLeavesTheGUIWithTheButton) {
  auto button = RedButton();
  // A weak pointer, so that the test itself does not keep the caption alive.
  std::weak_ptr<TGUILabel> caption = button->caption;
  EXPECT_EQ(std::count(GUIManager().List.begin(), GUIManager().List.end(), button), 1);
  button->Remove();
  EXPECT_EQ(std::count(GUIManager().List.begin(), GUIManager().List.end(), button), 0);
  button.reset();
  // The caption refers to its parent, but the two do not keep each other alive: with the last
  // reference to the button gone, both are freed.
  EXPECT_TRUE(caption.expired());
}
