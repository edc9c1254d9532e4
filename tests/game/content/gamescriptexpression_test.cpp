/*
 * Checks that names inside script expressions, such as TIME_YEAR or STATIONMAP_MAPNAME, turn into
 * current game data. An expression passes through the shared instance to the handler registered
 * for the name, whatever its case; the handler returns a text and sets an element type, and that
 * type decides how a comparison runs. Errors and notes end up in one shared parser state, which
 * the tests read right after each evaluation. Handlers, clock and person generator are shared as
 * well, so a test must change them before it evaluates anything that depends on them.
 */
#include "game/content/gamescriptexpression.h"

#include <gtest/gtest.h>

#include <set>

#include "contenttest.h"
#include "game/content/gamescriptexpressionvariables.h"

namespace {

using E = TScriptExpression;

class GameScriptExpressionTest : public GameContentTest {
 protected:
  // Fills the station map values but leaves the provider unregistered, so a test can look at the
  // answers both before and after AddStationMap.
  GameScriptExpressionTest() {
    GetWorldTime().SetStartYear(1985);
    stationMap->Set(u"mapname", Value(u"x"));
    stationMap->Set(u"mapnameshort", Value(u"X"));
    stationMap->Set(u"population", Value(u"1000000"));
  }

  // Returns a reference to the shared state, so each use shows the outcome of the latest
  // evaluation.
  static const ScriptExpressionParserState& State() { return ScriptExpressionState(); }
  // The value EvalScriptExpression gives; the error text when nothing resolved the name.
  static String Resolve(StringView text) {
    String result;
    EvalScriptExpression(text, result);
    return result;
  }
  // The element type the shared instance gives a name.
  static int TypeOf(const String& name) {
    // Starts at NONE so that a lookup which sets no type can't pass for a numeric or string one.
    int type = E::ELEMENTTYPE_NONE;
    GetScriptExpression().HandleVariable(name, type);
    return type;
  }
  // Hands over the shared pointer itself, so a later stationMap->Set changes what the collection
  // answers.
  void AddStationMap() { GetGameInformationCollection().AddProvider(u"stationmap", stationMap); }

  std::shared_ptr<TableProvider> stationMap = std::make_shared<TableProvider>();
};

// Gives a country exactly one name of each kind, which leaves gender and country as the only
// sources of variation in a generated name.
std::shared_ptr<TPersonGeneratorCountry> Country(StringView code, String male, String female, String last) {
  auto country = std::make_shared<TPersonGeneratorCountry>();
  country->countryCode = String(code);
  country->firstNamesMale = {std::move(male)};
  country->firstNamesFemale = {std::move(female)};
  country->lastNames = {std::move(last)};
  return country;
}

}  // namespace

TEST_F(GameScriptExpressionTest, TheGameInstanceTakesOverTheSharedSlot) {
  EXPECT_NE(dynamic_cast<TGameScriptExpression*>(&GetScriptExpression()), nullptr);
  // A base instance put in its place is replaced again when the game instance is asked for.
  InstanceSlot<TScriptExpression>::Set(std::make_shared<TScriptExpression>());
  auto game = TGameScriptExpression::GetInstance();
  // Compares addresses after an upcast: the instance handed out must be the very object in the
  // shared base slot, not a second one beside it.
  EXPECT_EQ(static_cast<TScriptExpression*>(game.get()), &GetScriptExpression());
  EXPECT_EQ(game, TGameScriptExpression::GetInstance());
}

TEST_F(GameScriptExpressionTest, NamesResolveInAnyCaseAndHandlersSeeThemAsWritten) {
  EXPECT_EQ(GetScriptExpression().Eval(u"tIMe_yEaR=1985"), 1);
  EXPECT_EQ(State().errorCount, 0);

  // A second registration replaces the handler; the handler given to Eval plays no part.
  std::vector<String> seen;
  // Records the name and the parameter count of each call, then answers 2000 instead of the
  // clock's 1985.
  TGameScriptExpression::RegisterHandler(
      u"Time_Year", [&](const String& name, const std::vector<String>& params, int& type) {
        seen.push_back(name + u"|" + IntToText(static_cast<int64_t>(params.size())));
        type = E::ELEMENTTYPE_NUMERIC;
        return String(u"2000");
      });
  const auto ignored = [](const String&, const std::vector<String>&, int&) { return String(u"1985"); };
  // Both halves hold only with the registered handler: 2000>=1999 is true, while the 1985 from the
  // passed handler would make the whole expression 0.
  EXPECT_EQ(GetScriptExpression().Eval(u"tIMe_yEaR>=1999 && TIME_YEAR(1, 2)=2000", ignored), 1);
  // A plain name arrives with no parameters and a call with its two, each in the spelling used in
  // the expression.
  EXPECT_EQ(seen, (std::vector<String>{u"tIMe_yEaR|0", u"TIME_YEAR|2"}));
}

