// JPEG through libjpeg (release 6b interface): decoding from memory into an RGB888 pixmap. The
// decoder runs in a frame without C++ objects, so libjpeg's error jump skips no destructor.
#pragma once

#include <string_view>

#include "Qelt/platform/pixmap.h"

// True when the bytes start with a JPEG start-of-image marker.
bool IsJpegData(std::string_view bytes);
// The picture as RGB888 (greyscale expanded). Null for truncated, corrupt (libjpeg's warnings about
// corrupt data count as errors, so no half image is ever returned), oversized or CMYK data, with
// the reason in error (when given).
PixmapPtr DecodeJpeg(std::string_view bytes, String* error = nullptr);
