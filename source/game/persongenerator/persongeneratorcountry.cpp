/*
 * Draws names and titles for one country from the vectors the object holds. The gendered getters
 * choose a table, and GetRandom picks one element of it. A draw changes nothing in the object and
 * remembers no earlier result, so repeats are possible and uniqueness is left to TPersonGenerator.
 * The getters are virtual, which lets a country replace a single draw and keep the rest.
 */
#include "game/persongenerator/persongeneratorcountry.h"

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {
// Has to stay equal to TPersonGenerator::GENDER_FEMALE, whose values are passed in here as plain
// ints.
constexpr int kFemale = 2;
}

// The sample names of German forms.
TPersonGeneratorCountry::TPersonGeneratorCountry()
    : lastNames{u"Mustermann"},
      firstNamesFemale{u"Erika"},
      firstNamesMale{u"Max"},
      titleMale{u"Herr", u"Dr.", u"Prof."},
      titleFemale{u"Frau", u"Dr.", u"Prof."} {}

String TPersonGeneratorCountry::GetFirstName(int gender) const {
  return gender == kFemale ? GetFirstNameFemale() : GetFirstNameMale();
}

String TPersonGeneratorCountry::GetLastName(int) const { return GetRandom(lastNames); }

String TPersonGeneratorCountry::GetTitle(int gender) const {
  return gender == kFemale ? GetTitleFemale() : GetTitleMale();
}

String TPersonGeneratorCountry::GetPrefix(int) const { return {}; }
String TPersonGeneratorCountry::GetSuffix(int) const { return {}; }
String TPersonGeneratorCountry::GetFirstNameFemale() const { return GetRandom(firstNamesFemale); }
String TPersonGeneratorCountry::GetFirstNameMale() const { return GetRandom(firstNamesMale); }
String TPersonGeneratorCountry::GetTitleFemale() const { return GetRandom(titleFemale); }
String TPersonGeneratorCountry::GetTitleMale() const { return GetRandom(titleMale); }

String TPersonGeneratorCountry::GetRandom(const std::vector<String>& list) {
  // Without this check an empty list would ask for a number from 0 to -1 and then index a vector
  // that has no elements.
  if (list.empty()) return {};
  // Both bounds can be drawn, hence the size minus one: three titles give the indices 0 to 2. A
  // name listed twice comes up twice as often.
  return list[RandRange(0, static_cast<int32_t>(list.size()) - 1)];
}

// Must choose by the same test as GetFirstName, or a search through this table would see other
// names than a draw does. The reference points into the object and is valid only as long as the
// object lives.
const std::vector<String>& TPersonGeneratorCountry::FirstNamesOf(int gender) const {
  return gender == kFemale ? firstNamesFemale : firstNamesMale;
}

void InitModulePersonGeneratorCountry() {
  ZEVRA_INIT_ONCE();
  // The random module comes first because GetRandom depends on it.
  InitModuleRandom();
  RegisterType<TPersonGeneratorCountry>()
      .Field(u"countryCode", &TPersonGeneratorCountry::countryCode)
      .Field(u"lastNames", &TPersonGeneratorCountry::lastNames)
      .Field(u"firstNamesFemale", &TPersonGeneratorCountry::firstNamesFemale)
      .Field(u"firstNamesMale", &TPersonGeneratorCountry::firstNamesMale)
      .Field(u"titleMale", &TPersonGeneratorCountry::titleMale)
      .Field(u"titleFemale", &TPersonGeneratorCountry::titleFemale)
      .Method(u"GetFirstName", &TPersonGeneratorCountry::GetFirstName)
      .Method(u"GetLastName", &TPersonGeneratorCountry::GetLastName)
      .Method(u"GetTitle", &TPersonGeneratorCountry::GetTitle)
      .Method(u"GetPrefix", &TPersonGeneratorCountry::GetPrefix)
      .Method(u"GetSuffix", &TPersonGeneratorCountry::GetSuffix)
      .Method(u"GetFirstNameFemale", &TPersonGeneratorCountry::GetFirstNameFemale)
      .Method(u"GetFirstNameMale", &TPersonGeneratorCountry::GetFirstNameMale)
      .Method(u"GetTitleFemale", &TPersonGeneratorCountry::GetTitleFemale)
      .Method(u"GetTitleMale", &TPersonGeneratorCountry::GetTitleMale)
      .Function(u"GetRandom", &TPersonGeneratorCountry::GetRandom);
}
