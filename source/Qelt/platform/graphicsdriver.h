// The back-end side of the drawing layer: the drawing state every back end reads, the interface a
// back end (graphics driver) implements, and the geometry helpers that turn the layer's
// coordinates (virtual units) into device pixels, shared by all back ends so they agree on where
// things land.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/image.h"
#include "Qelt/platform/imagefont.h"

enum BlendMode {
  MASKBLEND = 1,   // pixels with alpha below one half are left out, the others drawn opaque
  SOLIDBLEND = 2,  // colour written as it is, alpha ignored
  ALPHABLEND = 3,  // colour laid over the background by its alpha
  LIGHTBLEND = 4,  // colour times alpha added to the background, saturating
};

// A rectangle of whole units (viewports, device rectangles).
struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool IsEmpty() const { return w <= 0 || h <= 0; }
  bool operator==(const IntRect&) const = default;
};

// The parameters of a graphics context. Depth 0 opens a window, a non-zero depth a fullscreen mode.
struct GraphicsMode {
  int width = 0, height = 0, depth = 0, hertz = 60, flags = 0;
};

// The drawing layer's state. Positions, sizes, the viewport and the origin are in virtual units;
// the device size is that of the open context (0 without one).
struct DrawState {
  int colorR = 255, colorG = 255, colorB = 255;
  float alpha = 1;
  int clsR = 0, clsG = 0, clsB = 0;
  int blend = MASKBLEND;
  IntRect viewport;
  float originX = 0, originY = 0;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;  // degrees, clockwise on screen
  // The 2x2 transform from rotation and scale: a point (x, y) of a shape is drawn at
  // (x * ix + y * iy, x * jx + y * jy) from the shape's position.
  float ix = 1, iy = 0, jx = 0, jy = 1;
  float lineWidth = 1;
  int maskR = 0, maskG = 0, maskB = 0;
  float virtualWidth = 0, virtualHeight = 0;
  int deviceWidth = 0, deviceHeight = 0;
  ImageFontPtr imageFont;

  // Device pixels per virtual unit (1 while no virtual resolution is set).
  double DeviceScaleX() const;
  double DeviceScaleY() const;
  // Recomputes ix..jy from rotation and scale.
  void UpdateTransform();
};

// An affine map: (x, y) -> (a * x + b * y + tx, c * x + d * y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  double X(double x, double y) const { return a * x + b * y + tx; }
  double Y(double x, double y) const { return c * x + d * y + ty; }
  double Determinant() const { return a * d - b * c; }
  // True when every entry is finite and the map does not collapse the plane.
  bool IsUsable() const;
  // The inverse map; call only when the determinant is not 0.
  Affine Inverse() const;
};

// Device map of a shape drawn at (x, y): its own points go through the 2x2 transform, then the
// origin and the position are added, then virtual units become device pixels.
Affine ShapeToDevice(const DrawState& state, double x, double y);
// Device map of the texels of an image draw: the texel rectangle (sx, sy, sw, sh) scaled to w x h
// with the texel (sx + hx, sy + hy) on (x, y).
Affine TexelsToDevice(const DrawState& state, double x, double y, double w, double h, double sx, double sy,
                      double sw, double sh, double hx, double hy);
// The viewport in device pixels, limited to the device.
IntRect DeviceViewport(const DrawState& state);

// One back end of the drawing layer. Drawing calls get the layer's state and the arguments as the
// layer received them (virtual units); the helpers above give the device geometry.
class GraphicsDriver {
 public:
  virtual ~GraphicsDriver() = default;

  virtual String Name() const = 0;
  // Opens the context (a window, or a buffer); false when it cannot.
  virtual bool OpenContext(const GraphicsMode& mode) = 0;
  virtual void CloseContext() = 0;
  virtual bool HasContext() const = 0;
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;

  // Clears the viewport with the clear colour.
  virtual void Cls(const DrawState& state) = 0;
  // Presents the back buffer: sync 0 at once, otherwise waiting for vertical sync or pacing to the
  // context's refresh rate.
  virtual void Flip(int sync) = 0;
  virtual void DrawRect(const DrawState& state, float x, float y, float w, float h) = 0;
  virtual void DrawLine(const DrawState& state, float x0, float y0, float x1, float y1, bool lastPixel) = 0;
  virtual void DrawOval(const DrawState& state, float x, float y, float w, float h) = 0;
  // Points as x, y pairs, each through the 2x2 transform from the origin.
  virtual void DrawPoly(const DrawState& state, const std::vector<float>& xy) = 0;
  // The texel rectangle (sx, sy, sw, sh) of the frame scaled to w x h, the texel (sx + hx, sy + hy)
  // on (x, y). Only called for an existing frame.
  virtual void DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y, float w,
                                float h, float sx, float sy, float sw, float sh, float hx, float hy) = 0;
  // A copy of the back buffer's device rectangle (limited to the device); null when empty.
  virtual PixmapPtr GrabPixmap(int x, int y, int w, int h) = 0;

  // Line smoothing; false where the back end has none.
  virtual bool EnableSmoothLines() { return false; }
  // Shows or hides the system mouse pointer over the window.
  virtual void SetMousePointerVisible(bool /*visible*/) {}
};

using GraphicsDriverPtr = std::shared_ptr<GraphicsDriver>;
