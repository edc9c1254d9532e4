/*
 * Checks the datasheet skin against sprites filed in the registry and a recording renderer, so no
 * real images or font files are needed. Sprites of known sizes and content borders go in under the
 * names the skin looks up, then the skin measures or draws, and the results are compared as
 * numbers, pointers or recorded draw calls. The fixture opens the recorder on demand and picks out
 * the draws of one sprite or one font. The registry, the font manager and the drawing layer are
 * shared state, so sprites must be filed before the call that reads them and recorded calls
 * cleared between cases.
 */
#include "game/ingame/datasheetskin.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "ingametest.h"
#include "support/fieldcopy.h"

namespace {

using Insets = std::array<int, 4>;  // top, left, bottom, right

// A w x h sprite filed in the registry under its name; with insets a nine-patch whose content
// markers (bottom row, right column) give them.
SpritePtr MakeSprite(StringView name, int w, int h, const Insets* content = nullptr) {
  // A nine-patch needs a one pixel frame around the picture for its markers, so the pixmap is two
  // pixels wider and higher and the picture starts at 1, 1. A plain sprite has no frame.
  const int edge = content ? 1 : 0;
  auto pixmap = TPixmap::Create(w + 2 * edge, h + 2 * edge, PF_RGBA8888);
  pixmap->ClearPixels(0);
  for (int y = edge; y < h + edge; ++y) {
    for (int x = edge; x < w + edge; ++x) pixmap->WritePixel(x, y, 0xFFFFFFFFu);
  }
  // With insets 3, 4, 5, 6 on 40 x 40 the bottom row is marked from x 5 to 34 and the right column
  // from y 4 to 35. The top row and left column stay clear, so the sprite has a content border but
  // no stretch marks.
  if (content) {
    const auto [top, left, bottom, right] = *content;
    for (int x = 1 + left; x < w + 1 - right; ++x) pixmap->WritePixel(x, h + 1, 0xFF101010u);
    for (int y = 1 + top; y < h + 1 - bottom; ++y) pixmap->WritePixel(w + 1, y, 0xFF101010u);
  }
  auto sprite = std::make_shared<TSprite>();
  sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), name, 0);
  if (content) {
    // An EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(sprite->EnableNinePatch(), 1) << ToUtf8(name);
  }
  GetRegistry()->Set(name, sprite);
  return sprite;
}

// A null colour becomes "none", so a colour that was not set fails the comparison with a readable
// text instead of being dereferenced.
String Rgba(const ColorPtr& color) {
  if (!color) return u"none";
  return IntToText(color->r) + u"," + IntToText(color->g) + u"," + IntToText(color->b) + u"," +
         FromUtf8(FormatGeneral(color->a, 9, false));
}

// Adds a fake font loader to the game fixture, and helpers that filter recorded draws by the image
// they came from.
class DatasheetSkinTest : public InGameTest {
 protected:
  // The loader is set before the two Add calls, so that the invented file names need no real font
  // files. The member fonts is already initialised when this body runs.
  DatasheetSkinTest() {
    SetImageFontLoader(LoadTestFont);
    fonts->Add(u"default", u"fake.ttf", 12, 0);
    fonts->baseFontBold = fonts->Add(u"default", u"fake-bold.ttf", 12, FONT_BOLD);
  }
  // The loader is a global setting; without this it would stay in place for tests that run
  // afterwards.
  ~DatasheetSkinTest() override { SetImageFontLoader(nullptr); }

  // Draws from here on are recorded on an 800 x 600 device.
  std::shared_ptr<RecordingRenderer> OpenRecorder() {
    // The driver is installed first, so that OpenGraphics opens the recorder and not whatever
    // driver was there before.
    auto recorder = RecordingGraphicsDriver();
    GetDrawingLayer().SetGraphicsDriver(recorder);
    EXPECT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
    return recorder;
  }

