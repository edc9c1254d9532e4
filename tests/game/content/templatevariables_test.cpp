/*
 * Tests the text replacement of TTemplateVariables: %name% placeholders in a localized text give
 * way to variables, one alternative of which is drawn with the seeded generator, and to game
 * information. The fixture supplies a fixed start year and a table provider, while the helpers
 * build localized texts and find seeds with a wanted draw. The tests follow one path: add
 * variables, seed, replace, compare by language. A drawn choice is stored in the instance, so
 * seeding has to happen before the first replacement, and Reset is what allows a new draw.
 */
#include "game/content/templatevariables.h"

#include <gtest/gtest.h>

#include "Qelt/core/random.h"
#include "contenttest.h"
#include "support/fieldcopy.h"

namespace {

struct Text {
  const char16_t* en;
  const char16_t* de;  // null: the language is absent
};

std::shared_ptr<TLocalizedString> Localized(const Text& text) {
  auto localized = std::make_shared<TLocalizedString>();
  localized->Set(text.en, Value(u"en"));
  if (text.de) localized->Set(text.de, Value(u"de"));
  return localized;
}

// Seeds the generator so that the next RandRange(0, highest) gives wanted.
void SeedForDraw(int32_t highest, int32_t wanted) {
  // Tries seeds from 1 upwards and ends only on a match, so wanted must lie in 0..highest or the
  // loop never returns.
  for (int32_t seed = 1;; ++seed) {
    SeedRand(seed);
    if (RandRange(0, highest) != wanted) continue;
    // The probe used up the draw, so the same seed is set again for the caller.
    SeedRand(seed);
    return;
  }
}

class TemplateVariablesTest : public GameContentTest {
 protected:
  TemplateVariablesTest() {
    // %TIME_YEAR% resolves to this year and %test:answer% to 42 in the cases below.
    GetWorldTime().SetStartYear(1985);
    info->Set(u"answer", Value(u"42"));
    GetGameInformationCollection().AddProvider(u"test", info);
  }

  std::shared_ptr<TTemplateVariables> variables = std::make_shared<TTemplateVariables>();
  std::shared_ptr<TableProvider> info = std::make_shared<TableProvider>();
};

// A template whose variables fall back to a parent's, as script templates do.
class TChildTemplateVariables : public TTemplateVariables {
 public:
  std::shared_ptr<TTemplateVariables> parent;
  std::shared_ptr<TTemplateVariables> GetParentTemplateVariables() const override { return parent; }
};

}  // namespace

TEST_F(TemplateVariablesTest, ReplacesVariablesAndInformationInEveryLanguage) {
  struct Variable {
    const char16_t* key;
    Text value;
  };
  struct Case {
    const char* label;
    std::vector<Variable> variables;
    Text text;
    Text expected;
    int drawn = -1;  // the alternative index the first draw gives (of three), -1: any
  };
  // In the first case index 2 of Berlin|Paris|Rome is Rome, but the German list ends at index 1,
  // so German gets MISSING. The chain cases count rounds: [%a%] becomes [%b%], [%c%], [%d%] and
  // then [end] in four, so with a fifth variable %e% is left standing.
  const Case cases[] = {
      {"a language lacks the drawn alternative",
       {{u"%city%", {u"Berlin|Paris|Rome", u"Berlin|Paris"}}},
       {u"News from %city%", u"Neues aus %City%"},
       {u"News from Rome", u"Neues aus MISSING"},
       2},
      {"one choice for every use",
       {{u"%city%", {u"Berlin|Paris|Rome", nullptr}}},
       {u"%city%, %CITY% and %city%", nullptr},
       {u"Paris, Paris and Paris", nullptr},
       1},
      {"four rounds resolve a chain of four",
       {{u"%a%", {u"%b%", nullptr}},
        {u"%b%", {u"%c%", nullptr}},
        {u"%c%", {u"%d%", nullptr}},
        {u"%d%", {u"end", nullptr}}},
       {u"[%a%]", nullptr},
       {u"[end]", nullptr}},
      {"a longer chain stops after four rounds",
       {{u"%a%", {u"%b%", nullptr}},
        {u"%b%", {u"%c%", nullptr}},
        {u"%c%", {u"%d%", nullptr}},
        {u"%d%", {u"%e%", nullptr}},
        {u"%e%", {u"end", nullptr}}},
       {u"[%a%]", nullptr},
       {u"[%e%]", nullptr}},
      {"information with a subkey in the second pass",
       {},
       {u"%test:answer% of %nokey:answer% and %unknown%", u"%TEST:answer%"},
       {u"42 of %nokey:answer% and %unknown%", u"42"}},
      {"a variable's own placeholders answered by information and expressions",
       {{u"%when%", {u"in %TIME_YEAR% (%test:answer%)|never|later", u"im Jahr %TIME_YEAR%"}}},
       {u"It happened %when%.", u"Es war %when%."},
       {u"It happened in 1985 (42).", u"Es war in 1985 (42)."},  // only the current language's text is kept
       0},
      {"an escaped percent sign opens nothing",
       {{u"%city%", {u"Berlin", nullptr}}},
       {u"100\\% sure, %city%", nullptr},
       {u"100\\% sure, Berlin", nullptr}},
      {"an unclosed percent sign is ignored",
       {{u"%city%", {u"Berlin", nullptr}}},
       {u"50% off %city", nullptr},
       {u"50% off %city", nullptr}},
  };
  // The case with the nested placeholders depends on this: its German result takes over the
  // English text "in 1985 (42)".
  TLocalizedString::SetCurrentLanguage(u"en");
  for (const Case& c : cases) {
    // A fresh object for each case, since choices drawn earlier would otherwise hold for the next
    // text.
    auto templateVariables = std::make_shared<TTemplateVariables>();
    for (const Variable& variable : c.variables) {
      templateVariables->AddVariable(variable.key, Localized(variable.value));
    }
    // Seeded right before the replacement, so the first draw made there picks c.drawn; 2 is the
    // last index of three alternatives.
    if (c.drawn >= 0) SeedForDraw(2, c.drawn);
    const auto source = Localized(c.text);
    const auto result = templateVariables->ReplacePlaceholders(source);
    EXPECT_EQ(result->Get(Value(u"en")), c.expected.en) << c.label;
    if (c.expected.de) {
      EXPECT_EQ(result->Get(Value(u"de"), 0), c.expected.de) << c.label;
    }
    EXPECT_EQ(source->Get(Value(u"en")), c.text.en) << c.label << ": the source stays";
  }
}

