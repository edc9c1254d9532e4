// One frame of the building as the in-game world screen runs it: the world, the elevator, the rooms'
// entering and leaving, 8 figures walking (6 players' and grey figures, the postman and the
// janitor) and the building's update, then the world and the building drawn. Into the recording
// back end (the first frame's draw calls are reported as a counter, a regression guard) and into the
// software back end at 800 x 385. The data set's sheets are used (config/building.xml).
#include "game/building/building.h"

#include <benchmark/benchmark.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/graphicsdriver.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/softwarerenderer.h"
#include "game/base/gamebase.h"
#include "game/base/worldtime.h"
#include "game/building/elevator.h"
#include "game/building/figurejanitor.h"
#include "game/building/figurepostman.h"
#include "game/building/room.h"
#include "game/building/roomdoor.h"
#include "game/building/world.h"

namespace {

String DataFolder() { return FromUtf8(ZEVRA_DATA_DIR "/"); }

bool SetUp(benchmark::State& state) {
  ResetSharedState();
  InitModuleBuilding();
  InitModuleRegistrySpriteLoader();
  TRegistryLoader reader;
  reader.SetBaseURI(DataFolder());
  if (reader.LoadFromXML(u"config/building.xml", 1) != 1) {
    state.SkipWithError("the data folder's config/building.xml was not found");
    return false;
  }
  GetDeltaTimer()->Init(30, -1, 30);
  GetBuildingTime().SetTimeFactor(1);
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 4, 20, 0, 0));
  GetGameBase().SetGameState(TGameBase::STATE_RUNNING, 1);
  auto& world = GetWorld();
  world.Initialize();
  world.InitSky(GetSpriteFromRegistry(u"gfx_world_sky_gradient"),
                GetSpriteFromRegistry(u"gfx_world_sky_moon"), GetSpriteFromRegistry(u"gfx_world_sky_sun"),
                GetSpriteFromRegistry(u"gfx_world_sky_sunrays"));
  for (int i = 0; i < 12; ++i) {
    auto room = std::make_shared<TRoom>();
    room->Init(u"office", {u"", u""}, i % 5, 1);
    GetRoomCollection().Add(room);
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room->GetID(), 1 + i % 4, i, 1 + i % 4);
    GetRoomDoorCollection().Add(door);
  }
  auto& building = GetBuilding();
  building.Initialize();
  for (const Value& entry : *GetRoomDoorCollection().List) building.AddDoor(entry.As<TRoomDoorBase>());
  const char16_t* const models[] = {u"Player1", u"Player2",      u"Player3",
                                    u"Player4", u"figure_grey1", u"figure_grey2"};
  for (int i = 0; i < 6; ++i) {
    auto figure = std::make_shared<TFigure>()->Create(models[i], GetSpriteFromRegistry(models[i]),
                                                      static_cast<float>(40 + 60 * i), 2 * i, 90);
    figure->ChangeTarget(400 - 50 * i, TBuildingBase::GetFloorY2(13 - 2 * i));
  }
  std::make_shared<TFigurePostman>()->Create(u"Postman", GetSpriteFromRegistry(u"BotePost"), 200, 3, 65);
  std::make_shared<TFigureJanitor>()->Create(u"Janitor", GetSpriteFromRegistry(u"Janitor"), 300, 5, 65);
  building.Init();
  building.area->SetY(-300);
  return true;
}

void Frame() {
  GetWorldTime().Update();
  GetBuildingTime().Update();
  GetWorld().Update();
  GetElevator().Update();
  GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
  GetFigureCollection().UpdateAll();
  GetBuilding().Update();
  GetDrawingLayer().SetBlend(ALPHABLEND);
  GetWorld().Render();
  GetBuilding().Render();
}

void RecordedFrame(benchmark::State& state) {
  if (!SetUp(state)) return;
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  GetDrawingLayer().OpenGraphics(800, 600);
  // The draw calls of the first frame (later frames differ as the figures walk).
  std::size_t calls = 0;
  for (auto _ : state) {
    recorder->calls.clear();
    Frame();
    if (calls == 0) calls = recorder->calls.size();
  }
  state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK(RecordedFrame)->Unit(benchmark::kMicrosecond);

void SoftwareFrame(benchmark::State& state) {
  if (!SetUp(state)) return;
  GetDrawingLayer().SetGraphicsDriver(SoftwareGraphicsDriver());
  GetDrawingLayer().OpenGraphics(800, 385);
  for (auto _ : state) Frame();
}
BENCHMARK(SoftwareFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