  // The recorded draws of the sprite's sheet.
  static std::vector<DrawCall> DrawsOf(const RecordingRenderer& recorder, const TSprite& sprite) {
    // A draw belongs to the sprite when its image is the very sheet object of the sprite. Draws
    // made by another call than DrawSubImageRect are left out.
    std::vector<DrawCall> draws;
    for (const DrawCall& call : recorder.calls) {
      if (call.name == u"DrawSubImageRect" && call.image == sprite.Sheet()) draws.push_back(call);
    }
    return draws;
  }
  // The glyph draws of the font as "DrawSubImageRect ..." texts with their colour.
  static std::vector<String> GlyphsOf(const RecordingRenderer& recorder, const TBitmapFont& font) {
    // Each glyph becomes one text of its call and the colour in force at that draw, so two lists
    // are equal only if glyphs, positions, colours and order agree.
    std::vector<String> glyphs;
    for (const DrawCall& call : recorder.calls) {
      if (call.name != u"DrawSubImageRect" || call.image != font.spriteSet->image.get()) continue;
      glyphs.push_back(call.ToString() + u" rgb " + IntToText(call.state.colorR) + u"," +
                       IntToText(call.state.colorG) + u"," + IntToText(call.state.colorB));
    }
    return glyphs;
  }

  std::shared_ptr<TBitmapFontManager> fonts = GetBitmapFontManager();
};

// Compares pointers, so an empty, an unknown and a real sheet name must all give the same object,
// not merely equal skins.
TEST_F(DatasheetSkinTest, EveryNameGivesTheOneSkinMadeOnce) {
  const auto skin = TDatasheetSkin::GetSkin(u"");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(TDatasheetSkin::GetSkin(u"x"), skin);
  EXPECT_EQ(TDatasheetSkin::GetSkin(u"programme"), skin);
  EXPECT_NE(TDatasheetSkin::CreateDefault(), skin) << "every CreateDefault makes a skin of its own";
  // The sheets of the lower libraries reach it through the skin service.
  EXPECT_EQ(GetDatasheetSkin(u"advertisement"), skin);
  EXPECT_EQ(GetDatasheetSkin(u"script"), skin);
}

// CopyByFields goes by the type's field record. A field missing from that record would not reach
// the copy, so a new field of the skin needs a line here too.
TEST_F(DatasheetSkinTest, TheSkinsTypeRecordHoldsEveryField) {
  const auto skin = TDatasheetSkin::CreateDefault();
  // Differs from the key a new skin starts with, "gfx_datasheet"; otherwise a copy that left this
  // field out would still look right.
  skin->spriteBaseKey = u"gfx_sheet";
  const auto copy = CopyByFields(skin);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->textColorGood, skin->textColorGood);
  EXPECT_EQ(copy->textColorNeutral, skin->textColorNeutral);
  EXPECT_EQ(copy->textColorBad, skin->textColorBad);
  EXPECT_EQ(copy->textColorWarning, skin->textColorWarning);
  EXPECT_EQ(copy->textColorLabel, skin->textColorLabel);
  EXPECT_EQ(copy->spriteBaseKey, u"gfx_sheet");
  EXPECT_EQ(copy->fontSmall, skin->fontSmall);
  EXPECT_EQ(copy->fontNormal, skin->fontNormal);
  EXPECT_EQ(copy->fontBold, skin->fontBold);
  EXPECT_EQ(copy->fontSemiBold, skin->fontSemiBold);
  EXPECT_EQ(copy->fontCaption, skin->fontCaption);
  EXPECT_EQ(copy->defaultFont, skin->defaultFont);
  EXPECT_EQ(copy->contentPadding, skin->contentPadding);
}

