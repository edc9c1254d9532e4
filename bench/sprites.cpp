// Sprites as the tool uses them: reading the framework's sprites of the data folder (gfx.xml and
// gui.xml with their PNG sheets) into the registry, and a 1000 x 650 frame of 5,000 nine-patch
// DrawArea calls on the software back end, once drawn and once with the pixel work and the clearing
// left out (what the nine-patch layout itself costs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/softwarerenderer.h"

namespace {

String DataFolder() {
  return FromUtf8((std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string() + "/");
}

// Every entry of the software renderer except the sheet draws, which it only counts.
class CountingRenderer : public SoftwareRenderer {
 public:
  void DrawSubImageRect(const DrawState&, TImage&, int, float, float, float, float, float, float, float,
                        float, float, float) override {
    ++draws;
  }
  int64_t draws = 0;
};

struct Area {
  float x, y, w, h;
  int skip;
};

std::vector<Area> MakeAreas() {
  std::vector<Area> areas;
  uint32_t seed = 4711;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 5000; ++i) {
    const float w = float(24 + next() % 160), h = float(20 + next() % 90);
    areas.push_back({float(next() % 900), float(next() % 580), w, h, i % 10 == 0 ? TSprite::BORDER_LEFT : 0});
  }
  return areas;
}

SpritePtr LoadGuiSprite() {
  InitModuleRegistrySpriteLoader();
  TRegistry::ResetForTests();
  TRegistryLoader reader;
  reader.SetBaseURI(DataFolder());
  reader.LoadFromXML(u"config/gui.xml", 1);
  return GetSpriteFromRegistry(u"gfx_gui_button.default");
}

void DrawFrame(benchmark::State& state, std::shared_ptr<SoftwareRenderer> renderer, bool clear) {
  InstanceSlot<DrawingLayer>::ResetForTests();
  GetDrawingLayer().SetGraphicsDriver(renderer);
  if (!GetDrawingLayer().OpenGraphics(1000, 650)) {
    state.SkipWithError("no context");
    return;
  }
  GetDrawingLayer().SetBlend(ALPHABLEND);
  const SpritePtr sprite = LoadGuiSprite();
  if (!sprite || !sprite->IsNinePatchEnabled()) {
    state.SkipWithError("no nine-patch sprite in the data folder");
    return;
  }
  const std::vector<Area> areas = MakeAreas();
  for (auto _ : state) {
    if (clear) GetDrawingLayer().Cls();
    for (const Area& a : areas) sprite->DrawArea(a.x, a.y, a.w, a.h, -1, a.skip);
  }
  state.counters["DrawArea/s"] =
      benchmark::Counter(double(areas.size()), benchmark::Counter::kIsIterationInvariantRate);
  InstanceSlot<DrawingLayer>::ResetForTests();
}

}  // namespace

static void BM_LoadFrameworkSprites(benchmark::State& state) {
  InitModuleRegistrySpriteLoader();
  TLogger::setLogMode(0);
  TLogger::setPrintMode(0);
  for (auto _ : state) {
    TRegistry::ResetForTests();
    TRegistryLoader reader;
    reader.SetBaseURI(DataFolder());
    benchmark::DoNotOptimize(reader.LoadFromXML(u"config/gfx.xml", 1));
    benchmark::DoNotOptimize(reader.LoadFromXML(u"config/gui.xml", 1));
  }
  if (GetSpriteFromRegistry(u"gfx_gui_window")->name != u"gfx_gui_window") state.SkipWithError("not loaded");
}
BENCHMARK(BM_LoadFrameworkSprites)->Unit(benchmark::kMillisecond);

static void BM_NinePatchDrawAreaFrame(benchmark::State& state) {
  DrawFrame(state, SoftwareGraphicsDriver(), true);
}
BENCHMARK(BM_NinePatchDrawAreaFrame)->Unit(benchmark::kMillisecond);

static void BM_NinePatchDrawAreaLayoutOnly(benchmark::State& state) {
  auto renderer = std::make_shared<CountingRenderer>();
  DrawFrame(state, renderer, false);
  state.counters["sheet draws/area"] =
      benchmark::Counter(double(renderer->draws) / (5000.0 * double(state.iterations())));
}
BENCHMARK(BM_NinePatchDrawAreaLayoutOnly)->Unit(benchmark::kMillisecond);
