/*
 * Fits a picture of fixed virtual size onto the device and sets the drawing layer to match. Init
 * stores the desktop size in shared state before a graphics context opens. SetVirtualGraphics then
 * needs an open context: it blanks the buffers, stores the new size in the single instance, lets
 * Fit compute scale and bars, and passes these to the layer. The mouse and grab methods use the
 * same offsets and sizes to convert between picture and device. The free functions at the end
 * forward to the class.
 */
#include "Qelt/gfx/virtualgfx.h"

#include <algorithm>
#include <cmath>

#include "Qelt/gfx/notification.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/window.h"

namespace {

// Kept apart from the instance, so the desktop size and the flag do not depend on which object is
// the current instance.
struct TypeState {
  bool initialised = false;
  int desktopWidth = 0;
  int desktopHeight = 0;
};

TypeState& State() { return SharedState<TypeState>::Get(); }

DrawingLayer& Layer() { return GetDrawingLayer(); }

// Floor goes before the truncation because truncation alone rounds negative values towards zero:
// -0.5 must give -1, not 0.
int FloorToInt(float value) { return TruncToInt(std::floor(value)); }

// Clears the back buffers to black, presenting each (double or triple buffering).
void ClearBackBuffers() {
  int r, g, b;
  // The caller's clear colour is saved here and put back after the loop, so blanking leaves it
  // unchanged.
  Layer().GetClsColor(r, g, b);
  Layer().SetClsColor(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    Layer().Cls();
    Layer().Flip(-1);
  }
  Layer().SetClsColor(r, g, b);
}

// Scale, effective size and bars of the picture on a device of dw x dh pixels.
void Fit(TVirtualGfx& v, int dw, int dh) {
  if (dw <= 0 || dh <= 0 || v.vwidth <= 0 || v.vheight <= 0) {
    // No device (or no picture) to fit: one pixel per unit, no bars.
    v.vscale = 1;
    v.effectiveVWidth = v.vwidth;
    v.effectiveVHeight = v.vheight;
    v.vxoff = v.vyoff = 0;
    return;
  }
  const float deviceAspect = static_cast<float>(dw) / static_cast<float>(dh);
  const float virtualAspect = static_cast<float>(v.vwidth) / static_cast<float>(v.vheight);
  // A device wider than the picture is limited by its height. For 800 x 600 on 1920 x 1080 the
  // scale is 1080 / 600 = 1.8, the picture is 1440 pixels wide, the effective width is 1066 units,
  // and the left bar is 480 * 0.5 / 1.8 = 133 units after rounding.
  if (deviceAspect >= virtualAspect) {  // bars left and right
    v.vscale = static_cast<float>(dh) / static_cast<float>(v.vheight);
    const int pictureWidth = TruncToInt(static_cast<float>(v.vwidth) * v.vscale);
    v.effectiveVWidth = FloorToInt(static_cast<float>(v.vwidth) * deviceAspect / virtualAspect);
    v.effectiveVHeight = v.vheight;
    v.vxoff = FloorToInt(static_cast<float>(dw - pictureWidth) * (0.5f / v.vscale) + 0.5f);
    v.vyoff = 0;
  } else {  // bars top and bottom
    // The width limits the scale here. For 800 x 600 on 600 x 800 the scale is 0.75, the picture
    // is 450 pixels high, the effective height is 1066 and the top bar is 233 units.
    v.vscale = static_cast<float>(dw) / static_cast<float>(v.vwidth);
    const int pictureHeight = TruncToInt(static_cast<float>(v.vheight) * v.vscale);
    v.effectiveVWidth = v.vwidth;
    v.effectiveVHeight = FloorToInt(static_cast<float>(v.vheight) * virtualAspect / deviceAspect);
    v.vxoff = 0;
    v.vyoff = FloorToInt(static_cast<float>(dh - pictureHeight) * (0.5f / v.vscale) + 0.5f);
  }
}

float ClampMouse(float value, int size) {
  if (value < 0) return 0;
  // Coordinates count from 0, so the last one inside is size - 1: with a size of 800, 805 becomes
  // 799.
  const float last = static_cast<float>(size - 1);
  return value > last ? last : value;
}

}  // namespace

TVirtualGfx& TVirtualGfx::Create(int width, int height) {
  vwidth = width;
  vheight = height;
  // Registering here is what makes getInstance find this object; calling Create again on the same
  // object just changes its size.
  InstanceSlot<TVirtualGfx>::Set(Self<TVirtualGfx>());
  return *this;
}

std::shared_ptr<TVirtualGfx> TVirtualGfx::getInstance() {
  // Create puts the new object into the slot, which the next line reads.
  if (!InstanceSlot<TVirtualGfx>::Exists()) std::make_shared<TVirtualGfx>()->Create(800, 600);
  return InstanceSlot<TVirtualGfx>::Get();
}

void TVirtualGfx::Init() {
  // One nonzero dimension is enough to count as an open context.
  if (Layer().DeviceWidth() > 0 || Layer().DeviceHeight() > 0) {
    Layer().CloseGraphics();
    Notify(u"Programmer error! Call InitVirtualGraphics BEFORE Graphics!", true);
  }
  GetWindowSystem().DesktopSize(State().desktopWidth, State().desktopHeight);
  State().initialised = true;
}

