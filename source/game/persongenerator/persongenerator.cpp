/*
 * Hands out random person names per country and keeps names already in use from being drawn again.
 * Each country has a provider with its name tables, stored under its lower-cased code; an unknown
 * code leads to the fallback country and finally to the base provider. GetUniqueDataset draws
 * pairs until one is not protected and searches the tables in order when luck fails. Drawing does
 * not reserve a name: the caller has to pass the entry to ProtectDataset, or a later draw may
 * return the same pair.
 */
#include "game/persongenerator/persongenerator.h"

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/persongenerator/persongeneratorcountries.h"

namespace {

// Random attempts of a unique draw before it searches the tables in order. A draw normally needs
// one or two; a thousand misses mean the tables are nearly used up.
constexpr int kRandomAttempts = 1000;

// "Anna" and "Berg" give "anna|berg", whatever the case of the input. Country and gender are not
// part of the key, so a name protected for one country is blocked for the others too.
String ProtectionKey(StringView firstName, StringView lastName) {
  return ToLowerText(firstName) + u"|" + ToLowerText(lastName);
}

// The generator's providers, in the order they are built at start.
void AddCountries(TPersonGenerator& generator) {
  // The fallback is a plain code, resolved at each lookup, so it can be set before its provider is
  // added.
  generator.fallbackCountryCode = u"de";
  generator.AddProvider(std::make_shared<TPersonGeneratorCountry_Austria>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Germany>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_UK>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_China>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Russia>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Turkey>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_USA>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Denmark>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Greek>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Uganda>())
      .AddProvider(std::make_shared<TPersonGeneratorCountry_Spain>());
}

}  // namespace

// Frees the protected names and drops the cached code list. The providers and the fallback code
// stay, so the generator can be used right away.
void TPersonGenerator::Initialize() {
  protectedNames->Clear();
  _countryCodes.clear();
}

std::shared_ptr<TPersonGeneratorEntry> TPersonGenerator::GetUniqueDataset(StringView countryCode,
                                                                          int gender) {
  const std::shared_ptr<TPersonGeneratorCountry> provider = GetProvider(countryCode);
  // Settled once before the draw, so that first name, last name, title, prefix and suffix all
  // belong to the same gender.
  if (gender == GENDER_UNDEFINED) gender = RandRange(1, 2);

  String first, last;
  bool found = false;
  for (int attempt = 0; attempt < kRandomAttempts && !found; ++attempt) {
    first = provider->GetFirstName(gender);
    last = provider->GetLastName(gender);
    // A pair with an empty half counts as a miss, so a provider with an empty table runs through
    // all attempts and then the ordered search.
    found = !first.empty() && !last.empty() && !IsProtected(first, last);
  }
  if (!found && !FindFreePair(*provider, gender, first, last)) {
    // Callers use the result at once, so a repeated name beats none: keep the last random pair.
    TLogger::Log(u"TPersonGenerator.GetUniqueDataset()",
                 u"No unused name left for country \"" + ToLowerText(provider->countryCode) +
                     u"\" and gender " + IntToText(gender) + u", handing out a repeated one.",
                 LOG_WARNING);
  }

  auto entry = std::make_shared<TPersonGeneratorEntry>();
  entry->firstName = first;
  entry->lastName = last;
  entry->gender = gender;
  entry->title = provider->GetTitle(gender);
  entry->suffix = provider->GetSuffix(gender);
  entry->prefix = provider->GetPrefix(gender);
  // The code of the provider that was used, not the one asked for: a request for an unknown
  // country carries the fallback's code.
  entry->countryCode = ToLowerText(provider->countryCode);
  return entry;
}

// The text holds country codes separated by blanks, then a comma and the gender. "xx de, f" skips
// xx when it has no provider and gives a German woman. Without a gender part the result is male,
// while an unrecognised gender is drawn at random.
std::shared_ptr<TPersonGeneratorEntry> TPersonGenerator::GetUniqueDatasetFromString(StringView spec) {
  const std::vector<String> parts = SplitText(spec, u',');
  const int gender = parts.size() < 2 ? GENDER_MALE : GetGenderFromString(parts[1]);
  for (const String& code : SplitText(parts.empty() ? StringView() : StringView(parts[0]), u' ')) {
    const String trimmed = TrimText(code);
    if (!trimmed.empty() && HasProvider(trimmed)) return GetUniqueDataset(trimmed, gender);
  }
  // Reached when none of the listed codes has a provider.
  return GetUniqueDataset(fallbackCountryCode, gender);
}

