// Images: one or more frames of equal size, each a CPU pixmap in RGBA8888, with a handle (the point
// that lands on the drawing position) and loading flags. Images exist without any window; a GPU back
// end uploads a frame lazily on its first draw and again when the frame's version changed, which
// every lock for writing does. Image cells: a sheet of equal cells loaded as the frames of one image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/pixmap.h"

enum ImageFlags {
  MASKEDIMAGE = 1,     // pixels of the mask colour become transparent when loaded
  FILTEREDIMAGE = 2,   // scaled and rotated draws interpolate between pixels
  MIPMAPPEDIMAGE = 4,  // a GPU back end builds mip-maps (the software renderer ignores it)
  DYNAMICIMAGE = 8,    // frames are locked and written often
};

// What a back end keeps for one frame (a texture); the image owns it and frees it with the frame.
class FrameResource {
 public:
  virtual ~FrameResource() = default;
};

class TImage : public TObject {
  ZEVRA_TYPE(TImage, TObject)

  struct Frame {
    PixmapPtr pixmap;
    // Counts the writes: a back end re-uploads when it differs from the version it uploaded.
    uint64_t version = 1;
    std::shared_ptr<FrameResource> resource;
  };

  // An image of cleared (transparent) frames. Null for a size or frame count of 0 or less.
  static std::shared_ptr<TImage> Create(int width, int height, int frames, int flags);
  // One frame made from a copy of the pixmap; with MASKEDIMAGE the pixels of the mask colour
  // (packed RGB, the alpha ignored) become transparent. Null for a null pixmap.
  static std::shared_ptr<TImage> FromPixmap(const TPixmap& pixmap, int flags, uint32_t maskRGB);
  // cellCount frames cut from the sheet: cells of cellWidth x cellHeight taken row by row, left to
  // right, starting with cell firstCell. Null when a size or the count is 0 or less, firstCell is
  // negative or the sheet holds fewer cells.
  static std::shared_ptr<TImage> FromCells(const TPixmap& sheet, int cellWidth, int cellHeight, int firstCell,
                                           int cellCount, int flags, uint32_t maskRGB);

  // A new image with the same size, flags, mask colour and handle and a copy of every frame.
  std::shared_ptr<TImage> Copy() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Flags() const { return flags_; }
  uint32_t MaskRGB() const { return maskRGB_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  bool HasFrame(int frame) const { return frame >= 0 && frame < FrameCount(); }

  float HandleX() const { return handleX_; }
  float HandleY() const { return handleY_; }
  void SetHandle(float x, float y) {
    handleX_ = x;
    handleY_ = y;
  }
  void MidHandle() { SetHandle(width_ / 2.0f, height_ / 2.0f); }

  // The frame's pixmap; with write set its version advances so that a back end uploads it again.
  // Null for a frame that does not exist.
  PixmapPtr Lock(int frame, bool read, bool write);
  // Ends a lock for writing: the version advances once more, so that writes made after the draw
  // that followed the lock are uploaded too.
  void Unlock(int frame);
  // Replaces a frame's pixels with a copy of the pixmap in RGBA8888 (sizes must match).
  bool SetFramePixmap(int frame, const TPixmap& pixmap);

  // Read access for back ends and image operations; no version change.
  const TPixmap* FramePixmap(int frame) const {
    return HasFrame(frame) ? frames_[frame].pixmap.get() : nullptr;
  }
  uint64_t FrameVersion(int frame) const { return HasFrame(frame) ? frames_[frame].version : 0; }
  // The back end's slot of the frame (a texture); null for a frame that does not exist.
  std::shared_ptr<FrameResource>* FrameResourceSlot(int frame) {
    return HasFrame(frame) ? &frames_[frame].resource : nullptr;
  }

 private:
  static std::shared_ptr<TImage> Make(int width, int height, int flags, uint32_t maskRGB);
  void AddFrame(PixmapPtr pixels);  // takes an RGBA8888 pixmap of the image's size

  int width_ = 0;
  int height_ = 0;
  int flags_ = 0;
  uint32_t maskRGB_ = 0;
  float handleX_ = 0;
  float handleY_ = 0;
  std::vector<Frame> frames_;
};

using ImagePtr = std::shared_ptr<TImage>;

void InitModuleImage();
