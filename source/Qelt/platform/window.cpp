#include "Qelt/platform/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

struct WindowState {
  String title;
  SDL_Window* window = nullptr;
};

WindowState& State() {
  static WindowState state;
  return state;
}

bool EnvironmentHasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

class SdlWindowSystem : public WindowSystem {
 public:
  bool DesktopSize(int& width, int& height) override {
    width = height = 0;
    SDL_DisplayMode mode;
    if (!StartSdlVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
  }

  bool ShowNotification(const String& text, bool serious) override {
    // Without a display a message box would fail or, worse, appear where nobody can close it.
    const bool display = SDL_WasInit(SDL_INIT_VIDEO) ? SdlVideoHasDisplay() : EnvironmentHasDisplay();
    if (!display) return false;
    const Uint32 flags = serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    const std::string title = ToUtf8(State().title), message = ToUtf8(text);
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), State().window) == 0;
  }
};

std::shared_ptr<WindowSystem>& Slot() {
  static std::shared_ptr<WindowSystem> slot;
  return slot;
}

}  // namespace

WindowSystem& GetWindowSystem() {
  if (!Slot()) Slot() = std::make_shared<SdlWindowSystem>();
  return *Slot();
}

void SetWindowSystem(std::shared_ptr<WindowSystem> system) { Slot() = std::move(system); }

void SetAppTitle(StringView title) {
  State().title = String(title);
  if (State().window) SDL_SetWindowTitle(State().window, ToUtf8(title).c_str());
}

const String& AppTitle() { return State().title; }

bool StartSdlVideo() {
  // Started once and kept for the run: stopping it would unload the OpenGL driver libraries, which
  // gains nothing at the end of a run and turns the drivers' lasting allocations into leaks.
  static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return started;
}

bool SdlVideoHasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void SetAppWindow(SDL_Window* window) {
  State().window = window;
  if (window) SDL_SetWindowTitle(window, ToUtf8(State().title).c_str());
}

SDL_Window* AppWindow() { return State().window; }
