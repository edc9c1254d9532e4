/*
 * Checks a label through what it measures and what it paints. The drawing tests give it a size,
 * run a frame and search the picture for the bounding box of one exact colour, so text and sprites
 * are told apart by colour alone. The measuring tests compare the label's size with what its font
 * reports for the same text and limits, and detect a new measurement by the identity of the
 * returned object. The last test changes a font shared by all labels and must reset it before it
 * ends.
 */
#include "Qelt/gfx/guilabel.h"

#include "widgetfixture.h"

namespace {

using L = TGUILabel;

// The measuring tests need this text to wrap at a width of 100 and to fit on one line at 200.
class GUILabelTest : public WidgetTest {
 protected:
  // Four words, about 150 pixels wide in the fake font.
  const String kText = u"abcde fghij klmno pqrst";
};

}  // namespace

TEST_F(GUILabelTest, ANewLabelDrawsItsValueEmbossedInBlackLeftAlignedAndVerticallyCentred) {
  auto label = NewWidget<L>(TVec2D::Create(100, 100), u"HHHH");
  EXPECT_EQ(label->rect->GetW(), -1);
  EXPECT_EQ(label->hasOption(TGUIobject::FLAG_MANAGED), 1);
  EXPECT_EQ(label->color->ToString(), TColor::Create(0, 0, 0, 1.0f)->ToString());
  EXPECT_EQ(label->valueEffectType, TBitmapFont::STYLE_EMBOSS);
  // A new label has the width -1, so it needs a real size before its text can be centred in it.
  label->Resize(200, 40);
  DrawFrame();
  const auto black = BoundsOf(0x000000, 90, 90, 220, 60);
  ASSERT_TRUE(black);
  EXPECT_EQ(black->GetX(), 100);  // left
  // The ink ends one pixel short of the four advances of 7: 28 - 1 = 27.
  EXPECT_EQ(black->GetW(), 4 * 7 - 1);
  EXPECT_NEAR(black->GetYCenter(), 120, 1.5);  // centred in 100 .. 140
  // The emboss: a light copy one pixel lower shows under the black glyphs.
  EXPECT_GT(PixelAt(100, static_cast<int>(black->GetY2())) & 0xFF, 40u);
}

TEST_F(GUILabelTest, AValueWiderThanTheLabelMeasuresAsAWrappedBlockAndANarrowerOneAsOneLine) {
  auto label = NewWidget<L>(nullptr, kText);
  const BitmapFontPtr font = label->GetFont();
  const float textWidth = font->GetWidth(kText);
  // Both bounds guard the test itself: with a font outside them, the widths 100 and 200 used below
  // would no longer give one wrapped and one single-line case.
  ASSERT_GT(textWidth, 100);
  ASSERT_LT(textWidth, 200);
  label->Resize(100, 60);
  const auto wrapped = label->GetValueDimension();
  EXPECT_EQ(wrapped->ToString(), font->GetBlockDimension(kText, 100, 60)->ToString());
  EXPECT_LE(wrapped->x, 100);
  EXPECT_GT(wrapped->y, font->GetHeight(kText));
  label->Resize(200, 60);
  EXPECT_EQ(label->GetValueDimension()->ToString(),
            TVec2D::Create(textWidth, font->GetHeight(kText))->ToString());
  // Without a width (a new label) the value is measured as a block without limits.
  auto unsized = NewWidget<L>(nullptr, kText);
  EXPECT_EQ(unsized->GetValueDimension()->ToString(), font->GetBlockDimension(kText, -1, -1)->ToString());
}

