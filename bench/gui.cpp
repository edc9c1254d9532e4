// One frame of the GUI on the software back end: 500 managed widgets in a 25 x 20 grid over a
// 1000 x 650 screen, each with two children, updated and drawn for the state "SYSTEM" through the
// per-frame protocol (input managers, StartUpdates, Update, EndUpdates, Draw) while the mouse
// moves across them. Each widget fills its screen rectangle, so the pixel work of the frame is
// part of the figure; the second benchmark draws into a closed context to show the GUI's own
// share.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Qelt/core/lowerstring.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/softwarerenderer.h"

namespace {

class TBenchWidget : public TGUIobject {
  ZEVRA_TYPE(TBenchWidget, TGUIobject)

  int DrawContent() override {
    GetDrawingLayer().DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    return 0;
  }
};

std::shared_ptr<TBenchWidget> MakeWidget(float x, float y, float w, float h) {
  auto widget = std::make_shared<TBenchWidget>();
  widget->CreateBase(TVec2D::Create(x, y), TVec2D::Create(w, h), u"");
  return widget;
}

std::vector<GUIObjectPtr> MakeGrid() {
  std::vector<GUIObjectPtr> widgets;
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 25; ++column) {
      auto widget = MakeWidget(column * 40.0f, row * 32.0f, 38, 30);
      widget->SetLimitToState(row % 2 == 0 ? u"SYSTEM" : u"adagency|SYSTEM");
      widget->SetPadding(2, 2, 2, 2);
      GUIManager().Add(widget, 0);
      widget->AddChild(MakeWidget(0, 0, 16, 12));
      widget->AddChild(MakeWidget(16, 12, 16, 12));
      widgets.push_back(widget);
    }
  }
  return widgets;
}

void RunFrames(benchmark::State& state, bool open) {
  InitModuleGUIManager();
  GetDrawingLayer().SetGraphicsDriver(SoftwareGraphicsDriver());
  if (!GetDrawingLayer().OpenGraphics(1000, 650)) {
    state.SkipWithError("no context");
    return;
  }
  GetGraphicsManager().SetResolution(1000, 650);
  const std::vector<GUIObjectPtr> widgets = MakeGrid();
  if (!open) GetDrawingLayer().CloseGraphics();
  const auto system = TLowerString::Create(u"SYSTEM");
  PolledInput& input = GetPolledInput();
  int step = 0;
  for (auto _ : state) {
    step = (step + 7) % 1000;
    input.MoveMouse(step, (step * 3) % 650);
    MouseManager().Update();
    KeyManager().Update();
    TGUIManager& gui = GUIManager();
    gui.StartUpdates();
    gui.Update(system, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
    gui.EndUpdates();
    GetDrawingLayer().Cls();
    gui.Draw(system, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  }
  for (const GUIObjectPtr& widget : widgets) widget->Remove();
  GetDrawingLayer().CloseGraphics();
}

}  // namespace

static void BM_GUIFrameOf500WidgetsWithChildren(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GUIFrameOf500WidgetsWithChildren)->Unit(benchmark::kMillisecond);

static void BM_GUIFrameOf500WidgetsWithoutPixels(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_GUIFrameOf500WidgetsWithoutPixels)->Unit(benchmark::kMillisecond);
