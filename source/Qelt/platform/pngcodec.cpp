/*
 * Converts between PNG bytes and pixmaps with libpng's png_image interface. Decoding reads the
 * header, picks a pixel format, allocates the pixmap and lets libpng write straight into its rows;
 * encoding runs the writer twice, once for the size and once for the data. Failures copy libpng's
 * message into the caller's error text.
 */
#include "Qelt/platform/pngcodec.h"

#include <png.h>

#include <cstring>

namespace {

void SetError(String* error, std::string_view message) {
  if (error) *error = FromUtf8(message);
}

// Fails the decode with libpng's message; the image's resources are freed.
PixmapPtr Fail(png_image& image, String* error) {
  SetError(error, std::string("PNG: ") + image.message);
  png_image_free(&image);
  return nullptr;
}

}  // namespace

bool IsPngData(std::string_view bytes) {
  // The length test must come first, since the signature comparison reads 8 bytes.
  return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

PixmapPtr DecodePng(std::string_view bytes, String* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return Fail(image, error);
  }
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Setting the format between the two read calls makes libpng convert palette, grey or 16-bit
  // pictures to 8-bit RGB or RGBA.
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The unsigned sizes are capped before the cast: 3000000000 would turn negative as an int, but
  // becomes 16385, which Create still refuses as too large.
  auto pixmap = TPixmap::Create(static_cast<int>(std::min<png_uint_32>(image.width, kMaxPixmapSide + 1)),
                                static_cast<int>(std::min<png_uint_32>(image.height, kMaxPixmapSide + 1)),
                                alpha ? PF_RGBA8888 : PF_RGB888);
  if (!pixmap) {
    SetError(error, "PNG: image too large");
    png_image_free(&image);
    return nullptr;
  }
  // The stride counts components, which are one byte each in these formats, so the pitch in bytes
  // fits.
  if (!png_image_finish_read(&image, nullptr, pixmap->Row(0), pixmap->Pitch(), nullptr)) {
    return Fail(image, error);
  }
  return pixmap;
}

bool EncodePng(const TPixmap& pixmap, std::string& bytes, String* error) {
  // libpng takes tightly packed rows of RGB or RGBA; A8 becomes white with its alpha.
  PixmapPtr source = pixmap.Format() == PF_A8 ? pixmap.Convert(PF_RGBA8888) : nullptr;
  // source owns the converted copy and must outlive this reference.
  const TPixmap& pixels = source ? *source : pixmap;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.Width());
  image.height = static_cast<png_uint_32>(pixels.Height());
  image.format = pixels.Format() == PF_RGB888 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng just reports the size needed. Passing the pitch lets a window be
  // encoded without copying it first.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.Row(0), pixels.Pitch(), nullptr)) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  bytes.resize(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.Row(0), pixels.Pitch(), nullptr)) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    bytes.clear();
    return false;
  }
  // The second call sets size to the bytes really written, so the buffer is cut to that.
  bytes.resize(size);
  return true;
}
