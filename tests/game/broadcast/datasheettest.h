// A datasheet skin for the tests of the data sheets: it records every piece it is asked to draw,
// with its geometry, instead of drawing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/broadcast/datasheetskinbase.h"
#include "support/language.h"

inline String Num(double value) { return MathHelper::NumberToString(value, 4, 1); }

// A skin that records every piece it is asked to draw, with its geometry. Boxes are 20 high, message
// lines 16, bars 14; the padding is top 10, left 7, bottom 12, right 7.
class RecordingSkin : public TDatasheetSkinBase {
 public:
  RecordingSkin() { contentPadding->Init(10, 7, 12, 7); }

  std::vector<String> calls;

  RectanglePtr GetContentPadding() const override { return contentPadding; }
  int32_t GetContentX(float x) const override { return TruncToInt(x + contentPadding->GetLeft()); }
  int32_t GetContentY(float y) const override { return TruncToInt(y + contentPadding->GetTop()); }
  int32_t GetContentW(float w) const override {
    return TruncToInt(w - contentPadding->GetLeft() - contentPadding->GetRight());
  }
  int32_t GetContentH(float h) const override {
    return TruncToInt(h - contentPadding->GetTop() - contentPadding->GetBottom());
  }
  ColorPtr GetTextColor(StringView) const override { return nullptr; }
  BitmapFontPtr GetDefaultFont() const override { return fontNormal; }

  void RenderContent(float x, float y, float w, float h, StringView kind) override {
    calls.push_back(u"content " + Rect(x, y, w, h) + u" " + String(kind));
  }
  void RenderBorder(float x, float y, float w, float h) override {
    calls.push_back(u"border " + Rect(x, y, w, h));
  }
  void RenderBox(float x, float y, float w, float h, StringView text, StringView icon, StringView kind,
                 const BitmapFontPtr& font, const AlignPtr& alignment, StringView colorName) override {
    calls.push_back(u"box " + Rect(x, y, w, h) + u" [" + String(text) + u"] " + String(icon) + u" " +
                    String(kind) + u" " + FontName(font) + u" " + Align(alignment) +
                    (colorName.empty() ? u"" : u" " + String(colorName)));
  }
  std::shared_ptr<TVec2D> GetBoxSize(float w, float h, StringView, StringView, StringView,
                                     const BitmapFontPtr&, const AlignPtr&) override {
    return TVec2D::Create(w, h > 0 ? h : 20);
  }
  void RenderMessage(float x, float y, float w, float h, StringView text, StringView icon, StringView kind,
                     const BitmapFontPtr& font, const AlignPtr& alignment) override {
    calls.push_back(u"message " + Rect(x, y, w, h) + u" [" + String(text) + u"] " + String(icon) + u" " +
                    String(kind) + u" " + FontName(font) + u" " + Align(alignment));
  }
  std::shared_ptr<TVec2D> GetMessageSize(float w, float h, StringView, StringView, StringView,
                                         const BitmapFontPtr&, const AlignPtr&) override {
    return TVec2D::Create(w, h > 0 ? h : 16);
  }
  void RenderBar(float x, float y, float w, float h, float progress, float progressOld,
                 StringView kind) override {
    calls.push_back(u"bar " + Rect(x, y, w, h) + u" " + Num(progress) + u" " + Num(progressOld) + u" " +
                    String(kind));
  }
  std::shared_ptr<TVec2D> GetBarSize(float w, float h, StringView) override {
    return TVec2D::Create(w, h > 0 ? h : 14);
  }

  // The calls of one kind ("box", "message", ...).
  std::vector<String> Of(StringView kind) const {
    std::vector<String> found;
    for (const String& call : calls) {
      if (StartsWith(call, String(kind) + u" ")) found.push_back(call);
    }
    return found;
  }

