// The recording back end: a fake that draws nothing and logs every call with its arguments and
// the drawing state of the moment, for tests of what code asks the drawing layer to draw.
#pragma once

#include <vector>

#include "Qelt/platform/graphicsdriver.h"

struct DrawCall {
  String name;               // "Cls", "Flip", "DrawRect", "DrawLine", "DrawOval", "DrawPoly",
                             // "DrawSubImageRect", "GrabPixmap"
  std::vector<double> args;  // as the layer received them (lastPixel and sync as 0 or 1)
  DrawState state;           // the state at the call (a default one for Flip and GrabPixmap)
  const TImage* image = nullptr;
  int frame = 0;

  // The name and the arguments: "DrawRect 1 2 3 4".
  String ToString() const;
};

class RecordingRenderer : public GraphicsDriver {
 public:
  String Name() const override { return u"Recording"; }
  bool OpenContext(const GraphicsMode& mode) override;
  void CloseContext() override { open_ = false; }
  bool HasContext() const override { return open_; }
  int DeviceWidth() const override { return open_ ? mode_.width : 0; }
  int DeviceHeight() const override { return open_ ? mode_.height : 0; }

  void Cls(const DrawState& state) override;
  void Flip(int sync) override;
  void DrawRect(const DrawState& state, float x, float y, float w, float h) override;
  void DrawLine(const DrawState& state, float x0, float y0, float x1, float y1, bool lastPixel) override;
  void DrawOval(const DrawState& state, float x, float y, float w, float h) override;
  void DrawPoly(const DrawState& state, const std::vector<float>& xy) override;
  void DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y, float w, float h,
                        float sx, float sy, float sw, float sh, float hx, float hy) override;
  // Logs the call and gives a transparent pixmap of the part of the rectangle on the device.
  PixmapPtr GrabPixmap(int x, int y, int w, int h) override;

  // Contexts fail to open while this is set (to test fallbacks).
  bool failToOpen = false;
  std::vector<DrawCall> calls;
  // The calls' text forms, one per call.
  std::vector<String> CallTexts() const;

 private:
  DrawCall& Record(String name, std::vector<double> args, const DrawState& state);

  GraphicsMode mode_;
  bool open_ = false;
};

std::shared_ptr<RecordingRenderer> RecordingGraphicsDriver();
