// Delivering an event through the bus against calling the same listener functions directly.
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

static void BM_TriggerEvent(benchmark::State& state) {
  FillBus(static_cast<int>(state.range(0)));
  auto event = TEventSimple::Create(u"GUI.onMeasured");
  for (auto _ : state) benchmark::DoNotOptimize(EventManager().triggerEvent(event));
}
BENCHMARK(BM_TriggerEvent)->Arg(1)->Arg(10)->Arg(100);

static void BM_CreateAndTriggerEvent(benchmark::State& state) {
  FillBus(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto event = TEventSimple::Create(u"GUI.onMeasured");
    benchmark::DoNotOptimize(EventManager().triggerEvent(event));
  }
}
BENCHMARK(BM_CreateAndTriggerEvent)->Arg(10);

static void BM_DirectCalls(benchmark::State& state) {
  std::vector<std::function<int(TEventBase&)>> listeners(static_cast<std::size_t>(state.range(0)), Listener);
  auto event = TEventSimple::Create(u"gui.onMeasured");
  for (auto _ : state) {
    for (auto& listener : listeners) benchmark::DoNotOptimize(listener(*event));
  }
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(10)->Arg(100);
