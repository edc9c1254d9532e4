// The person-name generator: invents fictional people (first and last name, title, gender, country
// code) from the name tables of the countries it knows, and keeps the first-and-last-name pairs
// already handed out so that a unique draw does not repeat them.
//
//   InitModulePersonGenerator();                         // the eleven countries, fallback "de"
//   TPersonGenerator& generator = *GetPersonGenerator();
//   auto person = generator.GetUniqueDatasetFromString(u"tr us,w");  // first code with tables wins
//   if (WantToUse(person)) generator.ProtectDataset(person);        // a draw protects nothing itself
//
// A code without tables falls back to "de" (the entry then carries "de"); only a fallback without
// tables reaches the base class's placeholder names ("default"). A unique draw never waits forever:
// after 1,000 random attempts it takes the first free pair in table order, and when no pair is free
// it logs a warning and hands out a repeated one.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/persongenerator/persongeneratorcountry.h"

class TPersonGeneratorEntry : public TObject {
  ZEVRA_TYPE(TPersonGeneratorEntry, TObject)

  String firstName;
  String lastName;
  String prefix;
  String suffix;
  String title;
  int gender = 0;
  String countryCode;
};

class TPersonGenerator : public TObject {
  ZEVRA_TYPE(TPersonGenerator, TObject)

  static constexpr int GENDER_UNDEFINED = 0;
  static constexpr int GENDER_MALE = 1;
  static constexpr int GENDER_FEMALE = 2;

  // Lower-case country code -> TPersonGeneratorCountry, in ascending key order.
  std::shared_ptr<TMap> providers = std::make_shared<TMap>();
  std::shared_ptr<TPersonGeneratorCountry> baseProvider = std::make_shared<TPersonGeneratorCountry>();
  // Stored in lower case.
  String fallbackCountryCode;
  // lower(first name) + "|" + lower(last name) -> "1" for every pair handed out.
  std::shared_ptr<TMap> protectedNames = std::make_shared<TMap>();
  // The providers' keys; empty means "to be rebuilt".
  std::vector<String> _countryCodes;

  // Forgets the protected pairs and the code cache.
  virtual void Initialize();
  // An unprotected pair of the code's provider; gender 0 draws one. Protects nothing.
  virtual std::shared_ptr<TPersonGeneratorEntry> GetUniqueDataset(StringView countryCode, int gender);
  // "code code ...,gender": the first code with a provider, else the fallback; male without a gender.
  virtual std::shared_ptr<TPersonGeneratorEntry> GetUniqueDatasetFromString(StringView spec);
  static int GetRandomGender();
  // "" without providers, else a uniformly drawn code of GetCountryCodes.
  virtual String GetRandomCountryCode();
  // "m"/"1" male, "f"/"w"/"2" female (surrounding blanks ignored), anything else random.
  static int GetGenderFromString(StringView text);
  // Single draws from the code's provider; gender 0 draws one. No protection is read or written.
  virtual String GetFirstName(StringView countryCode, int gender);
  virtual String GetLastName(StringView countryCode, int gender);
  virtual String GetTitle(StringView countryCode, int gender);
  // The providers' keys in ascending order (cached until a provider is added).
  virtual const std::vector<String>& GetCountryCodes();
  virtual void ProtectName(StringView firstName, StringView lastName);
  virtual void ProtectDataset(const std::shared_ptr<TPersonGeneratorEntry>& entry);
  // Hands a protected pair back, for a reader that drops what it protected.
  void UnprotectName(StringView firstName, StringView lastName);
  bool IsProtected(StringView firstName, StringView lastName) const;
  // Files the provider under its lower-cased code, replacing one of the same code; null is ignored.
  virtual TPersonGenerator& AddProvider(const std::shared_ptr<TPersonGeneratorCountry>& provider);
  virtual int HasProvider(StringView countryCode) const;
  // The code's provider, else the fallback country's, else the base tables.
  virtual std::shared_ptr<TPersonGeneratorCountry> GetProvider(StringView countryCode) const;

 private:
  // The first pair in table order that is complete and unprotected; false when there is none.
  bool FindFreePair(const TPersonGeneratorCountry& provider, int gender, String& first, String& last) const;
};

// The one generator (InstanceSlot<TPersonGenerator>: the tool may replace it).
std::shared_ptr<TPersonGenerator> GetPersonGenerator();

void InitModulePersonGenerator();
// A freshly initialised generator in the slot (fallback and the eleven countries); for tests only.
void ResetPersonGeneratorForTests();
