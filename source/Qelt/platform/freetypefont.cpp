#include "Qelt/platform/freetypefont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kMaxFontSize = 1000;
// The largest glyph bitmap side, as a multiple of the pixel size plus a few pixels for hinting and
// synthesised styles. Real glyphs stay below 2.2 times the size (the widest DejaVu glyphs); a
// damaged font (a units-per-em far too small) makes glyphs a hundred times larger, whose rendering
// would cost seconds and gigabytes each.
constexpr int kGlyphSizeFactor = 4;
constexpr int kGlyphSizeSlack = 8;
// The glyphs measured when the font is opened (those of them it has): every text font has them.
constexpr char16_t kProbeChars[] = u"Hx0";
// The shear of synthesised italics: tan(12 degrees) in 16.16 fixed point.
constexpr FT_Fixed kObliqueShear = 0x0366A;

class TFreeTypeFont final : public TImageFont {
  ZEVRA_TYPE(TFreeTypeFont, TImageFont)

  ~TFreeTypeFont() override {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }

  // Opens the face from the bytes (kept for the face's lifetime); false with the reason in error.
  bool Open(std::string bytes, int size, int style, String& error);

  int CountGlyphs() const override { return static_cast<int>(face_->num_glyphs); }
  int CharToGlyph(int code) const override;
  bool LoadGlyph(int index, ImageGlyph& glyph) override;
  int Size() const override { return size_; }
  int Style() const override { return style_; }
  void SetImageFlags(int flags) override { imageFlags_ = flags; }

 private:
  enum class Slot : unsigned char { kNotLoaded, kLoaded, kFailed };

  // Loads the glyph into the slot, bold and italic synthesised; false when FreeType cannot.
  bool LoadOutline(int index, float& advance);
  // Whether the loaded glyph's bitmap stays within the size limit; the reason in error when not.
  bool FitsSizeLimit(String* error) const;
  bool Rasterise(int index, ImageGlyph& glyph);
  // The rendered bitmap of the glyph slot as an A8 pixmap; null for an unknown pixel mode.
  static PixmapPtr BitmapToPixmap(const FT_Bitmap& bitmap);

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string bytes_;
  int size_ = 0;
  int style_ = 0;
  int imageFlags_ = 0;
  int ascender_ = 0;
  bool synthBold_ = false;
  bool synthItalic_ = false;
  FT_Pos boldStrength_ = 0;  // 26.6
  std::vector<Slot> slots_;
  std::vector<ImageGlyph> glyphs_;
};

String ErrorText(const char* what, FT_Error code) {
  return FromAscii(what) + u" (FreeType error " + IntToText(code) + u")";
}

bool TFreeTypeFont::Open(std::string bytes, int size, int style, String& error) {
  bytes_ = std::move(bytes);
  size_ = size;
  style_ = style;
  if (FT_Error code = FT_Init_FreeType(&library_)) {
    library_ = nullptr;
    error = ErrorText("cannot start FreeType", code);
    return false;
  }
  if (FT_Error code = FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                                         static_cast<FT_Long>(bytes_.size()), 0, &face_)) {
    face_ = nullptr;
    error = ErrorText("not a font file", code);
    return false;
  }
  if (FT_Error code = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size))) {
    error = ErrorText("cannot set the size", code);
    return false;
  }
  ascender_ = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
  const bool scalable = FT_IS_SCALABLE(face_);
  synthBold_ = scalable && (style & FONT_BOLD) && !(face_->style_flags & FT_STYLE_FLAG_BOLD);
  synthItalic_ = scalable && (style & FONT_ITALIC) && !(face_->style_flags & FT_STYLE_FLAG_ITALIC);
  // The weight FreeType's own emboldening uses: a 24th of the em.
  boldStrength_ = FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
  slots_.assign(static_cast<std::size_t>(face_->num_glyphs), Slot::kNotLoaded);
  glyphs_.resize(slots_.size());
  // A font whose ordinary glyphs are far too large fails here, before any is rendered.
  for (const char16_t* c = kProbeChars; *c; ++c) {
    float advance;
    const int index = CharToGlyph(*c);
    if (index >= 0 && LoadOutline(index, advance) && !FitsSizeLimit(&error)) return false;
  }
  return true;
}

int TFreeTypeFont::CharToGlyph(int code) const {
  if (code < 0) return -1;
  const FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(code));
  return index == 0 ? -1 : static_cast<int>(index);
}

bool TFreeTypeFont::LoadGlyph(int index, ImageGlyph& glyph) {
  if (index < 0 || index >= static_cast<int>(slots_.size())) return false;
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  if (slot == Slot::kNotLoaded) {
    slot = Rasterise(index, glyphs_[static_cast<std::size_t>(index)]) ? Slot::kLoaded : Slot::kFailed;
  }
  if (slot == Slot::kFailed) return false;
  glyph = glyphs_[static_cast<std::size_t>(index)];
  return true;
}

