#include "Qelt/gfx/bitmapfont.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/bitmapfontstyle.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/freetypefont.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kEllipsis = 0x2026;
constexpr int kFirstCapital = 65;  // "A"
constexpr int kLastCapital = 94;   // "^"

struct RenderTargetState {
  PixmapPtr target;  // the pixels glyphs go to instead of the screen; null: the screen
};

PixmapPtr& RenderTargetSlot() { return SharedState<RenderTargetState>::Get().target; }

// Counts the glyph changes of all fonts (never reset, so that a layout made before a test's reset
// cannot match a new font): a text layout is valid while it stays the same. The style commands of
// a text reach other fonts, so one font's change outdates every layout.
uint64_t& GlyphsVersion() {
  static uint64_t version = 0;
  return version;
}

// The size a glyph table grows to so that code fits: a third more than before.
template <class T>
void GrowToHold(std::vector<T>& table, int code) {
  if (code < static_cast<int>(table.size())) return;
  table.resize(static_cast<std::size_t>(code) + table.size() / 3 + 1);
}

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

std::vector<StringView> SplitLines(StringView text) {
  std::vector<StringView> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = LineEnd(text, start);
    lines.push_back(text.substr(start, end - start));
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

// The pen of one drawing call, relative to where the text is drawn.
struct TextPen {
  float x = 0;
  float y = 0;
  int lineHeight = 0;  // the highest glyph of the line so far
};

float NextTabStop(float penX, int tabWidth) {
  return static_cast<float>((TruncToInt(penX / tabWidth) + 1) * tabWidth);
}

// Moves the pen past a glyph: to the right by its advance (scaled with the drawing transform; a
// space widened by the modifier, a tab to the next stop), to the left in a text turned upside
// down, and down (up) by the glyph's width, at most the line height, in a text turned by 90 (-90)
// degrees.
void AdvancePen(TextPen& pen, char16_t c, float advance, float width, int rotation, float ix,
                float spaceWidthModifier, int tabWidth) {
  if (rotation == -90) {
    pen.y -= std::min(static_cast<float>(pen.lineHeight), width);
  } else if (rotation == 90) {
    pen.y += std::min(static_cast<float>(pen.lineHeight), width);
  } else if (rotation == 180) {
    pen.x -= advance * ix;
  } else if (c == kSpace) {
    pen.x += advance * ix * spaceWidthModifier;
  } else if (c == kTab) {
    pen.x = NextTabStop(pen.x, tabWidth);
  } else {
    pen.x += advance * ix;
  }
}

// The command scanner: how the drawing reads a text. Lines end at "\r" and at "\n"; the text
// between two bars is a command, "name" or "name=value" (the value ends at a further "="); a bar
// right after a backslash is drawn and that backslash is not; everything else is drawn. A command
// left open swallows the rest of the text. The reader hears every character as it is read (Read),
// the start of each line (LineStart, with whether it is the first), each character to draw (Glyph),
// each finished command (Command) and the end of each line (LineEnd, with whether another follows);
// once it says it has Stopped, the scan ends before the next character.
template <class Reader>
void ScanStyledText(StringView text, Reader& reader) {
  bool inCommand = false;
  char16_t previous = 0;
  String command;
  for (std::size_t lineStart = 0;;) {
    const std::size_t lineEnd = LineEnd(text, lineStart);
    const StringView line = text.substr(lineStart, lineEnd - lineStart);
    reader.LineStart(lineStart == 0);
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (reader.Stopped()) return;
      const char16_t c = line[k];
      reader.Read(c);
      const char16_t before = previous;
      previous = c;
      if (inCommand) {
        if (c != kBar) {
          command += c;
          continue;
        }
        const std::size_t equals = command.find(u'=');
        StringView value;
        if (equals != String::npos) {
          value = StringView(command).substr(equals + 1);
          value = value.substr(0, value.find(u'='));
        }
        reader.Command(StringView(command).substr(0, equals), value);
        command.clear();
        inCommand = false;
        continue;
      }
      if (c == kBar && before != kBackslash) {
        inCommand = true;
        continue;
      }
      if (c == kBackslash && k + 1 < line.size() && line[k + 1] == kBar) continue;
      reader.Glyph(c);
    }
    const bool another = lineEnd != text.size();
    reader.LineEnd(another);
    if (!another) return;
    lineStart = lineEnd + 1;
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
  for (std::size_t k = 0; k + 1 < candidate.size(); ++k) {
    const bool runStart = candidate[k] == kSpace && (k == 0 || candidate[k - 1] != kSpace);
    if (runStart || candidate[k] == u'-') point = k + 1;
  }
  return point;
}

// position moved back to the start of a character beyond U+FFFF that it would split in two.
std::size_t CharacterStart(StringView text, std::size_t position) {
  return SplitsSurrogatePair(text, position) ? position - 1 : position;
}

// How long a candidate line of length stays after the cuts of the wrapping: cut to its break point
// while breaking is allowed and it has one, else by two characters, as long as it is overflow
// characters long or longer (every such length is too wide, every shorter one fits). A paragraph's
// break marks are found once, so that a line costs its own length and not that of the paragraph.
class LineCuts {
 public:
  LineCuts(StringView paragraph, bool mayBreak) : paragraph_(paragraph), mayBreak_(mayBreak) {}

  std::size_t Fitting(std::size_t start, std::size_t length, std::size_t overflow) {
    std::size_t from = length;  // where the cuts by two begin
    if (mayBreak_) {
      // The cuts visit the break points below the length one by one, from the last down; the first
      // below overflow is where they end. Without one there, the two-character cuts begin at the
      // first break point (or at the length when there is none at all).
      if (overflow >= 2) {
        if (const std::size_t mark = LastMark(start, overflow - 2); mark != kNone) return mark + 1;
      }
      if (length >= 2) {
        if (const std::size_t mark = FirstMark(start, overflow - 1, length - 2); mark != kNone)
          from = mark + 1;
      }
    }
    const std::size_t cuts = (from - overflow) / 2 + 1;
    return from >= 2 * cuts ? from - 2 * cuts : 0;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool IsMark(std::size_t index) const {
    const char16_t c = paragraph_[index];
    return c == u'-' || (c == kSpace && (index == 0 || paragraph_[index - 1] != kSpace));
  }
  const std::vector<std::size_t>& Marks() {
    if (!found_) {
      for (std::size_t i = 0; i < paragraph_.size(); ++i) {
        if (IsMark(i)) marks_.push_back(i);
      }
      found_ = true;
    }
    return marks_;
  }
  // A line's first character is a mark also when it is a space after a space.
  bool StartsWithMark(std::size_t start) const {
    return paragraph_[start] == kSpace || paragraph_[start] == u'-';
  }
  // The last mark of the line starting at start at an index (within the line) up to last.
  std::size_t LastMark(std::size_t start, std::size_t last) {
    const std::vector<std::size_t>& marks = Marks();
    const auto after = std::upper_bound(marks.begin(), marks.end(), start + last);
    if (after != marks.begin() && *std::prev(after) > start) return *std::prev(after) - start;
    return StartsWithMark(start) ? 0 : kNone;
  }
  // The first mark of the line at an index from first to last.
  std::size_t FirstMark(std::size_t start, std::size_t first, std::size_t last) {
    if (first > last) return kNone;
    if (first == 0 && StartsWithMark(start)) return 0;
    const std::vector<std::size_t>& marks = Marks();
    const auto at = std::lower_bound(marks.begin(), marks.end(), start + std::max<std::size_t>(first, 1));
    return at != marks.end() && *at <= start + last ? *at - start : kNone;
  }

  StringView paragraph_;
  bool mayBreak_;
  bool found_ = false;
  std::vector<std::size_t> marks_;
};
}  // namespace

TBitmapFontChar& TBitmapFontChar::Init(ImagePtr image, int x, int y, int w, int h, float advance) {
  img = std::move(image);
  area = TRectangle::Create(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                            static_cast<float>(h));
  charWidth = advance;
  return *this;
}

ImageFontPtr DrawingLayerImageFont() {
  DrawingLayer& layer = GetDrawingLayer();
  if (layer.GetImageFont()) return layer.GetImageFont();
  String error;
  if (ImageFontPtr font = LoadDefaultImageFont(12, FONT_SMOOTH, &error)) {
    layer.SetImageFont(font);
    return font;
  }
  TLogger::Log(u"TBitmapFont.Create()", u"No default font: " + error + u" (install fonts-dejavu-core).",
               LOG_ERROR);
  return nullptr;
}

std::shared_ptr<TBitmapFont> TBitmapFont::Create(const String& name, const String& file, int size,
                                                 int style) {
  auto font = std::make_shared<TBitmapFont>();
  font->FName = name;
  font->FFile = file;
  font->FSize = size;
  font->FStyle = style;
  font->uniqueID = name + u"_" + file + u"_" + IntToText(size) + u"_" + IntToText(style);
  font->gfx = GetDrawingLayer().State();
  String error;
  font->FImageFont = LoadImageFont(file, size, style, &error);
  if (font->FImageFont) {
    if (style & FONT_SMOOTH) font->FImageFont->SetImageFlags(FILTEREDIMAGE | MIPMAPPEDIMAGE);
  } else {
    if (!file.empty()) {
      TLogger::Log(u"TBitmapFont.Create()",
                   u"Font file \"" + file + u"\" not loaded: " + error + u"; \"" + name +
                       u"\" uses the drawing layer's font.",
                   LOG_WARNING);
    }
    font->FImageFont = DrawingLayerImageFont();
    if (!font->FImageFont) Throw(u"TBitmapFont.Create: font \"" + file + u"\" not found.");
  }
  font->spriteSet = std::make_shared<TSpritePack>();
  font->spriteSet->Init(nullptr, font->uniqueID + u"_charmap");
  font->InitFont(nullptr);
  return font;
}

void TBitmapFont::SetCharsEffectFunction(int position, CharsEffect function, std::shared_ptr<TData> config) {
  if (position < 1) return;
  const auto index = static_cast<std::size_t>(position - 1);
  if (index >= _charsEffectFunc.size()) {
    _charsEffectFunc.resize(index + 1);
    _charsEffectFuncConfig.resize(index + 1);
  }
  _charsEffectFunc[index] = std::move(function);
  _charsEffectFuncConfig[index] = std::move(config);
}

void TBitmapFont::ApplyCharsEffect(const std::shared_ptr<TData>& config) {
  if (_charsEffectFunc.empty()) return;
  for (std::size_t code = 0; code < chars.size(); ++code) {
    if (!chars[code]) continue;
    for (std::size_t j = 0; j < _charsEffectFunc.size(); ++j) {
      if (!_charsEffectFunc[j]) continue;
      const auto& own = j < _charsEffectFuncConfig.size() ? _charsEffectFuncConfig[j] : nullptr;
      chars[code] = _charsEffectFunc[j](*this, static_cast<int>(code), chars[code], own ? own : config);
    }
  }
  GlyphsChanged();  // the effects may have changed glyphs in place
}

std::shared_ptr<TBitmapFont> TBitmapFont::GetVariant(int size, int style) {
  // -1 keeps this font's value (the manager would take the default font's).
  return GetBitmapFontManager()->Get(FName, size == -1 ? FSize : size, style == -1 ? FStyle : style);
}

void TBitmapFont::InitFont(const std::shared_ptr<TData>& config) {
  LoadCharsFromImgFont(nullptr);
  ApplyCharsEffect(config);
  CreateCharmapImage(CreateCharmap(1));
}

void TBitmapFont::LoadExtendedCharacters() {
  MaxSigns = -1;
  InitFont(nullptr);
}

void TBitmapFont::LoadCharsFromImgFont(const ImageFontPtr& imageFont) {
  const ImageFontPtr& font = imageFont ? imageFont : FImageFont;
  if (!font) return;
  const int count = MaxSigns == -1 ? font->CountGlyphs() : MaxSigns;
  if (ExtraChars.empty()) ExtraChars = String(kDefaultExtraChars);
  glyphCount = font->CountGlyphs();
  for (int code = 0; code < count; ++code) {
    if (LoadChar(*font, code) && code >= kFirstCapital && code <= kLastCapital) {
      displaceY = std::min(displaceY, chars[static_cast<std::size_t>(code)]->area->GetY());
    }
  }
  for (char16_t code : ExtraChars) LoadChar(*font, code);
}

bool TBitmapFont::LoadChar(TImageFont& imageFont, int code) {
  const int index = imageFont.CharToGlyph(code);
  ImageGlyph glyph;
  if (index < 0 || !imageFont.LoadGlyph(index, glyph)) return false;
  resizeChars(code);
  auto fontChar = std::make_shared<TBitmapFontChar>();
  fontChar->Init(glyph.image, glyph.x, glyph.y, glyph.w, glyph.h, glyph.advance);
  chars[static_cast<std::size_t>(code)] = std::move(fontChar);
  return true;
}

void TBitmapFont::resizeChars(int code) { GrowToHold(chars, code); }

void TBitmapFont::resizeCharsSprites(int code) { GrowToHold(charsSprites, code); }

std::shared_ptr<TSpriteAtlas> TBitmapFont::CreateCharmap(int spacing) {
  auto atlas = TSpriteAtlas::Create(64, 64);
  for (std::size_t code = 0; code < chars.size(); ++code) {
    if (!chars[code]) continue;
    const TRectangle& area = *chars[code]->area;
    atlas->AddElement(IntToText(static_cast<int64_t>(code)), TruncToInt(area.GetW() + spacing),
                      TruncToInt(area.GetH() + spacing));
  }
  return atlas;
}

void TBitmapFont::CreateCharmapImage(const std::shared_ptr<TSpriteAtlas>& atlas) {
  GlyphsChanged();
  PixmapPtr sheet = TPixmap::Create(atlas->w, atlas->h, _pixmapFormat, 4);
  if (!sheet) {
    TLogger::Log(u"TBitmapFont.CreateCharmapImage()",
                 u"Cannot make a glyph sheet of " + IntToText(atlas->w) + u" x " + IntToText(atlas->h) +
                     u" for \"" + uniqueID + u"\".",
                 LOG_ERROR);
    return;
  }
  for (const auto& [name, rect] : atlas->elements) {
    const int code = TextToInt(name);
    if (code < 0 || code >= static_cast<int>(chars.size())) continue;
    const BitmapFontCharPtr& glyph = chars[static_cast<std::size_t>(code)];
    if (!glyph || !glyph->img) continue;
    sheet->Paste(*glyph->img->FramePixmap(0), rect->GetIntX(), rect->GetIntY());
    resizeCharsSprites(code);
    auto sprite = std::make_shared<TSprite>();
    sprite->Init(spriteSet, name, rect, nullptr, 0, nullptr, 0);
    charsSprites[static_cast<std::size_t>(code)] = std::move(sprite);
  }
  spriteSet->image = LoadImage(*sheet);
}

int TBitmapFont::HasEllipsis() {
  if (_hasEllipsis == -1) {
    // Measured on the glyph itself: a font without it would otherwise measure the "?" stand-in.
    const bool has = kEllipsis < static_cast<int>(chars.size()) && chars[kEllipsis];
    _hasEllipsis = has ? TruncToInt(GetWidth(u"\u2026")) : 0;
  }
  return _hasEllipsis;
}

String TBitmapFont::GetEllipsis() { return HasEllipsis() ? u"\u2026" : u"..."; }

int TBitmapFont::GetMaxCharHeight(int includeBelowBaseline) {
  int& cached = includeBelowBaseline ? _maxCharHeight : _maxCharHeightAboveBaseline;
  if (cached == 0) cached = TruncToInt(GetHeight(includeBelowBaseline ? u"gQ'_" : u"abCDE"));
  return cached;
}

float TBitmapFont::GetWidth(StringView text) { return DrawText(text, 0, 0, nullptr, 0).x; }

float TBitmapFont::GetHeight(StringView text) { return DrawText(text, 0, 0, nullptr, 0).y; }

namespace {

// The block measurements: drawBlock with drawing off and no alignment, colour or effect.
TextSize MeasureBlock(TBitmapFont& font, StringView text, float w, float h, int fixedLineHeight) {
  auto size = font.drawBlock(text, 0, 0, w, h, nullptr, nullptr, TBitmapFont::STYLE_NONE, 0, 1.0f, 1, 0,
                             fixedLineHeight);
  return {size->x, size->y};
}

}  // namespace

float TBitmapFont::GetBlockHeight(StringView text, float w, float h, int fixedLineHeight) {
  return MeasureBlock(*this, text, w, h, fixedLineHeight).y;
}

float TBitmapFont::GetBlockWidth(StringView text, float w, float h, int fixedLineHeight) {
  return MeasureBlock(*this, text, w, h, fixedLineHeight).x;
}

std::shared_ptr<TVec2D> TBitmapFont::GetBlockDimension(StringView text, float w, float h,
                                                       int fixedLineHeight) {
  const TextSize size = MeasureBlock(*this, text, w, h, fixedLineHeight);
  return TVec2D::Create(size.x, size.y);
}

int TBitmapFont::SetRenderTarget(const ObjectPtr& target) {
  if (!target) {
    RenderTargetSlot().reset();
    return 1;
  }
  if (auto image = std::dynamic_pointer_cast<TImage>(target)) {
    RenderTargetSlot() = image->Lock(0, true, true);
  } else if (auto pixmap = std::dynamic_pointer_cast<TPixmap>(target)) {
    RenderTargetSlot() = pixmap;
  }
  return 0;
}

const PixmapPtr& TBitmapFont::RenderTarget() { return RenderTargetSlot(); }

// Inline commands.

void TBitmapFont::ProcessCommand(StringView command, StringView value, TBitmapFontStyle& styles) {
  if (command == u"color") {
    if (styles.ignoreColorTag > 0) return;
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= value.size()) {
      const std::size_t end = std::min(value.find(u',', start), value.size());
      numbers.push_back(TextToInt(value.substr(start, end - start)));
      start = end + 1;
    }
    if (numbers.size() >= 3) {
      const float alpha = numbers.size() >= 4 ? static_cast<float>(numbers[3] / 255.0) : 1.0f;
      styles.PushColor(TColor::Create(numbers[0], numbers[1], numbers[2], alpha));
    } else {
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
  used = static_cast<std::size_t>(code);
  if (used >= chars.size() || !chars[used]) {
    used = kQuestionMark;
    if (used >= chars.size() || !chars[used]) return nullptr;
  }
  if (metrics_.size() < chars.size()) metrics_.resize(chars.size());
  GlyphMetrics& metrics = metrics_[used];
  const TBitmapFontChar& glyph = *chars[used];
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

// What the scanner reads goes to the pen: commands change the style, glyphs are drawn where the
// pen stands and move it on; lines stack downwards, each as high as its highest glyph.
class TBitmapFont::TextDrawing {
 public:
  TextDrawing(TBitmapFont& font, float x, float y, const ConstColorPtr& color, int doDraw,
              TBitmapFontStyle* styles)
      : font_(font), x_(x), y_(y), color_(color), doDraw_(doDraw), styles_(styles) {
    DrawingLayer& layer = GetDrawingLayer();
    if (doDraw) {
      saved_.emplace();
      textColor_ = color ? color->Copy() : saved_->Color();
      if (color) textColor_->a *= saved_->Alpha();
      textColor_->setRGBA();
    }
    rotation_ = TruncToInt(layer.GetRotation());
    state_ = font.gfx ? font.gfx.get() : layer.State().get();
    styleFont_ = styles ? styles->GetFont()
                        : GetBitmapFont(font.FName, font.FSize, font.FStyle & (FONT_BOLD | FONT_ITALIC));
    if (styles) styles->PushColor(textColor_);
  }
  TextSize Finish() {
    if (styles_) styles_->PopColor();
    size_.y = pen_.y;
    return size_;
  }

  // Measuring one line up to the first glyph that takes the pen beyond limit: the scan stops there
  // and OverflowAt tells how many characters it read, that glyph's included (0: none did).
  void StopBeyond(float limit) { limit_ = limit; }
  bool Stopped() const { return overflowAt_ != 0; }
  std::size_t OverflowAt() const { return overflowAt_; }
  // Whether the pen can only move right (or not at all), so that a longer line is never narrower:
  // no mirrored transform, no negative space width, tab stops ahead; glyph advances are never
  // negative (MovedLeft tells when one was).
  bool PenMovesRightOnly() const {
    if (font_.tabWidth <= 0) return false;
    if (rotation_ == 90 || rotation_ == -90) return true;
    if (rotation_ == 180) return state_->ix <= 0;
    return state_->ix >= 0 && font_.spaceWidthModifier >= 0;
  }
  bool MovedLeft() const { return movedLeft_; }

  void Read(char16_t c) {
    ++read_;
    if (c <= 256) return;
    font_.LoadExtendedCharactersFor(c);
    if (styleFont_.get() != &font_) styleFont_->LoadExtendedCharactersFor(c);
  }
  void LineStart(bool first) {
    if (!first) pen_.y += LineSpacing(styleFont_->lineHeightModifier, pen_.lineHeight);
    pen_.x = 0;
  }
  void LineEnd(bool another) {
    size_.x = std::max(size_.x, pen_.x);
    pen_.y += static_cast<float>(pen_.lineHeight);
    if (another) pen_.y += LineSpacing(font_.lineHeightModifier, pen_.lineHeight);
  }
  void Command(StringView name, StringView value) {
    // Without a stack of its own the call makes one on the first command, holding what it would
    // have held from the start: a text without commands does not pay for it.
    if (!styles_) {
      fresh_.emplace().Push(font_.FName, font_.FSize, font_.FStyle, color_);
      fresh_->PushColor(textColor_);
      styles_ = &*fresh_;
    }
    font_.ProcessCommand(name, value, *styles_);
    if (doDraw_) {
      textColor_ = styles_->GetColor()->Copy();
      textColor_->setRGBA();
    }
    styleFont_ = styles_->GetFont();
  }
  void Glyph(char16_t c) {
    std::size_t used = 0;
    const GlyphMetrics* glyph = styleFont_->MetricsFor(c, used);
    if (!glyph) {
      if (c == kTab) pen_.x = NextTabStop(pen_.x, font_.tabWidth);
      return;
    }
    if (c > 32) {
      pen_.lineHeight = std::max(pen_.lineHeight, glyph->h);
      if (doDraw_) DrawGlyph(*glyph, used);
    }
    const float before = pen_.x;
    AdvancePen(pen_, c, glyph->advance, glyph->w, rotation_, state_->ix, font_.spaceWidthModifier,
               font_.tabWidth);
    if (pen_.x < before) movedLeft_ = true;
    if (pen_.x > limit_ && overflowAt_ == 0) overflowAt_ = read_;
  }

 private:
  void DrawGlyph(const GlyphMetrics& glyph, std::size_t used) const {
    TSprite* sprite = used < styleFont_->charsSprites.size() ? styleFont_->charsSprites[used].get() : nullptr;
    if (!sprite) return;
    const DrawState& state = *state_;
    const int drawX = TruncToInt(x_ + pen_.x + glyph.x * state.ix + glyph.y * state.iy);
    const int drawY =
        TruncToInt(y_ + pen_.y + glyph.x * state.jx + glyph.y * state.jy - styleFont_->displaceY);
    if (const PixmapPtr& target = RenderTarget()) {
      sprite->DrawOnImage(target, drawX, drawY, -1, nullptr, textColor_);
    } else {
      sprite->Draw(static_cast<float>(drawX), static_cast<float>(drawY), -1, nullptr, 1.0f, 0);
    }
  }

  TBitmapFont& font_;
  const float x_, y_;
  const ConstColorPtr& color_;
  const int doDraw_;
  TBitmapFontStyle* styles_;
  std::optional<SavedDrawingColor> saved_;  // puts the drawing colour back at the end
  std::shared_ptr<TColor> textColor_;
  int rotation_ = 0;
  const DrawState* state_ = nullptr;
  BitmapFontPtr styleFont_;
  std::optional<TBitmapFontStyle> fresh_;
  TextPen pen_;
  TextSize size_;
  float limit_ = std::numeric_limits<float>::infinity();
  std::size_t read_ = 0;
  std::size_t overflowAt_ = 0;
  bool movedLeft_ = false;
};

TextSize TBitmapFont::DrawTextWithStyles(StringView text, float x, float y, const ConstColorPtr& color,
                                         int doDraw, TBitmapFontStyle* styles) {
  TextDrawing drawing(*this, x, y, color, doDraw, styles);
  ScanStyledText(text, drawing);
  return drawing.Finish();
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
  ++styles.ignoreColorTag;
  switch (effect) {
    case STYLE_EMBOSS:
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

std::size_t TBitmapFont::OverflowLength(StringView line, float w, bool& exact) {
  const ConstColorPtr noColor;
  TextDrawing measure(*this, 0, 0, noColor, 0, nullptr);
  exact = measure.PenMovesRightOnly();
  if (!exact) return 0;
  measure.StopBeyond(w);
  ScanStyledText(line, measure);
  exact = !measure.MovedLeft();
  return measure.OverflowAt();
}

std::vector<String> TBitmapFont::TextToMultiLine(StringView text, float w, float h, float lineHeight,
                                                 int nicelyTruncateLastLine) {
  std::vector<String> result;
  const bool limited = h > 0;
  float heightLeft = h;
  const auto outOfHeight = [&] { return limited && heightLeft < lineHeight; };
  const std::vector<StringView> paragraphs = SplitLines(text);
  for (std::size_t i = 0; i < paragraphs.size() && !outOfHeight(); ++i) {
    const bool mayBreak = i + 1 < paragraphs.size() || nicelyTruncateLastLine;
    const StringView paragraph = paragraphs[i];
    // The candidate is measured again after every cut: what the cuts keep of a line.
    const auto cutByMeasuring = [&](StringView candidate) {
      while (!candidate.empty() && GetWidth(candidate) > w) {
        const std::size_t point = mayBreak ? BreakPoint(candidate) : 0;
        candidate =
            candidate.substr(0, point > 0 ? point : (candidate.size() > 2 ? candidate.size() - 2 : 0));
      }
      return candidate.size();
    };
    // The same from one measurement of the line up to where it overflows. A backslash before a bar
    // is not drawn, but a candidate ending in it draws it: such paragraphs take the measured cuts.
    const bool measureEachCut = paragraph.find(u"\\|") != StringView::npos;
    LineCuts cuts(paragraph, mayBreak);
    std::size_t start = 0;
    do {
      const StringView rest = paragraph.substr(start);
      std::size_t length = rest.size();
      if (w > 0 && !rest.empty()) {
        bool exact = false;
        const std::size_t overflow = measureEachCut ? 0 : OverflowLength(rest, w, exact);
        if (!exact) {
          length = cutByMeasuring(rest);
        } else if (overflow > 0) {
          length = cuts.Fitting(start, rest.size(), overflow);
        }
      }
      // Lines break between whole characters. Even a character wider than the whole width makes a
      // line of its own, so the rest shrinks.
      length = CharacterStart(rest, length);
      if (length == 0 && !rest.empty()) length = SplitsSurrogatePair(rest, 1) ? 2 : 1;
      result.emplace_back(rest.substr(0, length));
      heightLeft -= lineHeight;
      start += length;
    } while (start < paragraph.size() && !outOfHeight());
    if (start < paragraph.size()) {
      String& last = result.back();
      const String ellipsis = GetEllipsis();
      if (w > 0 && GetWidth(last + ellipsis) > w) {
        last.resize(CharacterStart(last, last.size() > 3 ? last.size() - 3 : 0));
      }
      last += ellipsis;
    }
  }
  return result;
}

TextSize TBitmapFont::DrawLines(const std::vector<String>& lines, std::vector<float>* widths, float x,
                                float y, float w, float h, const AlignPtr& alignment,
                                const ConstColorPtr& color, int effect, int doDraw, float strength,
                                int centerSingleLineOnBaseline, int fixedLineHeight) {
  const std::size_t count = lines.size();
  float lineHeight = static_cast<float>(GetMaxCharHeight(1));
  if (fixedLineHeight > 0) {
    lineHeight = static_cast<float>(fixedLineHeight);
  } else if (count == 1 && centerSingleLineOnBaseline) {
    lineHeight = static_cast<float>(GetMaxCharHeight(0));
  }
  const float spacing = lineHeight * (lineHeightModifier - 1.0f);
  float blockHeight = lineHeight * static_cast<float>(count);
  if (fixedLineHeight <= 0 && count > 1) blockHeight += spacing;
  if (alignment && alignment->y != 0 && h > 0) y += alignment->y * (h - blockHeight);

  TBitmapFontStyle styles;
  styles.Push(FName, FSize, FStyle, color);
  const float startY = y;
  float blockWidth = 0;
  for (std::size_t k = 0; k < count; ++k) {
    // Measured in turn with the drawing, as the drawing of a line may load glyphs the next one needs.
    const bool known = widths && k < widths->size();
    const float lineWidth = known ? (*widths)[k] : GetWidth(lines[k]);
    if (widths && !known) widths->push_back(lineWidth);
    blockWidth = std::max(blockWidth, lineWidth);
    float lineX = x;
    if (doDraw && alignment && alignment->x != 0 && w > 0) lineX += alignment->x * (w - lineWidth);
    const TextSize drawn =
        DrawStyledTextWithStyles(lines[k], lineX, y, color, effect, doDraw, strength, styles);
    if (fixedLineHeight > 0) {
      y += static_cast<float>(fixedLineHeight);
    } else {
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
  return ToVec(DrawLines(lines, nullptr, x, y, w, h, alignment, color, effect, doDraw, strength,
                         centerSingleLineOnBaseline, fixedLineHeight));
}

std::shared_ptr<TVec2D> TBitmapFont::drawBlock(StringView text, float x, float y, float w, float h,
                                               const AlignPtr& alignment, const ConstColorPtr& color,
                                               int effect, int doDraw, float strength,
                                               int nicelyTruncateLastLine, int centerSingleLineOnBaseline,
                                               int fixedLineHeight) {
  const auto lines =
      TextToMultiLine(text, w, h, static_cast<float>(GetMaxCharHeight(1)), nicelyTruncateLastLine);
  return ToVec(DrawLines(lines, nullptr, x, y, w, h, alignment, color, effect, doDraw, strength,
                         centerSingleLineOnBaseline, fixedLineHeight));
}

void TBitmapFont::GlyphsChanged() {
  metrics_.clear();
  ++GlyphsVersion();
}

bool TBitmapFont::LayoutHolds(TextBlockLayout& layout, StringView text, float w, float h, float lineHeight,
                              int nicely) {
  // What measuring reads: the glyphs, the fonts the style commands reach (by name, size and style),
  // the space and tab widths, the turn and the horizontal scale of the drawing.
  const DrawState& state = gfx ? *gfx : *GetDrawingLayer().State();
  const int rotation = TruncToInt(GetDrawingLayer().GetRotation());
  TextBlockLayout& l = layout;
  if (l.font_ == this && l.glyphsVersion_ == GlyphsVersion() && l.fontSize_ == FSize &&
      l.fontStyle_ == FStyle && l.tabWidth_ == tabWidth && l.rotation_ == rotation && l.nicely_ == nicely &&
      l.spaceWidthModifier_ == spaceWidthModifier && l.ix_ == state.ix && l.w_ == w && l.h_ == h &&
      l.lineHeight_ == lineHeight && l.fontName_ == FName && l.text_ == text) {
    return true;
  }
  l.font_ = this;
  l.glyphsVersion_ = GlyphsVersion();
  l.fontName_ = FName;
  l.fontSize_ = FSize;
  l.fontStyle_ = FStyle;
  l.tabWidth_ = tabWidth;
  l.rotation_ = rotation;
  l.nicely_ = nicely;
  l.spaceWidthModifier_ = spaceWidthModifier;
  l.ix_ = state.ix;
  l.w_ = w;
  l.h_ = h;
  l.lineHeight_ = lineHeight;
  l.text_ = String(text);
  return false;
}

std::shared_ptr<TVec2D> TBitmapFont::drawBlock(TextBlockLayout& layout, StringView text, float x, float y,
                                               float w, float h, const AlignPtr& alignment,
                                               const ConstColorPtr& color, int effect, int doDraw,
                                               float strength, int nicelyTruncateLastLine,
                                               int centerSingleLineOnBaseline, int fixedLineHeight) {
  const auto lineHeight = static_cast<float>(GetMaxCharHeight(1));
  if (!LayoutHolds(layout, text, w, h, lineHeight, nicelyTruncateLastLine)) {
    layout.lines_ = TextToMultiLine(text, w, h, lineHeight, nicelyTruncateLastLine);
    layout.widths_.clear();  // measured by the drawing
  }
  const TextSize size = DrawLines(layout.lines_, &layout.widths_, x, y, w, h, alignment, color, effect,
                                  doDraw, strength, centerSingleLineOnBaseline, fixedLineHeight);
  // Glyphs loaded on the way outdate what was laid out with the glyphs before.
  if (layout.glyphsVersion_ != GlyphsVersion()) layout.Clear();
  return ToVec(size);
}

std::shared_ptr<TBitmapFontManager> TBitmapFontManager::GetInstance() {
  return InstanceSlot<TBitmapFontManager>::Get();
}

BitmapFontPtr TBitmapFontManager::GetDefaultFont() {
  if (_defaultFont) return _defaultFont;
  if (!systemFont_) systemFont_ = TBitmapFont::Create(u"SystemFont", u"", 12, FONT_SMOOTH);
  return systemFont_;
}

BitmapFontPtr TBitmapFontManager::Get(StringView name, int size, int style) {
  String lowerName = name.empty() ? String(u"default") : ToLowerText(name);
  if (style != -1) style |= FONT_SMOOTH;
  BitmapFontPtr defaultFont = GetDefaultFont();
  if (lowerName == u"default" && size == -1 && style == -1) return defaultFont;
  if (size == -1) size = defaultFont->FSize;
  if (style == -1) style = defaultFont->FStyle;
  const String* file = &defaultFont->FFile;
  for (const BitmapFontPtr& font : List) {
    if (font->FName != lowerName || font->FStyle != style) continue;
    if (font->FSize == size) return font;
    file = &font->FFile;
  }
  return Add(lowerName, String(*file), size, style);
}

BitmapFontPtr TBitmapFontManager::Copy(StringView sourceName, const String& newName, int size, int style) {
  BitmapFontPtr source = Get(sourceName, size, style);
  BitmapFontPtr font = TBitmapFont::Create(newName, source->FFile, source->FSize, source->FStyle);
  List.push_back(font);
  return font;
}

BitmapFontPtr TBitmapFontManager::Add(StringView name, const String& file, int size, int style) {
  style |= FONT_SMOOTH;  // -1 stays -1
  String fontFile = file;
  // The default font is asked only for what the request leaves open: making the fallback font
  // needs the drawing layer's font, which a complete request does not.
  if (size == -1 || style == -1 || fontFile.empty()) {
    BitmapFontPtr defaultFont = GetDefaultFont();
    if (size == -1) size = defaultFont->FSize;
    if (style == -1) style = defaultFont->FStyle;
    if (fontFile.empty()) fontFile = defaultFont->FFile;
  }
  BitmapFontPtr font = TBitmapFont::Create(ToLowerText(name), fontFile, size, style);
  List.push_back(font);
  if (!_defaultFont) _defaultFont = font;
  if (!baseFont) baseFont = font;
  return font;
}

std::shared_ptr<TBitmapFontManager> GetBitmapFontManager() { return TBitmapFontManager::GetInstance(); }

BitmapFontPtr GetBitmapFont(StringView name, int size, int style) {
  return GetBitmapFontManager()->Get(name, size, style);
}

// drawBlock as the reflection sees it (not the overload with a kept layout).
using DrawBlock = std::shared_ptr<TVec2D> (TBitmapFont::*)(StringView, float, float, float, float,
                                                           const AlignPtr&, const ConstColorPtr&, int, int,
                                                           float, int, int, int);

void InitModuleBitmapFont() {
  ZEVRA_INIT_ONCE();
  InitModuleFreeTypeFont();
  InitModuleSpriteAtlas();
  InitModuleSprite();
  InitModuleColor();
  InitModuleData();
  InitModuleLogger();
  InitModuleDrawingLayer();
  RegisterType<TBitmapFontChar>()
      .Field(u"area", &TBitmapFontChar::area)
      .Field(u"charWidth", &TBitmapFontChar::charWidth)
      .Field(u"img", &TBitmapFontChar::img)
      .Method(u"Init", &TBitmapFontChar::Init);
  RegisterType<TBitmapFont>()
      .Constant(u"STYLE_NONE", TBitmapFont::STYLE_NONE)
      .Constant(u"STYLE_EMBOSS", TBitmapFont::STYLE_EMBOSS)
      .Constant(u"STYLE_SHADOW", TBitmapFont::STYLE_SHADOW)
      .Constant(u"STYLE_GLOW", TBitmapFont::STYLE_GLOW)
      .Field(u"FName", &TBitmapFont::FName)
      .Field(u"FFile", &TBitmapFont::FFile)
      .Field(u"FSize", &TBitmapFont::FSize)
      .Field(u"FStyle", &TBitmapFont::FStyle)
      .Field(u"FImageFont", &TBitmapFont::FImageFont)
      .Field(u"chars", &TBitmapFont::chars)
      .Field(u"charsSprites", &TBitmapFont::charsSprites)
      .Field(u"spriteSet", &TBitmapFont::spriteSet)
      .Field(u"MaxSigns", &TBitmapFont::MaxSigns)
      .Field(u"glyphCount", &TBitmapFont::glyphCount)
      .Field(u"ExtraChars", &TBitmapFont::ExtraChars)
      .Field(u"uniqueID", &TBitmapFont::uniqueID)
      .Field(u"displaceY", &TBitmapFont::displaceY)
      .Field(u"lineHeightModifier", &TBitmapFont::lineHeightModifier)
      .Field(u"spaceWidthModifier", &TBitmapFont::spaceWidthModifier)
      .Field(u"tabWidth", &TBitmapFont::tabWidth)
      .Field(u"drawAtFixedPoints", &TBitmapFont::drawAtFixedPoints)
      .Field(u"_charsEffectFuncConfig", &TBitmapFont::_charsEffectFuncConfig)
      .Field(u"_pixmapFormat", &TBitmapFont::_pixmapFormat)
      .Field(u"_maxCharHeight", &TBitmapFont::_maxCharHeight)
      .Field(u"_maxCharHeightAboveBaseline", &TBitmapFont::_maxCharHeightAboveBaseline)
      .Field(u"_hasEllipsis", &TBitmapFont::_hasEllipsis)
      .Function(u"Create", &TBitmapFont::Create)
      .Method(u"ApplyCharsEffect", &TBitmapFont::ApplyCharsEffect)
      .Method(u"GetVariant", &TBitmapFont::GetVariant)
      .Method(u"InitFont", &TBitmapFont::InitFont)
      .Method(u"LoadExtendedCharacters", &TBitmapFont::LoadExtendedCharacters)
      .Method(u"LoadCharsFromImgFont", &TBitmapFont::LoadCharsFromImgFont)
      .Method(u"resizeChars", &TBitmapFont::resizeChars)
      .Method(u"resizeCharsSprites", &TBitmapFont::resizeCharsSprites)
      .Method(u"CreateCharmap", &TBitmapFont::CreateCharmap)
      .Method(u"CreateCharmapImage", &TBitmapFont::CreateCharmapImage)
      .Method(u"IsBold", &TBitmapFont::IsBold)
      .Method(u"HasEllipsis", &TBitmapFont::HasEllipsis)
      .Method(u"GetEllipsis", &TBitmapFont::GetEllipsis)
      .Method(u"GetMaxCharHeight", &TBitmapFont::GetMaxCharHeight)
      .Method(u"GetWidth", &TBitmapFont::GetWidth)
      .Method(u"GetHeight", &TBitmapFont::GetHeight)
      .Method(u"GetBlockHeight", &TBitmapFont::GetBlockHeight)
      .Method(u"GetBlockWidth", &TBitmapFont::GetBlockWidth)
      .Method(u"GetBlockDimension", &TBitmapFont::GetBlockDimension)
      .Function(u"SetRenderTarget", &TBitmapFont::SetRenderTarget)
      .Method(u"TextToMultiLine", &TBitmapFont::TextToMultiLine)
      .Method(u"drawLinesBlock", &TBitmapFont::drawLinesBlock)
      .Method(u"drawBlock", static_cast<DrawBlock>(&TBitmapFont::drawBlock))
      .Method(u"drawWithBG", &TBitmapFont::drawWithBG)
      .Method(u"ProcessCommand", &TBitmapFont::ProcessCommand)
      .Method(u"draw", &TBitmapFont::draw)
      .Method(u"drawStyled", &TBitmapFont::drawStyled)
      .Method(u"__drawStyled", &TBitmapFont::__drawStyled)
      .Method(u"__draw", &TBitmapFont::__draw);
  RegisterType<TBitmapFontStyle>()
      .Field(u"fontNames", &TBitmapFontStyle::fontNames)
      .Field(u"fontSizes", &TBitmapFontStyle::fontSizes)
      .Field(
          u"fontStyles",
          [](const TBitmapFontStyle& styles) {
            return std::vector<int>(styles.fontStyles.begin(), styles.fontStyles.end());
          },
          [](TBitmapFontStyle& styles, const std::vector<int>& depths) {
            for (std::size_t i = 0; i < styles.fontStyles.size(); ++i) {
              styles.fontStyles[i] = i < depths.size() ? depths[i] : 0;
            }
          })
      .Field(u"colors", &TBitmapFontStyle::colors)
      .Field(u"ignoreColorTag", &TBitmapFontStyle::ignoreColorTag)
      .Field(u"ignoreStyleTags", &TBitmapFontStyle::ignoreStyleTags)
      .Method(u"Reset", &TBitmapFontStyle::Reset)
      .Method(u"Push", &TBitmapFontStyle::Push)
      .Method(u"PushColor", &TBitmapFontStyle::PushColor)
      .Method(u"PopColor", &TBitmapFontStyle::PopColor)
      .Method(u"PushFontStyle", &TBitmapFontStyle::PushFontStyle)
      .Method(u"PopFontStyle", &TBitmapFontStyle::PopFontStyle)
      .Method(u"PushFontSize", &TBitmapFontStyle::PushFontSize)
      .Method(u"PopFontSize", &TBitmapFontStyle::PopFontSize)
      .Method(u"PushFontName", &TBitmapFontStyle::PushFontName)
      .Method(u"PopFontname", &TBitmapFontStyle::PopFontname)
      .Method(u"GetColor", &TBitmapFontStyle::GetColor)
      .Method(u"GetFontName", &TBitmapFontStyle::GetFontName)
      .Method(u"GetFontSize", &TBitmapFontStyle::GetFontSize)
      .Method(u"GetFontStyle", &TBitmapFontStyle::GetFontStyle)
      .Method(u"GetFont", &TBitmapFontStyle::GetFont);
  RegisterType<TBitmapFontManager>()
      .Field(u"baseFont", &TBitmapFontManager::baseFont)
      .Field(u"baseFontBold", &TBitmapFontManager::baseFontBold)
      .Field(u"baseFontItalic", &TBitmapFontManager::baseFontItalic)
      .Field(u"baseFontSmall", &TBitmapFontManager::baseFontSmall)
      .Field(u"_defaultFont", &TBitmapFontManager::_defaultFont)
      .Field(u"List", &TBitmapFontManager::List)
      .Function(u"GetInstance", &TBitmapFontManager::GetInstance)
      .Method(u"GetDefaultFont", &TBitmapFontManager::GetDefaultFont)
      .Method(u"Get", &TBitmapFontManager::Get)
      .Method(u"Copy", &TBitmapFontManager::Copy)
      .Method(u"Add", &TBitmapFontManager::Add);
}
