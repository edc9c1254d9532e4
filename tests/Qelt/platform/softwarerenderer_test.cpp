/*
 * Draws through the shared DrawingLayer with a software renderer as its graphics driver and checks
 * the outcome by reading that renderer's back buffer. SetUp gives each test an open 40 x 30
 * context cleared in ALPHABLEND mode. A test then sets colour, blend, transform or viewport on the
 * layer, draws, and compares through Pixel, Picture or Count. Colours are 0xAARRGGBB values
 * compared exactly, so rounding in the blending and filtering arithmetic is part of what is
 * tested.
 */
#include "Qelt/platform/softwarerenderer.h"

#include <gtest/gtest.h>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/singleton.h"

namespace {

class SoftwareRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    // The driver is installed before the context is opened, so the 40 x 30 buffer belongs to the
    // renderer that the helpers below read. If opening fails, the ASSERT ends SetUp and gtest does
    // not run the test body.
    layer().SetGraphicsDriver(renderer);
    ASSERT_TRUE(layer().OpenGraphics(40, 30));
    layer().SetBlend(ALPHABLEND);
    layer().Cls();
  }

  static DrawingLayer& layer() { return GetDrawingLayer(); }
  uint32_t Pixel(int x, int y) const { return renderer->BackBuffer()->ReadPixel(x, y); }
  // The pixels of the given colour, as a picture of '#' and '.' rows.
  std::string Picture(uint32_t argb, int x0, int y0, int x1, int y1) const {
    // x1 and y1 are exclusive. Every row ends in a newline, the last one too, so the result
    // compares directly with joined string literals.
    std::string text;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) text += Pixel(x, y) == argb ? '#' : '.';
      text += '\n';
    }
    return text;
  }
  // Only exact matches count, alpha included; a pixel that was merely blended towards the colour
  // is not counted.
  int Count(uint32_t argb) const {
    int count = 0;
    for (int y = 0; y < renderer->DeviceHeight(); ++y) {
      for (int x = 0; x < renderer->DeviceWidth(); ++x) count += Pixel(x, y) == argb;
    }
    return count;
  }

  std::shared_ptr<SoftwareRenderer> renderer = SoftwareGraphicsDriver();
};

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// An image whose pixel (x, y) has red x * 16 + 1, green y * 16 + 1 (so every pixel differs).
ImagePtr Numbered(int width, int height, int flags = 0) {
  // Width and height must stay at 16 or below: 15 * 16 + 1 = 241 still fits a byte, while 16 * 16
  // + 1 = 257 would spill green into red and make red repeat.
  auto pixmap = TPixmap::Create(width, height, PF_RGBA8888);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixmap->WritePixel(x, y, 0xFF000000u | ((x * 16 + 1) << 16) | ((y * 16 + 1) << 8));
  }
  return TImage::FromPixmap(*pixmap, flags, 0);
}

// The + 1 keeps red and green above zero, so no texel equals kBlack and Count(kBlack) can stand
// for the pixels an image left untouched.
uint32_t NumberedPixel(int x, int y) { return 0xFF000000u | ((x * 16 + 1) << 16) | ((y * 16 + 1) << 8); }

}  // namespace

TEST_F(SoftwareRendererTest, AlphaBlendOfHalfRedOverBlackGivesAbout128) {
  layer().SetColor(255, 0, 0);
  layer().SetAlpha(0.5f);
  layer().DrawRect(0, 0, 4, 4);
  // 255 * 0.5 = 127.5, which rounds up to 128 = 0x80.
  EXPECT_EQ(Pixel(1, 1), 0xFF800000u);
}

TEST_F(SoftwareRendererTest, BlendModes) {
  layer().SetClsColor(100, 100, 100);
  layer().Cls();
  layer().SetColor(200, 50, 0);
  layer().SetAlpha(0.5f);
  struct Case {
    int blend;
    uint32_t expected;
  };
  const Case cases[] = {
      {ALPHABLEND, 0xFF964B32u},  // (200 + 100) / 2, (50 + 100) / 2, 100 / 2
      {LIGHTBLEND, 0xFFC87D64u},  // 100 + 100, 100 + 25, 100 + 0
      {SOLIDBLEND, 0xFFC83200u},  // the colour, alpha ignored
      {MASKBLEND, 0xFFC83200u},   // alpha 0.5 counts as opaque
  };
  for (int i = 0; i < 4; ++i) {
    layer().SetBlend(cases[i].blend);
    // Each case has its own pixel, at x = 0, 2, 4 and 6, so it blends with the clear colour and
    // not with the result of the case before it.
    layer().DrawRect(i * 2.0f, 0, 1, 1);
    EXPECT_EQ(Pixel(i * 2, 0), cases[i].expected) << cases[i].blend;
  }
  layer().SetAlpha(0.4f);
  layer().SetBlend(MASKBLEND);
  layer().DrawRect(10, 0, 1, 1);
  EXPECT_EQ(Pixel(10, 0), 0xFF646464u) << "below one half alpha, masked drawing leaves the pixel";
}