 private:
  static String Rect(float x, float y, float w, float h) {
    return Num(x) + u"," + Num(y) + u" " + Num(w) + u"x" + Num(h);
  }
  String FontName(const BitmapFontPtr& font) const {
    if (!font) return u"-";
    return font == fontBold       ? u"bold"
           : font == fontSemiBold ? u"semibold"
           : font == fontNormal   ? u"normal"
                                  : u"?";
  }
  static String Align(const AlignPtr& alignment) {
    return alignment ? u"@" + Num(alignment->x) + u"," + Num(alignment->y) : u"@-";
  }
};

// The lines the font drew, rebuilt from its glyph draws (the fake font advances 7 pixels, 9 in
// bold; a wider step is a blank), each as "x,y text" of its first glyph.
inline std::vector<String> GlyphLines(const RecordingRenderer& recorder, const BitmapFontPtr& font,
                                      float advance) {
  std::vector<String> lines;
  String text;
  double lastX = 0, lastY = -1, firstX = 0;
  const auto flush = [&] {
    if (!text.empty()) lines.push_back(Num(firstX) + u"," + Num(lastY) + u" " + text);
    text.clear();
  };
  for (const DrawCall& call : recorder.calls) {
    if (call.name != u"DrawSubImageRect" || call.image != font->spriteSet->image.get()) continue;
    const double x = call.args[0], y = call.args[1];
    if (y != lastY || x <= lastX) {
      flush();
      firstX = x;
    } else {
      text.append(static_cast<std::size_t>((x - lastX) / advance + 0.5) - 1, u' ');
    }
    for (std::size_t code = 0; code < font->charsSprites.size(); ++code) {
      const auto& sprite = font->charsSprites[code];
      if (sprite && sprite->area->GetX() == call.args[4] && sprite->area->GetY() == call.args[5]) {
        text.push_back(static_cast<char16_t>(code));
        break;
      }
    }
    lastX = x;
    lastY = y;
  }
  flush();
  return lines;
}

// The texts only.
inline std::vector<String> GlyphTexts(const RecordingRenderer& recorder, const BitmapFontPtr& font,
                                      float advance) {
  std::vector<String> texts;
  for (const String& line : GlyphLines(recorder, font, advance))
    texts.push_back(line.substr(line.find(u' ') + 1));
  return texts;
}

// Makes the lines ("KEY = text" each) the texts of the current language "en".
inline void UseTexts(StringView lines) { UseEnglishForTests(lines); }

// The fake fonts (7 pixels a glyph, 9 in bold; the bold one also the titles' "default" 13) as the
// skin's; the test resets the font loader with SetImageFontLoader(nullptr).
inline void UseFakeFonts(TDatasheetSkinBase& skin) {
  SetImageFontLoader(LoadTestFont);
  const auto fonts = GetBitmapFontManager();
  skin.fontNormal = fonts->Add(u"default", u"fake.ttf", 12, 0);
  skin.fontBold = fonts->baseFontBold = fonts->Add(u"default", u"fake-bold.ttf", 13, FONT_BOLD);
  skin.fontSemiBold = fonts->Add(u"defaultThin", u"fake-thin.ttf", 12, FONT_BOLD);
}

// A sheet test's set-up over the test's own fixture: every skin request answered by the recording
// skin (the names asked kept), drawing into a recording driver of 800 x 600.
template <class Fixture>
class SheetTest : public Fixture {
 protected:
  SheetTest() {
    GetDatasheetSkinLink().GetDatasheetSkin = [this](StringView name) -> DatasheetSkinPtr {
      asked.emplace_back(name);
      return skin;
    };
    GetDrawingLayer().SetGraphicsDriver(recorder);
    EXPECT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
  }
  ~SheetTest() override { SetImageFontLoader(nullptr); }

  // The box drawn with the money icon (the price), empty without one.
  String PriceBox() const {
    for (const String& call : skin->Of(u"box")) {
      if (call.find(u" money ") != String::npos) return call;
    }
    return {};
  }

  std::shared_ptr<RecordingSkin> skin = std::make_shared<RecordingSkin>();
  std::shared_ptr<RecordingRenderer> recorder = RecordingGraphicsDriver();
  std::vector<String> asked;
};
