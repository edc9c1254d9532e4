/*
 * Holds the drawing state and passes it to the installed graphics driver with the drawing calls.
 * The setters for colour, origin, scale and rotation change only that state, so they can be used
 * before a context is open and take effect with the next drawing call. A driver must be set before
 * OpenGraphics, and drawing does nothing while CanDraw() is false. The image loaders at the end
 * read the layer's default flags and mask colour at the moment of the call, so those must be set
 * before loading.
 */
#include "Qelt/platform/drawinglayer.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/singleton.h"

DrawingLayer::DrawingLayer() : state_(std::make_shared<DrawState>()) {}

void DrawingLayer::SetGraphicsDriver(GraphicsDriverPtr driver, int /*flags*/) {
  // Setting the same driver again leaves its open context alone.
  if (driver_ == driver) return;
  // Must run before driver_ changes, because CloseGraphics closes the context of whichever driver
  // is held there.
  CloseGraphics();
  driver_ = std::move(driver);
}

bool DrawingLayer::OpenGraphics(int width, int height, int depth, int hertz, int flags) {
  if (!driver_) return false;
  // Also zeroes the device size, so a failed OpenContext below leaves 0 by 0 and not the size of
  // the previous context.
  CloseGraphics();
  mode_ = {width, height, depth, hertz, flags};
  if (!driver_->OpenContext(mode_)) return false;
  // The size is taken from the driver, not the arguments, because the context may differ from what
  // was asked for.
  state_->deviceWidth = driver_->DeviceWidth();
  state_->deviceHeight = driver_->DeviceHeight();
  // Each opening resets the virtual resolution to one unit per device pixel and the viewport to
  // the whole device, so callers set their own values after opening.
  SetVirtualResolution(static_cast<float>(state_->deviceWidth), static_cast<float>(state_->deviceHeight));
  SetViewport(0, 0, state_->deviceWidth, state_->deviceHeight);
  return true;
}

// Keeps the driver, so OpenGraphics can be called again, and leaves colours, origin and transform
// as they are.
void DrawingLayer::CloseGraphics() {
  if (driver_ && driver_->HasContext()) driver_->CloseContext();
  state_->deviceWidth = 0;
  state_->deviceHeight = 0;
}

void DrawingLayer::SetColor(int r, int g, int b) {
  state_->colorR = r;
  state_->colorG = g;
  state_->colorB = b;
}

void DrawingLayer::GetColor(int& r, int& g, int& b) const {
  r = state_->colorR;
  g = state_->colorG;
  b = state_->colorB;
}

void DrawingLayer::SetClsColor(int r, int g, int b) {
  state_->clsR = r;
  state_->clsG = g;
  state_->clsB = b;
}

void DrawingLayer::GetClsColor(int& r, int& g, int& b) const {
  r = state_->clsR;
  g = state_->clsG;
  b = state_->clsB;
}

void DrawingLayer::GetViewport(int& x, int& y, int& w, int& h) const {
  const IntRect& v = state_->viewport;
  x = v.x;
  y = v.y;
  w = v.w;
  h = v.h;
}

void DrawingLayer::SetOrigin(float x, float y) {
  state_->originX = x;
  state_->originY = y;
}

void DrawingLayer::GetOrigin(float& x, float& y) const {
  x = state_->originX;
  y = state_->originY;
}

void DrawingLayer::SetScale(float x, float y) {
  state_->scaleX = x;
  state_->scaleY = y;
  // The setters of scale and rotation all end with UpdateTransform; code that changes these fields
  // elsewhere has to do the same.
  state_->UpdateTransform();
}

void DrawingLayer::GetScale(float& x, float& y) const {
  x = state_->scaleX;
  y = state_->scaleY;
}

void DrawingLayer::SetRotation(float degrees) {
  state_->rotation = degrees;
  state_->UpdateTransform();
}

// Sets rotation and both scales with a single UpdateTransform, where SetRotation and SetScale
// would run it twice.
void DrawingLayer::SetTransform(float degrees, float scaleX, float scaleY) {
  state_->rotation = degrees;
  state_->scaleX = scaleX;
  state_->scaleY = scaleY;
  state_->UpdateTransform();
}

void DrawingLayer::SetMaskColor(int r, int g, int b) {
  state_->maskR = r;
  state_->maskG = g;
  state_->maskB = b;
}

void DrawingLayer::GetMaskColor(int& r, int& g, int& b) const {
  r = state_->maskR;
  g = state_->maskG;
  b = state_->maskB;
}

uint32_t DrawingLayer::MaskRGB() const {
  // Each part is cut to its own byte so that it cannot spill into its neighbour: 255, 0, 255 gives
  // 0xFF00FF, and a red of 256 counts as 0.
  return (static_cast<uint32_t>(state_->maskR & 0xFF) << 16) |
         (static_cast<uint32_t>(state_->maskG & 0xFF) << 8) | static_cast<uint32_t>(state_->maskB & 0xFF);
}

void DrawingLayer::SetVirtualResolution(float width, float height) {
  state_->virtualWidth = width;
  state_->virtualHeight = height;
}

void DrawingLayer::SetDeviceMousePosition(int x, int y) {
  deviceMouseX_ = x;
  deviceMouseY_ = y;
}

