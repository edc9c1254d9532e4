// The building's figures as the in-game update runs them: one game minute at building factor 1
// (1800 frames of 1/30 s) of 100 (and 200) figures walking between random points on random floors,
// the elevator busy with their calls: GetElevator().Update(), the rooms' UpdateEnteringAndLeaving-
// States() and the figures' UpdateAll() per frame. And one frame of drawing 100 figures standing
// close together on three floors, greeting each other, into the recording back end. The data set's
// sheets are used (config/building.xml).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/gamebase.h"
#include "game/building/buildingbase.h"
#include "game/building/elevator.h"
#include "game/building/figure.h"

namespace {

String DataFolder() {
  return FromUtf8((std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string() + "/");
}

bool SetUp(benchmark::State& state) {
  ResetSharedState();
  InitModuleFigure();
  InitModuleElevator();
  InitModuleRegistrySpriteLoader();
  TRegistryLoader reader;
  reader.SetBaseURI(DataFolder());
  if (reader.LoadFromXML(u"config/building.xml", 1) != 1) {
    state.SkipWithError("the data folder's config/building.xml was not found");
    return false;
  }
  GetDeltaTimer()->Init(30, -1, 30);
  GetBuildingTime().SetTimeFactor(1);
  GetGameBase().SetGameState(TGameBase::STATE_RUNNING, 1);
  TElevator& elevator = GetElevator();
  elevator.Initialize();
  elevator.RouteLogic = TElevatorSmartLogic::Create(elevator.Self<TElevator>(), 0);
  elevator.CurrentFloor = 9;
  elevator.area->SetXY(234 - elevator.GetDoorWidth() / 2,
                       static_cast<float>(TBuildingBase::GetFloorY2(9) - elevator.GetInnerHeight()));
  return true;
}

// A simple generator of its own, so that every run walks the same trips.
uint32_t Next(uint32_t& seed) { return seed = seed * 1664525u + 1013904223u; }

std::vector<TFigurePtr> Figures(int count) {
  const auto sprite = GetSpriteFromRegistry(u"Player1");
  std::vector<TFigurePtr> figures;
  uint32_t seed = 7;
  for (int i = 0; i < count; ++i) {
    auto figure =
        std::make_shared<TFigure>()->Create(u"figure", sprite, 20 + Next(seed) % 430,
                                            static_cast<int32_t>(Next(seed) % 14), 60 + Next(seed) % 60);
    figures.push_back(figure);
  }
  return figures;
}

void GameMinute(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (!SetUp(state)) return;
    const auto figures = Figures(count);
    uint32_t seed = 11;
    state.ResumeTiming();
    for (int frame = 0; frame < 1800; ++frame) {
      GetBuildingTime().Update();
      GetElevator().Update();
      GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
      GetFigureCollection().UpdateAll();
      // Every idle figure gets a new trip.
      const TFigurePtr& figure = figures[static_cast<std::size_t>(frame) % figures.size()];
      if (!figure->GetTarget()) {
        figure->ChangeTarget(static_cast<int32_t>(20 + Next(seed) % 430),
                             TBuildingBase::GetFloorY2(static_cast<int32_t>(Next(seed) % 14)));
      }
    }
  }
}
BENCHMARK(GameMinute)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void DrawWithGreetings(benchmark::State& state) {
  if (!SetUp(state)) return;
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  GetDrawingLayer().OpenGraphics(800, 600);
  const auto sprite = GetSpriteFromRegistry(u"Player1");
  for (int i = 0; i < 100; ++i) {
    auto figure = std::make_shared<TFigure>()->Create(u"figure", sprite, 20 + (i % 34) * 13, 2 + i % 3, 90);
    figure->playerID = 1 + i % 4;
  }
  for (auto _ : state) {
    recorder->calls.clear();
    for (const auto& [guid, entry] : *GetFigureCollection().entries) entry.As<TFigure>()->Draw();
  }
}
BENCHMARK(DrawWithGreetings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
