// The 2D drawing layer: one state (colour, alpha, clear colour, blend mode, viewport, origin,
// scale, rotation and their 2x2 transform, line width, mask colour, virtual resolution, image font)
// and the drawing operations, carried out by the graphics driver (back end) in use. Coordinates,
// sizes, the viewport and the mouse position are in virtual units: after SetVirtualResolution(W, H)
// one unit is device width / W by device height / H pixels. Without an open context drawing does
// nothing; images and pixmaps work at any time.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/graphicsdriver.h"

class DrawingLayer {
 public:
  DrawingLayer();

  // Back end and context.
  // Selects the driver used by the next OpenGraphics; closes the open context first. flags holds
  // the requested buffering (a back buffer is what every driver of the system draws into).
  void SetGraphicsDriver(GraphicsDriverPtr driver, int flags = 0);
  const GraphicsDriverPtr& Driver() const { return driver_; }
  // Opens a context with the driver; false without a driver or when it cannot open. On success the
  // virtual resolution becomes the device size and the viewport the whole device.
  bool OpenGraphics(int width, int height, int depth = 0, int hertz = 60, int flags = 0);
  void CloseGraphics();
  bool GraphicsOpen() const { return driver_ && driver_->HasContext(); }
  // The context's size in pixels, its depth (0 for a window) and refresh rate; 0 without one.
  int DeviceWidth() const { return state_->deviceWidth; }
  int DeviceHeight() const { return state_->deviceHeight; }
  int DeviceDepth() const { return GraphicsOpen() ? mode_.depth : 0; }
  int DeviceHertz() const { return GraphicsOpen() ? mode_.hertz : 0; }

  // The live state object: readers (fonts) keep it and see later changes.
  const std::shared_ptr<DrawState>& State() const { return state_; }

  void SetColor(int r, int g, int b);
  void GetColor(int& r, int& g, int& b) const;
  void SetAlpha(float alpha) { state_->alpha = alpha; }
  float GetAlpha() const { return state_->alpha; }
  void SetClsColor(int r, int g, int b);
  void GetClsColor(int& r, int& g, int& b) const;
  void SetBlend(int blend) { state_->blend = blend; }
  int GetBlend() const { return state_->blend; }
  void SetViewport(int x, int y, int w, int h) { state_->viewport = {x, y, w, h}; }
  void GetViewport(int& x, int& y, int& w, int& h) const;
  void SetOrigin(float x, float y);
  void GetOrigin(float& x, float& y) const;
  void SetScale(float x, float y);
  void GetScale(float& x, float& y) const;
  void SetRotation(float degrees);
  float GetRotation() const { return state_->rotation; }
  void SetTransform(float degrees, float scaleX, float scaleY);
  void SetLineWidth(float width) { state_->lineWidth = width; }
  float GetLineWidth() const { return state_->lineWidth; }
  // The colour that MASKEDIMAGE makes transparent in images loaded from now on.
  void SetMaskColor(int r, int g, int b);
  void GetMaskColor(int& r, int& g, int& b) const;
  uint32_t MaskRGB() const;
  // The flags of images loaded without explicit flags (MASKEDIMAGE | FILTEREDIMAGE at first).
  void SetDefaultImageFlags(int flags) { defaultImageFlags_ = flags; }
  int DefaultImageFlags() const { return defaultImageFlags_; }

  // Virtual resolution; 0 x 0 until set (or a context opens), which means device pixels.
  void SetVirtualResolution(float width, float height);
  float VirtualResolutionWidth() const { return state_->virtualWidth; }
  float VirtualResolutionHeight() const { return state_->virtualHeight; }
  // The mouse: the input layer reports the device position, the layer gives it in virtual units.
  void SetDeviceMousePosition(int x, int y);
  float VirtualMouseX() const;
  float VirtualMouseY() const;

  // The image font of the layer (fonts without a file fall back to it).
  void SetImageFont(ImageFontPtr font) { state_->imageFont = std::move(font); }
  const ImageFontPtr& GetImageFont() const { return state_->imageFont; }

  // Drawing.
  void Cls();
  void Flip(int sync);
  void DrawRect(float x, float y, float w, float h);
  // A line from (x0, y0) to (x1, y1); without lastPixel the end pixel is left out, so that joined
  // lines do not draw their shared pixels twice.
  void DrawLine(float x0, float y0, float x1, float y1, bool lastPixel = true);
  // The ellipse filling the rectangle (x, y, w, h).
  void DrawOval(float x, float y, float w, float h);
  // A filled polygon of at least three points given as x, y pairs.
  void DrawPoly(const std::vector<float>& xy);
  // The frame at (x, y) with the image's handle on that point, at its own size.
  void DrawImage(TImage& image, float x, float y, int frame = 0);
  // The frame scaled to w x h; the handle scales with it.
  void DrawImageRect(TImage& image, float x, float y, float w, float h, int frame = 0);
  // The frame's texels (sx, sy, sw, sh) scaled to w x h, with the texel point (hx, hy) of the
  // piece on (x, y).
  void DrawSubImageRect(TImage& image, float x, float y, float w, float h, float sx, float sy, float sw,
                        float sh, float hx = 0, float hy = 0, int frame = 0);
  // A copy of the back buffer's device rectangle; null without a context or when empty.
  PixmapPtr GrabPixmap(int x, int y, int w, int h);

  bool EnableSmoothLines() { return driver_ && driver_->EnableSmoothLines(); }
  void HideMouse();
  void ShowMouse();

 private:
  bool CanDraw() const { return GraphicsOpen(); }

  std::shared_ptr<DrawState> state_;
  GraphicsDriverPtr driver_;
  GraphicsMode mode_;
  int defaultImageFlags_ = MASKEDIMAGE | FILTEREDIMAGE;
  int deviceMouseX_ = 0, deviceMouseY_ = 0;
};

// The layer in use (InstanceSlot: tests reset it).
DrawingLayer& GetDrawingLayer();

// Images with the layer's mask colour; flags -1 means the layer's default flags.
ImagePtr LoadImage(const TPixmap& pixmap, int flags = -1);
ImagePtr LoadImage(const String& path, int flags = -1, String* error = nullptr);
ImagePtr LoadAnimImage(const TPixmap& sheet, int cellWidth, int cellHeight, int firstCell, int cellCount,
                       int flags = -1);
ImagePtr LoadAnimImage(const String& path, int cellWidth, int cellHeight, int firstCell, int cellCount,
                       int flags = -1, String* error = nullptr);
// A new image of cleared frames, with the layer's default flags for flags -1.
ImagePtr CreateImage(int width, int height, int frames = 1, int flags = -1);

void InitModuleDrawingLayer();
