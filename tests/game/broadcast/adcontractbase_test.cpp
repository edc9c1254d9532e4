/*
 * Checks the rules of ad contract templates: field defaults and reflection, infomercial counts and
 * topicality, availability, sorting, lookup, random draws and filters. Many tests build a template
 * on its own and read it back. The collection tests file templates in a global collection through
 * the fixture's helper, then search it, draw from it or run a filter over its array. World time,
 * the named expressions, the captured console lines and the filter class's static list are shared
 * state too. Expected counts such as 0 or 2 hold only if the collections and the filter list are
 * empty when a test begins.
 */
#include "game/broadcast/adcontractbase.h"

#include <gtest/gtest.h>

#include <functional>

#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "Qelt/gfx/helper.h"
#include "broadcasttest.h"
#include "game/broadcast/adcontractbasefilter.h"
#include "game/broadcast/adcontractcollection.h"

namespace {

using Flag = ZVRBroadcastMaterialSourceFlag;

// Helpers shared by the tests below. They are thin wrappers round the global collection, the world
// time and the console capture inherited from BroadcastTest, so what they change reaches beyond
// the fixture object.
class AdContractBaseTest : public BroadcastTest {
 protected:
  // A template filed in the collection under guid.
  static std::shared_ptr<TAdContractBase> Template(StringView guid, float minAudience = 0.02f) {
    auto base = std::make_shared<TAdContractBase>();
    // The GUID has to be set before Add, because the collection files a template under the GUID it
    // has at that moment; without one it would land under its run-time GUID.
    base->SetGUID(guid);
    base->minAudienceBase = minAudience;
    base->minImage = 0.1f;
    GetAdContractBaseCollection().Add(base);
    return base;
  }

  // German is the language the tests treat as current and English as the fallback, so the order of
  // the two arguments decides which title a lookup without a language finds.
  static std::shared_ptr<TLocalizedString> Title(StringView german, StringView english) {
    auto title = std::make_shared<TLocalizedString>();
    title->Set(String(german), Value(u"de")).Set(String(english), Value(u"en"));
    return title;
  }

  static void SetYear(int32_t year) {
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(year, 0, 10, 0, 0));
  }

