/*
 * Draws and measures text in a bitmap font, with inline commands between bars, such as |b| or
 * |color=255,0,0|, that change font and colour on the way. The drawing calls end in
 * DrawTextWithStyles, which with doDraw 0 moves the pen without drawing, so measured and drawn
 * sizes come from the same code. The style stack carries font name, size, bold, italic and colour
 * through a text and must be seeded with the font's own values before it is handed in. For a
 * block, TextToMultiLine wraps the text first and DrawLines then places the lines.
 */
#include "Qelt/gfx/textdrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/numeric.h"

namespace {

constexpr char16_t kBar = u'|';
constexpr char16_t kBackslash = u'\\';
constexpr char16_t kSpace = u' ';
constexpr char16_t kTab = u'\t';
constexpr int kQuestionMark = 63;

// Where the line starting at start ends: at the next "\r" or "\n" (each ends one line), or at the
// end of the text.
std::size_t LineEnd(StringView text, std::size_t start) {
  while (start < text.size() && text[start] != u'\n' && text[start] != u'\r') ++start;
  return start;
}

// An empty text gives one empty line, and a text ending in a break gives an empty last line;
// "a\r\nb" gives three lines, the middle one empty. The views point into text, which must outlive
// them.
std::vector<StringView> SplitLines(StringView text) {
  std::vector<StringView> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = LineEnd(text, start);
    lines.push_back(text.substr(start, end - start));
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

std::shared_ptr<TVec2D> ToVec(TextSize size) { return TVec2D::Create(size.x, size.y); }

// The spacing between two lines: (modifier - 1) x line height, rounded up, in single precision.
float LineSpacing(float modifier, int lineHeight) {
  return std::ceil((modifier - 1.0f) * static_cast<float>(lineHeight));
}

// Where a too-wide candidate line breaks: just after the last space that starts a run of spaces or
// the last hyphen, its last character left out of the search; 0 when there is none.
std::size_t BreakPoint(StringView candidate) {
  std::size_t point = 0;
  // Stopping before the last character keeps the result below the candidate's size, so a caller
  // that cuts there always gets a shorter line. For "ab cd-ef" the space gives 3, then the hyphen
  // gives 6, which wins.
  for (std::size_t k = 0; k + 1 < candidate.size(); ++k) {
    const bool runStart = candidate[k] == kSpace && (k == 0 || candidate[k - 1] != kSpace);
    if (runStart || candidate[k] == u'-') point = k + 1;
  }
  return point;
}

}  // namespace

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
  PushColor(color ? color->Copy() : nullptr);
  return *this;
}

void TBitmapFontStyle::PushColor(std::shared_ptr<TColor> color) {
  // A null colour repeats the current top, so a push during measuring, where no text colour
  // exists, still matches its later pop.
  colors.push_back(color ? std::move(color) : GetColor());
}

std::shared_ptr<TColor> TBitmapFontStyle::PopColor() {
  if (colors.empty()) return nullptr;
  std::shared_ptr<TColor> color = std::move(colors.back());
  colors.pop_back();
  return color;
}

void TBitmapFontStyle::PushFontStyle(int style) {
  // Bold and italic are nesting counts, not flags: after two bold pushes one pop leaves the text
  // bold.
  if (style & FONT_BOLD) ++fontStyles[0];
  if (style & FONT_ITALIC) ++fontStyles[1];
}

int TBitmapFontStyle::PopFontStyle(int style) {
  // A surplus closing command stops at 0; a negative count would swallow the next opening one.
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
  return (fontStyles[0] > 0 ? FONT_BOLD : 0) + (fontStyles[1] > 0 ? FONT_ITALIC : 0);
}

BitmapFontPtr TBitmapFontStyle::GetFont() const {
  return GetBitmapFont(GetFontName(), GetFontSize(), GetFontStyle());
}

// Inline commands.

