/*
 * Exercises bitmap fonts from registration to drawing: lookup by name, size and style, the font
 * that stands in when a file can't be loaded, glyph packing, measuring, effects and the render
 * target. Most tests register fonts through the shared manager, whose list, default font and base
 * font carry over from one call to the next, so the order of the Add calls decides what later
 * lookups return. Tests that need real outlines read kSansPath, while those about naming and
 * lookup make do with fake files. The failure tests swap the file system and the console through
 * ScopedSeams and read the log lines back.
 */
#include "Qelt/gfx/bitmapfont.h"

#include <gtest/gtest.h>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/exception.h"
#include "fontfixture.h"
#include "support/damagedfont.h"
#include "support/seams.h"

namespace {

using BitmapFontTest = FontTest;

TBitmapFontManager& Manager() { return *GetBitmapFontManager(); }

}  // namespace

TEST_F(BitmapFontTest, TheFirstFontIsDefaultAndBaseAndOpenRequestsGiveIt) {
  // Style 0 is passed on purpose: the manager adds FONT_SMOOTH itself, and the checks below depend
  // on that.
  BitmapFontPtr font = Manager().Add(u"Default", u"fake.ttf", 12, 0);
  EXPECT_EQ(font->FName, u"default");
  EXPECT_EQ(font->FStyle, FONT_SMOOTH) << "the manager smooths every font";
  // The ID joins the lower-cased name, the file, the size and the final style. "Default" at size
  // 12 with style 0 therefore ends in _12_4, where 4 is the FONT_SMOOTH that was added.
  EXPECT_EQ(font->uniqueID, u"default_fake.ttf_12_4");
  EXPECT_EQ(Manager()._defaultFont, font);
  EXPECT_EQ(Manager().baseFont, font);
  // -1 leaves the size or the style open, so no new variant is made for these requests.
  EXPECT_EQ(Manager().Get(u"", -1, -1), font);
  EXPECT_EQ(Manager().Get(u"default", -1, -1), font);
  EXPECT_EQ(GetBitmapFont(), font);

  // A missing size: made from the default font's file with its style, then found again.
  BitmapFontPtr big = Manager().Get(u"DEFAULT", 14, -1);
  EXPECT_NE(big, font);
  EXPECT_EQ(big->FSize, 14);
  EXPECT_EQ(big->FStyle, FONT_SMOOTH);
  EXPECT_EQ(big->FFile, u"fake.ttf");
  // Style 0 has to match an entry stored with FONT_SMOOTH. If the two were compared as they stand,
  // this call would make another font and the list would hold three.
  EXPECT_EQ(Manager().Get(u"default", 14, 0), big) << "the same request gives the same object";
  EXPECT_EQ(Manager().List.size(), 2u);

  // Add with everything open copies size, style and file from the default font.
  BitmapFontPtr copy = Manager().Add(u"other", u"", -1, -1);
  EXPECT_EQ(copy->FSize, 12);
  EXPECT_EQ(copy->FStyle, FONT_SMOOTH);
  EXPECT_EQ(copy->FFile, u"fake.ttf");
  EXPECT_EQ(Manager().baseFont, font);
}

TEST_F(BitmapFontTest, AVariantIsMadeFromTheFileOfTheSameNamedFontOfThatStyle) {
  // The regular font comes first because the first font added becomes the default, and the italic
  // request below falls back to the default's file.
  Manager().Add(u"default", u"fake-regular.ttf", 12, 0);
  Manager().Add(u"default", u"fake-bold.ttf", 12, FONT_BOLD);
  // No bold font of size 20 exists yet, so one is made from the bold file registered at size 12.
  BitmapFontPtr bold = Manager().Get(u"default", 20, FONT_BOLD);
  EXPECT_EQ(bold->FFile, u"fake-bold.ttf");
  EXPECT_EQ(bold->FStyle, FONT_BOLD | FONT_SMOOTH);
  EXPECT_EQ(bold->GetVariant(-1, -1), bold) << "-1 keeps this font's size and style";
  // The two arguments work separately: -1 keeps size 20, while 0 asks for the plain style and so
  // drops the bold.
  EXPECT_EQ(bold->GetVariant(-1, 0)->FSize, 20);
  EXPECT_EQ(bold->GetVariant(12, 0)->FFile, u"fake-regular.ttf");
  // Italic has no font of its own: the default font's file.
  EXPECT_EQ(Manager().Get(u"default", 20, FONT_ITALIC)->FFile, u"fake-regular.ttf");
  // A second definition of the same name, size and style is listed; lookups find the first.
  BitmapFontPtr first = Manager().Get(u"default", 12, 0);
  Manager().Add(u"default", u"fake-other.ttf", 12, 0);
  EXPECT_EQ(Manager().Get(u"default", 12, 0), first);

  // Copy finds its file by the source name and style, here the bold one, and appends the result to
  // the list. Unlike Add, it doesn't lower-case the new name.
  BitmapFontPtr copied = Manager().Copy(u"default", u"Headline", 30, FONT_BOLD);
  EXPECT_EQ(copied->FName, u"Headline") << "a copy keeps its name as given";
  EXPECT_EQ(copied->FFile, u"fake-bold.ttf");
  EXPECT_EQ(Manager().List.back(), copied);
}