TEST_F(SoftwareRendererTest, LightBlendSaturates) {
  layer().SetClsColor(200, 200, 10);
  layer().Cls();
  layer().SetBlend(LIGHTBLEND);
  layer().SetColor(100, 255, 10);
  layer().DrawRect(0, 0, 2, 2);
  // Each channel is limited on its own: 200 + 100 and 200 + 255 both stop at 255, while 10 + 10 =
  // 20 = 0x14 stays as it is.
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFF14u);
}

TEST_F(SoftwareRendererTest, RectanglesCoverThePixelsWhoseCentresLieInside) {
  layer().SetColor(255, 255, 255);
  layer().DrawRect(1, 1, 3, 2);
  layer().DrawRect(6.4f, 1.6f, 1.2f, 1.0f);  // covers only centre (6.5, 2.5) and (7.5, 2.5)
  layer().DrawRect(12, 3, -2, -2);           // negative sizes extend left and up
  // The third rectangle spans 10..12 by 1..3, that is columns 10 and 11 on rows 1 and 2. The empty
  // border shows that no shape spills over its edges.
  EXPECT_EQ(Picture(kWhite, 0, 0, 13, 4),
            ".............\n"
            ".###......##.\n"
            ".###..##..##.\n"
            ".............\n");
}

TEST_F(SoftwareRendererTest, ViewportClipsInVirtualUnitsOnADeviceOfAnotherSize) {
  layer().SetVirtualResolution(20, 15);  // one unit is 2 x 2 pixels
  layer().SetViewport(2, 3, 4, 2);       // pixels 4..11 x 6..9
  layer().SetColor(255, 255, 255);
  // The rectangle fills the whole virtual screen, so the edges found below can come only from the
  // viewport.
  layer().DrawRect(0, 0, 20, 15);
  EXPECT_EQ(Count(kWhite), 8 * 4);
  EXPECT_EQ(Pixel(4, 6), kWhite);
  EXPECT_EQ(Pixel(11, 9), kWhite);
  EXPECT_EQ(Pixel(12, 9), kBlack);
  EXPECT_EQ(Pixel(4, 10), kBlack);
  // Cls clears only the viewport.
  layer().SetClsColor(0, 0, 255);
  // One unit is still 2 x 2 pixels, so (1, 1) is the last pixel cleared and (2, 2) the first one
  // left alone. The earlier viewport began at (4, 6), so (2, 2) is still black.
  layer().SetViewport(0, 0, 1, 1);
  layer().Cls();
  EXPECT_EQ(Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(2, 2), kBlack);
}

TEST_F(SoftwareRendererTest, VirtualResolutionScalesDrawingAndTheMouse) {
  layer().SetVirtualResolution(20, 15);
  layer().SetColor(255, 255, 255);
  layer().DrawRect(1, 1, 1, 1);
  EXPECT_EQ(Picture(kWhite, 0, 0, 5, 5), ".....\n.....\n..##.\n..##.\n.....\n");
  // The device position is divided by the same factor of 2 that enlarges the drawing: 30 / 2 = 15
  // and 12 / 2 = 6.
  layer().SetDeviceMousePosition(30, 12);
  EXPECT_FLOAT_EQ(layer().VirtualMouseX(), 15);
  EXPECT_FLOAT_EQ(layer().VirtualMouseY(), 6);
}

TEST_F(SoftwareRendererTest, OriginMovesEverything) {
  layer().SetOrigin(10, 5);
  layer().SetColor(255, 255, 255);
  layer().DrawRect(1, 1, 1, 1);
  EXPECT_EQ(Pixel(11, 6), kWhite);
  EXPECT_EQ(Count(kWhite), 1);
}

