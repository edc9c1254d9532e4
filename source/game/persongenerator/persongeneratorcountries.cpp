/*
 * Builds the eleven country objects from name arrays compiled into the program. Each constructor
 * passes its code and three arrays to Fill, which copies them over the placeholder values the base
 * constructor has just set. From then on the draw methods of TPersonGeneratorCountry work on the
 * copied vectors; only Spain replaces one of them, the surname draw. The init function at the end
 * sets up the base class first and then registers the country types.
 */
#include "game/persongenerator/persongeneratorcountries.h"

#include <iterator>

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The tables, one entry per line in each file; the lengths are part of the tables' definition.
// clang-format off
constexpr const char16_t* kAustriaMale[] = {
#include "names/aut_male.inc"
};
constexpr const char16_t* kAustriaFemale[] = {
#include "names/aut_female.inc"
};
constexpr const char16_t* kGermanyMale[] = {
#include "names/de_male.inc"
};
constexpr const char16_t* kGermanyFemale[] = {
#include "names/de_female.inc"
};
// Both the German and the Austrian constructor use this table, so an edit here changes the
// surnames of two countries.
constexpr const char16_t* kGermanyLast[] = {
#include "names/de_last.inc"
};
constexpr const char16_t* kUKMale[] = {
#include "names/uk_male.inc"
};
constexpr const char16_t* kUKFemale[] = {
#include "names/uk_female.inc"
};
constexpr const char16_t* kUKLast[] = {
#include "names/uk_last.inc"
};
constexpr const char16_t* kChinaMale[] = {
#include "names/cn_male.inc"
};
constexpr const char16_t* kChinaFemale[] = {
#include "names/cn_female.inc"
};
constexpr const char16_t* kChinaLast[] = {
#include "names/cn_last.inc"
};
constexpr const char16_t* kRussiaMale[] = {
#include "names/ru_male.inc"
};
constexpr const char16_t* kRussiaFemale[] = {
#include "names/ru_female.inc"
};
constexpr const char16_t* kRussiaLast[] = {
#include "names/ru_last.inc"
};
constexpr const char16_t* kTurkeyMale[] = {
#include "names/tr_male.inc"
};
constexpr const char16_t* kTurkeyFemale[] = {
#include "names/tr_female.inc"
};
constexpr const char16_t* kTurkeyLast[] = {
#include "names/tr_last.inc"
};
constexpr const char16_t* kUSAMale[] = {
#include "names/us_male.inc"
};
constexpr const char16_t* kUSAFemale[] = {
#include "names/us_female.inc"
};
constexpr const char16_t* kUSALast[] = {
#include "names/us_last.inc"
};
constexpr const char16_t* kDenmarkMale[] = {
#include "names/dk_male.inc"
};
constexpr const char16_t* kDenmarkFemale[] = {
#include "names/dk_female.inc"
};
constexpr const char16_t* kDenmarkLast[] = {
#include "names/dk_last.inc"
};
constexpr const char16_t* kGreekMale[] = {
#include "names/gr_male.inc"
};
constexpr const char16_t* kGreekFemale[] = {
#include "names/gr_female.inc"
};
constexpr const char16_t* kGreekLast[] = {
#include "names/gr_last.inc"
};
constexpr const char16_t* kUgandaMale[] = {
#include "names/ug_male.inc"
};
constexpr const char16_t* kUgandaFemale[] = {
#include "names/ug_female.inc"
};
constexpr const char16_t* kUgandaLast[] = {
#include "names/ug_last.inc"
};
constexpr const char16_t* kSpainMale[] = {
#include "names/es_male.inc"
};
constexpr const char16_t* kSpainFemale[] = {
#include "names/es_female.inc"
};
constexpr const char16_t* kSpainLast[] = {
#include "names/es_last.inc"
};
// clang-format on

static_assert(std::size(kAustriaMale) == 1189);
// The checks tie each table to a fixed length, so a line added to or lost from an .inc file stops
// the build until the number is changed with it. They also catch a missing comma: C++ joins two
// neighbouring string literals into one, which leaves the array one entry short. The spelling and
// order of the entries are not checked.
static_assert(std::size(kAustriaFemale) == 1197);
static_assert(std::size(kGermanyMale) == 1000);
static_assert(std::size(kGermanyFemale) == 1003);
static_assert(std::size(kGermanyLast) == 406);
static_assert(std::size(kUKMale) == 141);
static_assert(std::size(kUKFemale) == 156);
static_assert(std::size(kUKLast) == 99);
static_assert(std::size(kChinaMale) == 37);
static_assert(std::size(kChinaFemale) == 59);
static_assert(std::size(kChinaLast) == 112);
static_assert(std::size(kRussiaMale) == 130);
static_assert(std::size(kRussiaFemale) == 90);
static_assert(std::size(kRussiaLast) == 250);
static_assert(std::size(kTurkeyMale) == 51);
// With 197 surnames this gives at most 11 x 197 = 2,167 different female pairs, the smallest
// supply of all the countries here. A caller that protects many names runs out of unique pairs
// here first.
static_assert(std::size(kTurkeyFemale) == 11);
static_assert(std::size(kTurkeyLast) == 197);
static_assert(std::size(kUSAMale) == 1568);
static_assert(std::size(kUSAFemale) == 1439);
static_assert(std::size(kUSALast) == 473);
static_assert(std::size(kDenmarkMale) == 274);
static_assert(std::size(kDenmarkFemale) == 332);
static_assert(std::size(kDenmarkLast) == 421);
static_assert(std::size(kGreekMale) == 327);
static_assert(std::size(kGreekFemale) == 372);
static_assert(std::size(kGreekLast) == 699);
static_assert(std::size(kUgandaMale) == 257);
static_assert(std::size(kUgandaFemale) == 322);
static_assert(std::size(kUgandaLast) == 123);
static_assert(std::size(kSpainMale) == 96);
static_assert(std::size(kSpainFemale) == 104);
static_assert(std::size(kSpainLast) == 766);

