/*
 * Checks the pixmap and image helpers by running them on tiny bitmaps and comparing exact ARGB
 * values, sizes and flags. Most tests fill a solid pixmap, set a few pixels by hand, call one
 * helper and read the result back, from the pixmap itself or from a frame of the returned image.
 * The part-drawing test has no pixels to read: it installs a recording driver and compares the
 * text of the calls. Null or unsuitable arguments are tested beside the normal cases, since the
 * helpers answer them with 0 or null.
 */
#include "Qelt/gfx/imagehelper.h"

#include <gtest/gtest.h>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

class ImageHelperTest : public testing::Test {
 protected:
  void SetUp() override { InitModuleImageHelper(); }
};

PixmapPtr Filled(int w, int h, uint32_t argb) {
  auto pixmap = TPixmap::Create(w, h, PF_RGBA8888);
  pixmap->ClearPixels(argb);
  return pixmap;
}

uint32_t Pixel(const ImagePtr& image, int x, int y) { return image->FramePixmap(0)->ReadPixel(x, y); }

}  // namespace

TEST_F(ImageHelperTest, DrawImageOnImageAtANegativePositionDrawsOnlyTheOverlap) {
  auto target = Filled(4, 4, 0);
  auto source = Filled(3, 3, 0xFFFF0000u);
  // At (-2, -1) the 3x3 source covers columns -2 to 0 and rows -1 to 1, so just (0, 0) and (0, 1)
  // of the target may turn red.
  EXPECT_EQ(DrawImageOnImage(source, target, -2, -1), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(target->ReadPixel(x, y), x < 1 && y < 2 ? 0xFFFF0000u : 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(DrawImageOnImage(source, target, 10, 0), 1) << "wholly outside: nothing, still 1";
  EXPECT_EQ(target->ReadPixel(3, 0), 0u);
  // The return value tells whether the arguments could be used, not whether a pixel changed: a
  // list as target or a null source gives 0.
  EXPECT_EQ(DrawImageOnImage(source, std::make_shared<TList>(), 0, 0), 0);
  EXPECT_EQ(DrawImageOnImage(nullptr, target, 0, 0), 0);
}

TEST_F(ImageHelperTest, DrawImageOnImageComposites) {
  // An opaque red pixel with a tint of (0, 255, 0, 0.5) onto a transparent pixel.
  auto target = Filled(1, 1, 0);
  const TColor tint(0, 255, 0, 0.5f);
  DrawImageOnImage(Filled(1, 1, 0xFFFF0000u), target, 0, 0, &tint);
  // The tint multiplies each channel: red 255 * 0 and green 0 * 255 both give 0, and alpha 255 *
  // 0.5 = 127.5 is cut to 127, or 0x7F.
  EXPECT_EQ(target->ReadPixel(0, 0), 0x7F000000u);
  // Half-transparent white over opaque black.
  auto black = Filled(1, 1, 0xFF000000u);
  DrawImageOnImage(Filled(1, 1, 0x80FFFFFFu), black, 0, 0);
  const uint32_t mixed = black->ReadPixel(0, 0);
  EXPECT_EQ(mixed >> 24, 255u);
  // White at alpha 128 over black gives about 255 * 128 / 255 = 128; the tolerance of 1 leaves the
  // rounding open. The alpha must stay at 255.
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 255), 128, 1);
  // A transparent source pixel leaves the target alone; onto a transparent target it is copied.
  auto kept = Filled(1, 1, 0xFF123456u);
  DrawImageOnImage(Filled(1, 1, 0x00FFFFFFu), kept, 0, 0);
  EXPECT_EQ(kept->ReadPixel(0, 0), 0xFF123456u);
}

TEST_F(ImageHelperTest, DrawImageOnImageWritesAnImagesFrameAndAdvancesItsVersion) {
  auto image = TImage::Create(2, 2, 1, 0);
  const uint64_t version = image->FrameVersion(0);
  DrawImageOnImage(Filled(1, 1, 0xFF00FF00u), image, 1, 1);
  EXPECT_EQ(Pixel(image, 1, 1), 0xFF00FF00u);
  // Drawing into an image has to raise the version of the frame as well as change its pixels.
  EXPECT_GT(image->FrameVersion(0), version);
}

