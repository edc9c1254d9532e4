/*
 * Describes programme roles and serves them by GUID or by a random draw that a filter can narrow.
 * Collection lookups come down to the base class's entries, and their results are cast to
 * TProgrammeRole, so callers must expect null. A filtered draw gathers the passing roles first and
 * then picks one by index. Registered filters live apart from this in one shared list, which the
 * drawing code does not read.
 */
#include "game/content/programmerole.h"

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Wraps the vector in a type of its own, which is what SharedState is asked for below.
struct RegisteredFilterList {
  std::vector<std::shared_ptr<TProgrammeRoleFilter>> filters;
};

// Returns a reference to the shared vector, so what Add appends is seen by GetCount and
// GetAtIndex.
std::vector<std::shared_ptr<TProgrammeRoleFilter>>& RegisteredFilters() {
  return SharedState<RegisteredFilterList>::Get().filters;
}

}  // namespace

// Role --------------------------------------------------------------------------------------------

String TProgrammeRole::GenerateGUID() const { return u"programmerole-" + IntToText(id); }

// Overwrites the six descriptive fields and leaves the id alone, so the GUID built from it stays
// the same. Returning the role allows chained calls.
TProgrammeRole& TProgrammeRole::Init(StringView firstNameValue, StringView lastNameValue,
                                     StringView titleValue, StringView countryCodeValue, int32_t genderValue,
                                     int32_t fictionalValue) {
  firstName = String(firstNameValue);
  lastName = String(lastNameValue);
  title = String(titleValue);
  countryCode = String(countryCodeValue);
  gender = genderValue;
  fictional = fictionalValue;
  return *this;
}

String TProgrammeRole::GetFirstName() const { return firstName; }
String TProgrammeRole::GetLastName() const { return lastName; }

String TProgrammeRole::GetFullName() const {
  // The title and its blank are added only when there is a title. "Dr.", "Anna" and "Berg" give
  // "Dr. Anna Berg"; without the title the result is "Anna Berg".
  String name = title.empty() ? firstName : title + u" " + firstName;
  if (!lastName.empty()) name += u" " + lastName;
  return name;
}

// Filter ------------------------------------------------------------------------------------------

TProgrammeRoleFilter& TProgrammeRoleFilter::SetGender(int32_t value) {
  gender = value;
  return *this;
}

TProgrammeRoleFilter& TProgrammeRoleFilter::SetAllowedCountries(const std::vector<String>& codes) {
  allowedCountries = codes;
  return *this;
}

int32_t TProgrammeRoleFilter::DoesFilter(const ProgrammeRolePtr& role) const {
  if (!role) return 0;
  // Values below 1 skip this test, so a filter cannot ask for roles of undefined gender 0.
  if (gender >= 1 && role->gender != gender) return 0;
  if (allowedCountries.empty()) return 1;
  // One matching code is enough. The comparison is exact, so "DE" in the list does not admit a
  // role from "de".
  for (const String& code : allowedCountries) {
    if (code == role->countryCode) return 1;
  }
  return 0;
}

std::shared_ptr<TProgrammeRoleFilter> TProgrammeRoleFilter::Add(
    const std::shared_ptr<TProgrammeRoleFilter>& filter) {
  // Appended without a search for duplicates: a filter added twice is counted twice. Indexes
  // already handed out stay valid because new filters go to the end.
  RegisteredFilters().push_back(filter);
  return filter;
}

int32_t TProgrammeRoleFilter::GetCount() { return static_cast<int32_t>(RegisteredFilters().size()); }

std::shared_ptr<TProgrammeRoleFilter> TProgrammeRoleFilter::GetAtIndex(int32_t index) {
  // The test must come before the cast below, which would turn a negative index into a huge one.
  if (index < 0 || index >= GetCount()) return nullptr;
  return RegisteredFilters()[static_cast<std::size_t>(index)];
}

// Collection --------------------------------------------------------------------------------------

std::shared_ptr<TProgrammeRoleCollection> TProgrammeRoleCollection::GetInstance() {
  return InstanceSlot<TProgrammeRoleCollection>::Get();
}

