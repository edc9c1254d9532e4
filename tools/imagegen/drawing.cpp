/*
 * Builds shapes as closures over their parameters, packs sprite pictures into sheets and writes
 * the XML that cuts them out again. A shape is only a distance function, so the combining
 * functions wrap other shapes and nothing is computed until a Canvas samples the result at pixel
 * centres. Sprite lists go through PackRows by way of Layout or LayOut; the placements then drive
 * the drawing, and for world sprites the XML too, so that picture and coordinates agree.
 * Placements hold pointers to the sprites, so the list behind them must stay alive and unchanged
 * until the last use.
 */
#include "imagegen/drawing.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

// Measures to the box shrunk by radius on each side, then takes radius off, which rounds the
// corners. For a 10 x 10 box at the origin with radius 2, the corner (0, 0) gives qx = qy = 2, a
// hypot of 2.83 and so 0.83 outside. The min term supplies the negative depth where qx and qy are
// both below 0.
Shape RoundBox(double x0, double y0, double x1, double y1, double radius) {
  return [=](double x, double y) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double qx = std::abs(x - cx) - (x1 - x0) / 2 + radius;
    const double qy = std::abs(y - cy) - (y1 - y0) / 2 + radius;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

// A convex polygon with its points in clockwise order on screen (y down).
Shape Polygon(std::vector<std::pair<double, double>> points) {
  return [points](double x, double y) {
    double inside = -1e9, nearest = 1e9;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto [ax, ay] = points[i];
      const auto [bx, by] = points[(i + 1) % points.size()];
      const double ex = bx - ax, ey = by - ay, length = std::hypot(ex, ey);
      inside = std::max(inside, ((x - ax) * ey - (y - ay) * ex) / length);  // > 0: outside the edge
      // Clamping t to the edge's ends measures a point beyond a corner to that corner, not to the
      // edge's endless line.
      const double t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (length * length), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(x - ax - t * ex, y - ay - t * ey));
    }
    return inside > 0 ? nearest : inside;
  };
}

// A line through the points with round ends, radius wide on each side.
Shape Stroke(std::vector<std::pair<double, double>> points, double radius) {
  return [points, radius](double x, double y) {
    double nearest = 1e9;
    // Stops one short of the last point, so the line stays open, where Polygon wraps its index to
    // close the outline. Fewer than two points leave the distance near 1e9, which paints nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const auto [ax, ay] = points[i];
      const auto [bx, by] = points[i + 1];
      const double ex = bx - ax, ey = by - ay;
      const double t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(x - ax - t * ex, y - ay - t * ey));
    }
    return nearest - radius;
  };
}

