#include "Qelt/platform/softwarerenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Round(x / 255) for x in 0..65025.
inline int Div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

int ClampByte(int value) { return std::clamp(value, 0, 255); }

int AlphaByte(float alpha) {
  if (!(alpha > 0)) return 0;
  if (alpha >= 1) return 255;
  return static_cast<int>(std::floor(alpha * 255.0f + 0.5f));
}

// ceil(value) as an int, kept within +-2^30 (NaN gives the lower bound), for pixel bounds.
int CeilToInt(double value) {
  constexpr double kLimit = 1 << 30;
  if (!(value > -kLimit)) return -(1 << 30);
  if (value > kLimit) return 1 << 30;
  return static_cast<int>(std::ceil(value));
}

inline int FastFloor(double value) {
  const int i = static_cast<int>(value);
  return i - (value < i ? 1 : 0);
}

struct Paint {
  int r, g, b, a;
};

Paint PaintOf(const DrawState& state) {
  return {ClampByte(state.colorR), ClampByte(state.colorG), ClampByte(state.colorB),
          AlphaByte(state.alpha)};
}

// Writes one source pixel (colour and alpha 0..255) onto the destination's red, green and blue.
template <int Blend>
inline void Put(uint8_t* d, int r, int g, int b, int a) {
  if constexpr (Blend == SOLIDBLEND) {
    d[0] = static_cast<uint8_t>(r);
    d[1] = static_cast<uint8_t>(g);
    d[2] = static_cast<uint8_t>(b);
  } else if constexpr (Blend == MASKBLEND) {
    if (a >= 128) Put<SOLIDBLEND>(d, r, g, b, a);
  } else if constexpr (Blend == LIGHTBLEND) {
    d[0] = static_cast<uint8_t>(std::min(255, d[0] + Div255(r * a)));
    d[1] = static_cast<uint8_t>(std::min(255, d[1] + Div255(g * a)));
    d[2] = static_cast<uint8_t>(std::min(255, d[2] + Div255(b * a)));
  } else {
    if (a == 0) return;
    if (a == 255) return Put<SOLIDBLEND>(d, r, g, b, a);
    const int ia = 255 - a;
    d[0] = static_cast<uint8_t>(Div255(r * a + d[0] * ia));
    d[1] = static_cast<uint8_t>(Div255(g * a + d[1] * ia));
    d[2] = static_cast<uint8_t>(Div255(b * a + d[2] * ia));
  }
}

// Calls f with the blend mode as a compile-time constant; unknown modes blend by alpha.
template <class F>
void WithBlend(int blend, F&& f) {
  switch (blend) {
    case MASKBLEND: return f(std::integral_constant<int, MASKBLEND>{});
    case SOLIDBLEND: return f(std::integral_constant<int, SOLIDBLEND>{});
    case LIGHTBLEND: return f(std::integral_constant<int, LIGHTBLEND>{});
    default: return f(std::integral_constant<int, ALPHABLEND>{});
  }
}

// Limits a pixel range [x0, x1) to the clip; false when nothing is left.
bool ClipSpan(const IntRect& clip, int& x0, int& x1) {
  x0 = std::max(x0, clip.x);
  x1 = std::min(x1, clip.x + clip.w);
  return x0 < x1;
}

// Narrows [lo, hi) to the x where base + k * x lies in [a, b).
void Narrow(double& lo, double& hi, double base, double k, double a, double b) {
  if (k > 0) {
    lo = std::max(lo, (a - base) / k);
    hi = std::min(hi, (b - base) / k);
  } else if (k < 0) {
    lo = std::max(lo, (b - base) / k);
    hi = std::min(hi, (a - base) / k);
  } else if (!(base >= a && base < b)) {
    hi = lo;
  }
}

