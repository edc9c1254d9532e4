/*
 * Works on pixels in memory and hands finished pictures to the image loader or the drawing layer.
 * PixelAccess gives compositing, colourising and trimming one view of an image or a pixmap, and
 * they walk it pixel by pixel with Composite, ColorizePixel and Background. Colourising and
 * trimming first convert to RGBA8888 and work on that result, while compositing and blurring write
 * into the pixels they were given. An argument without pixels ends these operations with null or 0
 * before a pixel is read.
 */
#include "Qelt/gfx/imagehelper.h"

#include <algorithm>
#include <climits>

#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"

namespace {

// The pixels an argument stands for: an image's frame 0 (locked; writing advances its version so
// that a back end uploads it again) or the pixmap itself. Null for anything else.
class PixelAccess {
 public:
  PixelAccess(const ObjectPtr& object, bool write) {
    if (auto image = std::dynamic_pointer_cast<TImage>(object)) {
      image_ = image;
      write_ = write;
      pixmap_ = image->Lock(0, true, write);
    } else {
      pixmap_ = std::dynamic_pointer_cast<TPixmap>(object);
    }
  }
  ~PixelAccess() {
    if (image_ && write_) image_->Unlock(0);
  }
  // Not copyable, because a copy would call Unlock a second time for one Lock.
  PixelAccess(const PixelAccess&) = delete;
  PixelAccess& operator=(const PixelAccess&) = delete;

  const PixmapPtr& Pixmap() const { return pixmap_; }

 private:
  ImagePtr image_;
  PixmapPtr pixmap_;
  bool write_ = false;
};

int ClampByte(int value) { return std::clamp(value, 0, 255); }
// Truncates before clamping: 254.9 becomes 254 and 300.2 becomes 255.
int Byte(double value) { return ClampByte(TruncToInt(value)); }

// One source pixel laid over one target pixel, tinted when a tint is given.
uint32_t Composite(uint32_t source, uint32_t target, const TColor* tint) {
  const float tintAlpha = tint ? tint->a : 1.0f;
  // The tint's alpha scales how much the source covers, its colour channels scale the source's
  // channels: a red of 200 under a tint red of 128 gives 200 * 128 / 255, cut to 100.
  const float ws = GetARGBAlpha(source) / 255.0f * tintAlpha;
  const float wt = GetARGBAlpha(target) / 255.0f;
  int sr = GetARGBRed(source), sg = GetARGBGreen(source), sb = GetARGBBlue(source);
  if (tint) {
    sr = TruncToInt(sr * tint->r / 255.0);
    sg = TruncToInt(sg * tint->g / 255.0);
    sb = TruncToInt(sb * tint->b / 255.0);
  }
  // An empty target adds no colour. Returning here also keeps outA from being 0 in the divisions
  // below, which would happen with two fully transparent pixels.
  if (wt == 0) {
    if (!tint) return source;
    return static_cast<uint32_t>(MakeARGB(TruncToInt(ws * 255), Byte(sr), Byte(sg), Byte(sb)));
  }
  if (ws == 0) return target;
  // Each colour is weighted by its share of the combined coverage. A source red of 200 with alpha
  // 51 over an opaque red of 100: ws 0.2, outA 1, fs 0.2, ft 0.8, so the red is 80 + 40 = 120.
  const float outA = 1 - (1 - ws) * (1 - wt);
  const float fs = ws / outA;
  const float ft = outA > 0 ? wt * (1 - ws) / outA : 0;
  return static_cast<uint32_t>(MakeARGB(TruncToInt(outA * 255), Byte(ft * GetARGBRed(target) + fs * sr),
                                        Byte(ft * GetARGBGreen(target) + fs * sg),
                                        Byte(ft * GetARGBBlue(target) + fs * sb)));
}

// The tinted channel of a grey value v (1-255) in a colouring mode; -1 for an unknown mode.
int ColorizeChannel(int v, int c, int mode) {
  // With v = 100 and c = 200, mode 0 gives 78, mode 1 gives 222 and mode 2 gives 156. Mode 2
  // switches formula above 127: v = 200 gives 255 - 110 * 55 / 255 = 232.
  switch (mode) {
    case 0:
      return v * c / 255;
    case 1:
      return 255 - (255 - c) * (255 - v) / 255;
    case 2:
      return v > 127 ? 255 - ((255 - c) * 2) * (255 - v) / 255 : v * 2 * c / 255;
    default:
      return -1;
  }
}

uint32_t ColorizePixel(uint32_t pixel, const TColor& color, int mode) {
  const int alpha = GetARGBAlpha(pixel);
  const int v = GetARGBGreyValue(static_cast<int32_t>(pixel), 1, 0);
  // A negative grey value or an unknown mode leaves the pixel alone, so the -1 of ColorizeChannel
  // never reaches the packing below.
  if (v < 0 || mode < 0 || mode > 2) return pixel;
  // Black is handled apart from the formulas. Only opaque black changes: in mode 1 it takes the
  // full colour, in the other two it becomes (0, 0, 1).
  if (v == 0) {
    if (alpha != 255) return pixel;
    const int32_t black = mode == 1
                              ? MakeARGB(255, ClampByte(color.r), ClampByte(color.g), ClampByte(color.b))
                              : MakeARGB(255, 0, 0, 1);
    return static_cast<uint32_t>(black);
  }
  // The pixel keeps its own alpha; the alpha of the colour plays no part.
  return static_cast<uint32_t>(MakeARGB(alpha, ClampByte(ColorizeChannel(v, color.r, mode)),
                                        ClampByte(ColorizeChannel(v, color.g, mode)),
                                        ClampByte(ColorizeChannel(v, color.b, mode))));
}

}  // namespace