float DrawingLayer::VirtualMouseX() const {
  // Dividing at each query, not when the position is stored, lets a changed scale apply without a
  // new mouse movement. Device position 400 at scale 2 gives 200.
  return static_cast<float>(deviceMouseX_ / state_->DeviceScaleX());
}

float DrawingLayer::VirtualMouseY() const {
  return static_cast<float>(deviceMouseY_ / state_->DeviceScaleY());
}

void DrawingLayer::Cls() {
  if (CanDraw()) driver_->Cls(*state_);
}

void DrawingLayer::Flip(int sync) {
  if (CanDraw()) driver_->Flip(sync);
}

void DrawingLayer::DrawRect(float x, float y, float w, float h) {
  if (CanDraw()) driver_->DrawRect(*state_, x, y, w, h);
}

void DrawingLayer::DrawLine(float x0, float y0, float x1, float y1, bool lastPixel) {
  if (CanDraw()) driver_->DrawLine(*state_, x0, y0, x1, y1, lastPixel);
}

void DrawingLayer::DrawOval(float x, float y, float w, float h) {
  if (CanDraw()) driver_->DrawOval(*state_, x, y, w, h);
}

void DrawingLayer::DrawPoly(const std::vector<float>& xy) {
  // Six values are three x, y points, the fewest that enclose an area; shorter lists draw nothing.
  if (CanDraw() && xy.size() >= 6) driver_->DrawPoly(*state_, xy);
}

void DrawingLayer::DrawImage(TImage& image, float x, float y, int frame) {
  const auto w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
  // The source rectangle is the whole image and the target has the same size, so this call adds no
  // stretching of its own.
  DrawSubImageRect(image, x, y, w, h, 0, 0, w, h, image.HandleX(), image.HandleY(), frame);
}

void DrawingLayer::DrawImageRect(TImage& image, float x, float y, float w, float h, int frame) {
  const auto iw = static_cast<float>(image.Width()), ih = static_cast<float>(image.Height());
  // Only the target size differs from DrawImage: w = 64 for an image 32 wide asks for twice its
  // width.
  DrawSubImageRect(image, x, y, w, h, 0, 0, iw, ih, image.HandleX(), image.HandleY(), frame);
}

void DrawingLayer::DrawSubImageRect(TImage& image, float x, float y, float w, float h, float sx, float sy,
                                    float sw, float sh, float hx, float hy, int frame) {
  // An empty source rectangle has nothing to draw, and a driver that computes w / sw would divide
  // by zero.
  if (!CanDraw() || !image.HasFrame(frame) || sw == 0 || sh == 0) return;
  driver_->DrawSubImageRect(*state_, image, frame, x, y, w, h, sx, sy, sw, sh, hx, hy);
}

PixmapPtr DrawingLayer::GrabPixmap(int x, int y, int w, int h) {
  // Callers must expect null, which is the result whenever drawing is not possible.
  return CanDraw() ? driver_->GrabPixmap(x, y, w, h) : nullptr;
}

void DrawingLayer::HideMouse() {
  // Needs only a driver, not CanDraw() as the drawing calls do.
  if (driver_) driver_->SetMousePointerVisible(false);
}

void DrawingLayer::ShowMouse() {
  if (driver_) driver_->SetMousePointerVisible(true);
}

DrawingLayer& GetDrawingLayer() { return InstanceSlot<DrawingLayer>::Ref(); }

namespace {

// Any negative value asks for the layer's default flags; 0 is passed on as a real choice.
int FlagsOrDefault(int flags) { return flags < 0 ? GetDrawingLayer().DefaultImageFlags() : flags; }

}  // namespace

ImagePtr LoadImage(const TPixmap& pixmap, int flags) {
  // The mask colour is read now, so a later SetMaskColor does not reach this call.
  return TImage::FromPixmap(pixmap, FlagsOrDefault(flags), GetDrawingLayer().MaskRGB());
}

ImagePtr LoadImage(const String& path, int flags, String* error) {
  PixmapPtr pixmap = LoadPixmap(path, error);
  return pixmap ? LoadImage(*pixmap, flags) : nullptr;
}

ImagePtr LoadAnimImage(const TPixmap& sheet, int cellWidth, int cellHeight, int firstCell, int cellCount,
                       int flags) {
  return TImage::FromCells(sheet, cellWidth, cellHeight, firstCell, cellCount, FlagsOrDefault(flags),
                           GetDrawingLayer().MaskRGB());
}

ImagePtr LoadAnimImage(const String& path, int cellWidth, int cellHeight, int firstCell, int cellCount,
                       int flags, String* error) {
  PixmapPtr sheet = LoadPixmap(path, error);
  if (!sheet) return nullptr;
  ImagePtr image = LoadAnimImage(*sheet, cellWidth, cellHeight, firstCell, cellCount, flags);
  // Written only after the sheet has loaded, so it cannot replace a message from LoadPixmap.
  if (!image && error) *error = u"\"" + path + u"\": the cells do not fit the image";
  return image;
}

ImagePtr CreateImage(int width, int height, int frames, int flags) {
  // Takes no mask colour, unlike the loaders, as there are no source pixels to compare with it.
  return TImage::Create(width, height, frames, FlagsOrDefault(flags));
}

void InitModuleDrawingLayer() {
  ZEVRA_INIT_ONCE();
  InitModuleImage();
  InitModuleImageFont();
}