// Rows from the device y range [top, bottom] of a shape, limited to the clip.
void RowRange(const IntRect& clip, double top, double bottom, int& y0, int& y1) {
  y0 = std::max(clip.y, CeilToInt(top - 0.5));
  y1 = std::min(clip.y + clip.h, CeilToInt(bottom - 0.5));
}

// The pixels whose centres map, through the inverse of map, into [u0, u1) x [v0, v1). For each
// row span(y, x0, x1, u, v, du, dv) gets the shape coordinates of the first pixel's centre and
// their step per pixel.
template <class F>
void ForParallelogram(const Affine& map, double u0, double u1, double v0, double v1,
                      const IntRect& clip, F&& span) {
  if (u0 > u1) std::swap(u0, u1);
  if (v0 > v1) std::swap(v0, v1);
  if (!(u0 < u1 && v0 < v1) || !map.IsUsable()) return;
  const Affine inv = map.Inverse();
  const double ys[4] = {map.Y(u0, v0), map.Y(u1, v0), map.Y(u0, v1), map.Y(u1, v1)};
  int y0, y1;
  RowRange(clip, *std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4), y0, y1);
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    const double ur = inv.b * yc + inv.tx, vr = inv.d * yc + inv.ty;
    double lo = -1e18, hi = 1e18;
    Narrow(lo, hi, ur, inv.a, u0, u1);
    Narrow(lo, hi, vr, inv.c, v0, v1);
    if (!(lo < hi)) continue;
    int x0 = CeilToInt(lo - 0.5), x1 = CeilToInt(hi - 0.5);
    if (!ClipSpan(clip, x0, x1)) continue;
    const double xc = x0 + 0.5;
    span(y, x0, x1, ur + inv.a * xc, vr + inv.c * xc, inv.a, inv.c);
  }
}

// The pixels whose centres map into the ellipse filling [0, w) x [0, h) of the shape.
template <class F>
void ForEllipse(const Affine& map, double w, double h, const IntRect& clip, F&& span) {
  const double rx = std::abs(w) / 2, ry = std::abs(h) / 2, cx = w / 2, cy = h / 2;
  if (!(rx > 0 && ry > 0 && std::isfinite(rx * ry)) || !map.IsUsable()) return;
  const Affine inv = map.Inverse();
  const double centreY = map.Y(cx, cy);
  const double extentY = std::hypot(map.c * rx, map.d * ry);
  int y0, y1;
  RowRange(clip, centreY - extentY, centreY + extentY, y0, y1);
  const double ka = inv.a / rx, kc = inv.c / ry;
  const double qa = ka * ka + kc * kc;
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    const double pu = (inv.b * yc + inv.tx - cx) / rx, pv = (inv.d * yc + inv.ty - cy) / ry;
    const double qb = 2 * (pu * ka + pv * kc), qc = pu * pu + pv * pv - 1;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) continue;
    const double root = std::sqrt(disc);
    int x0 = CeilToInt((-qb - root) / (2 * qa) - 0.5), x1 = CeilToInt((-qb + root) / (2 * qa) - 0.5);
    if (ClipSpan(clip, x0, x1)) span(y, x0, x1);
  }
}

// The pixels whose centres lie inside the polygon (even-odd rule), points in device pixels.
template <class F>
void ForPolygon(const std::vector<double>& px, const std::vector<double>& py, const IntRect& clip,
                F&& span) {
  const std::size_t n = px.size();
  int y0, y1;
  RowRange(clip, *std::min_element(py.begin(), py.end()), *std::max_element(py.begin(), py.end()),
           y0, y1);
  std::vector<double> crossings;
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      if ((py[i] <= yc && yc < py[j]) || (py[j] <= yc && yc < py[i])) {
        crossings.push_back(px[i] + (yc - py[i]) * (px[j] - px[i]) / (py[j] - py[i]));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      int x0 = CeilToInt(crossings[k] - 0.5), x1 = CeilToInt(crossings[k + 1] - 0.5);
      if (ClipSpan(clip, x0, x1)) span(y, x0, x1);
    }
  }
}