void TBitmapFont::ProcessCommand(StringView command, StringView value, TBitmapFontStyle& styles) {
  if (command == u"color") {
    // While an effect pass runs, opening and closing colour commands are both skipped; skipping
    // just one would unbalance the colour stack.
    if (styles.ignoreColorTag > 0) return;
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= value.size()) {
      const std::size_t end = std::min(value.find(u',', start), value.size());
      numbers.push_back(TextToInt(value.substr(start, end - start)));
      start = end + 1;
    }
    if (numbers.size() >= 3) {
      // A fourth number is the alpha from 0 to 255: "255,0,0,128" is red at 128 / 255, about 0.5.
      const float alpha = numbers.size() >= 4 ? static_cast<float>(numbers[3] / 255.0) : 1.0f;
      styles.PushColor(TColor::Create(numbers[0], numbers[1], numbers[2], alpha));
    } else {
      // Too few numbers still push an entry, so that the closing command takes this one and not
      // the colour below it.
      styles.PushColor(styles.GetColor()->Copy());
    }
  } else if (command == u"/color") {
    if (styles.ignoreColorTag <= 0) styles.PopColor();
  } else if (command == u"b") {
    styles.PushFontStyle(FONT_BOLD);
  } else if (command == u"/b") {
    styles.PopFontStyle(FONT_BOLD);
  } else if (command == u"i") {
    styles.PushFontStyle(FONT_ITALIC);
  } else if (command == u"/i") {
    styles.PopFontStyle(FONT_ITALIC);
  }
}

// Drawing a text.

inline const TBitmapFont::GlyphMetrics* TBitmapFont::MetricsFor(int code, std::size_t& used) {
  // The slot really taken goes back in used, so the sprite drawn later is the question mark too
  // when the character has no glyph. Null comes back when the question mark is absent as well.
  used = static_cast<std::size_t>(code);
  if (used >= chars.size() || !chars[used]) {
    used = kQuestionMark;
    if (used >= chars.size() || !chars[used]) return nullptr;
  }
  if (metrics_.size() < chars.size()) metrics_.resize(chars.size());
  GlyphMetrics& metrics = metrics_[used];
  const TBitmapFontChar& glyph = *chars[used];
  // The cache entry is keyed by the glyph object, so replacing a character in chars refreshes it
  // on the next use; changing the area or width of the same object does not.
  if (metrics.glyph != &glyph) {
    metrics.glyph = &glyph;
    metrics.x = glyph.area->GetX();
    metrics.y = glyph.area->GetY();
    metrics.w = glyph.area->GetW();
    metrics.h = TruncToInt(glyph.area->GetH());
    metrics.advance = glyph.charWidth;
  }
  return &metrics;
}

void TBitmapFont::LoadExtendedCharactersFor(int code) {
  if (code > 256 && MaxSigns == 256 && glyphCount > 256 &&
      ExtraChars.find(static_cast<char16_t>(code)) == String::npos) {
    LoadExtendedCharacters();
  }
}

