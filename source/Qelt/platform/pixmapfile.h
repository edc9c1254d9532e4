// Reading pixmaps from PNG and JPEG files (through the file-system seam) and memory, and writing
// PNG files. Failures give null or false with a clear reason in error (when given); the callers
// log it.
#pragma once

#include <string_view>

#include "Qelt/platform/pixmap.h"

// Decodes PNG or JPEG bytes, recognised by their signature.
PixmapPtr LoadPixmapFromMemory(std::string_view bytes, String* error = nullptr);
// Reads the whole file, then decodes it as LoadPixmapFromMemory does.
PixmapPtr LoadPixmap(const String& path, String* error = nullptr);
// Writes the pixmap as a PNG file.
bool SavePixmapPNG(const TPixmap& pixmap, const String& path, String* error = nullptr);
