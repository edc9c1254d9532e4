// The ad agency's refill: ReFillBlocks(true, 1.0), which replaces nearly every offer, as the tool
// runs it every frame while a spinner is held.
//
// BM_RefillDataSet_FileLogging and BM_RefillDataSet_LogQuiet: 60 templates shaped like the tool's
// data set (audiences of 0.1 % to 15 %, images up to 30 %, some limited to a target group or
// genre), first-day filters; the first with the application log written to its file in a
// temporary folder (every refill logs its filters), the second with the log quiet. Their ratio is
// what file logging adds to a refill.
// BM_RefillWidening: 1,000 and 5,000 templates that all ask for 90 % or more of the reach, under
// statistics of no reach: every slot's filter starts at 0.0001 and widens by 0.005 per pass (about
// 180 passes) before it finds one; the slots of one filter share it, so only the first widens.
// BM_BareWideningLoop runs the same filter tests, pass by pass, in a plain loop over the templates:
// the refill's own cost is the difference.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/singleton.h"
#include "game/base/gamerules.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/adcontractbasefilter.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/ingame/adagencystock.h"
#include "tempfolder.h"

namespace {

constexpr float kWideningStep = 0.005f;

void Quiet(bool toFile) {
  bench::UseTemporaryFolder();
  TLogger::ResetForTests();
  TLogger::setPrintMode(0);
  TLogger::setLogMode(toFile ? LOG_ALL : 0);
}

// A fresh stock over the templates made by make(i), in mode 1, with no usage limit (so every
// template serves every refill).
template <class Make>
TAdAgencyStock& Agency(int count, Make make, int32_t days) {
  InitModuleAdAgencyStock();
  InstanceSlot<TAdContractBaseCollection>::ResetForTests();
  InstanceSlot<TAdContractCollection>::ResetForTests();
  for (int i = 0; i < count; ++i) GetAdContractBaseCollection().Add(make(i));
  GameRules().adContractInstancesMax = 0;
  TWorldTime& clock = GetWorldTime();
  clock.SetTimeGone(clock.MakeTime(0, clock.GetStartDay() + days, 10, 0, 0));
  TAdAgencyStock& agency = GetAdAgencyStock();
  agency.Initialize();
  agency.refillMode = 1;
  SeedRand(1);
  agency.ReFillBlocks(false, 1.0f);
  return agency;
}

std::shared_ptr<TAdContractBase> DataSetTemplate(int i) {
  auto base = std::make_shared<TAdContractBase>();
  base->SetGUID(u"ad-" + IntToText(1000 + i));
  base->minAudienceBase = 0.001f + 0.0025f * static_cast<float>(i);
  base->minImage = static_cast<float>(i % 4) * 0.1f;
  if (i % 6 == 0) base->limitedToTargetGroup = 1 << (i % 9);
  if (i % 10 == 0) base->limitedToProgrammeGenre = i % 5;
  base->profitBase = base->penaltyBase = 20;
  base->spotCount = 1 + i % 5;
  base->daysToFinish = 2 + i % 4;
  return base;
}

std::shared_ptr<TAdContractBase> DemandingTemplate(int i) {
  auto base = std::make_shared<TAdContractBase>();
  base->SetGUID(u"ad-" + IntToText(100000 + i));
  base->minAudienceBase = 0.9f + 0.1f * static_cast<float>(i % 100) / 100.0f;
  return base;
}

}  // namespace

static void RefillDataSet(benchmark::State& state, bool fileLogging) {
  Quiet(fileLogging);
  auto& agency = Agency(60, DataSetTemplate, 0);
  for (auto _ : state) benchmark::DoNotOptimize(agency.ReFillBlocks(true, 1.0f));
  Quiet(false);
}

static void BM_RefillDataSet_FileLogging(benchmark::State& state) { RefillDataSet(state, true); }
BENCHMARK(BM_RefillDataSet_FileLogging)->Unit(benchmark::kMicrosecond);

static void BM_RefillDataSet_LogQuiet(benchmark::State& state) { RefillDataSet(state, false); }
BENCHMARK(BM_RefillDataSet_LogQuiet)->Unit(benchmark::kMicrosecond);

static void BM_RefillWidening(benchmark::State& state) {
  Quiet(false);
  auto& agency = Agency(static_cast<int>(state.range(0)), DemandingTemplate, 3);
  for (auto _ : state) benchmark::DoNotOptimize(agency.ReFillBlocks(true, 1.0f));
}
BENCHMARK(BM_RefillWidening)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same search without the agency: the refill's seven filters (six levels of two slots each,
// the cheap one of four slots), each starting at 0.0001 and kept widened for its next slot; every
// pass tests every template.
static void BM_BareWideningLoop(benchmark::State& state) {
  Quiet(false);
  Agency(static_cast<int>(state.range(0)), DemandingTemplate, 3);
  const auto templates = GetAdContractBaseCollection().GetAllAsArray();
  int64_t tests = 0;
  for (auto _ : state) {
    tests = 0;
    std::vector<TAdContractBaseFilter> filters(7);
    for (auto& filter : filters) filter.SetAudience(0.0001f, 0.0001f).SetImage(0, 0);
    for (int slot = 0; slot < 16; ++slot) {
      TAdContractBaseFilter& filter = filters[static_cast<std::size_t>(slot < 12 ? slot / 2 : 6)];
      bool found = false;
      while (!found) {
        for (const auto& base : templates) {
          ++tests;
          if (filter.DoesFilter(base)) found = true;
        }
        if (found || (filter.minAudienceMin <= 0 && filter.minAudienceMax >= 1)) break;
        filter.SetAudience(std::max(0.0f, filter.minAudienceMin - kWideningStep),
                           std::min(1.0f, filter.minAudienceMax + kWideningStep));
      }
    }
    benchmark::DoNotOptimize(tests);
  }
  state.counters["DoesFilter"] = static_cast<double>(tests);
}
BENCHMARK(BM_BareWideningLoop)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
