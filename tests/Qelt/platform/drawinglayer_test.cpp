/*
 * Tests the drawing layer's context, its state and the calls it passes on, using a driver that
 * records calls instead of drawing. Setters change the layer's state, and each drawing call
 * reaches the driver together with the state of that moment. Calls that cannot draw anything are
 * dropped before the driver sees them. Image loading and the image font slot are tested here too,
 * as loading takes the mask colour and default flags from the layer.
 */
#include "Qelt/platform/drawinglayer.h"

#include <gtest/gtest.h>

#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

class DrawingLayerTest : public testing::Test {
 protected:
  void SetUp() override { layer().SetGraphicsDriver(recorder); }
  // The loader is set globally, so one installed by a test would otherwise stay for the next.
  void TearDown() override { SetImageFontLoader(nullptr); }
  static DrawingLayer& layer() { return GetDrawingLayer(); }

  std::shared_ptr<RecordingRenderer> recorder = RecordingGraphicsDriver();
};

// Knows one character, 'A' as glyph 0, and answers -1 for the others. It has no glyph images,
// since the font slot is tested without drawing text.
class FakeFont : public TImageFont {
 public:
  int CountGlyphs() const override { return 1; }
  int CharToGlyph(int code) const override { return code == 'A' ? 0 : -1; }
  bool LoadGlyph(int, ImageGlyph&) override { return false; }
  int Size() const override { return 12; }
  int Style() const override { return FONT_SMOOTH; }
  void SetImageFlags(int) override {}
};

}  // namespace

TEST_F(DrawingLayerTest, OpeningAContextSetsTheVirtualResolutionAndViewportToTheDevice) {
  EXPECT_FALSE(layer().GraphicsOpen());
  ASSERT_TRUE(layer().OpenGraphics(320, 200, 0, 75));
  EXPECT_EQ(layer().DeviceWidth(), 320);
  EXPECT_EQ(layer().DeviceHeight(), 200);
  EXPECT_EQ(layer().DeviceHertz(), 75);
  EXPECT_FLOAT_EQ(layer().VirtualResolutionWidth(), 320);
  int x, y, w, h;
  layer().GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 320, 200}));
  layer().CloseGraphics();
  // Closing clears the device size, so a width of 0 means that no context is open.
  EXPECT_EQ(layer().DeviceWidth(), 0);
}

TEST_F(DrawingLayerTest, ADriverThatCannotOpenLeavesNoContext) {
  recorder->failToOpen = true;
  EXPECT_FALSE(layer().OpenGraphics(320, 200));
  EXPECT_FALSE(layer().GraphicsOpen());
  // Without a context the call stops in the layer, and the recorder must stay empty.
  layer().DrawRect(0, 0, 1, 1);
  EXPECT_TRUE(recorder->calls.empty());
  layer().SetGraphicsDriver(nullptr);
  EXPECT_FALSE(layer().OpenGraphics(320, 200));
}

TEST_F(DrawingLayerTest, SelectingAnotherDriverClosesTheOpenContext) {
  ASSERT_TRUE(layer().OpenGraphics(10, 10));
  // The old driver's context is closed, but none is opened on the new driver; the caller has to do
  // that.
  auto other = RecordingGraphicsDriver();
  layer().SetGraphicsDriver(other);
  EXPECT_FALSE(recorder->HasContext());
  EXPECT_EQ(layer().Driver(), other);
  EXPECT_FALSE(layer().GraphicsOpen());
}

TEST_F(DrawingLayerTest, StateIsReadBackAsSet) {
  layer().SetColor(1, 2, 3);
  layer().SetClsColor(4, 5, 6);
  layer().SetMaskColor(255, 0, 255);
  layer().SetOrigin(7, 8);
  layer().SetScale(2, 3);
  layer().SetRotation(90);
  int r, g, b;
  layer().GetColor(r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
  layer().GetClsColor(r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{4, 5, 6}));
  // Packed with red in the highest of the three bytes and blue in the lowest.
  EXPECT_EQ(layer().MaskRGB(), 0xFF00FFu);
  float fx, fy;
  layer().GetOrigin(fx, fy);
  EXPECT_EQ(fx, 7);
  layer().GetScale(fx, fy);
  EXPECT_EQ(fy, 3);
  EXPECT_EQ(layer().GetRotation(), 90);
  // The 2x2 transform: (x, y) goes to (x * ix + y * iy, x * jx + y * jy).
  const DrawState& state = *layer().State();
  // At 90 degrees the cosine is 0 and the sine 1, so scales 2 and 3 give ix = 0, iy = -3, jx = 2
  // and jy = 0. The comparison is exact: a right angle has to give true zeros, not the tiny
  // remainder of a cosine taken in radians.
  EXPECT_EQ((std::vector<float>{state.ix, state.iy, state.jx, state.jy}), (std::vector<float>{0, -3, 2, 0}));
  // A rotation of 0 with scales of 1 is the identity; state is a reference and sees the change.
  layer().SetTransform(0, 1, 1);
  EXPECT_EQ((std::vector<float>{state.ix, state.iy, state.jx, state.jy}), (std::vector<float>{1, 0, 0, 1}));
}

