// Operations on pixel data: compositing one image onto another with an optional tint, colourising
// grey artwork, drawing parts of images, copying, trimming and blurring. Where an image or a pixmap
// is accepted, an image stands for the pixels of its frame 0 and a pixmap for itself; pixels are
// handled as packed ARGB values.
#pragma once

#include "Qelt/gfx/color.h"
#include "Qelt/platform/image.h"

// A rectangle of four floats. TrimImage uses it as four border values: top, left, bottom, right in
// x, y, w, h.
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
};

// Composites every source pixel onto the target at (x + column, y + row); pixels falling outside
// the target are left out. 1, or 0 when either argument is neither an image nor a pixmap.
int DrawImageOnImage(const ObjectPtr& source, const ObjectPtr& target, int x, int y,
                     const TColor* tint = nullptr);
// A copy in RGBA8888 whose grey pixels are tinted with the colour: mode 0 multiply, 1 screen,
// 2 overlay (other modes leave the pixels as converted). Null for a null pixmap.
PixmapPtr ColorizePixmap(const PixmapPtr& pixmap, const TColor& color, int mode);
// A new image from ColorizePixmap of the source's pixels: an image of cells when cellWidth and
// cellCount are above 0 (with flags), else a single image with the drawing layer's default flags.
// Null when the source is neither an image nor a pixmap.
ImagePtr ColorizeImage(const ObjectPtr& source, const TColor& color, int cellWidth = 0, int cellHeight = 0,
                       int firstCell = 0, int cellCount = 0, int flags = 0, int mode = 0);
// Draws the width x height rectangle at (sourceX, sourceY) of the frame at (x, y), unscaled, with
// the handle at its top-left corner.
void DrawImagePart(TImage& image, float x, float y, float sourceX, float sourceY, float width, float height,
                   int frame = 0);
// Draws the frame at (x + offsetX, y + offsetY) when both the corners (x, y) and (x + width,
// y + height) lie inside clip (edges included): 1; otherwise draws nothing: 0.
int DrawImageInRect(TImage& image, float x, float y, const RectF& clip, float offsetX = 0, float offsetY = 0,
                    int frame = 0);
// The smallest power of two not below value; 0 for 0 or less and for values beyond 2^30.
int GetNextPowerOfTwo(int value);
// A new image with the same size, flags, mask colour, handle and a copy of every frame; null for
// null.
ImagePtr CopyImage(const ImagePtr& image);
// The smallest rectangle of pixels differing from the background (the pixel at (0, 0) without
// one; a negative channel or alpha of the background matches anything), with padding transparent
// pixels on each side, as a new image with the default flags. rect gets (first row, first column,
// last row, last column) as (top, left, bottom, right). Null when the source is neither an image
// nor a pixmap, or when no pixel differs from the background.
ImagePtr TrimImage(const ObjectPtr& source, RectF& rect, const TColor* background = nullptr, int padding = 0);
// Smears the pixmap in place: four passes (rightwards, leftwards, downwards, upwards) of MixARGB
// with the neighbour the pass comes from. Returns the pixmap.
PixmapPtr BlurPixmap(const PixmapPtr& pixmap, float amount);
// Per byte: truncate(byte of b * (1 - t) + t * byte of a).
int32_t MixARGB(int32_t a, int32_t b, float t);

void InitModuleImageHelper();
