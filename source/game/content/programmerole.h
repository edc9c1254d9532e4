// Programme roles: the characters actors play in programmes and scripts, a name with an optional
// title, a gender and a country. The database fills one collection keyed by exact GUID; script
// templates draw roles from it at random, optionally through a filter. Cast entries refer to
// their role by GUID (TProgrammePersonJob::roleGUID).
//
//   auto filter = std::make_shared<TProgrammeRoleFilter>();
//   filter->SetGender(2).SetAllowedCountries({u"de", u"us"});   // codes compared exactly
//   auto role = GetProgrammeRoleCollection().GetRandomByFilter(filter);  // null when none fits
#pragma once

#include <memory>
#include <vector>

#include "game/base/gameobject.h"

class TProgrammeRole : public TGameObject {
  ZEVRA_TYPE(TProgrammeRole, TGameObject)

  String firstName;
  String lastName;
  // Put before the name; may be empty.
  String title;
  // 0 undefined, 1 male, 2 female.
  int32_t gender = 0;
  String countryCode;
  int32_t fictional = 0;

  // "programmerole-" + id.
  String GenerateGUID() const override;
  virtual TProgrammeRole& Init(StringView firstNameValue, StringView lastNameValue, StringView titleValue,
                               StringView countryCodeValue, int32_t genderValue, int32_t fictionalValue);
  virtual String GetFirstName() const;
  virtual String GetLastName() const;
  // Title, first and last name joined by single blanks, the empty ones left out.
  virtual String GetFullName() const;
};

using ProgrammeRolePtr = std::shared_ptr<TProgrammeRole>;

class TProgrammeRoleFilter : public TObject {
  ZEVRA_TYPE(TProgrammeRoleFilter, TObject)

  // 1 or more asks for that gender; anything else accepts every gender.
  int32_t gender = -1;
  // Empty accepts every country.
  std::vector<String> allowedCountries;

  TProgrammeRoleFilter& SetGender(int32_t value);
  TProgrammeRoleFilter& SetAllowedCountries(const std::vector<String>& codes);
  // 1 when the role passes (a null role never does).
  int32_t DoesFilter(const ProgrammeRolePtr& role) const;

  // A list of registered filters, kept for scripts; nothing here reads it.
  static std::shared_ptr<TProgrammeRoleFilter> Add(const std::shared_ptr<TProgrammeRoleFilter>& filter);
  static int32_t GetCount();
  // Null outside the list.
  static std::shared_ptr<TProgrammeRoleFilter> GetAtIndex(int32_t index);
};

class TProgrammeRoleCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TProgrammeRoleCollection, TGameObjectCollection)

  // The one collection (InstanceSlot<TProgrammeRoleCollection>), made on first call.
  static std::shared_ptr<TProgrammeRoleCollection> GetInstance();

  TProgrammeRoleCollection& Initialize() override;
  // The entries narrowed to roles: null for anything else.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  std::shared_ptr<TGameObject> GetRandom() const override;
  ProgrammeRolePtr GetRole(StringView guid) const;
  ProgrammeRolePtr GetRandomRole() const;
  // An element drawn with RandRange; null for an empty list.
  virtual ProgrammeRolePtr GetRandomOfArray(const std::vector<ProgrammeRolePtr>& roles) const;
  // A role drawn from those in GUID order that pass the filter (any role for a null filter); null
  // when none passes.
  virtual ProgrammeRolePtr GetRandomByFilter(const std::shared_ptr<TProgrammeRoleFilter>& filter) const;
};

TProgrammeRoleCollection& GetProgrammeRoleCollection();

void InitModuleProgrammeRole();
