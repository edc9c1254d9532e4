/*
 * Checks the common base of everything that can be broadcast: the source, which holds counts,
 * limits, topicality, flags, modifiers, effects and texts, and the material planned for a day and
 * hour. Small derived kinds supply what the tests have to vary, such as the highest topicality or
 * the number of blocks. Most tests change a source or material step by step, so the later checks
 * of a test build on the state left by the earlier ones. Placeholders in texts go through a
 * registered information provider first and through expressions second.
 */
#include "game/broadcast/broadcastmaterial.h"

#include <gtest/gtest.h>

#include <cmath>

#include "broadcasttest.h"
#include "game/base/gameinformation.h"

namespace {

using Flag = ZVRBroadcastMaterialSourceFlag;
using Type = ZVRBroadcastMaterialType;

class BroadcastMaterialTest : public BroadcastTest {};

// A source whose maximum topicality a derived kind would lower.
class TTestSource : public TBroadcastMaterialSource {
  ZEVRA_TYPE(TTestSource, TBroadcastMaterialSource)

 public:
  float maxTopicality = 1.0f;
  float GetMaxTopicality() override { return maxTopicality; }
};

class TTestMaterial : public TBroadcastMaterial {
  ZEVRA_TYPE(TTestMaterial, TBroadcastMaterial)

 public:
  // The length in blocks of one hour, the same for any type asked for. The test of the next day
  // relies on it.
  int32_t blocks = 1;
  bool SourceHasBroadcastFlag(int32_t) override { return false; }
  std::shared_ptr<TAudienceAttraction> GetAudienceAttraction(int32_t, int32_t,
                                                             const std::shared_ptr<TAudienceAttraction>&,
                                                             const std::shared_ptr<TAudienceAttraction>&,
                                                             bool, bool) override {
    return nullptr;
  }
  float GetQuality() override { return 0.5f; }
  int32_t GetBlocks(int32_t) override { return blocks; }
};

// Answers "<key>" of one provider from a table.
class TableProvider : public TGameInformationProvider {
 public:
  std::map<String, String> answers;
  int Set(StringView key, const Value& value) override {
    answers[String(key)] = value.ToString();
    return 1;
  }
  Value Get(StringView key, const std::shared_ptr<TData>&) override {
    const auto found = answers.find(String(key));
    // An unlisted key answers with the collection's own mark for unknown information, not with an
    // empty text.
    return found == answers.end() ? Value(TGameInformationCollection::UNKNOWN_INFORMATION)
                                  : Value(found->second);
  }
};

std::shared_ptr<TLocalizedString> Localized(
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> texts) {
  auto text = std::make_shared<TLocalizedString>();
  // Set takes the text first and the language second, the reverse of the pairs given here.
  for (const auto& [language, value] : texts) text->Set(value, Value(language));
  return text;
}

}  // namespace

TEST_F(BroadcastMaterialTest, BroadcastCountsArePerOwnerAndSumForAnyOwner) {
  TBroadcastMaterialSource source;
  source.SetTimesBroadcasted(2, 3);
  source.SetTimesBroadcasted(1, 1);
  // The list is indexed by owner and grows when needed: owner 3 has 2 broadcasts, owner 1 has 1,
  // and the places between are 0. Asking with -1 adds them up to 3, while an owner beyond the end
  // has 0.
  EXPECT_EQ(source.timesBroadcasted, (std::vector<int32_t>{0, 1, 0, 2}));
  EXPECT_EQ(source.GetTimesBroadcasted(-1), 3);
  EXPECT_EQ(source.GetTimesBroadcasted(3), 2);
  EXPECT_EQ(source.GetTimesBroadcasted(9), 0);

  source.SetTimesBroadcasted(5, -2);  // a negative owner counts as owner 0
  EXPECT_EQ(source.GetTimesBroadcasted(0), 5);
  source.Initialize();
  EXPECT_EQ(source.timesBroadcasted, std::vector<int32_t>{0});
}

