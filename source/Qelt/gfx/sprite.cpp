/*
 * Treats a named rectangle of a sheet image as a sprite that can be drawn, tiled, stretched and
 * edited. Init fixes the area and the size of a frame's cell; the two other initialisers also
 * supply the pack that holds the sheet. Screen drawing ends in DrawPiece: DrawArea sends plain
 * sprites and the up to nine pieces of a nine-patch through DrawResizedRect, while Draw and the
 * tilings call DrawPiece themselves. Pixel edits go through ReplacePixels and change the sheet
 * itself, so sprites that overlap the area change too. InitModuleSprite has to run before the
 * alignment names are used, as they are empty until then.
 */
#include "Qelt/gfx/sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The alignment vectors: empty until InitModuleSprite fills them. The public names are const
// references to these entries, so nobody can point them elsewhere or change the vectors.
AlignPtr alignments[9];

int Trunc(double value) { return TruncToInt(value); }

String Quoted(StringView text) { return u"\"" + String(text) + u"\""; }

RectF AreaOf(const TRectangle& rect) { return {rect.GetX(), rect.GetY(), rect.GetW(), rect.GetH()}; }

// Rectangles that only touch do not count: one from x 0 to 10 and one starting at x 10 give false.
bool Intersects(const RectF& a, const RectF& b) {
  return a.x < b.x + b.w && a.y < b.y + b.h && b.x < a.x + a.w && b.y < a.y + a.h;
}

// The first marked run of a marker line of n pixels, the corner pixels left out: (units before the
// run, units after it), each 0 when there is no run or it reaches the corner.
template <class Marked>
std::pair<int, int> MarkerRun(int n, Marked marked) {
  int first = -1;
  // Corners belong to two marker lines at once, so the search runs from 1 to n - 2. A line shorter
  // than 3 pixels has nothing to search and gives {0, 0}.
  for (int i = 1; i < n - 1 && first < 0; ++i) {
    if (marked(i)) first = i;
  }
  if (first < 0) return {0, 0};
  // With n = 12 and pixels 4 to 8 marked, first is 4 and the scan stops at 9, which gives {3, 2}:
  // pixels 1 to 3 before the run, 9 and 10 after it.
  for (int i = first; i < n - 1; ++i) {
    if (!marked(i)) return {first - 1, (n - 1) - i};
  }
  return {first - 1, 0};
}

// Limits the graphics manager's viewport (designed coordinates) to a clip rectangle while it lives.
class ViewportClip {
 public:
  explicit ViewportClip(const RectF* clip) : active_(clip != nullptr) {
    // Without a clip the viewport is neither read nor changed, and the destructor leaves it alone
    // too.
    if (!active_) return;
    TGraphicsManager& graphics = GetGraphicsManager();
    graphics.GetViewport(x_, y_, w_, h_);
    // The new viewport is the overlap of the old one and the clip. A viewport of 800 x 600 at 0, 0
    // and a clip of 200 x 200 at 700, 500 leave 100 x 100 at 700, 500.
    const float left = std::max<float>(x_, clip->x), top = std::max<float>(y_, clip->y);
    const float right = std::min<float>(x_ + w_, clip->x + clip->w);
    const float bottom = std::min<float>(y_ + h_, clip->y + clip->h);
    // When the two do not overlap, right - left or bottom - top is negative; the limit turns that
    // into an empty viewport.
    graphics.SetViewport(Trunc(left), Trunc(top), std::max(0, Trunc(right - left)),
                         std::max(0, Trunc(bottom - top)));
  }
  ~ViewportClip() {
    // Nested clips undo themselves in reverse order, so each one finds the viewport it has to
    // replace with its saved one.
    if (active_) GetGraphicsManager().SetViewport(x_, y_, w_, h_);
  }
  ViewportClip(const ViewportClip&) = delete;
  ViewportClip& operator=(const ViewportClip&) = delete;

 private:
  bool active_;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

// The sheet's frame 0 locked for writing while it lives, so that a back end uploads it again.
class SheetWrite {
 public:
  explicit SheetWrite(TImage& sheet) : sheet_(sheet), pixels_(sheet.Lock(0, true, true)) {}
  ~SheetWrite() {
    // A lock that gave no pixels is not unlocked.
    if (pixels_) sheet_.Unlock(0);
  }
  SheetWrite(const SheetWrite&) = delete;
  SheetWrite& operator=(const SheetWrite&) = delete;

  const PixmapPtr& Pixels() const { return pixels_; }

 private:
  TImage& sheet_;
  PixmapPtr pixels_;
};

// The sheet of a sprite loaded from a file for a configuration record; logs and raises when the
// file cannot be loaded.
ImagePtr LoadSheet(const String& url, const String& spriteName, int flags) {
  DrawingLayer& layer = GetDrawingLayer();
  const bool masked = (flags & MASKEDIMAGE) != 0;
  // The mask colour belongs to the drawing layer and has to be set before the load that uses it.
  if (masked) layer.SetMaskColor(255, 0, 255);
  ImagePtr image = LoadImage(url, flags);
  // Set to black before the null check, so a failed load does not leave the magenta mask behind.
  if (masked) layer.SetMaskColor(0, 0, 0);
  if (!image) {
    const String message =
        u"Image is null. Cannot create " + Quoted(spriteName) + u" out of " + Quoted(url) + u".";
    TLogger::Log(u"TSprite.InitFromConfig()", message, LOG_ERROR);
    Throw(u"TSprite.InitFromConfig: " + message);
  }
  return image;
}

}  // namespace