TEST_F(GUILabelTest, TheMeasuredSizeIsKeptUntilValueFontSizeOrModeChange) {
  auto label = NewWidget<L>(nullptr, u"abc");
  label->Resize(100, 20);
  const auto first = label->GetValueDimension();
  label->SetValueColor(TColor::Create(1, 2, 3));
  label->SetContentDisplacement(TVec2D::Create(4, 4));
  label->SetValueEffect(TBitmapFont::STYLE_SHADOW, 0.5f);
  // This compares the pointers, not the numbers: colour, displacement and effect leave the very
  // same measured object in place.
  EXPECT_EQ(label->GetValueDimension(), first);
  label->SetValue(u"abcdef");
  EXPECT_EQ(label->GetValueDimension()->x, 6 * 7);
  auto again = [&label](auto change) {
    // Holding the old object keeps its address taken, so a new measurement can't look like the old
    // one, and a result of equal size still counts as new.
    const auto before = label->GetValueDimension();
    change();
    return label->GetValueDimension() != before;
  };
  EXPECT_TRUE(again([&] { label->Resize(120, 20); }));
  EXPECT_TRUE(again([&] { label->SetFont(GetBitmapFontManager()->Get(u"Default", 12, FONT_BOLD)); }));
  EXPECT_TRUE(again([&] { label->SetValueSpriteMode(L::MODE_SPRITE_LEFT_OF_TEXT); }));
  EXPECT_TRUE(again([&] { label->onStatusAppearanceChange(); }));
  // Six bold glyphs of 9 give 54. The sprite mode set above adds nothing, as the label has no
  // sprite name.
  EXPECT_EQ(label->GetValueDimension()->x, 6 * 9);  // bold
}

TEST_F(GUILabelTest, SpriteModesAddTheSpriteToTheMeasuredSize) {
  AddSprite(u"icon", 16, 12, 0xFF0000);
  auto label = NewWidget<L>(nullptr, kText);
  label->Resize(100, 60);
  label->SetSpriteName(u"icon");
  const BitmapFontPtr font = label->GetFont();
  label->SetValueSpriteMode(L::MODE_SPRITE_LEFT_OF_TEXT);
  // The sprite first takes its 16 pixels from the wrapping width, leaving 84, and is then added to
  // the width of the block. Wrapping at 100 could give other line breaks.
  auto expected = font->GetBlockDimension(kText, 100 - 16, 60);
  EXPECT_EQ(label->GetValueDimension()->ToString(),
            TVec2D::Create(expected->x + 16, expected->y)->ToString());
  label->SetValueSpriteMode(L::MODE_SPRITE_BELOW_TEXT);
  // Below the text the sprite takes height instead: the block gets 60 - 12 = 48, and the 12 are
  // added back afterwards.
  expected = font->GetBlockDimension(kText, 100, 60 - 12);
  EXPECT_EQ(label->GetValueDimension()->ToString(),
            TVec2D::Create(expected->x, expected->y + 12)->ToString());
  label->SetValueSpriteMode(L::MODE_SPRITE_ONLY);
  EXPECT_EQ(label->GetValueDimension()->ToString(), TVec2D::Create(16, 12)->ToString());
  label->SetValueSpriteMode(L::MODE_SPRITE_RIGHT_OF_TEXT3);  // measured as text only
  EXPECT_EQ(label->GetValueDimension()->ToString(), font->GetBlockDimension(kText, 100, 60)->ToString());
}

TEST_F(GUILabelTest, SetValueColorCopiesWhileCreateKeepsTheColourObject) {
  auto given = TColor::Create(10, 20, 30);
  auto created = NewWidget<L>(nullptr, u"a", given);
  EXPECT_EQ(created->color, given);
  auto label = NewWidget<L>(nullptr, u"a");
  label->SetValueColor(given);
  // Changing the shared object shows who holds it: the created label turns to 200, the one that
  // copied stays at 10.
  given->r = 200;
  EXPECT_EQ(label->color->r, 10);
  EXPECT_EQ(created->color->r, 200);
  // Null is ignored by both setters, so the colour and the displacement stay usable objects.
  label->SetValueColor(nullptr);
  EXPECT_EQ(label->color->r, 10);
  label->SetContentDisplacement(nullptr);
  EXPECT_EQ(label->contentDisplacement->x, 0);
}