TEST_F(DatasheetSkinTest, TheDefaultSkinTakesTheGamesColoursFontsAndPadding) {
  const Insets border{3, 4, 5, 6};
  // Filed before CreateDefault, because the skin takes its padding from this sprite while it is
  // being made.
  const auto borderSprite = MakeSprite(u"gfx_datasheet_border", 40, 40, &border);
  const auto skin = TDatasheetSkin::CreateDefault();
  EXPECT_EQ(Rgba(skin->textColorGood), u"45,80,10,1");
  EXPECT_EQ(Rgba(skin->textColorNeutral), u"25,25,25,1");
  EXPECT_EQ(Rgba(skin->textColorBad), u"80,10,10,1");
  EXPECT_EQ(Rgba(skin->textColorWarning), u"80,45,10,1");
  EXPECT_EQ(Rgba(skin->textColorLabel), u"75,75,75,1");
  EXPECT_EQ(skin->spriteBaseKey, u"gfx_datasheet");
  EXPECT_EQ(skin->fontNormal, fonts->baseFont);
  EXPECT_EQ(skin->defaultFont, fonts->baseFont);
  EXPECT_EQ(skin->fontBold, fonts->baseFontBold);
  struct FontCase {
    BitmapFontPtr font;
    const char16_t* name;
    int size;
    bool bold;
  };
  // The fixture's default font has size 12, so the small font is one smaller and the caption one
  // larger and bold. The semi-bold one keeps the size but goes by another font name.
  for (const FontCase& c : {FontCase{skin->fontSmall, u"default", 11, false},
                            FontCase{skin->fontSemiBold, u"defaultthin", 12, true},
                            FontCase{skin->fontCaption, u"default", 13, true}}) {
    // Fatal, since the checks below dereference the font.
    ASSERT_NE(c.font, nullptr) << ToUtf8(c.name);
    EXPECT_EQ(c.font->FName, c.name);
    EXPECT_EQ(c.font->FSize, c.size) << ToUtf8(c.name);
    EXPECT_EQ(c.font->IsBold() != 0, c.bold) << ToUtf8(c.name);
  }
  EXPECT_EQ(skin->contentPadding->SerializeTRectangleToString(), u"3,4,5,6");
  // Were the rectangle shared, changing the skin's padding would also change the sprite's content
  // border.
  EXPECT_NE(skin->contentPadding, borderSprite->GetNinePatchContentBorder()) << "a copy of the sprite's";

  // Built directly, a skin has no colours or fonts, but already has its sprite key and a zero
  // padding that can be used without a null check.
  const auto bare = std::make_shared<TDatasheetSkin>();
  EXPECT_EQ(bare->textColorGood, nullptr);
  EXPECT_EQ(bare->fontNormal, nullptr);
  EXPECT_EQ(bare->spriteBaseKey, u"gfx_datasheet");
  EXPECT_EQ(bare->contentPadding->SerializeTRectangleToString(), u"0,0,0,0");
  EXPECT_EQ(bare->GetDefaultFont(), fonts->baseFont) << "no default font: the manager's base font";
}

TEST_F(DatasheetSkinTest, ColoursByNameAndTheContentArea) {
  const auto skin = TDatasheetSkin::CreateDefault();
  struct ColorCase {
    const char16_t* name;
    ColorPtr expected;
  };
  // Upper and lower case do not matter, and an unknown or empty name gives null rather than a
  // fallback colour.
  for (const ColorCase& c :
       {ColorCase{u"Good", skin->textColorGood}, ColorCase{u"neutral", skin->textColorNeutral},
        ColorCase{u"BAD", skin->textColorBad}, ColorCase{u"warning", skin->textColorWarning},
        ColorCase{u"label", skin->textColorLabel}, ColorCase{u"blue", nullptr}, ColorCase{u"", nullptr}}) {
    EXPECT_EQ(skin->GetTextColor(c.name), c.expected) << ToUtf8(c.name);
  }
  // The order is top, left, bottom, right. So x gains 4 and y gains 3, the width loses 4 + 6 and
  // the height 3 + 5.
  skin->contentPadding->setTLBR(3, 4, 5, 6);
  EXPECT_EQ(skin->GetContentPadding(), skin->contentPadding);
  // 10.9 + 4 = 14.9 is cut to 14. Below, -10.5 + 4 = -6.5 becomes -6, where rounding down would
  // give -7.
  EXPECT_EQ(skin->GetContentX(10.9f), 14);
  EXPECT_EQ(skin->GetContentX(-10.5f), -6) << "toward zero";
  EXPECT_EQ(skin->GetContentY(10), 13);
  EXPECT_EQ(skin->GetContentW(100), 90);
  EXPECT_EQ(skin->GetContentH(50.5f), 42);
}

