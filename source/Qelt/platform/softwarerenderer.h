// The software back end: draws into an RGBA8888 back buffer on the CPU, exactly and
// deterministically, for tests and headless runs. A pixel is covered when its centre lies inside
// the shape (left and top edges inclusive, right and bottom exclusive); thin lines step pixel by
// pixel from the pixel of the start point to that of the end point. FILTEREDIMAGE images are
// sampled bilinearly (within the drawn texel rectangle) when scaled, rotated or placed between
// pixels; others take the nearest texel. The back buffer stays opaque.
#pragma once

#include "Qelt/platform/graphicsdriver.h"

class SoftwareRenderer : public GraphicsDriver {
 public:
  String Name() const override { return u"Software"; }
  bool OpenContext(const GraphicsMode& mode) override;
  void CloseContext() override { buffer_.reset(); }
  bool HasContext() const override { return static_cast<bool>(buffer_); }
  int DeviceWidth() const override { return buffer_ ? buffer_->Width() : 0; }
  int DeviceHeight() const override { return buffer_ ? buffer_->Height() : 0; }

  void Cls(const DrawState& state) override;
  void Flip(int sync) override;
  void DrawRect(const DrawState& state, float x, float y, float w, float h) override;
  void DrawLine(const DrawState& state, float x0, float y0, float x1, float y1, bool lastPixel) override;
  void DrawOval(const DrawState& state, float x, float y, float w, float h) override;
  void DrawPoly(const DrawState& state, const std::vector<float>& xy) override;
  void DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y, float w, float h,
                        float sx, float sy, float sw, float sh, float hx, float hy) override;
  PixmapPtr GrabPixmap(int x, int y, int w, int h) override;

  // The back buffer (null without a context) and the number of presented frames.
  const TPixmap* BackBuffer() const { return buffer_.get(); }
  int FramesPresented() const { return framesPresented_; }

 private:
  PixmapPtr buffer_;
  int framesPresented_ = 0;
};

// A new software driver, for SetGraphicsDriver.
std::shared_ptr<SoftwareRenderer> SoftwareGraphicsDriver();