TEST_F(DrawingLayerTest, DrawCallsReachTheDriverWithTheirStateAndTheImageHandle) {
  ASSERT_TRUE(layer().OpenGraphics(100, 100));
  auto image = CreateImage(8, 4, 2, 0);
  image->SetHandle(4, 2);
  layer().SetColor(9, 8, 7);
  layer().SetAlpha(0.25f);
  layer().Cls();
  layer().DrawRect(1, 2, 3, 4);
  layer().DrawLine(0, 0, 5, 5, false);
  layer().DrawOval(1, 1, 2, 2);
  layer().DrawPoly({0, 0, 1, 0, 1, 1});
  layer().DrawPoly({0, 0, 1, 0});  // fewer than three points: nothing
  // Recorded as a rectangle of the image's own size, 8 by 4, with the whole frame as source and
  // the handle 4, 2 at the end. The next call stretches only the target to 16 by 8; source and
  // handle stay in image pixels.
  layer().DrawImage(*image, 50, 60, 1);
  layer().DrawImageRect(*image, 0, 0, 16, 8);
  layer().DrawImage(*image, 0, 0, 2);  // no such frame: nothing
  layer().Flip(1);
  EXPECT_EQ(recorder->CallTexts(),
            (std::vector<String>{u"Cls", u"DrawRect 1 2 3 4", u"DrawLine 0 0 5 5 0", u"DrawOval 1 1 2 2",
                                 u"DrawPoly 0 0 1 0 1 1", u"DrawSubImageRect 50 60 8 4 0 0 8 4 4 2",
                                 u"DrawSubImageRect 0 0 16 8 0 0 8 4 4 2", u"Flip 1"}));
  // Dropped calls leave no entry, so the indices follow the list above: 1 is the rectangle and 5
  // the first image.
  const DrawCall& rect = recorder->calls[1];
  EXPECT_EQ(rect.state.colorR, 9);
  EXPECT_EQ(rect.state.alpha, 0.25f);
  EXPECT_EQ(recorder->calls[5].image, image.get());
  EXPECT_EQ(recorder->calls[5].frame, 1);
}

TEST_F(DrawingLayerTest, ImagesLoadWithTheLayersMaskColourAndDefaultFlags) {
  ScopedSeams seams;
  EXPECT_EQ(layer().DefaultImageFlags(), MASKEDIMAGE | FILTEREDIMAGE);
  auto sheet = TPixmap::Create(4, 2, PF_RGBA8888);
  sheet->ClearPixels(0xFF00FF00u);
  // Must come before the load, because the mask is applied while the image is made. The sheet is
  // opaque green, the same colour, so its pixels end up with alpha 0.
  layer().SetMaskColor(0, 255, 0);
  auto image = LoadImage(*sheet);
  EXPECT_EQ(image->Flags(), MASKEDIMAGE | FILTEREDIMAGE);
  EXPECT_EQ(image->FramePixmap(0)->ReadPixel(0, 0) >> 24, 0u);
  // The 4 by 2 sheet divides into two cells of 2 by 2.
  EXPECT_EQ(LoadAnimImage(*sheet, 2, 2, 0, 2, 0)->FrameCount(), 2);
  EXPECT_EQ(CreateImage(0, 1), nullptr);

  String error;
  EXPECT_EQ(LoadImage(u"missing.png", -1, &error), nullptr);
  EXPECT_EQ(error, u"cannot read \"missing.png\"");
  // The first bytes are those of a JPEG, so the JPEG decoder takes the file and then fails. Only
  // the start of the message is compared, as the rest is the decoder's own wording.
  seams.files->SetFile(u"junk.jpg", "\xFF\xD8\xFF junk");
  EXPECT_EQ(LoadAnimImage(u"junk.jpg", 1, 1, 0, 1, -1, &error), nullptr);
  EXPECT_EQ(error.substr(0, 18), u"\"junk.jpg\": JPEG: ");
}

TEST_F(DrawingLayerTest, TheImageFontSlotTakesAFontAndALoader) {
  EXPECT_EQ(layer().GetImageFont(), nullptr);
  EXPECT_EQ(LoadImageFont(u"font.ttf", 12, 0), nullptr) << "no rasteriser installed";
  SetImageFontLoader([](const String& path, int size, int, String*) -> ImageFontPtr {
    return path == u"font.ttf" && size == 12 ? std::make_shared<FakeFont>() : nullptr;
  });
  auto font = LoadImageFont(u"font.ttf", 12, FONT_SMOOTH);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->CharToGlyph('A'), 0);
  // The loader's null is passed on to the caller as it is.
  EXPECT_EQ(LoadImageFont(u"other.ttf", 12, 0), nullptr);
  layer().SetImageFont(font);
  EXPECT_EQ(layer().State()->imageFont, font);
}
