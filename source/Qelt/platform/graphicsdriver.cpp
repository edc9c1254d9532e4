/*
 * Turns the drawing state into affine maps and rectangles in device pixels. UpdateTransform has to
 * run after a change of rotation or scale, because ShapeToDevice reads the stored ix, iy, jx and
 * jy and not the angle. TexelsToDevice builds on ShapeToDevice, and DeviceViewport uses the same
 * device scale, so shapes, images and the viewport share one grid.
 */
#include "Qelt/platform/graphicsdriver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Cosine and sine of an angle in degrees, exact for multiples of 90 so that quarter turns keep
// pixels on the grid.
void CosSinDegrees(double degrees, double& c, double& s) {
  const double turns = std::fmod(degrees, 360.0);
  if (std::floor(turns / 90.0) == turns / 90.0) {
    static constexpr double kCos[] = {1, 0, -1, 0};
    static constexpr double kSin[] = {0, 1, 0, -1};
    // fmod keeps the sign, so -90 gives -1 quarter turns; adding 4 before the second modulo makes
    // that index 3, cosine 0 and sine -1.
    const int quarter = (static_cast<int>(turns / 90.0) % 4 + 4) % 4;
    c = kCos[quarter];
    s = kSin[quarter];
    return;
  }
  const double radians = degrees * std::numbers::pi / 180.0;
  c = std::cos(radians);
  s = std::sin(radians);
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so the rounding step does not
// flip at the origin.
int RoundToInt(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

double DrawState::DeviceScaleX() const {
  return virtualWidth > 0 && deviceWidth > 0 ? deviceWidth / static_cast<double>(virtualWidth) : 1.0;
}

double DrawState::DeviceScaleY() const {
  return virtualHeight > 0 && deviceHeight > 0 ? deviceHeight / static_cast<double>(virtualHeight) : 1.0;
}

void DrawState::UpdateTransform() {
  double c, s;
  CosSinDegrees(rotation, c, s);
  // Scale acts before rotation. At 90 degrees and scale 1 the point (1, 0) lands on (0, 1), which
  // is below the position as y grows downwards.
  ix = static_cast<float>(c * scaleX);
  iy = static_cast<float>(-s * scaleY);
  jx = static_cast<float>(s * scaleX);
  jy = static_cast<float>(c * scaleY);
}

bool Affine::IsUsable() const {
  // One NaN or infinity spoils the sum, so a single test covers all six entries; the products are
  // tested apart because finite entries can still overflow there.
  const double all = a + b + c + d + tx + ty;
  return std::isfinite(all) && std::isfinite(a * d) && std::isfinite(b * c) &&
         std::abs(Determinant()) > 1e-12;
}

Affine Affine::Inverse() const {
  const double det = Determinant();
  Affine inverse;
  inverse.a = d / det;
  inverse.b = -b / det;
  inverse.c = -c / det;
  inverse.d = a / det;
  // Uses the inverse 2x2 entries, so those must be set first.
  inverse.tx = -(inverse.a * tx + inverse.b * ty);
  inverse.ty = -(inverse.c * tx + inverse.d * ty);
  return inverse;
}

Affine ShapeToDevice(const DrawState& state, double x, double y) {
  const double sx = state.DeviceScaleX(), sy = state.DeviceScaleY();
  Affine map;
  map.a = sx * state.ix;
  map.b = sx * state.iy;
  map.c = sy * state.jx;
  map.d = sy * state.jy;
  map.tx = sx * (state.originX + x);
  map.ty = sy * (state.originY + y);
  return map;
}

Affine TexelsToDevice(const DrawState& state, double x, double y, double w, double h, double sx, double sy,
                      double sw, double sh, double hx, double hy) {
  Affine map = ShapeToDevice(state, x, y);
  // A zero sw or sh gives a map with non-finite entries, which IsUsable rejects.
  const double kx = w / sw, ky = h / sh;
  map.a *= kx;
  map.c *= kx;
  map.b *= ky;
  map.d *= ky;
  const double u = sx + hx, v = sy + hy;
  // Needs the entries already scaled by kx and ky: it moves the map so that texel (u, v) lands
  // where (x, y) did.
  map.tx -= map.a * u + map.b * v;
  map.ty -= map.c * u + map.d * v;
  return map;
}

IntRect DeviceViewport(const DrawState& state) {
  const double sx = state.DeviceScaleX(), sy = state.DeviceScaleY();
  const IntRect& v = state.viewport;
  const int x0 = std::max(0, RoundToInt(v.x * sx));
  const int y0 = std::max(0, RoundToInt(v.y * sy));
  // Rounds the far edge, not the width, so neighbouring viewports meet without gap or overlap. At
  // scale 1.5, x 1 and w 1 cover pixels 2 to 3, and the next viewport starts at 3.
  const int x1 = std::min(state.deviceWidth, RoundToInt((static_cast<double>(v.x) + v.w) * sx));
  const int y1 = std::min(state.deviceHeight, RoundToInt((static_cast<double>(v.y) + v.h) * sy));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