// Walks the text with a pen relative to (x, y). The pen's x starts anew on each line, while
// lineHeight, previous, command and inCommand run on across line breaks, so a command may span two
// lines and an empty line takes the height of the tallest glyph met so far. An empty text measures
// (0, 0).
TextSize TBitmapFont::DrawTextWithStyles(StringView text, float x, float y, const ConstColorPtr& color,
                                         int doDraw, TBitmapFontStyle* styles) {
  DrawingLayer& layer = GetDrawingLayer();
  std::optional<SavedDrawingColor> saved;
  std::shared_ptr<TColor> textColor;
  if (doDraw) {
    saved.emplace();
    textColor = color ? color->Copy() : saved->Color();
    // A given colour is drawn at its own alpha times the current one, 0.5 x 0.5 = 0.25, which is
    // how the effect passes dim it; the copy keeps the caller's object unchanged.
    if (color) textColor->a *= saved->Alpha();
    textColor->setRGBA();
  }
  const int rotation = TruncToInt(layer.GetRotation());
  const DrawState& state = gfx ? *gfx : *layer.State();
  const PixmapPtr& target = RenderTarget();
  // Without a stack of its own the call makes one on the first command, holding what it would
  // have held from the start: a text without commands does not pay for it.
  std::optional<TBitmapFontStyle> fresh;
  BitmapFontPtr styleFont =
      styles ? styles->GetFont() : GetBitmapFont(FName, FSize, FStyle & (FONT_BOLD | FONT_ITALIC));
  if (styles) styles->PushColor(textColor);

  TextSize size;
  float penY = 0;
  int lineHeight = 0;
  char16_t previous = 0;
  bool inCommand = false;
  String command;
  for (std::size_t lineStart = 0;;) {
    const std::size_t lineEnd = LineEnd(text, lineStart);
    const StringView line = text.substr(lineStart, lineEnd - lineStart);
    if (lineStart > 0) penY += LineSpacing(styleFont->lineHeightModifier, lineHeight);
    float penX = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
      const char16_t c = line[k];
      if (c > 256) {
        LoadExtendedCharactersFor(c);
        if (styleFont.get() != this) styleFont->LoadExtendedCharactersFor(c);
      }
      const char16_t before = previous;
      previous = c;
      if (inCommand) {
        if (c != kBar) {
          command += c;
          continue;
        }
        // "color=255,0,0" splits into "color" and "255,0,0"; without an equals sign the name is
        // the whole command, and a second equals sign ends the value. The views point into
        // command, so it is cleared after ProcessCommand has run.
        const std::size_t equals = command.find(u'=');
        const StringView name = StringView(command).substr(0, equals);
        StringView value;
        if (equals != String::npos) {
          value = StringView(command).substr(equals + 1);
          value = value.substr(0, value.find(u'='));
        }
        ProcessCommand(name, value, *styles);
        if (doDraw) {
          textColor = styles->GetColor()->Copy();
          textColor->setRGBA();
        }
        styleFont = styles->GetFont();
        command.clear();
        inCommand = false;
        continue;
      }
      // An escaped bar is drawn as a bar: the backslash before it is skipped further down, then
      // this test sees it in before.
      if (c == kBar && before != kBackslash) {
        if (!styles) {
          // Two colours go in: the base one, and this call's, which the pop after the loop
          // removes.
          fresh.emplace().Push(FName, FSize, FStyle, color);
          fresh->PushColor(textColor);
          styles = &*fresh;
        }
        inCommand = true;
        continue;
      }
      if (c == kBackslash && k + 1 < line.size() && line[k + 1] == kBar) continue;

      std::size_t used = 0;
      const GlyphMetrics* glyph = styleFont->MetricsFor(c, used);
      if (!glyph) {
        if (c == kTab) penX = static_cast<float>((TruncToInt(penX / tabWidth) + 1) * tabWidth);
        continue;
      }
      const float tx = glyph->x * state.ix + glyph->y * state.iy;
      const float ty = glyph->x * state.jx + glyph->y * state.jy;
      // Codes up to 32, the space among them, move the pen but are neither drawn nor counted in
      // the line height.
      if (c > 32) {
        lineHeight = std::max(lineHeight, glyph->h);
        TSprite* sprite =
            doDraw && used < styleFont->charsSprites.size() ? styleFont->charsSprites[used].get() : nullptr;
        if (sprite) {
          // Whole pixels are used for the drawing while penX keeps its fraction, so the rounding
          // does not add up: from x 0, advances of 6.5 draw at 0, 6 and 13.
          const int drawX = TruncToInt(x + penX + tx);
          const int drawY = TruncToInt(y + penY + ty - styleFont->displaceY);
          if (target) {
            sprite->DrawOnImage(target, drawX, drawY, -1, nullptr, textColor);
          } else {
            sprite->Draw(static_cast<float>(drawX), static_cast<float>(drawY), -1, nullptr, 1.0f, 0);
          }
        }
      }
      // At a quarter turn the pen runs along y by the glyph's width, capped at the line height; at
      // 180 it runs backwards. Another angle is treated as unrotated here.
      if (rotation == -90) {
        penY -= std::min(static_cast<float>(lineHeight), glyph->w);
      } else if (rotation == 90) {
        penY += std::min(static_cast<float>(lineHeight), glyph->w);
      } else if (rotation == 180) {
        penX -= glyph->advance * state.ix;
      } else if (c == kSpace) {
        penX += glyph->advance * state.ix * spaceWidthModifier;
      } else if (c == kTab) {
        // Jumps to the next multiple of tabWidth: with 30, both 60 and 65 go to 90.
        penX = static_cast<float>((TruncToInt(penX / tabWidth) + 1) * tabWidth);
      } else {
        penX += glyph->advance * state.ix;
      }
    }
    size.x = std::max(size.x, penX);
    penY += static_cast<float>(lineHeight);
    if (lineEnd == text.size()) break;
    penY += LineSpacing(lineHeightModifier, lineHeight);
    lineStart = lineEnd + 1;
  }
  if (styles) styles->PopColor();
  size.y = penY;
  return size;
}

