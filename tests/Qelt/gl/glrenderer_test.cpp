/*
 * Drives the OpenGL back end through the shared drawing layer on SDL's offscreen video driver. The
 * fixture opens a 1000 x 650 device before each test. One test draws a fixed scene with both this
 * back end and the software renderer and compares the results pixel by pixel; the others check the
 * window, texture uploads, batching, event pumping and frame pacing. Drawing state such as blend,
 * colour and viewport stays on the layer between calls, so the order of the setters matters.
 */
#include "Qelt/platform/glrenderer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/softwarerenderer.h"
#include "Qelt/platform/window.h"

namespace {

// DrawScene places its shapes with literal coordinates laid out for this size, so a change here
// needs a matching change there.
constexpr int kWidth = 1000, kHeight = 650;

// A sheet with a different colour in every pixel and a transparent corner.
ImagePtr Sheet(int flags) {
  auto pixmap = TPixmap::Create(64, 32, PF_RGBA8888);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t alpha = (x < 8 && y < 8) ? 0u : 0xFF000000u;
      // The products peak at 252 and 248, so neither channel spills into its neighbour. Pixel (20,
      // 20), which several tests read, becomes 0xFF50A040.
      pixmap->WritePixel(x, y, alpha | (uint32_t(x * 4) << 16) | (uint32_t(y * 8) << 8) | 0x40u);
    }
  }
  return TImage::FromPixmap(*pixmap, flags, 0);
}

// The scene both back ends draw: shapes in every blend mode, images plain, scaled, rotated and
// tinted, thin and thick lines, an ellipse, a concave polygon, and a clipped viewport.
void DrawScene(DrawingLayer& layer, TImage& plain, TImage& filtered) {
  layer.SetClsColor(50, 50, 50);
  layer.Cls();
  layer.SetBlend(ALPHABLEND);
  layer.SetColor(200, 40, 40);
  layer.DrawRect(10, 10, 200, 100);
  layer.SetAlpha(0.5f);
  layer.SetColor(40, 200, 40);
  layer.DrawRect(100, 60, 200, 100);
  layer.SetBlend(LIGHTBLEND);
  layer.SetColor(40, 40, 200);
  layer.DrawRect(150, 30, 100, 150);
  layer.SetBlend(MASKBLEND);
  layer.SetAlpha(0.4f);
  layer.DrawRect(0, 0, 1000, 650);  // left out entirely
  layer.SetBlend(SOLIDBLEND);
  layer.SetAlpha(0.3f);
  layer.SetColor(250, 250, 0);
  layer.DrawRect(320, 10, 50, 50);
  // Back to full alpha, or the images below would inherit the 0.3.
  layer.SetAlpha(1);
  layer.SetColor(255, 255, 255);
  layer.SetBlend(ALPHABLEND);
  layer.DrawImage(plain, 400, 10);
  layer.DrawImageRect(plain, 480, 10, 128, 64);
  layer.DrawImageRect(filtered, 620, 10, 200, 100);
  layer.SetBlend(MASKBLEND);
  layer.DrawImage(plain, 840, 10);
  layer.SetBlend(ALPHABLEND);
  layer.SetColor(255, 128, 128);
  // The source square starts at x = 16, clear of the transparent 8 x 8 corner, and is enlarged
  // from 16 to 32 pixels.
  layer.DrawSubImageRect(plain, 900, 10, 32, 32, 16, 0, 16, 16);
  layer.SetColor(255, 255, 255);
  layer.SetRotation(30);
  layer.DrawImage(filtered, 100, 250);
  layer.SetRotation(90);
  layer.DrawImage(plain, 300, 250);
  layer.SetRotation(0);
  layer.SetColor(255, 255, 255);
  layer.DrawLine(10, 400, 300, 400);
  layer.DrawLine(10, 410, 300, 480, false);
  layer.DrawLine(10, 500, 10, 600);
  layer.SetLineWidth(5);
  layer.DrawLine(50, 500, 300, 620);
  layer.SetLineWidth(1);
  layer.SetColor(0, 160, 220);
  layer.DrawOval(400, 300, 220, 140);
  layer.SetColor(220, 160, 0);
  layer.DrawPoly({700, 300, 900, 300, 800, 380, 900, 460, 700, 460, 760, 380});  // concave
  // The oval below spans 560 to 760 and 460 to 660, past this viewport on all four sides, so each
  // clip edge is exercised.
  layer.SetViewport(600, 500, 100, 100);
  layer.SetColor(255, 0, 255);
  layer.DrawOval(560, 460, 200, 200);
  layer.SetViewport(0, 0, kWidth, kHeight);
}

