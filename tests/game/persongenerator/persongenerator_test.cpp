/*
 * Checks a generator that draws names, titles and genders for persons from tables kept per
 * country. The fixture gives it two tiny providers, "de" and "us", with two first names per gender
 * and two last names, so a test can list the pairs a draw may return. A draw picks a provider by
 * country code, or the fallback, and looks for a pair that is not protected; drawing alone
 * protects nothing. When no pair is free it still returns an entry and logs a warning, which the
 * tests read from the replaced console and files.
 */
#include "game/persongenerator/persongenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "support/fieldcopy.h"
#include "support/seams.h"

namespace {

std::shared_ptr<TPersonGeneratorCountry> Provider(StringView code, std::vector<String> male,
                                                  std::vector<String> female, std::vector<String> last) {
  auto provider = std::make_shared<TPersonGeneratorCountry>();
  provider->countryCode = String(code);
  provider->firstNamesMale = std::move(male);
  provider->firstNamesFemale = std::move(female);
  provider->lastNames = std::move(last);
  return provider;
}

// A provider whose random draws always give its first male name, so that only the search in table
// order can reach the others.
class TStuckProvider : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TStuckProvider, TPersonGeneratorCountry)
  String GetFirstName(int) const override { return firstNamesMale.front(); }
  // Last names are stuck as well, so each random attempt gives the same pair. front() needs both
  // tables filled.
  String GetLastName(int) const override { return lastNames.front(); }
};

class PersonGeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    TLogger::ResetForTests();
    ResetPersonGeneratorForTests();
    generator->fallbackCountryCode = u"de";
    generator->AddProvider(Provider(u"de", {u"Karl", u"Otto"}, {u"Erna", u"Ilse"}, {u"Krause", u"Lehmann"}))
        .AddProvider(Provider(u"us", {u"Hank", u"Walt"}, {u"Joan", u"Peggy"}, {u"Miller", u"Baker"}));
  }

  // Console lines of warnings.
  std::vector<String> Warnings() const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      // The lines keep the order in which they were written, which tests with two warnings rely
      // on.
      if (line.find(u"WRN") != String::npos) lines.push_back(line);
    }
    return lines;
  }

  // Declared before the generator, so the replaced console and files are in place when it is built
  // and outlast it.
  ScopedSeams seams;
  std::shared_ptr<TPersonGenerator> generator = std::make_shared<TPersonGenerator>();
};

// "xx" has no provider, so the fallback answers and the entry carries the fallback's code, not the
// requested one. Draws are repeated because a single random one could pass by chance.
TEST_F(PersonGeneratorTest, UnknownCodesUseTheFallbackAndEntriesCarryTheProvidersCode) {
  for (int i = 0; i < 20; ++i) {
    auto entry = generator->GetUniqueDataset(u"xx", TPersonGenerator::GENDER_MALE);
    EXPECT_EQ(entry->countryCode, u"de");
    EXPECT_EQ(entry->gender, 1);
    EXPECT_TRUE(entry->firstName == u"Karl" || entry->firstName == u"Otto") << ToUtf8(entry->firstName);
    EXPECT_TRUE(entry->lastName == u"Krause" || entry->lastName == u"Lehmann");
    EXPECT_EQ(entry->prefix, u"");
    EXPECT_EQ(entry->suffix, u"");
    EXPECT_TRUE(entry->title == u"Herr" || entry->title == u"Dr." || entry->title == u"Prof.");
  }
  std::set<int> genders;
  for (int i = 0; i < 40; ++i) {
    auto entry = generator->GetUniqueDataset(u"US", TPersonGenerator::GENDER_UNDEFINED);
    EXPECT_EQ(entry->countryCode, u"us");
    // An undefined gender is settled for each entry, and the first name must come from that
    // gender's table. Forty draws make it very unlikely to meet one gender only.
    genders.insert(entry->gender);
    const bool female = entry->gender == 2;
    EXPECT_EQ(female, entry->firstName == u"Joan" || entry->firstName == u"Peggy");
  }
  EXPECT_EQ(genders, (std::set<int>{1, 2}));

  // Only a fallback without tables reaches the base class's placeholders.
  generator->fallbackCountryCode = u"zz";
  // Request and fallback both miss here, so the base provider answers with its own code "default".
  auto entry = generator->GetUniqueDataset(u"xx", TPersonGenerator::GENDER_FEMALE);
  EXPECT_EQ(entry->countryCode, u"default");
  EXPECT_EQ(entry->firstName + u" " + entry->lastName, u"Erika Mustermann");
  EXPECT_TRUE(entry->title == u"Frau" || entry->title == u"Dr." || entry->title == u"Prof.");
}

