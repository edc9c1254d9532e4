/*
 * Keeps the fonts, styles and colours open during a text drawing call as separate stacks. Names,
 * sizes and colours are stacked as values, while bold and italic are only counted. GetFont
 * combines the current name, size and style into one request to the font manager, so a pushed
 * style takes effect at the next GetFont.
 */
#include "Qelt/gfx/bitmapfontstyle.h"

#include <algorithm>

#include "Qelt/platform/numeric.h"

// The style stack.

void TBitmapFontStyle::Reset() {
  fontNames.clear();
  fontSizes.clear();
  colors.clear();
  fontStyles = {0, 0};
}

TBitmapFontStyle& TBitmapFontStyle::Push(const String& name, int size, int style,
                                         const ConstColorPtr& color) {
  PushFontName(name);
  PushFontSize(size);
  PushFontStyle(style);
  // The caller's colour is const and may be a shared one; the copy can be changed freely.
  PushColor(color ? color->Copy() : nullptr);
  return *this;
}

void TBitmapFontStyle::PushColor(std::shared_ptr<TColor> color) {
  // A null adds an entry as well, so every push still has a matching pop.
  colors.push_back(color ? std::move(color) : GetColor());
}

std::shared_ptr<TColor> TBitmapFontStyle::PopColor() {
  if (colors.empty()) return nullptr;
  std::shared_ptr<TColor> color = std::move(colors.back());
  colors.pop_back();
  return color;
}

void TBitmapFontStyle::PushFontStyle(int style) {
  if (style & FONT_BOLD) ++fontStyles[0];
  if (style & FONT_ITALIC) ++fontStyles[1];
}

int TBitmapFontStyle::PopFontStyle(int style) {
  // Stopping at 0 keeps a surplus closing command from cancelling the next opening one.
  if (style & FONT_BOLD) fontStyles[0] = std::max(0, fontStyles[0] - 1);
  if (style & FONT_ITALIC) fontStyles[1] = std::max(0, fontStyles[1] - 1);
  return GetFontStyle();
}

void TBitmapFontStyle::PushFontSize(int size) {
  fontSizes.push_back(IntToText(size == 0 ? GetFontSize() : size));
}

int TBitmapFontStyle::PopFontSize() {
  if (fontSizes.empty()) return 0;
  const int size = TextToInt(fontSizes.back());
  fontSizes.pop_back();
  return size;
}

void TBitmapFontStyle::PushFontName(const String& name) { fontNames.push_back(name); }

String TBitmapFontStyle::PopFontname() {
  if (fontNames.empty()) return String();
  String name = std::move(fontNames.back());
  fontNames.pop_back();
  return name;
}

std::shared_ptr<TColor> TBitmapFontStyle::GetColor() const {
  if (!colors.empty()) return colors.back();
  auto color = std::make_shared<TColor>();
  color->get();
  return color;
}

String TBitmapFontStyle::GetFontName() const { return fontNames.empty() ? String() : fontNames.back(); }

int TBitmapFontStyle::GetFontSize() const { return fontSizes.empty() ? 0 : TextToInt(fontSizes.back()); }

int TBitmapFontStyle::GetFontStyle() const {
  // Nested bold needs as many closings as openings: after two pushes and one pop the depth is 1
  // and the text stays bold.
  return (fontStyles[0] > 0 ? FONT_BOLD : 0) + (fontStyles[1] > 0 ? FONT_ITALIC : 0);
}

BitmapFontPtr TBitmapFontStyle::GetFont() const {
  return GetBitmapFont(GetFontName(), GetFontSize(), GetFontStyle());
}
