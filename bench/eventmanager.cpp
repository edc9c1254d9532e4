// Delivering an event through the bus against calling the same listener functions directly. Every
// pair reads as BM_X and BM_X_Baseline, the ratio of the two is the figure docs/core.md quotes.
#include "Qelt/core/eventmanager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "Qelt/platform/singleton.h"

namespace {

int counter = 0;
int Listener(TEventBase&) { return ++counter; }

// A fresh bus with 200 triggers, the measured one holding the given number of listeners. (The
// benchmark library runs each function several times, so the bus is made anew every time.)
void FillBus(int listeners) {
  InitModuleEventManager();
  InstanceSlot<TEventManager>::ResetForTests();
  auto& bus = EventManager();
  for (int t = 0; t < 200; ++t)
    bus.registerListenerFunction(String(u"area.onEvent") + IntToText(t), Listener);
  for (int i = 0; i < listeners; ++i) bus.registerListenerFunction(u"gui.onMeasured", Listener);
}

}  // namespace

// Each count of listeners as a pair: the bus's delivery and, beside it, its baseline of calling the
// same number of std::function listeners directly.
static void BM_EventTrigger(benchmark::State& state) {
  FillBus(static_cast<int>(state.range(0)));
  auto event = TEventSimple::Create(u"GUI.onMeasured");
  for (auto _ : state) benchmark::DoNotOptimize(EventManager().triggerEvent(event));
}

static void BM_EventTrigger_Baseline(benchmark::State& state) {
  std::vector<std::function<int(TEventBase&)>> listeners(static_cast<std::size_t>(state.range(0)), Listener);
  auto event = TEventSimple::Create(u"gui.onMeasured");
  for (auto _ : state) {
    for (auto& listener : listeners) benchmark::DoNotOptimize(listener(*event));
  }
}

BENCHMARK(BM_EventTrigger)->ArgName("listeners")->Arg(1);
BENCHMARK(BM_EventTrigger_Baseline)->ArgName("listeners")->Arg(1);
BENCHMARK(BM_EventTrigger)->ArgName("listeners")->Arg(10);
BENCHMARK(BM_EventTrigger_Baseline)->ArgName("listeners")->Arg(10);
BENCHMARK(BM_EventTrigger)->ArgName("listeners")->Arg(100);
BENCHMARK(BM_EventTrigger_Baseline)->ArgName("listeners")->Arg(100);

static void BM_CreateAndTriggerEvent(benchmark::State& state) {
  FillBus(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto event = TEventSimple::Create(u"GUI.onMeasured");
    benchmark::DoNotOptimize(EventManager().triggerEvent(event));
  }
}
BENCHMARK(BM_CreateAndTriggerEvent)->ArgName("listeners")->Arg(10);