int TPersonGenerator::GetRandomGender() { return RandRange(1, 2) == 2 ? GENDER_FEMALE : GENDER_MALE; }

String TPersonGenerator::GetRandomCountryCode() {
  const std::vector<String>& codes = GetCountryCodes();
  if (codes.empty()) return {};
  // Both bounds are inclusive, hence the - 1: three codes give an index of 0 to 2.
  return codes[RandRange(0, static_cast<int32_t>(codes.size()) - 1)];
}

// Surrounding blanks are ignored but case is not, so "F" is not recognised and leads to a random
// gender.
int TPersonGenerator::GetGenderFromString(StringView text) {
  const String value = TrimText(text);
  if (value == u"m" || value == u"1") return GENDER_MALE;
  if (value == u"f" || value == u"w" || value == u"2") return GENDER_FEMALE;
  return GetRandomGender();
}

// Draws without looking at the protected names. An undefined gender is drawn anew in each call, so
// separate calls for one person should pass a fixed gender, or the first name and title may not
// match.
String TPersonGenerator::GetFirstName(StringView countryCode, int gender) {
  if (gender == GENDER_UNDEFINED) gender = GetRandomGender();
  return GetProvider(countryCode)->GetFirstName(gender);
}

String TPersonGenerator::GetLastName(StringView countryCode, int gender) {
  if (gender == GENDER_UNDEFINED) gender = GetRandomGender();
  return GetProvider(countryCode)->GetLastName(gender);
}

String TPersonGenerator::GetTitle(StringView countryCode, int gender) {
  if (gender == GENDER_UNDEFINED) gender = GetRandomGender();
  return GetProvider(countryCode)->GetTitle(gender);
}

// Built on first use and kept until AddProvider or Initialize empties it; a provider put into the
// map directly does not refresh a list already built. The reference points to that cache, so its
// contents change with those calls.
const std::vector<String>& TPersonGenerator::GetCountryCodes() {
  if (_countryCodes.empty()) {
    for (const auto& [key, provider] : *providers) {
      if (key.IsText()) _countryCodes.push_back(key.Text());
    }
  }
  return _countryCodes;
}

void TPersonGenerator::ProtectName(StringView firstName, StringView lastName) {
  // The stored "1" has no meaning; lookups ask only whether the key exists.
  protectedNames->Insert(Value(ProtectionKey(firstName, lastName)), Value(u"1"));
}

void TPersonGenerator::ProtectDataset(const std::shared_ptr<TPersonGeneratorEntry>& entry) {
  if (entry) ProtectName(entry->firstName, entry->lastName);
}

void TPersonGenerator::UnprotectName(StringView firstName, StringView lastName) {
  // The key is built the same way as for protecting, so the case of the names need not match.
  protectedNames->Remove(Value(ProtectionKey(firstName, lastName)));
}

TPersonGenerator& TPersonGenerator::AddProvider(const std::shared_ptr<TPersonGeneratorCountry>& provider) {
  // Stored lower-cased because the lookups lower-case their argument too. A null provider is
  // skipped, and the chain of calls goes on.
  if (provider) providers->Insert(Value(ToLowerText(provider->countryCode)), Value(provider));
  // The cached code list would otherwise miss the new country.
  _countryCodes.clear();
  return *this;
}

// Asks for this very code, without the fallback. GetUniqueDatasetFromString relies on that to move
// on to the next code in its list.
int TPersonGenerator::HasProvider(StringView countryCode) const {
  return providers->Contains(Value(ToLowerText(countryCode)));
}

std::shared_ptr<TPersonGeneratorCountry> TPersonGenerator::GetProvider(StringView countryCode) const {
  // With fallback "de", "DE" finds its provider here, while an unregistered "xx" goes on to the
  // German one. The base provider is left for the case that the fallback is not registered either.
  if (auto provider = providers->ValueForKey(Value(ToLowerText(countryCode))).As<TPersonGeneratorCountry>()) {
    return provider;
  }
  // The fallback is looked up lower-cased as well, so that a fallback set in another case still
  // finds its provider (and cannot make the lookup recurse).
  if (auto provider =
          providers->ValueForKey(Value(ToLowerText(fallbackCountryCode))).As<TPersonGeneratorCountry>()) {
    return provider;
  }
  return baseProvider;
}

bool TPersonGenerator::IsProtected(StringView firstName, StringView lastName) const {
  return protectedNames->Contains(Value(ProtectionKey(firstName, lastName)));
}