  // Returns the captured console lines that begin with start, in the order they were written.
  // Messages from other parts of the game are left out, so a test can compare the whole result.
  std::vector<String> ConsoleLines(StringView start) const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      // Searching backwards from position 0 can match only at the very beginning, which makes this
      // a prefix test that doesn't scan the rest of the line.
      if (line.rfind(start, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
};

}  // namespace

TEST_F(AdContractBaseTest, TheTypeRecordHasEveryFieldWithItsDefault) {
  auto base = std::make_shared<TAdContractBase>();
  // The type is looked up from the object held in a Value, so the fields listed are those of the
  // template's run-time type.
  const TTypeId* type = TTypeId::ForObject(Value(base));
  std::vector<String> names;
  std::vector<String> values;
  for (const auto& field : type->Fields()) {
    names.push_back(field->Name());
    const Value value = field->Get(base);
    // Arrays are written as their length in brackets. The expected "[1]" for
    // timesBroadcastedAsInfomercial therefore means one element, not a count of 1.
    values.push_back(value.IsObject() ? u"[" + IntToText(value.As<TArray>()->Length()) + u"]"
                                      : value.ToString());
  }
  // The comparison includes the order of the fields. A field that is added, moved or renamed in
  // the record needs the same change here, and its default at the same position in the list of
  // values below.
  EXPECT_EQ(names, (std::vector<String>{u"daysToFinish",
                                        u"spotCount",
                                        u"blocks",
                                        u"limitedToTargetGroup",
                                        u"limitedToProgrammeType",
                                        u"limitedToProgrammeGenre",
                                        u"limitedToProgrammeFlag",
                                        u"forbiddenProgrammeGenre",
                                        u"forbiddenProgrammeType",
                                        u"forbiddenProgrammeFlag",
                                        u"proPressureGroups",
                                        u"contraPressureGroups",
                                        u"minAudienceBase",
                                        u"minImage",
                                        u"fixedPrice",
                                        u"profitBase",
                                        u"penaltyBase",
                                        u"quality",
                                        u"infomercialAllowed",
                                        u"infomercialTopicality",
                                        u"infomercialMaxTopicality",
                                        u"infomercialProfitBase",
                                        u"fixedInfomercialProfit",
                                        u"availableYearRangeFrom",
                                        u"availableYearRangeTo",
                                        u"availableScript",
                                        u"currentlyUsedByContracts",
                                        u"timesBroadcastedAsInfomercial",
                                        u"_handledFirstTimeBroadcast",
                                        u"_handledFirstTimeBroadcastAsInfomercial"}));
  // Pairs with the names by position: the 18th value, 0.100000001, is the default of quality, the
  // 18th name. Floating-point fields print with decimals while whole numbers do not, so a changed
  // field type shows up here even when the default stays the same.
  EXPECT_EQ(values,
            (std::vector<String>{u"0",          u"1",          u"1",           u"-1",         u"-1",
                                 u"-1",         u"-1",         u"-1",          u"-1",         u"-1",
                                 u"0",          u"0",          u"0.00000000",  u"0.00000000", u"0",
                                 u"0.00000000", u"0.00000000", u"0.100000001", u"1",          u"1.00000000",
                                 u"1.00000000", u"0",          u"1",           u"-1",         u"-1",
                                 u"",           u"[0]",        u"[1]",         u"0",          u"0"}));

  // The database loader writes them through the record.
  type->FindField(u"minAudienceBase")->Set(base, Value(u"0.25"));
  type->FindField(u"availableScript")->Set(base, Value(u"TIME_YEAR>1990"));
  // The value was handed over as the text "0.25", so the record has to convert it to the field's
  // own type on writing.
  EXPECT_FLOAT_EQ(base->minAudienceBase, 0.25f);
  EXPECT_EQ(base->availableScript, u"TIME_YEAR>1990");
}

// Separates the raw fields, where a negative number means no limit, from the accessors. The target
// group and pressure group getters turn that into 0, since their values are bit masks; the genre
// getter leaves -1 as it is.
TEST_F(AdContractBaseTest, LimitsAndPressureGroupsReadNegativeFieldsAsNone) {
  TAdContractBase base;
  EXPECT_EQ(base.limitedToTargetGroup, -1);
  EXPECT_EQ(base.GetLimitedToTargetGroup(), 0);
  // In -1 all bits are set, so a plain bit test of the unset field against -1 would match. An
  // unset limit must match nothing.
  EXPECT_FALSE(base.IsLimitedToTargetGroup(-1));
  EXPECT_EQ(base.GetLimitedToProgrammeGenre(), -1);
  base.limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES | ZVRTargetGroup::WOMEN;
  EXPECT_TRUE(base.IsLimitedToTargetGroup(ZVRTargetGroup::WOMEN));
  EXPECT_FALSE(base.IsLimitedToTargetGroup(ZVRTargetGroup::MEN));

  base.proPressureGroups = -3;
  EXPECT_EQ(base.GetProPressureGroups(), 0);
  // The raw -3 ends in the bits 101, so bit 1 is set in it. The answer is no only because a
  // negative field counts as an empty mask.
  EXPECT_FALSE(base.HasProPressureGroup(1));
  // Starts the mask at 0 again, so that the bits set next don't depend on how the setter treats a
  // negative field.
  base.proPressureGroups = 0;
  // One call may carry several bits: 4 | 1 sets groups 4 and 1 together.
  base.SetProPressureGroup(4 | 1, true);
  base.SetContraPressureGroup(2, true);
  base.SetContraPressureGroup(2, false);
  EXPECT_TRUE(base.HasProPressureGroup(4));
  EXPECT_EQ(base.GetContraPressureGroups(), 0);
  EXPECT_EQ(base.GetBlocks(), 1);
  EXPECT_FLOAT_EQ(base.GetQuality(), 0.1f);
  // No GUID was set here, so the getter builds one from the type names and the id.
  EXPECT_EQ(base.GetGUID(), u"broadcastmaterialsource-adcontractbase-" + IntToText(base.id));
}

TEST_F(AdContractBaseTest, InfomercialCountsArePerPlayerIndex) {
  TAdContractBase base;
  // The list starts with one element, so index 5 lies beyond its end; reading there gives 0
  // instead of failing.
  EXPECT_EQ(base.GetTimesBroadcastedAsInfomercial(5), 0);
  // The count comes first and the player index second. Writing 3 at index 2 lengthens the list to
  // three elements and fills the gap with zeros.
  base.SetTimesBroadcastedAsInfomercial(3, 2);
  EXPECT_EQ(base.timesBroadcastedAsInfomercial, (std::vector<int32_t>{0, 0, 3}));
  // On writing, index -1 stands for index 0. On reading it means the sum over all players: 4 + 0 +
  // 3 = 7.
  base.SetTimesBroadcastedAsInfomercial(4, -1);
  EXPECT_EQ(base.GetTimesBroadcastedAsInfomercial(0), 4);
  EXPECT_EQ(base.GetTimesBroadcastedAsInfomercial(-1), 7);
  EXPECT_EQ(base.GetTimesBroadcastedAsInfomercial(2), 3);
}

// Fixes how an infomercial's topicality drops when it is cut and climbs when it is refreshed, each
// with its own named modifier on the template.
TEST_F(AdContractBaseTest, InfomercialTopicalityWearsOffAndRecovers) {
  struct Case {
    const char* what;
    bool cut;
    float start;
    float modifier;
    float wearoffModifier;
    float topicality;
  };
  // The share kept by a cut isn't proportional to its modifier: 0.9 at 1.0, but 0.375 at 0.5. The
  // wear-off modifier scales the loss: 0.8 would fall by 0.5 to 0.3, half of that loss is 0.25,
  // which leaves 0.55. A refresh at modifier 1.0 adds 30 % of the present value, at least 0.1 and
  // up to the maximum: 0.5 gains 0.15, 0 gains 0.1, and 0.9 would reach 1.17 but stops at 1.0.
  for (const Case& c : {
           Case{"cut 1.0 keeps 90 %", true, 0.8f, 1.0f, 1.0f, 0.72f},
           Case{"cut 0.5 keeps 37.5 %", true, 0.8f, 0.5f, 1.0f, 0.3f},
           Case{"cut 0 takes everything", true, 0.8f, 0.0f, 1.0f, 0.0f},
           Case{"a wear-off modifier of 0.5 with cut 0.5", true, 0.8f, 0.5f, 0.5f, 0.55f},
           Case{"refresh of 0 gives 0.1", false, 0.0f, 1.0f, 1.0f, 0.1f},
           Case{"refresh of 0.5 gives 0.65", false, 0.5f, 1.0f, 1.0f, 0.65f},
           Case{"a small refresh modifier still adds 0.1", false, 0.5f, 0.1f, 1.0f, 0.6f},
           Case{"refresh stops at the maximum", false, 0.9f, 1.0f, 1.0f, 1.0f},
       }) {
    TAdContractBase base;
    base.infomercialTopicality = c.start;
    // The modifier is stored only when it differs from 1.0, so the other rows also prove that a
    // template without this modifier behaves as if it were 1.0.
    if (c.wearoffModifier != 1.0f) base.SetModifier(u"topicality::infomercialWearoff", c.wearoffModifier);
    const int32_t result =
        c.cut ? base.CutInfomercialTopicality(c.modifier) : base.RefreshInfomercialTopicality(c.modifier);
    EXPECT_NEAR(base.GetInfomercialTopicality(), c.topicality, 1e-6) << c.what;
    // Both methods return a whole number, so the fraction is cut off: 0.72 comes back as 0, and
    // only the row that reaches 1.0 returns 1. Read the topicality through its getter.
    EXPECT_EQ(result, static_cast<int32_t>(c.topicality)) << c.what;
    EXPECT_FLOAT_EQ(base.GetProgrammeTopicality(), base.GetInfomercialTopicality()) << c.what;
  }
  TAdContractBase refreshed;
  refreshed.infomercialTopicality = 0.5f;
  // The modifier has to act on more than the 0.15 gained in the table above: doubling just that
  // gain would end at 0.8, short of the expected 1.0.
  refreshed.SetModifier(u"topicality::infomercialRefresh", 2.0f);
  refreshed.RefreshInfomercialTopicality(1.0f);
  EXPECT_FLOAT_EQ(refreshed.infomercialTopicality, 1.0f);  // 0.5 + 0.5 x 1.6, held at the maximum
}

TEST_F(AdContractBaseTest, AvailabilityTestsFlagYearsAndScriptInOrder) {
  // Scripts read the year from this named expression, while the year range reads the world time
  // set on the next line. Both must say 1990 for the rows to agree.
  InstallNamedExpression({{u"TIME_YEAR", u"1990"}});
  SetYear(1990);
  struct Case {
    const char* what;
    int32_t from;
    int32_t to;
    const char16_t* script;
    bool notAvailable;
    bool available;
  };
  // Each rejected row breaks one condition and meets the others, so a failure points at the flag,
  // the year range or the script. Both years of the range are included, and -1 leaves a side open:
  // 1985 to -1 holds in 1990. An empty script sets no condition, while one that can't be resolved
  // makes the template unavailable.
  for (const Case& c : {
           Case{"no limits", -1, -1, u"", false, true},
           Case{"the year itself", 1990, 1990, u"", false, true},
           Case{"from a later year", 1991, 0, u"", false, false},
           Case{"until an earlier year", 0, 1989, u"", false, false},
           Case{"a script that holds", 1985, -1, u"TIME_YEAR>=1985", false, true},
           Case{"a script giving 0", -1, -1, u"TIME_YEAR>=1995", false, false},
           Case{"a script with an unknown name", -1, -1, u"UNKNOWN_NAME", false, false},
           Case{"the source's flag first", -1, -1, u"", true, false},
       }) {
    TAdContractBase base;
    base.availableYearRangeFrom = c.from;
    base.availableYearRangeTo = c.to;
    base.availableScript = c.script;
    base.SetBroadcastFlag(Flag::NOT_AVAILABLE, c.notAvailable);
    EXPECT_EQ(base.IsAvailable(), c.available) << c.what;
  }
}

// The list of users behaves as a set that keeps its order: adding a known GUID returns 0 and
// changes nothing.
TEST_F(AdContractBaseTest, TemplatesAreUsedByContractsByGUID) {
  TAdContractBase base;
  EXPECT_EQ(base.AddCurrentlyUsedByContract(u"c1"), 1);
  EXPECT_EQ(base.AddCurrentlyUsedByContract(u"c2"), 1);
  EXPECT_EQ(base.AddCurrentlyUsedByContract(u"c3"), 1);
  EXPECT_EQ(base.AddCurrentlyUsedByContract(u"c2"), 0);
  // GUIDs are compared with their case here, so "C2" doesn't remove "c2".
  EXPECT_EQ(base.RemoveCurrentlyUsedByContract(u"C2"), 0);
  EXPECT_EQ(base.RemoveCurrentlyUsedByContract(u"c2"), 1);
  EXPECT_EQ(base.currentlyUsedByContracts, (std::vector<String>{u"c1", u"c3"}));
  EXPECT_EQ(base.GetCurrentlyUsedByContractCount(), 2);
  EXPECT_TRUE(base.IsCurrentlyUsedByContract(u"c3"));
  EXPECT_FALSE(base.IsCurrentlyUsedByContract(u"c2"));
}

TEST_F(AdContractBaseTest, CreateFilesTheTemplateAndSortByNameComparesTitles) {
  auto created = std::make_shared<TAdContractBase>();
  // Create returns the template itself and also files it in the global collection, as the lookup
  // below shows; no separate Add is needed.
  EXPECT_EQ(created->Create(u"db-ad-7", Title(u"Waschmittel", u"Detergent"), nullptr, 5, 3, 4, 0.02f, 0.1f, 1,
                            120, 80),
            created);
  EXPECT_EQ(GetAdContractBaseCollection().GetByGUID(u"db-ad-7"), created);
  EXPECT_EQ(created->daysToFinish, 5);
  EXPECT_EQ(created->spotCount, 3);
  EXPECT_EQ(created->limitedToTargetGroup, 4);
  EXPECT_FLOAT_EQ(created->minAudienceBase, 0.02f);
  EXPECT_FLOAT_EQ(created->minImage, 0.1f);
  EXPECT_EQ(created->fixedPrice, 1);
  EXPECT_FLOAT_EQ(created->profitBase, 120);
  EXPECT_FLOAT_EQ(created->penaltyBase, 80);
  EXPECT_EQ(created->GetTitle(), u"Waschmittel");

  auto other = std::make_shared<TAdContractBase>();
  // Differs from the first title only in its capital letter, so the two count as equal and the
  // comparison moves on to the minimum audience.
  other->title = Title(u"waschmittel", u"");
  other->minAudienceBase = 0.01f;
  auto later = std::make_shared<TAdContractBase>();
  later->title = Title(u"Zahnpasta", u"");
  // A missing template sorts before an existing one, whichever side it is on.
  EXPECT_EQ(TAdContractBase::SortByName(created, nullptr), 1);
  EXPECT_EQ(TAdContractBase::SortByName(nullptr, created), -1);
  EXPECT_EQ(TAdContractBase::SortByName(created, later), -1);
  EXPECT_EQ(TAdContractBase::SortByName(later, created), 1);
  EXPECT_EQ(TAdContractBase::SortByName(created, other), 1);  // equal titles: the larger minimum later
  // For equal titles the result is 1 or 0, not -1: here 0.01 is not larger than 0.02. Code that
  // sorts with it should test for a result above 0.
  EXPECT_EQ(TAdContractBase::SortByName(other, created), 0);
}

TEST_F(AdContractBaseTest, TheCollectionFindsTemplatesByGUIDTitleAndId) {
  TAdContractBaseCollection& collection = GetAdContractBaseCollection();
  const auto abc = Template(u"db-abc-1");
  const auto other = Template(u"db-xyz");
  // The title is set after the template was filed and is still found below, so the title search
  // reads the templates as they are now and not an index built by Add.
  abc->title = Title(u"Seife", u"Soap");
  EXPECT_EQ(collection.GetCount(), 2);
  // The full GUID must match in case, whereas the partial search below ignores case and finds the
  // text anywhere in the GUID.
  EXPECT_EQ(collection.GetByGUID(u"DB-ABC-1"), nullptr);
  // A blank search text finds nothing, rather than matching the first template.
  EXPECT_EQ(collection.SearchByPartialGUID(u"  "), nullptr);
  EXPECT_EQ(collection.SearchByPartialGUID(u"ABC"), abc);
  EXPECT_EQ(collection.SearchByPartialGUID(u"db-"), abc);  // the first in key order
  EXPECT_EQ(collection.GetByTitle(u"Soap", u"en"), abc);
  EXPECT_EQ(collection.GetByTitle(u"Seife", u""), abc);   // the current language
  EXPECT_EQ(collection.GetByTitle(u"Soap", u"fr"), abc);  // the fallback language
  EXPECT_EQ(collection.GetByTitle(u"soap", u"en"), nullptr);
  EXPECT_EQ(collection.Get(other->id), other);
  EXPECT_EQ(collection.Get(-5), nullptr);

  auto unnamed = std::make_shared<TAdContractBase>();
  EXPECT_EQ(collection.Remove(unnamed), 0);
  EXPECT_EQ(collection.Add(unnamed), 1);  // files it under its run-time GUID
  EXPECT_EQ(collection.GetCount(), 3);
  EXPECT_EQ(collection.Remove(other), 1);
  EXPECT_EQ(collection.Remove(other), 0);
  EXPECT_EQ(collection.GetCount(), 2);
  // The array comes in key order, not in the order of adding: the run-time GUID starts with "b"
  // and so precedes "db-abc-1".
  EXPECT_EQ(collection.GetAllAsArray(), (std::vector<std::shared_ptr<TAdContractBase>>{unnamed, abc}));
  collection.Initialize();
  EXPECT_EQ(collection.GetCount(), 0);
}

TEST_F(AdContractBaseTest, RandomDrawsFallBackToAllTemplatesOnlyWhenAsked) {
  TAdContractBaseCollection& collection = GetAdContractBaseCollection();
  auto nothing = std::make_shared<TAdContractBaseFilter>();
  // No template has been filed yet. Later the range 0.5 to 0.6 fits just the one with a minimum
  // audience of 0.55.
  nothing->SetAudience(0.5f, 0.6f);
  const String line =
      u"AdContractBaseCollection: GetRandomByFilter without results! Returning Random without filter.";

  EXPECT_EQ(collection.GetRandom(), nullptr);
  EXPECT_EQ(collection.GetRandomByFilter(nothing, false), nullptr);
  EXPECT_EQ(collection.GetRandomByFilter(nothing, true), nullptr);
  // Three draws gave a single line: only the filtered draw that was allowed to fall back reports
  // it, even though an empty collection leaves it nothing to return.
  EXPECT_EQ(ConsoleLines(u"AdContractBaseCollection"), std::vector<String>{line});
  // Cleared so that the next check sees only the lines written from here on.
  seams.console->lines.clear();

  const auto first = Template(u"a");
  const auto second = Template(u"b", 0.55f);
  Template(u"c");
  // Falling back is allowed, but the filter has a match, so that match is returned and nothing is
  // logged.
  EXPECT_EQ(collection.GetRandomByFilter(nothing, true), second);
  nothing->SetAudience(0.9f, 1.0f);
  EXPECT_EQ(collection.GetRandomByFilter(nothing, false), nullptr);
  EXPECT_TRUE(ConsoleLines(u"AdContractBaseCollection").empty());
  EXPECT_NE(collection.GetRandomByFilter(nothing, true), nullptr);
  EXPECT_EQ(ConsoleLines(u"AdContractBaseCollection"), std::vector<String>{line});
  // A null filter means no restriction, so a template is found without falling back.
  EXPECT_NE(collection.GetRandomByFilter(nullptr, false), nullptr);

  EXPECT_EQ(collection.GetRandom({first}), first);
  // A fixed seed makes the 300 draws the same on each run, so the check on their spread can't fail
  // by chance.
  SeedRand(3);
  std::vector<int> drawn(3, 0);
  const auto all = collection.GetAllAsArray();
  for (int i = 0; i < 300; ++i) {
    const auto base = collection.GetRandom();
    // The position in the array serves as the index of the counter, so drawn needs one slot for
    // each filed template.
    ++drawn[std::find(all.begin(), all.end(), base) - all.begin()];
  }
  // An even spread gives about 100 draws each; 60 leaves room for chance yet catches a template
  // that is favoured or left out.
  for (int count : drawn) EXPECT_GT(count, 60);
}

// Unlike the template collection, which returns its entries in key order, this one keeps the order
// of adding. Its list holds the common base type, so plain templates can stand in for contracts.
TEST_F(AdContractBaseTest, TheContractCollectionKeepsInsertionOrder) {
  TAdContractCollection& contracts = GetAdContractCollection();
  auto first = std::make_shared<TAdContractBase>();
  auto second = std::make_shared<TAdContractBase>();
  second->SetGUID(u"contract-2");
  EXPECT_EQ(contracts.Add(second), 1);
  EXPECT_EQ(contracts.Add(first), 1);
  EXPECT_EQ(contracts.Add(second), 0);
  // A null entry is refused with 0, the same answer as for a duplicate, and the list stays as it
  // was.
  EXPECT_EQ(contracts.Add(nullptr), 0);
  EXPECT_EQ(contracts.list, (std::vector<std::shared_ptr<TBroadcastMaterialSource>>{second, first}));
  EXPECT_EQ(contracts.Get(first->id), first);
  EXPECT_EQ(contracts.GetByGUID(u"contract-2"), second);
  EXPECT_EQ(contracts.GetByGUID(u"CONTRACT-2"), nullptr);
  EXPECT_EQ(contracts.Remove(second), 1);
  EXPECT_EQ(contracts.Remove(second), 0);
  contracts.Initialize();
  EXPECT_TRUE(contracts.list.empty());
}

// ---- filters ----

TEST_F(AdContractBaseTest, FilterTable) {
  // One set of templates, each differing from the plain one (audience 0.02, image 0.1) in one way.
  Template(u"aud-0.049", 0.049f);
  Template(u"aud-0.05", 0.05f);
  Template(u"aud-0.1", 0.1f);
  Template(u"aud-0.11", 0.11f);
  Template(u"base");
  Template(u"genre-7")->limitedToProgrammeGenre = 7;
  Template(u"group-4")->limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES;
  Template(u"image-0.5")->minImage = 0.5f;
  Template(u"off")->SetBroadcastFlag(Flag::NOT_AVAILABLE, true);
  Template(u"used-1")->AddCurrentlyUsedByContract(u"contract-1");
  // Listed in key order, because the results are compared with the collection's array order. A new
  // template must be put in its sorted place here; "off" is absent since its flag makes it
  // unavailable.
  const std::vector<String> available = {u"aud-0.049", u"aud-0.05", u"aud-0.1",   u"aud-0.11", u"base",
                                         u"genre-7",   u"group-4",  u"image-0.5", u"used-1"};
  // Gives the available GUIDs minus those named, in the same order, so a row only has to state
  // what its filter rejects.
  const auto without = [&](std::initializer_list<const char16_t*> left) {
    std::vector<String> rest;
    for (const String& guid : available) {
      if (std::find(left.begin(), left.end(), guid) == left.end()) rest.push_back(guid);
    }
    return rest;
  };

  struct Case {
    const char* what;
    std::function<void(TAdContractBaseFilter&)> set;
    std::vector<String> passing;
  };
  // Bounds are inclusive and -1 leaves a side open, but 0 is a real limit: usage (0, 0) admits
  // only unused templates. In the lists, -1 selects templates without that limit. Availability and
  // bounds are applied first. After them a target-group list decides alone, ahead of a genre list,
  // and either list bypasses the forbidden GUIDs: "base" is forbidden, yet passes with the list
  // [-1].
  const std::vector<Case> cases = {
      {"a fresh filter passes every available template", [](TAdContractBaseFilter&) {}, available},
      {"availability off passes unavailable ones too",
       [](TAdContractBaseFilter& f) { f.checkAvailability = 0; },
       {u"aud-0.049", u"aud-0.05", u"aud-0.1", u"aud-0.11", u"base", u"genre-7", u"group-4", u"image-0.5",
        u"off", u"used-1"}},
      {"audience 0.05 .. 0.1, both included",
       [](TAdContractBaseFilter& f) { f.SetAudience(0.05f, 0.1f); },
       {u"aud-0.05", u"aud-0.1"}},
      {"an open lower audience bound", [](TAdContractBaseFilter& f) { f.SetAudience(-1, 0.049f); },
       without({u"aud-0.05", u"aud-0.1", u"aud-0.11"})},
      {"minimum above maximum passes nothing",
       [](TAdContractBaseFilter& f) { f.SetAudience(0.1f, 0.05f); },
       {}},
      {"image from 0.2", [](TAdContractBaseFilter& f) { f.SetImage(0.2f, -1); }, {u"image-0.5"}},
      {"image up to 0.1", [](TAdContractBaseFilter& f) { f.SetImage(0, 0.1f); }, without({u"image-0.5"})},
      {"usage limit (0, 0): unused only",
       [](TAdContractBaseFilter& f) { f.SetCurrentlyUsedByContractsLimit(0, 0); }, without({u"used-1"})},
      {"usage of at least 1",
       [](TAdContractBaseFilter& f) { f.SetCurrentlyUsedByContractsLimit(1, -1); },
       {u"used-1"}},
      {"genre-limited ones skipped", [](TAdContractBaseFilter& f) { f.SetSkipLimitedToProgrammeGenre(1); },
       without({u"genre-7"})},
      {"target-group-limited ones skipped",
       [](TAdContractBaseFilter& f) { f.SetSkipLimitedToTargetGroup(1); }, without({u"group-4"})},
      {"target groups [-1]: those without a limit",
       [](TAdContractBaseFilter& f) { f.SetLimitedToTargetGroup({-1}); }, without({u"group-4"})},
      {"target groups [4]: housewives only",
       [](TAdContractBaseFilter& f) { f.SetLimitedToTargetGroup({4}); },
       {u"group-4"}},
      {"genres [7]", [](TAdContractBaseFilter& f) { f.SetLimitedToProgrammeGenre({7}); }, {u"genre-7"}},
      {"a target-group list overrides a genre list",
       [](TAdContractBaseFilter& f) { f.SetLimitedToProgrammeGenre({7}).SetLimitedToTargetGroup({4}); },
       {u"group-4"}},
      {"a forbidden GUID", [](TAdContractBaseFilter& f) { f.AddForbiddenContractGUID(u"BASE"); },
       without({u"base"})},
      {"a forbidden GUID passes with a target-group list",
       [](TAdContractBaseFilter& f) { f.SetLimitedToTargetGroup({-1}).AddForbiddenContractGUID(u"base"); },
       without({u"group-4"})},
      {"a forbidden GUID passes with a genre list",
       [](TAdContractBaseFilter& f) { f.SetLimitedToProgrammeGenre({-1}).AddForbiddenContractGUID(u"base"); },
       without({u"genre-7"})},
      {"the bounds come before the lists",
       [](TAdContractBaseFilter& f) { f.SetAudience(0.05f, 0.1f).SetLimitedToTargetGroup({-1}); },
       {u"aud-0.05", u"aud-0.1"}},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh filter, so settings from one row can't affect the next.
    auto filter = std::make_shared<TAdContractBaseFilter>();
    c.set(*filter);
    std::vector<String> passing;
    for (const auto& base : GetAdContractBaseCollection().GetAllAsArray()) {
      if (filter->DoesFilter(base)) passing.push_back(base->GetGUID());
    }
    EXPECT_EQ(passing, c.passing) << c.what;
  }
  EXPECT_FALSE(TAdContractBaseFilter().DoesFilter(nullptr));
}

TEST_F(AdContractBaseTest, ForbiddenGUIDsAreKeptInLowerCase) {
  TAdContractBaseFilter filter;
  EXPECT_TRUE(filter.AddForbiddenContractGUID(u"Ad-Mixed"));
  EXPECT_TRUE(filter.IsForbiddenContractGUID(u"AD-MIXED"));
  // Entries are lowered before they are compared and stored, so a spelling that differs only in
  // case is a duplicate and returns false.
  EXPECT_FALSE(filter.AddForbiddenContractGUID(u"ad-mixed"));
  EXPECT_EQ(filter.forbiddenContractGUIDs, std::vector<String>{u"ad-mixed"});
  // The whole GUID has to match; the beginning of a forbidden one isn't enough.
  EXPECT_FALSE(filter.IsForbiddenContractGUID(u"ad-mixe"));
}

TEST_F(AdContractBaseTest, FilterTextsAndTheModulesListOfFilters) {
  auto filter = std::make_shared<TAdContractBaseFilter>();
  // An open bound is stored as -1. Audience bounds are shown as percentages, multiplied by 100,
  // which turns it into -100.00; image bounds are printed unscaled.
  EXPECT_EQ(filter->ToString(), u"Audience: -100.00 - -100.00%  Image: -1.00 - -1.00");
  filter->SetAudience(0.05f, 0.1f).SetImage(0.25f, 0.5f);
  EXPECT_EQ(filter->ToString(), u"Audience: 5.00 - 10.00%  Image: 0.25 - 0.50");

  // The filter made above isn't counted: creating one doesn't register it, only Add does.
  EXPECT_EQ(TAdContractBaseFilter::GetCount(), 0);
  auto second = std::make_shared<TAdContractBaseFilter>();
  EXPECT_EQ(TAdContractBaseFilter::Add(filter), filter);
  TAdContractBaseFilter::Add(second);
  EXPECT_EQ(TAdContractBaseFilter::GetCount(), 2);
  EXPECT_EQ(TAdContractBaseFilter::GetAtIndex(1), second);
  // An index beyond the end or below 0 gives null, so callers can probe without checking the
  // count.
  EXPECT_EQ(TAdContractBaseFilter::GetAtIndex(2), nullptr);
  EXPECT_EQ(TAdContractBaseFilter::GetAtIndex(-1), nullptr);
}

// Each setting below departs from how a fresh filter behaves, so a field that the type record
// failed to copy would show up as a difference in the clone.
TEST_F(AdContractBaseTest, AFilterClonedThroughTheTypeRecordKeepsEveryField) {
  auto filter = std::make_shared<TAdContractBaseFilter>();
  filter->SetAudience(0.1f, 0.2f)
      .SetImage(0.3f, 0.4f)
      .SetCurrentlyUsedByContractsLimit(1, 2)
      .SetLimitedToTargetGroup({4})
      .SetLimitedToProgrammeGenre({7, 8})
      .SetSkipLimitedToProgrammeGenre(1)
      .SetSkipLimitedToTargetGroup(1);
  filter->checkAvailability = 0;
  filter->AddForbiddenContractGUID(u"Ad-1");
  const auto clone = THelper::CloneObject(Value(filter)).As<TAdContractBaseFilter>();
  // Stops the test here if the clone failed or has another type, since the lines below dereference
  // it.
  ASSERT_NE(clone, nullptr);
  // Covers the four audience and image bounds at once, to two decimals; the remaining fields
  // aren't part of the text and are compared one by one.
  EXPECT_EQ(clone->ToString(), filter->ToString());
  EXPECT_EQ(clone->currentlyUsedByContractsLimitMin, 1);
  EXPECT_EQ(clone->currentlyUsedByContractsLimitMax, 2);
  EXPECT_EQ(clone->limitedToTargetGroups, std::vector<int32_t>{4});
  EXPECT_EQ(clone->limitedToProgrammeGenres, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(clone->checkAvailability, 0);
  EXPECT_EQ(clone->skipLimitedProgrammeGenre, 1);
  EXPECT_EQ(clone->skipLimitedTargetGroup, 1);
  EXPECT_EQ(clone->forbiddenContractGUIDs, std::vector<String>{u"ad-1"});
}
