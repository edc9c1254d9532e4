// The FreeType rasteriser behind the image-font slot: an outline font file opened at a pixel size
// with the style bits bold, italic and smooth. Bold and italic are synthesised (the outline
// emboldened, an oblique shear) when the file itself is not bold or italic. Glyphs are rendered on
// first request, in 8-bit alpha (anti-aliased for smooth fonts, two-level otherwise), and kept.
#pragma once

#include <vector>

#include "Qelt/platform/imagefont.h"

// Opens the file (read through the file-system seam) as an image font; null when the file cannot
// be read, is no font FreeType knows, cannot be set to the size (1 to 1000 pixels) or has ordinary
// glyphs ("H", "x", "0") far larger than the size, as a damaged font does. error, when given,
// receives the reason. A glyph larger than four times the size (and a few pixels) is refused
// before it is rendered, so a damaged glyph costs no more than a missing one.
ImageFontPtr LoadFreeTypeFont(const String& path, int size, int style, String* error = nullptr);

// Where the drawing layer's default font is looked for, in order: the data folder's copy (the
// build copies Debian's DejaVu fonts into data/res/fonts/, and the tool runs from data/), then the
// system's own copy.
const std::vector<String>& DefaultImageFontPaths();
// The default font at the size and style from the first of those paths that the image-font loader
// opens; null when none does, with the paths tried in error.
ImageFontPtr LoadDefaultImageFont(int size, int style, String* error = nullptr);

// Installs LoadFreeTypeFont as the image-font loader.
void InitModuleFreeTypeFont();
