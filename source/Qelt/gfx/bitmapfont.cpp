#include "Qelt/gfx/bitmapfont.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/textdrawing.h"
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

// The size a glyph table grows to so that code fits: a third more than before.
template <class T>
void GrowToHold(std::vector<T>& table, int code) {
  if (code < static_cast<int>(table.size())) return;
  table.resize(static_cast<std::size_t>(code) + table.size() / 3 + 1);
}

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
  metrics_.clear();  // the effects may have changed glyphs in place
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
  metrics_.clear();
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
      .Method(u"drawBlock", &TBitmapFont::drawBlock)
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