void TVirtualGfx::SetVirtualGraphics(int width, int height, int monitorAspect) {
  if (!State().initialised) {
    Layer().CloseGraphics();
    Notify(u"Programmer error! Call InitVirtualGraphics before Graphics!", true);
  } else if (Layer().DeviceWidth() == 0 || Layer().DeviceHeight() == 0) {
    Notify(u"Programmer error! Must call Graphics before SetVirtualGraphics", true);
  }
  // Must come before the clearing: an earlier call may have left the viewport on its picture, and
  // the blanking is meant for the whole device, bars included.
  ResetVirtualGraphicsArea();
  ClearBackBuffers();
  TVirtualGfx& v = getInstance()->Create(width, height);
  int dw = Layer().DeviceWidth(), dh = Layer().DeviceHeight();
  // A depth of 0 means a window, which is fitted by its own size even when monitorAspect is set.
  if (monitorAspect != 0 && Layer().DeviceDepth() != 0) {
    dw = State().desktopWidth;
    dh = State().desktopHeight;
  }
  // Fit reads the size that Create stored, and the setup below reads what Fit writes, so this
  // order has to stay.
  Fit(v, dw, dh);
  SetupVirtualGraphicsArea();
}

void TVirtualGfx::ResetVirtualGraphicsArea() {
  const int dw = Layer().DeviceWidth(), dh = Layer().DeviceHeight();
  Layer().SetVirtualResolution(static_cast<float>(dw), static_cast<float>(dh));
  Layer().SetViewport(0, 0, dw, dh);
  Layer().SetOrigin(0, 0);
}

// With 800 x 600 on 1920 x 1080 this sets a resolution of 1066 x 600, a viewport at (133, 0) of
// 800 x 600 and the origin at (133, 0), so drawing at 0 lands on the picture's left edge.
void TVirtualGfx::SetupVirtualGraphicsArea() {
  const TVirtualGfx& v = *getInstance();
  Layer().SetVirtualResolution(static_cast<float>(v.effectiveVWidth), static_cast<float>(v.effectiveVHeight));
  Layer().SetViewport(v.vxoff, v.vyoff, v.vwidth, v.vheight);
  Layer().SetOrigin(static_cast<float>(v.vxoff), static_cast<float>(v.vyoff));
}

float TVirtualGfx::VMouseX() const {
  // The layer's position counts from the device's edge, so the bar is taken off first: 533 with a
  // bar of 133 gives 400. Positions over a bar end up on the nearest picture edge.
  return ClampMouse(Layer().VirtualMouseX() - static_cast<float>(vxoff), vwidth);
}

float TVirtualGfx::VMouseY() const {
  return ClampMouse(Layer().VirtualMouseY() - static_cast<float>(vyoff), vheight);
}

// Adds the bars to the position but not to the size, then scales both. With an effective width of
// 1066 on 1920 pixels the factor is about 1.801, so x = 0 starts at pixel 239 and a width of 800
// gives 1440. An effective size of 0 uses factor 1, which avoids a division by zero.
PixmapPtr TVirtualGfx::VirtualGrabPixmap(int x, int y, int w, int h) const {
  // Device pixels per virtual unit: the device spans the effective size, bars included.
  const double sx = effectiveVWidth > 0 ? Layer().DeviceWidth() / static_cast<double>(effectiveVWidth) : 1.0;
  const double sy =
      effectiveVHeight > 0 ? Layer().DeviceHeight() / static_cast<double>(effectiveVHeight) : 1.0;
  return Layer().GrabPixmap(TruncToInt((x + vxoff) * sx), TruncToInt((y + vyoff) * sy), TruncToInt(w * sx),
                            TruncToInt(h * sy));
}

bool TVirtualGfx::Initialised() { return State().initialised; }
int TVirtualGfx::DesktopWidth() { return State().desktopWidth; }
int TVirtualGfx::DesktopHeight() { return State().desktopHeight; }

void InitVirtualGraphics() { TVirtualGfx::getInstance()->Init(); }

void SetVirtualGraphics(int width, int height, int monitorAspect) {
  TVirtualGfx::SetVirtualGraphics(width, height, monitorAspect);
}

float VMouseX() { return TVirtualGfx::getInstance()->VMouseX(); }
float VMouseY() { return TVirtualGfx::getInstance()->VMouseY(); }
int VirtualWidth() { return TVirtualGfx::getInstance()->VirtualWidth(); }
int VirtualHeight() { return TVirtualGfx::getInstance()->VirtualHeight(); }

PixmapPtr VirtualGrabPixmap(int x, int y, int w, int h) {
  return TVirtualGfx::getInstance()->VirtualGrabPixmap(x, y, w, h);
}

void InitModuleVirtualGfx() {
  ZEVRA_INIT_ONCE();
  InitModuleDrawingLayer();
  InitModuleNotification();
  RegisterType<TVirtualGfx>();
}
