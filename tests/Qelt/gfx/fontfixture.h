// Fonts for the font and text tests: a fake image font with exact metrics (every printable ASCII
// glyph and "…" a 6 x 10 box at y 2; advance 7, 9 when bold, 8 when italic) behind paths starting
// with "fake", the real DejaVu fonts for everything else, and a fixture with a fresh drawing layer
// and font manager recording what is drawn.
#pragma once

#include <gtest/gtest.h>

#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/bitmapfontstyle.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/freetypefont.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"

inline const String kSansPath = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FakeImageFont : public TImageFont {
 public:
  FakeImageFont(int size, int style) : size_(size), style_(style) {}
  int CountGlyphs() const override { return 128; }
  int CharToGlyph(int code) const override {
    return (code >= 32 && code < 127) || code == 0x2026 ? code : -1;
  }
  bool LoadGlyph(int index, ImageGlyph& glyph) override {
    if (CharToGlyph(index) < 0) return false;
    glyph = ImageGlyph();
    glyph.advance = (style_ & FONT_BOLD) ? 9.0f : (style_ & FONT_ITALIC) ? 8.0f : 7.0f;
    if (index == ' ') return true;
    glyph.x = 0;
    glyph.y = 2;
    glyph.w = 6;
    glyph.h = 10;
    glyph.image = TImage::Create(6, 10, 1, 0);
    glyph.image->Lock(0, true, true)->ClearPixels(0xFFFFFFFFu);
    return true;
  }
  int Size() const override { return size_; }
  int Style() const override { return style_; }
  void SetImageFlags(int) override {}

 private:
  int size_, style_;
};

inline ImageFontPtr LoadTestFont(const String& path, int size, int style, String* error) {
  if (StartsWith(path, u"fake")) return std::make_shared<FakeImageFont>(size, style);
  return LoadFreeTypeFont(path, size, style, error);
}

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleBitmapFont();
    SetImageFontLoader(LoadTestFont);
    GetDrawingLayer().SetGraphicsDriver(recorder);
    ASSERT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
  }
  void TearDown() override { SetImageFontLoader(LoadTestFont); }

  // The glyph draws recorded so far.
  std::vector<DrawCall> GlyphDraws() const {
    std::vector<DrawCall> draws;
    for (const DrawCall& call : recorder->calls) {
      if (call.name == u"DrawSubImageRect") draws.push_back(call);
    }
    return draws;
  }
  // Whether the draw shows the code's sprite of the font.
  static bool Shows(const DrawCall& call, const TBitmapFont& font, int code) {
    const auto& sprite = font.charsSprites.at(static_cast<std::size_t>(code));
    return call.image == font.spriteSet->image.get() && call.args[4] == sprite->area->GetX() &&
           call.args[5] == sprite->area->GetY();
  }

  std::shared_ptr<RecordingRenderer> recorder = RecordingGraphicsDriver();
};
