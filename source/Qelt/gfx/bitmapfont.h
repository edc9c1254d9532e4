// Bitmap fonts: an outline font rasterised once at one pixel size and style (through the drawing
// layer's image-font loader), its glyphs packed into one atlas image and cut into one sprite per
// character, and the font manager that keeps every font by name, size and style and makes missing
// variants on demand. A font draws and lays out text: inline style commands (bitmapfontstyle.h
// holds their stack), effects, wrapped blocks; measuring is drawing with drawing off, so measured
// and drawn sizes agree. Font definitions are read from the resource XML by
// registrybitmapfontloader.h.
//
//   TBitmapFont& font = *GetBitmapFont(u"default", 14, FONT_BOLD);  // name, size, style bits
//   float w = font.GetWidth(u"Reach |b|12%|/b|");                     // measuring = drawing off
//   font.drawBlock(text, x, y, 200, 60, ALIGN_CENTER, color);  // wrapped, cut, aligned
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/spriteatlas.h"
#include "Qelt/platform/graphicsdriver.h"

class TBitmapFont;
class TBitmapFontStyle;

// One glyph: area x, y is the offset of the image from the pen position (y downwards from the top
// of the line), w, h its size; charWidth the advance of the pen.
class TBitmapFontChar : public TObject {
  ZEVRA_TYPE(TBitmapFontChar, TObject)

  std::shared_ptr<TRectangle> area;
  float charWidth = 0;
  ImagePtr img;

  TBitmapFontChar& Init(ImagePtr image, int x, int y, int w, int h, float advance);
};

using BitmapFontCharPtr = std::shared_ptr<TBitmapFontChar>;

// A drawn or measured text size (width, height), the form the drawing code works with; the
// operations the reflection sees return it as a TVec2D.
struct TextSize {
  float x = 0;
  float y = 0;
};

// A text laid out for drawBlock and kept for the next drawing: the wrapped lines and their widths,
// laid out again only when the text, the box, the font (or any font's glyphs) or the drawing
// transform changed. A widget that draws the same text every frame keeps one beside the text.
class TextBlockLayout {
 public:
  // Forgets the lines: the next drawing lays the text out again.
  void Clear() { font_ = nullptr; }

 private:
  friend class TBitmapFont;
  const TBitmapFont* font_ = nullptr;
  uint64_t glyphsVersion_ = 0;
  String fontName_;
  int fontSize_ = 0, fontStyle_ = 0, tabWidth_ = 0, rotation_ = 0, nicely_ = 0;
  float spaceWidthModifier_ = 0, ix_ = 0, w_ = 0, h_ = 0, lineHeight_ = 0;
  String text_;
  std::vector<String> lines_;
  std::vector<float> widths_;
};

class TBitmapFont : public TObject {
  ZEVRA_TYPE(TBitmapFont, TObject)

  // Text effects (not the style bits).
  static constexpr int STYLE_NONE = 0;
  static constexpr int STYLE_EMBOSS = 1;
  static constexpr int STYLE_SHADOW = 2;
  static constexpr int STYLE_GLOW = 3;

  // A glyph effect: (font, character code, glyph, configuration) -> the glyph that replaces it.
  using CharsEffect =
      std::function<BitmapFontCharPtr(TBitmapFont&, int, BitmapFontCharPtr, std::shared_ptr<TData>)>;

  String FName;
  String FFile;
  int FSize = 0;
  int FStyle = 0;
  ImageFontPtr FImageFont;
  std::vector<BitmapFontCharPtr> chars = std::vector<BitmapFontCharPtr>(256);
  std::vector<std::shared_ptr<TSprite>> charsSprites;
  std::shared_ptr<TSpritePack> spriteSet;
  int MaxSigns = 256;  // character codes loaded from 0; -1: as many as the font has glyphs
  int glyphCount = 0;
  String ExtraChars;  // loaded in addition to the first MaxSigns codes
  std::shared_ptr<DrawState> gfx;
  String uniqueID;
  float displaceY = 100.0f;
  float lineHeightModifier = 1.2f;
  float spaceWidthModifier = 1.0f;
  int tabWidth = 15;
  int drawAtFixedPoints = 1;
  std::vector<CharsEffect> _charsEffectFunc;
  std::vector<std::shared_ptr<TData>> _charsEffectFuncConfig;
  int _pixmapFormat = PF_A8;
  int _maxCharHeight = 0;
  int _maxCharHeightAboveBaseline = 0;
  int _hasEllipsis = -1;

  // The eleven characters loaded beyond the first codes unless ExtraChars says otherwise.
  static constexpr StringView kDefaultExtraChars =
      u"\u20AC\u2026\u201C\u201D\u201E\u00AB\u00BB\u25BC\u25C0\u25B6\u25A0";

