/*
 * Exercises pixel storage in three formats through one packed ARGB interface. ReadPixel and
 * WritePixel convert between that form and the stored bytes, so conversion, copying and pasting
 * can be checked without regard to the layout. Convert and Copy give separate pixels, whereas
 * Window gives a view into the same ones.
 */
#include "Qelt/platform/pixmap.h"

#include <gtest/gtest.h>

TEST(Pixmap, SizesOfZeroOrLessAndUnknownFormatsGiveNull) {
  EXPECT_EQ(TPixmap::Create(0, 4, PF_RGBA8888), nullptr);
  EXPECT_EQ(TPixmap::Create(4, -1, PF_RGBA8888), nullptr);
  EXPECT_EQ(TPixmap::Create(4, 4, 99), nullptr);
  EXPECT_EQ(TPixmap::Create(kMaxPixmapSide + 1, 1, PF_A8), nullptr);
  // Each side is within its limit, so this is refused by a separate bound on the area.
  EXPECT_EQ(TPixmap::Create(kMaxPixmapSide, kMaxPixmapSide, PF_A8), nullptr);  // too many pixels
}

TEST(Pixmap, RowsArePaddedToTheAlignment) {
  // Five one-byte pixels are padded to 8 bytes; below, alignment 1 leaves 5 * 3 = 15 as it is.
  EXPECT_EQ(TPixmap::Create(5, 2, PF_A8, 4)->Pitch(), 8);
  EXPECT_EQ(TPixmap::Create(5, 2, PF_RGB888, 1)->Pitch(), 15);
  EXPECT_EQ(TPixmap::Create(5, 2, PF_RGBA8888)->Pitch(), 20);
}

TEST(Pixmap, PixelsReadAsPackedArgbInEveryFormat) {
  for (int format : {PF_A8, PF_RGB888, PF_RGBA8888}) {
    auto pixmap = TPixmap::Create(3, 2, format);
    pixmap->WritePixel(1, 1, 0x80102030u);
    // What a format cannot store reads as full: A8 returns white with the alpha kept, RGB888
    // returns the colour as opaque.
    const uint32_t expected = format == PF_A8 ? 0x80FFFFFFu : format == PF_RGB888 ? 0xFF102030u : 0x80102030u;
    EXPECT_EQ(pixmap->ReadPixel(1, 1), expected) << format;
    EXPECT_EQ(pixmap->ReadPixel(3, 0), 0u) << "outside reads 0";
    pixmap->WritePixel(-1, 0, 0xFFFFFFFFu);  // outside: ignored
  }
  // RGBA8888 keeps red, green, blue, alpha in this order in memory.
  auto rgba = TPixmap::Create(1, 1, PF_RGBA8888);
  rgba->WritePixel(0, 0, 0x44112233u);
  const uint8_t* p = rgba->PixelPtr(0, 0);
  // The packed value has alpha on top, but in memory alpha comes last.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
}

TEST(Pixmap, ConvertChangesTheFormatAndCopies) {
  auto a8 = TPixmap::Create(2, 1, PF_A8);
  a8->WritePixel(0, 0, 0x7F000000u);
  auto rgba = a8->Convert(PF_RGBA8888);
  EXPECT_EQ(rgba->Format(), PF_RGBA8888);
  EXPECT_EQ(rgba->ReadPixel(0, 0), 0x7FFFFFFFu);
  // Dropping the alpha does not blend the colour; it just becomes opaque.
  EXPECT_EQ(rgba->Convert(PF_RGB888)->ReadPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(rgba->Convert(PF_A8)->ReadPixel(0, 0), 0x7FFFFFFFu);
  EXPECT_EQ(a8->Convert(7), nullptr);
  auto copy = rgba->Copy();
  copy->WritePixel(0, 0, 0);
  EXPECT_EQ(rgba->ReadPixel(0, 0), 0x7FFFFFFFu);
}

TEST(Pixmap, WindowsSharePixelsAndMustLieInside) {
  auto pixmap = TPixmap::Create(8, 8, PF_RGBA8888);
  // Covers columns 2 to 5 and rows 3 to 4, so window pixel (3, 1) is pixmap pixel (5, 4).
  auto window = pixmap->Window(2, 3, 4, 2);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsWindow());
  EXPECT_EQ(window->Width(), 4);
  window->WritePixel(0, 0, 0xFF0000FFu);
  EXPECT_EQ(pixmap->ReadPixel(2, 3), 0xFF0000FFu);
  pixmap->WritePixel(5, 4, 0xFF00FF00u);
  EXPECT_EQ(window->ReadPixel(3, 1), 0xFF00FF00u);
  // Column 4 of the window would be column 6 of the pixmap, which exists but lies outside the
  // view.
  EXPECT_EQ(window->ReadPixel(4, 0), 0u) << "a window ends at its own edge";
  EXPECT_FALSE(window->Copy()->IsWindow());
  // 6 + 3 = 9 exceeds the width of 8. A window that does not fit is refused, not clipped.
  EXPECT_EQ(pixmap->Window(6, 0, 3, 1), nullptr);
  EXPECT_EQ(pixmap->Window(-1, 0, 2, 2), nullptr);
  EXPECT_EQ(pixmap->Window(0, 0, 0, 2), nullptr);
}

TEST(Pixmap, PasteClipsAndConverts) {
  auto target = TPixmap::Create(4, 4, PF_RGBA8888);
  auto source = TPixmap::Create(3, 3, PF_RGB888);
  source->ClearPixels(0xFF112233u);
  // The source's first column and last row fall outside. Its columns 1 and 2 land in columns 0 and
  // 1, its rows 0 and 1 in rows 2 and 3.
  target->Paste(*source, -1, 2);
  EXPECT_EQ(target->ReadPixel(0, 2), 0xFF112233u);
  EXPECT_EQ(target->ReadPixel(1, 3), 0xFF112233u);
  EXPECT_EQ(target->ReadPixel(2, 2), 0u);
  EXPECT_EQ(target->ReadPixel(0, 1), 0u);
  target->Paste(*source, 10, 10);  // wholly outside: nothing
}