int DrawImageOnImage(const ObjectPtr& source, const ObjectPtr& target, int x, int y, const TColor* tint) {
  const PixelAccess from(source, false), to(target, true);
  if (!from.Pixmap() || !to.Pixmap()) return 0;
  const TPixmap& src = *from.Pixmap();
  TPixmap& dst = *to.Pixmap();
  // Only the columns and rows that land inside the target.
  const int i0 = std::max(0, -x), j0 = std::max(0, -y);
  // The subtraction is done in 64 bits so that a far negative x cannot overflow it. With x = -5, a
  // source 20 wide and a target 10 wide, columns 5 to 14 are drawn onto 0 to 9.
  const int i1 = static_cast<int>(std::min<int64_t>(src.Width(), int64_t{dst.Width()} - x));
  const int j1 = static_cast<int>(std::min<int64_t>(src.Height(), int64_t{dst.Height()} - y));
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) {
      dst.WritePixel(x + i, y + j, Composite(src.ReadPixel(i, j), dst.ReadPixel(x + i, y + j), tint));
    }
  }
  return 1;
}

PixmapPtr ColorizePixmap(const PixmapPtr& pixmap, const TColor& color, int mode) {
  if (!pixmap) return nullptr;
  PixmapPtr result = pixmap->Convert(PF_RGBA8888);
  for (int y = 0; y < result->Height(); ++y) {
    for (int x = 0; x < result->Width(); ++x) {
      const uint32_t pixel = result->ReadPixel(x, y);
      // Fully transparent pixels are skipped and keep their hidden colour values.
      if (pixel >> 24) result->WritePixel(x, y, ColorizePixel(pixel, color, mode));
    }
  }
  return result;
}

ImagePtr ColorizeImage(const ObjectPtr& source, const TColor& color, int cellWidth, int cellHeight,
                       int firstCell, int cellCount, int flags, int mode) {
  PixmapPtr colorized;
  {
    // The access ends with this block, before the new image is built from the separate result.
    const PixelAccess pixels(source, false);
    if (!pixels.Pixmap()) return nullptr;
    colorized = ColorizePixmap(pixels.Pixmap(), color, mode);
  }
  if (cellWidth > 0 && cellCount > 0) {
    return LoadAnimImage(*colorized, cellWidth, cellHeight, firstCell, cellCount, flags);
  }
  return LoadImage(*colorized);
}

void DrawImagePart(TImage& image, float x, float y, float sourceX, float sourceY, float width, float height,
                   int frame) {
  GetDrawingLayer().DrawSubImageRect(image, x, y, width, height, sourceX, sourceY, width, height, 0, 0,
                                     frame);
}

int DrawImageInRect(TImage& image, float x, float y, const RectF& clip, float offsetX, float offsetY,
                    int frame) {
  const auto inside = [&](float px, float py) {
    return px >= clip.x && px <= clip.x + clip.w && py >= clip.y && py <= clip.y + clip.h;
  };
  const auto w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
  // The corners are tested without the offset, so clip is in the coordinates of x and y, and the
  // offset may move the drawing out of it.
  if (!inside(x, y) || !inside(x + w, y + h)) return 0;
  DrawImagePart(image, x + offsetX, y + offsetY, 0, 0, w, h, frame);
  return 1;
}

int GetNextPowerOfTwo(int value) {
  // The upper limit keeps the doubling from overflowing an int. 33 gives 64, and 64 stays 64.
  if (value <= 0 || value > (1 << 30)) return 0;
  int power = 1;
  while (power < value) power <<= 1;
  return power;
}

ImagePtr CopyImage(const ImagePtr& image) { return image ? image->Copy() : nullptr; }

