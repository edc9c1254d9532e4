/*
 * Loads and saves image files by joining the file layer to the PNG and JPEG codecs. The decoder is
 * chosen from the bytes, so the file's extension plays no part.
 */
#include "Qelt/platform/pixmapfile.h"

#include "Qelt/platform/files.h"
#include "Qelt/platform/jpegcodec.h"
#include "Qelt/platform/pngcodec.h"

namespace {

void SetError(String* error, String message) {
  if (error) *error = std::move(message);
}

}  // namespace

PixmapPtr LoadPixmapFromMemory(std::string_view bytes, String* error) {
  if (IsPngData(bytes)) return DecodePng(bytes, error);
  if (IsJpegData(bytes)) return DecodeJpeg(bytes, error);
  SetError(error, bytes.empty() ? u"empty image data" : u"not a PNG or JPEG image");
  return nullptr;
}

PixmapPtr LoadPixmap(const String& path, String* error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    SetError(error, u"cannot read \"" + path + u"\"");
    return nullptr;
  }
  String reason;
  // The reason is collected locally so that the path can be put in front of it before it reaches
  // the caller.
  PixmapPtr pixmap = LoadPixmapFromMemory(bytes, &reason);
  if (!pixmap) SetError(error, u"\"" + path + u"\": " + reason);
  return pixmap;
}

bool SavePixmapPNG(const TPixmap& pixmap, const String& path, String* error) {
  std::string bytes;
  // Encoding finishes in memory first, so a failed encode never touches the file.
  if (!EncodePng(pixmap, bytes, error)) return false;
  if (WriteFileBytes(path, bytes)) return true;
  SetError(error, u"cannot write \"" + path + u"\"");
  return false;
}
