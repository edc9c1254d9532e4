/*
 * Answers the built-in time, station map and person name expressions from three tables, each row
 * pairing a lower-case name with the way to get its value. The registration loops walk the same
 * tables that the handlers search, so a new row is both registered and resolvable. When an
 * expression uses a name, the registry calls the handler for its group, which finds the row again,
 * sets the element type and returns the value as text. The handlers keep no state of their own;
 * failed lookups are noted in the shared expression state.
 */
#include "game/content/gamescriptexpressionvariables.h"

#include <array>

#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/unicase.h"
#include "game/base/gameinformation.h"
#include "game/base/worldtime.h"
#include "game/content/gamescriptexpression.h"
#include "game/persongenerator/persongenerator.h"

namespace {

constexpr int kNumeric = TScriptExpression::ELEMENTTYPE_NUMERIC;
constexpr int kString = TScriptExpression::ELEMENTTYPE_STRING;

// Names compare without regard to case, as the registry found them; lower is in lower case.
bool SameName(StringView name, StringView lower) {
  // The length test also keeps lower[i] in range in the loop below. "Time_Day" matches "time_day",
  // while "time_days" is turned down here without comparing a character.
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (LowerCaseUnit(name[i]) != lower[i]) return false;
  }
  return true;
}

// The entry of a handler's table for the name; null when the name is not in it.
template <class Entry, std::size_t N>
const Entry* Find(const std::array<Entry, N>& table, StringView name) {
  // A linear search is enough for tables of at most 14 rows. The pointer refers into the table
  // itself, so it stays valid for as long as the table does.
  for (const Entry& entry : table) {
    if (SameName(name, entry.name)) return &entry;
  }
  return nullptr;
}

// A name outside the handler's own list: noted in the error text, but not counted as an error.
String UnknownVariable(StringView handler, const String& name) {
  const String message =
      u"GameScriptExpression_Handle_" + String(handler) + u": unknown variable \"" + name + u"\".";
  ScriptExpressionState().AppendErrorText(message + u"\n");
  // HandleVariable and HandleFunction clear this flag before they call the handler, so the value
  // set here is what remains after the lookup.
  ScriptExpressionState().lastLookupFailed = 1;
  return String();
}

String Truth(bool value) { return value ? u"1" : u"0"; }

// Whole years run, written as a double; a calendar without days (a bad setting) has run none.
String YearsPlayed(const TWorldTime& clock) {
  // The division is done in integers and only its result becomes a double, which drops the started
  // year: 30 days run at 12 days per year give 2, not 2.5.
  const int64_t daysPerYear = clock.GetDaysPerYear();
  return DoubleToText(static_cast<double>(daysPerYear == 0 ? 0 : clock.GetDaysRun(-1) / daysPerYear));
}

// A row's value is a plain function pointer, so the lambdas in the table can't capture anything;
// what they need has to come in through the clock parameter.
struct TimeName {
  StringView name;
  String (*value)(const TWorldTime& clock);
};

// clang-format off
const std::array<TimeName, 14> kTimeNames = {{
    {u"time_year",        [](const TWorldTime& c) { return IntToText(c.GetYear(-1)); }},
    {u"time_day",         [](const TWorldTime& c) { return IntToText(c.GetDay(-1)); }},
    {u"time_hour",        [](const TWorldTime& c) { return IntToText(c.GetDayHour(-1)); }},
    {u"time_minute",      [](const TWorldTime& c) { return IntToText(c.GetDayMinute(-1)); }},
    {u"time_weekday",     [](const TWorldTime& c) { return IntToText(c.GetWeekday(-1)); }},
    {u"time_season",      [](const TWorldTime& c) { return IntToText(c.GetSeason(-1)); }},
    {u"time_daysplayed",  [](const TWorldTime& c) { return IntToText(c.GetDaysRun(-1)); }},
    {u"time_yearsplayed", YearsPlayed},
    {u"time_dayofmonth",  [](const TWorldTime& c) { return IntToText(c.GetDayOfMonth(-1)); }},
    {u"time_dayofyear",   [](const TWorldTime& c) { return IntToText(c.GetDayOfYear(0)); }},
    {u"time_isnight",     [](const TWorldTime& c) { return Truth(c.IsNight(-1)); }},
    {u"time_isdawn",      [](const TWorldTime& c) { return Truth(c.IsDawn(-1)); }},
    {u"time_isday",       [](const TWorldTime& c) { return Truth(c.IsDay(-1)); }},
    {u"time_isdusk",      [](const TWorldTime& c) { return Truth(c.IsDusk(-1)); }},
}};
// clang-format on