// The largest gap in any one colour channel, not the sum. The loop stops at bit 24, so alpha is
// ignored: 0xFF102030 against 0x00122A30 gives 10.
int Difference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    largest = std::max(largest, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  }
  return largest;
}

class GLRendererTest : public testing::Test {
 protected:
  // Set once before the first test, since SDL reads the variable when its video starts. The final
  // 1 overwrites a value already in the environment.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    // The cast gives null for a missing driver as well as for one of another type; the failed
    // assertion then keeps the test body from running.
    driver = std::dynamic_pointer_cast<GLRenderer>(OpenGLGraphicsDriver());
    ASSERT_TRUE(driver) << "SDL video: " << SDL_GetError();
    GetDrawingLayer().SetGraphicsDriver(driver);
    ASSERT_TRUE(GetDrawingLayer().OpenGraphics(kWidth, kHeight)) << SDL_GetError();
  }
  void TearDown() override { driver.reset(); }

  // Returns 0 when the grab fails, which an opaque pixel cannot equal because its alpha is 0xFF.
  uint32_t Pixel(int x, int y) {
    PixmapPtr pixel = GetDrawingLayer().GrabPixmap(x, y, 1, 1);
    return pixel ? pixel->ReadPixel(0, 0) : 0;
  }

  std::shared_ptr<GLRenderer> driver;
};

}  // namespace

TEST_F(GLRendererTest, OpensTheRequestedSizeWithTheTitle) {
  SetAppTitle(u"ZVR: Test");
  EXPECT_EQ(GetDrawingLayer().DeviceWidth(), kWidth);
  EXPECT_EQ(GetDrawingLayer().DeviceHeight(), kHeight);
  ASSERT_NE(AppWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(AppWindow()), "ZVR: Test");
  GetDrawingLayer().CloseGraphics();
  EXPECT_EQ(AppWindow(), nullptr);
  EXPECT_FALSE(driver->HasContext());
}

TEST_F(GLRendererTest, PictureMatchesTheSoftwareRenderer) {
  ImagePtr plain = Sheet(0), filtered = Sheet(FILTEREDIMAGE | MIPMAPPEDIMAGE);
  DrawScene(GetDrawingLayer(), *plain, *filtered);
  PixmapPtr picture = GetDrawingLayer().GrabPixmap(0, 0, kWidth, kHeight);
  ASSERT_TRUE(picture);

  // A separate layer keeps the software pass from changing the shared layer's driver and state,
  // while both passes draw the same two images.
  DrawingLayer software;
  auto reference = SoftwareGraphicsDriver();
  software.SetGraphicsDriver(reference);
  ASSERT_TRUE(software.OpenGraphics(kWidth, kHeight));
  DrawScene(software, *plain, *filtered);

  int differing = 0, worst = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int difference = Difference(picture->ReadPixel(x, y), reference->BackBuffer()->ReadPixel(x, y));
      worst = std::max(worst, difference);
      // The limit below works out at 650 of the 650,000 pixels, and the comparison is strict, so
      // at most 649 may differ by more than 8.
      if (difference > 8) ++differing;
    }
  }
  // Edge pixels of slanted shapes and filtered borders may differ; everything else agrees.
  EXPECT_LT(differing, kWidth * kHeight / 1000) << "worst channel difference " << worst;
  // Interiors agree closely: the solid rectangle, the alpha overlap, the light blend, a texel.
  for (auto [x, y] :
       {std::pair{20, 20}, {150, 80}, {200, 100}, {330, 20}, {420, 20}, {850, 20}, {650, 420}}) {
    EXPECT_LE(Difference(picture->ReadPixel(x, y), reference->BackBuffer()->ReadPixel(x, y)), 2)
        << x << "," << y;
  }
  EXPECT_EQ(picture->ReadPixel(420, 20) >> 24, 0xFFu);  // the back buffer reads opaque
}

