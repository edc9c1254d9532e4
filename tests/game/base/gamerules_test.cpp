/*
 * Checks the rule set and the configuration of the game, two shared instances reached through
 * GetInstance or through GameRules() and GameConfig(). Defaults are compared by way of the type
 * records. Rules then change through AssignFromData, which reads developer keys from a TData
 * record, and through Reset, which restores nine fields before it applies devConfig. The remaining
 * tests cover the fields of the configuration, its float modifiers and the observed object.
 * Changes go to the shared instance, so a check that depends on defaults needs one that has not
 * been altered.
 */
#include "game/base/gamerules.h"

#include <gtest/gtest.h>

#include "Qelt/core/reflection.h"
#include "Qelt/platform/singleton.h"
#include "game/base/gameconfig.h"

namespace {

// Reads objects through their type records instead of their C++ members, so a member that was
// never registered shows up as missing.
class GameRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleReflection();
    InitModuleGameConfig();
    InitModuleGameRules();
  }
  static String FieldText(const ObjectPtr& object, StringView name) {
    // Looks the field up on the actual type of the object. An unknown name yields a readable text
    // instead of a null access, so the comparison fails with a clear value and the loop goes on.
    TField* field = TTypeId::ForObject(Value(object))->FindField(name);
    return field ? field->Get(object).ToString() : u"<no field>";
  }
  static std::vector<String> FieldNames(const ObjectPtr& object) {
    std::vector<String> names;
    // Keeps the order of EnumFields, which the tests compare along with the names.
    for (TField* field : TTypeId::ForObject(Value(object))->EnumFields()) names.push_back(field->Name());
    return names;
  }
};

// Expected floats go through FloatToText, so the tables need not spell out the digits of values
// such as 0.02f, which has no exact binary form.
String F(float value) { return FloatToText(value); }

}  // namespace

// The table serves two checks: the texts are the defaults and the sequence of names is the order
// of registration. A new rule has to be entered here at its proper place, or the comparison of
// names fails.
TEST_F(GameRulesTest, EveryRuleIsRegisteredInOrderWithItsDefault) {
  const std::vector<std::pair<String, String>> defaults = {
      {u"startMovieAmount", u"5"},
      {u"startSeriesAmount", u"1"},
      {u"startAdAmount", u"3"},
      {u"adjustRestartingPlayersToOtherPlayers", u"1"},
      {u"adjustRestartingPlayersToOtherPlayersQuote", F(1.0f)},
      {u"adjustRestartingPlayersToOtherPlayersPropertyCashRatio", F(0.25f)},
      {u"rizuzLoveToGetMasterKey", F(0.75f)},
      {u"maxAbonnementLevel", u"3"},
      {u"maxProgrammeLicencesInSuitcase", u"12"},
      {u"maxProgrammeLicencesPerFilter", u"60"},
      {u"maxScriptsInSuitcase", u"10"},
      {u"maxScripts", u"-1"},
      {u"maxProductionConceptsPerScript", u"8"},
      {u"worldSpeed", F(1.0f)},
      {u"worldTimeSpeedPresets", u""},  // an array, checked below
      {u"globalEntityWorldSpeedFactor", F(1.0f)},
      {u"elevatorSpeed", u"160"},
      {u"elevatorWaitAtFloorTime", u"1500"},
      {u"elevatorAnimSpeed", u"60"},
      {u"roomReRentTime", u"43200"},
      {u"onlyExactLiveProgrammeTimeAllowedInProgrammePlan", u"0"},
      {u"InRoomTimeSlowDownMod", F(1.0f)},
      {u"startProgrammeAmount", u"0"},
      {u"sentXRatedPenalty", u"25000"},
      {u"dailyBossVisit", u"1"},
      {u"adContractsPerPlayerMax", u"10"},
      {u"adContractInstancesMax", u"1"},
      {u"adContractPricePerSpotMax", u"1000000"},
      {u"adagencySortContractyBy", u"minaudience"},
      {u"stationConstructionTime", u"0"},
      {u"cableNetworkConstructionTime", u"0"},
      {u"stationIncreaseDailyMaintenanceCosts", u"0"},
      {u"stationDailyMaintenanceCostsPercentage", F(0.02f)},
      {u"stationDailyMaintenanceCostsPercentageTotalMax", F(0.3f)},
      {u"devConfig", u""},  // an empty record
  };
  const auto rules = TGameRules::GetInstance();
  std::vector<String> expectedNames;
  for (const auto& [name, text] : defaults) {
    expectedNames.push_back(name);
    // An empty text marks a rule whose value is not compared as text. Its name still takes part in
    // the check of the order.
    if (!text.empty()) {
      EXPECT_EQ(FieldText(rules, name), text) << ToUtf8(name);
    }
  }
  // Comparing the whole list catches a missing rule, an additional one and a changed order alike.
  EXPECT_EQ(FieldNames(rules), expectedNames);
  EXPECT_EQ(rules->worldTimeSpeedPresets, (std::vector<int32_t>{15, 30, 180, 600}));
  EXPECT_EQ(rules->devConfig->Count(), 0);
  // Compares addresses: the short accessor must lead to the same instance, not to a copy.
  EXPECT_EQ(&GameRules(), rules.get());
}