// The order is row by row, left to right, and has to match the loop in InitModuleSprite that fills
// the entries.
const AlignPtr& ALIGN_TOP_LEFT = alignments[0];
const AlignPtr& ALIGN_TOP_CENTER = alignments[1];
const AlignPtr& ALIGN_TOP_RIGHT = alignments[2];
const AlignPtr& ALIGN_CENTER_LEFT = alignments[3];
const AlignPtr& ALIGN_CENTER = alignments[4];
const AlignPtr& ALIGN_CENTER_RIGHT = alignments[5];
const AlignPtr& ALIGN_BOTTOM_LEFT = alignments[6];
const AlignPtr& ALIGN_BOTTOM_CENTER = alignments[7];
const AlignPtr& ALIGN_BOTTOM_RIGHT = alignments[8];

// Construction.

TSprite& TSprite::Init(const SpritePackPtr& pack, StringView spriteName, const RectanglePtr& spriteArea,
                       const RectanglePtr& spriteOffset, int frameCount,
                       const std::shared_ptr<const TVec2D>& frameDimension, int spriteId) {
  name = String(spriteName);
  id = spriteId;
  parent = pack;
  // The copies of area and offset keep the sprite independent of the caller's rectangles. Without
  // an offset argument the present offset stays.
  area = spriteArea ? spriteArea->Copy() : std::make_shared<TRectangle>();
  if (spriteOffset) offset = spriteOffset->Copy();
  frameW = Trunc(area->GetW());
  frameH = Trunc(area->GetH());
  frames = frameCount;
  // Rounded up, so the frames together cover the whole area: 3 frames on a width of 100 give cells
  // of 34, not 33.
  if (frameCount > 0) frameW = Trunc(std::ceil(area->GetW() / frameCount));
  // An explicit cell size wins, but only when both values are set. Sheets with several rows of
  // frames need it, since the height taken from the area spans all the rows.
  if (frameDimension && frameDimension->x != 0 && frameDimension->y != 0) {
    frameW = Trunc(frameDimension->x);
    frameH = Trunc(frameDimension->y);
  }
  return *this;
}

TSprite& TSprite::InitFromImage(const ImagePtr& image, StringView spriteName, int frameCount) {
  if (!image) {
    const String message = u"Image is null. Cannot create " + Quoted(spriteName) + u".";
    TLogger::Log(u"TSprite.InitFromImage()", message, LOG_ERROR);
    Throw(u"TSprite.InitFromImage: " + message);
  }
  // The image gets a pack of its own, named after the sprite, with this sprite covering the whole
  // of it.
  auto pack = std::make_shared<TSpritePack>();
  pack->Init(image, String(spriteName) + u"_pack");
  Init(pack, spriteName, TRectangle::Create(0, 0, image->Width(), image->Height()), nullptr, frameCount);
  pack->AddSprite(Self<TSprite>());
  return *this;
}

std::shared_ptr<TSprite> TSprite::InitFromConfig(const std::shared_ptr<TData>& data) {
  if (!data) return nullptr;
  const String spriteName = data->GetString(u"name", u"unknownSprite");
  const int frameCount = data->GetInt(u"frames");
  int cellW = data->GetInt(u"frameW"), cellH = data->GetInt(u"frameH");
  auto pack = data->Get(u"parent").As<TSpritePack>();
  // A record without a parent pack brings its own sheet: it is loaded from the url and wrapped in
  // a new pack.
  if (!pack) {
    ImagePtr image = LoadSheet(data->GetString(u"url"), spriteName, data->GetInt(u"flags"));
    // A missing cell width is taken from the image, and the cell height is then replaced as well.
    // An image 200 wide with 4 frames gives 50; 0 frames means the whole width, which also avoids
    // dividing by zero.
    if (cellW == 0) {
      cellW = frameCount >= 1 ? image->Width() / frameCount : image->Width();
      cellH = image->Height();
    }
    pack = std::make_shared<TSpritePack>();
    pack->Init(image, spriteName + u"_pack");
  }
  RectanglePtr spriteOffset;
  const float top = data->GetFloat(u"offsetTop"), left = data->GetFloat(u"offsetLeft");
  const float bottom = data->GetFloat(u"offsetBottom"), right = data->GetFloat(u"offsetRight");
  // With four zeros the offset stays null, and Init then leaves the sprite's own offset untouched.
  if (top != 0 || left != 0 || bottom != 0 || right != 0) {
    spriteOffset = std::make_shared<TRectangle>();
    spriteOffset->setTLBR(top, left, bottom, right);
  }
  const float sheetW = pack->image ? static_cast<float>(pack->image->Width()) : 0;
  const float sheetH = pack->image ? static_cast<float>(pack->image->Height()) : 0;
  // Without w and h in the record the sprite spans the size of the sheet.
  auto spriteArea = TRectangle::Create(data->GetFloat(u"x"), data->GetFloat(u"y"),
                                       data->GetFloat(u"w", sheetW), data->GetFloat(u"h", sheetH));
  auto sprite = std::make_shared<TSprite>();
  sprite->Init(pack, spriteName, spriteArea, spriteOffset, frameCount,
               TVec2D::Create(static_cast<float>(cellW), static_cast<float>(cellH)), data->GetInt(u"id"));
  sprite->rotated = data->GetInt(u"rotated");
  auto spritePadding = std::make_shared<TRectangle>();
  spritePadding->setTLBR(data->GetFloat(u"paddingTop"), data->GetFloat(u"paddingLeft"),
                         data->GetFloat(u"paddingBottom"), data->GetFloat(u"paddingRight"));
  sprite->SetPadding(spritePadding);
  // A missing channel becomes -1, so the sprite is tinted only when the record gives all three.
  const int r = data->GetInt(u"r", -1), g = data->GetInt(u"g", -1), b = data->GetInt(u"b", -1);
  if (r >= 0 && g >= 0 && b >= 0) sprite->Colorize(TColor::Create(r, g, b, 1.0f));
  if (data->GetBool(u"ninePatch")) sprite->EnableNinePatch();
  // The pack receives the sprite only after padding, tint and nine-patch are settled.
  pack->AddSprite(sprite);
  return sprite;
}

