// Evaluating availability conditions as one refill of the ad agency does: 1,000 conditions of a
// few comparisons joined by "&&" and "||", with a handler answering the names with numbers.
#include "game/base/scriptexpression.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Picks one of four templates by i and fills its placeholders; a placeholder the template lacks
// leaves the text as it is. For i = 5 the result is "TIME_ISNIGHT ||
// STATIONMAP_POPULATION>1250000", which Answer's 2500000 makes true.
String ConditionNumber(int i) {
  static const char16_t* const kShapes[] = {
      u"TIME_YEAR>=%1 && TIME_HOUR<22",
      u"TIME_ISNIGHT || STATIONMAP_POPULATION>%2",
      u"(TIME_WEEKDAY=5 || TIME_WEEKDAY=6) && TIME_YEAR<%1",
      u"TIME_DAYSPLAYED>%3 && TIME_YEAR>=%1 && STATIONMAP_POPULATION<%2",
  };
  // Years run from 1980 to 2009 and populations from 1000000 to 2950000, so the values Answer
  // gives fall inside both ranges and comparisons go either way. The texts repeat after 120
  // indexes.
  const String year = IntToText(1980 + i % 30), population = IntToText(1000000 + 50000 * (i % 40));
  String text = kShapes[i % 4];
  text = ReplaceAll(text, u"%1", year);
  text = ReplaceAll(text, u"%2", population);
  return ReplaceAll(text, u"%3", IntToText(i % 10));
}

// Reports every value as numeric through the out parameter, including the "0" for an unknown name.
String Answer(const String& name, const std::vector<String>&, int& type) {
  type = TScriptExpression::ELEMENTTYPE_NUMERIC;
  if (name == u"TIME_YEAR") return u"1995";
  if (name == u"TIME_HOUR") return u"20";
  if (name == u"TIME_WEEKDAY") return u"5";
  if (name == u"TIME_DAYSPLAYED") return u"4";
  if (name == u"TIME_ISNIGHT") return u"0";
  if (name == u"STATIONMAP_POPULATION") return u"2500000";
  return u"0";
}

}  // namespace

static void BM_EvalThousandConditions(benchmark::State& state) {
  InitModuleScriptExpression();
  std::vector<String> conditions;
  for (int i = 0; i < 1000; ++i) conditions.push_back(ConditionNumber(i));
  TScriptExpression& expression = GetScriptExpression();
  int available = 0;
  for (auto _ : state) {
    // Restarted per pass, so the counter shows one pass's sum however many iterations run.
    available = 0;
    for (const String& condition : conditions) available += expression.Eval(condition, Answer);
    benchmark::DoNotOptimize(available);
  }
  state.counters["available"] = available;
}
BENCHMARK(BM_EvalThousandConditions)->Unit(benchmark::kMicrosecond);