// Takes the first free pair in table order, so the result is not random. The two names are written
// only on success; GetUniqueDataset relies on this to keep its last random pair when nothing is
// free.
bool TPersonGenerator::FindFreePair(const TPersonGeneratorCountry& provider, int gender, String& first,
                                    String& last) const {
  std::vector<String> lowerLastNames;
  // Lower-cased once here instead of for each pair: 200 first names and 500 last names mean 100000
  // checks but 500 conversions. Empty names are kept in the list so that its index still fits
  // provider.lastNames.
  for (const String& name : provider.lastNames) lowerLastNames.push_back(ToLowerText(name));
  for (const String& firstName : provider.FirstNamesOf(gender)) {
    if (firstName.empty()) continue;
    // Has to match the form made by ProtectionKey, or protected names would pass as free.
    const String prefix = ToLowerText(firstName) + u"|";
    for (std::size_t i = 0; i < lowerLastNames.size(); ++i) {
      if (lowerLastNames[i].empty() || protectedNames->Contains(Value(prefix + lowerLastNames[i]))) continue;
      first = firstName;
      last = provider.lastNames[i];
      return true;
    }
  }
  return false;
}

std::shared_ptr<TPersonGenerator> GetPersonGenerator() { return InstanceSlot<TPersonGenerator>::Get(); }

void InitModulePersonGenerator() {
  ZEVRA_INIT_ONCE();
  InitModuleRandom();
  InitModuleLogger();
  InitModuleContainers();
  InitModulePersonGeneratorCountries();
  RegisterType<TPersonGeneratorEntry>()
      .Field(u"firstName", &TPersonGeneratorEntry::firstName)
      .Field(u"lastName", &TPersonGeneratorEntry::lastName)
      .Field(u"prefix", &TPersonGeneratorEntry::prefix)
      .Field(u"suffix", &TPersonGeneratorEntry::suffix)
      .Field(u"title", &TPersonGeneratorEntry::title)
      .Field(u"gender", &TPersonGeneratorEntry::gender)
      .Field(u"countryCode", &TPersonGeneratorEntry::countryCode);
  // The code list is marked "nosave" since GetCountryCodes can rebuild it from the providers.
  RegisterType<TPersonGenerator>()
      .Constant(u"GENDER_UNDEFINED", TPersonGenerator::GENDER_UNDEFINED)
      .Constant(u"GENDER_MALE", TPersonGenerator::GENDER_MALE)
      .Constant(u"GENDER_FEMALE", TPersonGenerator::GENDER_FEMALE)
      .Field(u"providers", &TPersonGenerator::providers)
      .Field(u"baseProvider", &TPersonGenerator::baseProvider)
      .Field(u"fallbackCountryCode", &TPersonGenerator::fallbackCountryCode)
      .Field(u"protectedNames", &TPersonGenerator::protectedNames)
      .Field(u"_countryCodes", &TPersonGenerator::_countryCodes, u"nosave")
      .Method(u"Initialize", &TPersonGenerator::Initialize)
      .Method(u"GetUniqueDataset", &TPersonGenerator::GetUniqueDataset)
      .Method(u"GetUniqueDatasetFromString", &TPersonGenerator::GetUniqueDatasetFromString)
      .Function(u"GetRandomGender", &TPersonGenerator::GetRandomGender)
      .Method(u"GetRandomCountryCode", &TPersonGenerator::GetRandomCountryCode)
      .Function(u"GetGenderFromString", &TPersonGenerator::GetGenderFromString)
      .Method(u"GetFirstName", &TPersonGenerator::GetFirstName)
      .Method(u"GetLastName", &TPersonGenerator::GetLastName)
      .Method(u"GetTitle", &TPersonGenerator::GetTitle)
      .Method(u"GetCountryCodes", [](TPersonGenerator& generator) { return generator.GetCountryCodes(); })
      .Method(u"ProtectName", &TPersonGenerator::ProtectName)
      .Method(u"ProtectDataset", &TPersonGenerator::ProtectDataset)
      .Method(u"AddProvider", &TPersonGenerator::AddProvider)
      .Method(u"HasProvider", &TPersonGenerator::HasProvider)
      .Method(u"GetProvider", &TPersonGenerator::GetProvider);
  // Comes last, after the country module and the types are set up.
  AddCountries(*GetPersonGenerator());
}

void ResetPersonGeneratorForTests() {
  // Has to run before the reset. The one-time setup fills the instance of that moment; the fresh
  // one made after the reset starts without countries and gets them from the call below.
  InitModulePersonGenerator();
  InstanceSlot<TPersonGenerator>::ResetForTests();
  AddCountries(*GetPersonGenerator());
}
