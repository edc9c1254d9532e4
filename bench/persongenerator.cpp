// Unique person names as the database loader draws them: each draw protected at once, so the
// protected set grows with every person.
#include "game/persongenerator/persongenerator.h"

#include <benchmark/benchmark.h>

// 10,000 German people from an empty protected set.
static void BM_PersonGeneratorUniqueDrawsProtected(benchmark::State& state) {
  InitModulePersonGenerator();
  TPersonGenerator& generator = *GetPersonGenerator();
  for (auto _ : state) {
    generator.Initialize();
    for (int i = 0; i < 10000; ++i) generator.ProtectDataset(generator.GetUniqueDataset(u"de", 0));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  generator.Initialize();
}
BENCHMARK(BM_PersonGeneratorUniqueDrawsProtected)->Unit(benchmark::kMillisecond);

// One draw once the loader has protected 10,000 people.
static void BM_PersonGeneratorUniqueDrawAfter10000(benchmark::State& state) {
  InitModulePersonGenerator();
  TPersonGenerator& generator = *GetPersonGenerator();
  generator.Initialize();
  for (int i = 0; i < 10000; ++i) generator.ProtectDataset(generator.GetUniqueDataset(u"de", 0));
  for (auto _ : state) benchmark::DoNotOptimize(generator.GetUniqueDataset(u"de", 0));
  generator.Initialize();
}
BENCHMARK(BM_PersonGeneratorUniqueDrawAfter10000);