// Limits pull a number to the nearest end: the elevator speed stays within 50 to 240, so 500
// becomes 240 and 10 becomes 50. The price works differently: 0 or -5 is ignored and the current
// 1000000 remains.
TEST_F(GameRulesTest, AssignFromDataReadsTheDeveloperKeys) {
  struct Case {
    const char* label;
    // Writes the keys of the row into an empty record. A body that does nothing stands for a
    // record without the key.
    std::function<void(TData&)> fill;
    // The registered name of the rule to read back. It can be spelled differently from the key:
    // DEV_ADAGENCY_SORT_CONTRACTS_BY ends up in adagencySortContractyBy.
    const char16_t* field;
    String expected;
  };
  // Keys match in either case and numbers may arrive as text, as the row with dev_elevator_speed
  // shows. The wait time is held within 1000 to 2000, so 999 becomes 1000 and 1750 passes
  // unchanged. The penalty is an integer and drops the fraction, so 100.9 becomes 100. A boolean
  // may come as the text 1 or true, or from AddBool.
  const Case cases[] = {
      {"speed above the range", [](TData& d) { d.AddNumber(u"DEV_ELEVATOR_SPEED", 500); }, u"elevatorSpeed",
       u"240"},
      {"speed below the range", [](TData& d) { d.AddNumber(u"DEV_ELEVATOR_SPEED", 10); }, u"elevatorSpeed",
       u"50"},
      {"speed absent", [](TData&) {}, u"elevatorSpeed", u"160"},
      {"speed as text", [](TData& d) { d.AddString(u"dev_elevator_speed", u"200"); }, u"elevatorSpeed",
       u"200"},
      {"price 0 keeps", [](TData& d) { d.AddNumber(u"DEV_ADCONTRACT_PRICE_PER_SPOT_MAX", 0); },
       u"adContractPricePerSpotMax", u"1000000"},
      {"price -5 keeps", [](TData& d) { d.AddNumber(u"DEV_ADCONTRACT_PRICE_PER_SPOT_MAX", -5); },
       u"adContractPricePerSpotMax", u"1000000"},
      {"price replaces", [](TData& d) { d.AddNumber(u"DEV_ADCONTRACT_PRICE_PER_SPOT_MAX", 2000000); },
       u"adContractPricePerSpotMax", u"2000000"},
      {"sort key trimmed, lower case",
       [](TData& d) { d.AddString(u"DEV_ADAGENCY_SORT_CONTRACTS_BY", u" MinAudience "); },
       u"adagencySortContractyBy", u"minaudience"},
      {"sort key kept", [](TData&) {}, u"adagencySortContractyBy", u"minaudience"},
      {"wait time above", [](TData& d) { d.AddNumber(u"DEV_ELEVATOR_WAITTIME", 3000); },
       u"elevatorWaitAtFloorTime", u"2000"},
      {"wait time below", [](TData& d) { d.AddNumber(u"DEV_ELEVATOR_WAITTIME", 999); },
       u"elevatorWaitAtFloorTime", u"1000"},
      {"wait time inside", [](TData& d) { d.AddNumber(u"DEV_ELEVATOR_WAITTIME", 1750); },
       u"elevatorWaitAtFloorTime", u"1750"},
      {"anim speed below", [](TData& d) { d.AddNumber(u"DEV_ELEVATOR_ANIMSPEED", 20); }, u"elevatorAnimSpeed",
       u"30"},
      {"boss visit off", [](TData& d) { d.AddString(u"DEV_DAILY_BOSS_VISIT", u"0"); }, u"dailyBossVisit",
       u"0"},
      {"penalty", [](TData& d) { d.AddNumber(u"DEV_SENT_XRATED_PENALTY", 100.9); }, u"sentXRatedPenalty",
       u"100"},
      {"instances", [](TData& d) { d.AddNumber(u"DEV_ADCONTRACT_INSTANCES_MAX", 2); },
       u"adContractInstancesMax", u"2"},
      {"contracts", [](TData& d) { d.AddNumber(u"DEV_ADCONTRACTS_PER_PLAYER_MAX", 4); },
       u"adContractsPerPlayerMax", u"4"},
      {"construction time", [](TData& d) { d.AddNumber(u"DEV_STATION_CONSTRUCTION_TIME", 3); },
       u"stationConstructionTime", u"3"},
      {"boolean as text 1",
       [](TData& d) { d.AddString(u"DEV_STATION_INCREASE_DAILY_MAINTENANCE_COSTS", u"1"); },
       u"stationIncreaseDailyMaintenanceCosts", u"1"},
      {"boolean as text true",
       [](TData& d) { d.AddString(u"DEV_STATION_INCREASE_DAILY_MAINTENANCE_COSTS", u"true"); },
       u"stationIncreaseDailyMaintenanceCosts", u"1"},
      {"boolean stored with AddBool",
       [](TData& d) { d.AddBool(u"DEV_STATION_INCREASE_DAILY_MAINTENANCE_COSTS", 1); },
       u"stationIncreaseDailyMaintenanceCosts", u"1"},
      {"percentage", [](TData& d) { d.AddNumber(u"DEV_STATION_DAILY_MAINTENANCE_COSTS_PERCENTAGE", 0.05); },
       u"stationDailyMaintenanceCostsPercentage", F(0.05f)},
      {"total max",
       [](TData& d) { d.AddString(u"DEV_STATION_DAILY_MAINTENANCE_COSTS_PERCENTAGE_TOTAL_MAX", u"0.5"); },
       u"stationDailyMaintenanceCostsPercentageTotalMax", F(0.5f)},
  };
  for (const Case& c : cases) {
    // Drops the shared rules so that the next access starts from the defaults. Without this, the
    // row without a speed would find the 50 left by the row before it instead of 160. A reference
    // taken from GameRules() earlier does not refer to the new instance.
    InstanceSlot<TGameRules>::ResetForTests();
    auto data = TData::Create();
    c.fill(*data);
    EXPECT_TRUE(GameRules().AssignFromData(data)) << c.label;
    // Reading by name and as text lets one loop check integers, floats and strings.
    EXPECT_EQ(FieldText(TGameRules::GetInstance(), c.field), c.expected) << c.label;
  }
}

