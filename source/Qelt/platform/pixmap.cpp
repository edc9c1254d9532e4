/*
 * Implements pixel buffers as small descriptors (size, format, pitch, offset) over shared byte
 * storage. Create checks the request and allocates the storage; Window copies a descriptor and
 * narrows it, so both pixmaps then write to the same bytes. Copy and Convert are a Create followed
 * by a Paste, and Paste does the clipping and the format change. Pixels pass between formats as
 * packed ARGB through DecodePixel and EncodePixel.
 */
#include "Qelt/platform/pixmap.h"

#include <algorithm>
#include <cstring>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

int BytesPerPixel(int format) {
  switch (format) {
    case PF_A8:
      return 1;
    case PF_RGB888:
      return 3;
    case PF_RGBA8888:
      return 4;
    default:
      return 0;
  }
}

namespace {

uint32_t DecodePixel(const uint8_t* p, int format) {
  switch (format) {
    case PF_A8:
      // Alpha byte 0x80 decodes to 0x80FFFFFF.
      return (uint32_t{p[0]} << 24) | 0xFFFFFFu;
    case PF_RGB888:
      return 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    default:
      return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
}

void EncodePixel(uint8_t* p, int format, uint32_t argb) {
  const auto a = static_cast<uint8_t>(argb >> 24);
  const auto r = static_cast<uint8_t>(argb >> 16);
  const auto g = static_cast<uint8_t>(argb >> 8);
  const auto b = static_cast<uint8_t>(argb);
  switch (format) {
    case PF_A8:
      // Colour is dropped here, so an opaque RGB888 pixel converted to A8 keeps just the value
      // 255.
      p[0] = a;
      break;
    case PF_RGB888:
      p[0] = r;
      p[1] = g;
      p[2] = b;
      break;
    default:
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = a;
      break;
  }
}

bool ValidAlign(int align) { return align == 1 || align == 2 || align == 4 || align == 8; }

}  // namespace

std::shared_ptr<TPixmap> TPixmap::Create(int width, int height, int format, int align) {
  const int bpp = ::BytesPerPixel(format);
  if (width <= 0 || height <= 0 || bpp == 0) return nullptr;
  if (width > kMaxPixmapSide || height > kMaxPixmapSide) return nullptr;
  // The side check alone is not enough: 16384 by 16384 is 2^28 pixels, four times the limit of
  // 2^26.
  if (int64_t{width} * height > kMaxPixmapPixels) return nullptr;
  // An unsupported alignment falls back to 4 instead of failing the call.
  if (!ValidAlign(align)) align = 4;
  auto pixmap = std::make_shared<TPixmap>();
  pixmap->width_ = width;
  pixmap->height_ = height;
  pixmap->format_ = format;
  // Rounds the row up to the next multiple of align: 5 RGB888 pixels take 15 bytes, and (15 + 3) /
  // 4 * 4 gives a pitch of 16.
  pixmap->pitch_ = (width * bpp + align - 1) / align * align;
  pixmap->storage_ =
      std::make_shared<std::vector<uint8_t>>(static_cast<std::size_t>(pixmap->pitch_) * height);
  return pixmap;
}

uint32_t TPixmap::ReadPixel(int x, int y) const {
  if (!Contains(x, y)) return 0;
  return DecodePixel(PixelPtr(x, y), format_);
}

void TPixmap::WritePixel(int x, int y, uint32_t argb) {
  if (!Contains(x, y)) return;
  EncodePixel(PixelPtr(x, y), format_, argb);
}

void TPixmap::ClearPixels(uint32_t argb) {
  const int bpp = BytesPerPixel();
  uint8_t pixel[4];
  EncodePixel(pixel, format_, argb);
  for (int y = 0; y < height_; ++y) {
    // Going row by row and stopping at width_ leaves row padding alone and, in a window, the
    // surrounding pixels of the pixmap it shows.
    uint8_t* row = Row(y);
    for (int x = 0; x < width_; ++x) std::memcpy(row + x * bpp, pixel, bpp);
  }
}

std::shared_ptr<TPixmap> TPixmap::Copy() const { return Convert(format_); }

std::shared_ptr<TPixmap> TPixmap::Convert(int format) const {
  // The result gets the default alignment, so its pitch can differ from this pixmap's; Paste
  // therefore works by rows, not on the whole block.
  auto result = Create(width_, height_, format);
  if (!result) return nullptr;
  result->Paste(*this, 0, 0);
  return result;
}

std::shared_ptr<TPixmap> TPixmap::Window(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0) return nullptr;
  // Compared by subtraction because x + width could overflow for a large x, while both operands
  // here are non-negative.
  if (x > width_ - width || y > height_ - height) return nullptr;
  auto window = std::make_shared<TPixmap>(*this);
  // The offset builds on this pixmap's own, so windows of windows work. With a pitch of 40 and
  // RGBA8888, a window at (2, 1) adds 40 + 8 = 48 bytes. The pitch stays that of the full rows.
  window->offset_ = offset_ + static_cast<std::size_t>(y) * pitch_ + x * BytesPerPixel();
  window->width_ = width;
  window->height_ = height;
  window->window_ = true;
  return window;
}

void TPixmap::Paste(const TPixmap& source, int x, int y) {
  // Clips in target coordinates: a source 10 wide pasted at x = -3 onto a pixmap 8 wide gives x0 =
  // 0 and x1 = 7, and reading starts at source column 3.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + source.width_), y1 = std::min(height_, y + source.height_);
  if (x0 >= x1 || y0 >= y1) return;
  const bool sameFormat = source.format_ == format_;
  const int bpp = BytesPerPixel(), sourceBpp = source.BytesPerPixel();
  for (int ty = y0; ty < y1; ++ty) {
    uint8_t* out = PixelPtr(x0, ty);
    const uint8_t* in = source.PixelPtr(x0 - x, ty - y);
    if (sameFormat) {
      // memmove: a window may be pasted onto the pixmap it shows.
      std::memmove(out, in, static_cast<std::size_t>(x1 - x0) * bpp);
      continue;
    }
    for (int n = x1 - x0; n > 0; --n, out += bpp, in += sourceBpp) {
      EncodePixel(out, format_, DecodePixel(in, source.format_));
    }
  }
}

void InitModulePixmap() {
  ZEVRA_INIT_ONCE();
  RegisterType<TPixmap>();
}
