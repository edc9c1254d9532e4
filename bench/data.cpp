// Key/value record lookups as widgets and events do them every frame.
#include "Qelt/core/data.h"

#include <benchmark/benchmark.h>

static void BM_DataGetStringByText(benchmark::State& state) {
  auto data = TData::Create();
  for (int i = 0; i < state.range(0); ++i) data->AddString(u"Key" + IntToText(i), u"value");
  const Value key(u"KEY" + IntToText(state.range(0) / 2));
  for (auto _ : state) benchmark::DoNotOptimize(data->GetString(key));
}
BENCHMARK(BM_DataGetStringByText)->Arg(8)->Arg(64)->Arg(512);

static void BM_DataAddNumber(benchmark::State& state) {
  for (auto _ : state) {
    TData data;
    for (int i = 0; i < 16; ++i) data.AddNumber(u"field", i);
    benchmark::DoNotOptimize(data.Count());
  }
}
BENCHMARK(BM_DataAddNumber);

static void BM_DataNestedGet(benchmark::State& state) {
  auto inner = TData::Create();
  inner->AddString(u"x", u"3");
  auto outer = TData::Create();
  outer->Add(u"pos", inner);
  for (auto _ : state) benchmark::DoNotOptimize(outer->GetInt(u"pos::x"));
}
BENCHMARK(BM_DataNestedGet);
