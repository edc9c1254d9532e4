/*
 * Builds images from pixmaps or sheets of cells and reads their frames back pixel by pixel.
 * FromPixmap and FromCells copy the source into RGBA frames; Lock then gives write access to one
 * frame, and FrameVersion tells a reader whether that frame has changed. Invalid sizes, cell
 * ranges and frame indexes give null instead of a partial image.
 */
#include "Qelt/platform/image.h"

#include <gtest/gtest.h>

TEST(Image, FramesAreRgbaCopiesAndSizesOfZeroOrLessGiveNull) {
  EXPECT_EQ(TImage::Create(0, 4, 1, 0), nullptr);
  EXPECT_EQ(TImage::Create(4, 4, 0, 0), nullptr);
  auto pixmap = TPixmap::Create(2, 2, PF_RGB888);
  pixmap->ClearPixels(0xFF102030u);
  auto image = TImage::FromPixmap(*pixmap, 0, 0);
  // Clearing the source after the image is made shows that the frame holds its own pixels.
  pixmap->ClearPixels(0);
  EXPECT_EQ(image->FramePixmap(0)->Format(), PF_RGBA8888);
  EXPECT_EQ(image->FramePixmap(0)->ReadPixel(1, 1), 0xFF102030u);
  EXPECT_EQ(image->FramePixmap(1), nullptr);
}

TEST(Image, MaskedImagesDropTheMaskColour) {
  auto pixmap = TPixmap::Create(2, 1, PF_RGB888);
  pixmap->WritePixel(0, 0, 0xFFFF00FFu);
  // One step off in blue, so only an exact match with the mask may become transparent.
  pixmap->WritePixel(1, 0, 0xFFFF00FEu);
  auto masked = TImage::FromPixmap(*pixmap, MASKEDIMAGE, 0xFF00FF);
  EXPECT_EQ(masked->FramePixmap(0)->ReadPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(masked->FramePixmap(0)->ReadPixel(1, 0) >> 24, 255u);
  // Without MASKEDIMAGE the mask colour has no effect on alpha.
  auto plain = TImage::FromPixmap(*pixmap, 0, 0xFF00FF);
  EXPECT_EQ(plain->FramePixmap(0)->ReadPixel(0, 0) >> 24, 255u);
}

TEST(Image, CellsAreCutRowByRowFromTheSheet) {
  // A 3 x 2 sheet of 2 x 2 cells; each cell is filled with its number in blue.
  auto sheet = TPixmap::Create(6, 4, PF_RGBA8888);
  for (int y = 0; y < 4; ++y) {
    // Pixel (5, 3) gets 1 * 3 + 2 = 5, the last cell.
    for (int x = 0; x < 6; ++x) sheet->WritePixel(x, y, 0xFF000000u | ((y / 2) * 3 + x / 2));
  }
  // Starting at cell 1, the four frames are cells 1 to 4, which wrap from the first row into the
  // second.
  auto image = TImage::FromCells(*sheet, 2, 2, 1, 4, 0, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->FrameCount(), 4);
  EXPECT_EQ(image->Width(), 2);
  for (int frame = 0; frame < 4; ++frame) {
    EXPECT_EQ(image->FramePixmap(frame)->ReadPixel(1, 1) & 0xFF, uint32_t(frame + 1));
  }
  EXPECT_EQ(TImage::FromCells(*sheet, 2, 2, 3, 4, 0, 0), nullptr) << "more cells than the sheet";
  EXPECT_EQ(TImage::FromCells(*sheet, 0, 2, 0, 1, 0, 0), nullptr);
  EXPECT_EQ(TImage::FromCells(*sheet, 2, 2, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(TImage::FromCells(*sheet, 7, 2, 0, 1, 0, 0), nullptr);
}

TEST(Image, LockingForWritingAdvancesTheFrameVersion) {
  auto image = TImage::Create(2, 2, 2, DYNAMICIMAGE);
  const uint64_t start = image->FrameVersion(1);
  image->Lock(1, true, false);
  EXPECT_EQ(image->FrameVersion(1), start);
  image->Lock(1, true, true)->WritePixel(0, 0, 0xFFFFFFFFu);
  EXPECT_GT(image->FrameVersion(1), start);
  const uint64_t locked = image->FrameVersion(1);
  image->Unlock(1);
  // Unlocking advances the version again, so pixels read during the lock count as outdated.
  EXPECT_GT(image->FrameVersion(1), locked);
  EXPECT_EQ(image->FrameVersion(0), start);
  EXPECT_EQ(image->Lock(2, true, true), nullptr);
}

TEST(Image, CopyKeepsSizeFlagsMaskHandleAndPixels) {
  auto pixmap = TPixmap::Create(3, 2, PF_RGBA8888);
  pixmap->WritePixel(2, 1, 0xFF445566u);
  // Cells are one pixel wide, so source pixel (2, 1) becomes pixel (0, 1) of frame 2.
  auto image = TImage::FromCells(*pixmap, 1, 2, 0, 3, FILTEREDIMAGE, 0x123456);
  image->SetHandle(0.5f, 1);
  auto copy = image->Copy();
  EXPECT_EQ(copy->FrameCount(), 3);
  EXPECT_EQ(copy->Flags(), FILTEREDIMAGE);
  EXPECT_EQ(copy->MaskRGB(), 0x123456u);
  EXPECT_EQ(copy->HandleX(), 0.5f);
  EXPECT_EQ(copy->HandleY(), 1.0f);
  EXPECT_EQ(copy->FramePixmap(2)->ReadPixel(0, 1), 0xFF445566u);
  copy->Lock(2, true, true)->WritePixel(0, 1, 0);
  EXPECT_EQ(image->FramePixmap(2)->ReadPixel(0, 1), 0xFF445566u);
}