// A record without the key sets the construction time to 0 instead of leaving it alone. Applying a
// second, partial record therefore undoes a time that an earlier one had set.
TEST_F(GameRulesTest, TheConstructionTimeFallsToZeroWithoutItsKey) {
  GameRules().stationConstructionTime = 7;
  GameRules().elevatorSpeed = 200;
  EXPECT_TRUE(GameRules().AssignFromData(TData::Create()));
  EXPECT_EQ(GameRules().stationConstructionTime, 0);
  EXPECT_EQ(GameRules().elevatorSpeed, 200);  // the others keep their current value
  // False means there was no record at all. An empty record, as used above, counts as success.
  EXPECT_FALSE(GameRules().AssignFromData(nullptr));
}

// The nine fields first get values away from their defaults, so one that Reset leaves out is
// noticed. The order inside Reset matters too: if devConfig were applied before the defaults, the
// penalty would end at 25000 instead of 300.
TEST_F(GameRulesTest, ResetRestoresItsNineFieldsThenAppliesTheDeveloperConfig) {
  TGameRules& rules = GameRules();
  rules.dailyBossVisit = 0;
  rules.sentXRatedPenalty = 1;
  rules.elevatorSpeed = 51;
  rules.elevatorWaitAtFloorTime = 1001;
  rules.stationConstructionTime = 9;
  rules.adagencySortContractyBy = u"profit";
  rules.adContractInstancesMax = 5;
  rules.adContractsPerPlayerMax = 6;
  rules.adContractPricePerSpotMax = 7;
  // This field and startMovieAmount lie outside the nine. They serve as controls and must come
  // through Reset with 77 and 2.
  rules.elevatorAnimSpeed = 77;
  rules.startMovieAmount = 2;
  // The record belongs to the rules object and has to survive Reset, which reads it after
  // restoring the defaults.
  rules.devConfig->AddNumber(u"DEV_SENT_XRATED_PENALTY", 300);

  rules.Reset();
  EXPECT_EQ(rules.dailyBossVisit, 1);
  EXPECT_EQ(rules.sentXRatedPenalty, 300);  // from devConfig
  EXPECT_EQ(rules.elevatorSpeed, 160);
  EXPECT_EQ(rules.elevatorWaitAtFloorTime, 1500);
  // Both steps lead to 0 here: the restored default, and the assignment from a devConfig that
  // lacks the key.
  EXPECT_EQ(rules.stationConstructionTime, 0);
  EXPECT_EQ(rules.adagencySortContractyBy, u"minaudience");
  EXPECT_EQ(rules.adContractInstancesMax, 1);
  EXPECT_EQ(rules.adContractsPerPlayerMax, 10);
  EXPECT_EQ(rules.adContractPricePerSpotMax, 1000000);
  EXPECT_EQ(rules.elevatorAnimSpeed, 77);  // not reset
  EXPECT_EQ(rules.startMovieAmount, 2);
}

