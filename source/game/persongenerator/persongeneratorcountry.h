// The name tables of one country for the person-name generator: first names per gender, last names
// and titles, each drawn uniformly. The base class itself is the generator's last resort, with one
// placeholder name per table; every country is a subclass whose constructor replaces the code and
// the three name tables (persongeneratorcountries.h) and keeps the titles.
#pragma once

#include <vector>

#include "Qelt/platform/object.h"

class TPersonGeneratorCountry : public TObject {
  ZEVRA_TYPE(TPersonGeneratorCountry, TObject)

  String countryCode = u"default";
  std::vector<String> lastNames;
  std::vector<String> firstNamesFemale;
  std::vector<String> firstNamesMale;
  std::vector<String> titleMale;
  std::vector<String> titleFemale;

  TPersonGeneratorCountry();

  // Gender 2 draws a female first name, any other value a male one.
  virtual String GetFirstName(int gender) const;
  // The gender is not used.
  virtual String GetLastName(int gender) const;
  // Gender 2 draws a female title, any other value a male one.
  virtual String GetTitle(int gender) const;
  // Always the empty string.
  virtual String GetPrefix(int gender) const;
  virtual String GetSuffix(int gender) const;
  virtual String GetFirstNameFemale() const;
  virtual String GetFirstNameMale() const;
  virtual String GetTitleFemale() const;
  virtual String GetTitleMale() const;

  // A uniformly drawn element; the empty string for an empty list.
  static String GetRandom(const std::vector<String>& list);
  // The first-name table a draw of that gender uses.
  const std::vector<String>& FirstNamesOf(int gender) const;
};

void InitModulePersonGeneratorCountry();