TEST_F(PersonGeneratorTest, AFallbackInAnotherCaseStillFindsItsProvider) {
  // The field is written directly, so the lookup itself has to ignore case.
  generator->fallbackCountryCode = u"US";
  EXPECT_EQ(generator->GetProvider(u"xx")->countryCode, u"us");
  EXPECT_EQ(generator->GetUniqueDataset(u"US", 1)->countryCode, u"us");
}

// A specification reads "codes,gender". "xx us,w" skips the unknown xx, takes us and gives female.
// Without a comma the gender is male, while an empty or unknown text after the comma, as in "de,"
// or "us,F", gives either one. In "us,w,m" the third part is ignored.
TEST_F(PersonGeneratorTest, SpecificationsNameCodesInOrderOfPreferenceThenTheGender) {
  struct Case {
    const char16_t* spec;
    const char16_t* code;
    int gender;  // 0: either
  };
  const Case cases[] = {
      {u"", u"de", 1},        {u"us", u"us", 1},   {u"xx us,w", u"us", 2}, {u"xx  us , f ", u"us", 2},
      {u"us de,m", u"us", 1}, {u",2", u"de", 2},   {u"xx,1", u"de", 1},    {u"us,w,m", u"us", 2},
      {u"de,", u"de", 0},     {u"us,F", u"us", 0},
  };
  for (const Case& c : cases) {
    std::set<int> genders;
    for (int i = 0; i < 30; ++i) {
      auto entry = generator->GetUniqueDatasetFromString(c.spec);
      EXPECT_EQ(entry->countryCode, c.code) << ToUtf8(c.spec);
      genders.insert(entry->gender);
    }
    const std::set<int> expected = c.gender ? std::set<int>{c.gender} : std::set<int>{1, 2};
    EXPECT_EQ(genders, expected) << ToUtf8(c.spec);
  }
}

// Two first and two last names make four male pairs. One of them is protected, so the draws must
// show the other three and no warning may appear.
TEST_F(PersonGeneratorTest, AProtectedPairIsNeverDrawnAgainWhateverItsCase) {
  generator->ProtectName(u"KARL", u"krause");
  generator->ProtectName(u"Lehmann", u"Otto");  // swapped roles: another pair
  std::set<String> drawn;
  for (int i = 0; i < 200; ++i) {
    auto entry = generator->GetUniqueDataset(u"de", 1);
    drawn.insert(entry->firstName + u" " + entry->lastName);
  }
  EXPECT_EQ(drawn, (std::set<String>{u"Karl Lehmann", u"Otto Krause", u"Otto Lehmann"}));
  EXPECT_TRUE(Warnings().empty());

  // A draw protects nothing; ProtectDataset does.
  auto entry = generator->GetUniqueDataset(u"de", 1);
  EXPECT_EQ(generator->protectedNames->Count(), 2);
  generator->ProtectDataset(entry);
  generator->ProtectDataset(nullptr);
  EXPECT_EQ(generator->protectedNames->Count(), 3);
  // The key is first name, bar and last name in lower case, so case does not matter while swapped
  // names make a different key.
  EXPECT_TRUE(
      generator->protectedNames->Contains(Value(ToLowerText(entry->firstName + u"|" + entry->lastName))));
}

