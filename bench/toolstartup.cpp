// The tool's start-up to the first presented frame (SDL's offscreen driver, the data folder's data
// set), and one frame's update and render on the recording back end: plain, with the developer
// overlay, and with a full offer refresh (what a held spinner causes).
#include "tool/toolstartup.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/gameconstants.h"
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

void Quiet() {
  TLogger::ResetForTests();
  TLogger::AppLog();
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  if (!EnterDataFolder(state)) return;
  for (auto _ : state) {
    ResetSharedState();
    Quiet();
    StartDevTool();
    RunDevToolTurn();
    state.PauseTiming();
    GetDrawingLayer().CloseGraphics();
    state.ResumeTiming();
  }
  ResetSharedState();
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// kind 0: a plain frame; 1: with the developer overlay; 2: with a full offer refresh.
void BM_Frame(benchmark::State& state) {
  if (!EnterDataFolder(state)) return;
  ResetSharedState();
  StartDevTool();
  RunDevToolTurn();
  GetDrawingLayer().CloseGraphics();
  GetDrawingLayer().SetGraphicsDriver(RecordingGraphicsDriver());
  debugInfoVisible = state.range(0) == 1 ? 1 : 0;
  for (auto _ : state) {
    if (state.range(0) == 2) DevTool().refreshRequested = true;
    AppUpdate();
    AppRender();
  }
  debugInfoVisible = 0;
  ResetSharedState();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
