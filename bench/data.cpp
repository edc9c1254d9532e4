// Key/value record lookups as widgets and events do them every frame; a lookup by name in a record
// of 64 keys (BM_DataGet64Keys) is set against its baseline, a hash lookup of a key lower-cased
// beforehand (BM_DataGet64Keys_Baseline).
#include "Qelt/core/data.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

constexpr int kNamedKeys = 64;

// The names as a caller spells them, not as they were added.
std::vector<Value> UpperCaseNames() {
  std::vector<Value> names;
  for (int i = 0; i < kNamedKeys; ++i) names.emplace_back(u"FIELD_" + IntToText(i * 7));
  return names;
}

}  // namespace

static void BM_DataGet64Keys(benchmark::State& state) {
  auto data = TData::Create();
  for (int i = 0; i < kNamedKeys; ++i) data->AddString(u"field_" + IntToText(i * 7), u"value");
  const std::vector<Value> names = UpperCaseNames();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data->Get(names[next]));
    next = next + 1 == names.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_DataGet64Keys);

// The baseline: the same keys lower-cased into a hash map, the name lower-cased before the loop.
static void BM_DataGet64Keys_Baseline(benchmark::State& state) {
  std::unordered_map<String, Value> map;
  for (int i = 0; i < kNamedKeys; ++i) map[u"field_" + IntToText(i * 7)] = Value(u"value");
  std::vector<String> keys;
  for (const Value& name : UpperCaseNames()) keys.push_back(ToLowerText(name.Text()));
  std::size_t next = 0;
  for (auto _ : state) {
    const auto it = map.find(keys[next]);
    benchmark::DoNotOptimize(it == map.end() ? Value() : it->second);
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_DataGet64Keys_Baseline);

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
