/*
 * Logs drawing requests in place of drawing them. Each drawing method packs its arguments as
 * doubles and hands them to Record, which appends a DrawCall holding a copy of the state; tests
 * then read calls directly or as text. Calls are logged whether or not a context is open, and
 * opening or closing a context does not clear the log.
 */
#include "Qelt/platform/recordingrenderer.h"

#include <algorithm>

// The state, image and frame are left out of the text, so calls that differ just in these look the
// same.
String DrawCall::ToString() const {
  String text = name;
  for (double arg : args) {
    text += u' ';
    text += FromUtf8(FormatGeneral(arg, 9, false));
  }
  return text;
}

bool RecordingRenderer::OpenContext(const GraphicsMode& mode) {
  // A refused open returns before anything changes, so a context that was already open stays open
  // with its old mode.
  if (failToOpen || mode.width <= 0 || mode.height <= 0) return false;
  mode_ = mode;
  open_ = true;
  return true;
}

DrawCall& RecordingRenderer::Record(String name, std::vector<double> args, const DrawState& state) {
  DrawCall call;
  call.name = std::move(name);
  call.args = std::move(args);
  call.state = state;
  calls.push_back(std::move(call));
  // The reference is good until the next call is recorded, as the vector may then move its
  // elements.
  return calls.back();
}

void RecordingRenderer::Cls(const DrawState& state) { Record(u"Cls", {}, state); }

void RecordingRenderer::Flip(int sync) { Record(u"Flip", {double(sync)}, DrawState()); }

void RecordingRenderer::DrawRect(const DrawState& state, float x, float y, float w, float h) {
  Record(u"DrawRect", {x, y, w, h}, state);
}

void RecordingRenderer::DrawLine(const DrawState& state, float x0, float y0, float x1, float y1,
                                 bool lastPixel) {
  Record(u"DrawLine", {x0, y0, x1, y1, lastPixel ? 1.0 : 0.0}, state);
}

void RecordingRenderer::DrawOval(const DrawState& state, float x, float y, float w, float h) {
  Record(u"DrawOval", {x, y, w, h}, state);
}

void RecordingRenderer::DrawPoly(const DrawState& state, const std::vector<float>& xy) {
  Record(u"DrawPoly", std::vector<double>(xy.begin(), xy.end()), state);
}

void RecordingRenderer::DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y,
                                         float w, float h, float sx, float sy, float sw, float sh, float hx,
                                         float hy) {
  DrawCall& call = Record(u"DrawSubImageRect", {x, y, w, h, sx, sy, sw, sh, hx, hy}, state);
  // A plain pointer that does not keep the image alive: fine for comparing identity, but reading
  // through it needs the image to still exist.
  call.image = &image;
  call.frame = frame;
}

PixmapPtr RecordingRenderer::GrabPixmap(int x, int y, int w, int h) {
  Record(u"GrabPixmap", {double(x), double(y), double(w), double(h)}, DrawState());
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // On a device 100 wide, x = -10 and w = 30 give x0 = 0 and x1 = 20, so the pixmap is 20 wide. A
  // rectangle wholly off the device, or no open context (device size 0), leaves no positive size
  // and Create returns null; the call is logged all the same.
  const int x1 = std::min(DeviceWidth(), x + w), y1 = std::min(DeviceHeight(), y + h);
  return TPixmap::Create(x1 - x0, y1 - y0, PF_RGBA8888);
}

std::vector<String> RecordingRenderer::CallTexts() const {
  std::vector<String> texts;
  for (const DrawCall& call : calls) texts.push_back(call.ToString());
  return texts;
}

std::shared_ptr<RecordingRenderer> RecordingGraphicsDriver() { return std::make_shared<RecordingRenderer>(); }