// Taking the array by reference keeps its length N, which a plain pointer would lose, so no
// separate count has to be passed. Each call builds a new vector of Strings; Germany and Austria
// therefore hold separate copies of their common surnames, and a change to one object's list does
// not reach the other.
template <std::size_t N>
std::vector<String> Table(const char16_t* const (&entries)[N]) {
  return {std::begin(entries), std::end(entries)};
}

// Sets the code and the three name tables, in the order every country constructor uses.
template <std::size_t M, std::size_t F, std::size_t L>
void Fill(TPersonGeneratorCountry& country, const char16_t* code, const char16_t* const (&male)[M],
          const char16_t* const (&female)[F], const char16_t* const (&last)[L]) {
  // The base constructor has already run, so these assignments replace "default" and the one-name
  // tables instead of adding to them. The title lists are left alone, which is how each country
  // keeps the base titles.
  country.countryCode = code;
  country.firstNamesMale = Table(male);
  country.firstNamesFemale = Table(female);
  country.lastNames = Table(last);
}

}  // namespace

// The code has three letters where the other ten have two. A request has to spell it "aut"; "at"
// matches none of the countries defined here.
TPersonGeneratorCountry_Austria::TPersonGeneratorCountry_Austria() {
  // Austrian surnames are the German ones.
  Fill(*this, u"aut", kAustriaMale, kAustriaFemale, kGermanyLast);
}

TPersonGeneratorCountry_Germany::TPersonGeneratorCountry_Germany() {
  Fill(*this, u"de", kGermanyMale, kGermanyFemale, kGermanyLast);
}

TPersonGeneratorCountry_UK::TPersonGeneratorCountry_UK() { Fill(*this, u"uk", kUKMale, kUKFemale, kUKLast); }

TPersonGeneratorCountry_China::TPersonGeneratorCountry_China() {
  Fill(*this, u"cn", kChinaMale, kChinaFemale, kChinaLast);
}

TPersonGeneratorCountry_Russia::TPersonGeneratorCountry_Russia() {
  Fill(*this, u"ru", kRussiaMale, kRussiaFemale, kRussiaLast);
}

TPersonGeneratorCountry_Turkey::TPersonGeneratorCountry_Turkey() {
  Fill(*this, u"tr", kTurkeyMale, kTurkeyFemale, kTurkeyLast);
}

TPersonGeneratorCountry_USA::TPersonGeneratorCountry_USA() {
  Fill(*this, u"us", kUSAMale, kUSAFemale, kUSALast);
}

TPersonGeneratorCountry_Denmark::TPersonGeneratorCountry_Denmark() {
  Fill(*this, u"dk", kDenmarkMale, kDenmarkFemale, kDenmarkLast);
}

TPersonGeneratorCountry_Greek::TPersonGeneratorCountry_Greek() {
  Fill(*this, u"gr", kGreekMale, kGreekFemale, kGreekLast);
}

TPersonGeneratorCountry_Uganda::TPersonGeneratorCountry_Uganda() {
  Fill(*this, u"ug", kUgandaMale, kUgandaFemale, kUgandaLast);
}

// The table holds the entries for single surnames; double ones are put together in GetLastName at
// each draw.
TPersonGeneratorCountry_Spain::TPersonGeneratorCountry_Spain() {
  Fill(*this, u"es", kSpainMale, kSpainFemale, kSpainLast);
}

// RandRange includes both ends, so 0 to 10 are eleven values, of which 0 and 1 give a single
// surname. The first half is drawn in its own statement because C++ does not fix the order in
// which the operands of + are evaluated; this keeps the order of the draws defined. Nothing stops
// both halves from being the same entry. With 766 entries there are 766 single and 766 x 766 =
// 586,756 double combinations.
String TPersonGeneratorCountry_Spain::GetLastName(int) const {
  if (RandRange(0, 10) < 2) return GetRandom(lastNames);
  String first = GetRandom(lastNames);
  return first + u" " + GetRandom(lastNames);
}

void InitModulePersonGeneratorCountries() {
  ZEVRA_INIT_ONCE();
  // Runs before the registrations below because the country types derive from the base type
  // registered there; it also sets up the random module their draws use.
  InitModulePersonGeneratorCountry();
  RegisterType<TPersonGeneratorCountry_Austria>();
  RegisterType<TPersonGeneratorCountry_Germany>();
  RegisterType<TPersonGeneratorCountry_UK>();
  RegisterType<TPersonGeneratorCountry_China>();
  RegisterType<TPersonGeneratorCountry_Russia>();
  RegisterType<TPersonGeneratorCountry_Turkey>();
  RegisterType<TPersonGeneratorCountry_USA>();
  RegisterType<TPersonGeneratorCountry_Denmark>();
  RegisterType<TPersonGeneratorCountry_Greek>();
  RegisterType<TPersonGeneratorCountry_Uganda>();
  // Spain alone names a method, as it is the only country with an override. The other ten differ
  // from the base class just in the values their constructors fill in.
  RegisterType<TPersonGeneratorCountry_Spain>().Method(u"GetLastName",
                                                       &TPersonGeneratorCountry_Spain::GetLastName);
}