TEST_F(BitmapFontTest, AMissingFileBuildsFromTheLayersFontUnderTheRequestedName) {
  // The real font is loaded before ScopedSeams puts an empty file system in place; after that it
  // could not be relied on to be found.
  GetDrawingLayer().SetImageFont(LoadFreeTypeFont(kSansPath, 12, FONT_SMOOTH));
  ScopedSeams seams;
  TLogger::ResetForTests();
  BitmapFontPtr font = Manager().Add(u"missing", u"res/fonts/nothing.ttf", 20, 0);
  EXPECT_EQ(font->FSize, 20);
  EXPECT_EQ(font->uniqueID, u"missing_res/fonts/nothing.ttf_20_4");
  EXPECT_EQ(font->FImageFont, GetDrawingLayer().GetImageFont());
  EXPECT_TRUE(font->chars['A']);
  EXPECT_NE(seams.console->lines.back().find(u"nothing.ttf"), String::npos);
}

TEST_F(BitmapFontTest, AFontWhoseGlyphsDwarfItsSizeFailsAtOnceAndTheLayersFontStandsIn) {
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(kSansPath, bytes));
  GetDrawingLayer().SetImageFont(LoadFreeTypeFont(kSansPath, 12, FONT_SMOOTH));
  ScopedSeams seams;
  // Outlines are scaled by size over units per em, so a smaller em enlarges the glyphs without
  // touching their outlines. A factor of 128 at 16 units means the intact font has 2048.
  seams.files->SetFile(u"res/fonts/damaged.ttf", WithUnitsPerEm(bytes, 16));  // 128 times too large
  // The permitted glyph size is 4 * size + 8 pixels, so 56 at size 12 and 808 at size 200. Two
  // sizes show that the limit grows with the font.
  for (const int size : {12, 200}) {
    TLogger::ResetForTests();
    BitmapFontPtr font = Manager().Add(u"damaged", u"res/fonts/damaged.ttf", size, 0);
    EXPECT_EQ(font->FImageFont, GetDrawingLayer().GetImageFont()) << size;
    EXPECT_TRUE(font->chars['A']);
    const String& line = seams.console->lines.back();
    // Whatever precedes "WRN" in the line is cut off before comparing. The measured pixel count
    // between this beginning and the ending below is left unchecked, so the test doesn't depend on
    // which glyph breaks the limit.
    EXPECT_TRUE(StartsWith(line.substr(line.find(u"WRN")),
                           u"WRN      | TBITMAPFONT.CREATE(): Font file "
                           u"\"res/fonts/damaged.ttf\" not loaded: a glyph of "))
        << ToUtf8(line);
    EXPECT_TRUE(EndsWith(line, u" pixels, more than " + IntToText(4 * size + 8) + u" at size " +
                                   IntToText(size) + u"; \"damaged\" uses the drawing layer's font."))
        << ToUtf8(line);
  }
}

TEST_F(BitmapFontTest, WithoutAnyFontCreationRaisesAndTheMissingDefaultIsLogged) {
  ScopedSeams seams;  // an empty file system: not even the default font is there
  TLogger::ResetForTests();
  try {
    // Create is called directly, without the manager. With no file and no font in the layer to
    // stand in, it has to raise rather than return a font without glyphs.
    TBitmapFont::Create(u"x", u"nothing.ttf", 12, 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TBitmapFont.Create: font \"nothing.ttf\" not found.");
  }
  bool logged = false;
  // All lines are searched because the message about the default font need not be the last one.
  for (const String& line : seams.console->lines) logged |= line.find(u"No default font") != String::npos;
  EXPECT_TRUE(logged);
}

