/*
 * Exercises programme roles, the filter that selects them, the collection they are drawn from, and
 * field-by-field copies of roles and filters. The fixture files roles under fixed GUIDs and
 * gathers the results of many random draws in a set, so a test compares which roles can come out,
 * not which one came out once. The collection and the list of registered filters are shared state,
 * and the counts checked here need both to be empty when a test starts.
 */
#include "game/content/programmerole.h"

#include <gtest/gtest.h>

#include <set>

#include "contenttest.h"
#include "support/fieldcopy.h"

namespace {

class ProgrammeRoleTest : public GameContentTest {
 protected:
  ProgrammeRolePtr Add(StringView guid, int32_t gender, StringView country) {
    auto role = std::make_shared<TProgrammeRole>();
    role->Init(guid, u"", u"", country, gender, 0);
    // The GUID is set before the role is filed, so the collection meets the final one. It also
    // serves as the first name.
    role->SetGUID(guid);
    GetProgrammeRoleCollection().Add(role);
    return role;
  }
  // Sixty draws make a missing role practically impossible: with three equally likely roles, a
  // given one stays out with a chance of (2/3)^60, about 3 in 100 billion. A draw that gives null
  // adds nothing, so an empty set means that no draw found a role.
  std::set<String> Drawn(const std::shared_ptr<TProgrammeRoleFilter>& filter) {
    std::set<String> guids;
    for (int i = 0; i < 60; ++i) {
      if (auto role = GetProgrammeRoleCollection().GetRandomByFilter(filter)) guids.insert(role->GUID);
    }
    return guids;
  }
};

}  // namespace

TEST_F(ProgrammeRoleTest, FullNamesLeaveOutEmptyTitlesAndLastNames) {
  struct Case {
    const char16_t *title, *first, *last, *full;
  };
  const Case cases[] = {
      {u"", u"Ada", u"", u"Ada"},
      {u"Dr.", u"Ada", u"", u"Dr. Ada"},
      {u"", u"Ada", u"King", u"Ada King"},
      {u"Dr.", u"Ada", u"King", u"Dr. Ada King"},
  };
  for (const Case& c : cases) {
    TProgrammeRole role;
    // Init takes first name, last name and title, while the table lists the title first as it
    // appears in the full name.
    role.Init(c.first, c.last, c.title, u"uk", 2, 1);
    EXPECT_EQ(role.GetFullName(), c.full);
  }
  auto role = std::make_shared<TProgrammeRole>();
  EXPECT_EQ(role->GetGUID(), u"programmerole-" + IntToText(role->id));
}

TEST_F(ProgrammeRoleTest, FiltersTestGenderAndExactCountryCodes) {
  auto filter = std::make_shared<TProgrammeRoleFilter>();
  filter->SetGender(2).SetAllowedCountries({u"de", u"us"});
  struct Case {
    int32_t gender;
    const char16_t* country;
    int32_t passes;
  };
  // A role must match both settings. Gender 0 on the role is no wildcard against a filter for 2,
  // and the codes are compared with their case, so "DE" misses "de".
  const Case cases[] = {{2, u"de", 1}, {2, u"us", 1}, {1, u"de", 0},
                        {2, u"uk", 0}, {2, u"DE", 0}, {0, u"de", 0}};
  for (const Case& c : cases) {
    auto role = std::make_shared<TProgrammeRole>();
    role->Init(u"A", u"B", u"", c.country, c.gender, 0);
    EXPECT_EQ(filter->DoesFilter(role), c.passes) << c.gender << " " << ToUtf8(c.country);
    EXPECT_EQ(TProgrammeRoleFilter().DoesFilter(role), 1) << "a filter without settings passes all";
  }
  EXPECT_EQ(filter->DoesFilter(nullptr), 0);
  EXPECT_EQ(TProgrammeRoleFilter().SetGender(0).DoesFilter(std::make_shared<TProgrammeRole>()), 1);
}

