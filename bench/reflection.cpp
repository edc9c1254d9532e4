// Reflection as event listeners and persistence use it: a method looked up by name and invoked on
// every event, and every field of a wide object read and written in the value form.
#include "Qelt/core/reflection.h"

#include <benchmark/benchmark.h>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

class TBenchEvent : public TObject {
  ZEVRA_TYPE(TBenchEvent, TObject)
};

class TBenchListenerBase : public TObject {
  ZEVRA_TYPE(TBenchListenerBase, TObject)
  virtual int OnEvent(const ObjectPtr& event) { return event ? 0 : -1; }
  // A typed shared pointer argument costs a reference count per call.
  virtual int OnTypedEvent(const std::shared_ptr<TBenchEvent>& event) { return event ? 1 : 0; }
};

class TBenchListener : public TBenchListenerBase {
  ZEVRA_TYPE(TBenchListener, TBenchListenerBase)
  int calls = 0;
  // Listeners answer with a status, as the event bus's methods do.
  int OnEvent(const ObjectPtr& event) override {
    calls += event ? 1 : 0;
    return 1;
  }
};

// Forty fields: ten each of Int, Float, Double and String.
// clang-format off
#define BENCH_WIDE_FIELDS(X)                                                                                  \
  X(int, i0) X(int, i1) X(int, i2) X(int, i3) X(int, i4) X(int, i5) X(int, i6) X(int, i7) X(int, i8)         \
  X(int, i9) X(float, f0) X(float, f1) X(float, f2) X(float, f3) X(float, f4) X(float, f5) X(float, f6)      \
  X(float, f7) X(float, f8) X(float, f9) X(double, d0) X(double, d1) X(double, d2) X(double, d3)             \
  X(double, d4) X(double, d5) X(double, d6) X(double, d7) X(double, d8) X(double, d9) X(String, s0)          \
  X(String, s1) X(String, s2) X(String, s3) X(String, s4) X(String, s5) X(String, s6) X(String, s7)          \
  X(String, s8) X(String, s9)
// clang-format on

class TBenchWide : public TObject {
  ZEVRA_TYPE(TBenchWide, TObject)
#define BENCH_DECLARE(type, name) type name{};
  BENCH_WIDE_FIELDS(BENCH_DECLARE)
#undef BENCH_DECLARE
};

void InitModuleReflectionBench() {
  ZEVRA_INIT_ONCE();
  InitModuleReflection();
  RegisterType<TBenchEvent>();
  RegisterType<TBenchListenerBase>()
      .Method(u"OnEvent", &TBenchListenerBase::OnEvent)
      .Method(u"OnTypedEvent", &TBenchListenerBase::OnTypedEvent);
  RegisterType<TBenchListener>().Method(u"OnEvent", &TBenchListener::OnEvent);
  auto wide = RegisterType<TBenchWide>();
#define BENCH_REGISTER(type, name) wide.Field(u## #name, &TBenchWide::name);
  BENCH_WIDE_FIELDS(BENCH_REGISTER)
#undef BENCH_REGISTER
}

struct ListenerSetup {
  ListenerSetup() { InitModuleReflectionBench(); }
  std::shared_ptr<TBenchListener> listener = std::make_shared<TBenchListener>();
  ObjectPtr receiver = listener;
  ObjectPtr event = std::make_shared<TBenchEvent>();
  std::vector<Value> args{Value(event)};
};

}  // namespace

static void BM_DirectVirtualCall(benchmark::State& state) {
  ListenerSetup setup;
  TBenchListenerBase* base = setup.listener.get();
  benchmark::DoNotOptimize(base);
  for (auto _ : state) benchmark::DoNotOptimize(base->OnEvent(setup.event));
}
BENCHMARK(BM_DirectVirtualCall);

static void BM_InvokeFoundMethod(benchmark::State& state) {
  ListenerSetup setup;
  TMethod* method = TTypeId::ForObject(Value(setup.receiver))->FindMethod(u"onevent");
  for (auto _ : state) benchmark::DoNotOptimize(method->Invoke(setup.receiver, setup.args));
}
BENCHMARK(BM_InvokeFoundMethod);

static void BM_InvokeFoundMethodTypedArgument(benchmark::State& state) {
  ListenerSetup setup;
  TMethod* method = TTypeId::ForObject(Value(setup.receiver))->FindMethod(u"OnTypedEvent");
  for (auto _ : state) benchmark::DoNotOptimize(method->Invoke(setup.receiver, setup.args));
}
BENCHMARK(BM_InvokeFoundMethodTypedArgument);

// What a method listener does on every event: the type of the object, the method by name, the call.
static void BM_FindMethodAndInvoke(benchmark::State& state) {
  ListenerSetup setup;
  for (auto _ : state) {
    TMethod* method = TTypeId::ForObject(Value(setup.receiver))->FindMethod(u"onEvent");
    benchmark::DoNotOptimize(method->Invoke(setup.receiver, setup.args));
  }
}
BENCHMARK(BM_FindMethodAndInvoke);

// Every field of a 40-field object written from and read back to the value form.
static void BM_FieldGetSet40(benchmark::State& state) {
  InitModuleReflectionBench();
  ObjectPtr wide = std::make_shared<TBenchWide>();
  const auto fields = TTypeId::ForObject(Value(wide))->EnumFields();
  const Value input(u"12");
  for (auto _ : state) {
    for (TField* field : fields) {
      field->Set(wide, input);
      benchmark::DoNotOptimize(field->Get(wide));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fields.size()));
}
BENCHMARK(BM_FieldGetSet40);
