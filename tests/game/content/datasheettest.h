// A datasheet skin for the tests of the data sheets: it records every piece it is asked to draw,
// with its geometry, instead of drawing.
#pragma once

#include <vector>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/numeric.h"
// The links header and the figure generator (which the content fixtures include) both name a
// FigurePtr; the skin needs neither, so the links' one is renamed for this header.
#define FigurePtr WorldLinksFigurePtr
#include "game/broadcast/datasheetskinbase.h"
#undef FigurePtr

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
