// Pixel buffers on the CPU. A pixmap has a width, a height, a pixel format and a row pitch; a window
// is a pixmap that shows a rectangle of another one and shares its pixels. Pixels are read and
// written as packed ARGB values (alpha in bits 24-31, red 16-23, green 8-15, blue 0-7) whatever the
// format: an A8 pixel reads as white with its alpha, an RGB888 pixel as opaque.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

enum PixelFormat {
  PF_A8 = 2,        // one byte: alpha
  PF_RGB888 = 3,    // three bytes: red, green, blue
  PF_RGBA8888 = 4,  // four bytes: red, green, blue, alpha
};

// Bytes per pixel of a format; 0 for an unknown one.
int BytesPerPixel(int format);

// The largest side and pixel count a pixmap may have: larger requests (mostly from corrupt image
// headers) give null instead of exhausting memory.
constexpr int kMaxPixmapSide = 16384;
constexpr int64_t kMaxPixmapPixels = int64_t{1} << 26;

class TPixmap : public TObject {
  ZEVRA_TYPE(TPixmap, TObject)

  // A new pixmap with every byte 0; rows are padded to a multiple of align bytes (1, 2, 4 or 8).
  // Null for a size of 0 or less, a size beyond the limits or an unknown format.
  static std::shared_ptr<TPixmap> Create(int width, int height, int format, int align = 4);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Format() const { return format_; }
  int Pitch() const { return pitch_; }
  int BytesPerPixel() const { return ::BytesPerPixel(format_); }
  // True for a window into another pixmap's pixels.
  bool IsWindow() const { return window_; }

  uint8_t* Row(int y) { return storage_->data() + offset_ + static_cast<std::size_t>(y) * pitch_; }
  const uint8_t* Row(int y) const {
    return storage_->data() + offset_ + static_cast<std::size_t>(y) * pitch_;
  }
  uint8_t* PixelPtr(int x, int y) { return Row(y) + x * BytesPerPixel(); }
  const uint8_t* PixelPtr(int x, int y) const { return Row(y) + x * BytesPerPixel(); }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // The pixel as packed ARGB; 0 outside the pixmap.
  uint32_t ReadPixel(int x, int y) const;
  // Writes a packed ARGB pixel (converted to the format); outside the pixmap nothing happens.
  void WritePixel(int x, int y, uint32_t argb);
  // Sets every pixel to the packed ARGB value.
  void ClearPixels(uint32_t argb);

  // A copy with pixels of its own (a window's copy is a plain pixmap).
  std::shared_ptr<TPixmap> Copy() const;
  // A copy in another format (a copy also when the format is the same); null for an unknown one.
  std::shared_ptr<TPixmap> Convert(int format) const;
  // A window onto the rectangle, sharing the pixels; null unless the rectangle has a size above 0
  // and lies inside this pixmap.
  std::shared_ptr<TPixmap> Window(int x, int y, int width, int height);
  // Copies the source's pixels into this pixmap with the source's top-left corner at (x, y),
  // converting the format; the parts outside this pixmap are left out.
  void Paste(const TPixmap& source, int x, int y);

 private:
  std::shared_ptr<std::vector<uint8_t>> storage_;
  std::size_t offset_ = 0;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  int format_ = PF_RGBA8888;
  bool window_ = false;
};

using PixmapPtr = std::shared_ptr<TPixmap>;

void InitModulePixmap();