TEST_F(DatasheetSkinTest, SizesComeFromTheSpritesUnlessGiven) {
  const auto skin = TDatasheetSkin::CreateDefault();
  // The heights all differ where a choice is made, so the result tells which sprite decided it:
  // the box 20, the icons 30 and 8, the empty bar 12 and the filled one 10.
  MakeSprite(u"gfx_datasheet_box_neutral", 20, 20);
  MakeSprite(u"gfx_datasheet_msg_warning", 20, 16);
  MakeSprite(u"gfx_datasheet_icon_tall", 8, 30);
  MakeSprite(u"gfx_datasheet_icon_small", 8, 8);
  MakeSprite(u"gfx_datasheet_bar_unfilled", 20, 12);
  MakeSprite(u"gfx_datasheet_bar_filled", 20, 10);
  struct Case {
    const char* what;
    std::shared_ptr<TVec2D> size;
    float h;
  };
  // A height of -1 is open: the larger of the piece and its icon is taken, so 20 with the small
  // icon and 30 with the tall one. A given height wins even over a taller icon, as 25 does over
  // 30. The width is passed through.
  for (const Case& c : {
           Case{"a given height", skin->GetBoxSize(89, 25, u"text", u"tall", u"neutral"), 25},
           Case{"the box", skin->GetBoxSize(89, -1, u"", u"", u"neutral"), 20},
           Case{"a smaller icon", skin->GetBoxSize(89, -1, u"", u"small", u"neutral"), 20},
           Case{"a taller icon", skin->GetBoxSize(89, -1, u"", u"tall", u"neutral"), 30},
           Case{"no such box", skin->GetBoxSize(89, -1, u"", u"", u"none"), 0},
           Case{"the message", skin->GetMessageSize(89, -1, u"", u"", u"warning"), 16},
           Case{"a message with a taller icon", skin->GetMessageSize(89, -1, u"", u"tall", u"warning"), 30},
           Case{"the filled bar", skin->GetBarSize(89, -1, u"bar"), 10},
           Case{"a given bar height", skin->GetBarSize(89, 7, u"bar"), 7},
       }) {
    EXPECT_EQ(c.size->x, 89) << c.what;
    EXPECT_EQ(c.size->y, c.h) << c.what;
  }
}