// The rectangle is shared, not copied, so later changes to it by the caller show in this sprite.
// Null is replaced by a fresh rectangle.
void TSprite::SetPadding(const RectanglePtr& rect) { padding = rect ? rect : std::make_shared<TRectangle>(); }

// Rectangles of the sheet.

TSprite::Borders TSprite::BordersOf(const TRectangle* rect) {
  // A missing rectangle counts as four zeros, which spares the callers their own null checks.
  if (!rect) return {};
  return {rect->GetTop(), rect->GetLeft(), rect->GetBottom(), rect->GetRight()};
}

bool TSprite::AnyOffset() const {
  const Borders o = BordersOf(offset.get());
  return o.top != 0 || o.left != 0 || o.bottom != 0 || o.right != 0;
}

int TSprite::FramesPerRow(bool roundUp) const {
  if (frameW <= 0) return 1;
  const double perRow = static_cast<double>(area->GetW()) / frameW;
  return std::max(1, Trunc(roundUp ? std::ceil(perRow) : std::floor(perRow)));
}

// Counts along a single row and takes the full height of the area: with cells 50 wide, frame 2
// starts 100 to the right of the area's left edge.
RectF TSprite::FrameRect(int frame) const {
  return {area->GetX() + static_cast<float>(frame) * frameW, area->GetY(), static_cast<float>(frameW),
          area->GetH()};
}

// Cuts rect to whole pixels inside the sheet and changes it only when something is left. On a 64 x
// 64 sheet {-2.5, 0, 10, 10} has its left edge floored to -3 and its right edge at 7, so it
// becomes {0, 0, 7, 10}.
bool TSprite::LimitToSheet(RectF& rect) const {
  const TImage* sheet = Sheet();
  if (!sheet) return false;
  const double x0 = std::max(0.0, std::floor(double{rect.x}));
  const double y0 = std::max(0.0, std::floor(double{rect.y}));
  const double x1 = std::min<double>(sheet->Width(), std::floor(double{rect.x}) + Trunc(rect.w));
  const double y1 = std::min<double>(sheet->Height(), std::floor(double{rect.y}) + Trunc(rect.h));
  if (!(x0 < x1 && y0 < y1)) return false;
  rect = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
          static_cast<float>(y1 - y0)};
  return true;
}

// Takes rect by value, so the caller does not see the cut. The window may be smaller than asked
// for, and it is null without a sheet, without overlap or when the lock gives nothing.
PixmapPtr TSprite::SheetPixels(RectF rect, bool forWriting) {
  TImage* sheet = Sheet();
  if (!sheet || !LimitToSheet(rect)) return nullptr;
  PixmapPtr pixels = sheet->Lock(0, true, forWriting);
  if (!pixels) return nullptr;
  return pixels->Window(Trunc(rect.x), Trunc(rect.y), Trunc(rect.w), Trunc(rect.h));
}

ImagePtr TSprite::ImageOfRect(RectF rect) {
  PixmapPtr pixels = SheetPixels(rect, false);
  if (!pixels) return nullptr;
  // The sheet was masked when it was loaded; its pixels are not masked a second time.
  return TImage::FromPixmap(*pixels, GetDrawingLayer().DefaultImageFlags() & ~MASKEDIMAGE, 0);
}

void TSprite::ReplacePixels(RectF rect, const ObjectPtr& picture) {
  TImage* sheet = Sheet();
  // The uncut position is needed further down to place the picture, because LimitToSheet may move
  // the rectangle's start.
  const RectF wanted = rect;
  if (!sheet || !LimitToSheet(rect)) return;
  SheetWrite write(*sheet);
  if (!write.Pixels()) return;
  PixmapPtr window = write.Pixels()->Window(Trunc(rect.x), Trunc(rect.y), Trunc(rect.w), Trunc(rect.h));
  // The old pixels are cleared first, so they cannot show through transparent parts of the
  // picture. Without a picture this clearing is the whole job.
  window->ClearPixels(0);
  if (picture) {
    // When the wanted rectangle starts at -3 and the cut one at 0, the picture is drawn at -3: its
    // first three columns drop out and the rest keeps its place.
    DrawImageOnImage(picture, window, Trunc(std::floor(wanted.x) - rect.x),
                     Trunc(std::floor(wanted.y) - rect.y));
  }
}

// Pixels.

void TSprite::SetImageContent(const ObjectPtr& image, const ConstColorPtr& color) {
  // A null image stays null here, which makes ReplacePixels only clear the area.
  ObjectPtr picture = image;
  if (image && color) picture = ColorizeImage(image, *color, 0, 0, 0, 0, 0, 0);
  ReplacePixels(AreaOf(*area), picture);
}

// An area of 40 x 40 with borders of 5 on each side gives 30 x 30, starting 5 in from the top
// left. With zero borders it is the whole area.
RectF TSprite::InnerRect() {
  const Borders b = BordersOf(GetNinePatchBorderDimension().get());
  return {area->GetX() + b.left, area->GetY() + b.top, area->GetW() - b.left - b.right,
          area->GetH() - b.top - b.bottom};
}

void TSprite::Colorize(const ConstColorPtr& color) {
  if (!color) return;
  // The pixels are put back where they were taken from, so a nine-patch keeps its borders.
  const RectF inner = InnerRect();
  ImagePtr image = ImageOfRect(inner);
  // Nothing is written when the rectangle lies outside the sheet, as there is no image to tint.
  if (image) ReplacePixels(inner, ColorizeImage(image, *color, 0, 0, 0, 0, 0, 0));
}

void TSprite::ClearImageData() { ReplacePixels(AreaOf(*area), nullptr); }