TEST_F(BroadcastMaterialTest, ALimitCountedDownToZeroIsExceeding) {
  TBroadcastMaterialSource source;
  source.SetBroadcastFlag(Flag::HAS_BROADCAST_LIMIT, true);
  // The flag alone sets no limit. A limit set to 0 means no limit, so it cannot be exceeded
  // either.
  source.SetBroadcastLimit(0);
  EXPECT_FALSE(source.HasBroadcastLimit());
  EXPECT_FALSE(source.isExceedingBroadcastLimit());

  source.SetBroadcastLimit(2);
  EXPECT_TRUE(source.HasBroadcastLimit());
  EXPECT_EQ(source.GetBroadcastLimitMax(), 2);
  EXPECT_FALSE(source.isExceedingBroadcastLimit());
  // Written directly, because SetBroadcastLimit would also replace the maximum. The remembered
  // maximum of 2 is what tells a used-up limit from no limit at all.
  source.broadcastLimit = 0;  // as a derived kind counts it down
  EXPECT_TRUE(source.isExceedingBroadcastLimit());
  EXPECT_EQ(source.GetBroadcastLimitMax(), 2);

  EXPECT_FALSE(source.HasBroadcastTimeSlot());
  // Setting the end alone is enough for a time slot to count as given.
  source.broadcastTimeSlotEnd = 4;
  EXPECT_TRUE(source.HasBroadcastTimeSlot());
}

TEST_F(BroadcastMaterialTest, TopicalityStaysBetweenZeroAndTheMaximum) {
  TTestSource source;
  source.maxTopicality = 0.8f;
  // A negative value means not set yet. The first read replaces it with the maximum and stores
  // that, which the next check reads from the field.
  source.topicality = -1;
  EXPECT_FLOAT_EQ(source.GetTopicality(), 0.8f);
  EXPECT_FLOAT_EQ(source.topicality, 0.8f);
  // The factor multiplies the current value: 0.8 times 0.5 is 0.4. The refresh by 3.0 would then
  // give 1.2 and is held at the maximum of 0.8.
  EXPECT_FLOAT_EQ(source.CutTopicality(0.5f), 0.4f);
  EXPECT_FLOAT_EQ(source.RefreshTopicality(3.0f), 0.8f);
  source.SetTopicality(-0.2f);
  EXPECT_FLOAT_EQ(source.topicality, 0.0f);
  source.topicality = 0.9f;  // above a lowered maximum: cut back when read
  EXPECT_FLOAT_EQ(source.GetAdTopicality(), 0.8f);
  EXPECT_FLOAT_EQ(source.GetProgrammeTopicality(), 0.8f);
}

TEST_F(BroadcastMaterialTest, FlagsAvailabilityAndControl) {
  TBroadcastMaterialSource source;
  source.setFlag(4 | 16, true);
  source.setFlag(4, false);
  EXPECT_EQ(source.flags, 16);
  // One common bit is enough: 16 is set and 1 is not, yet the combined question is answered with
  // true.
  EXPECT_TRUE(source.hasFlag(16 | 1));
  EXPECT_FALSE(source.hasFlag(4));

  EXPECT_TRUE(source.IsNewBroadcastPossible());
  source.SetControllable(false);
  // Control is stored the other way round, as a flag for not being controllable. This flag and the
  // one for not being available each prevent a new broadcast on their own.
  EXPECT_TRUE(source.hasBroadcastFlag(Flag::NOT_CONTROLLABLE));
  EXPECT_FALSE(source.IsNewBroadcastPossible());
  source.SetControllable(true);
  source.SetBroadcastFlag(Flag::NOT_AVAILABLE, true);
  EXPECT_TRUE(source.IsControllable());
  EXPECT_FALSE(source.IsAvailable());
  EXPECT_FALSE(source.IsNewBroadcastPossible());
}

