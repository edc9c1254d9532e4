// A host call from a script (reading the method off a boxed object, then calling it) against a call
// of a plain Lua function, each made 1,000 times from a loop inside the same engine's script.
#include "Qelt/core/luaengine.h"

#include <benchmark/benchmark.h>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

class TBenchCounter : public TObject {
  ZEVRA_TYPE(TBenchCounter, TObject)
  int count = 0;
  int Add(int step) { return count += step; }
};

constexpr int kCallsPerRun = 1000;

const char16_t kScript[] =
    u"local count = 0\n"
    u"local function add(step) count = count + step return count end\n"
    u"function HostCalls(n) local c = counter for i = 1, n do c.Add(1) end end\n"
    u"function LuaCalls(n) local f = add for i = 1, n do f(1) end end\n";

std::shared_ptr<TLuaEngine> BenchEngine() {
  static const std::shared_ptr<TLuaEngine> engine = [] {
    InitModuleLuaEngine();
    RegisterType<TBenchCounter>().Meta(u"_exposeToLua").Method(u"Add", &TBenchCounter::Add);
    auto made = TLuaEngine::Create(kScript);
    made->RegisterHostObject(u"counter", std::make_shared<TBenchCounter>());
    return made;
  }();
  return engine;
}

void RunCalls(benchmark::State& state, const char16_t* function) {
  auto engine = BenchEngine();
  const std::vector<Value> args{Value(IntToText(kCallsPerRun))};
  for (auto _ : state) benchmark::DoNotOptimize(engine->CallLuaFunction(function, args));
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerRun,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_HostCallFromLua(benchmark::State& state) { RunCalls(state, u"HostCalls"); }
BENCHMARK(BM_HostCallFromLua);

static void BM_LuaFunctionCall(benchmark::State& state) { RunCalls(state, u"LuaCalls"); }
BENCHMARK(BM_LuaFunctionCall);
