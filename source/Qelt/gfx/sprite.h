// TSprite: a named rectangle (the area) of a sprite pack's sheet, with optional animation frames
// of equal size, an offset, padding, a rotation in the sheet and nine-patch borders read from a
// one-pixel marker frame. Offset, padding and nine-patch borders are rectangles holding four border
// widths: top, left, bottom and right in x, y, w and h.
//
// Drawing goes to the drawing layer in designed coordinates, with its current colour, alpha, blend,
// origin and viewport. Draw is the standard call; DrawArea fills a rectangle (nine-patches
// stretch their centre, plain sprites scale).
//
// The alignment vectors ALIGN_TOP_LEFT .. ALIGN_BOTTOM_RIGHT give x and y as fractions of the drawn
// size (0 left or top, 1 right or bottom). They are shared by every caller and cannot change: they
// are const references to pointers to const vectors, made by InitModuleSprite. Take a Copy() where
// a changeable vector is needed.
#pragma once

#include <memory>

#include "Qelt/core/data.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/imagehelper.h"
#include "Qelt/gfx/spritepack.h"

using AlignPtr = std::shared_ptr<const TVec2D>;
using RectanglePtr = std::shared_ptr<TRectangle>;
using ConstColorPtr = std::shared_ptr<const TColor>;

extern const AlignPtr& ALIGN_TOP_LEFT;
extern const AlignPtr& ALIGN_TOP_CENTER;
extern const AlignPtr& ALIGN_TOP_RIGHT;
extern const AlignPtr& ALIGN_CENTER_LEFT;
extern const AlignPtr& ALIGN_CENTER;
extern const AlignPtr& ALIGN_CENTER_RIGHT;
extern const AlignPtr& ALIGN_BOTTOM_LEFT;
extern const AlignPtr& ALIGN_BOTTOM_CENTER;
extern const AlignPtr& ALIGN_BOTTOM_RIGHT;

class TSprite : public TObject {
  ZEVRA_TYPE(TSprite, TObject)

  static constexpr int NINEPATCH_MARKER_WIDTH = 1;
  static constexpr int BORDER_NONE = 0;
  static constexpr int BORDER_LEFT = 1;
  static constexpr int BORDER_RIGHT = 2;
  static constexpr int BORDER_TOP = 4;
  static constexpr int BORDER_BOTTOM = 8;
  static constexpr int BORDER_ALL = 15;

  RectanglePtr offset = std::make_shared<TRectangle>();   // shift when drawing (border form)
  RectanglePtr padding = std::make_shared<TRectangle>();  // taken off the width (border form)
  RectanglePtr area = std::make_shared<TRectangle>();     // in the sheet, markers included
  int id = 0;
  String name;
  int frameW = 0;
  int frameH = 0;
  int frames = 0;   // 0 or less: not animated
  int rotated = 0;  // degrees turned in the sheet: 0, 90 or -90
  SpritePackPtr parent;
  PixmapPtr _pix;  // cached pixels for marker reading and pixel tests
  int ninePatchEnabled = 0;
  std::shared_ptr<TVec2D> ninePatch_centerDimension;
  RectanglePtr ninePatch_borderDimension;  // fixed border widths (border form)
  RectanglePtr ninePatch_contentBorder;    // content insets (border form)
  float ninePatch_borderDimensionScale = 1.0f;

  // Construction. Init does not add the sprite to the pack; area and offset are copied.
  TSprite& Init(const SpritePackPtr& pack, StringView spriteName, const RectanglePtr& spriteArea,
                const RectanglePtr& spriteOffset = nullptr, int frameCount = 0,
                const std::shared_ptr<const TVec2D>& frameDimension = nullptr, int spriteId = 0);
  // A sprite over the whole image in a new pack "<name>_pack". A null image logs and raises
  // "TSprite.InitFromImage: Image is null. Cannot create "<name>"."
  TSprite& InitFromImage(const ImagePtr& image, StringView spriteName, int frameCount);
  // A sprite from a configuration record (keys as the sprite loader reads them); null for a null
  // record. A sheet that cannot be loaded logs and raises "TSprite.InitFromConfig: Image is null.
  // Cannot create "<name>" out of "<url>"."; the tool's main turns that into its exit.
  static std::shared_ptr<TSprite> InitFromConfig(const std::shared_ptr<TData>& data);

