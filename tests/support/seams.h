// Test fixtures that replace the platform seams (clock, console, file system, random source, window
// system, audio output) for the lifetime of one test and restore the real ones afterwards.
#pragma once

#include <memory>

#include "Qelt/platform/audiooutput.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/window.h"

// A window system that records notifications instead of showing boxes, so no test ever waits for
// a click, with or without a display.
class RecordingWindowSystem : public WindowSystem {
 public:
  bool DesktopSize(int& width, int& height) override {
    width = desktopWidth;
    height = desktopHeight;
    return true;
  }
  bool ShowNotification(const String& text, bool serious) override {
    notifications.push_back({text, serious});
    return display;
  }

  struct Notification {
    String text;
    bool serious;
  };
  int desktopWidth = 1920, desktopHeight = 1080;
  bool display = false;  // without one, notifications go to the log
  std::vector<Notification> notifications;
};

struct ScopedSeams {
  ScopedSeams();
  ~ScopedSeams();
  ScopedSeams(const ScopedSeams&) = delete;
  ScopedSeams& operator=(const ScopedSeams&) = delete;

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<RecordingConsole> console = std::make_shared<RecordingConsole>();
  std::shared_ptr<MemoryFileSystem> files = std::make_shared<MemoryFileSystem>();
  std::shared_ptr<RecordingWindowSystem> windows = std::make_shared<RecordingWindowSystem>();
  std::shared_ptr<SilentAudioOutput> audio = std::make_shared<SilentAudioOutput>();
};

// The path of a file under tests/fixtures.
String FixturePath(const char* relative);
