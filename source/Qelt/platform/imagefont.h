// The image font slot of the drawing layer: a rasterised outline font that delivers glyph images on
// demand. The rasteriser (FreeType) plugs in through SetImageFontLoader; until one is installed no
// image font can be loaded.
#pragma once

#include <functional>
#include <memory>

#include "Qelt/platform/image.h"

// Style bits of an image font.
enum ImageFontStyle {
  FONT_BOLD = 1,
  FONT_ITALIC = 2,
  FONT_SMOOTH = 4,  // glyphs rendered filtered and smooth
};

struct ImageGlyph {
  ImagePtr image;     // null for a glyph without pixels (a space)
  float advance = 0;  // pen movement after the glyph
  int x = 0, y = 0;   // offset of the image from the pen position, y downwards from the line top
  int w = 0, h = 0;   // size of the image
};

class TImageFont : public TObject {
  ZEVRA_TYPE(TImageFont, TObject)

  // Number of glyphs of the font.
  virtual int CountGlyphs() const = 0;
  // The glyph index of a character code; -1 when the font has none.
  virtual int CharToGlyph(int code) const = 0;
  // Rasterises (once) and gives the glyph; false for an index the font cannot deliver.
  virtual bool LoadGlyph(int index, ImageGlyph& glyph) = 0;
  // Pixel size and style bits the font was loaded with.
  virtual int Size() const = 0;
  virtual int Style() const = 0;
  // Image flags for the glyph images made from now on (filtered and mip-mapped for smooth fonts).
  virtual void SetImageFlags(int flags) = 0;
};

using ImageFontPtr = std::shared_ptr<TImageFont>;
// Loads the outline font file at a pixel size and with style bits; null when it cannot, with the
// reason in error (when given).
using ImageFontLoader = std::function<ImageFontPtr(const String& path, int size, int style, String* error)>;

// Installs the rasteriser; null removes it.
void SetImageFontLoader(ImageFontLoader loader);
// Null when no loader is installed or the loader fails, with the reason in error (when given).
ImageFontPtr LoadImageFont(const String& path, int size, int style, String* error = nullptr);

void InitModuleImageFont();