TEST_F(BitmapFontTest, TheSystemFontStandsInWithoutRegisteredFonts) {
  BitmapFontPtr system = Manager().GetDefaultFont();
  ASSERT_TRUE(system);
  EXPECT_EQ(system->FName, u"SystemFont");
  EXPECT_EQ(system->FSize, 12);
  EXPECT_EQ(system->FStyle, FONT_SMOOTH);
  // The system font is kept outside the list, yet a second call must return the same object.
  EXPECT_TRUE(Manager().List.empty());
  EXPECT_EQ(system->FImageFont, GetDrawingLayer().GetImageFont()) << "the layer's default font";
  EXPECT_GT(system->glyphCount, 256);
  EXPECT_EQ(Manager().GetDefaultFont(), system);
}

TEST_F(BitmapFontTest, GlyphsAreLoadedPackedAndCutIntoSprites) {
  BitmapFontPtr font = TBitmapFont::Create(u"sans", kSansPath, 14, FONT_SMOOTH);
  // The vector is indexed by character code. U+25C0 is 9664, so it needs at least 9665 entries.
  EXPECT_GE(font->chars.size(), 9665u) << "grown for the extra characters up to U+25C0";
  EXPECT_EQ(font->ExtraChars.size(), 11u);
  EXPECT_TRUE(font->chars[0x25C0]);
  EXPECT_TRUE(font->chars[0x20AC]);
  // Code 1046 lies inside the grown vector but its entry is null, so callers must test an entry
  // and not just the size.
  EXPECT_FALSE(font->chars[0x0416]) << "beyond the first 256 codes only the extra characters";
  // displaceY: the smallest y of the capitals.
  float top = 100;
  // The range runs past Z (90) to ^ (94), so the brackets, the backslash and the caret count as
  // well.
  for (int c = 'A'; c <= '^'; ++c) top = std::min(top, font->chars[c]->area->GetY());
  EXPECT_EQ(font->displaceY, top);

  // Each glyph's pixels sit at its sprite's place in the one sheet, and no two places overlap.
  ASSERT_TRUE(font->spriteSet->image);
  const TPixmap& sheet = *font->spriteSet->image->FramePixmap(0);
  const auto& glyph = *font->chars['W'];
  const auto& area = *font->charsSprites['W']->area;
  EXPECT_EQ(area.GetW(), glyph.area->GetW() + 1) << "one pixel of spacing";
  const TPixmap& pixels = *glyph.img->FramePixmap(0);
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      // The shift leaves the top byte of each pixel, so differences in the lower 24 bits don't
      // matter here.
      EXPECT_EQ(sheet.ReadPixel(area.GetIntX() + x, area.GetIntY() + y) >> 24, pixels.ReadPixel(x, y) >> 24);
    }
  }
  // Starts at 33 because the space, 32, has no sprite and would be dereferenced as null. Each pair
  // is tested once: 94 glyphs give 4371 pairs.
  for (int a = 33; a < 127; ++a) {
    for (int b = a + 1; b < 127; ++b) {
      EXPECT_FALSE(font->charsSprites[a]->area->Intersects(*font->charsSprites[b]->area)) << a << " " << b;
    }
  }
  EXPECT_FALSE(font->charsSprites[' ']) << "a glyph without pixels has no sprite";
}

TEST_F(BitmapFontTest, CharactersAbove256LoadAllGlyphsOnce) {
  BitmapFontPtr font = Manager().Add(u"default", kSansPath, 12, 0);
  const float before = font->GetWidth(u"\u0100\u20AC");  // 256 itself and an extra character
  EXPECT_EQ(font->MaxSigns, 256);
  const std::size_t sheetWidth = font->spriteSet->image->Width();
  // This measurement is what triggers loading: U+0416 is neither below 256 nor an extra character.
  // MaxSigns then goes from 256 to -1.
  EXPECT_GT(font->GetWidth(u"\u0416"), 0.0f);  // Cyrillic Zhe
  EXPECT_EQ(font->MaxSigns, -1);
  ASSERT_TRUE(font->chars[0x0416]);
  EXPECT_TRUE(font->charsSprites[0x0416]);
  EXPECT_GE(static_cast<std::size_t>(font->spriteSet->image->Width()), sheetWidth);
  EXPECT_TRUE(font->chars[0x100]) << "now loaded; it was measured as \"?\" before";
  EXPECT_EQ(before, font->GetWidth(u"?\u20AC"));
}

