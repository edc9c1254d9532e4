#include "Qelt/platform/softwarerenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Pixels as 32-bit values in memory order: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
inline uint32_t Load(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

inline void Store(uint8_t* p, uint32_t value) { std::memcpy(p, &value, 4); }

inline uint32_t Pack(int r, int g, int b, int a) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
         (static_cast<uint32_t>(a) << 24);
}

inline int Channel(uint32_t pixel, int index) { return static_cast<int>((pixel >> (8 * index)) & 255); }

constexpr uint32_t kLanes = 0x00FF00FFu;

// Div255 on the two 16-bit lanes of x (each at most 65025).
inline uint32_t Div255Lanes(uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// The colour and alpha of the drawing state, packed; white and opaque is "plain".
struct Paint {
  uint32_t rgba;
  bool plain;
};

Paint PaintOf(const DrawState& state) {
  const uint32_t rgba =
      Pack(ClampByte(state.colorR), ClampByte(state.colorG), ClampByte(state.colorB), AlphaByte(state.alpha));
  return {rgba, rgba == 0xFFFFFFFFu};
}

// A texel multiplied by the paint, channel by channel.
inline uint32_t Tint(uint32_t texel, uint32_t paint) {
  return Pack(Div255(Channel(texel, 0) * Channel(paint, 0)), Div255(Channel(texel, 1) * Channel(paint, 1)),
              Div255(Channel(texel, 2) * Channel(paint, 2)), Div255(Channel(texel, 3) * Channel(paint, 3)));
}

// Writes one source pixel onto the destination; the destination stays opaque.
template <int Blend>
inline void Put(uint8_t* d, uint32_t source) {
  const uint32_t a = source >> 24;
  if constexpr (Blend == SOLIDBLEND) {
    Store(d, source | 0xFF000000u);
  } else if constexpr (Blend == MASKBLEND) {
    if (a >= 128) Store(d, source | 0xFF000000u);
  } else if constexpr (Blend == LIGHTBLEND) {
    const uint32_t target = Load(d);
    const uint32_t rb = Div255Lanes((source & kLanes) * a), g = Div255Lanes(((source >> 8) & 255) * a);
    Store(d, Pack(std::min<int>(255, Channel(target, 0) + Channel(rb, 0)),
                  std::min<int>(255, Channel(target, 1) + Channel(g, 0)),
                  std::min<int>(255, Channel(target, 2) + Channel(rb, 2)), 255));
  } else {
    if (a == 0) return;
    if (a == 255) return Store(d, source);
    const uint32_t target = Load(d), ia = 255 - a;
    const uint32_t rb = Div255Lanes((source & kLanes) * a + (target & kLanes) * ia);
    const uint32_t g = Div255Lanes(((source >> 8) & 255) * a + ((target >> 8) & 255) * ia);
    Store(d, rb | (g << 8) | 0xFF000000u);
  }
}

// Calls f with the blend mode as a compile-time constant; unknown modes blend by alpha.
template <class F>
void WithBlend(int blend, F&& f) {
  switch (blend) {
    case MASKBLEND:
      return f(std::integral_constant<int, MASKBLEND>{});
    case SOLIDBLEND:
      return f(std::integral_constant<int, SOLIDBLEND>{});
    case LIGHTBLEND:
      return f(std::integral_constant<int, LIGHTBLEND>{});
    default:
      return f(std::integral_constant<int, ALPHABLEND>{});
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
void ForParallelogram(const Affine& map, double u0, double u1, double v0, double v1, const IntRect& clip,
                      F&& span) {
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
void ForPolygon(const std::vector<double>& px, const std::vector<double>& py, const IntRect& clip, F&& span) {
  const std::size_t n = px.size();
  int y0, y1;
  RowRange(clip, *std::min_element(py.begin(), py.end()), *std::max_element(py.begin(), py.end()), y0, y1);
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
void ForThinLine(double ax, double ay, double bx, double by, bool last, const IntRect& clip, F&& plot) {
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

// The texels an image draw may read: the texel rectangle limited to the frame (RGBA8888).
struct Texels {
  const uint8_t* base;
  int pitch;
  int u0, u1, v0, v1;  // [u0, u1) x [v0, v1)
  const uint8_t* At(int u, int v) const {
    return base + std::clamp(v, v0, v1 - 1) * pitch + std::clamp(u, u0, u1 - 1) * 4;
  }
};

// Texel coordinates in 32.32 fixed point: exact for the steps of quarter turns and power-of-two
// scales, and cheap per pixel.
constexpr double kFixedOne = 4294967296.0;

int64_t ToFixed(double value) {
  return static_cast<int64_t>(std::llround(std::clamp(value, -1e6, 1e6) * kFixedOne));
}

inline int FixedFloor(int64_t value) { return static_cast<int>(value >> 32); }

// Blends two pixels by w / 256 (w from 0 to 256), rounding, two channels per multiply.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & kLanes) * (256 - w) + (b & kLanes) * w + 0x00800080u) >> 8) & kLanes;
  const uint32_t ga =
      ((((a >> 8) & kLanes) * (256 - w) + ((b >> 8) & kLanes) * w + 0x00800080u) >> 8) & kLanes;
  return rb | (ga << 8);
}

template <bool Filter>
inline uint32_t Sample(const Texels& t, int64_t u, int64_t v) {
  if constexpr (!Filter) {
    return Load(t.At(FixedFloor(u), FixedFloor(v)));
  } else {
    // Between the four texel centres around the point.
    const int64_t fu = u - (int64_t{1} << 31), fv = v - (int64_t{1} << 31);
    const int iu = FixedFloor(fu), iv = FixedFloor(fv);
    const auto wx = static_cast<uint32_t>((fu >> 24) & 255), wy = static_cast<uint32_t>((fv >> 24) & 255);
    const uint32_t top = Lerp(Load(t.At(iu, iv)), Load(t.At(iu + 1, iv)), wx);
    const uint32_t bottom = Lerp(Load(t.At(iu, iv + 1)), Load(t.At(iu + 1, iv + 1)), wx);
    return Lerp(top, bottom, wy);
  }
}

template <int Blend>
inline void PutTexel(uint8_t* d, uint32_t texel, const Paint& paint) {
  // Blended by alpha or masked, a transparent texel leaves the pixel as it is, tinted or not (most
  // of a glyph's texels).
  if constexpr (Blend == ALPHABLEND || Blend == MASKBLEND) {
    if ((texel >> 24) == 0) return;
  }
  Put<Blend>(d, paint.plain ? texel : Tint(texel, paint.rgba));
}

template <int Blend, bool Filter>
void ImageSpan(uint8_t* d, int count, double u, double v, double du, double dv, const Texels& t,
               const Paint& paint) {
  int64_t fu = ToFixed(u), fv = ToFixed(v);
  const int64_t fdu = ToFixed(du), fdv = ToFixed(dv);
  for (int i = 0; i < count; ++i, d += 4, fu += fdu, fv += fdv) {
    PutTexel<Blend>(d, Sample<Filter>(t, fu, fv), paint);
  }
}

// Texels copied one to one: the frame drawn unscaled and unrotated at a whole pixel.
template <int Blend>
void ShiftedImage(TPixmap& buffer, const IntRect& clip, const Texels& t, int dx, int dy, const Paint& paint) {
  int x0 = t.u0 + dx, x1 = t.u1 + dx;
  const int y0 = std::max(clip.y, t.v0 + dy), y1 = std::min(clip.y + clip.h, t.v1 + dy);
  if (!ClipSpan(clip, x0, x1)) return;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = t.base + (y - dy) * t.pitch + (x0 - dx) * 4;
    uint8_t* d = buffer.PixelPtr(x0, y);
    for (int x = x0; x < x1; ++x, s += 4, d += 4) PutTexel<Blend>(d, Load(s), paint);
  }
}

bool IsWhole(double value) { return value == std::floor(value); }

// An unscaled, unrotated map onto whole pixels of a texel rectangle with whole edges.
bool IsWholePixelShift(const Affine& map, double u0, double u1, double v0, double v1) {
  return map.a == 1 && map.d == 1 && map.b == 0 && map.c == 0 && IsWhole(map.tx) && IsWhole(map.ty) &&
         IsWhole(u0) && IsWhole(u1) && IsWhole(v0) && IsWhole(v1) && std::abs(map.tx) < (1 << 30) &&
         std::abs(map.ty) < (1 << 30);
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
  const uint32_t rgba = Pack(ClampByte(state.clsR), ClampByte(state.clsG), ClampByte(state.clsB), 255);
  for (int y = clip.y; y < clip.y + clip.h; ++y) {
    uint8_t* d = buffer_->PixelPtr(clip.x, y);
    for (int x = 0; x < clip.w; ++x, d += 4) Store(d, rgba);
  }
}

void SoftwareRenderer::Flip(int /*sync*/) { ++framesPresented_; }

namespace {

// Fills spans of the buffer with the state's colour, alpha and blend mode.
class SpanFiller {
 public:
  SpanFiller(TPixmap& buffer, const DrawState& state)
      : buffer_(buffer), rgba_(PaintOf(state).rgba), blend_(state.blend) {}
  void operator()(int y, int x0, int x1) const {
    uint8_t* d = buffer_.PixelPtr(x0, y);
    const uint32_t rgba = rgba_;
    WithBlend(blend_, [&](auto blend) {
      for (int x = x0; x < x1; ++x, d += 4) Put<decltype(blend)::value>(d, rgba);
    });
  }
  void Plot(int x, int y) const { (*this)(y, x, x + 1); }

 private:
  TPixmap& buffer_;
  uint32_t rgba_;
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
    ForThinLine(ax, ay, bx, by, lastPixel, DeviceViewport(state), [&](int x, int y) { fill.Plot(x, y); });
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

void SoftwareRenderer::DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y,
                                        float w, float h, float sx, float sy, float sw, float sh, float hx,
                                        float hy) {
  const TPixmap* pixels = image.FramePixmap(frame);
  const Affine map = TexelsToDevice(state, x, y, w, h, sx, sy, sw, sh, hx, hy);
  // The texel rectangle, limited to the frame.
  const double u0 = std::max(0.0, double{std::min(sx, sx + sw)});
  const double u1 = std::min(static_cast<double>(image.Width()), double{std::max(sx, sx + sw)});
  const double v0 = std::max(0.0, double{std::min(sy, sy + sh)});
  const double v1 = std::min(static_cast<double>(image.Height()), double{std::max(sy, sy + sh)});
  if (!(u0 < u1 && v0 < v1)) return;
  const Texels texels{pixels->Row(0),
                      pixels->Pitch(),
                      static_cast<int>(std::floor(u0)),
                      static_cast<int>(std::ceil(u1)),
                      static_cast<int>(std::floor(v0)),
                      static_cast<int>(std::ceil(v1))};
  const Paint paint = PaintOf(state);
  const IntRect clip = DeviceViewport(state);
  TPixmap& buffer = *buffer_;
  if (IsWholePixelShift(map, u0, u1, v0, v1)) {
    WithBlend(state.blend, [&](auto blend) {
      ShiftedImage<decltype(blend)::value>(buffer, clip, texels, static_cast<int>(map.tx),
                                           static_cast<int>(map.ty), paint);
    });
    return;
  }
  const bool filter = (image.Flags() & FILTEREDIMAGE) != 0;
  WithBlend(state.blend, [&](auto blend) {
    constexpr int kBlend = decltype(blend)::value;
    ForParallelogram(map, u0, u1, v0, v1, clip,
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

std::shared_ptr<SoftwareRenderer> SoftwareGraphicsDriver() { return std::make_shared<SoftwareRenderer>(); }