TEST_F(GameScriptExpressionTest, ComparisonsFollowTheHandlersElementTypes) {
  GetWorldTime().SetStartYear(1990);
  AddStationMap();
  struct Case {
    const char16_t* expression;
    int result;
  };
  // Numbers compare as numbers ("1990" < "985" as texts), texts as texts.
  const Case cases[] = {
      {u"TIME_YEAR>=1985", 1},
      {u"TIME_YEAR>=985", 1},
      {u"TIME_YEAR<1985", 0},
      {u"STATIONMAP_MAPNAME='x'", 1},
      {u"STATIONMAP_MAPNAME='y'", 0},
      {u"STATIONMAP_MAPNAMESHORT='X'", 1},
      {u"STATIONMAP_POPULATION>999", 1},
      {u"STATIONMAP_POPULATION=1000000 && TIME_YEAR=1990", 1},
  };
  for (const Case& c : cases) {
    // STATIONMAP_POPULATION>999 shows the type at work too: as texts "1000000" sorts before "999"
    // and the result would be 0.
    EXPECT_EQ(GetScriptExpression().Eval(c.expression), c.result) << ToUtf8(c.expression);
    EXPECT_EQ(State().errorCount, 0) << ToUtf8(c.expression);
  }
  EXPECT_EQ(TypeOf(u"STATIONMAP_POPULATION"), E::ELEMENTTYPE_NUMERIC);
  EXPECT_EQ(TypeOf(u"STATIONMAP_MAPNAME"), E::ELEMENTTYPE_STRING);
  EXPECT_EQ(TypeOf(u"TIME_ISNIGHT"), E::ELEMENTTYPE_NUMERIC);
  EXPECT_EQ(TypeOf(u"PERSONGENERATOR_NAME"), E::ELEMENTTYPE_STRING);
}

TEST_F(GameScriptExpressionTest, StationMapNamesAnswerWhatTheInformationCollectionAnswers) {
  // No provider yet: the collection's own answer, a text like any other.
  EXPECT_EQ(Resolve(u"STATIONMAP_MAPNAME"), u"UNKNOWN_INFORMATION");
  AddStationMap();
  EXPECT_EQ(Resolve(u"STATIONMAP_POPULATION"), u"1000000");
  // Replaces the text with a data object under the same key; the name must then resolve to an
  // empty text.
  stationMap->Set(u"mapname", Value(TData::Create()));
  EXPECT_EQ(Resolve(u"stationmap_mapname"), u"") << "an answer that is no text";
}