TextSize TBitmapFont::DrawText(StringView text, float x, float y, const ConstColorPtr& color, int doDraw) {
  return DrawTextWithStyles(text, x, y, color, doDraw, nullptr);
}

TextSize TBitmapFont::DrawStyledTextWithStyles(StringView text, float x, float y, const ConstColorPtr& color,
                                               int effect, int doDraw, float strength,
                                               TBitmapFontStyle& styles) {
  if (strength == -1.0f) strength = 1.0f;
  if (drawAtFixedPoints) {
    x = std::trunc(x);
    y = std::trunc(y);
  }
  if (!doDraw) return DrawTextWithStyles(text, x, y, color, 0, &styles);

  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  const float a = saved.Alpha();
  // Bold and italic commands stay active in the effect passes, so that the shadow has the shape of
  // the text, while colour commands are held back to keep it in one colour.
  ++styles.ignoreColorTag;
  switch (effect) {
    case STYLE_EMBOSS:
      // This alpha reaches the glyphs through DrawTextWithStyles, which multiplies the colour's
      // alpha by the current one: strength 0.1 at full alpha gives 0.1 x 0.5 = 0.05.
      layer.SetAlpha(strength * 0.5f * a);
      DrawTextWithStyles(text, x, y + 1, TColor::white, 1, &styles);
      break;
    case STYLE_SHADOW:
      layer.SetAlpha(strength * 0.5f * a);
      DrawTextWithStyles(text, x + 1, y + 1, TColor::black, 1, &styles);
      break;
    case STYLE_GLOW:
      layer.SetColor(0, 0, 0);
      layer.SetAlpha(strength * 0.25f * a);
      DrawTextWithStyles(text, x - 2, y, nullptr, 1, &styles);
      DrawTextWithStyles(text, x + 2, y, nullptr, 1, &styles);
      DrawTextWithStyles(text, x, y - 2, nullptr, 1, &styles);
      DrawTextWithStyles(text, x, y + 2, nullptr, 1, &styles);
      layer.SetAlpha(strength * 0.5f * a);
      DrawTextWithStyles(text, x + 1, y + 1, nullptr, 1, &styles);
      DrawTextWithStyles(text, x - 1, y - 1, nullptr, 1, &styles);
      break;
    default:
      break;
  }
  --styles.ignoreColorTag;
  // The glow passes darken the drawing colour; the text itself is drawn in the caller's colour.
  saved.Restore();
  return DrawTextWithStyles(text, x, y, color, 1, &styles);
}

TextSize TBitmapFont::DrawStyledText(StringView text, float x, float y, const ConstColorPtr& color,
                                     int effect, int doDraw, float strength) {
  TBitmapFontStyle styles;
  styles.Push(FName, FSize, FStyle, color);
  return DrawStyledTextWithStyles(text, x, y, color, effect, doDraw, strength, styles);
}