PixmapPtr TSprite::GetPixmap(int frame) {
  const TImage* sheet = Sheet();
  // A missing sheet raises, while an area outside the sheet only gives null, so callers still have
  // to test the result.
  if (!sheet || !sheet->HasFrame(0)) Throw(u"TSprite.GetPixmap() failed: invalid parent.image");
  // A negative frame, or a sprite without frames, stands for the whole area.
  return SheetPixels(frame < 0 || frames <= 0 ? AreaOf(*area) : FrameRect(frame), false);
}

ImagePtr TSprite::GetImage(int frame, int wholeArea) {
  // A frame number takes precedence: wholeArea matters only for negative frames, where it decides
  // whether the nine-patch borders are included.
  if (frame >= 0) return GetFrameImage(frame);
  return ImageOfRect(wholeArea ? AreaOf(*area) : InnerRect());
}

// A sprite without frames gives its first cell whatever number is passed.
ImagePtr TSprite::GetFrameImage(int frame) { return ImageOfRect(FrameRect(frames > 0 ? frame : 0)); }

ImagePtr TSprite::GetImageCopy(int animated) {
  GetDrawingLayer().SetMaskColor(255, 0, 255);
  PixmapPtr pixels = SheetPixels(AreaOf(*area), false);
  if (!pixels) return nullptr;
  // The image is built from a copy, so it does not depend on the pixels of the sheet.
  PixmapPtr copy = pixels->Copy();
  // The frames survive as an animated image only when the sprite has more than one and the caller
  // asks for it; otherwise the area becomes one flat image.
  if (frames > 1 && animated) return LoadAnimImage(*copy, frameW, frameH, 0, frames);
  return LoadImage(*copy);
}

ImagePtr TSprite::GetColorizedImage(const ConstColorPtr& color, int frame, int mode) {
  // With a negative frame the tinted image holds the inner rectangle only, as wholeArea is 0 here.
  ImagePtr image = GetImage(frame, 0);
  if (!image || !color) return image;
  return ColorizeImage(image, *color, 0, 0, 0, 0, 0, mode);
}

// The answer is the alpha from 0 to 255, not just 0 or 1, so a half transparent pixel gives about
// 128. The coordinates count within one frame's cell; outside it the answer is 0 and the console
// gets a line.
int TSprite::PixelIsOpaque(int x, int y) {
  if (x < 0 || x > frameW - 1 || y < 0 || y > frameH - 1) {
    GetConsole().WriteLine(u"out of bounds: " + IntToText(x) + u", " + IntToText(y));
    return 0;
  }
  // The pixels are fetched on the first call and kept in _pix, so repeated tests do not build an
  // image each time.
  if (!_pix) {
    ImagePtr image = GetImage(-1, 0);
    if (image) _pix = image->Lock(0, true, false);
  }
  return _pix ? static_cast<int>(_pix->ReadPixel(x, y) >> 24) : 0;
}

// Nine-patch markers.

RectanglePtr TSprite::ReadNinePatchMarker(int side) {
  // Frame -1 fetches the whole area, since the markers sit on its outermost pixels.
  if (!_pix) _pix = GetPixmap(-1);
  auto result = std::make_shared<TRectangle>();
  if (!_pix || _pix->Width() < 1 || _pix->Height() < 1) return result;
  const TPixmap& pixels = *_pix;
  const int w = pixels.Width(), h = pixels.Height();
  // Side 0 reads the top row and left column, which give the borders; another side reads the
  // bottom row and right column, which give the content limits.
  const int row = side == 0 ? 0 : h - 1, column = side == 0 ? 0 : w - 1;
  // A pixel counts as marked as soon as it is not fully transparent; its colour does not matter.
  const auto [left, right] = MarkerRun(w, [&](int x) { return (pixels.ReadPixel(x, row) >> 24) > 0; });
  const auto [top, bottom] = MarkerRun(h, [&](int y) { return (pixels.ReadPixel(column, y) >> 24) > 0; });
  result->setTLBR(static_cast<float>(top), static_cast<float>(left), static_cast<float>(bottom),
                  static_cast<float>(right));
  return result;
}

int TSprite::EnableNinePatch() {
  ninePatch_borderDimension = ReadNinePatchMarker(0);
  ninePatch_contentBorder = ReadNinePatchMarker(1);
  const Borders b = BordersOf(ninePatch_borderDimension.get());
  const Borders c = BordersOf(ninePatch_contentBorder.get());
  const bool none = b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0 && c.top == 0 && c.left == 0 &&
                    c.bottom == 0 && c.right == 0;
  // Without a usable marker the sprite is treated as a plain one, so asking for a nine-patch on an
  // ordinary picture does no harm to its drawing.
  if (none) {
    ninePatchEnabled = 0;
    return 0;
  }
  // The 2 stands for the marker pixels on both sides: a width of 40 with borders of 5 and 5 leaves
  // a centre of 28.
  ninePatch_centerDimension =
      TVec2D::Create(area->GetW() - (2 + b.left + b.right), area->GetH() - (2 + b.top + b.bottom));
  ninePatchEnabled = 1;
  return 1;
}

const RectanglePtr& TSprite::GetNinePatchBorderDimension() {
  // Created on demand, so callers can use the result without a null check.
  if (!ninePatch_borderDimension) ninePatch_borderDimension = std::make_shared<TRectangle>();
  return ninePatch_borderDimension;
}

const RectanglePtr& TSprite::GetNinePatchContentBorder() {
  if (!ninePatch_contentBorder) ninePatch_contentBorder = std::make_shared<TRectangle>();
  return ninePatch_contentBorder;
}

// Sizes. A nine-patch loses its two marker pixels; a sprite turned by a quarter in the sheet
// swaps its width and height, its top and bottom values taking the place of left and right.

bool TSprite::IsQuarterTurned() const { return rotated == 90 || rotated == -90; }

