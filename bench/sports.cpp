// A soccer league of 18 teams plays a whole season (306 matches, two per slot) as a driver plays it:
// the world clock steps one game hour at a time and the league's Update runs after every step,
// playing the due matches, refreshing the leaderboard and the teams' ranks after each group and
// raising its events. One iteration is the whole season; setting it up is not timed.
#include <benchmark/benchmark.h>

#include "game/base/worldtime.h"
#include "game/news/newseventsportsoccer.h"
#include "game/news/sportkinds.h"

namespace {

void SeasonOfEighteenTeams(benchmark::State& state) {
  InitModuleNewsEventSportSoccer();
  InitModuleWorldTime();
  SeedRand(2024);
  TWorldTime& clock = GetWorldTime();
  const std::vector<SportTeamPtr> teams = MakeSportTeams(18);
  int64_t matches = 0, updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GetNewsEventSportCollection().Initialize();
    auto league = std::make_shared<TNewsEventSportLeague_Soccer>();
    league->Init(u"1. Liga", u"1. L", teams);
    AddSportWithLeague(league);
    const auto start = static_cast<int64_t>(clock.MakeRealTime(1985, 8, 1, 0, 0, 0));
    clock.SetTimeGone(static_cast<double>(start));
    league->StartSeason(start);
    updates = 0;
    state.ResumeTiming();

    for (int64_t now = start; league->IsSeasonFinished() == 0; now += 3600) {
      clock.SetTimeGone(static_cast<double>(now));
      league->Update(0);
      ++updates;
    }
    matches = league->GetDoneMatchesCount();
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["updates"] = static_cast<double>(updates);
  GetNewsEventSportCollection().Initialize();
}

}  // namespace

BENCHMARK(SeasonOfEighteenTeams)->Unit(benchmark::kMillisecond);