TEST_F(BroadcastMaterialTest, ModifiersStoreOnlyWhatDiffersFromTheDefault) {
  TBroadcastMaterialSource source;
  // The value 1.0 is the default, so nothing is stored and the answer is false. A later read then
  // returns the default of the caller, here 0.25.
  EXPECT_FALSE(source.SetModifier(u"x", 1.0f));
  EXPECT_EQ(source.modifiers->Count(), 0);
  EXPECT_FLOAT_EQ(source.GetModifier(u"x", 0.25f), 0.25f);
  EXPECT_TRUE(source.SetModifier(u"x", 2.0f));
  // Names ignore upper and lower case, so this finds the stored 2.0 and reports that nothing
  // changed.
  EXPECT_FALSE(source.SetModifier(u"X", 2.0f));
  EXPECT_FLOAT_EQ(source.GetModifier(u"x"), 2.0f);
  source.modifiers = nullptr;
  EXPECT_FLOAT_EQ(source.GetModifier(u"x", 0.5f), 0.5f);
  // Storing works even without a modifier table: a new one is created.
  EXPECT_TRUE(source.SetModifier(u"x", 3.0f));
}

TEST_F(BroadcastMaterialTest, EffectsNeedAKnownTypeAndATrigger) {
  TBroadcastMaterialSource source;
  auto data = [](const char16_t* type, const char16_t* trigger) {
    auto record = TData::Create();
    record->AddString(u"type", type).AddString(u"trigger", trigger).AddNumber(u"value", 10);
    return record;
  };
  EXPECT_FALSE(source.AddEffectByData(nullptr));
  EXPECT_FALSE(source.AddEffectByData(data(u"NoSuchModifier", u"broadcastDone")));
  EXPECT_FALSE(source.AddEffectByData(data(u"ModifyChannelPublicImage", u"")));
  // The refused effects have not even created the list of entries; it comes with the first
  // accepted effect.
  EXPECT_EQ(source.effects->entries, nullptr);
  // The type is found in any case, and so is the trigger when the list is asked for.
  EXPECT_TRUE(source.AddEffectByData(data(u"modifychannelpublicimage", u"broadcastDone")));
  ASSERT_NE(source.effects->GetList(u"broadcastdone"), nullptr);
  EXPECT_EQ(source.effects->GetList(u"broadcastdone")->Count(), 1);
}

TEST_F(BroadcastMaterialTest, CopyBaseFromCopiesTextsModifiersAndEffects) {
  auto original = std::make_shared<TBroadcastMaterialSource>();
  original->title = Localized({{u"de", u"Titel"}, {u"en", u"Title"}});
  original->topicality = 0.3f;
  original->flags = 6;
  original->broadcastFlags = Flag::NOT_AVAILABLE;
  original->SetModifier(u"price", 1.5f);
  auto modifier = std::make_shared<TGameModifierBase>();
  original->modifiers->Add(u"nested", modifier);
  auto effect = TData::Create();
  effect->AddString(u"type", u"ModifyChannelPublicImage").AddString(u"trigger", u"t").AddNumber(u"value", 2);
  original->AddEffectByData(effect);

  TBroadcastMaterialSource copy;
  copy.CopyBaseFrom(original);
  ASSERT_NE(copy.title, nullptr);
  // The copy needs its own text object, or a later change of one title would change the other.
  EXPECT_NE(copy.title, original->title);
  EXPECT_EQ(copy.title->values, original->title->values);
  EXPECT_EQ(copy.description, nullptr);
  EXPECT_FLOAT_EQ(copy.GetModifier(u"price"), 1.5f);
  EXPECT_NE(copy.modifiers->Get(u"nested").Object(), modifier);  // a game modifier is copied
  EXPECT_NE(copy.modifiers->Get(u"nested").As<TGameModifierBase>(), nullptr);
  EXPECT_NE(copy.effects, original->effects);
  EXPECT_EQ(copy.effects->GetList(u"t")->Count(), 1);
  EXPECT_FLOAT_EQ(copy.topicality, 0.3f);
  EXPECT_EQ(copy.flags, 6);
  EXPECT_EQ(copy.broadcastFlags, Flag::NOT_AVAILABLE);

  // Copies a second time into the same object. What the original lacks must be removed from the
  // copy too, so its old modifiers and effects may not survive.
  original->modifiers = nullptr;
  original->effects = nullptr;
  copy.CopyBaseFrom(original);
  EXPECT_EQ(copy.modifiers, nullptr);
  EXPECT_EQ(copy.effects, nullptr);
  EXPECT_EQ(copy.GetDescription(), u"");
  EXPECT_EQ(copy.GetTitle(), u"Titel");
  TLocalizedString::SetCurrentLanguage(u"fr");
  EXPECT_EQ(copy.GetTitle(), u"Title");  // the fallback language
}