// All four male pairs are protected, yet single draws still return each name, and the unchanged
// count of four shows that they add nothing.
TEST_F(PersonGeneratorTest, SingleDrawsNeitherReadNorWriteTheProtection) {
  for (const char16_t* first : {u"Karl", u"Otto"}) {
    for (const char16_t* last : {u"Krause", u"Lehmann"}) generator->ProtectName(first, last);
  }
  std::set<String> firstNames, lastNames, titles;
  for (int i = 0; i < 100; ++i) {
    firstNames.insert(generator->GetFirstName(u"de", 1));
    lastNames.insert(generator->GetLastName(u"de", 1));
    titles.insert(generator->GetTitle(u"de", 2));
  }
  EXPECT_EQ(firstNames, (std::set<String>{u"Karl", u"Otto"}));
  EXPECT_EQ(lastNames, (std::set<String>{u"Krause", u"Lehmann"}));
  EXPECT_EQ(titles, (std::set<String>{u"Frau", u"Dr.", u"Prof."}));
  EXPECT_EQ(generator->protectedNames->Count(), 4);

  std::set<String> anyGender;
  for (int i = 0; i < 100; ++i) anyGender.insert(generator->GetFirstName(u"us", 0));
  EXPECT_EQ(anyGender, (std::set<String>{u"Hank", u"Walt", u"Joan", u"Peggy"}));
}

// Texts are trimmed, tabs and line breaks included, but compared with their case: "f" is female
// while "F" is random.
TEST_F(PersonGeneratorTest, GenderTextsGiveMaleFemaleOrARandomGender) {
  struct Case {
    const char16_t* text;
    int gender;  // 0: random
  };
  const Case cases[] = {{u"m", 1}, {u"1", 1}, {u" w ", 2}, {u"f", 2}, {u"2", 2}, {u"\tf\n", 2},
                        {u"F", 0}, {u"M", 0}, {u"", 0},    {u"x", 0}, {u"mw", 0}};
  for (const Case& c : cases) {
    if (c.gender) {
      EXPECT_EQ(TPersonGenerator::GetGenderFromString(c.text), c.gender) << ToUtf8(c.text);
      continue;
    }
    // Random: the same draw as GetRandomGender from the same state.
    for (int seed : {1, 2, 3, 4}) {
      // Seeding twice with the same number starts both calls from the same random state, so their
      // results can be compared.
      SeedRand(seed);
      const int expected = TPersonGenerator::GetRandomGender();
      SeedRand(seed);
      EXPECT_EQ(TPersonGenerator::GetGenderFromString(c.text), expected) << ToUtf8(c.text);
    }
  }
  std::map<int, int> counts;
  for (int i = 0; i < 1000; ++i) ++counts[TPersonGenerator::GetRandomGender()];
  EXPECT_EQ(counts.size(), 2u);
  // Even chances give about 500 of 1000; 400 lies some six standard deviations of about 16 below
  // that, so a false alarm is very rare.
  EXPECT_GT(counts[1], 400);
  EXPECT_GT(counts[2], 400);
}

// An empty table and a generator without providers give empty results instead of failing. The base
// provider is not listed as a country.
TEST_F(PersonGeneratorTest, EmptyTablesAndNoProvidersGiveEmptyTexts) {
  EXPECT_EQ(TPersonGeneratorCountry::GetRandom({}), u"");
  auto empty = std::make_shared<TPersonGenerator>();
  EXPECT_EQ(empty->GetRandomCountryCode(), u"");
  EXPECT_TRUE(empty->GetCountryCodes().empty());
  EXPECT_EQ(empty->HasProvider(u""), 0);
}

TEST_F(PersonGeneratorTest, RandomCodesAreTheProvidersCodesWithEqualChances) {
  generator->AddProvider(Provider(u"dk", {u"Jens"}, {u"Mette"}, {u"Hansen"}));
  std::map<String, int> counts;
  // Three codes share 3000 draws, about 1000 each. The bounds leave 150 either way, nearly six
  // standard deviations of about 26.
  for (int i = 0; i < 3000; ++i) ++counts[generator->GetRandomCountryCode()];
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [code, count] : counts) {
    EXPECT_TRUE(generator->HasProvider(code)) << ToUtf8(code);
    EXPECT_GT(count, 850) << ToUtf8(code);
    EXPECT_LT(count, 1150) << ToUtf8(code);
  }
}