std::shared_ptr<TVec2D> TBitmapFont::__draw(StringView text, float x, float y, const ConstColorPtr& color,
                                            int doDraw, TBitmapFontStyle& styles) {
  return ToVec(DrawTextWithStyles(text, x, y, color, doDraw, &styles));
}

std::shared_ptr<TVec2D> TBitmapFont::__drawStyled(StringView text, float x, float y,
                                                  const ConstColorPtr& color, int effect, int doDraw,
                                                  float strength, TBitmapFontStyle& styles) {
  return ToVec(DrawStyledTextWithStyles(text, x, y, color, effect, doDraw, strength, styles));
}

std::shared_ptr<TVec2D> TBitmapFont::draw(StringView text, float x, float y, const ConstColorPtr& color,
                                          int doDraw) {
  return ToVec(DrawText(text, x, y, color, doDraw));
}

std::shared_ptr<TVec2D> TBitmapFont::drawStyled(StringView text, float x, float y, const ConstColorPtr& color,
                                                int effect, int doDraw, float strength) {
  return ToVec(DrawStyledText(text, x, y, color, effect, doDraw, strength));
}

std::shared_ptr<TVec2D> TBitmapFont::drawWithBG(StringView text, int x, int y, float backgroundAlpha,
                                                int backgroundGrey, int effect) {
  DrawingLayer& layer = GetDrawingLayer();
  std::shared_ptr<TColor> color;
  {
    // The colour is read before the background changes it and is then handed to the text.
    // Measuring comes before the rectangle, which takes its size from the result.
    const SavedDrawingColor saved;
    color = saved.Color();
    const TextSize size = DrawStyledText(text, 0, 0, nullptr, effect, 0, -1.0f);
    layer.SetAlpha(backgroundAlpha);
    layer.SetColor(backgroundGrey, backgroundGrey, backgroundGrey);
    layer.DrawRect(static_cast<float>(x), static_cast<float>(y), size.x, size.y);
  }
  TBitmapFontStyle styles;
  styles.Push(FName, FSize, FStyle, color);
  return ToVec(DrawStyledTextWithStyles(text, static_cast<float>(x), static_cast<float>(y), color, effect, 1,
                                        -1.0f, styles));
}

// Wrapping and blocks.

std::vector<String> TBitmapFont::TextToMultiLine(StringView text, float w, float h, float lineHeight,
                                                 int nicelyTruncateLastLine) {
  std::vector<String> result;
  // A height of 0 or less means no limit. With h 30 and lineHeight 12 the height left goes 30, 18,
  // 6, so two lines fit.
  const bool limited = h > 0;
  float heightLeft = h;
  const auto outOfHeight = [&] { return limited && heightLeft < lineHeight; };
  const std::vector<StringView> paragraphs = SplitLines(text);
  for (std::size_t i = 0; i < paragraphs.size() && !outOfHeight(); ++i) {
    // In the last paragraph, words are kept whole only if nicelyTruncateLastLine is set; otherwise
    // the line is cut between characters, wherever it fits.
    const bool mayBreak = i + 1 < paragraphs.size() || nicelyTruncateLastLine;
    StringView rest = paragraphs[i];
    do {
      StringView candidate = rest;
      // Cuts back to ever earlier break points until the line fits. Without one it drops two
      // characters per round, and a candidate of two characters or fewer becomes empty.
      while (w > 0 && !candidate.empty() && GetWidth(candidate) > w) {
        const std::size_t point = mayBreak ? BreakPoint(candidate) : 0;
        candidate =
            candidate.substr(0, point > 0 ? point : (candidate.size() > 2 ? candidate.size() - 2 : 0));
      }
      // Even a character wider than the whole width makes a line of its own, so the rest shrinks.
      if (candidate.empty() && !rest.empty()) candidate = rest.substr(0, 1);
      // The space or hyphen at a break stays at the end of its line, so no character is lost
      // between lines.
      result.emplace_back(candidate);
      heightLeft -= lineHeight;
      rest.remove_prefix(candidate.size());
    } while (!rest.empty() && !outOfHeight());
    // Text is left over here just when the height ran out, and since the loop above runs at least
    // once, result has a last line to shorten.
    if (!rest.empty()) {
      String& last = result.back();
      const String ellipsis = GetEllipsis();
      if (w > 0 && GetWidth(last + ellipsis) > w) last.resize(last.size() > 3 ? last.size() - 3 : 0);
      last += ellipsis;
    }
  }
  return result;
}

