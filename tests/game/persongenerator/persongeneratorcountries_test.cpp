/*
 * Checks the name and title tables of eleven countries and the draws made from them. One list
 * builds the countries and a second holds the expected sizes and repeats; the table test walks
 * both by the same index, so their order must agree. Further tests compare tables with each other,
 * draw titles at random for each gender value, and measure how often a Spanish last name is a
 * single one. The tables belong to the country objects, so comparisons read them in place.
 */
#include "game/persongenerator/persongeneratorcountries.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "Qelt/core/random.h"

namespace {

// Builds new objects at each call, in the order of kTables. A country added here needs its row at
// the same position there, or the size or code assertion stops the table test.
std::vector<std::shared_ptr<TPersonGeneratorCountry>> Countries() {
  return {std::make_shared<TPersonGeneratorCountry_Austria>(),
          std::make_shared<TPersonGeneratorCountry_Germany>(),
          std::make_shared<TPersonGeneratorCountry_UK>(),
          std::make_shared<TPersonGeneratorCountry_China>(),
          std::make_shared<TPersonGeneratorCountry_Russia>(),
          std::make_shared<TPersonGeneratorCountry_Turkey>(),
          std::make_shared<TPersonGeneratorCountry_USA>(),
          std::make_shared<TPersonGeneratorCountry_Denmark>(),
          std::make_shared<TPersonGeneratorCountry_Greek>(),
          std::make_shared<TPersonGeneratorCountry_Uganda>(),
          std::make_shared<TPersonGeneratorCountry_Spain>()};
}

// How often each entry that occurs more than once occurs.
std::map<String, int> Repeats(const std::vector<String>& table) {
  // The first pass counts every entry, the second keeps the repeated ones: a, b, a gives only a
  // with 2.
  std::map<String, int> counts, repeats;
  for (const String& entry : table) ++counts[entry];
  for (const auto& [entry, count] : counts) {
    if (count > 1) repeats[entry] = count;
  }
  return repeats;
}

// The row for "cn" expects 112 last names, nine of them twice and one three times, which leaves
// 112 - 9 - 2 = 101 different names.
struct TableCase {
  const char16_t* code;
  int male, female, last;
  // The number of entries occurring twice (and three times) per table.
  int maleTwice, femaleTwice, lastTwice, lastThrice;
};

// clang-format off
const TableCase kTables[] = {
  {u"aut", 1189, 1197, 406, 0, 2, 2, 0},
  {u"de",  1000, 1003, 406, 1, 0, 2, 0},
  {u"uk",   141,  156,  99, 0, 0, 0, 0},
  {u"cn",    37,   59, 112, 1, 1, 9, 1},
  {u"ru",   130,   90, 250, 1, 0, 0, 0},
  {u"tr",    51,   11, 197, 1, 0, 0, 0},
  {u"us",  1568, 1439, 473, 0, 0, 0, 0},
  {u"dk",   274,  332, 421, 0, 0, 0, 0},
  {u"gr",   327,  372, 699, 0, 1, 1, 0},
  {u"ug",   257,  322, 123, 0, 0, 0, 0},
  {u"es",    96,  104, 766, 0, 0, 0, 0},
};
// clang-format on

int CountOf(const std::map<String, int>& repeats, int times) {
  int count = 0;
  // The comparison binds tighter than the conditional, so each entry adds 1 on an exact match and
  // 0 otherwise. An entry occurring three times does not count as occurring twice.
  for (const auto& [entry, n] : repeats) count += n == times ? 1 : 0;
  return count;
}

TEST(PersonGeneratorCountriesTest, EveryTableHasItsLengthItsRepeatsAndCleanEntries) {
  const auto countries = Countries();
  // Fatal, because the loop below uses the index of a country to read kTables.
  ASSERT_EQ(countries.size(), std::size(kTables));
  std::size_t total = 0;
  for (std::size_t i = 0; i < countries.size(); ++i) {
    const TPersonGeneratorCountry& country = *countries[i];
    const TableCase& expected = kTables[i];
    // Stops at a row that belongs to another country, as every later number would then be compared
    // with the wrong table.
    ASSERT_EQ(country.countryCode, expected.code);
    struct Table {
      const char* name;
      // Only a reference: the entries stay in the country, which the vector of shared pointers
      // keeps alive through the loop.
      const std::vector<String>& entries;
      int length, twice, thrice;
    };
    // No row has a column for first names occurring three times, so the expected number is fixed
    // at 0 for both genders.
    const Table tables[] = {
        {"male", country.firstNamesMale, expected.male, expected.maleTwice, 0},
        {"female", country.firstNamesFemale, expected.female, expected.femaleTwice, 0},
        {"last", country.lastNames, expected.last, expected.lastTwice, expected.lastThrice}};
    for (const Table& table : tables) {
      const std::string where = ToUtf8(country.countryCode) + " " + table.name;
      total += table.entries.size();
      EXPECT_EQ(static_cast<int>(table.entries.size()), table.length) << where;
      const std::map<String, int> repeats = Repeats(table.entries);
      EXPECT_EQ(CountOf(repeats, 2), table.twice) << where;
      EXPECT_EQ(CountOf(repeats, 3), table.thrice) << where;
      // Closes the gap left by the two counts above: an entry occurring four times is in neither
      // of them but would make this sum too small.
      EXPECT_EQ(static_cast<int>(repeats.size()), table.twice + table.thrice) << where;

      std::map<String, String> byLowerCase;
      for (const String& entry : table.entries) {
        EXPECT_FALSE(entry.empty()) << where;
        EXPECT_EQ(TrimText(entry), entry) << where << ": \"" << ToUtf8(entry) << "\"";
        EXPECT_EQ(entry.find(u'|'), String::npos) << where << ": " << ToUtf8(entry);
        // A failed emplace keeps the spelling stored first. An exact repeat therefore passes,
        // having been counted above, while two spellings that differ only in case fail.
        auto [it, added] = byLowerCase.emplace(ToLowerText(entry), entry);
        EXPECT_TRUE(added || it->second == entry)
            << where << ": " << ToUtf8(it->second) << ", " << ToUtf8(entry);
      }
    }
    EXPECT_EQ(country.titleMale, (std::vector<String>{u"Herr", u"Dr.", u"Prof."}));
    EXPECT_EQ(country.titleFemale, (std::vector<String>{u"Frau", u"Dr.", u"Prof."}));
  }
  // The sum over all 33 tables: 5,070 male, 5,085 female and 3,952 last names. A changed table
  // needs both its row and this number adjusted.
  EXPECT_EQ(total, 14107u);
}

TEST(PersonGeneratorCountriesTest, AustriaSharesTheGermanLastNamesAndGreekLastNamesAreItsFirstNames) {
  TPersonGeneratorCountry_Austria austria;
  TPersonGeneratorCountry_Germany germany;
  // Vector equality, so the order of the names has to agree as well as their set.
  EXPECT_EQ(austria.lastNames, germany.lastNames);

  TPersonGeneratorCountry_Greek greek;
  std::vector<String> firstNames = greek.firstNamesMale;
  firstNames.insert(firstNames.end(), greek.firstNamesFemale.begin(), greek.firstNamesFemale.end());
  // 327 male and 372 female names make the 699 last names. Fatal, since the loop below reads both
  // vectors by one index.
  ASSERT_EQ(greek.lastNames.size(), firstNames.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < firstNames.size(); ++i) {
    if (greek.lastNames[i] != firstNames[i]) differing.push_back(i);
  }
  ASSERT_EQ(differing.size(), 1u);
  // The one last name that departs from the joined lists must not be any first name in another
  // case or at another position.
  const String other = ToLowerText(greek.lastNames[differing[0]]);
  for (const String& name : firstNames) EXPECT_NE(ToLowerText(name), other);

  // No Greek name is both a male and a female first name.
  std::set<String> male;
  for (const String& name : greek.firstNamesMale) male.insert(ToLowerText(name));
  for (const String& name : greek.firstNamesFemale)
    EXPECT_FALSE(male.count(ToLowerText(name))) << ToUtf8(name);
}

TEST(PersonGeneratorCountriesTest, EveryCountryDrawsTitlesByGender) {
  const std::set<String> male{u"Herr", u"Dr.", u"Prof."}, female{u"Frau", u"Dr.", u"Prof."};
  for (const auto& country : Countries()) {
    std::set<String> maleTitles, femaleTitles;
    // Were the three titles equally likely, a given one would be missing from 60 draws with a
    // chance of (2/3)^60, about 3 in 100 billion, so comparing whole sets below is dependable.
    for (int i = 0; i < 60; ++i) {
      maleTitles.insert(country->GetTitle(1));
      femaleTitles.insert(country->GetTitle(2));
      // Gender 0 has to draw from the male titles too.
      EXPECT_TRUE(male.count(country->GetTitle(0))) << ToUtf8(country->countryCode);
      EXPECT_EQ(country->GetPrefix(2), u"");
      EXPECT_EQ(country->GetSuffix(1), u"");
    }
    EXPECT_EQ(maleTitles, male) << ToUtf8(country->countryCode);
    EXPECT_EQ(femaleTitles, female) << ToUtf8(country->countryCode);
  }
}

TEST(PersonGeneratorCountriesTest, AboutTwoInElevenSpanishLastNamesAreSingle) {
  // A fixed seed makes the count of single names repeatable.
  SeedRand(28);
  TPersonGeneratorCountry_Spain spain;
  const std::set<String> table(spain.lastNames.begin(), spain.lastNames.end());
  int single = 0;
  for (int i = 0; i < 11000; ++i) {
    // Cycles through the gender values 0, 1 and 2, so the share is measured over all of them
    // together.
    const String name = spain.GetLastName(i % 3);
    if (table.count(name)) {
      ++single;
      continue;
    }
    // Two table entries joined by one blank (entries may hold blanks themselves).
    bool joined = false;
    // Tries every blank as the joint. For "A B C" it tests "A" with "B C", then "A B" with "C",
    // and stops at the first split whose halves are both in the table.
    for (std::size_t blank = name.find(u' '); blank != String::npos && !joined;
         blank = name.find(u' ', blank + 1)) {
      joined = table.count(name.substr(0, blank)) && table.count(name.substr(blank + 1));
    }
    EXPECT_TRUE(joined) << ToUtf8(name);
  }
  // 11,000 x 2/11 gives the 2,000, and the limits lie about five spreads away on either side.
  EXPECT_GT(single, 1800);  // 2,000 expected; the spread is about 40
  EXPECT_LT(single, 2200);
}

}  // namespace