TEST_F(BroadcastMaterialTest, PlaceholdersAreAnsweredByInformationThenExpressionsOrKept) {
  auto provider = std::make_shared<TableProvider>();
  provider->answers[u"name"] = u"Testland";
  GetGameInformationCollection().AddProvider(u"map", provider);
  // The second entry answers a key that the provider also knows. Its text must not appear in the
  // result, which proves that the provider is asked first.
  InstallNamedExpression({{u"TIME_YEAR", u"1985"}, {u"map:name", u"from the expression"}});

  TBroadcastMaterialSource source;
  const auto text = Localized(
      {{u"de", u"%map:name% %TIME_YEAR% %unknown% %map:name%"}, {u"en", u"In %TIME_YEAR%: 50%% off %"}});
  // The repeated name is replaced both times and the unknown placeholder stays as written. In the
  // English text the percent signs that enclose no known name are kept. The result is a new
  // object; the given text remains unchanged.
  const auto result = source._ReplacePlaceholders(text);
  EXPECT_NE(result, text);
  EXPECT_EQ(result->values, (std::map<String, String>{{u"de", u"Testland 1985 %unknown% Testland"},
                                                      {u"en", u"In 1985: 50%% off %"}}));
  EXPECT_EQ(text->values.at(u"de"), u"%map:name% %TIME_YEAR% %unknown% %map:name%");
  // A missing text gives an empty one rather than null.
  EXPECT_TRUE(source._ReplacePlaceholders(nullptr)->values.empty());
}

TEST_F(BroadcastMaterialTest, SourceGUIDsHaveTheirPrefixes) {
  auto base = std::make_shared<TBroadcastMaterialSourceBase>();
  auto source = std::make_shared<TBroadcastMaterialSource>();
  auto material = std::make_shared<TTestMaterial>();
  EXPECT_EQ(base->GetGUID(), u"broadcastmaterialsource-base-" + IntToText(base->id));
  EXPECT_EQ(source->GetGUID(), u"broadcastmaterialsource-" + IntToText(source->id));
  EXPECT_EQ(material->GetGUID(), u"broadcastmaterial-base-" + IntToText(material->id));
}

TEST_F(BroadcastMaterialTest, UsedAsTypeFallsBackToTheMaterialType) {
  TTestMaterial material;
  material.setMaterialType(Type::PROGRAMME);
  EXPECT_EQ(material.useableAsType, Type::PROGRAMME);
  // Each use is added to the uses allowed so far, so the material can now serve as programme and
  // as advertisement.
  material.setUsedAsType(Type::ADVERTISEMENT);
  EXPECT_TRUE(material.isUsedAsType(Type::ADVERTISEMENT));
  EXPECT_EQ(material.useableAsType, Type::PROGRAMME | Type::ADVERTISEMENT);
  // Zero means no special use and falls back to the material's own type. The uses collected before
  // remain.
  material.setUsedAsType(0);
  EXPECT_EQ(material.usedAsType, Type::PROGRAMME);
  EXPECT_TRUE(material.isType(Type::PROGRAMME));
  EXPECT_EQ(material.getType(), Type::PROGRAMME);
  EXPECT_EQ(material.useableAsType, Type::PROGRAMME | Type::ADVERTISEMENT);
}

