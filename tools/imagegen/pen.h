// Drawing helpers of the generated sheets: colours, a pen that fills boxes and discs clipped to a
// cell of a pixmap, and the resource line of one sprite.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Qelt/platform/pixmap.h"

namespace imagegen {

struct Rgb {
  int r, g, b;
};

inline uint32_t Argb(const Rgb& c, int alpha = 255) {
  return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(c.r) << 16) |
         (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

inline Rgb Shade(const Rgb& c, double factor) {
  const auto f = [factor](int v) { return std::clamp(static_cast<int>(std::lround(v * factor)), 0, 255); };
  return {f(c.r), f(c.g), f(c.b)};
}

// A pen on a pixmap with an origin: filled boxes and discs, clipped to the cell.
class Pen {
 public:
  Pen(TPixmap& pixmap, int x0, int y0, int w, int h) : p_(pixmap), x0_(x0), y0_(y0), w_(w), h_(h) {}
  void Box(int x, int y, int w, int h, const Rgb& c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Dot(i, j, c);
  }
  void Disc(double cx, double cy, double r, const Rgb& c) {
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i)
        if (std::hypot(i + 0.5 - cx, j + 0.5 - cy) <= r) Dot(i, j, c);
  }
  void Dot(int x, int y, const Rgb& c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) p_.WritePixel(x0_ + x, y0_ + y, Argb(c));
  }

 private:
  TPixmap& p_;
  int x0_, y0_, w_, h_;
};

// A <sprite> line of a sprite pack, indented for <resources>; frames above 1 are written.
inline std::string Sprite(const std::string& name, int x, int y, int w, int h, int frames) {
  return "\t\t\t<sprite name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"" +
         (frames > 1 ? " frames=\"" + std::to_string(frames) + "\"" : std::string()) + " />\n";
}

}  // namespace imagegen