struct StationMapName {
  // Here the row holds data instead of a function, because the three names differ only in the key
  // they ask for and in the type of the answer.
  StringView name;
  StringView key;  // asked of the provider "stationmap"
  int elementType;
};

const std::array<StationMapName, 3> kStationMapNames = {{
    {u"stationmap_mapname", u"mapname", kString},
    {u"stationmap_mapnameshort", u"mapnameshort", kString},
    {u"stationmap_population", u"population", kNumeric},
}};

struct PersonName {
  StringView name;
  String (*value)(TPersonGenerator& generator, const String& country, int gender);
};

// clang-format off
const std::array<PersonName, 4> kPersonNames = {{
    {u"persongenerator_firstname", [](TPersonGenerator& g, const String& c, int s) { return g.GetFirstName(c, s); }},
    {u"persongenerator_lastname",  [](TPersonGenerator& g, const String& c, int s) { return g.GetLastName(c, s); }},
    {u"persongenerator_name",      [](TPersonGenerator& g, const String& c, int s) {
       // Kept as a statement of its own: C++ doesn't fix which operand of + is evaluated first, so
       // two calls in one expression could swap the draws.
       String first = g.GetFirstName(c, s);  // two draws, first name first
       return first + u" " + g.GetLastName(c, s);
     }},
    {u"persongenerator_title",     [](TPersonGenerator& g, const String& c, int s) { return g.GetTitle(c, s); }},
}};
// clang-format on

}  // namespace

String GameScriptExpression_Handle_Time(const String& name, const std::vector<String>&, int& elementType) {
  // Set before the search, as the whole table is numeric; an unknown name therefore also leaves
  // the type numeric, although its answer is an empty text.
  elementType = kNumeric;
  const TimeName* entry = Find(kTimeNames, name);
  if (!entry) return UnknownVariable(u"Time", name);
  return entry->value(GetWorldTime());
}

String GameScriptExpression_Handle_StationMap(const String& name, const std::vector<String>&,
                                              int& elementType) {
  const StationMapName* entry = Find(kStationMapNames, name);
  if (!entry) return UnknownVariable(u"StationMap", name);
  // The type depends on the row, so it can only be set once the name is found; for an unknown name
  // the caller's value stays as it was.
  elementType = entry->elementType;
  const Value answer = GetGameInformation(u"stationmap", entry->key);
  return answer.IsText() ? answer.Text() : String();
}

String GameScriptExpression_Handle_PersonGenerator(const String& name, const std::vector<String>& params,
                                                   int& elementType) {
  elementType = kString;
  const PersonName* entry = Find(kPersonNames, name);
  if (!entry) {
    const String result = UnknownVariable(u"PersonGenerator", name);
    GetConsole().WriteLine(u"GameScriptExpression_Handle_PersonGenerator: unknown variable \"" + name +
                           u"\".");
    return result;
  }
  TPersonGenerator& generator = *GetPersonGenerator();
  // Trimmed and lower-cased before the provider test, so " DE " is looked up as "de".
  String country = params.empty() ? String() : ToLowerText(TrimText(params[0]));
  // The random country is settled once, before the row's function runs, so the first and last name
  // of a full name are drawn for the same country.
  if (!generator.HasProvider(country)) country = generator.GetRandomCountryCode();
  const int gender = params.size() >= 2 ? TPersonGenerator::GetGenderFromString(params[1]) : 0;
  return entry->value(generator, country, gender);
}

void RegisterGameScriptExpressionVariables() {
  for (const TimeName& entry : kTimeNames) {
    TGameScriptExpression::RegisterHandler(entry.name, GameScriptExpression_Handle_Time);
  }
  for (const StationMapName& entry : kStationMapNames) {
    TGameScriptExpression::RegisterHandler(entry.name, GameScriptExpression_Handle_StationMap);
  }
  for (const PersonName& entry : kPersonNames) {
    TGameScriptExpression::RegisterHandler(entry.name, GameScriptExpression_Handle_PersonGenerator);
  }
}

void InitModuleGameScriptExpressionVariables() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleGameInformation();
  InitModulePersonGenerator();
  // The registry has to be set up before the names are added. Because they are added during
  // initialisation, they are among the handlers that ResetForTests keeps.
  InitModuleGameScriptExpression();
  RegisterGameScriptExpressionVariables();
}