TEST_F(BroadcastMaterialTest, ProgrammedForTheNextDayOnlyWhenRunningPastMidnight) {
  struct Case {
    int32_t hour;
    int32_t blocks;
    int32_t day;
    bool programmed;
  };
  // The start is always on day 5. Three blocks from 21:00 fill the hours 21, 22 and 23 and end
  // with the day; from 22:00 the last block is hour 0 of day 6. Day 7 and day 4 are never touched.
  for (const Case& c : {Case{23, 3, 6, true}, Case{21, 3, 6, false}, Case{22, 3, 6, true},
                        Case{21, 3, 5, true}, Case{23, 3, 7, false}, Case{23, 3, 4, false}}) {
    TTestMaterial material;
    material.blocks = c.blocks;
    material.programmedDay = 5;
    material.programmedHour = c.hour;
    EXPECT_EQ(material.IsProgrammedForDay(c.day), c.programmed) << c.hour << " " << c.day;
  }
  TTestMaterial unplanned;
  // A material without a plan belongs to no day, even when asked for day -1.
  EXPECT_FALSE(unplanned.IsProgrammedForDay(-1));
  EXPECT_FALSE(unplanned.IsProgrammed());
  // Day and hour are both needed for a plan, and 0 is a valid value for each.
  unplanned.programmedDay = 0;
  EXPECT_FALSE(unplanned.IsProgrammed());
  unplanned.programmedHour = 0;
  EXPECT_TRUE(unplanned.IsProgrammed());
}

TEST_F(BroadcastMaterialTest, TopicalityCutModifierFallsFromOneToZero) {
  TTestMaterial material;
  EXPECT_FLOAT_EQ(material.GetTopicalityCutModifier(0), 1.0f);
  EXPECT_NEAR(material.GetTopicalityCutModifier(0.64f), 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(material.GetTopicalityCutModifier(0.9f), 0.0f);
  // The value drops fast at first: a quarter of the way to 0.64 already brings the factor from 1
  // down to about 0.21. Inputs above 0.64 stay at 0 and negative ones at 1.
  EXPECT_NEAR(material.GetTopicalityCutModifier(0.16f), 1 - std::atan(1.5) / std::atan(3.0), 1e-6);
  EXPECT_FLOAT_EQ(material.GetTopicalityCutModifier(-0.5f), 1.0f);
}

TEST_F(BroadcastMaterialTest, TheBaseMaterialsHooksDoNothingButStart) {
  auto material = std::make_shared<TTestMaterial>();
  EXPECT_EQ(material->GetTitle(), u"NO TITLE");
  EXPECT_EQ(material->GetDescription(), u"NO DESCRIPTION");
  // Without a source of its own, a material counts as its own source; another object of the same
  // kind does not match.
  EXPECT_TRUE(material->HasSource(material));
  EXPECT_FALSE(material->HasSource(std::make_shared<TTestMaterial>()));
  EXPECT_EQ(material->GetSource(), nullptr);
  EXPECT_EQ(material->GetReferenceID(), material->id);
  EXPECT_FALSE(material->BeginBroadcasting(1, 20, 5, nullptr));
  EXPECT_TRUE(material->isState(TBroadcastMaterial::STATE_RUNNING));
  EXPECT_FALSE(material->FinishBroadcasting(1, 20, 54, nullptr));
  // Finishing does not end the running state here; a derived kind that needs this has to set the
  // state itself.
  EXPECT_TRUE(material->isState(TBroadcastMaterial::STATE_RUNNING));
  material->setFlag(8, true);
  EXPECT_TRUE(material->hasFlag(8));
}