TEST_F(GameScriptExpressionTest, TimeNamesReadTheWorldClockNow) {
  TWorldTime& clock = GetWorldTime();
  clock.AddTimeGone(1, 2, 13, 45, 0);  // a year, two days and 13:45 after the start
  struct Case {
    const char16_t* name;
    String value;
  };
  // Days played are 14 because the year gone has 12 days and two more follow. Years played stay at
  // 1.0 rather than 14/12, so only whole years count, and the day of the year counts from 1,
  // giving 3. Rows that ask the clock check that each name reaches its own getter.
  const Case cases[] = {
      {u"TIME_YEAR", u"1986"},
      {u"TIME_DAY", IntToText(clock.GetDay())},
      {u"TIME_HOUR", u"13"},
      {u"TIME_MINUTE", u"45"},
      {u"TIME_WEEKDAY", IntToText(clock.GetWeekday())},
      {u"TIME_SEASON", IntToText(clock.GetSeason())},
      {u"TIME_DAYSPLAYED", u"14"},
      {u"TIME_YEARSPLAYED", u"1.0000000000000000"},
      {u"TIME_DAYOFMONTH", IntToText(clock.GetDayOfMonth())},
      {u"TIME_DAYOFYEAR", u"3"},
      {u"TIME_ISNIGHT", clock.IsNight() ? u"1" : u"0"},
      {u"TIME_ISDAWN", clock.IsDawn() ? u"1" : u"0"},
      {u"TIME_ISDAY", u"1"},
      {u"TIME_ISDUSK", clock.IsDusk() ? u"1" : u"0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.name), c.value) << ToUtf8(c.name);
  EXPECT_EQ(State().errorCount, 0);

  // Sets the time gone back to the start, so no year has been played.
  clock.SetTimeGone(clock.GetTimeStart());
  EXPECT_EQ(Resolve(u"TIME_YEARSPLAYED"), u"0.0000000000000000");
  clock._daysPerSeason = 0;  // no division by a year of no days
  EXPECT_EQ(Resolve(u"TIME_YEARSPLAYED"), u"0.0000000000000000");
}

TEST_F(GameScriptExpressionTest, UnregisteredNamesCountAnErrorWithTheirOwnLine) {
  EXPECT_EQ(GetScriptExpression().Eval(u"NO_SUCH_NAME"), 0);
  EXPECT_EQ(State().errorCount, 1);
  EXPECT_EQ(State().errorText, u"Cannot handle variable \"NO_SUCH_NAME\". Defaulting to 0.\n");
  EXPECT_EQ(State().lastLookupFailed, 1);

  EXPECT_EQ(GetScriptExpression().IsValid(u"NO_FUNCTION(1, 'a')=0"), 0);
  // Still 1 and not 2, because the count starts afresh with each evaluation instead of adding up
  // over the test.
  EXPECT_EQ(State().errorCount, 1);
  EXPECT_EQ(State().errorText, u"Cannot handle function \"NO_FUNCTION\". Defaulting to 0.\n");

  String result;
  // A successful lookup must also clear the failure mark that the unknown names before it left
  // behind.
  EXPECT_EQ(EvalScriptExpression(u"TIME_YEAR", result), 1);
  EXPECT_EQ(State().lastLookupFailed, 0);
  EXPECT_EQ(EvalScriptExpression(u"nothing", result), 0);
  EXPECT_NE(result.find(u"Cannot handle variable \"nothing\""), String::npos);
}

TEST_F(GameScriptExpressionTest, AHandlerAskedForANameOutsideItsListNotesItWithoutAnError) {
  struct Case {
    const char16_t* name;
    TScriptExpression::Handler handler;
    const char16_t* line;
  };
  const Case cases[] = {
      {u"TIME_BOGUS", GameScriptExpression_Handle_Time,
       u"GameScriptExpression_Handle_Time: unknown variable \"TIME_BOGUS\"."},
      {u"STATIONMAP_BOGUS", GameScriptExpression_Handle_StationMap,
       u"GameScriptExpression_Handle_StationMap: unknown variable \"STATIONMAP_BOGUS\"."},
      {u"PERSONGENERATOR_BOGUS", GameScriptExpression_Handle_PersonGenerator,
       u"GameScriptExpression_Handle_PersonGenerator: unknown variable \"PERSONGENERATOR_BOGUS\"."},
  };
  for (const Case& c : cases) {
    // Registers the real handler under a name it doesn't know. The lookup itself then succeeds,
    // and the handler has to report the unknown name.
    TGameScriptExpression::RegisterHandler(c.name, c.handler);
    String result;
    // The return value is 0 although no error is counted, so a caller can't rely on errorCount
    // alone to notice this case.
    EXPECT_EQ(EvalScriptExpression(c.name, result), 0) << ToUtf8(c.name);
    EXPECT_EQ(State().errorCount, 0) << ToUtf8(c.name);
    EXPECT_EQ(result, String(c.line) + u"\n");
    // Gives the next case an empty state, so its checks can't be met by what this one left.
    ScriptExpressionState() = ScriptExpressionParserState();
  }
  // Only the person-name handler writes its message to the console too.
  EXPECT_EQ(ConsoleLinesWith(u"unknown variable"), (std::vector<String>{cases[2].line}));
}

TEST_F(GameScriptExpressionTest, PersonNamesComeFromTheAskedCountryAndGender) {
  // These references point into the lists of the generator now in the slot, so they are used only
  // before another generator is set below.
  const std::vector<String>& female = GetPersonGenerator()->GetProvider(u"de")->firstNamesFemale;
  const std::vector<String>& male = GetPersonGenerator()->GetProvider(u"de")->firstNamesMale;
  for (int i = 0; i < 20; ++i) {
    const String name = Resolve(u"PERSONGENERATOR_FIRSTNAME(de, f)");
    EXPECT_NE(std::find(female.begin(), female.end(), name), female.end()) << ToUtf8(name);
    const String spaced = Resolve(u"PERSONGENERATOR_FIRSTNAME( DE ,m)");  // trimmed and lower-cased
    EXPECT_NE(std::find(male.begin(), male.end(), spaced), male.end()) << ToUtf8(spaced);
  }

  // Two countries with one name each, and no fallback country: a country without names becomes one
  // of them (never the generator's placeholder names).
  auto generator = std::make_shared<TPersonGenerator>();
  generator->AddProvider(Country(u"aa", u"Abel", u"Anna", u"Ames"))
      .AddProvider(Country(u"bb", u"Bert", u"Bea", u"Brown"));
  // From here on names come from the two small countries.
  InstanceSlot<TPersonGenerator>::Set(generator);
  EXPECT_EQ(GetScriptExpression().Eval(u"PERSONGENERATOR_FIRSTNAME(aa, f)='Anna'"), 1);
  EXPECT_EQ(GetScriptExpression().Eval(u"PERSONGENERATOR_LASTNAME(bb)='Brown'"), 1);
  // Each country has a single last name, so a mix such as "Abel Brown" is not in the set and would
  // show that first and last name came from different countries.
  const std::set<String> names = {u"Abel Ames", u"Anna Ames", u"Bert Brown", u"Bea Brown"};
  std::set<String> seen;
  // The draw is random: 40 rounds of three texts make 120 draws, plenty for all four names to turn
  // up when they are drawn evenly.
  for (int i = 0; i < 40; ++i) {
    for (const char16_t* text :
         {u"PERSONGENERATOR_NAME", u"PERSONGENERATOR_NAME(zz)", u"PERSONGENERATOR_NAME()"}) {
      const String name = Resolve(text);
      EXPECT_TRUE(names.count(name)) << ToUtf8(name);
      seen.insert(name);
    }
  }
  EXPECT_EQ(seen, names) << "both countries and both genders drawn";
  EXPECT_EQ(generator->protectedNames->Count(), 0) << "nothing is protected";
}