bool Finite(double value) { return std::isfinite(value); }

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Steps from the pixel of (ax, ay) to that of (bx, by) along the longer axis, rounding the other,
// calling plot(x, y) for each pixel inside the clip; the end pixel only with last.
template <class F>
void ForThinLine(double ax, double ay, double bx, double by, bool last, const IntRect& clip,
                 F&& plot) {
  if (!Finite(ax) || !Finite(ay) || !Finite(bx) || !Finite(by)) return;
  constexpr double kFar = 1 << 29;
  const int64_t x0 = static_cast<int64_t>(std::floor(std::clamp(ax, -kFar, kFar)));
  const int64_t y0 = static_cast<int64_t>(std::floor(std::clamp(ay, -kFar, kFar)));
  const int64_t dx = static_cast<int64_t>(std::floor(std::clamp(bx, -kFar, kFar))) - x0;
  const int64_t dy = static_cast<int64_t>(std::floor(std::clamp(by, -kFar, kFar))) - y0;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const int64_t steps = std::max(std::abs(dx), std::abs(dy));
  const int64_t end = last ? steps : steps - 1;
  if (end < 0) return;
  // Steps whose main coordinate lies in the clip.
  const int64_t main0 = alongX ? x0 : y0, dmain = alongX ? dx : dy, dminor = alongX ? dy : dx;
  const int64_t lo = alongX ? clip.x : clip.y, hi = (alongX ? clip.x + clip.w : clip.y + clip.h) - 1;
  const int64_t dir = dmain < 0 ? -1 : 1;
  int64_t k0 = 0, k1 = end;
  if (steps > 0) {
    const int64_t ka = (lo - main0) * dir, kb = (hi - main0) * dir;
    k0 = std::max<int64_t>(k0, std::min(ka, kb));
    k1 = std::min<int64_t>(k1, std::max(ka, kb));
  }
  for (int64_t k = k0; k <= k1; ++k) {
    const int64_t minor = steps > 0 ? FloorDiv(2 * k * dminor + steps, 2 * steps) : 0;
    const int64_t x = alongX ? x0 + k * dir : x0 + minor;
    const int64_t y = alongX ? y0 + minor : y0 + k * dir;
    if (x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h) {
      plot(static_cast<int>(x), static_cast<int>(y));
    }
  }
}

// The texels an image draw may read: the texel rectangle limited to the frame.
struct Texels {
  const TPixmap* pixmap;
  int u0, u1, v0, v1;  // [u0, u1) x [v0, v1)
  const uint8_t* At(int u, int v) const {
    return pixmap->PixelPtr(std::clamp(u, u0, u1 - 1), std::clamp(v, v0, v1 - 1));
  }
};

template <bool Filter>
inline void Sample(const Texels& t, double u, double v, int out[4]) {
  if constexpr (!Filter) {
    const uint8_t* p = t.At(FastFloor(u), FastFloor(v));
    out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
  } else {
    const double fu = u - 0.5, fv = v - 0.5;
    const int iu = FastFloor(fu), iv = FastFloor(fv);
    const int wx = static_cast<int>((fu - iu) * 256), wy = static_cast<int>((fv - iv) * 256);
    const uint8_t *p00 = t.At(iu, iv), *p10 = t.At(iu + 1, iv);
    const uint8_t *p01 = t.At(iu, iv + 1), *p11 = t.At(iu + 1, iv + 1);
    for (int c = 0; c < 4; ++c) {
      const int top = p00[c] * (256 - wx) + p10[c] * wx;
      const int bottom = p01[c] * (256 - wx) + p11[c] * wx;
      out[c] = (top * (256 - wy) + bottom * wy + 32768) >> 16;
    }
  }
}