TEST_F(ProgrammeRoleTest, FilteredDrawsChooseAmongThePassingRolesOnly) {
  auto filter = std::make_shared<TProgrammeRoleFilter>();
  EXPECT_EQ(GetProgrammeRoleCollection().GetRandomByFilter(filter), nullptr) << "empty collection";
  EXPECT_EQ(GetProgrammeRoleCollection().GetRandomByFilter(nullptr), nullptr);
  EXPECT_EQ(GetProgrammeRoleCollection().GetRandomOfArray({}), nullptr);

  Add(u"role-a", 1, u"de");
  Add(u"role-b", 2, u"de");
  Add(u"role-c", 2, u"us");
  EXPECT_EQ(Drawn(filter), (std::set<String>{u"role-a", u"role-b", u"role-c"}));
  EXPECT_EQ(Drawn(nullptr), (std::set<String>{u"role-a", u"role-b", u"role-c"}));
  // The same filter is narrowed step by step: gender 2 drops role-a, then the country "us" also
  // drops role-b.
  filter->SetGender(2);
  EXPECT_EQ(Drawn(filter), (std::set<String>{u"role-b", u"role-c"}));
  filter->SetAllowedCountries({u"us"});
  EXPECT_EQ(Drawn(filter), std::set<String>{u"role-c"});
  // The new list replaces the old one. Were it appended, "us" would still let role-c through.
  filter->SetAllowedCountries({u"US"});
  EXPECT_TRUE(Drawn(filter).empty()) << "another case of the code misses";

  // The collection's lookups give roles only.
  auto other = std::make_shared<TGameObject>();
  other->SetGUID(u"role-z");
  GetProgrammeRoleCollection().Add(other);
  EXPECT_EQ(GetProgrammeRoleCollection().GetByGUID(u"role-z"), nullptr);
  EXPECT_NE(GetProgrammeRoleCollection().GetRole(u"role-a"), nullptr);
  EXPECT_EQ(GetProgrammeRoleCollection().Initialize().GetCount(), 0);
}

TEST_F(ProgrammeRoleTest, RegisteredFiltersAreKeptInOrder) {
  auto first = TProgrammeRoleFilter::Add(std::make_shared<TProgrammeRoleFilter>());
  auto second = TProgrammeRoleFilter::Add(std::make_shared<TProgrammeRoleFilter>());
  EXPECT_EQ(TProgrammeRoleFilter::GetCount(), 2);
  // Indexes run from 0 to count - 1. With two filters, 2 and -1 are both outside and give null.
  EXPECT_EQ(TProgrammeRoleFilter::GetAtIndex(1), second);
  EXPECT_EQ(TProgrammeRoleFilter::GetAtIndex(2), nullptr);
  EXPECT_EQ(TProgrammeRoleFilter::GetAtIndex(-1), nullptr);
  EXPECT_EQ(TProgrammeRoleFilter::GetAtIndex(0), first);
}

TEST_F(ProgrammeRoleTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  auto role = std::make_shared<TProgrammeRole>();
  // Every argument is filled, so that a field absent from the type record would show as a default
  // value in the copy.
  role->Init(u"Ada", u"King", u"Dr.", u"uk", 2, 1);
  role->SetGUID(u"role-ada");
  auto copy = CopyByFields(role);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFullName(), u"Dr. Ada King");
  EXPECT_EQ(copy->countryCode, u"uk");
  EXPECT_EQ(copy->gender, 2);
  EXPECT_EQ(copy->fictional, 1);
  EXPECT_EQ(copy->GUID, u"role-ada");

  auto filter = std::make_shared<TProgrammeRoleFilter>();
  filter->SetGender(1).SetAllowedCountries({u"de"});
  auto filterCopy = CopyByFields(filter);
  ASSERT_NE(filterCopy, nullptr);
  EXPECT_EQ(filterCopy->gender, 1);
  EXPECT_EQ(filterCopy->allowedCountries, std::vector<String>{u"de"});
}