TEST_F(PersonGeneratorTest, AProviderOfAnExistingCodeReplacesItAndTheCodeListFollows) {
  // Asking for the list before the change fills its cache, so a list that AddProvider did not
  // renew would fail the later check for "aa".
  EXPECT_EQ(generator->GetCountryCodes(), (std::vector<String>{u"de", u"us"}));
  auto replacement = Provider(u"US", {u"Chuck"}, {u"Dot"}, {u"Jones"});
  generator->AddProvider(replacement).AddProvider(nullptr);
  EXPECT_EQ(generator->GetCountryCodes(), (std::vector<String>{u"de", u"us"}));
  EXPECT_EQ(generator->GetProvider(u"uS"), replacement);
  EXPECT_EQ(generator->GetUniqueDataset(u"us", 1)->firstName, u"Chuck");
  EXPECT_EQ(generator->HasProvider(u"Us"), 1);
  // The code is listed in lower case and sorted in front of the others, though it was added last.
  generator->AddProvider(Provider(u"Aa", {}, {}, {}));
  EXPECT_EQ(generator->GetCountryCodes(), (std::vector<String>{u"aa", u"de", u"us"}));

  generator->ProtectName(u"Chuck", u"Jones");
  // Initialize clears the protected names but leaves three providers in place.
  generator->Initialize();
  EXPECT_EQ(generator->protectedNames->Count(), 0);
  EXPECT_EQ(generator->GetCountryCodes().size(), 3u);
}

// With all four male pairs protected, neither the random attempts nor the search through the
// tables can find a free one. The draw must still end with a pair and write one warning, to the
// console and to the log file.
TEST_F(PersonGeneratorTest, ADrawWithEveryPairTakenReturnsARepeatedPairAndWarns) {
  for (const char16_t* first : {u"karl", u"OTTO"}) {
    for (const char16_t* last : {u"Krause", u"lehmann"}) generator->ProtectName(first, last);
  }
  auto entry = generator->GetUniqueDataset(u"de", 1);
  EXPECT_TRUE(entry->firstName == u"Karl" || entry->firstName == u"Otto");
  EXPECT_TRUE(entry->lastName == u"Krause" || entry->lastName == u"Lehmann");
  EXPECT_EQ(entry->countryCode, u"de");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find(u"\"de\" and gender 1"), String::npos) << ToUtf8(Warnings()[0]);
  const std::string* log = seams.files->File(u"log.app.txt");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("No unused name left for country \"de\" and gender 1"), std::string::npos);
}

TEST_F(PersonGeneratorTest, TablesOfEmptyNamesAndUsedUpBaseTablesReturnAndWarn) {
  // Empty names do not make a free pair, so drawing from this provider warns although nothing is
  // protected.
  generator->AddProvider(Provider(u"xx", {u"", u""}, {u""}, {u"", u""}));
  auto blank = generator->GetUniqueDataset(u"xx", 2);
  EXPECT_EQ(blank->countryCode, u"xx");
  EXPECT_EQ(blank->gender, 2);
  EXPECT_EQ(blank->firstName, u"");

  // Without providers the base tables answer. Once their male pair is protected, the second draw
  // has to repeat it.
  auto bare = std::make_shared<TPersonGenerator>();
  auto first = bare->GetUniqueDataset(u"de", 1);
  bare->ProtectDataset(first);
  auto second = bare->GetUniqueDataset(u"de", 1);
  EXPECT_EQ(second->firstName + u" " + second->lastName, u"Max Mustermann");
  EXPECT_EQ(second->countryCode, u"default");

  // Two warnings and not three: the first draw from the base tables found its pair free.
  const std::vector<String> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find(u"\"xx\" and gender 2"), String::npos);
  EXPECT_NE(warnings[1].find(u"\"default\" and gender 1"), String::npos);
}