TEST_F(TemplateVariablesTest, AChoiceHoldsForTheWholeInstanceUntilReset) {
  // Key and uses differ in case (%Who%, %who%, %WHO%) and must still share one variable and one
  // choice.
  variables->AddVariable(u"%Who%", Localized({u"Ann|Bob|Cy|Dee", u"Anna|Bernd|Cyrus|Dora"}));
  const auto title = Localized({u"%who% wins", u"%who% gewinnt"});
  const auto description = Localized({u"Yes, %WHO%.", u"Ja, %WHO%."});

  SeedRand(7);
  const int32_t first = RandRange(0, 3), second = RandRange(0, 3);
  // With equal draws the check after Reset could not tell a new choice from the kept one.
  ASSERT_NE(first, second) << "a seed with two different draws";
  const String en[] = {u"Ann", u"Bob", u"Cy", u"Dee"}, de[] = {u"Anna", u"Bernd", u"Cyrus", u"Dora"};

  SeedRand(7);
  // The title takes the first draw; the description must repeat that index in both languages
  // instead of drawing again.
  auto t = variables->ReplacePlaceholders(title);
  auto d = variables->ReplacePlaceholders(description);
  EXPECT_EQ(t->Get(Value(u"en")), en[first] + u" wins");
  EXPECT_EQ(t->Get(Value(u"de")), de[first] + u" gewinnt");
  EXPECT_EQ(d->Get(Value(u"en")), u"Yes, " + en[first] + u".");
  EXPECT_EQ(d->Get(Value(u"de")), u"Ja, " + de[first] + u".");

  // The next instance: the choice is gone, the variable stays, and the second draw decides.
  SeedRand(7);
  // Skips the draw used for the title, so the choice after Reset comes from second.
  RandRange(0, 3);
  variables->Reset();
  EXPECT_EQ(variables->placeHolderVariables, nullptr);
  ASSERT_NE(variables->variables, nullptr);
  EXPECT_EQ(variables->ReplacePlaceholders(title)->Get(Value(u"en")), en[second] + u" wins");
}

TEST_F(TemplateVariablesTest, LookupsFallBackToTheParentWhichKeepsItsChoices) {
  auto parent = std::make_shared<TTemplateVariables>();
  parent->AddVariable(u"%genre%", Localized({u"western|comedy", nullptr}));
  auto child = std::make_shared<TChildTemplateVariables>();
  child->parent = parent;
  child->AddVariable(u"%hero%", Localized({u"Joe", nullptr}));

  const auto result = child->ReplacePlaceholders(Localized({u"%hero% in a %genre%", nullptr}));
  // The drawn genre is read back from the parent rather than predicted: asking again returns the
  // stored choice, whichever it was.
  const String genre = parent->GetPlaceHolderVariableString(u"%GENRE%", u"", 0)->Get(Value(u"en"));
  EXPECT_EQ(result->Get(Value(u"en")), u"Joe in a " + genre);
  EXPECT_EQ(child->placeHolderVariables->Count(), 1) << "the child keeps only its own choice";
  EXPECT_EQ(child->GetPlaceHolderVariableString(u"%genre%", u"", 0)->Get(Value(u"en")), genre);
}

TEST_F(TemplateVariablesTest, LookupsAndDrawsHaveDefinedAnswersForMissingValues) {
  // The last argument decides what a miss gives: 0 returns null, 1 a localized text made of the
  // default.
  EXPECT_EQ(variables->GetVariableString(u"%none%", u"", 0), nullptr);
  EXPECT_EQ(variables->GetVariableString(u"%none%", u"dflt", 1)->Get(Value(u"en")), u"dflt");
  EXPECT_EQ(variables->GetPlaceHolderVariableString(u"%none%", u"", 0), nullptr);
  EXPECT_EQ(variables->GetPlaceHolderVariableString(u"%none%", u"x", 1)->Get(Value(u"en")), u"x");
  EXPECT_EQ(variables->GetRandomFromLocalizedString(nullptr, u"MISSING")->Get(Value(u"en")), u"MISSING");
  variables->AddVariable(u"%text%", Value(u"not a localized text"));
  EXPECT_EQ(variables->GetVariableString(u"%text%", u"", 0), nullptr);

  const auto empty = variables->ReplacePlaceholders(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->GetLanguageKeys().empty());
}

TEST_F(TemplateVariablesTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  // Both tables are filled first, because null fields would compare equal even in a copy that
  // skipped them.
  variables->AddVariable(u"%a%", Localized({u"x", nullptr}));
  variables->AddPlaceHolderVariable(u"%a%", Localized({u"x", nullptr}));
  auto copy = CopyByFields(variables);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->variables, variables->variables);
  EXPECT_EQ(copy->placeHolderVariables, variables->placeHolderVariables);
}