TEST_F(SoftwareRendererTest, LinesWithAndWithoutTheirLastPixel) {
  layer().SetColor(255, 255, 255);
  // The line takes one pixel per column from 1 to 5 while y grows by one half each step: 1, 1.5,
  // 2, 2.5, 3. The halves go to the next row down, which gives rows 1, 2, 2, 3, 3.
  layer().DrawLine(1, 1, 5, 3);
  EXPECT_EQ(Picture(kWhite, 0, 0, 7, 5),
            ".......\n"
            ".#.....\n"
            "..##...\n"
            "....##.\n"
            ".......\n");
  layer().Cls();
  layer().DrawLine(1, 1, 5, 3, false);
  EXPECT_EQ(Pixel(5, 3), kBlack);
  EXPECT_EQ(Count(kWhite), 4);
  layer().Cls();
  // A line of one point has only its last pixel, so leaving that out draws nothing.
  layer().DrawLine(3, 3, 3, 3, false);
  EXPECT_EQ(Count(kWhite), 0);
  layer().DrawLine(-1000, 2, 1000, 2);  // clipped to the device: one full row
  EXPECT_EQ(Count(kWhite), 40);
}

TEST_F(SoftwareRendererTest, ThickLinesAreFilledRectangles) {
  layer().SetColor(255, 255, 255);
  layer().SetLineWidth(3);
  layer().DrawLine(2, 5, 8, 5);
  // A thick line runs from x = 2 to 8 as an area, so it covers the 6 columns 2..7 and not 7 pixels
  // as a thin line would. Its 3 rows are centred on y = 5, and the two pixels checked next are
  // opposite corners.
  EXPECT_EQ(Count(kWhite), 6 * 3);
  EXPECT_EQ(Pixel(2, 4), kWhite);
  EXPECT_EQ(Pixel(7, 6), kWhite);
}

TEST_F(SoftwareRendererTest, OvalsAndPolygons) {
  layer().SetColor(255, 255, 255);
  // The centre is (3, 2) and the radii are 3 and 2. Pixel (0, 0) has its centre at (0.5, 0.5),
  // where (2.5 / 3)² + (1.5 / 2)² is about 1.26, so it is outside; pixel (1, 0) gives about 0.81
  // and is drawn.
  layer().DrawOval(0, 0, 6, 4);
  EXPECT_EQ(Picture(kWhite, 0, 0, 6, 4),
            ".####.\n"
            "######\n"
            "######\n"
            ".####.\n");
  layer().Cls();
  // The slanted edge is x + y = 8. On row 1 the centres are at y = 1.5, so x must be below 6.5:
  // columns 1 to 5 are filled and the centre lying on the edge is left out. For the same reason
  // row 6 stays empty.
  layer().DrawPoly({1, 1, 7, 1, 1, 7});  // a right triangle
  EXPECT_EQ(Picture(kWhite, 0, 0, 8, 8),
            "........\n"
            ".#####..\n"
            ".####...\n"
            ".###....\n"
            ".##.....\n"
            ".#......\n"
            "........\n"
            "........\n");
}

TEST_F(SoftwareRendererTest, RotationTurnsShapesClockwise) {
  layer().SetColor(255, 255, 255);
  // With y pointing down, a quarter turn takes a local (x, y) to (-y, x). The span 0..3 by 0..1
  // therefore lands on x 9..10 and y 10..13.
  layer().SetRotation(90);
  layer().DrawRect(10, 10, 3, 1);  // (3, 1) turned a quarter: one column, three rows, left of x
  EXPECT_EQ(Picture(kWhite, 8, 10, 11, 14), ".#.\n.#.\n.#.\n...\n");
  EXPECT_EQ(Count(kWhite), 3);
}

TEST_F(SoftwareRendererTest, ImagesDrawAtTheirHandleWithExactTexels) {
  auto image = Numbered(3, 2);
  image->SetHandle(1, 1);
  layer().SetBlend(SOLIDBLEND);
  layer().DrawImage(*image, 10, 10);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(9 + x, 9 + y), NumberedPixel(x, y)) << x << "," << y;
  }
  // Exactly the 6 pixels of the 3 x 2 image may have changed, so nothing was drawn outside it.
  EXPECT_EQ(Count(kBlack), 40 * 30 - 6);
}

