// Virtual resolution: the whole system draws in one fixed coordinate space (the designed
// resolution), scaled uniformly to the window or screen mode and centred, with black bars where
// the aspect ratios differ. The drawing layer's virtual resolution is set to the span of the whole
// device in virtual units, its viewport to the picture and its origin to the picture's corner;
// the real mouse position maps back into the picture.
#pragma once

#include <memory>

#include "Qelt/platform/object.h"
#include "Qelt/platform/pixmap.h"

class TVirtualGfx : public TObject {
  ZEVRA_TYPE(TVirtualGfx, TObject)

  int vwidth = 0;  // the designed width
  int vheight = 0;
  int effectiveVWidth = 0;  // virtual units across the whole device
  int effectiveVHeight = 0;
  int vxoff = 0;     // left bar, in virtual units
  int vyoff = 0;     // top bar
  float vscale = 0;  // device pixels per virtual unit

  // Makes this object the instance, with the given virtual size.
  TVirtualGfx& Create(int width, int height);
  // The instance; made with an 800 x 600 virtual size when there is none.
  static std::shared_ptr<TVirtualGfx> getInstance();
  // Runs before the first graphics context opens: reads the desktop size. Called with a context
  // open, it closes it and reports the programmer error.
  void Init();
  // Sets the virtual size and computes scale, effective size and bars for the open context (the
  // desktop's size instead when monitorAspect is set and the context is fullscreen).
  static void SetVirtualGraphics(int width, int height, int monitorAspect);
  // The drawing layer in device pixels over the whole device.
  static void ResetVirtualGraphicsArea();
  // The drawing layer in virtual units, clipped to the picture, origin on its corner.
  static void SetupVirtualGraphicsArea();
  // The mouse in the picture's coordinates, clamped into the picture.
  float VMouseX() const;
  float VMouseY() const;
  int VirtualWidth() const { return vwidth; }
  int VirtualHeight() const { return vheight; }
  // The back buffer under the virtual rectangle (x, y, w, h) of the picture.
  PixmapPtr VirtualGrabPixmap(int x, int y, int w, int h) const;

  // Type-level state: Init has run, and the desktop size it read.
  static bool Initialised();
  static int DesktopWidth();
  static int DesktopHeight();
};

using VirtualGfxPtr = std::shared_ptr<TVirtualGfx>;

// The module functions, each on the instance.
void InitVirtualGraphics();
void SetVirtualGraphics(int width, int height, int monitorAspect = 0);
float VMouseX();
float VMouseY();
int VirtualWidth();
int VirtualHeight();
PixmapPtr VirtualGrabPixmap(int x, int y, int w, int h);

void InitModuleVirtualGfx();
