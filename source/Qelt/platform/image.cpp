/*
 * Builds images as lists of RGBA8888 frames and keeps each frame's version in step with writes.
 * The factories get an empty image from Make, which refuses bad sizes, and then fill it; only
 * frames that go through AddFrame have the mask colour applied. Lock for writing, Unlock and
 * SetFramePixmap raise the version of an existing frame, which is how a back end learns that its
 * upload is stale.
 */
#include "Qelt/platform/image.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Makes the pixels of the mask colour transparent (RGBA8888 pixmap).
void ApplyMask(TPixmap& pixmap, uint32_t maskRGB) {
  const uint8_t r = static_cast<uint8_t>(maskRGB >> 16), g = static_cast<uint8_t>(maskRGB >> 8),
                b = static_cast<uint8_t>(maskRGB);
  for (int y = 0; y < pixmap.Height(); ++y) {
    uint8_t* p = pixmap.Row(y);
    for (int x = 0; x < pixmap.Width(); ++x, p += 4) {
      // Only an exact colour match counts, and the colour bytes stay as they are; just the alpha
      // is cleared.
      if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
    }
  }
}

}  // namespace

std::shared_ptr<TImage> TImage::Make(int width, int height, int flags, uint32_t maskRGB) {
  if (width <= 0 || height <= 0) return nullptr;
  auto image = std::make_shared<TImage>();
  image->width_ = width;
  image->height_ = height;
  image->flags_ = flags;
  image->maskRGB_ = maskRGB & 0xFFFFFFu;
  return image;
}

void TImage::AddFrame(PixmapPtr pixels) {
  // The mask is written into the given pixmap itself, so callers pass one made for this frame, not
  // their source.
  if (flags_ & MASKEDIMAGE) ApplyMask(*pixels, maskRGB_);
  Frame frame;
  frame.pixmap = std::move(pixels);
  frames_.push_back(std::move(frame));
}

std::shared_ptr<TImage> TImage::Create(int width, int height, int frames, int flags) {
  if (frames <= 0) return nullptr;
  auto image = Make(width, height, flags, 0);
  if (!image) return nullptr;
  for (int i = 0; i < frames; ++i) {
    Frame frame;
    frame.pixmap = TPixmap::Create(width, height, PF_RGBA8888);
    // One failed frame drops the whole image, so a caller never gets fewer frames than it asked
    // for.
    if (!frame.pixmap) return nullptr;
    image->frames_.push_back(std::move(frame));
  }
  return image;
}

std::shared_ptr<TImage> TImage::FromPixmap(const TPixmap& pixmap, int flags, uint32_t maskRGB) {
  auto image = Make(pixmap.Width(), pixmap.Height(), flags, maskRGB);
  if (image) image->AddFrame(pixmap.Convert(PF_RGBA8888));
  return image;
}

std::shared_ptr<TImage> TImage::FromCells(const TPixmap& sheet, int cellWidth, int cellHeight, int firstCell,
                                          int cellCount, int flags, uint32_t maskRGB) {
  if (cellWidth <= 0 || cellHeight <= 0 || cellCount <= 0 || firstCell < 0) return nullptr;
  const int perRow = sheet.Width() / cellWidth;
  const int rows = sheet.Height() / cellHeight;
  // The perRow test also guards the divisions below, and 64-bit sums cannot overflow. A 100 x 64
  // sheet of 32 x 32 cells has 3 per row and 2 rows; from cell 4, a count of 2 fits and 3 gives
  // null.
  if (perRow == 0 || int64_t{firstCell} + cellCount > int64_t{perRow} * rows) return nullptr;
  auto image = Make(cellWidth, cellHeight, flags, maskRGB);
  for (int cell = firstCell; cell < firstCell + cellCount; ++cell) {
    auto pixels = TPixmap::Create(cellWidth, cellHeight, PF_RGBA8888);
    // The negative offset brings the cell's corner to (0, 0): cell 4 with 3 per row is column 1,
    // row 1, pasted at (-32, -32) for 32 x 32 cells.
    pixels->Paste(sheet, -(cell % perRow) * cellWidth, -(cell / perRow) * cellHeight);
    image->AddFrame(std::move(pixels));
  }
  return image;
}

std::shared_ptr<TImage> TImage::Copy() const {
  auto copy = Make(width_, height_, flags_, maskRGB_);
  copy->SetHandle(handleX_, handleY_);
  for (const Frame& frame : frames_) {
    // The new frame starts at version 1 with an empty resource slot, so it shares no texture with
    // the source. The mask is not applied again, as the copied pixels already carry it.
    Frame pixels;
    pixels.pixmap = frame.pixmap->Copy();
    copy->frames_.push_back(std::move(pixels));
  }
  return copy;
}

PixmapPtr TImage::Lock(int frame, bool /*read*/, bool write) {
  if (!HasFrame(frame)) return nullptr;
  if (write) ++frames_[frame].version;
  // This is the frame's own pixmap, not a copy; writes made after Unlock need a new lock to be
  // noticed.
  return frames_[frame].pixmap;
}

void TImage::Unlock(int frame) {
  if (HasFrame(frame)) ++frames_[frame].version;
}

bool TImage::SetFramePixmap(int frame, const TPixmap& pixmap) {
  if (!HasFrame(frame) || pixmap.Width() != width_ || pixmap.Height() != height_) return false;
  // The mask colour is not applied here, even with MASKEDIMAGE. A pointer from an earlier Lock
  // keeps the old pixmap and no longer reaches the frame.
  frames_[frame].pixmap = pixmap.Convert(PF_RGBA8888);
  ++frames_[frame].version;
  return true;
}

void InitModuleImage() {
  ZEVRA_INIT_ONCE();
  InitModulePixmap();
  RegisterType<TImage>();
}