TEST_F(DatasheetSkinTest, BoxAndMessageTextsLieInsideTheContentBorder) {
  const auto skin = TDatasheetSkin::CreateDefault();
  const Insets boxBorder{2, 3, 2, 3}, messageBorder{1, 2, 1, 2};
  MakeSprite(u"gfx_datasheet_box_neutral", 20, 20);
  // Only 14 high, unlike the neutral box's 20, so that a height taken from the wrong box would
  // move the text and show up.
  const auto bad = MakeSprite(u"gfx_datasheet_box_bad", 20, 14, &boxBorder);
  MakeSprite(u"gfx_datasheet_msg_warning", 20, 16, &messageBorder);
  const auto tall = MakeSprite(u"gfx_datasheet_icon_tall", 8, 30);
  const auto recorder = OpenRecorder();
  const BitmapFontPtr font = fonts->baseFont, bold = fonts->baseFontBold;
  struct Case {
    const char* what;
    std::function<void(StringView text)> render;
    const char16_t* text;
    BitmapFontPtr font;
    float x, y, w, h;  // the text block
    AlignPtr alignment;
    ColorPtr color;
  };
  // Each text block is the piece's rectangle less its content border. The first case is 20 high
  // and loses 2 + 2, which leaves 16; the tall icon makes it 30 and leaves 26. The open message is
  // 20 high as well and loses 1 + 1, which leaves 18.
  const Case cases[] = {
      // An open height is the "neutral" box's, whatever the kind; the colour is the kind's.
      {"box", [&](StringView text) { skin->RenderBox(10, 20, 100, -1, text, u"", u"bad"); }, u"Hello", font,
       13, 22, 94, 16, ALIGN_CENTER, skin->textColorBad},
      {"box with a taller icon",
       [&](StringView text) { skin->RenderBox(10, 20, 100, -1, text, u"tall", u"bad", bold); }, u"Hello",
       bold, 13, 22, 94, 26, ALIGN_CENTER, skin->textColorBad},
      {"box with a colour and an alignment",
       [&](StringView text) {
         // The null font falls back to the base font, and the colour name at the end overrides the
         // colour of the kind, "bad".
         skin->RenderBox(10, 20, 100, 40, text, u"", u"bad", nullptr, ALIGN_CENTER_RIGHT, u"good");
       },
       u"Hello", font, 13, 22, 94, 36, ALIGN_CENTER_RIGHT, skin->textColorGood},
      {"message", [&](StringView text) { skin->RenderMessage(10, 20, 100, -1, text, u"", u"warning"); },
       u"Hi", font, 12, 21, 96, 18, ALIGN_CENTER_LEFT, skin->textColorWarning},
  };
  for (const Case& c : cases) {
    recorder->calls.clear();
    c.render(c.text);
    const auto drawn = GlyphsOf(*recorder, *c.font);
    // Two empty lists would compare equal, so a skin that drew no text at all has to be caught
    // here.
    ASSERT_FALSE(drawn.empty()) << c.what;
    recorder->calls.clear();
    // Draws the same text straight through the font into the expected block. The glyph positions
    // thus need no fixed numbers and follow the test font if it changes.
    c.font->drawBlock(c.text, c.x, c.y, c.w, c.h, c.alignment, c.color);
    EXPECT_EQ(drawn, GlyphsOf(*recorder, *c.font)) << c.what;
  }
  // The box is stretched over the rectangle, the icon drawn at its corner at its own size.
  recorder->calls.clear();
  skin->RenderBox(10, 20, 100, 40, u"", u"tall", u"bad");
  const auto box = DrawsOf(*recorder, *bad);
  ASSERT_EQ(box.size(), 1u) << "a nine-patch without border widths: its centre";
  // The first four arguments are the target rectangle; the part of the sheet that is used does not
  // matter here.
  EXPECT_EQ(std::vector<double>(box[0].args.begin(), box[0].args.begin() + 4),
            (std::vector<double>{10, 20, 100, 40}));
  const auto icon = DrawsOf(*recorder, *tall);
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0].ToString(), u"DrawSubImageRect 10 20 8 30 0 0 8 30 0 0");
  EXPECT_TRUE(GlyphsOf(*recorder, *font).empty()) << "no text, no glyphs";
}