TEST_F(BitmapFontTest, MetricsAreMeasuredOnceAndTheEllipsisFallsBackToDots) {
  BitmapFontPtr font = Manager().Add(u"default", kSansPath, 12, 0);
  EXPECT_EQ(font->GetEllipsis(), u"\u2026");
  EXPECT_GT(font->HasEllipsis(), 0);
  const int below = font->GetMaxCharHeight(1);
  const int above = font->GetMaxCharHeight(0);
  EXPECT_GT(above, 0);
  EXPECT_GE(below, above);
  // The field still holds the result for argument 1, although the call with 0 came later; the two
  // results must not share one cache.
  EXPECT_EQ(font->_maxCharHeight, below);
  font->lineHeightModifier = 3;  // the caches are not measured again
  EXPECT_EQ(font->GetMaxCharHeight(1), below);

  BitmapFontPtr fake = Manager().Add(u"fake", u"fake.ttf", 12, 0);
  fake->chars[0x2026] = nullptr;
  // -1 marks the value as not measured yet. Without this reset, a result cached before the glyph
  // was removed could be returned.
  fake->_hasEllipsis = -1;
  EXPECT_EQ(fake->HasEllipsis(), 0) << "not the width of the \"?\" stand-in";
  EXPECT_EQ(fake->GetEllipsis(), u"...");
}

TEST_F(BitmapFontTest, GlyphEffectsReplaceEveryGlyphInOrder) {
  BitmapFontPtr font = Manager().Add(u"default", u"fake.ttf", 12, 0);
  auto own = TData::Create();
  own->Add(Value(u"grow"), Value(u"2"));
  std::vector<int> seen;
  // Positions count from 1. Setting position 2 first grows the list to two entries and leaves the
  // first one empty, which ApplyCharsEffect has to skip.
  font->SetCharsEffectFunction(
      2,
      [&](TBitmapFont&, int code, BitmapFontCharPtr glyph, std::shared_ptr<TData> config) {
        seen.push_back(code);
        glyph->charWidth += static_cast<float>(config->GetInt(Value(u"grow")));
        return glyph;
      },
      own);
  EXPECT_EQ(font->_charsEffectFunc.size(), 2u);
  EXPECT_FALSE(font->_charsEffectFunc[0]);
  auto passed = TData::Create();
  passed->Add(Value(u"grow"), Value(u"5"));
  font->ApplyCharsEffect(passed);
  // The width was 7 and grows by the effect's own 2; the configuration passed in would have made
  // it 12.
  EXPECT_EQ(font->chars['a']->charWidth, 9.0f) << "its own configuration wins";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), ' ');
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  // Using position 2 again replaces the earlier effect instead of adding one.
  font->SetCharsEffectFunction(
      2,
      [](TBitmapFont&, int, BitmapFontCharPtr glyph, std::shared_ptr<TData> config) {
        glyph->charWidth += static_cast<float>(config->GetInt(Value(u"grow")));
        return glyph;
      },
      nullptr);
  font->ApplyCharsEffect(passed);
  // Effects work on the glyphs as the last run left them, so 9 plus 5 gives 14.
  EXPECT_EQ(font->chars['a']->charWidth, 14.0f) << "without one, the configuration passed";
  font->SetCharsEffectFunction(0, nullptr, nullptr);  // no position 0
  EXPECT_EQ(font->_charsEffectFunc.size(), 2u);
}

TEST_F(BitmapFontTest, RenderTargetAcceptsImagesAndPixmapsOnly) {
  EXPECT_EQ(TBitmapFont::SetRenderTarget(nullptr), 1);
  auto pixmap = TPixmap::Create(4, 4, PF_RGBA8888);
  EXPECT_EQ(TBitmapFont::SetRenderTarget(pixmap), 0);
  EXPECT_EQ(TBitmapFont::RenderTarget(), pixmap);
  // The result is 0 here too, so it tells null from an object but not whether the target changed.
  EXPECT_EQ(TBitmapFont::SetRenderTarget(TColor::Create(1, 2, 3)), 0);
  EXPECT_EQ(TBitmapFont::RenderTarget(), pixmap) << "other objects change nothing";
  auto image = TImage::Create(4, 4, 1, 0);
  TBitmapFont::SetRenderTarget(image);
  // For an image, the target becomes the pixmap of its first frame.
  EXPECT_EQ(TBitmapFont::RenderTarget().get(), image->FramePixmap(0));
}
