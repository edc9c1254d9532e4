// The window back end of the drawing layer: an SDL2 window with an OpenGL context (compatibility
// profile, fixed-function pipeline). Geometry comes from the shared helpers (ShapeToDevice,
// TexelsToDevice, DeviceViewport), so pictures match the software renderer's up to the edge
// pixels of slanted shapes. Quads are batched by texture; every image frame gets its texture on
// its first draw and again after a write (its frame version changed). Presenting waits for
// vertical sync where the display has it and otherwise paces to the refresh rate; it then pumps
// the window's events into the polled input.
#pragma once

#include <memory>

#include "Qelt/platform/graphicsdriver.h"

class GLRenderer : public GraphicsDriver {
 public:
  // Starts SDL's video subsystem; VideoAvailable tells whether it could.
  GLRenderer();
  ~GLRenderer() override;
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  bool VideoAvailable() const { return videoStarted_; }

  String Name() const override { return u"OpenGL"; }
  // Opens the window titled AppTitle() (fullscreen for a non-zero depth) and its context.
  bool OpenContext(const GraphicsMode& mode) override;
  void CloseContext() override;
  bool HasContext() const override;
  int DeviceWidth() const override;
  int DeviceHeight() const override;

  void Cls(const DrawState& state) override;
  // sync 0 presents at once; above 0 waits for vertical sync (paced to the refresh rate when the
  // display has none); below 0 paces to the refresh rate without vertical sync.
  void Flip(int sync) override;
  void DrawRect(const DrawState& state, float x, float y, float w, float h) override;
  void DrawLine(const DrawState& state, float x0, float y0, float x1, float y1, bool lastPixel) override;
  void DrawOval(const DrawState& state, float x, float y, float w, float h) override;
  void DrawPoly(const DrawState& state, const std::vector<float>& xy) override;
  void DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y, float w, float h,
                        float sx, float sy, float sw, float sh, float hx, float hy) override;
  // Reads the back buffer: call before Flip.
  PixmapPtr GrabPixmap(int x, int y, int w, int h) override;

  bool EnableSmoothLines() override;
  void SetMousePointerVisible(bool visible) override;

  // Whether the display accepted waiting for vertical sync.
  bool HasVSync() const;
  // Draw calls sent to OpenGL since the context opened (one per batch).
  int BatchesDrawn() const;

  struct Context;

 private:
  std::unique_ptr<Context> context_;
  bool videoStarted_ = false;
};

// The OpenGL back end, or null when SDL finds no video driver (no display and no offscreen
// driver requested through SDL_VIDEODRIVER).
GraphicsDriverPtr OpenGLGraphicsDriver();