// An area of 64 x 32 with rotated 90 and no padding, offset or nine-patch gives a width of 32, and
// GetHeight gives 64.
int TSprite::GetWidth(int withOffset) const {
  const Borders o = BordersOf(offset.get()), p = BordersOf(padding.get());
  const float m = ninePatchEnabled ? 2.0f : 0.0f;
  if (IsQuarterTurned()) {
    const float inner = area->GetH() - (p.top + p.bottom) - m;
    return Trunc(withOffset ? inner - o.top - o.bottom : inner);
  }
  const float inner = area->GetW() - (p.left + p.right) - m;
  return Trunc(withOffset ? inner - o.left - o.right : inner);
}

int TSprite::GetHeight(int withOffset) const {
  const Borders o = BordersOf(offset.get());
  const float m = ninePatchEnabled ? 2.0f : 0.0f;
  if (IsQuarterTurned()) return Trunc(withOffset ? area->GetW() + o.left + o.right - m : area->GetW() - m);
  return Trunc(withOffset ? area->GetH() + o.top + o.bottom - m : area->GetH() - m);
}

int TSprite::GetMinWidth(int withOffset) const {
  // A plain sprite has no smaller size than its own. A nine-patch can lose its centre, so borders
  // of 5 and 7 give a minimum of 12, without the border scale.
  if (!ninePatchEnabled) return GetWidth(withOffset);
  const Borders b = BordersOf(ninePatch_borderDimension.get());
  return Trunc(b.left + b.right);
}

int TSprite::GetMinHeight(int withOffset) const {
  if (!ninePatchEnabled) return GetHeight(withOffset);
  const Borders b = BordersOf(ninePatch_borderDimension.get());
  return Trunc(b.top + b.bottom);
}

// The result is relative to the area and wraps into rows: with 4 cells of 32 x 48 per row, frame 6
// lies in row 1, column 2, at 64, 48. A negative frame gives 0, 0.
void TSprite::FramePosition(int frame, float& x, float& y) const {
  x = y = 0;
  if (frame < 0) return;
  const int perRow = FramesPerRow(true);
  const int row = frame / perRow;
  x = static_cast<float>((frame - perRow * row) * frameW);
  y = static_cast<float>(row * frameH);
}

std::shared_ptr<TVec2D> TSprite::GetFramePos(int frame) const {
  // Left without values on purpose: FramePosition sets both before its first return.
  float x, y;
  FramePosition(frame, x, y);
  return TVec2D::Create(x, y);
}

// Drawing.

void TSprite::DrawPiece(const RectF& src, const RectF& dst, float hx, float hy) const {
  TImage* sheet = Sheet();
  // A sprite without a sheet draws nothing instead of failing, which covers the callers as well.
  if (!sheet) return;
  GetDrawingLayer().DrawSubImageRect(*sheet, dst.x, dst.y, dst.w, dst.h, src.x, src.y, src.w, src.h, hx, hy,
                                     0);
}

void TSprite::Draw(float x, float y, int frame, const AlignPtr& alignment, float scale, int ignoreFrames) {
  // From here on -1 means the whole area.
  if (frames <= 0 || ignoreFrames) frame = -1;
  const float ax = alignment ? alignment->x : 0, ay = alignment ? alignment->y : 0;
  const float aw = area->GetW(), ah = area->GetH();
  // The offset is scaled here because the layer's scale acts on the piece, not on the position
  // passed to it.
  x -= offset->GetLeft() * scale;
  y -= offset->GetTop() * scale;
  // The handle is the point of the piece that lands on x, y, in unscaled pixels: centring a 64 x
  // 32 area gives 32, 16.
  float hx = static_cast<float>(Trunc(ax * aw)), hy = static_cast<float>(Trunc(ay * ah));
  DrawingLayer& layer = GetDrawingLayer();
  const bool scaled = scale != 1;
  if (scaled) layer.SetScale(scale, scale);
  if (rotated != 0) {
    // The picture lies turned in the sheet, so it is drawn with the opposite angle to stand
    // upright.
    layer.SetRotation(static_cast<float>(-rotated));
    // The stored width runs vertically on the screen, so the vertical alignment picks hx. For a 64
    // x 32 area aligned top left the handle is 64, 0: the stored top right corner becomes the
    // visible top left one.
    if (rotated == 90) {
      hx = static_cast<float>(-Trunc((ay - 1) * aw));
      hy = static_cast<float>(Trunc(ax * ah));
    } else if (rotated == -90) {
      hx = static_cast<float>(Trunc((1 - ay) * aw));
      hy = static_cast<float>(Trunc((1 - ax) * ah));
    }
  }
  if (ninePatchEnabled) {
    hx -= 2;
    hy -= 2;
  }
  if (frame < 0 || frameW == 0) {
    if (ninePatchEnabled) {
      // The marker pixel on each side is left out of source and target, so a 40 x 40 area is drawn
      // as 38 x 38.
      DrawPiece({area->GetX() + 1, area->GetY() + 1, aw - 2, ah - 2}, {x, y, aw - 2, ah - 2}, hx, hy);
    } else {
      DrawPiece(AreaOf(*area), {x, y, aw, ah}, hx, hy);
    }
  } else {
    float fx, fy;
    FramePosition(frame, fx, fy);
    const auto fw = static_cast<float>(frameW), fh = static_cast<float>(frameH);
    // The handle comes from the cell, not from the area: a centred frame of 32 x 48 hangs at 16,
    // 24.
    DrawPiece({area->GetX() + fx, area->GetY() + fy, fw, fh}, {x, y, fw, fh},
              static_cast<float>(Trunc(ax * fw)), static_cast<float>(Trunc(ay * fh)));
  }
  // Scale and rotation are state of the layer and would carry over to whatever is drawn next. They
  // go back to 1 and 0, not to the values before the call.
  if (scaled) layer.SetScale(1, 1);
  if (rotated != 0) layer.SetRotation(0);
}

