// The tool's start-up to the first presented frame (SDL's offscreen driver, the data folder's data
// set) next to the cost of opening the window alone, and one frame's update and render on the
// recording back end: plain, with the developer overlay and an offer's sheet under the mouse, and
// with a full offer refresh (what a held spinner causes). bench_dataset measures the data set's
// bare cost that the start-up is compared with.
#include "tool/toolstartup.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/gameconstants.h"
#include "tool/devpanels.h"
#include "tool/toolloop.h"

namespace {

// Runs in the data folder, quietly; false without the data set.
bool EnterDataFolder(benchmark::State& state) {
  if (!std::filesystem::exists(ZEVRA_DATA_DIR "/config/rooms.xml")) {
    state.SkipWithError("the data folder holds no data set");
    return false;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::filesystem::current_path(ZEVRA_DATA_DIR);
  InitModuleDevToolTypes();
  return true;
}

// A fresh world and log, outside the measured time.
void Fresh(benchmark::State& state) {
  state.PauseTiming();
  GetDrawingLayer().CloseGraphics();
  ResetSharedState();
  TLogger::ResetForTests();
  TLogger::AppLog();
  state.ResumeTiming();
}

// Arg 1: up to the first presented frame; 0: the start-up alone, without that frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  if (!EnterDataFolder(state)) return;
  for (auto _ : state) {
    Fresh(state);
    StartDevTool();
    if (state.range(0) == 1) RunDevToolTurn();
  }
  GetDrawingLayer().CloseGraphics();
  ResetSharedState();
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The part of the start-up that the data set does not cost: the window and its GL context.
void BM_OpenTheWindow(benchmark::State& state) {
  if (!EnterDataFolder(state)) return;
  for (auto _ : state) {
    Fresh(state);
    GetGraphicsManager().SetResolution(1000, 650);
    GetGraphicsManager().InitGraphics();
  }
  GetDrawingLayer().CloseGraphics();
  ResetSharedState();
}
BENCHMARK(BM_OpenTheWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// kind 0: a plain frame; 1: the developer overlay and the sheet of offer row 0 under the mouse;
// 2: a full offer refresh every frame.
void BM_Frame(benchmark::State& state) {
  if (!EnterDataFolder(state)) return;
  ResetSharedState();
  StartDevTool();
  RunDevToolTurn();
  GetDrawingLayer().CloseGraphics();
  const auto recording = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recording);
  GetDrawingLayer().OpenGraphics(1000, 650);
  const bool overlay = state.range(0) == 1;
  debugInfoVisible = overlay ? 1 : 0;
  GetPolledInput().MoveMouse(overlay ? 135 : 995, overlay ? 397 : 645);
  for (auto _ : state) {
    if (state.range(0) == 2) DevTool().refreshRequested = true;
    AppUpdate();
    AppRender();
    state.PauseTiming();
    recording->calls.clear();
    state.ResumeTiming();
  }
  if (overlay && !DevPanels().devPanelAdAgencyOffer->mouseOverAd) state.SkipWithError("no sheet was shown");
  debugInfoVisible = 0;
  GetDrawingLayer().CloseGraphics();
  ResetSharedState();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
