// What the game's handler registry adds to an availability condition such as the ad agency
// evaluates per template and refill («TIME_YEAR>=1985»): the base engine with a plain handler
// function, the game instance with the same handler registered under the name (the difference is
// the registry lookup), and the game instance with its built-in world-clock handler.
#include "game/content/gamescriptexpression.h"

#include <benchmark/benchmark.h>

#include "game/base/worldtime.h"
#include "game/content/gamescriptexpressionvariables.h"

namespace {

constexpr StringView kCondition = u"TIME_YEAR>=1985";

String PlainYear(const String& name, const std::vector<String>&, int& type) {
  type = TScriptExpression::ELEMENTTYPE_NUMERIC;
  return name == u"TIME_YEAR" ? u"1995" : u"0";
}

void Prepare() {
  InitModuleGameScriptExpressionVariables();
  GetWorldTime().SetStartYear(1995);
}

}  // namespace

static void BM_BaseEngineWithHandlerFunction(benchmark::State& state) {
  Prepare();
  TScriptExpression engine;
  int result = 0;
  for (auto _ : state) {
    result = engine.Eval(kCondition, PlainYear);
    benchmark::DoNotOptimize(result);
  }
  state.counters["true"] = result;
}
BENCHMARK(BM_BaseEngineWithHandlerFunction);

static void BM_GameRegistryWithTheSameHandler(benchmark::State& state) {
  Prepare();
  TGameScriptExpression::RegisterHandler(u"TIME_YEAR", PlainYear);
  TScriptExpression& engine = GetScriptExpression();
  int result = 0;
  for (auto _ : state) {
    result = engine.Eval(kCondition);
    benchmark::DoNotOptimize(result);
  }
  state.counters["true"] = result;
  RegisterGameScriptExpressionVariables();  // the built-in handler again
}
BENCHMARK(BM_GameRegistryWithTheSameHandler);

static void BM_GameRegistryWithTheWorldClock(benchmark::State& state) {
  Prepare();
  TScriptExpression& engine = GetScriptExpression();
  int result = 0;
  for (auto _ : state) {
    result = engine.Eval(kCondition);
    benchmark::DoNotOptimize(result);
  }
  state.counters["true"] = result;
}
BENCHMARK(BM_GameRegistryWithTheWorldClock);
