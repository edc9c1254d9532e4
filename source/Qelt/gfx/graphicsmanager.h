// The graphics manager: the window's real resolution, the designed resolution the content is laid
// out for, fullscreen, colour depth, refresh rate, vertical sync and the renderer. It opens the
// graphics context through an ordered choice of back ends with fallbacks, sets the drawing
// layer's defaults, hands the designed size to the virtual resolution, clears and presents, and
// translates viewports between designed coordinates and the drawing layer's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qelt/platform/graphicsdriver.h"
#include "Qelt/platform/object.h"

// One entry of the renderer choice: a function that yields the back end's driver, or null when
// the back end is not available on this machine.
struct RendererChoice {
  std::function<GraphicsDriverPtr()> driver;
  int id = 0;
  String name;
};

class TGraphicsManager : public TObject {
  ZEVRA_TYPE(TGraphicsManager, TObject)

  static constexpr int RENDERER_OPENGL = 0;
  static constexpr int RENDERER_DIRECTX7 = 1;
  static constexpr int RENDERER_DIRECTX9 = 2;
  static constexpr int RENDERER_DIRECTX11 = 3;
  static constexpr int RENDERER_BUFFEREDOPENGL = 4;
  static constexpr int RENDERER_GL2SDL = 5;

  int fullscreen = 0;
  int renderer = RENDERER_OPENGL;  // requested, and after opening the one in use
  int colorDepth = 16;
  int realWidth = 800;
  int realHeight = 600;
  int designedWidth = -1;  // -1: the real size
  int designedHeight = -1;
  int hertz = 60;
  int vsync = 1;
  int flags = 0;

  static std::shared_ptr<TGraphicsManager> GetInstance();

  // Setters answer 1 when the value changed.
  virtual int SetResolution(int width, int height);
  virtual void SetDesignedResolution(int width, int height);
  // Reopens the context with the new setting when one is open and reinit is not 0.
  virtual int SetFullscreen(int value, int reinit);
  virtual int GetFullscreen() const;
  virtual int SetVSync(int value);
  virtual void SetHertz(int value);
  virtual int SetColordepth(int value);
  virtual int GetColordepth() const;
  virtual int SetRenderer(int id);
  virtual int GetRenderer() const;
  // The renderer's name, -1 for the current one; "UNKNOWN" outside 0 to 5.
  virtual String GetRendererName(int id = -1) const;
  virtual void SetFlags(int value);
  // The designed size, or the real one where none is set.
  virtual int GetHeight() const;
  virtual int GetWidth() const;
  virtual int GetRealHeight() const;
  virtual int GetRealWidth() const;
  virtual int HasBlackBars() const;
  virtual int SwitchFullscreen();
  // Opens (or reopens) the context; raises "Failed to initialize graphics! No render engine
  // available." when no back end opens.
  virtual void InitGraphics();
  // Opens the OpenGL back end alone, without the choice.
  virtual void _InitGraphicsDefault();
  // Opens the context through the renderer choice.
  virtual void _InitGraphicsWin32();
  virtual void ResetVirtualGraphicsArea();
  virtual void SetupVirtualGraphicsArea();
  // Clears the whole device, bars included.
  virtual void Cls();
  virtual void Flip(int restrictFPS = 0);
  // Viewport in designed coordinates, limited to the picture.
  virtual void SetViewport(int x, int y, int w, int h);
  virtual void GetViewport(int& x, int& y, int& w, int& h) const;
  virtual int EnableSmoothLines();

  // The renderer choice: opens a context with the requested renderer or a fallback and updates
  // renderer to the one in use; the driver of the open context, or null when all failed.
  static GraphicsDriverPtr CreateGraphicsWithFallback(int& renderer, int width, int height, int depth,
                                                      int fullscreen, int hertz, int flags);
  // The choice table in its order (Direct3D 11, 9, 7, OpenGL); tests put fake drivers in.
  static std::vector<RendererChoice>& RendererChoices();
  // The driver of the open context (null before the first opening).
  static const GraphicsDriverPtr& CurrentContext();
};

TGraphicsManager& GetGraphicsManager();

void InitModuleGraphicsManager();
// The platform's back ends in the choice table: on this platform the three Direct3D back ends are
// absent and OpenGL is the SDL2 window.
void InitModuleGraphicsManagerWin32();
