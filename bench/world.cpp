// One frame of the world in a winter storm at night, as the world screen runs it: Update and Render
// into the recording back end, with the data set's sky sprites, 75 falling snowflakes, 30 clouds,
// two lightning bolts, the stars, the moon and the sky gradient. The effects are switched on at once
// (no fade) and kept at their counts: flakes and bolts live forever here, and flakes fall through an
// area too deep to leave.
#include "game/building/world.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/worldtime.h"

namespace {

String DataFolder() {
  return FromUtf8((std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string() + "/");
}

void WorldFrame(benchmark::State& state) {
  InitModuleWorld();
  InitModuleRegistrySpriteLoader();
  TRegistry::ResetForTests();
  TRegistryLoader reader;
  reader.SetBaseURI(DataFolder());
  if (reader.LoadFromXML(u"config/building.xml", 1) != 1) {
    state.SkipWithError("the data folder's config/building.xml was not found (run from the build folder)");
    return;
  }
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  GetDrawingLayer().OpenGraphics(800, 600);

  TWorldTime& clock = GetWorldTime();
  clock.SetTimeGone(clock.MakeTime(1985, 0, 23, 30, 0));
  TWorld::ResetForTests();
  TWorld& world = GetWorld();
  world.Initialize();
  world.InitSky(GetSpriteFromRegistry(u"gfx_world_sky_gradient"),
                GetSpriteFromRegistry(u"gfx_world_sky_moon"), GetSpriteFromRegistry(u"gfx_world_sky_sun"),
                GetSpriteFromRegistry(u"gfx_world_sky_sunrays"));
  world.InitRainEffect(3, GetSpriteGroupFromRegistry(u"gfx_world_sky_rain"));
  world.InitSnowEffect(0, GetSpriteGroupFromRegistry(u"gfx_world_sky_snowflake"));
  world.InitLightningEffect(GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning"),
                            GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning_side"));
  world.InitCloudEffect(30, GetSpriteGroupFromRegistry(u"gfx_world_sky_cloud"));

  TWeatherEffectSnow& snow = *world.snowEffect;
  snow.flakeLifetimeMin = snow.flakeLifetimeMax = 1000000000;
  snow.area->SetH(1e9f);
  while (snow.flakes->Count() < snow.flakesMax) snow.AddFlake();
  TWeatherEffectLightning& lightning = *world.lightningEffect;
  lightning.lightningLifetimeMin = lightning.lightningLifetimeMax = 1000000000;
  lightning.lightnings->Clear();
  lightning.AddLightning();
  lightning.AddLightning();
  lightning.nextLightningTime = 1e300;
  for (TWeatherEffectBase* effect :
       {static_cast<TWeatherEffectBase*>(world.rainEffect.get()), static_cast<TWeatherEffectBase*>(&snow),
        static_cast<TWeatherEffectBase*>(&lightning),
        static_cast<TWeatherEffectBase*>(world.cloudEffect.get())}) {
    effect->fadeDuration = 0;
  }
  world.cloudEffect->fadeState->SetState(1, 0);

  // A storm below freezing: snow and lightning, no rain.
  auto now = world.weather->GetCurrentWeather();
  now->SetPressure(-24);
  now->SetTemperature(-5);
  now->SetWindVelocity(-1.5f);
  world.weather->nextUpdateTime = 1e300;

  std::size_t draws = 0;
  for (auto _ : state) {
    world.Update();
    world.Render();
    draws = recorder->calls.size();
    recorder->calls.clear();
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["flakes"] = snow.flakes->Count();
  state.counters["bolts"] = lightning.lightnings->Count();
  state.counters["clouds"] = world.cloudEffect->clouds->Count();
  TWorld::ResetForTests();
  TRegistry::ResetForTests();
}

}  // namespace

BENCHMARK(WorldFrame)->Unit(benchmark::kMicrosecond);