TEST_F(SoftwareRendererTest, SpriteWithHandleScaleTwoAndRotationNinetyLandsWhereItShould) {
  // A 4 x 2 sprite, handle at its centre (2, 1), drawn at (20, 15) scaled by 2 and turned 90
  // degrees clockwise: it becomes 4 wide and 8 tall around (20, 15), its top-left texel at the
  // top right.
  auto image = Numbered(4, 2);
  image->MidHandle();
  layer().SetBlend(SOLIDBLEND);
  layer().SetTransform(90, 2, 2);
  layer().DrawImage(*image, 20, 15);
  EXPECT_EQ(Count(kBlack), 40 * 30 - 4 * 8);
  // Traced for texel (0, 0): its corner is (-2, -1) from the handle, (-4, -2) after scaling and
  // (2, -4) after the turn. That puts it at (22, 11), and the texel covers columns 20 and 21 and
  // rows 11 and 12. Going along u moves down, going along v moves left.
  for (int v = 0; v < 2; ++v) {
    for (int u = 0; u < 4; ++u) {
      // Texel (u, v) covers the 2 x 2 pixels from (20 - 2v, 11 + 2u).
      const int x = 20 - 2 * v, y = 11 + 2 * u;
      // d visits the 2 x 2 block: d % 2 is the column and d / 2 the row.
      for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(Pixel(x + d % 2, y + d / 2), NumberedPixel(u, v)) << u << "," << v;
      }
    }
  }
}

TEST_F(SoftwareRendererTest, SubImageRectsScaleAPieceAroundItsHandle) {
  auto image = Numbered(4, 4);
  layer().SetBlend(SOLIDBLEND);
  // Texels (1, 2)-(2, 3) scaled to 4 x 4, with the piece's texel point (1, 1) on (10, 10).
  layer().DrawSubImageRect(*image, 10, 10, 4, 4, 1, 2, 2, 2, 1, 1);
  // Two texels become four pixels, so the factor is 2 and the handle (1, 1) lies 2 pixels into the
  // result. The piece starts at (8, 8) and ends before (12, 12), with the two checked texels in
  // opposite quarters.
  EXPECT_EQ(Pixel(8, 8), NumberedPixel(1, 2));
  EXPECT_EQ(Pixel(9, 9), NumberedPixel(1, 2));
  EXPECT_EQ(Pixel(10, 10), NumberedPixel(2, 3));
  EXPECT_EQ(Pixel(11, 11), NumberedPixel(2, 3));
  EXPECT_EQ(Pixel(12, 12), kBlack);
  EXPECT_EQ(Count(kBlack), 40 * 30 - 16);
}

TEST_F(SoftwareRendererTest, ColourTintsImagesAndAlphaFadesThem) {
  auto pixmap = TPixmap::Create(1, 1, PF_RGBA8888);
  pixmap->WritePixel(0, 0, 0xFFFFFFFFu);
  auto image = TImage::FromPixmap(*pixmap, 0, 0);
  layer().SetColor(255, 128, 0);
  layer().DrawImage(*image, 0, 0);
  // The texel is white, so multiplying by the colour gives the colour itself: 128 = 0x80.
  EXPECT_EQ(Pixel(0, 0), 0xFFFF8000u);
  layer().SetColor(255, 255, 255);
  layer().SetAlpha(0.5f);
  layer().DrawImage(*image, 1, 0);
  EXPECT_EQ(Pixel(1, 0), 0xFF808080u);
}

TEST_F(SoftwareRendererTest, MaskedImagesDropTheMaskColour) {
  auto pixmap = TPixmap::Create(2, 1, PF_RGB888);
  pixmap->WritePixel(0, 0, 0xFFFF00FFu);
  pixmap->WritePixel(1, 0, 0xFF00FF00u);
  // The mask colour is set before the image is loaded. The PF_RGB888 pixmap carries no alpha, so
  // the left pixel can become transparent only by matching that colour.
  layer().SetMaskColor(255, 0, 255);
  auto image = LoadImage(*pixmap, MASKEDIMAGE);
  for (int blend : {MASKBLEND, ALPHABLEND}) {
    layer().Cls();
    layer().SetBlend(blend);
    layer().DrawImage(*image, 0, 0);
    EXPECT_EQ(Pixel(0, 0), kBlack) << blend;
    EXPECT_EQ(Pixel(1, 0), 0xFF00FF00u) << blend;
  }
}