TProgrammeRoleCollection& GetProgrammeRoleCollection() { return *TProgrammeRoleCollection::GetInstance(); }

TProgrammeRoleCollection& TProgrammeRoleCollection::Initialize() {
  TGameObjectCollection::Initialize();
  return *this;
}

// Goes through GetRole so that callers holding the base type also get null for an entry that is
// not a role.
std::shared_ptr<TGameObject> TProgrammeRoleCollection::GetByGUID(StringView guid) const {
  return GetRole(guid);
}

std::shared_ptr<TGameObject> TProgrammeRoleCollection::GetRandom() const { return GetRandomRole(); }

ProgrammeRolePtr TProgrammeRoleCollection::GetRole(StringView guid) const {
  // The base class must be named here: an unqualified GetByGUID would reach the override above,
  // which calls GetRole again without end.
  return std::dynamic_pointer_cast<TProgrammeRole>(TGameObjectCollection::GetByGUID(guid));
}

ProgrammeRolePtr TProgrammeRoleCollection::GetRandomRole() const {
  // Qualified for the same reason as in GetRole, since this class's GetRandom calls back into this
  // method.
  return std::dynamic_pointer_cast<TProgrammeRole>(TGameObjectCollection::GetRandom());
}

ProgrammeRolePtr TProgrammeRoleCollection::GetRandomOfArray(
    const std::vector<ProgrammeRolePtr>& roles) const {
  // Must precede the draw, whose range would otherwise run from 0 to -1. Three roles give the
  // range 0 to 2.
  if (roles.empty()) return nullptr;
  return roles[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(roles.size()) - 1))];
}

ProgrammeRolePtr TProgrammeRoleCollection::GetRandomByFilter(
    const std::shared_ptr<TProgrammeRoleFilter>& filter) const {
  if (!filter) return GetRandomRole();
  std::vector<ProgrammeRolePtr> candidates;
  // Walks all the entries on each call, so the cost grows with the collection and changed roles
  // are judged by their current fields.
  for (const auto& [guid, value] : *entries) {
    auto role = value.As<TProgrammeRole>();
    // DoesFilter turns away null, so the candidates hold real roles. The pointer is moved only
    // after the test has used it.
    if (filter->DoesFilter(role)) candidates.push_back(std::move(role));
  }
  return GetRandomOfArray(candidates);
}

// Module ------------------------------------------------------------------------------------------

void InitModuleProgrammeRole() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleRandom();
  InitModuleGameObject();
  using R = TProgrammeRole;
  RegisterType<R>()
      .Meta(u"_exposeToLua")
      .Field(u"firstName", &R::firstName)
      .Field(u"lastName", &R::lastName)
      .Field(u"title", &R::title)
      .Field(u"gender", &R::gender)
      .Field(u"countryCode", &R::countryCode)
      .Field(u"fictional", &R::fictional)
      .Method(u"GenerateGUID", &R::GenerateGUID)
      .Method(u"Init", &R::Init)
      .Method(u"GetFirstName", &R::GetFirstName)
      .Method(u"GetLastName", &R::GetLastName)
      .Method(u"GetFullName", &R::GetFullName);
  using F = TProgrammeRoleFilter;
  RegisterType<F>()
      .Field(u"gender", &F::gender)
      .Field(u"allowedCountries", &F::allowedCountries)
      .Method(u"SetGender", &F::SetGender)
      .Method(u"SetAllowedCountries", &F::SetAllowedCountries)
      .Method(u"DoesFilter", &F::DoesFilter)
      .Function(u"Add", &F::Add)
      .Function(u"GetCount", &F::GetCount)
      .Function(u"GetAtIndex", &F::GetAtIndex);
  // Touches the shared list during setup; the returned reference is not needed.
  RegisteredFilters();
  using C = TProgrammeRoleCollection;
  // GetRole and GetRandomRole are not registered, but GetByGUID and GetRandom lead to the same
  // lookups by name.
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetRandomOfArray", &C::GetRandomOfArray)
      .Method(u"GetRandomByFilter", &C::GetRandomByFilter);
}
