// The country map at the size of a real one (benchmap.h). Measured: the load (pictures decoded,
// head counts, section populations, first coverage), the coverage rebuild with 4 players of 25
// active antennas each (every activation and removal runs it), the 15 market queries of a
// broadcast hour right after a rebuild and with the cache warm, and the increase of a new antenna
// among 50 (the map screen asks it per frame on hover).
#include <benchmark/benchmark.h>

#include "benchmap.h"
#include "game/broadcast/stationmapcollection.h"

using bench_map::kColumns;
using bench_map::kHeight;
using bench_map::kRows;
using bench_map::kWidth;
using bench_map::LoadWithAntennas;
using bench_map::Setup;

namespace {

// The markets of one broadcast hour: every combination of the 4 players, the others excluded.
int64_t MarketQueries(TStationMapCollection& maps) {
  int64_t sum = 0;
  for (int mask = 1; mask < 16; ++mask) {
    ChannelList channels, without;
    for (int32_t player = 1; player <= 4; ++player) {
      ((mask >> (player - 1)) & 1 ? channels : without).push_back(player);
    }
    sum += maps.GetTotalShareAudience(channels, without);
  }
  return sum;
}

}  // namespace

static void BM_StationMapLoad(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetStationMapCollection().LoadMapFromXML(u"map.xml", u""));
  }
  if (GetStationMapCollection().GetSectionCount() != kColumns * kRows) state.SkipWithError("map not loaded");
  state.counters["population"] = GetStationMapCollection().GetPopulation();
  SetFileSystem(nullptr);
}
BENCHMARK(BM_StationMapLoad)->Unit(benchmark::kMillisecond);

static void BM_StationMapCreatePopulationMaps(benchmark::State& state) {
  Setup();
  GetStationMapCollection().LoadMapFromXML(u"map.xml", u"");
  for (auto _ : state) benchmark::DoNotOptimize(GetStationMapCollection().CreatePopulationMaps());
  SetFileSystem(nullptr);
}
BENCHMARK(BM_StationMapCreatePopulationMaps)->Unit(benchmark::kMillisecond);

static void BM_StationMapGenerateAntennaShareMaps(benchmark::State& state) {
  LoadWithAntennas(25);
  for (auto _ : state) GetStationMapCollection().GenerateAntennaShareMaps();
  SetFileSystem(nullptr);
}
BENCHMARK(BM_StationMapGenerateAntennaShareMaps)->Unit(benchmark::kMicrosecond);

static void BM_StationMapMarketQueriesAfterRebuild(benchmark::State& state) {
  LoadWithAntennas(25);
  TStationMapCollection& maps = GetStationMapCollection();
  for (auto _ : state) {
    state.PauseTiming();
    maps.GenerateAntennaShareMaps();
    state.ResumeTiming();
    benchmark::DoNotOptimize(MarketQueries(maps));
  }
  SetFileSystem(nullptr);
}
BENCHMARK(BM_StationMapMarketQueriesAfterRebuild)->Unit(benchmark::kMicrosecond);

static void BM_StationMapMarketQueriesWarm(benchmark::State& state) {
  LoadWithAntennas(25);
  TStationMapCollection& maps = GetStationMapCollection();
  MarketQueries(maps);
  for (auto _ : state) benchmark::DoNotOptimize(MarketQueries(maps));
  SetFileSystem(nullptr);
}
BENCHMARK(BM_StationMapMarketQueriesWarm)->Unit(benchmark::kMicrosecond);

static void BM_StationMapIncreaseAmongFiftyAntennas(benchmark::State& state) {
  LoadWithAntennas(0);
  TStationMapCollection& maps = GetStationMapCollection();
  const auto map = maps.GetMap(1, 1);
  // 50 antennas around the point, many of them overlapping its circle.
  SeedRand(5);
  for (int i = 0; i < 50; ++i) {
    map->AddStation(map->GetTemporaryAntennaStation(static_cast<float>(RandRange(440, 560)),
                                                    static_cast<float>(RandRange(540, 660))),
                    0);
  }
  for (auto _ : state) benchmark::DoNotOptimize(map->CalculateAntennaAudienceIncrease(500, 600, -1));
  SetFileSystem(nullptr);
}
BENCHMARK(BM_StationMapIncreaseAmongFiftyAntennas)->Unit(benchmark::kMicrosecond);
