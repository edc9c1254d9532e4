// Test doubles for the graphics tests: software drivers that can refuse to open, and a fixture that starts
// every graphics state afresh with the seams installed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/renderconfig.h"
#include "Qelt/gfx/virtualgfx.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/softwarerenderer.h"
#include "Qelt/platform/window.h"
#include "support/seams.h"

// A software driver that opens only when allowed, and records what it was asked.
class FakeDriver : public SoftwareRenderer {
 public:
  explicit FakeDriver(bool opens = true) : opens_(opens) {}
  bool OpenContext(const GraphicsMode& mode) override {
    modes.push_back(mode);
    return opens_ && SoftwareRenderer::OpenContext(mode);
  }
  void Flip(int sync) override {
    syncs.push_back(sync);
    SoftwareRenderer::Flip(sync);
  }
  void SetMousePointerVisible(bool visible) override { pointerVisible = visible; }

  std::vector<GraphicsMode> modes;
  std::vector<int> syncs;
  bool pointerVisible = true;

 private:
  bool opens_;
};

class GfxTest : public testing::Test {
 protected:
  GfxTest() {
    InitModuleGraphicsManager();
    InitModuleInput();
    InitModuleRenderConfig();
    TLogger::ResetForTests();
    Time::ResetForTests();
  }

  static DrawingLayer& Layer() { return GetDrawingLayer(); }

  // Opens a software context of the given size after the virtual resolution's Init, as the
  // graphics manager does, and sets the virtual size on it.
  std::shared_ptr<FakeDriver> OpenDevice(int width, int height, int vwidth, int vheight, int depth = 0) {
    InitVirtualGraphics();
    auto driver = std::make_shared<FakeDriver>();
    Layer().SetGraphicsDriver(driver);
    EXPECT_TRUE(Layer().OpenGraphics(width, height, depth));
    SetVirtualGraphics(vwidth, vheight, 0);
    return driver;
  }

  // Log entries as "label|message", the label without its padding.
  std::vector<String> LogEntries() const {
    std::vector<String> entries;
    for (const String& line : seams.console->lines) {
      const std::size_t bar = line.find(u" | ");
      const std::size_t colon = line.find(u": ", bar);
      if (bar == String::npos || colon == String::npos) continue;
      String label = line.substr(line.find(u"] ") + 2, bar - line.find(u"] ") - 2);
      while (!label.empty() && label.back() == u' ') label.pop_back();
      entries.push_back(label + u"|" + line.substr(colon + 2));
    }
    return entries;
  }

  ScopedSeams seams;
  std::shared_ptr<RecordingWindowSystem>& windows = seams.windows;
};