  // Pixels. Every rectangle read or written is limited to the sheet.
  // Clears the area in the sheet, then paints the image tinted with the colour (multiply) on it.
  void SetImageContent(const ObjectPtr& image, const ConstColorPtr& color);
  const String& GetName() const { return name; }
  void SetPadding(const RectanglePtr& rect);
  int IsNinePatchEnabled() const { return ninePatchEnabled; }
  // Reads the marker frame; 1 when any marker was found (the sprite is then a nine-patch).
  int EnableNinePatch();
  // The border widths and content insets; an all-zero rectangle is made and kept when none exists.
  const RectanglePtr& GetNinePatchBorderDimension();
  const RectanglePtr& GetNinePatchContentBorder();
  // side 0: the border markers (top row, left column); 1: the content markers (bottom row, right
  // column). The widths as (top, left, bottom, right).
  RectanglePtr ReadNinePatchMarker(int side);
  // frame >= 0: GetFrameImage. Otherwise a new image of the area, without the nine-patch border
  // widths unless wholeArea.
  ImagePtr GetImage(int frame = -1, int wholeArea = 0);
  // A new image of one frame (frame 0 when not animated).
  ImagePtr GetFrameImage(int frame);
  // The sheet's pixels of the area (frame < 0 or no frames) or of a frame, shared with the sheet.
  // Raises "TSprite.GetPixmap() failed: invalid parent.image" when the pack has no image.
  PixmapPtr GetPixmap(int frame = -1);
  // Sets the drawing layer's mask colour to magenta (and leaves it); a copy of the area's pixels
  // as an animated image of the frames (animated and more than one frame) or as one image.
  ImagePtr GetImageCopy(int animated = 1);
  ImagePtr GetColorizedImage(const ConstColorPtr& color, int frame = -1, int mode = 0);
  // Sets the area's pixels in the sheet to transparent.
  void ClearImageData();

  // Sizes (see the size rules in the implementation); rotated sprites swap width and height.
  int GetMinWidth(int withOffset = 1) const;
  int GetWidth(int withOffset = 1) const;
  int GetMinHeight(int withOffset = 1) const;
  int GetHeight(int withOffset = 1) const;
  // The position of a frame relative to the area; (0, 0) for frame < 0.
  std::shared_ptr<TVec2D> GetFramePos(int frame) const;
  // Tints the sprite's pixels in place (multiply).
  void Colorize(const ConstColorPtr& color);
  // The alpha (0-255) of the sprite's pixel; outside the frame it writes "out of bounds: x, y" to
  // the standard output and gives 0.
  int PixelIsOpaque(int x, int y);

  // Drawing.
  // Paints the sprite's pixels onto an image or pixmap (alignment: top left when null).
  void DrawOnImage(const ObjectPtr& target, int x, int y, int frame = -1, const AlignPtr& alignment = nullptr,
                   const ConstColorPtr& color = nullptr);
  // Fills (x, y, w, h); w or h -1 means the area's size. skipBorders (BORDER_* bits) leaves out
  // nine-patch borders; a clip limits the viewport while drawing.
  void DrawArea(float x, float y, float w = -1, float h = -1, int frame = -1, int skipBorders = 0,
                const RectanglePtr& clip = nullptr);
  // The source part (relative to the area, or to the frame's cell with a frame; the whole area or
  // frame when null) scaled into target.
  void DrawResized(const TRectangle& target, const RectanglePtr& source = nullptr, int frame = -1,
                   int ignoreFrames = 0, const RectanglePtr& clip = nullptr);
  // The part.w x part.h piece starting at from (default (0, 0)) in the sprite (in the frame's cell
  // with a frame), unscaled at part's position.
  void DrawClipped(const TRectangle& part, const std::shared_ptr<const TVec2D>& from = nullptr,
                   int frame = -1);
  void TileDrawHorizontal(float x, float y, float w, float scale = 1, int frame = -1);
  void TileDrawVertical(float x, float y, float h, float scale = 1);
  void TileDraw(float x, float y, int w, int h, float scale = 1);
  void Draw(float x, float y, int frame = -1, const AlignPtr& alignment = nullptr, float scale = 1,
            int ignoreFrames = 0);

  // The sheet, or null without a pack or image.
  TImage* Sheet() const { return parent ? parent->image.get() : nullptr; }

 private:
  struct Borders {
    float top = 0, left = 0, bottom = 0, right = 0;
  };

  static Borders BordersOf(const TRectangle* rect);
  bool AnyOffset() const;
  bool IsQuarterTurned() const;
  // The number of frames in a row of the area, at least 1 (area width / frameW, rounded up or
  // down).
  int FramesPerRow(bool roundUp) const;
  void FramePosition(int frame, float& x, float& y) const;
  // The sheet rectangle of a frame as image and pixel access use it.
  RectF FrameRect(int frame) const;
  // The area without the nine-patch border widths.
  RectF InnerRect();
  // The rectangle limited to the sheet; false when nothing of it lies on the sheet.
  bool LimitToSheet(RectF& rect) const;
  // The sheet's pixels of the rectangle (limited to the sheet), shared with the sheet.
  PixmapPtr SheetPixels(RectF rect, bool forWriting);
  ImagePtr ImageOfRect(RectF rect);
  // Clears the rectangle of the sheet and paints the picture (image or pixmap) at its top-left
  // corner, cut to the rectangle.
  void ReplacePixels(RectF rect, const ObjectPtr& picture);
  // Draws the sheet's texels src into dst with the handle (hx, hy) in source pixels.
  void DrawPiece(const RectF& src, const RectF& dst, float hx, float hy) const;
  void DrawResizedRect(RectF target, const RectF* source, int frame, int ignoreFrames,
                       const RectF* clip) const;
  void DrawNinePatchArea(float x, float y, float w, float h, int frame, int skipBorders,
                         const RectF* clip) const;
};

using SpritePtr = std::shared_ptr<TSprite>;

void InitModuleSprite();
