// Logging cost per line on the real file system: every line written to the application log opens,
// seeks, writes and closes the file, so this is the price of logging once per frame.
#include "Qelt/core/logger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the benchmarks in a fresh temporary folder that is removed at exit, so that log.app.txt
// lands there and not in the caller's folder.
void UseTemporaryFolder() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/zevra_bench_logger_XXXXXX";
  if (!mkdtemp(pattern)) return;
  static std::filesystem::path folder = pattern;
  std::filesystem::current_path(folder);
  std::atexit([] {
    std::error_code error;
    std::filesystem::current_path("/", error);
    std::filesystem::remove_all(folder, error);
  });
}

void StartLog() {
  UseTemporaryFolder();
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