TEST_F(ImageHelperTest, ColorizePixmapTintsGreysOnly) {
  auto pixmap = TPixmap::Create(5, 1, PF_RGB888);
  pixmap->WritePixel(0, 0, 0xFF808080u);
  // The channels differ by 1 here, which must still count as grey; the pure red pixel after it
  // must not.
  pixmap->WritePixel(1, 0, 0xFF807F80u);
  pixmap->WritePixel(2, 0, 0xFFFF0000u);
  pixmap->WritePixel(3, 0, 0xFF000000u);
  pixmap->WritePixel(4, 0, 0xFFFFFFFFu);
  auto red = ColorizePixmap(pixmap, TColor(255, 0, 0, 1), 0);
  EXPECT_EQ(red->Format(), PF_RGBA8888);
  EXPECT_EQ(red->ReadPixel(0, 0), 0xFF800000u);
  EXPECT_EQ(red->ReadPixel(1, 0), 0xFF800000u);
  EXPECT_EQ(red->ReadPixel(2, 0), 0xFFFF0000u);
  EXPECT_EQ(red->ReadPixel(3, 0), 0xFF000001u);
  EXPECT_EQ(pixmap->ReadPixel(0, 0), 0xFF808080u) << "the argument stays as it was";
  // Mode 1 on grey 128 works out as 255 - (255 - c) * 127 / 255 with the quotient cut: 255 - 77 =
  // 178 for c = 100 and 255 - 27 = 228 for c = 200. Black becomes the colour itself.
  const TColor colour(100, 200, 0, 1);
  auto screen = ColorizePixmap(pixmap, colour, 1);
  EXPECT_EQ(screen->ReadPixel(0, 0), static_cast<uint32_t>(MakeARGB(255, 178, 228, 128)));
  EXPECT_EQ(screen->ReadPixel(3, 0), static_cast<uint32_t>(MakeARGB(255, 100, 200, 0)));
  // Mode 2 doubles the product for this grey: 255 - 2 * 127 * 155 / 255 = 255 - 154 = 101. White
  // stays white.
  auto overlay = ColorizePixmap(pixmap, colour, 2);
  EXPECT_EQ(overlay->ReadPixel(0, 0), static_cast<uint32_t>(MakeARGB(255, 101, 201, 1)));
  EXPECT_EQ(overlay->ReadPixel(4, 0), 0xFFFFFFFFu);
  // An unknown mode leaves the pixel values as they are.
  EXPECT_EQ(ColorizePixmap(pixmap, colour, 7)->ReadPixel(0, 0), 0xFF808080u);
  EXPECT_EQ(ColorizePixmap(nullptr, colour, 0), nullptr);
}

TEST_F(ImageHelperTest, ColorizeImageMakesCellsOrASingleImage) {
  auto sheet = Filled(4, 2, 0xFF808080u);
  const TColor green(0, 255, 0, 1);
  auto cells = ColorizeImage(sheet, green, 2, 2, 0, 2, 0);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->FrameCount(), 2);
  EXPECT_EQ(cells->Flags(), 0);
  EXPECT_EQ(Pixel(cells, 1, 1), 0xFF008000u);
  // A cell width of 0 asks for one image of the whole sheet. It gets the drawing layer's default
  // flags, not the 0 passed as the last argument.
  auto single = ColorizeImage(sheet, green, 0, 2, 0, 2, 0);
  EXPECT_EQ(single->FrameCount(), 1);
  EXPECT_EQ(single->Width(), 4);
  EXPECT_EQ(single->Flags(), GetDrawingLayer().DefaultImageFlags());
  EXPECT_EQ(Pixel(ColorizeImage(single, green), 0, 0), 0xFF008000u) << "an image's frame 0";
  EXPECT_EQ(ColorizeImage(std::make_shared<TList>(), green), nullptr);
}

TEST_F(ImageHelperTest, DrawImagePartAndDrawImageInRect) {
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(100, 100));
  auto image = TImage::Create(10, 8, 1, 0);
  image->SetHandle(5, 4);  // part drawing ignores the image's handle
  DrawImagePart(*image, 1, 2, 3, 4, 5, 6);
  // The 10x8 image fits this rectangle exactly, so it is drawn. The offset (1, 2) is added to the
  // position after the test, hence 11 12 in the recorded call.
  EXPECT_EQ(DrawImageInRect(*image, 10, 10, RectF{10, 10, 10, 8}, 1, 2), 1);
  EXPECT_EQ(DrawImageInRect(*image, 10, 10, RectF{10, 10, 9, 8}), 0);
  EXPECT_EQ(DrawImageInRect(*image, 9, 10, RectF{10, 10, 20, 20}), 0);
  // The recorded numbers are target position, target size, source position, source size and
  // handle. Two entries for four calls show that the two refused draws, one too wide and one
  // starting left of the rectangle, reached no driver.
  EXPECT_EQ(recorder->CallTexts(), (std::vector<String>{u"DrawSubImageRect 1 2 5 6 3 4 5 6 0 0",
                                                        u"DrawSubImageRect 11 12 10 8 0 0 10 8 0 0"}));
}

TEST_F(ImageHelperTest, NextPowerOfTwo) {
  // Powers of two map to themselves. Negative values give 0, and so does 2^30 + 1, whose next
  // power, 2^31, does not fit an int.
  const std::pair<int, int> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {5, 8}, {8, 8}, {1000, 1024}, {-3, 0}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 0}};
  for (auto [value, expected] : cases) EXPECT_EQ(GetNextPowerOfTwo(value), expected) << value;
}

