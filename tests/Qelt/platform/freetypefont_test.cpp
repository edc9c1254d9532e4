/*
 * Tests the loading of TrueType fonts into glyph images: metrics, smoothing, artificial bold and
 * italic, and the reasons given for failures. A character code is first mapped to a glyph index,
 * and the index is then loaded into an ImageGlyph with its image, size, offset and advance. The
 * tests compare glyphs with each other or with bounds rather than with exact pixels. They need the
 * DejaVu Sans font installed at the path below.
 */
#include "Qelt/platform/freetypefont.h"

#include <gtest/gtest.h>

#include "support/damagedfont.h"
#include "support/seams.h"

namespace {

const String kSans = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ImageGlyph Glyph(TImageFont& font, int code) {
  ImageGlyph glyph;
  // A failed load is reported here, but the empty glyph is still returned, so callers that use the
  // image must reckon with null.
  EXPECT_TRUE(font.LoadGlyph(font.CharToGlyph(code), glyph)) << code;
  return glyph;
}

// Sum of the alpha of all pixels: the ink of a glyph.
int64_t Ink(const ImageGlyph& glyph) {
  int64_t ink = 0;
  // A glyph without an image, such as a space, counts as no ink.
  const TPixmap* pixels = glyph.image ? glyph.image->FramePixmap(0) : nullptr;
  for (int y = 0; pixels && y < pixels->Height(); ++y) {
    for (int x = 0; x < pixels->Width(); ++x) ink += pixels->ReadPixel(x, y) >> 24;
  }
  return ink;
}

}  // namespace

TEST(FreeTypeFont, DeliversGlyphsWithImagesAdvancesAndOffsets) {
  ImageFontPtr font = LoadFreeTypeFont(kSans, 12, FONT_SMOOTH);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Size(), 12);
  EXPECT_EQ(font->Style(), FONT_SMOOTH);
  EXPECT_GT(font->CountGlyphs(), 256);
  EXPECT_LT(font->CharToGlyph(0xE000), 0) << "private use: no glyph";
  EXPECT_LT(font->CharToGlyph(-5), 0);

  const ImageGlyph a = Glyph(*font, 'A');
  ASSERT_TRUE(a.image);
  EXPECT_EQ(a.image->Width(), a.w);
  EXPECT_EQ(a.image->Height(), a.h);
  EXPECT_GT(a.advance, 5.0f);
  // Offsets count downwards from the top of the line, so y + h is a glyph's lower edge, and a
  // larger value lies deeper.
  EXPECT_GT(a.y, 0) << "the capital starts below the line top";
  const ImageGlyph g = Glyph(*font, 'g');
  EXPECT_GT(g.y + g.h, a.y + a.h) << "the descender reaches below the baseline";

  // White with alpha; smooth glyphs have partly covered pixels.
  bool partial = false;
  const TPixmap& pixels = *a.image->FramePixmap(0);
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const uint32_t argb = pixels.ReadPixel(x, y);
      EXPECT_EQ(argb & 0xFFFFFFu, 0xFFFFFFu);
      // Set by a pixel that is neither empty nor fully covered, which smoothing leaves along the
      // edges.
      partial |= (argb >> 24) > 0 && (argb >> 24) < 255;
    }
  }
  EXPECT_TRUE(partial);

  const ImageGlyph space = Glyph(*font, ' ');
  // A space has nothing to draw but still moves the pen.
  EXPECT_FALSE(space.image);
  EXPECT_GT(space.advance, 0.0f);
  ImageGlyph none;
  // Valid indices run from 0 to the count less one, so both neighbours of that range have to fail.
  EXPECT_FALSE(font->LoadGlyph(font->CountGlyphs(), none));
  EXPECT_FALSE(font->LoadGlyph(-1, none));
}

TEST(FreeTypeFont, UnsmoothedGlyphsHaveOnlyTwoLevels) {
  ImageFontPtr font = LoadFreeTypeFont(kSans, 12, 0);
  ASSERT_TRUE(font);
  const ImageGlyph a = Glyph(*font, 'a');
  const TPixmap& pixels = *a.image->FramePixmap(0);
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const uint32_t alpha = pixels.ReadPixel(x, y) >> 24;
      EXPECT_TRUE(alpha == 0 || alpha == 255) << alpha;
    }
  }
}