void TSprite::DrawOnImage(const ObjectPtr& target, int x, int y, int frame, const AlignPtr& alignment,
                          const ConstColorPtr& color) {
  if (frames <= 0) frame = -1;
  const float ax = alignment ? alignment->x : 0, ay = alignment ? alignment->y : 0;
  float px, py;
  if (frame < 0) {
    // The alignment is worked into the position, as no handle is passed on: a 40 wide area centred
    // at x 100 starts at 80.
    px = x - area->GetW() * ax;
    py = y - area->GetH() * ay;
  } else {
    px = static_cast<float>(Trunc(x - ax * frameW));
    py = static_cast<float>(Trunc(y - ay * frameH));
  }
  PixmapPtr pixels = GetPixmap(frame);
  if (!pixels) return;
  DrawImageOnImage(pixels, target, Trunc(px + offset->GetLeft()), Trunc(py + offset->GetTop()), color.get());
}

void TSprite::DrawResizedRect(RectF t, const RectF* source, int frame, int ignoreFrames,
                              const RectF* clip) const {
  // Zero sizes are placeholders: they are filled in below with the cell or the whole area.
  RectF s = source ? *source : RectF{};
  const float aw = area->GetW(), ah = area->GetH();
  if (frames <= 0 || ignoreFrames) frame = -1;
  if (frame >= 0 && frameW > 0 && frameH > 0) {
    // The source lies inside the frame's cell: the pieces of an animated nine-patch each read
    // their own part of the frame.
    const int perRow = FramesPerRow(false);
    s.x += static_cast<float>((frame % perRow) * frameW);
    s.y += static_cast<float>((frame / perRow) * frameH);
    if (s.w <= 0) s.w = static_cast<float>(frameW);
    if (s.h <= 0) s.h = static_cast<float>(frameH);
  } else {
    if (s.w <= 0) s.w = aw;
    if (s.h <= 0) s.h = ah;
  }
  // The source size is limited to the area, so an oversized request cannot read a strip wider or
  // higher than the sprite.
  s.w = std::min(aw, s.w);
  s.h = std::min(ah, s.h);
  // A target without a size is drawn at the size of its source, which DrawClipped relies on.
  if (t.w <= 0) t.w = s.w;
  if (t.h <= 0) t.h = s.h;
  if (AnyOffset()) {
    const Borders o = BordersOf(offset.get());
    // A source at the top edge stretches its target upwards by the offset, while one further down
    // only shifts its source. With a top offset of 4, a target at y 100 and 32 high becomes y 96
    // and 36 high.
    if (s.y == 0) {
      t.y -= o.top;
      t.h += o.top;
      s.h += o.top;
    } else {
      s.y += o.top;
    }
    if (s.x == 0) {
      t.x -= o.left;
      t.w += o.left;
      s.w += o.left;
    } else {
      s.x += o.left;
    }
    if (s.y + s.h >= ah - o.bottom) {
      s.h += o.bottom;
      t.h += o.bottom;
    }
  }
  // Drops only pieces that lie wholly outside the clip. Cutting one that overlaps in part is the
  // work of the viewport that DrawArea sets.
  if (clip && !Intersects(*clip, t)) return;
  // The target is brought to whole pixels: a start of 10.4 and a width of 5.2 become 10 and 6.
  DrawPiece({area->GetX() + s.x, area->GetY() + s.y, s.w, s.h},
            {std::floor(t.x), std::floor(t.y), std::ceil(t.w), std::ceil(t.h)}, 0, 0);
}

void TSprite::DrawResized(const TRectangle& target, const RectanglePtr& source, int frame, int ignoreFrames,
                          const RectanglePtr& clip) {
  // The converted rectangles are kept as locals because pointers to them are passed on, and they
  // have to live until the call returns.
  const RectF s = source ? AreaOf(*source) : RectF{}, c = clip ? AreaOf(*clip) : RectF{};
  DrawResizedRect(AreaOf(target), source ? &s : nullptr, frame, ignoreFrames, clip ? &c : nullptr);
}

void TSprite::DrawArea(float x, float y, float w, float h, int frame, int skipBorders,
                       const RectanglePtr& clip) {
  // Only -1 asks for the sprite's own size; other sizes of 0 or less end the call below without
  // drawing.
  if (w == -1) w = area->GetW();
  if (h == -1) h = area->GetH();
  if (frames <= 0) frame = -1;
  if (w <= 0 || h <= 0) return;
  const RectF clipRect = clip ? AreaOf(*clip) : RectF{};
  const RectF* clipped = clip ? &clipRect : nullptr;
  // Has to stay a named object, so the viewport remains limited until the drawing below is done.
  const ViewportClip limit(clipped);
  if (ninePatchEnabled) {
    DrawNinePatchArea(x, y, w, h, frame, skipBorders, clipped);
  } else {
    DrawResizedRect({x, y, w, h}, nullptr, frame, 0, clipped);
  }
}