TEST_F(GUILabelTest, ASpriteOfAnotherNameIsReplacedByTheLookupOfTheSpriteName) {
  const SpritePtr icon = AddSprite(u"icon", 16, 16, 0xFF0000);
  const SpritePtr other = AddSprite(u"other", 8, 8, 0x00FF00);
  auto label = NewWidget<L>(nullptr, u"a");
  EXPECT_EQ(label->GetSprite(), nullptr);  // no name, no sprite
  label->SetSpriteName(u"icon");
  label->SetSprite(other);
  // The name decides: the sprite set by hand is called "other", so asking for it looks up "icon"
  // again.
  EXPECT_EQ(label->GetSprite(), icon);
  label->SetSpriteName(u"missing");
  EXPECT_EQ(label->GetSprite()->name, u"defaultsprite");
  AddSprite(u"missing", 4, 4, 0x0000FF);
  EXPECT_EQ(label->GetSprite()->name, u"missing");  // looked up again while the placeholder came back
}

TEST_F(GUILabelTest, SpritesArePlacedBesideAboveAndBelowTheText) {
  AddSprite(u"icon", 10, 10, 0xFF0000);
  auto label = NewWidget<L>(TVec2D::Create(100, 100), u"HH");
  label->Resize(200, 40);
  label->SetSpriteName(u"icon");
  // The background is painted anew for each mode, otherwise the red and black pixels of the mode
  // before would still be found. Its grey matches neither colour searched for.
  auto spriteBounds = [&](int mode) {
    label->SetValueSpriteMode(mode);
    SetBackground(40, 40, 40);
    DrawFrame();
    return BoundsOf(0xFF0000, 80, 80, 240, 80);
  };
  // Reads the frame drawn last, so it belongs to the latest spriteBounds call.
  auto textLeft = [&] { return BoundsOf(0x000000, 80, 80, 240, 80)->GetX(); };
  auto left = spriteBounds(L::MODE_SPRITE_LEFT_OF_TEXT);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->GetX(), 100);
  EXPECT_NEAR(left->GetYCenter(), 120, 1.5);
  EXPECT_EQ(textLeft(), 110);  // shifted by the sprite
  auto right = spriteBounds(L::MODE_SPRITE_RIGHT_OF_TEXT2);
  ASSERT_TRUE(right);
  // Two glyphs of 7 put the sprite at 114, not at the label's right edge of 300.
  EXPECT_EQ(right->GetX(), 100 + 2 * 7);  // right after the drawn text
  EXPECT_EQ(textLeft(), 100);
  auto only = spriteBounds(L::MODE_SPRITE_ONLY);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->GetXCenter(), 200);
  EXPECT_FALSE(BoundsOf(0x000000, 80, 80, 240, 80));  // no text
  auto above = spriteBounds(L::MODE_SPRITE_ABOVE_TEXT);
  ASSERT_TRUE(above);
  // The sprite is 10 high, so centring it on y 100 puts its top at 95.
  EXPECT_EQ(above->GetY(), 95);                                            // centred on the top edge
  EXPECT_GE(BoundsOf(0x000000, 80, 80, 240, 80)->GetY(), above->GetY2());  // the text below it
}

TEST_F(GUILabelTest, TheLabelTypeFontComesBeforeTheParentsFont) {
  auto parent = TTestWidget::Make(0, 0, 100, 100);
  const BitmapFontPtr bold = GetBitmapFontManager()->Get(u"Default", 12, FONT_BOLD);
  parent->SetFont(bold);
  auto label = NewWidget<L>(nullptr, u"abc");
  parent->AddChild(label);
  // Without a type font the label takes the font of its parent.
  EXPECT_EQ(label->GetFont(), bold);
  const BitmapFontPtr regular = GetBitmapFontManager()->Get(u"Default", 12, 0);
  label->SetTypeFont(regular);
  EXPECT_EQ(std::make_shared<L>()->GetTypeFont(), regular);  // shared by all labels
  EXPECT_EQ(label->GetFont(), regular);
  // The type font outlives this label, so leaving it set would change the fonts in later tests.
  label->SetTypeFont(nullptr);
}
