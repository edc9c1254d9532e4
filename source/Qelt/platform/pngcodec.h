// PNG through libpng: decoding from memory into a pixmap and encoding a pixmap. libpng's own
// error handling (its long jump) stays inside libpng's simplified interface, so no C++ frame is
// ever skipped.
#pragma once

#include <string>
#include <string_view>

#include "Qelt/platform/pixmap.h"

// True when the bytes start with the PNG signature.
bool IsPngData(std::string_view bytes);
// The picture as RGBA8888 when it has alpha or a transparent colour, else as RGB888. Null for
// truncated, corrupt or oversized data, with the reason in error (when given).
PixmapPtr DecodePng(std::string_view bytes, String* error = nullptr);
// Encodes the pixmap as an 8-bit PNG (RGBA for RGBA8888 and A8, RGB for RGB888).
bool EncodePng(const TPixmap& pixmap, std::string& bytes, String* error = nullptr);
