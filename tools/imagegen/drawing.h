// The drawing kit of the data set's picture generator: colours, shapes as signed distances, a
// canvas that paints them with one pixel of smoothing, and the sheets that pack sprites in rows
// (nine-patches with their marker pixels) together with the resource XML that names them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Qelt/platform/pixmap.h"
#include "Qelt/platform/text.h"

namespace imagegen {

// Colours ---------------------------------------------------------------------------------------

struct Rgba {
  double r, g, b, a = 1.0;
};

// Shapes as signed distances (negative inside) -----------------------------------------------------

using Shape = std::function<double(double, double)>;

Shape RoundBox(double x0, double y0, double x1, double y1, double radius);
// A convex polygon with its points in clockwise order on screen (y down).
Shape Polygon(std::vector<std::pair<double, double>> points);
// A line through the points with round ends, radius wide on each side.
Shape Stroke(std::vector<std::pair<double, double>> points, double radius);
Shape Union(Shape a, Shape b);
Shape Intersection(Shape a, Shape b);
Shape Inset(Shape shape, double width);
Shape Moved(Shape shape, double dx, double dy);
Shape Above(double limit);
Shape Below(double limit);
Shape Circle(double cx, double cy, double radius);
// The shape with its inside taken away where the other shape lies.
Shape Without(Shape shape, Shape hole);

// Painting ---------------------------------------------------------------------------------------

// A picture being drawn: straight (not premultiplied) colours, composited with "over".
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height, Rgba{0, 0, 0, 0}) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Covers each pixel by the shape's share of it (from the distance at its centre).
  // Only the pixels of the clip rectangle are painted (the whole picture unless one is set): large
  // pictures of many small shapes paint each shape over its own area.
  void Paint(const Shape& shape, const Rgba& color) {
    for (int y = std::max(0, clip_[1]); y < std::min(height_, clip_[3]); ++y) {
      for (int x = std::max(0, clip_[0]); x < std::min(width_, clip_[2]); ++x) {
        const double coverage = std::clamp(0.5 - shape(x + 0.5, y + 0.5), 0.0, 1.0);
        if (coverage > 0) Over(pixels_[y * width_ + x], color, coverage * color.a);
      }
    }
  }
  void SetClip(int x0, int y0, int x1, int y1) { clip_ = {x0, y0, x1, y1}; }
  void ResetClip() { clip_ = {0, 0, width_, height_}; }

  // The shape in the outline colour with its inside, width narrower, in the fill colour.
  void Outlined(const Shape& shape, const Rgba& outline, const Rgba& fill, double width = 1.0) {
    Paint(shape, outline);
    Paint(Inset(shape, width), fill);
  }

  // Copies the picture into the pixmap at (x, y), rounding each channel.
  void CopyTo(TPixmap& pixmap, int x, int y) const {
    for (int j = 0; j < height_; ++j) {
      for (int i = 0; i < width_; ++i) {
        const Rgba& p = pixels_[j * width_ + i];
        const auto byte = [](double v) {
          return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        const uint32_t alpha = byte(p.a * 255);
        const uint32_t argb =
            alpha == 0 ? 0 : (alpha << 24) | (byte(p.r) << 16) | (byte(p.g) << 8) | byte(p.b);
        pixmap.WritePixel(x + i, y + j, argb);
      }
    }
  }

 private:
  static void Over(Rgba& target, const Rgba& color, double alpha) {
    const double out = alpha + target.a * (1 - alpha);
    if (out <= 0) return;
    const auto mix = [&](double s, double t) { return (s * alpha + t * target.a * (1 - alpha)) / out; };
    target = {mix(color.r, target.r), mix(color.g, target.g), mix(color.b, target.b), out};
  }

  int width_, height_;
  std::array<int, 4> clip_{0, 0, width_, height_};  // x0, y0, x1, y1 (exclusive)
  std::vector<Rgba> pixels_;
};

// A picture of the size, drawn by draw.
PixmapPtr Picture(int width, int height, const std::function<void(Canvas&)>& draw);

// Sheets of nine-patch sprites ---------------------------------------------------------------------

// Four widths in the order the nine-patch rectangles keep them.
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct GuiSprite {
  const char* name;
  int width, height;  // the picture, without markers
  bool ninePatch;
  Borders borders;  // fixed parts of a nine-patch
  Borders content;  // content insets of a nine-patch (all 0: no content markers)
  std::function<void(Canvas&)> draw;
};

struct Placed {
  const GuiSprite* sprite;
  int x, y, w, h;  // the area in the sheet, markers included
};

constexpr int kSheetWidth = 256;
constexpr int kGap = 2;

struct Cell {
  int x, y;
};

// The marker row or column of a nine-patch side: marked from 1 + before to length - after.
void Markers(TPixmap& sheet, int x, int y, int length, int before, int after, bool horizontal);
// Places rectangles of the sizes in rows in their order, kGap apart and from the sheet's edges.
std::vector<Cell> PackRows(const std::vector<std::pair<int, int>>& sizes, int sheetWidth, int& sheetHeight);
// Rows of sprites in declaration order.
std::vector<Placed> Layout(const std::vector<GuiSprite>& sprites, int& sheetHeight,
                           int sheetWidth = kSheetWidth);
PixmapPtr DrawSheet(const std::vector<Placed>& placed, int height, int sheetWidth = kSheetWidth);

// Resource XML ----------------------------------------------------------------------------------

// One sprite of a pack: its name, area in the sheet and further attributes (each with a leading
// space).
std::string SpriteXml(const std::string& name, int x, int y, int w, int h, const std::string& more);

// One sprite pack of a resource file: its name, the sheet and its sprites' elements.
struct PackOfXml {
  std::string name, url, sprites;
};

// A resource file of sprite packs; comment is the file's opening comment without its markers.
std::string PackXml(const std::string& comment, const std::vector<PackOfXml>& packs);

// Sheets of plain sprites -------------------------------------------------------------------------

struct WorldSprite {
  const char* name;
  int width, height;  // the whole area (all frames)
  int frames;         // 0: a single picture
  std::function<void(Canvas&)> draw;
};

// A repeatable stream of numbers for scattering details (a linear congruential generator).
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed) {}
  // A number from low to high.
  double Next(double low, double high) {
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * (state_ >> 8) / 16777216.0;
  }

 private:
  uint32_t state_;
};

struct PlacedWorld {
  const WorldSprite* sprite;
  int x, y;
};

// The sprites of one sheet, placed in rows.
struct WorldSheet {
  std::vector<WorldSprite> sprites;
  int width = 0, height = 0;
  std::vector<PlacedWorld> placed;
};

WorldSheet LayOut(std::vector<WorldSprite> sprites, int width);
PixmapPtr DrawWorldSheet(const WorldSheet& layout);
// The sprite elements of the sheet's pack.
std::string SpritesXml(const WorldSheet& layout);

// Output ----------------------------------------------------------------------------------------

// A file the generator writes.
struct Output {
  String path;  // relative to the data folder
  PixmapPtr picture;
  std::string text;  // when there is no picture
};

}  // namespace imagegen