namespace {

// Whether a pixel differs from the background; negative background values match anything.
struct Background {
  int a, r, g, b;
  bool Differs(uint32_t pixel) const {
    const auto differs = [](int want, int have) { return want >= 0 && want != have; };
    return differs(a, GetARGBAlpha(pixel)) || differs(r, GetARGBRed(pixel)) ||
           differs(g, GetARGBGreen(pixel)) || differs(b, GetARGBBlue(pixel));
  }
};

Background BackgroundOf(const TPixmap& pixels, const TColor* background) {
  TColor color;
  if (background) {
    color.CopyFrom(background);
  } else {
    // Without a given background the top-left pixel decides, so the pixmap needs at least that one
    // pixel.
    color.FromInt(static_cast<int32_t>(pixels.ReadPixel(0, 0)));
  }
  // The alpha byte as ToInt writes it (from a colour whose channels cannot spill into it).
  const int alpha = color.a < 0 ? -1 : GetARGBAlpha(TColor(0, 0, 0, color.a).ToInt());
  return {alpha, color.r, color.g, color.b};
}

bool ColumnHasContent(const TPixmap& pixels, const Background& bg, int x) {
  for (int y = 0; y < pixels.Height(); ++y) {
    if (bg.Differs(pixels.ReadPixel(x, y))) return true;
  }
  return false;
}

bool RowHasContent(const TPixmap& pixels, const Background& bg, int y) {
  for (int x = 0; x < pixels.Width(); ++x) {
    if (bg.Differs(pixels.ReadPixel(x, y))) return true;
  }
  return false;
}

}  // namespace

ImagePtr TrimImage(const ObjectPtr& source, RectF& rect, const TColor* background, int padding) {
  PixmapPtr pixels;
  {
    const PixelAccess access(source, false);
    if (!access.Pixmap()) return nullptr;
    pixels = access.Pixmap()->Convert(PF_RGBA8888);
  }
  const Background bg = BackgroundOf(*pixels, background);
  int left = 0, right = pixels->Width() - 1, top = 0, bottom = pixels->Height() - 1;
  while (left <= right && !ColumnHasContent(*pixels, bg, left)) ++left;
  // Past this check some pixel is known to differ, which is what stops the three loops below; they
  // have no bounds test of their own.
  if (left > right) return nullptr;
  while (!ColumnHasContent(*pixels, bg, right)) --right;
  while (!RowHasContent(*pixels, bg, top)) ++top;
  while (!RowHasContent(*pixels, bg, bottom)) --bottom;
  // Both borders are inclusive, hence the + 1: left 3 and right 7 make a width of 5.
  PixmapPtr result = pixels->Window(left, top, right - left + 1, bottom - top + 1);
  if (padding > 0) {
    GetConsole().WriteLine(u"padding");
    PixmapPtr padded =
        TPixmap::Create(result->Width() + 2 * padding, result->Height() + 2 * padding, PF_RGBA8888);
    if (!padded) return nullptr;
    padded->Paste(*result, padding, padding);
    result = padded;
  }
  // The borders count in the untrimmed source and leave the padding out. They are written only
  // here, so a null result before this point leaves rect as it was.
  rect = {static_cast<float>(top), static_cast<float>(left), static_cast<float>(bottom),
          static_cast<float>(right)};
  return LoadImage(*result);
}

int32_t MixARGB(int32_t a, int32_t b, float t) {
  uint32_t mixed = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int byteA = static_cast<int>((static_cast<uint32_t>(a) >> shift) & 0xFF);
    const int byteB = static_cast<int>((static_cast<uint32_t>(b) >> shift) & 0xFF);
    // t is the share of a: bytes 200 and 100 with t = 0.25 give 75 + 50 = 125. The mask below
    // keeps a value outside a byte from spilling into its neighbours when t is not within 0 to 1.
    const int value = TruncToInt(byteB * (1 - t) + t * byteA);
    mixed |= (static_cast<uint32_t>(value) & 0xFF) << shift;
  }
  return static_cast<int32_t>(mixed);
}

// The amount is the share a pixel keeps: 1 changes nothing, 0 copies the neighbour. As the work is
// done in place, each step reads a neighbour already mixed, which carries colour along: at 0.5 the
// rightward pass turns 200, 0, 0 into 200, 100, 50.
PixmapPtr BlurPixmap(const PixmapPtr& pixmap, float amount) {
  if (!pixmap) return nullptr;
  TPixmap& p = *pixmap;
  const int w = p.Width(), h = p.Height();
  const auto mix = [&](int x, int y, int nx, int ny) {
    const auto pixel = static_cast<int32_t>(p.ReadPixel(x, y));
    const auto neighbour = static_cast<int32_t>(p.ReadPixel(nx, ny));
    p.WritePixel(x, y, static_cast<uint32_t>(MixARGB(pixel, neighbour, amount)));
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 1; x < w; ++x) mix(x, y, x - 1, y);
    for (int x = w - 3; x >= 0; --x) mix(x, y, x + 1, y);
  }
  for (int x = 0; x < w; ++x) {
    for (int y = 1; y < h; ++y) mix(x, y, x, y - 1);
    for (int y = h - 3; y >= 0; --y) mix(x, y, x, y + 1);
  }
  return pixmap;
}

void InitModuleImageHelper() {
  ZEVRA_INIT_ONCE();
  InitModuleColor();
  InitModuleDrawingLayer();
}