TextSize TBitmapFont::DrawLines(const std::vector<String>& lines, float x, float y, float w, float h,
                                const AlignPtr& alignment, const ConstColorPtr& color, int effect, int doDraw,
                                float strength, int centerSingleLineOnBaseline, int fixedLineHeight) {
  const std::size_t count = lines.size();
  // One style stack serves the whole block further down, so bold or italic opened in one line
  // still holds in the next. An empty list of lines gives (0, 0).
  float lineHeight = static_cast<float>(GetMaxCharHeight(1));
  if (fixedLineHeight > 0) {
    lineHeight = static_cast<float>(fixedLineHeight);
  } else if (count == 1 && centerSingleLineOnBaseline) {
    lineHeight = static_cast<float>(GetMaxCharHeight(0));
  }
  const float spacing = lineHeight * (lineHeightModifier - 1.0f);
  float blockHeight = lineHeight * static_cast<float>(count);
  if (fixedLineHeight <= 0 && count > 1) blockHeight += spacing;
  // Alignment 0 keeps the top, 0.5 centres and 1 goes to the bottom: h 100 and a block of 40 at
  // 0.5 move y by 30. startY is taken after this, so the shift is not part of the returned height.
  if (alignment && alignment->y != 0 && h > 0) y += alignment->y * (h - blockHeight);

  TBitmapFontStyle styles;
  styles.Push(FName, FSize, FStyle, color);
  const float startY = y;
  float blockWidth = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const float lineWidth = GetWidth(lines[k]);
    blockWidth = std::max(blockWidth, lineWidth);
    float lineX = x;
    if (doDraw && alignment && alignment->x != 0 && w > 0) lineX += alignment->x * (w - lineWidth);
    const TextSize drawn =
        DrawStyledTextWithStyles(lines[k], lineX, y, color, effect, doDraw, strength, styles);
    if (fixedLineHeight > 0) {
      y += static_cast<float>(fixedLineHeight);
    } else {
      // A line that comes out taller than lineHeight pushes the next one further down; the last
      // line adds no spacing.
      y += std::max(lineHeight, drawn.y) + (count > 1 && k + 1 < count ? spacing : 0.0f);
    }
  }
  return {blockWidth, y - startY};
}

std::shared_ptr<TVec2D> TBitmapFont::drawLinesBlock(const std::vector<String>& lines, float x, float y,
                                                    float w, float h, const AlignPtr& alignment,
                                                    const ConstColorPtr& color, int effect, int doDraw,
                                                    float strength, int /*nicelyTruncateLastLine*/,
                                                    int centerSingleLineOnBaseline, int fixedLineHeight) {
  return ToVec(DrawLines(lines, x, y, w, h, alignment, color, effect, doDraw, strength,
                         centerSingleLineOnBaseline, fixedLineHeight));
}

std::shared_ptr<TVec2D> TBitmapFont::drawBlock(StringView text, float x, float y, float w, float h,
                                               const AlignPtr& alignment, const ConstColorPtr& color,
                                               int effect, int doDraw, float strength,
                                               int nicelyTruncateLastLine, int centerSingleLineOnBaseline,
                                               int fixedLineHeight) {
  // An h of 0 or less both lifts the line limit and turns vertical alignment off.
  const auto lines =
      TextToMultiLine(text, w, h, static_cast<float>(GetMaxCharHeight(1)), nicelyTruncateLastLine);
  return ToVec(DrawLines(lines, x, y, w, h, alignment, color, effect, doDraw, strength,
                         centerSingleLineOnBaseline, fixedLineHeight));
}