void TSprite::DrawNinePatchArea(float x, float y, float w, float h, int frame, int skipBorders,
                                const RectF* clip) const {
  const Borders b = BordersOf(ninePatch_borderDimension.get());
  const float scale = ninePatch_borderDimensionScale;
  const float centerW = ninePatch_centerDimension ? ninePatch_centerDimension->x : 0;
  const float centerH = ninePatch_centerDimension ? ninePatch_centerDimension->y : 0;
  const auto skips = [skipBorders](int side) { return (skipBorders & side) != 0; };
  // The smallest size keeps a fifth of the centre (at least 2) between the borders drawn.
  const int minW = Trunc(area->GetW() - scale * (b.left + b.right));
  // With an area of 42, borders of 10 and 10 and scale 1, the centre is 22 and a fifth of it 4.4,
  // so a smaller size is raised to 24.4.
  const int minH = Trunc(area->GetH() - scale * (b.top + b.bottom));
  w = std::max(w, std::max(minW * 0.2f, 2.0f) +
                      scale * ((skips(BORDER_LEFT) ? 0 : b.left) + (skips(BORDER_RIGHT) ? 0 : b.right)));
  h = std::max(h, std::max(minH * 0.2f, 2.0f) +
                      scale * ((skips(BORDER_TOP) ? 0 : b.top) + (skips(BORDER_BOTTOM) ? 0 : b.bottom)));
  // Starts as if all borders were drawn: a width of 100 with borders of 10 and 10 leaves 80.
  // Skipping the left one below raises it to 90.
  float cw = w - scale * (b.left + b.right), ch = h - scale * (b.top + b.bottom);
  // Skipped borders give their room to the centre.
  Borders e = b;
  // The exchange hands over the border's room and sets it to 0 in e. The copy b keeps the full
  // borders, which the source positions still need.
  if (skips(BORDER_LEFT)) cw += std::exchange(e.left, 0.0f) * scale;
  if (skips(BORDER_RIGHT)) cw += std::exchange(e.right, 0.0f) * scale;
  if (skips(BORDER_TOP)) ch += std::exchange(e.top, 0.0f) * scale;
  if (skips(BORDER_BOTTOM)) ch += std::exchange(e.bottom, 0.0f) * scale;

  // One column or row of the grid: target start and size, source start and size (relative to the
  // area, past the marker pixel), and whether it is drawn.
  struct Band {
    int target, size;
    float source, sourceSize;
    bool drawn;
  };
  // Each start is built on the one before, so the bands join without gaps. With x 10, a left
  // border of 5 and scale 1.5, the first band starts at 10 with size 7 and the second starts at
  // 17.
  const int x0 = Trunc(x), x1 = Trunc(x0 + e.left * scale), x2 = Trunc(x1 + cw);
  const int y0 = Trunc(y), y1 = Trunc(y0 + e.top * scale), y2 = Trunc(y1 + ch);
  // The source skips the marker pixel: a left border of 10 and a centre of 20 put the centre at 11
  // and the right border at 31.
  const int sx1 = Trunc(1 + b.left), sx2 = Trunc(sx1 + centerW);
  const int sy1 = Trunc(1 + b.top), sy2 = Trunc(sy1 + centerH);
  // A border of 0 must not be drawn, because DrawResizedRect would read a source size of 0 as the
  // whole sprite.
  const Band columns[3] = {{x0, Trunc(e.left * scale), 1, b.left, e.left != 0},
                           {x1, Trunc(cw), static_cast<float>(sx1), centerW, true},
                           {x2, Trunc(e.right * scale), static_cast<float>(sx2), b.right, e.right != 0}};
  const Band rows[3] = {{y0, Trunc(e.top * scale), 1, b.top, e.top != 0},
                        {y1, Trunc(ch), static_cast<float>(sy1), centerH, true},
                        {y2, Trunc(e.bottom * scale), static_cast<float>(sy2), b.bottom, e.bottom != 0}};
  for (const Band& row : rows) {
    if (!row.drawn) continue;
    for (const Band& column : columns) {
      if (!column.drawn) continue;
      const RectF source{column.source, row.source, column.sourceSize, row.sourceSize};
      DrawResizedRect({static_cast<float>(column.target), static_cast<float>(row.target),
                       static_cast<float>(column.size), static_cast<float>(row.size)},
                      &source, frame, 0, clip);
    }
  }
}

void TSprite::DrawClipped(const TRectangle& part, const std::shared_ptr<const TVec2D>& from, int frame) {
  const RectF source{from ? from->x : 0, from ? from->y : 0, part.GetW(), part.GetH()};
  // The position of part is the place on the screen and its size the size of the source; the zeros
  // let the target take that same size.
  DrawResizedRect({part.GetX(), part.GetY(), 0, 0}, &source, frame, 0, nullptr);
}

// The tilings stop at once for a size or scale that would never cover the length.

void TSprite::TileDrawHorizontal(float x, float y, float w, float scale, int frame) {
  if (frames <= 0) frame = -1;
  // Written as a negated comparison so that a scale that is not a number also ends here, before
  // the loop.
  if (frameW <= 0 || !(scale > 0)) return;
  float fx, fy;
  FramePosition(frame, fx, fy);
  const float ox = offset->GetLeft(), oy = offset->GetTop();
  for (float rest = w; rest > 0;) {
    // The last piece is cut to what is left: a width of 100 with cells of 32 and scale 1 gives 32,
    // 32, 32 and 4.
    const float pw = std::min(static_cast<float>(frameW), rest);
    DrawPiece({area->GetX() + fx, area->GetY() + fy, pw, static_cast<float>(frameH)},
              {x + ox, y + oy, pw, area->GetH()}, 0, 0);
    // The scale lengthens the step only; the piece is passed on with its unscaled size.
    x += pw * scale;
    rest -= pw * scale;
  }
}

void TSprite::TileDrawVertical(float x, float y, float h, float scale) {
  const float aw = area->GetW(), ah = area->GetH();
  if (!(ah > 0) || !(scale > 0)) return;
  const float ox = offset->GetLeft(), oy = offset->GetTop();
  // A remainder below one pixel is not drawn. With an area 32 high, a height of 70.5 gives two
  // full pieces and one of 6.5, drawn 7 high.
  for (float rest = h; rest >= 1;) {
    const float ph = std::min(ah, rest);
    DrawPiece({area->GetX(), area->GetY(), aw, std::ceil(ph)}, {x + ox, y + oy, aw, std::ceil(ph)}, 0, 0);
    y += std::floor(ph * scale);
    rest -= ph * scale;
  }
}