  // A font built from the file; a file that does not load takes the drawing layer's image font.
  // Raises "TBitmapFont.Create: font "<file>" not found." when there is none either.
  static std::shared_ptr<TBitmapFont> Create(const String& name, const String& file, int size, int style);

  // Puts the effect at index position - 1, growing both effect arrays to position entries.
  void SetCharsEffectFunction(int position, CharsEffect function, std::shared_ptr<TData> config);
  // Runs every effect over every loaded glyph, in code order.
  void ApplyCharsEffect(const std::shared_ptr<TData>& config);
  // The manager's font of this name at another size or style (-1: this font's).
  std::shared_ptr<TBitmapFont> GetVariant(int size, int style);
  // Loads the glyphs, applies the effects and builds the atlas.
  void InitFont(const std::shared_ptr<TData>& config);
  // Loads every glyph the font has and rebuilds the atlas.
  void LoadExtendedCharacters();
  // Fills chars from the image font (null: FImageFont).
  void LoadCharsFromImgFont(const ImageFontPtr& imageFont = nullptr);
  void resizeChars(int code);
  void resizeCharsSprites(int code);
  // Where every glyph goes, with spacing pixels between neighbours.
  std::shared_ptr<TSpriteAtlas> CreateCharmap(int spacing);
  // Draws the glyphs into one pixmap at their atlas places and makes one sprite per glyph.
  void CreateCharmapImage(const std::shared_ptr<TSpriteAtlas>& atlas);

  int IsBold() const { return FStyle & FONT_BOLD; }
  // The width of "…" (cached); 0 when the font has no such glyph.
  int HasEllipsis();
  // "…", or "..." for a font without it.
  String GetEllipsis();
  // Height of "gQ'_" (non-zero) or of "abCDE" (zero), measured once.
  int GetMaxCharHeight(int includeBelowBaseline = 1);

  float GetWidth(StringView text);
  float GetHeight(StringView text);
  float GetBlockHeight(StringView text, float w, float h, int fixedLineHeight = -1);
  float GetBlockWidth(StringView text, float w, float h, int fixedLineHeight = -1);
  std::shared_ptr<TVec2D> GetBlockDimension(StringView text, float w, float h, int fixedLineHeight = -1);

  // Glyphs go onto this pixmap instead of the screen while set: an image (its frame 0) or a
  // pixmap; null clears it (result 1), other objects change nothing.
  static int SetRenderTarget(const ObjectPtr& target);
  static const PixmapPtr& RenderTarget();

  // Text drawing and layout. Colour and alignment may be null; effect is one of the STYLE_ values;
  // doDraw 0 measures only; strength -1 means 1.0. Wrapping breaks and trims only between whole
  // characters (a surrogate pair stays together).
  std::vector<String> TextToMultiLine(StringView text, float w, float h, float lineHeight,
                                      int nicelyTruncateLastLine = 1);
  std::shared_ptr<TVec2D> drawLinesBlock(const std::vector<String>& lines, float x, float y, float w, float h,
                                         const AlignPtr& alignment = nullptr,
                                         const ConstColorPtr& color = nullptr, int effect = STYLE_NONE,
                                         int doDraw = 1, float strength = 1.0f,
                                         int nicelyTruncateLastLine = 1, int centerSingleLineOnBaseline = 0,
                                         int fixedLineHeight = -1);
  std::shared_ptr<TVec2D> drawBlock(StringView text, float x, float y, float w, float h,
                                    const AlignPtr& alignment = nullptr, const ConstColorPtr& color = nullptr,
                                    int effect = STYLE_NONE, int doDraw = 1, float strength = 1.0f,
                                    int nicelyTruncateLastLine = 1, int centerSingleLineOnBaseline = 0,
                                    int fixedLineHeight = -1);
  // drawBlock with the lines and widths kept in layout while what they depend on stays the same.
  std::shared_ptr<TVec2D> drawBlock(TextBlockLayout& layout, StringView text, float x, float y, float w,
                                    float h, const AlignPtr& alignment = nullptr,
                                    const ConstColorPtr& color = nullptr, int effect = STYLE_NONE,
                                    int doDraw = 1, float strength = 1.0f, int nicelyTruncateLastLine = 1,
                                    int centerSingleLineOnBaseline = 0, int fixedLineHeight = -1);
  std::shared_ptr<TVec2D> drawWithBG(StringView text, int x, int y, float backgroundAlpha = 0.3f,
                                     int backgroundGrey = 0, int effect = STYLE_NONE);
  void ProcessCommand(StringView command, StringView value, TBitmapFontStyle& styles);
  std::shared_ptr<TVec2D> draw(StringView text, float x, float y, const ConstColorPtr& color = nullptr,
                               int doDraw = 1);
  std::shared_ptr<TVec2D> drawStyled(StringView text, float x, float y, const ConstColorPtr& color = nullptr,
                                     int effect = STYLE_NONE, int doDraw = 1, float strength = -1.0f);
  std::shared_ptr<TVec2D> __drawStyled(StringView text, float x, float y, const ConstColorPtr& color,
                                       int effect, int doDraw, float strength, TBitmapFontStyle& styles);
  std::shared_ptr<TVec2D> __draw(StringView text, float x, float y, const ConstColorPtr& color, int doDraw,
                                 TBitmapFontStyle& styles);