// The list fixes names and order of the registered fields, so adding, renaming or moving one means
// changing it here as well.
TEST_F(GameRulesTest, TheConfigurationHasItsFieldsAndDefaults) {
  const auto config = TGameConfig::GetInstance();
  EXPECT_EQ(FieldNames(config),
            (std::vector<String>{u"observerMode", u"observedObject", u"interfaceRect", u"nonInterfaceRect",
                                 u"isChristmasTime", u"KeepBankruptPlayerFinances", u"dateFormat", u"devGUID",
                                 u"_values", u"_modifiers"}));
  // The text gives x, y, width and height. The two areas meet without a gap: the upper one is 385
  // high, the lower one starts at y 385, and 385 + 215 makes 600.
  EXPECT_EQ(config->interfaceRect->SerializeTRectangleToString(), u"0,385,800,215");
  EXPECT_EQ(config->nonInterfaceRect->SerializeTRectangleToString(), u"0,0,800,385");
  EXPECT_EQ(config->KeepBankruptPlayerFinances, 1);
  EXPECT_EQ(config->dateFormat, u"d.m.y");
  // Has to come before the call of GetValues, because that call creates the record and the field
  // would no longer be null.
  EXPECT_EQ(config->_values, nullptr);
  EXPECT_EQ(config->GetValues(), config->GetValues());  // made once, on first use
  EXPECT_EQ(&GameConfig(), config.get());
}

TEST_F(GameRulesTest, ModifiersAreFloatsUnderCaseInsensitiveKeys) {
  TGameConfig& config = GameConfig();
  EXPECT_FLOAT_EQ(config.GetModifier(u"Price.Mod", 1.5f), 1.5f);
  // A lookup that finds nothing returns the default of the caller and must not create the store.
  // SetModifier does that when the first value arrives.
  EXPECT_EQ(config._modifiers, nullptr);
  config.SetModifier(u"PRICE.mod", 2.0f);
  EXPECT_FLOAT_EQ(config.GetModifier(u"price.MOD", 1.5f), 2.0f);
  EXPECT_FLOAT_EQ(config.GetModifier(u"other", 1.5f), 1.5f);
  // One entry after one write: the lookup of an absent key did not add its default to the store.
  EXPECT_EQ(config._modifiers->Count(), 1);
}

TEST_F(GameRulesTest, OnlyTheObservedObjectItselfIsObservedAndOnlyInObserverMode) {
  TGameConfig& config = GameConfig();
  // Two separate objects with the same numbers, so a comparison by content would take one for the
  // other. IsObserved has to go by identity.
  const auto figure = TRectangle::Create(1, 2, 3, 4);
  const auto equal = TRectangle::Create(1, 2, 3, 4);
  // The object is accepted and kept while observer mode is off. The queries hide it until then,
  // answering false and null.
  EXPECT_TRUE(config.SetObservedObject(figure));
  EXPECT_FALSE(config.IsObserved(figure));  // observer mode is off
  EXPECT_EQ(config.GetObservedObject(), nullptr);
  // Switching the mode on is enough to bring back the object stored above; it is not set a second
  // time.
  config.observerMode = 1;
  EXPECT_TRUE(config.IsObserved(figure));
  EXPECT_FALSE(config.IsObserved(equal));
  EXPECT_FALSE(config.IsObserved(nullptr));
  EXPECT_EQ(config.GetObservedObject(), figure);
}