TEST_F(ImageHelperTest, CopyImageCopiesFramesAndSettings) {
  EXPECT_EQ(CopyImage(nullptr), nullptr);
  auto image = TImage::FromCells(*Filled(4, 2, 0xFF0000FFu), 2, 2, 0, 2, MASKEDIMAGE, 0x00FF00);
  image->SetHandle(1, 2);
  auto copy = CopyImage(image);
  EXPECT_NE(copy, image);
  EXPECT_EQ(copy->FrameCount(), 2);
  EXPECT_EQ(copy->MaskRGB(), 0x00FF00u);
  EXPECT_EQ(copy->HandleY(), 2);
  EXPECT_EQ(copy->FramePixmap(1)->ReadPixel(1, 1), 0xFF0000FFu);
  // Each frame needs its own pixmap, or drawing on the copy would change the original.
  EXPECT_NE(copy->FramePixmap(1), image->FramePixmap(1));
}

TEST_F(ImageHelperTest, TrimImageFindsTheContent) {
  auto pixmap = Filled(6, 5, 0);
  pixmap->WritePixel(2, 1, 0xFFFFFFFFu);
  pixmap->WritePixel(4, 3, 0x10FFFFFFu);
  RectF rect;
  auto trimmed = TrimImage(pixmap, rect);
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->Width(), 3);
  EXPECT_EQ(trimmed->Height(), 3);
  // The rectangle holds edges, not a position and size: x is the top row, y the left column, w the
  // bottom row and h the right column, all inclusive. The width is thus 4 - 2 + 1 = 3.
  EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.w, rect.h}), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(Pixel(trimmed, 0, 0), 0xFFFFFFFFu);
}

TEST_F(ImageHelperTest, TrimImageWithBackgroundAndPadding) {
  ScopedSeams seams;
  auto pixmap = Filled(5, 5, 0xFF0000FFu);
  pixmap->WritePixel(2, 2, 0xFFFF00FFu);
  RectF rect;
  const TColor blue(0, 0, 255, 1);
  // One content pixel with a padding of 2 on each side gives 1 + 2 * 2 = 5. The padding is
  // transparent, not filled with the background colour.
  auto padded = TrimImage(pixmap, rect, &blue, 2);
  ASSERT_NE(padded, nullptr);
  EXPECT_EQ(padded->Width(), 5);
  EXPECT_EQ(seams.console->lines, std::vector<String>{u"padding"});
  EXPECT_EQ(Pixel(padded, 0, 0), 0u);
  EXPECT_EQ(Pixel(padded, 2, 2), 0xFFFF00FFu);
  // A negative channel matches anything: only the alpha is compared then.
  const TColor anyColour(-1, -1, -1, 1);
  EXPECT_EQ(TrimImage(pixmap, rect, &anyColour), nullptr);
}

TEST_F(ImageHelperTest, TrimImageOfAnImageWithoutContentGivesNull) {
  RectF rect{9, 9, 9, 9};
  // A uniform pixmap has no content even when its colour is not transparent, so an omitted
  // background does not simply mean alpha 0.
  EXPECT_EQ(TrimImage(Filled(3, 3, 0x80102030u), rect), nullptr);
  EXPECT_EQ(rect.x, 9) << "the rectangle is left alone";
  EXPECT_EQ(TrimImage(TImage::Create(4, 4, 1, 0), rect), nullptr);
  EXPECT_EQ(TrimImage(nullptr, rect), nullptr);
}

TEST_F(ImageHelperTest, MixARGBMixesEveryByte) {
  // The factor weighs the first colour, and each byte is cut: 255 * 0.5 gives 0x7F. Alpha is mixed
  // like the other channels.
  EXPECT_EQ(static_cast<uint32_t>(MixARGB(static_cast<int32_t>(0xFF804020u), 0, 0.5f)), 0x7F402010u);
  EXPECT_EQ(MixARGB(0x01020304, 0x05060708, 0), 0x05060708);
  EXPECT_EQ(MixARGB(0x01020304, 0x05060708, 1), 0x01020304);
}

TEST_F(ImageHelperTest, BlurPixmapSmearsInPlace) {
  auto pixmap = Filled(5, 5, 0);
  pixmap->WritePixel(2, 2, 0xFFFFFFFFu);
  // The blur returns the pixmap it was given, so a caller who needs the sharp pixels must copy
  // them first.
  EXPECT_EQ(BlurPixmap(pixmap, 0.5f), pixmap);
  EXPECT_LT(pixmap->ReadPixel(2, 2) >> 24, 255u);
  EXPECT_GT(pixmap->ReadPixel(3, 2) >> 24, 0u);
  EXPECT_GT(pixmap->ReadPixel(2, 1) >> 24, 0u);
  EXPECT_GT(pixmap->ReadPixel(1, 2) >> 24, 0u);
  EXPECT_EQ(BlurPixmap(nullptr, 0.5f), nullptr);
  auto tiny = Filled(1, 1, 0xFF102030u);
  BlurPixmap(tiny, 0.5f);
  EXPECT_EQ(tiny->ReadPixel(0, 0), 0xFF102030u);
}