void TSprite::TileDraw(float x, float y, int w, int h, float scale) {
  const float aw = area->GetW(), ah = area->GetH();
  if (!(aw > 0) || !(ah > 0) || !(scale > 0)) return;
  const float ox = offset->GetLeft(), oy = offset->GetTop();
  float rowY = y;
  // Rows run outside and columns inside, and each row starts again at x with the full width. An
  // area of 40 x 40 over 100 x 50 gives columns of 40, 40 and 20 in rows of 40 and 10, six pieces
  // in all.
  for (float restH = static_cast<float>(h); restH >= 1;) {
    const float ph = std::min(ah, restH);
    float columnX = x;
    for (float restW = static_cast<float>(w); restW > 0;) {
      const float pw = std::min(aw, restW);
      DrawPiece({area->GetX(), area->GetY(), std::ceil(pw), std::ceil(ph)},
                {columnX + ox, rowY + oy, std::ceil(pw), std::ceil(ph)}, 0, 0);
      columnX += std::floor(pw * scale);
      restW -= pw * scale;
    }
    rowY += std::floor(ph * scale);
    restH -= ph * scale;
  }
}

void InitModuleSprite() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on come first: the vectors and the type registration below follow
  // once they are up.
  InitModuleData();
  InitModuleRectangle();
  InitModuleColor();
  InitModuleImageHelper();
  InitModuleGraphicsManager();
  InitModuleLogger();
  InitModuleSpritePack();
  const float fractions[3] = {0.0f, 0.5f, 1.0f};
  // The remainder picks the column for x and the quotient the row for y: entry 5 becomes 1, 0.5,
  // the right edge at half height.
  for (int i = 0; i < 9; ++i) alignments[i] = TVec2D::Create(fractions[i % 3], fractions[i / 3]);
  RegisterType<TSprite>()
      .Constant(u"NINEPATCH_MARKER_WIDTH", TSprite::NINEPATCH_MARKER_WIDTH)
      .Constant(u"BORDER_NONE", TSprite::BORDER_NONE)
      .Constant(u"BORDER_LEFT", TSprite::BORDER_LEFT)
      .Constant(u"BORDER_RIGHT", TSprite::BORDER_RIGHT)
      .Constant(u"BORDER_TOP", TSprite::BORDER_TOP)
      .Constant(u"BORDER_BOTTOM", TSprite::BORDER_BOTTOM)
      .Constant(u"BORDER_ALL", TSprite::BORDER_ALL)
      .Field(u"offset", &TSprite::offset)
      .Field(u"padding", &TSprite::padding)
      .Field(u"area", &TSprite::area)
      .Field(u"id", &TSprite::id)
      .Field(u"name", &TSprite::name)
      .Field(u"frameW", &TSprite::frameW)
      .Field(u"frameH", &TSprite::frameH)
      .Field(u"frames", &TSprite::frames)
      .Field(u"rotated", &TSprite::rotated)
      .Field(u"parent", &TSprite::parent)
      .Field(u"_pix", &TSprite::_pix)
      .Field(u"ninePatchEnabled", &TSprite::ninePatchEnabled)
      .Field(u"ninePatch_centerDimension", &TSprite::ninePatch_centerDimension)
      .Field(u"ninePatch_borderDimension", &TSprite::ninePatch_borderDimension)
      .Field(u"ninePatch_contentBorder", &TSprite::ninePatch_contentBorder)
      .Field(u"ninePatch_borderDimensionScale", &TSprite::ninePatch_borderDimensionScale)
      .Method(u"Init", &TSprite::Init)
      .Method(u"InitFromImage", &TSprite::InitFromImage)
      .Function(u"InitFromConfig", &TSprite::InitFromConfig)
      .Method(u"SetImageContent", &TSprite::SetImageContent)
      .Method(u"GetName", &TSprite::GetName)
      .Method(u"SetPadding", &TSprite::SetPadding)
      .Method(u"IsNinePatchEnabled", &TSprite::IsNinePatchEnabled)
      .Method(u"EnableNinePatch", &TSprite::EnableNinePatch)
      .Method(u"GetNinePatchBorderDimension", &TSprite::GetNinePatchBorderDimension)
      .Method(u"GetNinePatchContentBorder", &TSprite::GetNinePatchContentBorder)
      .Method(u"ReadNinePatchMarker", &TSprite::ReadNinePatchMarker)
      .Method(u"GetImage", &TSprite::GetImage)
      .Method(u"GetFrameImage", &TSprite::GetFrameImage)
      .Method(u"GetPixmap", &TSprite::GetPixmap)
      .Method(u"GetImageCopy", &TSprite::GetImageCopy)
      .Method(u"GetColorizedImage", &TSprite::GetColorizedImage)
      .Method(u"ClearImageData", &TSprite::ClearImageData)
      .Method(u"GetMinWidth", &TSprite::GetMinWidth)
      .Method(u"GetWidth", &TSprite::GetWidth)
      .Method(u"GetMinHeight", &TSprite::GetMinHeight)
      .Method(u"GetHeight", &TSprite::GetHeight)
      .Method(u"GetFramePos", &TSprite::GetFramePos)
      .Method(u"Colorize", &TSprite::Colorize)
      .Method(u"PixelIsOpaque", &TSprite::PixelIsOpaque)
      .Method(u"DrawOnImage", &TSprite::DrawOnImage)
      .Method(u"DrawArea", &TSprite::DrawArea)
      .Method(u"DrawResized", &TSprite::DrawResized)
      .Method(u"DrawClipped", &TSprite::DrawClipped)
      .Method(u"TileDrawHorizontal", &TSprite::TileDrawHorizontal)
      .Method(u"TileDrawVertical", &TSprite::TileDrawVertical)
      .Method(u"TileDraw", &TSprite::TileDraw)
      .Method(u"Draw", &TSprite::Draw);
}
