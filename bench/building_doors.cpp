// One frame of the building's doors as the building runs it: UpdateTooltips and DrawAllDoors for 60
// doors on six floors (the data set's door sheet and signs, into the recording back end), with the
// mouse over none of them and over one, whose tooltip is then kept alive and placed every frame.
// The rooms belong to the vendor and the four players in turn; every seventh door stands open and
// every eleventh room lies in ruins after a bomb.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/player.h"
#include "game/building/buildingbase.h"
#include "game/building/figurebase.h"
#include "game/building/roomdoor.h"

namespace {

String DataFolder() {
  return FromUtf8((std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string() + "/");
}

// The active player's figure, standing in the building.
class TStandingFigure : public TFigureBase {
  ZEVRA_TYPE(TStandingFigure, TFigureBase)
  int32_t GetFloor(const std::shared_ptr<TVec2D>& = nullptr) override { return 0; }
  int32_t Draw(StringView = {}) override { return 0; }
  int32_t FigureMovement() override { return 0; }
};

constexpr int kDoors = 60;

// Rooms, doors and the active player; the recording back end, null when the data folder is missing.
std::shared_ptr<RecordingRenderer> SetUpBuilding(benchmark::State& state) {
  ResetSharedState();
  InitModuleRoomDoor();
  InitModuleBuildingBase();
  InitModuleRegistrySpriteLoader();
  TRegistryLoader reader;
  reader.SetBaseURI(DataFolder());
  if (reader.LoadFromXML(u"config/building.xml", 1) != 1) {
    state.SkipWithError("the data folder's config/building.xml was not found");
    return nullptr;
  }
  GetBitmapFontManager()->Add(u"default", u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, 0);
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  GetDrawingLayer().OpenGraphics(800, 600);

  auto player = std::make_shared<TPlayer>();
  player->Figure = std::make_shared<TStandingFigure>();
  GetPlayerCollection().Set(1, player);
  for (int i = 0; i < kDoors; ++i) {
    auto room = std::make_shared<TRoom>();
    room->Init(u"office", {u"ROOM_OFFICE", u"ROOM_OFFICE_SIZE"}, i % 5, 1 + i % 3);
    room->SetFreehold(true);
    if (i % 11 == 10) {
      room->bombExplosionTime = -100000;
      room->SetBlocked(1800, TRoomBase::BLOCKEDSTATE_BOMB);
    }
    GetRoomCollection().Add(room);
    auto door = std::make_shared<TRoomDoor>();
    const int32_t slot = 1 + i % 4, floor = i / 10;
    door->Init(room->GetID(), slot, floor, i % 5);
    door->area->SetXY(static_cast<float>(TBuildingBase::GetDoorXFromDoorSlot(slot) + 40 * (i % 10 / 4)),
                      static_cast<float>(TBuildingBase::GetFloorY2(floor)));
    GetRoomDoorCollection().Add(door);
    if (i % 7 == 0) door->Open(std::static_pointer_cast<TFigureBase>(player->Figure));
  }
  GetBuildingTime().SetPaused(true);  // open doors stay open
  return recorder;
}

void Frame(benchmark::State& state, float mouseX, float mouseY) {
  const auto recorder = SetUpBuilding(state);
  if (!recorder) return;
  MouseManager().x = mouseX;
  MouseManager().y = mouseY;
  TRoomDoorCollection& doors = GetRoomDoorCollection();
  for (auto _ : state) {
    doors.UpdateTooltips();
    doors.DrawAllDoors();
    recorder->calls.clear();
  }
  int tooltips = 0;
  for (const Value& entry : *doors.List) tooltips += entry.As<TRoomDoor>()->tooltip ? 1 : 0;
  state.counters["tooltips"] = tooltips;
  ResetSharedState();
}

void BM_DoorsMouseOverNone(benchmark::State& state) { Frame(state, 790, 5); }
// The door of slot 2 on floor 3 (door 33): x 116, its lower edge on the line 797.
void BM_DoorsMouseOverOne(benchmark::State& state) { Frame(state, 120, 777); }

}  // namespace

BENCHMARK(BM_DoorsMouseOverNone);
BENCHMARK(BM_DoorsMouseOverOne);