TEST_F(DatasheetSkinTest, BarsClipTheirFilledStrips) {
  const auto skin = TDatasheetSkin::CreateDefault();
  // Left and right insets of 2 on the 104 wide sprite leave a content of 100, so each percent of
  // progress is one pixel.
  const Insets inner{0, 2, 0, 2};
  const auto unfilled = MakeSprite(u"gfx_datasheet_bar_unfilled", 104, 12, &inner);
  const auto filled = MakeSprite(u"gfx_datasheet_bar_filled", 104, 10);
  const auto recorder = OpenRecorder();
  // Each run of draws of one sprite with one viewport and alpha.
  const auto strips = [&] {
    // One piece may take several draw calls, so neighbouring equal ones are merged. The list then
    // shows the order of the layers and how each is clipped, not how many calls it took.
    std::vector<String> runs;
    for (const DrawCall& call : recorder->calls) {
      if (call.name != u"DrawSubImageRect") continue;
      const IntRect& v = call.state.viewport;
      // Any sheet other than the unfilled one counts as filled, which holds because these tests
      // draw nothing but the two bar sprites.
      const String run = String(call.image == unfilled->Sheet() ? u"unfilled " : u"filled ") +
                         IntToText(v.x) + u"," + IntToText(v.y) + u"," + IntToText(v.w) + u"," +
                         IntToText(v.h) + u" a" + FromUtf8(FormatGeneral(call.state.alpha, 3, false));
      if (runs.empty() || runs.back() != run) runs.push_back(run);
    }
    return runs;
  };
  struct Case {
    float h, progress, progressOld, alpha;
    std::vector<String> expected;
  };
  // The content starts at 12 and is 100 wide.
  const Case cases[] = {
      {12,
       0.5f,
       0.8f,
       1,
       {u"unfilled 0,0,800,600 a1", u"filled 62,20,30,12 a0.25", u"filled 12,20,50,12 a1"}},
      {-1,
       0.5f,
       0.8f,
       0.8f,
       {u"unfilled 0,0,800,600 a0.8", u"filled 62,20,30,12 a0.2", u"filled 12,20,50,12 a0.8"}},
      {12, 0.5f, 0.5f, 1, {u"unfilled 0,0,800,600 a1", u"filled 12,20,50,12 a1"}},
      {12, 0.5f, -1, 1, {u"unfilled 0,0,800,600 a1", u"filled 12,20,50,12 a1"}},
      {12, 0, 0, 1, {u"unfilled 0,0,800,600 a1"}},
      {12, 0, -1, 1, {u"unfilled 0,0,800,600 a1"}},
      {12, 1, -1, 1, {u"unfilled 0,0,800,600 a1", u"filled 12,20,100,12 a1"}},
  };
  // At progress 0.5 and old progress 0.8 the current strip covers 12 to 62 and the old one 62 to
  // 92. The old one is drawn first, at a quarter of the alpha: 0.8 gives 0.2. It drops out when
  // the old progress equals the new or is -1, and at progress 0 there is no filled strip.
  for (const Case& c : cases) {
    recorder->calls.clear();
    GetDrawingLayer().SetAlpha(c.alpha);
    skin->RenderBar(10, 20, 104, c.h, c.progress, c.progressOld, u"bar");
    EXPECT_EQ(strips(), c.expected) << c.progress << " / " << c.progressOld;
    EXPECT_EQ(GetDrawingLayer().GetAlpha(), c.alpha) << "the alpha is restored";
    int x, y, w, h;
    // A clip left behind would still be as narrow as the last strip, for instance 50, and would
    // cut whatever is drawn next.
    GetDrawingLayer().GetViewport(x, y, w, h);
    EXPECT_EQ(w, 800) << "the viewport is restored";
  }
}

// The order of the two halves matters: once Reader() has run, the registry has a default sprite
// and the case without one can no longer be tested.
TEST_F(DatasheetSkinTest, MissingSpritesDrawTheRegistryDefault) {
  const auto skin = TDatasheetSkin::CreateDefault();
  const auto recorder = OpenRecorder();
  // No resource file read yet: no default sprite, nothing drawn, nothing measured.
  skin->RenderContent(0, 0, 50, 50, u"1_top");
  skin->RenderBorder(0, 0, 50, 50);
  skin->RenderBox(0, 0, 50, -1, u"Text", u"money", u"good");
  skin->RenderMessage(0, 0, 50, -1, u"Text", u"money", u"good");
  skin->RenderBar(0, 0, 50, -1, 0.5f, 0.8f, u"bar");
  EXPECT_EQ(skin->GetBoxSize(50, -1, u"", u"money", u"good")->y, 0);

  // The first reader makes the registry's defaults; a missing piece then draws the default sprite.
  Reader();
  const auto fallback = GetRegistry()->GetDefault(u"sprite").As<TSprite>();
  ASSERT_NE(fallback, nullptr);
  recorder->calls.clear();
  skin->RenderContent(5, 6, 50, 40, u"1_top");
  EXPECT_FALSE(DrawsOf(*recorder, *fallback).empty());
  // No bar sprite was filed in this test, so an open height is now measured on the default sprite,
  // where the box above measured 0.
  EXPECT_EQ(skin->GetBarSize(50, -1, u"bar")->y, fallback->GetHeight());
}

}  // namespace