// Each random attempt gives Al Dee, which is protected. The search then finds no partner for Al,
// as Dee and Eve are taken and the empty last name makes no pair, so Bo Dee is the first free one.
TEST_F(PersonGeneratorTest, AfterTheRandomAttemptsTheTablesAreSearchedInOrder) {
  auto stuck = std::make_shared<TStuckProvider>();
  stuck->countryCode = u"st";
  stuck->firstNamesMale = {u"Al", u"Bo", u"Cy"};
  stuck->lastNames = {u"Dee", u"", u"Eve"};
  generator->AddProvider(stuck);
  generator->ProtectName(u"Al", u"Dee");
  generator->ProtectName(u"Al", u"Eve");
  auto entry = generator->GetUniqueDataset(u"st", 1);
  EXPECT_EQ(entry->firstName + u" " + entry->lastName, u"Bo Dee");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(PersonGeneratorTest, TheInitialisedGeneratorKnowsTheElevenCountriesAndFallsBackToGerman) {
  ResetPersonGeneratorForTests();
  std::shared_ptr<TPersonGenerator> initialised = GetPersonGenerator();
  EXPECT_EQ(initialised->fallbackCountryCode, u"de");
  EXPECT_EQ(initialised->GetCountryCodes(), (std::vector<String>{u"aut", u"cn", u"de", u"dk", u"es", u"gr",
                                                                 u"ru", u"tr", u"ug", u"uk", u"us"}));
  EXPECT_EQ(initialised->GetUniqueDataset(u"fr", 1)->countryCode, u"de");
  // Asking for "default" also ends at the fallback, not at the base provider.
  EXPECT_EQ(initialised->GetProvider(u"default"), initialised->GetProvider(u"de"));

  // The reset starts over: no protected names, and the same instance until the next reset.
  initialised->ProtectName(u"Hans", u"Müller");
  EXPECT_EQ(GetPersonGenerator(), initialised);
  ResetPersonGeneratorForTests();
  // The variable still holds the old object, so a new one cannot get the same address and the
  // comparison is reliable.
  EXPECT_NE(GetPersonGenerator(), initialised);
  EXPECT_EQ(GetPersonGenerator()->protectedNames->Count(), 0);
  EXPECT_EQ(GetPersonGenerator()->GetCountryCodes().size(), 11u);
}

TEST_F(PersonGeneratorTest, TheTypeRecordsShowEveryFieldAndSkipOnlyTheCodeCacheInSavedGames) {
  auto entry = generator->GetUniqueDataset(u"us", 2);
  auto entryCopy = CopyByFields(entry);
  ASSERT_TRUE(entryCopy);
  EXPECT_EQ(entryCopy->firstName, entry->firstName);
  EXPECT_EQ(entryCopy->lastName, entry->lastName);
  EXPECT_EQ(entryCopy->title, entry->title);
  EXPECT_EQ(entryCopy->gender, 2);
  EXPECT_EQ(entryCopy->countryCode, u"us");

  generator->ProtectName(u"Hank", u"Baker");
  // Fills the code cache, so that the check of _countryCodes below compares more than two empty
  // lists.
  generator->GetCountryCodes();
  auto copy = CopyByFields(generator);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->providers, generator->providers);
  EXPECT_EQ(copy->baseProvider, generator->baseProvider);
  EXPECT_EQ(copy->fallbackCountryCode, u"de");
  EXPECT_EQ(copy->protectedNames, generator->protectedNames);
  EXPECT_EQ(copy->_countryCodes, generator->_countryCodes);

  TTypeId* type = TTypeId::ForName(u"TPersonGenerator");
  ASSERT_TRUE(type);
  // The code cache follows from the providers and is the one field marked nosave. Another field
  // marked so fails here until this check names it.
  for (TField* field : type->EnumFields()) {
    EXPECT_EQ(field->MetaData(u"nosave"), field->Name() == u"_countryCodes" ? u"1" : u"")
        << ToUtf8(field->Name());
  }
  // Country types must be found by name and have the common country type as their direct base.
  for (const char16_t* name : {u"TPersonGeneratorCountry_Austria", u"TPersonGeneratorCountry_Spain"}) {
    TTypeId* country = TTypeId::ForName(name);
    ASSERT_TRUE(country) << ToUtf8(name);
    EXPECT_EQ(country->SuperType(), TTypeId::ForName(u"TPersonGeneratorCountry"));
  }
}

}  // namespace
