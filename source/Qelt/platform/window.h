// The window system around the drawing window: the application title, the desktop size and
// notification boxes, behind one seam that tests replace. The real one is SDL2's video subsystem,
// which this module starts for its users (the OpenGL back end and the queries here).
#pragma once

#include <memory>

#include "Qelt/platform/text.h"

struct SDL_Window;

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // The desktop's size in pixels; false (and 0 x 0) without a display.
  virtual bool DesktopSize(int& width, int& height) = 0;
  // Shows a message box and waits for it to be closed. False when there is no display to show it
  // on; the caller then logs the text instead.
  virtual bool ShowNotification(const String& text, bool serious) = 0;
};

WindowSystem& GetWindowSystem();
// Replaces the window system; null restores SDL's.
void SetWindowSystem(std::shared_ptr<WindowSystem> system);

// The title of the application's window; applies at once to an open window.
void SetAppTitle(StringView title);
const String& AppTitle();

// Starts SDL's video subsystem on the first call and keeps it for the rest of the run; false when
// no video driver can start (then every later call is false too).
bool StartSdlVideo();
// Whether the running video driver shows windows on a display (not "offscreen" or "dummy").
bool SdlVideoHasDisplay();

// The window the back end opened (null when none), for the title and as parent of message boxes.
void SetAppWindow(SDL_Window* window);
SDL_Window* AppWindow();