bool TFreeTypeFont::LoadOutline(int index, float& advance) {
  FT_Int32 flags = (style_ & FONT_SMOOTH) ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_IS_SCALABLE(face_)) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face_, static_cast<FT_UInt>(index), flags)) return false;
  FT_GlyphSlot slot = face_->glyph;
  advance = static_cast<float>(slot->advance.x) / 64.0f;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (synthBold_) {
      FT_Outline_Embolden(&slot->outline, boldStrength_);
      advance += static_cast<float>(boldStrength_) / 64.0f;
    }
    if (synthItalic_) {
      FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  return true;
}

bool TFreeTypeFont::FitsSizeLimit(String* error) const {
  const FT_GlyphSlot slot = face_->glyph;
  int64_t w = slot->bitmap.width, h = slot->bitmap.rows;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The pixels the rendered outline would cover, from its control box in 26.6 fixed point.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    w = ((int64_t{box.xMax} + 63) >> 6) - (int64_t{box.xMin} >> 6);
    h = ((int64_t{box.yMax} + 63) >> 6) - (int64_t{box.yMin} >> 6);
  }
  const int64_t limit = int64_t{kGlyphSizeFactor} * size_ + kGlyphSizeSlack;
  if (w <= limit && h <= limit) return true;
  if (error) {
    *error = u"a glyph of " + IntToText(w) + u" x " + IntToText(h) + u" pixels, more than " +
             IntToText(limit) + u" at size " + IntToText(size_);
  }
  return false;
}

bool TFreeTypeFont::Rasterise(int index, ImageGlyph& glyph) {
  const bool smooth = style_ & FONT_SMOOTH;
  float advance;
  if (!LoadOutline(index, advance) || !FitsSizeLimit(nullptr)) return false;
  FT_GlyphSlot slot = face_->glyph;
  if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO)) return false;
  glyph = ImageGlyph();
  glyph.advance = advance;
  glyph.x = slot->bitmap_left;
  glyph.y = ascender_ - slot->bitmap_top;
  glyph.w = static_cast<int>(slot->bitmap.width);
  glyph.h = static_cast<int>(slot->bitmap.rows);
  if (glyph.w > 0 && glyph.h > 0) {
    PixmapPtr pixels = BitmapToPixmap(slot->bitmap);
    if (!pixels) return false;
    glyph.image = TImage::FromPixmap(*pixels, imageFlags_ & ~MASKEDIMAGE, 0);
  }
  return true;
}

PixmapPtr TFreeTypeFont::BitmapToPixmap(const FT_Bitmap& bitmap) {
  const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
  PixmapPtr pixmap = TPixmap::Create(w, h, PF_A8, 1);
  if (!pixmap) return nullptr;
  const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = pixmap->Row(y);
    for (int x = 0; x < w; ++x) {
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
          out[x] = static_cast<uint8_t>(row[x] * 255 / grays);
          break;
        case FT_PIXEL_MODE_MONO:
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_BGRA:
          out[x] = row[x * 4 + 3];
          break;
        default:
          return nullptr;
      }
    }
  }
  return pixmap;
}

}  // namespace

ImageFontPtr LoadFreeTypeFont(const String& path, int size, int style, String* error) {
  String reason;
  std::string bytes;
  auto font = std::make_shared<TFreeTypeFont>();
  if (size < 1 || size > kMaxFontSize) {
    reason = u"size " + IntToText(size) + u" outside 1 to " + IntToText(kMaxFontSize);
  } else if (!ReadFileBytes(path, bytes)) {
    reason = u"cannot read " + path;
  } else if (font->Open(std::move(bytes), size, style, reason)) {
    return font;
  }
  if (error) *error = reason;
  return nullptr;
}

const std::vector<String>& DefaultImageFontPaths() {
  static const std::vector<String> paths{u"res/fonts/DejaVuSans.ttf",
                                         u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  return paths;
}

ImageFontPtr LoadDefaultImageFont(int size, int style, String* error) {
  String tried;
  for (const String& path : DefaultImageFontPaths()) {
    if (ImageFontPtr font = LoadImageFont(path, size, style)) return font;
    tried += (tried.empty() ? u"" : u", ") + path;
  }
  if (error) *error = u"none of " + tried + u" could be loaded";
  return nullptr;
}

void InitModuleFreeTypeFont() {
  ZEVRA_INIT_ONCE();
  InitModuleImageFont();
  RegisterType<TFreeTypeFont>();
  SetImageFontLoader(LoadFreeTypeFont);
}
