// A simulated broadcast day as the game clock would run it: for each of the 24 hours the six phase
// minutes (0, 4, 5, 54, 55, 59), each with every plan's LogInCurrentBroadcast, the manager's
// CalculateCurrentBroadcastAudience and every plan's InformCurrentBroadcast, for 4 players on the
// country map of benchmap.h with 25 antennas each. Every plan holds a news show, a programme (one-
// and two-block ones in turn) and a spot in every hour; the day repeats, so each benchmark
// iteration is one hour of it.
#include <benchmark/benchmark.h>

#include "Qelt/core/registry.h"
#include "benchmap.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/publicimage.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/programming/programmeplan.h"

namespace {

using Type = ZVRBroadcastMaterialType;

constexpr int32_t kDay = 3;
constexpr int32_t kPhaseMinutes[] = {0, 4, 5, 54, 55, 59};

// A programme, spot or news show of the bench: its source gives the kind, its blocks are given.
class TBenchDayMaterial : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TBenchDayMaterial, TBroadcastMaterialDefaultImpl)

 public:
  std::shared_ptr<TBroadcastMaterialSource> source;
  int32_t blocks = 1;
  float quality = 0.5f;

  String GetTitle() override { return u"Bench material"; }
  bool SourceHasBroadcastFlag(int32_t) override { return false; }
  float GetQuality() override { return quality; }
  std::shared_ptr<TBroadcastMaterialSource> GetSource() override { return source; }
  int32_t GetReferenceID() override { return source ? source->id : id; }
  int32_t GetBlocks(int32_t broadcastType = 0) override { return broadcastType == 0 ? blocks : 1; }
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override { return Genre(); }

  // One genre liked everywhere at every hour.
  static std::shared_ptr<TGenreDefinitionBase> Genre() {
    static std::shared_ptr<TMovieGenreDefinition> genre;
    if (!genre) {
      genre = std::make_shared<TMovieGenreDefinition>();
      genre->TimeMods.assign(24, 1.1f);
      genre->AudienceAttraction->InitValue(0.6f, 0.5f);
      genre->GetPopularity()->Popularity = 10;
    }
    return genre;
  }
};

std::shared_ptr<TBenchDayMaterial> Material(int32_t owner, int32_t type,
                                            const std::shared_ptr<TBroadcastMaterialSource>& source,
                                            int32_t blocks) {
  auto material = std::make_shared<TBenchDayMaterial>();
  material->SetOwner(owner);
  material->source = source;
  material->blocks = blocks;
  material->quality = 0.3f + 0.1f * static_cast<float>(owner);
  material->setMaterialType(type);
  material->setUsedAsType(type);
  return material;
}

std::shared_ptr<TProgrammeLicence> Licence(int32_t owner, int32_t blocks) {
  auto data = std::make_shared<TProgrammeData>();
  data->blocks = blocks;
  data->releaseTime = 0;
  auto licence = std::make_shared<TProgrammeLicence>();
  licence->SetData(data);
  licence->owner = owner;
  return licence;
}

// The plans of 4 players, each hour of the day filled.
void SetupDay() {
  bench_map::LoadWithAntennas(25);
  InitModuleProgrammePlan();
  for (StringView map : {u"genres", u"flags", u"newsgenres"})
    GetRegistry()->Set(map, std::make_shared<TMap>());
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(0, kDay - 1, 0, 0, 0));
  for (int32_t player = 1; player <= 4; ++player) {
    TPublicImage::Create(player)->ImageValues->InitValue(10.0f * player, 12.0f * player);
    const auto plan = std::make_shared<TPlayerProgrammePlan>()->Create(player);
    auto base = std::make_shared<TAdContractBase>();
    base->spotCount = 1000;  // never all sent
    auto contract = std::make_shared<TAdContract>()->Create(base);
    contract->owner = player;
    contract->daySigned = kDay - 1;
    for (int32_t hour = 0; hour < 24;) {
      const int32_t blocks = hour % 3 == 0 && hour < 23 ? 2 : 1;
      plan->AddObject(Material(player, Type::PROGRAMME, Licence(player, blocks), blocks), Type::PROGRAMME,
                      kDay, hour, true);
      hour += blocks;
    }
    for (int32_t hour = 0; hour < 24; ++hour) {
      plan->AddObject(Material(player, Type::ADVERTISEMENT, contract, 1), Type::ADVERTISEMENT, kDay, hour,
                      true);
      plan->AddObject(Material(player, Type::NEWSSHOW, nullptr, 1), Type::NEWSSHOW, kDay, hour, true);
    }
  }
}

void RunHour(int32_t hour) {
  TWorldTime& clock = GetWorldTime();
  TPlayerProgrammePlanCollection& plans = GetPlayerProgrammePlanCollection();
  for (int32_t minute : kPhaseMinutes) {
    clock.SetTimeGone(clock.MakeTime(0, kDay, hour, minute, 0));
    for (const auto& plan : plans.plans) plan->LogInCurrentBroadcast(kDay, hour, minute);
    TPlayerProgrammePlan::CalculateCurrentBroadcastAudience(kDay, hour, minute);
    for (const auto& plan : plans.plans) plan->InformCurrentBroadcast(kDay, hour, minute);
  }
}

}  // namespace

static void BM_BroadcastDayHour(benchmark::State& state) {
  SetupDay();
  for (int32_t hour = 0; hour < 24; ++hour) RunHour(hour);  // the share sums warm, the sequence full
  int32_t hour = 0;
  for (auto _ : state) {
    RunHour(hour);
    hour = (hour + 1) % 24;
  }
  const auto result = GetBroadcastManager().GetAudienceResult(1);
  state.counters["audience1"] = result && result->Audience ? result->Audience->GetTotalSum() : 0;
  if (!result || !result->Audience || result->Audience->GetTotalSum() <= 0)
    state.SkipWithError("nobody watched");
  SetFileSystem(nullptr);
}
BENCHMARK(BM_BroadcastDayHour)->Unit(benchmark::kMicrosecond);
