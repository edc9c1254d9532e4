// Logging cost per line on the real file system: the application log's file stays open and every
// line is written and flushed to it, so this is the price of logging once per frame.
#include "Qelt/core/logger.h"

#include <benchmark/benchmark.h>

#include "tempfolder.h"

namespace {

void StartLog() {
  bench::UseTemporaryFolder();
  TLogger::ResetForTests();
  TLogger::setPrintMode(0);  // file only: the console is not what is measured
}

}  // namespace

static void BM_LogLineToFile(benchmark::State& state) {
  StartLog();
  for (auto _ : state) TLogger::Log(u"TGame.Update()", u"frame done", LOG_DEBUG);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineToFile);

static void BM_LogLineAlternatingFunctions(benchmark::State& state) {
  StartLog();
  bool odd = false;
  for (auto _ : state) {
    TLogger::Log(odd ? u"TGame.Update()" : u"TGame.Render()", u"\u00DCbersicht updated",
                 LOG_DEBUG | LOG_INFO);
    odd = !odd;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineAlternatingFunctions);

static void BM_LogLineMasked(benchmark::State& state) {
  StartLog();
  TLogger::setLogMode(LOG_ERROR);
  for (auto _ : state) TLogger::Log(u"TGame.Update()", u"frame done", LOG_DEBUG);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineMasked);
