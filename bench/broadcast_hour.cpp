// One broadcast hour as the game runs it every simulated hour: BroadcastCommon for 4 players on the
// country map of benchmap.h with 25 active antennas each, 7 of them where just the players of one
// combination overlap, so that all 15 markets have people. Each hour is a new broadcast, so it
// forms its markets again (the coverage share queries), computes the four programmes' attractions,
// splits every market, sums the results, finds the top values and changes the public images.
// Measured with the share sums warm (the usual hour) and right after a coverage rebuild (the hour
// after a station went on or off air).
#include <benchmark/benchmark.h>

#include "benchmap.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/publicimage.h"

namespace {

// A programme of a genre, of its owner, in its first block.
class TBenchProgramme : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TBenchProgramme, TBroadcastMaterialDefaultImpl)

 public:
  float quality = 0.5f;
  std::shared_ptr<TGenreDefinitionBase> genre;

  String GetTitle() override { return u"Bench programme"; }
  bool SourceHasBroadcastFlag(int32_t) override { return false; }
  float GetQuality() override { return quality; }
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override { return genre; }
};

// Per player 18 antennas at seeded random points and one at the point of each combination of two
// or more players it belongs to (points clear of the map's unpopulated stripes).
void PlaceAntennas() {
  bench_map::LoadWithAntennas(0);
  constexpr float kPointX[] = {60, 110, 160, 210, 260, 420, 470, 520, 570, 620, 750};
  int point = 0;
  for (int mask = 1; mask < 16; ++mask) {
    if ((mask & (mask - 1)) == 0) continue;  // a single player
    for (int32_t player = 1; player <= 4; ++player) {
      if (!(mask & (1 << (player - 1)))) continue;
      const auto map = GetStationMapCollection().GetMap(player, 1);
      map->AddStation(map->GetTemporaryAntennaStation(kPointX[point], 60), 0);
    }
    ++point;
  }
  SeedRand(11);
  for (int32_t player = 1; player <= 4; ++player) {
    const auto map = GetStationMapCollection().GetMap(player, 1);
    for (int i = 0; i < 18; ++i) {
      map->AddStation(
          map->GetTemporaryAntennaStation(static_cast<float>(RandRange(0, bench_map::kWidth - 1)),
                                          static_cast<float>(RandRange(100, bench_map::kHeight - 1))),
          0);
    }
  }
  GetStationMapCollection().Update();  // activates them and builds the coverage
}

// The map with its antennas, public images and one programme per player (qualities 0.3 to 0.6).
void SetupHour() {
  PlaceAntennas();
  InitModuleBroadcastManager();
  InitModuleBroadcastMaterialDefaultImpl();
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 2, 20, 5, 0));
  auto genre = std::make_shared<TMovieGenreDefinition>();
  genre->TimeMods.assign(24, 1.1f);
  genre->AudienceAttraction->InitValue(0.6f, 0.5f);
  genre->GetPopularity()->Popularity = 10;
  for (int32_t player = 1; player <= 4; ++player) {
    TPublicImage::Create(player)->ImageValues->InitValue(10.0f * player, 12.0f * player);
    auto programme = std::make_shared<TBenchProgramme>();
    programme->SetOwner(player);
    programme->quality = 0.2f + 0.1f * static_cast<float>(player);
    programme->genre = genre;
    programme->setMaterialType(ZVRBroadcastMaterialType::PROGRAMME);
    programme->setUsedAsType(ZVRBroadcastMaterialType::PROGRAMME);
    programme->currentBlockBroadcasting = 1;
    GetBroadcastManager().SetCurrentProgrammeBroadcastMaterial(player, programme);
  }
}

void Report(benchmark::State& state) {
  const auto bc = GetBroadcastManager().GetCurrentBroadcast();
  state.counters["markets"] = bc ? static_cast<double>(bc->AudienceMarkets.size()) : 0;
  state.counters["topAudience"] = bc ? bc->GetTopAudience() : 0;
  if (!bc || bc->GetTopAudience() <= 0) state.SkipWithError("nobody watched");
  SetFileSystem(nullptr);
}

}  // namespace

static void BM_BroadcastHourWarm(benchmark::State& state) {
  SetupHour();
  TBroadcastManager& manager = GetBroadcastManager();
  manager.BroadcastCommon(-1, 20, ZVRBroadcastMaterialType::PROGRAMME, false, nullptr);  // warms the sums
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        manager.BroadcastCommon(-1, 20, ZVRBroadcastMaterialType::PROGRAMME, false, nullptr));
  }
  Report(state);
}
BENCHMARK(BM_BroadcastHourWarm)->Unit(benchmark::kMicrosecond);

static void BM_BroadcastHourAfterCoverageRebuild(benchmark::State& state) {
  SetupHour();
  TBroadcastManager& manager = GetBroadcastManager();
  for (auto _ : state) {
    state.PauseTiming();
    GetStationMapCollection().GenerateAntennaShareMaps();
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        manager.BroadcastCommon(-1, 20, ZVRBroadcastMaterialType::PROGRAMME, false, nullptr));
  }
  Report(state);
}
BENCHMARK(BM_BroadcastHourAfterCoverageRebuild)->Unit(benchmark::kMicrosecond);