TEST_F(SoftwareRendererTest, FilteredImagesInterpolateWhenScaled) {
  auto pixmap = TPixmap::Create(2, 1, PF_RGBA8888);
  pixmap->WritePixel(0, 0, 0xFF000000u);
  pixmap->WritePixel(1, 0, 0xFFFF0000u);
  auto filtered = TImage::FromPixmap(*pixmap, FILTEREDIMAGE, 0);
  // Two texels spread over four pixels. Pixel 1 has its centre at 1.5 / 2 = 0.75 texels, a quarter
  // of the way between the texel centres 0.5 and 1.5, so red is 255 / 4, about 64 = 0x40. Pixel 2
  // is at three quarters, 191 = 0xBF. Pixels 0 and 3 lie beyond the outer texel centres and take
  // the edge texel unchanged.
  layer().DrawImageRect(*filtered, 0, 0, 4, 1);
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(1, 0), 0xFF400000u);
  EXPECT_EQ(Pixel(2, 0), 0xFFBF0000u);
  EXPECT_EQ(Pixel(3, 0), 0xFFFF0000u);
  auto nearest = TImage::FromPixmap(*pixmap, 0, 0);
  layer().DrawImageRect(*nearest, 0, 1, 4, 1);
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(Pixel(2, 1), 0xFFFF0000u);
}

TEST_F(SoftwareRendererTest, ALockedFramesWriteShowsOnTheNextDraw) {
  auto image = CreateImage(2, 2, 2, 0);
  layer().SetBlend(SOLIDBLEND);
  // The frame is drawn once before it is locked, so the second draw is right only if it does not
  // reuse pixels kept from the first.
  layer().DrawImage(*image, 0, 0, 1);
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
  image->Lock(1, true, true)->WritePixel(0, 0, 0xFF00FF00u);
  image->Unlock(1);
  layer().DrawImage(*image, 0, 0, 1);
  EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
  layer().DrawImage(*image, 5, 5, 2);  // no such frame: nothing
  EXPECT_EQ(Pixel(5, 5), kBlack);
}

TEST_F(SoftwareRendererTest, GrabbingReturnsTheDrawnPixels) {
  layer().SetColor(10, 20, 30);
  layer().DrawRect(2, 3, 2, 1);
  auto grabbed = layer().GrabPixmap(1, 3, 4, 2);
  // The lines below read through the pointer, so the test has to stop here if it is null.
  ASSERT_NE(grabbed, nullptr);
  EXPECT_EQ(grabbed->Width(), 4);
  EXPECT_EQ(grabbed->ReadPixel(0, 0), kBlack);
  // Device pixel (2, 3) is (1, 0) in a picture grabbed from (1, 3). The colour 10, 20, 30 is 0A,
  // 14, 1E in hex.
  EXPECT_EQ(grabbed->ReadPixel(1, 0), 0xFF0A141Eu);
  EXPECT_EQ(grabbed->ReadPixel(2, 0), 0xFF0A141Eu);
  EXPECT_EQ(grabbed->ReadPixel(1, 1), kBlack);
  EXPECT_EQ(layer().GrabPixmap(38, 28, 10, 10)->Width(), 2) << "limited to the device";
  EXPECT_EQ(layer().GrabPixmap(50, 50, 4, 4), nullptr);
}

TEST_F(SoftwareRendererTest, WithoutAContextNothingIsDrawnAndNothingFails) {
  layer().CloseGraphics();
  EXPECT_FALSE(layer().GraphicsOpen());
  EXPECT_EQ(layer().DeviceWidth(), 0);
  layer().DrawRect(0, 0, 10, 10);
  layer().Cls();
  layer().Flip(1);
  EXPECT_EQ(layer().GrabPixmap(0, 0, 4, 4), nullptr);
  // This asks the renderer directly, past the layer: a size with a zero side must be refused.
  EXPECT_FALSE(renderer->OpenContext({0, 10}));
}

TEST_F(SoftwareRendererTest, NonFiniteAndHugeCoordinatesDrawNothingHarmful) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  layer().SetColor(255, 255, 255);
  layer().DrawRect(nan, 0, 5, 5);
  layer().DrawLine(0, 0, inf, 5);
  layer().DrawOval(0, 0, nan, 3);
  layer().DrawPoly({0, 0, nan, 1, 3, 3});
  auto image = Numbered(2, 2);
  layer().DrawImageRect(*image, 0, 0, inf, 2);
  // A scale of zero shrinks the rectangle to no area, so it covers no pixel centre.
  layer().SetScale(0, 0);
  layer().DrawRect(1, 1, 5, 5);
  EXPECT_EQ(Count(kWhite), 0);
  // The scale must go back to 1, or the last rectangle would shrink to nothing as well. That one
  // reaches from -1e9 to 1e9 on both axes and has to be cut to the 40 x 30 device.
  layer().SetScale(1, 1);
  layer().DrawRect(-1e9f, -1e9f, 2e9f, 2e9f);
  EXPECT_EQ(Count(kWhite), 40 * 30);
}