Shape Union(Shape a, Shape b) {
  return [a, b](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Shape Intersection(Shape a, Shape b) {
  return [a, b](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
// Adding width moves the zero line inwards, so the shape shrinks on each side.
Shape Inset(Shape shape, double width) {
  return [shape, width](double x, double y) { return shape(x, y) + width; };
}
Shape Moved(Shape shape, double dx, double dy) {
  return [shape, dx, dy](double x, double y) { return shape(x - dx, y - dy); };
}
// y grows downwards, so the result is negative, and thus inside, for y smaller than limit.
Shape Above(double limit) {
  return [limit](double, double y) { return y - limit; };
}
Shape Below(double limit) {
  return [limit](double, double y) { return limit - y; };
}
Shape Circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; };
}
// The shape with its inside taken away where the other shape lies.
Shape Without(Shape shape, Shape hole) {
  // Negating the hole's distance swaps its inside and outside, so this is an intersection with
  // everything but the hole.
  return [shape, hole](double x, double y) { return std::max(shape(x, y), -hole(x, y)); };
}

PixmapPtr Picture(int width, int height, const std::function<void(Canvas&)>& draw) {
  Canvas canvas(width, height);
  draw(canvas);
  auto pixmap = TPixmap::Create(width, height, PF_RGBA8888);
  canvas.CopyTo(*pixmap, 0, 0);
  return pixmap;
}

// The marker row or column of a nine-patch side: marked from 1 + before to length - after.
void Markers(TPixmap& sheet, int x, int y, int length, int before, int after, bool horizontal) {
  if (before == 0 && after == 0) return;
  // The extra 1 skips the sheet's marker corner, as the picture starts one pixel further in. With
  // length 10 and 3 before and after, i runs from 4 to 7, marking the picture's four middle
  // pixels.
  for (int i = 1 + before; i <= length - after; ++i) {
    sheet.WritePixel(horizontal ? x + i : x, horizontal ? y : y + i, 0xFF000000u);
  }
}

// Places rectangles of the sizes in rows in their order, kGap apart and from the sheet's edges.
std::vector<Cell> PackRows(const std::vector<std::pair<int, int>>& sizes, int sheetWidth, int& sheetHeight) {
  std::vector<Cell> cells;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const auto& [w, h] : sizes) {
    // A row must also leave the gap at the right edge. On a 256 wide sheet, sprites 100 wide go to
    // x = 2 and 104; the third would need 206 + 100 + 2 = 308, so it starts the next row at x = 2.
    if (x + w + kGap > sheetWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    cells.push_back({x, y});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  // Closes the last row, which no wrap has added to y. An empty list gives a height of 2 * kGap.
  sheetHeight = y + rowHeight + kGap;
  return cells;
}

// Rows of sprites in declaration order.
std::vector<Placed> Layout(const std::vector<GuiSprite>& sprites, int& sheetHeight, int sheetWidth) {
  std::vector<std::pair<int, int>> sizes;
  for (const GuiSprite& sprite : sprites) {
    // Room for one marker pixel on each side of the picture.
    const int extra = sprite.ninePatch ? 2 : 0;
    sizes.emplace_back(sprite.width + extra, sprite.height + extra);
  }
  const std::vector<Cell> cells = PackRows(sizes, sheetWidth, sheetHeight);
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    placed.push_back({&sprites[i], cells[i].x, cells[i].y, sizes[i].first, sizes[i].second});
  }
  return placed;
}

PixmapPtr DrawSheet(const std::vector<Placed>& placed, int height, int sheetWidth) {
  auto sheet = TPixmap::Create(sheetWidth, height, PF_RGBA8888);
  for (const Placed& p : placed) {
    const GuiSprite& s = *p.sprite;
    Canvas canvas(s.width, s.height);
    s.draw(canvas);
    const int inset = s.ninePatch ? 1 : 0;
    canvas.CopyTo(*sheet, p.x + inset, p.y + inset);
    if (!s.ninePatch) continue;
    // The top row and left column mark the part that stretches, from borders; the bottom row and
    // right column mark the content area, from content.
    Markers(*sheet, p.x, p.y, s.width, s.borders.left, s.borders.right, true);
    Markers(*sheet, p.x, p.y, s.height, s.borders.top, s.borders.bottom, false);
    Markers(*sheet, p.x, p.y + p.h - 1, s.width, s.content.left, s.content.right, true);
    Markers(*sheet, p.x + p.w - 1, p.y, s.height, s.content.top, s.content.bottom, false);
  }
  return sheet;
}

// One sprite of a pack: its name, area in the sheet and further attributes (each with a leading
// space).
std::string SpriteXml(const std::string& name, int x, int y, int w, int h, const std::string& more) {
  return "\t\t\t<sprite name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"" + more + " />\n";
}

// A resource file of sprite packs; comment is the file's opening comment without its markers.
std::string PackXml(const std::string& comment, const std::vector<PackOfXml>& packs) {
  // The comment must not contain a double hyphen, which XML forbids inside comments.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + comment + " -->\n<resources>\n";
  for (const PackOfXml& pack : packs) {
    xml += "\t<spritepack name=\"" + pack.name + "\" url=\"" + pack.url + "\">\n\t\t<children>\n" +
           pack.sprites + "\t\t</children>\n\t</spritepack>\n";
  }
  return xml + "</resources>\n";
}

WorldSheet LayOut(std::vector<WorldSprite> sprites, int width) {
  WorldSheet sheet{std::move(sprites), width, 0, {}};
  std::vector<std::pair<int, int>> sizes;
  for (const WorldSprite& sprite : sheet.sprites) sizes.emplace_back(sprite.width, sprite.height);
  const std::vector<Cell> cells = PackRows(sizes, width, sheet.height);
  // The pointers go into sheet.sprites itself, not the parameter, which has been moved from.
  // Moving the WorldSheet keeps them valid, but a copy's placements would still point into the
  // original's sprites.
  for (std::size_t i = 0; i < sheet.sprites.size(); ++i)
    sheet.placed.push_back({&sheet.sprites[i], cells[i].x, cells[i].y});
  return sheet;
}

PixmapPtr DrawWorldSheet(const WorldSheet& layout) {
  auto sheet = TPixmap::Create(layout.width, layout.height, PF_RGBA8888);
  for (const PlacedWorld& p : layout.placed) {
    Canvas canvas(p.sprite->width, p.sprite->height);
    p.sprite->draw(canvas);
    canvas.CopyTo(*sheet, p.x, p.y);
  }
  return sheet;
}

std::string SpritesXml(const WorldSheet& layout) {
  std::string sprites;
  for (const PlacedWorld& p : layout.placed) {
    const WorldSprite& s = *p.sprite;
    sprites += SpriteXml(s.name, p.x, p.y, s.width, s.height,
                         s.frames > 0 ? " frames=\"" + std::to_string(s.frames) + "\"" : "");
  }
  return sprites;
}

}  // namespace imagegen