TEST(FreeTypeFont, SynthesisesBoldAndItalicFromARegularFile) {
  ImageFontPtr regular = LoadFreeTypeFont(kSans, 20, FONT_SMOOTH);
  ImageFontPtr bold = LoadFreeTypeFont(kSans, 20, FONT_SMOOTH | FONT_BOLD);
  ImageFontPtr italic = LoadFreeTypeFont(kSans, 20, FONT_SMOOTH | FONT_ITALIC);
  ASSERT_TRUE(regular && bold && italic);
  EXPECT_GT(Glyph(*bold, 'H').advance, Glyph(*regular, 'H').advance);
  // At least a tenth more ink; the multiplication comes first so that the integer division loses
  // almost nothing.
  EXPECT_GT(Ink(Glyph(*bold, 'H')), Ink(Glyph(*regular, 'H')) * 11 / 10);
  // The oblique shear widens an upright stroke without moving the pen differently.
  EXPECT_GT(Glyph(*italic, 'l').w, Glyph(*regular, 'l').w + 2);
  EXPECT_EQ(Glyph(*italic, 'l').advance, Glyph(*regular, 'l').advance);
}

TEST(FreeTypeFont, ReadsThroughTheFileSystemSeamAndReportsFailures) {
  std::string bytes;
  // Read from disk before the seams are installed, since after that only files held in memory can
  // be found. For the same reason kSans itself cannot be read in the first failure case.
  ASSERT_TRUE(ReadFileBytes(kSans, bytes));
  ScopedSeams seams;
  SetImageFontLoader(LoadFreeTypeFont);
  seams.files->SetFile(u"res/fonts/DejaVuSans.ttf", bytes);
  seams.files->SetFile(u"broken.ttf", "not a font");
  // Outlines are scaled by the size divided by the units per em, so a very small em makes the
  // glyphs huge.
  seams.files->SetFile(u"damaged.ttf", WithUnitsPerEm(bytes, 16));

  EXPECT_TRUE(LoadFreeTypeFont(u"res/fonts/DejaVuSans.ttf", 10, 0));
  EXPECT_TRUE(LoadDefaultImageFont(10, FONT_SMOOTH)) << "the data folder's copy comes first";
  struct Case {
    String path;
    int size;
    const char16_t* reason;
  };
  // Both pixel limits in the damaged cases fit four times the size plus eight: 4 * 12 + 8 = 56 and
  // 4 * 200 + 8 = 808.
  for (const Case& c : {Case{kSans, 12, u"cannot read"}, Case{u"broken.ttf", 12, u"not a font"},
                        Case{u"res/fonts/DejaVuSans.ttf", 0, u"size 0"},
                        Case{u"res/fonts/DejaVuSans.ttf", 5000, u"size 5000"},
                        // Glyphs a hundred times their size are refused before any is rendered.
                        Case{u"damaged.ttf", 12, u"pixels, more than 56 at size 12"},
                        Case{u"damaged.ttf", 200, u"pixels, more than 808 at size 200"}}) {
    String error;
    EXPECT_FALSE(LoadFreeTypeFont(c.path, c.size, 0, &error));
    EXPECT_NE(error.find(c.reason), String::npos) << ToUtf8(error);
  }

  // With this copy gone no candidate is left in memory, and the error lists the places searched,
  // the data folder before the system's fonts.
  seams.files->Delete(u"res/fonts/DejaVuSans.ttf");
  String error;
  EXPECT_FALSE(LoadDefaultImageFont(12, 0, &error));
  EXPECT_NE(error.find(u"res/fonts/DejaVuSans.ttf, /usr/share/fonts"), String::npos) << ToUtf8(error);
  // The loader was installed by hand above, so it is taken out by hand as well.
  SetImageFontLoader(nullptr);
}

TEST(FreeTypeFont, ModuleInstallsTheImageFontLoader) {
  InitModuleFreeTypeFont();
  ImageFontPtr font = LoadImageFont(kSans, 14, FONT_SMOOTH | FONT_BOLD);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Style(), FONT_SMOOTH | FONT_BOLD);
  // Set before the glyph is loaded, because the image made for it takes these flags.
  font->SetImageFlags(FILTEREDIMAGE | MIPMAPPEDIMAGE);
  EXPECT_EQ(Glyph(*font, 'x').image->Flags(), FILTEREDIMAGE | MIPMAPPEDIMAGE);
}