 private:
  // Stores the glyph of the code from the image font; false when it has none.
  bool LoadChar(TImageFont& imageFont, int code);
  // What drawing and measuring read of a glyph, kept flat per code so that a measured text does
  // not chase pointers: refreshed when the glyph object in chars changes, emptied when the glyph
  // effects run or the atlas is rebuilt. Code that changes a glyph's area in place calls InitFont.
  struct GlyphMetrics {
    const TBitmapFontChar* glyph = nullptr;
    float x = 0, y = 0, w = 0, advance = 0;
    int h = 0;  // truncated
  };
  // The metrics of the glyph drawn for the code (its own, else "?") and in used that glyph's code;
  // null when neither exists.
  const GlyphMetrics* MetricsFor(int code, std::size_t& used);
  std::vector<GlyphMetrics> metrics_;
  // Loads all glyphs when the code needs them (once).
  void LoadExtendedCharactersFor(int code);
  // The reader of a text that draws or measures it (bitmapfont.cpp).
  class TextDrawing;
  // How many characters of the line are read up to and with the first glyph that makes it wider
  // than w (0: it fits); exact is false when the line has to be measured at every length instead.
  std::size_t OverflowLength(StringView line, float w, bool& exact);
  // The drawing operations with a plain size for the result (no allocation on the measuring path).
  TextSize DrawText(StringView text, float x, float y, const ConstColorPtr& color, int doDraw);
  TextSize DrawStyledText(StringView text, float x, float y, const ConstColorPtr& color, int effect,
                          int doDraw, float strength);
  // styles null: the call's own stack of this font's name, size, style and the colour.
  TextSize DrawTextWithStyles(StringView text, float x, float y, const ConstColorPtr& color, int doDraw,
                              TBitmapFontStyle* styles);
  TextSize DrawStyledTextWithStyles(StringView text, float x, float y, const ConstColorPtr& color, int effect,
                                    int doDraw, float strength, TBitmapFontStyle& styles);
  // widths: the lines' widths as far as known; those missing are measured and appended.
  TextSize DrawLines(const std::vector<String>& lines, std::vector<float>* widths, float x, float y, float w,
                     float h, const AlignPtr& alignment, const ConstColorPtr& color, int effect, int doDraw,
                     float strength, int centerSingleLineOnBaseline, int fixedLineHeight);
  // Whether layout holds the lines of the text for this font and the drawing state as it is; if not,
  // it takes what they depend on.
  bool LayoutHolds(TextBlockLayout& layout, StringView text, float w, float h, float lineHeight, int nicely);
  // The metrics cache emptied and every font's layouts outdated: the glyphs changed.
  void GlyphsChanged();
};

using BitmapFontPtr = std::shared_ptr<TBitmapFont>;

class TBitmapFontManager : public TObject {
  ZEVRA_TYPE(TBitmapFontManager, TObject)

  BitmapFontPtr baseFont;  // the interface's base font (its image font is the layer's)
  BitmapFontPtr baseFontBold;
  BitmapFontPtr baseFontItalic;
  BitmapFontPtr baseFontSmall;
  BitmapFontPtr _defaultFont;       // fills in what a request leaves open
  std::vector<BitmapFontPtr> List;  // every font the manager created, in creation order

  static std::shared_ptr<TBitmapFontManager> GetInstance();

  // _defaultFont, or the "SystemFont" fallback (made on first need from the layer's image font).
  BitmapFontPtr GetDefaultFont();
  // The font of this name (lower-cased; "" is "default"), size and style (-1: the default font's),
  // made when missing from the file of the same-named font of that style or the default font's.
  BitmapFontPtr Get(StringView name, int size = -1, int style = -1);
  // A new font under newName with the file, size and style of Get(sourceName, size, style).
  BitmapFontPtr Copy(StringView sourceName, const String& newName, int size = -1, int style = -1);
  // Creates and lists a font; the first one becomes the default and base font.
  BitmapFontPtr Add(StringView name, const String& file, int size = -1, int style = -1);

 private:
  BitmapFontPtr systemFont_;  // the fallback; not in List
};

std::shared_ptr<TBitmapFontManager> GetBitmapFontManager();
BitmapFontPtr GetBitmapFont(StringView name = StringView(), int size = -1, int style = -1);

// The drawing layer's image font; when it has none yet, the default font (DejaVu Sans, 12 pixels,
// smooth) is loaded and given to the layer. Null, with an error logged, when that fails too.
ImageFontPtr DrawingLayerImageFont();

void InitModuleBitmapFont();
