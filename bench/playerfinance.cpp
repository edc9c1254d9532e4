// 10,000 bookings for one player in one game second, each with its history entry and its change
// event (one listener): the counters compare the average cost of the first and of the last 100
// bookings, which stay alike while the history insert does not grow with the list. The log is
// switched off (and kept in memory): its cost per line is bench_logger's.
#include "game/base/playerfinance.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/playerfinancehistory.h"
#include "game/base/worldtime.h"

namespace {

constexpr int kBookings = 10000;
constexpr int kSample = 100;

int changes = 0;

void StartGame() {
  SetFileSystem(std::make_shared<MemoryFileSystem>());  // the log file stays out of the caller's folder
  ResetSharedState();
  InitModulePlayerFinance();
  TLogger::ResetForTests();
  TLogger::setLogMode(0);
  TLogger::setPrintMode(0);
  GetWorldTime().SetStartYear(1985);
  EventManager().registerListenerFunction(u"PlayerFinance.onChangeMoney",
                                          [](TEventBase&) { return ++changes; });
}

}  // namespace

static void BM_TenThousandBookings(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double firstNs = 0, lastNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartGame();
    auto book = GetPlayerFinance(1, -1);
    state.ResumeTiming();
    for (int i = 0; i < kBookings; ++i) {
      const auto begin = Clock::now();
      if (i % 2) {
        book->PayRent(10);
      } else {
        book->SellMisc(25);
      }
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
      if (i < kSample) firstNs += ns;
      if (i >= kBookings - kSample) lastNs += ns;
    }
    benchmark::DoNotOptimize(GetPlayerFinanceHistoryList(1)->Count());
  }
  const double samples = static_cast<double>(state.iterations()) * kSample;
  state.counters["first100_ns"] = firstNs / samples;
  state.counters["last100_ns"] = lastNs / samples;
  state.counters["last_to_first"] = lastNs / firstNs;
  state.SetItemsProcessed(state.iterations() * kBookings);
  ResetSharedState();
}
BENCHMARK(BM_TenThousandBookings)->Unit(benchmark::kMillisecond);