template <int Blend, bool Filter>
void ImageSpan(uint8_t* d, int count, double u, double v, double du, double dv, const Texels& t,
               const Paint& paint) {
  const bool plain = paint.r == 255 && paint.g == 255 && paint.b == 255 && paint.a == 255;
  int texel[4];
  for (int i = 0; i < count; ++i, d += 4, u += du, v += dv) {
    Sample<Filter>(t, u, v, texel);
    if (plain) {
      Put<Blend>(d, texel[0], texel[1], texel[2], texel[3]);
    } else {
      Put<Blend>(d, Div255(texel[0] * paint.r), Div255(texel[1] * paint.g),
                 Div255(texel[2] * paint.b), Div255(texel[3] * paint.a));
    }
  }
}

bool IsWholePixelShift(const Affine& map) {
  return map.a == 1 && map.d == 1 && map.b == 0 && map.c == 0 && map.tx == std::floor(map.tx) &&
         map.ty == std::floor(map.ty);
}

}  // namespace

bool SoftwareRenderer::OpenContext(const GraphicsMode& mode) {
  buffer_ = TPixmap::Create(mode.width, mode.height, PF_RGBA8888);
  if (!buffer_) return false;
  buffer_->ClearPixels(0xFF000000u);
  return true;
}

void SoftwareRenderer::Cls(const DrawState& state) {
  const IntRect clip = DeviceViewport(state);
  const uint8_t rgba[4] = {static_cast<uint8_t>(ClampByte(state.clsR)),
                           static_cast<uint8_t>(ClampByte(state.clsG)),
                           static_cast<uint8_t>(ClampByte(state.clsB)), 255};
  for (int y = clip.y; y < clip.y + clip.h; ++y) {
    uint8_t* d = buffer_->PixelPtr(clip.x, y);
    for (int x = 0; x < clip.w; ++x, d += 4) std::copy(rgba, rgba + 4, d);
  }
}

void SoftwareRenderer::Flip(int /*sync*/) { ++framesPresented_; }

namespace {

// Fills spans of the buffer with the state's colour, alpha and blend mode.
class SpanFiller {
 public:
  SpanFiller(TPixmap& buffer, const DrawState& state)
      : buffer_(buffer), paint_(PaintOf(state)), blend_(state.blend) {}
  void operator()(int y, int x0, int x1) const {
    uint8_t* d = buffer_.PixelPtr(x0, y);
    const Paint p = paint_;
    WithBlend(blend_, [&](auto blend) {
      for (int x = x0; x < x1; ++x, d += 4) Put<decltype(blend)::value>(d, p.r, p.g, p.b, p.a);
    });
  }
  void Plot(int x, int y) const { (*this)(y, x, x + 1); }

 private:
  TPixmap& buffer_;
  Paint paint_;
  int blend_;
};

void FillDevicePolygon(TPixmap& buffer, const DrawState& state, const std::vector<double>& px,
                       const std::vector<double>& py) {
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (!Finite(px[i]) || !Finite(py[i])) return;
  }
  ForPolygon(px, py, DeviceViewport(state), SpanFiller(buffer, state));
}

}  // namespace

void SoftwareRenderer::DrawRect(const DrawState& state, float x, float y, float w, float h) {
  const SpanFiller fill(*buffer_, state);
  ForParallelogram(ShapeToDevice(state, x, y), 0, w, 0, h, DeviceViewport(state),
                   [&](int py, int x0, int x1, double, double, double, double) { fill(py, x0, x1); });
}