TEST_F(GLRendererTest, FramesAreUploadedAgainAfterAWrite) {
  ImagePtr image = Sheet(0);
  GetDrawingLayer().SetBlend(SOLIDBLEND);
  // This first draw matters: without it the later draw would be the image's first, and a stale
  // texture would go unnoticed.
  GetDrawingLayer().DrawImage(*image, 0, 0);
  const uint32_t before = Pixel(20, 20);
  EXPECT_EQ(before, image->FramePixmap(0)->ReadPixel(20, 20));
  PixmapPtr pixels = image->Lock(0, false, true);
  pixels->WritePixel(20, 20, 0xFF123456u);
  image->Unlock(0);
  GetDrawingLayer().DrawImage(*image, 0, 0);
  EXPECT_EQ(Pixel(20, 20), 0xFF123456u);
}

TEST_F(GLRendererTest, TexturesOutliveAndSurviveAReopenedContext) {
  ImagePtr image = Sheet(0);
  GetDrawingLayer().SetBlend(SOLIDBLEND);
  GetDrawingLayer().DrawImage(*image, 0, 0);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(kWidth, kHeight));  // the old textures died with it
  GetDrawingLayer().SetBlend(SOLIDBLEND);
  // The same image object is drawn again, so a texture kept from the closed context would show up
  // as a wrong pixel.
  GetDrawingLayer().DrawImage(*image, 0, 0);
  EXPECT_EQ(Pixel(20, 20), image->FramePixmap(0)->ReadPixel(20, 20));
}

TEST_F(GLRendererTest, DrawsFromOneSheetInOneBatch) {
  ImagePtr sheet = Sheet(0);
  GetDrawingLayer().Cls();
  const int before = driver->BatchesDrawn();
  for (int i = 0; i < 500; ++i) {
    // Tiles fill 30 columns and 17 rows, the last at (608, 512), all on screen. The source
    // alternates between the sheet's two halves, so coordinates change while the image stays the
    // same.
    GetDrawingLayer().DrawSubImageRect(*sheet, float(i % 30) * 32, float(i / 30) * 32, 32, 32,
                                       float(i % 2) * 32, 0, 32, 32);
  }
  // The flip comes before the count is read so that draws still waiting in a batch are included.
  GetDrawingLayer().Flip(0);
  EXPECT_EQ(driver->BatchesDrawn() - before, 1);
}

TEST_F(GLRendererTest, FlipPumpsTheWindowEventsIntoThePolledInput) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  event.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&event);
  // SDL copies a pushed event into its queue, so the variable can be cleared and reused.
  event = {};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  GetDrawingLayer().Flip(0);
  EXPECT_EQ(GetPolledInput().KeyHit(27), 1);
  EXPECT_TRUE(GetPolledInput().AppTerminate());
}

TEST_F(GLRendererTest, FlipWithSyncPacesToTheRefreshRate) {
  // The offscreen driver has no vertical blank to wait for: the pacing must hold the rate.
  GetDrawingLayer().Flip(1);
  // The clock starts after one synchronised flip, which gives the pacing a reference point. Six
  // periods take 100 ms, so the 90 ms bound leaves some slack; with no upper bound, a slow machine
  // cannot fail the test.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) GetDrawingLayer().Flip(1);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(90));  // six periods of 1/60 s
}
