// Drawing advertising contract templates through filters as the ad agency's refill does: 500
// templates, every fifth with an availability condition, drawn with GetRandomByFilter.
//
// BM_GetRandomByFilter: one draw through a typical level filter (every template tested once).
// BM_RefillWorstCase: the refill's worst case, 16 slots each widening its audience range by 0.005
// per pass from 0.0001 until it covers 0 .. 1 (200 passes) without ever finding a template, so
// every pass tests all 500 templates; Arg 1 with the conditions, Arg 0 the same templates without
// them. BM_WorstCaseConditionsAlone evaluates only the conditions that such a refill evaluates
// (100 per pass): the conditions dominate the worst case, and caching availability for the length
// of a refill is the refill's own choice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include "Qelt/core/random.h"
#include "Qelt/platform/singleton.h"
#include "game/base/scriptexpression.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/adcontractbasefilter.h"

namespace {

// The game's expression engine in small: names answered from a table, as the game's handlers do.
class TableExpression : public TScriptExpression {
 public:
  String HandleVariable(const String& name, int& elementType) override {
    static const std::map<String, String> kAnswers = {
        {u"TIME_YEAR", u"1995"},    {u"TIME_HOUR", u"20"},   {u"TIME_WEEKDAY", u"5"},
        {u"TIME_DAYSPLAYED", u"4"}, {u"TIME_ISNIGHT", u"0"}, {u"STATIONMAP_POPULATION", u"2500000"}};
    ScriptExpressionParserState& state = ScriptExpressionState();
    const auto found = kAnswers.find(name);
    state.lastLookupFailed = found == kAnswers.end() ? 1 : 0;
    elementType = ELEMENTTYPE_NUMERIC;
    return found == kAnswers.end() ? String(u"0") : found->second;
  }
};

String Condition(int i) {
  static const char16_t* const kShapes[] = {
      u"TIME_YEAR>=%1 && TIME_HOUR<22",
      u"TIME_ISNIGHT || STATIONMAP_POPULATION>%2",
      u"(TIME_WEEKDAY=5 || TIME_WEEKDAY=6) && TIME_YEAR<%1",
      u"TIME_DAYSPLAYED>3 && TIME_YEAR>=%1 && STATIONMAP_POPULATION<%2",
  };
  String text = kShapes[i % 4];
  text = ReplaceAll(text, u"%1", IntToText(1980 + i % 30));
  return ReplaceAll(text, u"%2", IntToText(1000000 + 50000 * (i % 40)));
}

// 500 templates with audiences of 0.0005 to 0.1 and images of 0.1 to 0.6; a fifth of them (when
// scripted) with a condition.
void FillTemplates(bool scripted) {
  InitModuleAdContractBase();
  InstanceSlot<TScriptExpression>::Set(std::make_shared<TableExpression>());
  InstanceSlot<TAdContractBaseCollection>::ResetForTests();
  TAdContractBaseCollection& collection = GetAdContractBaseCollection();
  for (int i = 0; i < 500; ++i) {
    auto base = std::make_shared<TAdContractBase>();
    base->SetGUID(u"ad-bench-" + IntToText(1000 + i));
    base->minAudienceBase = 0.0005f + 0.0002f * static_cast<float>(i % 500);
    base->minImage = 0.1f + 0.001f * static_cast<float>(i);
    if (i % 7 == 0) base->limitedToTargetGroup = 4;
    if (i % 11 == 0) base->limitedToProgrammeGenre = 2;
    if (i % 3 == 0) base->AddCurrentlyUsedByContract(u"contract-" + IntToText(i));
    if (scripted && i % 5 == 0) base->availableScript = Condition(i);
    collection.Add(base);
  }
}

// One slot's search with widening, as the refill runs it; the number of searches made.
int SearchWithWidening(TAdContractBaseFilter& filter, const std::shared_ptr<TAdContractBaseFilter>& shared) {
  int searches = 0;
  while (true) {
    ++searches;
    if (GetAdContractBaseCollection().GetRandomByFilter(shared, false)) return searches;
    if (filter.minAudienceMin <= 0 && filter.minAudienceMax >= 1) return searches;
    filter.SetAudience(std::max(0.0f, filter.minAudienceMin - 0.005f),
                       std::min(1.0f, filter.minAudienceMax + 0.005f));
  }
}

}  // namespace

static void BM_GetRandomByFilter(benchmark::State& state) {
  FillTemplates(true);
  auto filter = std::make_shared<TAdContractBaseFilter>();
  filter->SetAudience(0.01f, 0.05f).SetImage(0, 0.4f).SetCurrentlyUsedByContractsLimit(0, 4);
  SeedRand(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(GetAdContractBaseCollection().GetRandomByFilter(filter, false));
}
BENCHMARK(BM_GetRandomByFilter)->Unit(benchmark::kMicrosecond);

static void BM_RefillWorstCase(benchmark::State& state) {
  const bool scripted = state.range(0) != 0;
  FillTemplates(scripted);
  int searches = 0;
  for (auto _ : state) {
    searches = 0;
    for (int slot = 0; slot < 16; ++slot) {
      auto filter = std::make_shared<TAdContractBaseFilter>();
      // No template asks for an image this low: nothing is ever found.
      filter->SetAudience(0.0001f, 0.0001f).SetImage(0, 0.05f).SetCurrentlyUsedByContractsLimit(0, 4);
      searches += SearchWithWidening(*filter, filter);
    }
    benchmark::DoNotOptimize(searches);
  }
  state.counters["searches"] = searches;
  state.counters["DoesFilter"] = searches * 500.0;
  state.SetLabel(scripted ? "1 in 5 templates with a condition: the condition evaluation dominates "
                            "(see /0 and BM_WorstCaseConditionsAlone)"
                          : "no conditions");
}
BENCHMARK(BM_RefillWorstCase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_WorstCaseConditionsAlone(benchmark::State& state) {
  FillTemplates(true);
  std::vector<String> conditions;
  for (const auto& base : GetAdContractBaseCollection().GetAllAsArray()) {
    if (!base->availableScript.empty()) conditions.push_back(base->availableScript);
  }
  TScriptExpression& expression = GetScriptExpression();
  constexpr int kSearches = 16 * 201;  // as the worst-case refill searches
  for (auto _ : state) {
    int available = 0;
    for (int search = 0; search < kSearches; ++search) {
      for (const String& condition : conditions) available += expression.Eval(condition);
    }
    benchmark::DoNotOptimize(available);
  }
  state.counters["conditions"] = static_cast<double>(kSearches) * static_cast<double>(conditions.size());
}
BENCHMARK(BM_WorstCaseConditionsAlone)->Unit(benchmark::kMillisecond);