void SoftwareRenderer::DrawLine(const DrawState& state, float x0, float y0, float x1, float y1,
                                bool lastPixel) {
  const Affine map = ShapeToDevice(state, x0, y0);
  const double ax = map.tx, ay = map.ty;
  const double bx = map.X(x1 - x0, y1 - y0), by = map.Y(x1 - x0, y1 - y0);
  const double width = state.lineWidth * (state.DeviceScaleX() + state.DeviceScaleY()) / 2;
  if (!(width > 1)) {
    const SpanFiller fill(*buffer_, state);
    ForThinLine(ax, ay, bx, by, lastPixel, DeviceViewport(state),
                [&](int x, int y) { fill.Plot(x, y); });
    return;
  }
  // A thick line is the rectangle around the segment between the centres of the pixels a thin
  // line starts and ends on.
  const double length = std::hypot(bx - ax, by - ay);
  if (!(length > 0)) return;
  const double nx = -(by - ay) / length * width / 2, ny = (bx - ax) / length * width / 2;
  const double cx0 = ax + 0.5, cy0 = ay + 0.5, cx1 = bx + 0.5, cy1 = by + 0.5;
  FillDevicePolygon(*buffer_, state, {cx0 + nx, cx1 + nx, cx1 - nx, cx0 - nx},
                    {cy0 + ny, cy1 + ny, cy1 - ny, cy0 - ny});
}

void SoftwareRenderer::DrawOval(const DrawState& state, float x, float y, float w, float h) {
  ForEllipse(ShapeToDevice(state, x, y), w, h, DeviceViewport(state), SpanFiller(*buffer_, state));
}

void SoftwareRenderer::DrawPoly(const DrawState& state, const std::vector<float>& xy) {
  const Affine map = ShapeToDevice(state, 0, 0);
  std::vector<double> px, py;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    px.push_back(map.X(xy[i], xy[i + 1]));
    py.push_back(map.Y(xy[i], xy[i + 1]));
  }
  FillDevicePolygon(*buffer_, state, px, py);
}

void SoftwareRenderer::DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x,
                                        float y, float w, float h, float sx, float sy, float sw,
                                        float sh, float hx, float hy) {
  const TPixmap* pixels = image.FramePixmap(frame);
  const Affine map = TexelsToDevice(state, x, y, w, h, sx, sy, sw, sh, hx, hy);
  // The texel rectangle, limited to the frame.
  const double u0 = std::max(0.0, double{std::min(sx, sx + sw)});
  const double u1 = std::min(static_cast<double>(image.Width()), double{std::max(sx, sx + sw)});
  const double v0 = std::max(0.0, double{std::min(sy, sy + sh)});
  const double v1 = std::min(static_cast<double>(image.Height()), double{std::max(sy, sy + sh)});
  if (!(u0 < u1 && v0 < v1)) return;
  const Texels texels{pixels, static_cast<int>(std::floor(u0)), static_cast<int>(std::ceil(u1)),
                      static_cast<int>(std::floor(v0)), static_cast<int>(std::ceil(v1))};
  const Paint paint = PaintOf(state);
  const bool filter = (image.Flags() & FILTEREDIMAGE) && !IsWholePixelShift(map);
  TPixmap& buffer = *buffer_;
  WithBlend(state.blend, [&](auto blend) {
    constexpr int kBlend = decltype(blend)::value;
    ForParallelogram(map, u0, u1, v0, v1, DeviceViewport(state),
                     [&](int py, int x0, int x1, double u, double v, double du, double dv) {
                       uint8_t* d = buffer.PixelPtr(x0, py);
                       if (filter) {
                         ImageSpan<kBlend, true>(d, x1 - x0, u, v, du, dv, texels, paint);
                       } else {
                         ImageSpan<kBlend, false>(d, x1 - x0, u, v, du, dv, texels, paint);
                       }
                     });
  });
}

PixmapPtr SoftwareRenderer::GrabPixmap(int x, int y, int w, int h) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<int64_t>(buffer_->Width(), int64_t{x} + w));
  const int y1 = static_cast<int>(std::min<int64_t>(buffer_->Height(), int64_t{y} + h));
  if (x0 >= x1 || y0 >= y1) return nullptr;
  auto window = buffer_->Window(x0, y0, x1 - x0, y1 - y0);
  return window->Copy();
}

std::shared_ptr<SoftwareRenderer> SoftwareGraphicsDriver() {
  return std::make_shared<SoftwareRenderer>();
}
