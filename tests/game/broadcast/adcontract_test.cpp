/*
 * Checks advertising contracts from their template to their end: minimum audience, prices,
 * quality, signing, deadlines, payment, broadcast effects and sorting. A contract reads its limits
 * and price bases from its template, and a player's reach times the audience share gives the total
 * minimum audience from which the prices follow. Signing stores these figures in the contract, and
 * from then on the owner gets the stored ones. The tests share global state (station maps, the
 * registry, the game rules, the world time), so reach and developer records must be set before the
 * figures are asked for.
 */
#include "game/broadcast/adcontract.h"

#include <gtest/gtest.h>

#include "Qelt/core/reflection.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/numeric.h"
#include "game/base/gamerules.h"
#include "game/base/playerdifficulty.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/broadcastevents.h"
#include "stationmaptest.h"
#include "support/eventrecorder.h"

namespace {

using Flag = ZVRBroadcastMaterialSourceFlag;

class AdContractTest : public StationMapTest {
 protected:
  AdContractTest() {
    InitModuleAdContract();
    // The population sets the highest undamped cost per thousand viewers and the scale on which a
    // minimum audience gains influence, so the expected prices below depend on it.
    Maps().population = 64000000;
  }

  // A template in the collection: minimum audience share, profit and penalty bases, spots, days.
  static std::shared_ptr<TAdContractBase> Template(float minAudienceBase = 0.1f, float profitBase = 12,
                                                   float penaltyBase = 12, int32_t spots = 1,
                                                   int32_t days = 3) {
    auto base = std::make_shared<TAdContractBase>();
    base->minAudienceBase = minAudienceBase;
    base->profitBase = profitBase;
    base->penaltyBase = penaltyBase;
    base->spotCount = spots;
    base->daysToFinish = days;
    GetAdContractBaseCollection().Add(base);
    return base;
  }
  static AdContractPtr Contract(const std::shared_ptr<TAdContractBase>& base) {
    // Create links the template and files the contract, which a bare make_shared does not do.
    return std::make_shared<TAdContract>()->Create(base);
  }
  // A station map of the player with that reach (no stations).
  static void SetReach(int32_t player, int32_t reach) { GetStationMap(player, 1)->reach = reach; }
  // The player's public image with the same value in every group of both genders.
  static void SetImage(int32_t player, float value) {
    // The average image comes out as the sum over both genders, so a value of 15 gives an average
    // of 30.
    TPublicImage::Create(player)->ImageValues->InitValue(value, value);
  }
  static std::shared_ptr<TData> RegistryDevConfig() {
    auto record = TData::Create();
    // Replaces an existing record, so keys that were added to an earlier one are gone after a
    // second call.
    GetRegistry()->Set(u"DEV_CONFIG", record);
    return record;
  }
  // Noon leaves half a day gone, which the deadline tests count on when they expect fractions such
  // as 0.125.
  static void SetDay(int32_t day) { GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(0, day, 12, 0, 0)); }
};

}  // namespace

TEST_F(AdContractTest, ANewContractHasTheDefaultsOfEveryRegisteredField) {
  auto contract = std::make_shared<TAdContract>();
  std::vector<String> fields;
  // Walks the fields through reflection, so adding, removing, renaming or reordering a registered
  // field changes this list. The figures start at -1, which marks them as not yet computed,
  // because 0 would be a valid amount.
  for (const auto& field : TTypeId::ForObject(Value(contract))->Fields()) {
    fields.push_back(field->Name() + u"=" + field->Get(contract).ToString());
  }
  EXPECT_EQ(fields,
            (std::vector<String>{u"base=", u"spotsSent=0", u"spotsPlanned=0", u"daySigned=-1", u"profit=-1",
                                 u"penalty=-1", u"infomercialProfit=-1", u"minAudience=-1",
                                 u"totalMinAudience=-1", u"attractiveness=-1.00000000",
                                 u"adAgencyClassification=0", u"stateTime=-1", u"state=0"}));
  EXPECT_EQ(contract->owner, 0);
  EXPECT_EQ(contract->GetGUID(), u"broadcastmaterialsource-adcontract-" + IntToText(contract->id));
}

// ---- Minimum audiences ----

TEST_F(AdContractTest, TheMinimumAudienceShareIsClampedAndScaledOnlyByTheRegistrysRecord) {
  // An argument of -1 stands for no argument and selects the template's share. The result is held
  // between 0 and 1: 1.5 becomes 1, and 0.1 x -1 becomes 0.
  struct Case {
    const char* label;
    float minAudienceBase;
    float argument;
    std::function<void()> setup;
    float share;
  };
  const std::vector<Case> cases = {
      {"above 1", 1.5f, -1, [] {}, 1.0f},
      {"the template's", 0.1f, -1, [] {}, 0.1f},
      {"an argument", 0.1f, 0.3f, [] {}, 0.3f},
      {"registry factor", 0.1f, -1,
       [] { RegistryDevConfig()->AddNumber(u"DEV_ADCONTRACT_MINAUDIENCEPERCENTAGE_MOD", 2); }, 0.2f},
      {"negative factor", 0.1f, -1,
       [] { RegistryDevConfig()->AddNumber(u"DEV_ADCONTRACT_MINAUDIENCEPERCENTAGE_MOD", -1); }, 0.0f},
      {"rules' record is not read", 0.1f, -1,
       [] { GameRules().devConfig->AddNumber(u"DEV_ADCONTRACT_MINAUDIENCEPERCENTAGE_MOD", 2); }, 0.1f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    // Both developer records are renewed for each case; otherwise the factor 2 of one case would
    // still act in the next.
    TRegistry::ResetForTests();
    GameRules().devConfig = TData::Create();
    test.setup();
    EXPECT_FLOAT_EQ(Contract(Template(test.minAudienceBase))->GetMinAudiencePercentage(test.argument),
                    test.share);
  }
}

// The target group narrows the raw minimum audience but not the total one, which stays at
// 1,000,000 x 0.1. An audience given as the third argument takes the place of the reach: 50,000 x
// 0.12 x 0.1 = 600.
TEST_F(AdContractTest, TheRawMinimumAudienceIsTheTargetGroupsPartOfTheReach) {
  SetReach(1, 1000000);
  auto base = Template(0.1f);
  base->limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES;
  const auto contract = Contract(base);
  EXPECT_EQ(contract->GetLimitedToTargetGroup(), ZVRTargetGroup::HOUSEWIVES);
  EXPECT_EQ(contract->GetRawMinAudienceForPlayer(1, false), 12000);  // 1,000,000 x 0.12 x 0.1
  EXPECT_EQ(contract->GetTotalRawMinAudienceForPlayer(1), 100000);
  EXPECT_EQ(contract->GetMinAudienceForPlayer(1, false), 12000);
  EXPECT_EQ(contract->GetTotalMinAudienceForPlayer(1, false), 100000);
  EXPECT_EQ(contract->GetRawMinAudienceForPlayer(1, false, 50000), 600);  // a given audience

  GameRules().devConfig->AddNumber(u"DEV_ADCONTRACT_RAWMINAUDIENCE_MOD", 0.5);
  EXPECT_EQ(contract->GetRawMinAudienceForPlayer(1, false), 6000);
}

TEST_F(AdContractTest, AShareOfZeroIsNoTargetGroupLimit) {
  SetReach(1, 1000000);
  auto base = Template(0.0f);
  base->limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES;
  const auto contract = Contract(base);
  EXPECT_EQ(contract->GetLimitedToTargetGroup(), 0);
  EXPECT_FALSE(contract->IsLimitedToTargetGroup(ZVRTargetGroup::HOUSEWIVES));
  EXPECT_EQ(contract->GetMinAudienceForPlayer(1, false), 0);
  RegistryDevConfig()->AddNumber(u"DEV_ADCONTRACT_LIMITED_TARGETGROUP_MULTIPLIER", 3);
  // The template is changed after the contract was made, and the unsigned contract follows at
  // once. The price rests on the total minimum audience of 100,000, not on the group's part: 12 x
  // 100 x 3 = 3,600, rounded to 3,750.
  base->minAudienceBase = 0.1f;
  EXPECT_EQ(contract->CalculatePricesForPlayer(12, 1, TAdContract::PRICETYPE_PENALTY), 3750);  // 1,200 x 3
  base->minAudienceBase = 0.0f;
  // No minimum audience: one thousand viewers at 12, not multiplied by 3 (36 would round to 50).
  EXPECT_EQ(contract->CalculatePricesForPlayer(12, 1, TAdContract::PRICETYPE_PENALTY), 25);
}

// Player 0 is the vendor, who has no map of his own. Over the two maps the average reach is
// 2,000,000, and a tenth of it is 200,000.
TEST_F(AdContractTest, TheVendorUsesTheAverageReachAndAPlayerWithoutAMapReachesNobody) {
  SetReach(1, 1000000);
  SetReach(2, 3000000);
  const auto contract = Contract(Template(0.1f));
  EXPECT_EQ(contract->GetRawMinAudienceForPlayer(0, true), 200000);
  EXPECT_EQ(contract->GetRawMinAudience(-1, true), 200000);  // the owner, the vendor
  EXPECT_EQ(contract->GetMinAudienceForPlayer(4, false), 0);
  EXPECT_EQ(contract->GetMinAudienceForPlayer(9, false), 0);  // beyond the maps
  // Even with nobody reached, the price counts one thousand viewers, so an offer is never free
  // here: 12 is rounded to 25.
  EXPECT_EQ(contract->GetProfitForPlayer(4, false), 25);      // the least price: 12 for one thousand
}

// ---- Prices ----

TEST_F(AdContractTest, TheCostPerThousandIsDampedAboveTheMaximumByTheInfluence) {
  EXPECT_DOUBLE_EQ(TAdContract::GetCPM(0, 15, 3), 0);
  EXPECT_DOUBLE_EQ(TAdContract::GetCPM(12, 15, 0), 12);
  EXPECT_DOUBLE_EQ(TAdContract::GetCPM(20, 15, 0), 20);  // the damping factor is 0 at influence 0
  const double damping = THelper::LogisticalInfluence_Euler(1, 3, 1);
  EXPECT_DOUBLE_EQ(TAdContract::GetCPM(100, 45, 1), 45 + 55 * (1 - damping));
  EXPECT_DOUBLE_EQ(TAdContract::GetCPM(100, 45, 40),
                   45 + 55 * (1 - THelper::LogisticalInfluence_Euler(40, 3, 1)));
}

TEST_F(AdContractTest, PricesFollowTheReachTheLimitsTheDeveloperFactorsAndTheDifficulty) {
  // Population 64,000,000: maxCPM 1,000,000 div 64,000 = 15. Reach 1,500,000 x 0.1: a total minimum
  // audience of 150,000, so the influence is 0 and a spot costs the base CPM x 150.
  struct Case {
    const char* label;
    std::function<void(TAdContractBase&)> setup;
    int32_t profit;
    int32_t penalty;
  };
  // Made once, but put into the collection inside its own case, after the shared state was reset.
  // The next reset takes it away again, so the later cases see the normal profit.
  auto hard = std::make_shared<TPlayerDifficulty>();
  hard->advertisementProfitMod = 2;
  // Developer and difficulty factors apply before rounding, spots after it. Difficulty 2 gives
  // 1,800 x 2 = 3,600, rounded to 3,750, where doubling the rounded 2,000 would give 4,000. Three
  // spots give 3 x 2,000 = 6,000. The capped case would cost 10,000 x 150 = 1,500,000 and is held
  // at 1,000,000.
  const std::vector<Case> cases = {
      {"CPM 12", [](TAdContractBase&) {}, 2000, 2000},  // 1,800 rounded
      {"CPM 20 above the maximum", [](TAdContractBase& base) { base.profitBase = base.penaltyBase = 20; },
       3000, 3000},
      {"genre", [](TAdContractBase& base) { base.limitedToProgrammeGenre = 3; }, 2750, 2750},  // 2,700
      {"genre 0 counts as none", [](TAdContractBase& base) { base.limitedToProgrammeGenre = 0; }, 2000, 2000},
      {"flag", [](TAdContractBase& base) { base.limitedToProgrammeFlag = 1; }, 2250, 2250},
      {"target group", [](TAdContractBase& base) { base.limitedToTargetGroup = 4; }, 2000, 2000},
      {"difficulty on the profit only",
       [&](TAdContractBase&) { GetPlayerDifficultyCollection().AddToPlayer(1, hard); }, 3750, 2000},
      {"three spots", [](TAdContractBase& base) { base.spotCount = 3; }, 6000, 6000},
      {"fixed price",
       [](TAdContractBase& base) {
         base.fixedPrice = 1;
         base.profitBase = 1000;
         base.spotCount = 3;
       },
       9000, 108},
      {"price cap", [](TAdContractBase& base) { base.profitBase = 10000; }, 1000000, 2000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    // The reset also discards what the fixture's constructor prepared, so the module and the
    // population have to be set up again before the reach and the template.
    ResetSharedState();
    InitModuleAdContract();
    Maps().population = 64000000;
    SetReach(1, 1500000);
    auto base = Template(0.1f);
    test.setup(*base);
    const auto contract = Contract(base);
    EXPECT_EQ(contract->GetProfitForPlayer(1, false), test.profit);
    EXPECT_EQ(contract->GetPenaltyForPlayer(1, false), test.penalty);
  }
  // No case may trigger the report about a low population, which the next test expects.
  EXPECT_TRUE(seams.console->lines.empty());
}

TEST_F(AdContractTest, APopulationOfAThousandOrLessIsReportedAndCountsAsAThousand) {
  Maps().population = 500;
  SetReach(1, 1500000);
  const auto contract = Contract(Template(0.1f, 2000000));
  // maxCPM 1,000,000 div 1; 2,000,000 is damped at the influence 150,000 div 1000 and capped.
  EXPECT_EQ(contract->CalculatePricesForPlayer(2000000, 1, TAdContract::PRICETYPE_PENALTY), 1000000);
  EXPECT_EQ(seams.console->lines, (std::vector<String>{u"StationMap Population too low: 500"}));
}

TEST_F(AdContractTest, TheLoadedCountryMapGivesThePopulation) {
  ASSERT_EQ(Load(u"toolmap.xml"), 1);
  // The thousands are divided as whole numbers: 1,000,000 / 21,840 is 45.8 and becomes 45. This is
  // why 46 counts as above the maximum further down and 44 does not.
  ASSERT_EQ(Maps().GetPopulation(), 21840000);  // maxCPM 1,000,000 div 21,840 = 45
  SetReach(1, 2184000);
  const auto contract = Contract(Template(0.1f));
  EXPECT_EQ(contract->GetTotalMinAudienceForPlayer(1, false), 220000);  // 218,400 rounded
  EXPECT_EQ(contract->GetProfitForPlayer(1, false), 2750);              // 12 x 220 = 2,640
  // The whole country: the total minimum audience reaches the population, so the influence is 1
  // and 46 is damped towards 45 (x 22,000 near the price cap).
  SetReach(1, 21840000);
  // With a share of 1 the minimum audience is the whole 21,840,000, rounded to 22,000,000, hence
  // the 22,000 thousands. 44 lies below the maximum and is not damped: 44 x 22,000 = 968,000.
  contract->GetBase()->minAudienceBase = 1.0f;
  const double cpm = TAdContract::GetCPM(46, 45, 1);
  EXPECT_EQ(contract->CalculatePricesForPlayer(46, 1, TAdContract::PRICETYPE_PENALTY),
            TFunctions::RoundToBeautifulValue(cpm * 22000));
  EXPECT_EQ(contract->CalculatePricesForPlayer(44, 1, TAdContract::PRICETYPE_PENALTY), 975000);  // 968,000
}

// Each developer key is read from one of the two records and ignored in the other. The profit,
// penalty and infomercial factors stand in the rules' record, yet act only while the registry has
// a record too, even an empty one. The raw minimum audience factor needs no registry record.
TEST_F(AdContractTest, TheDeveloperRecordsChangeExactlyTheirKeys) {
  struct Case {
    const char* key;
    bool inRules;        // GameRules().devConfig, else the registry's "DEV_CONFIG"
    bool registryThere;  // an (otherwise empty) registry record exists
    double value;
    std::function<double(TAdContract&)> measure;
    double expected;
  };
  const auto profit = [](TAdContract& c) { return c.GetProfitForPlayer(1, false); };
  const auto penalty = [](TAdContract& c) { return c.GetPenaltyForPlayer(1, false); };
  const auto infomercial = [](TAdContract& c) { return c.GetInfomercialProfitForPlayer(1, false); };
  const auto quality = [](TAdContract& c) { return c.GetRawQualityForPlayer(1); };
  const auto share = [](TAdContract& c) { return c.GetMinAudiencePercentage(); };
  const auto raw = [](TAdContract& c) { return c.GetTotalRawMinAudienceForPlayer(1); };
  // The template's quality of 0.1 weighs 0.7 and the audience part 0.15. The five summands are the
  // steps that a total minimum audience of 150,000 has reached, together 0.21; the minimum image
  // is 0 and adds nothing.
  const double plainQuality = 0.7 * 0.1f + 0.15 * (0.05 + 0.01 + 0.025 + 0.05 + 0.075);
  // The place of a factor shows in the result. The price factor 2 acts before rounding (3,600
  // becomes 3,750), while the profit factor 2 acts on the rounded price (2,000 becomes 4,000).
  const std::vector<Case> cases = {
      {"", false, false, 0, profit, 2000},
      {"", false, true, 0, profit, 2000},
      {"DEV_ADCONTRACT_PRICE_MOD", false, true, 2, profit, 3750},
      {"DEV_ADCONTRACT_PRICE_MOD", true, true, 2, profit, 2000},
      {"DEV_ADCONTRACT_PROFIT_MOD", true, true, 2, profit, 4000},
      {"DEV_ADCONTRACT_PROFIT_MOD", true, false, 2, profit, 2000},
      {"DEV_ADCONTRACT_PROFIT_MOD", false, true, 2, profit, 2000},
      {"DEV_ADCONTRACT_PENALTY_MOD", true, true, 0.5, penalty, 1000},
      {"DEV_ADCONTRACT_PENALTY_MOD", true, false, 0.5, penalty, 2000},
      {"DEV_ADCONTRACT_INFOMERCIAL_PROFIT_MOD", true, true, 3, infomercial, 1500},
      {"DEV_ADCONTRACT_INFOMERCIAL_PROFIT_MOD", true, false, 3, infomercial, 500},
      {"DEV_ADCONTRACT_RAWQUALITY_MOD", false, true, 0.5, quality, plainQuality * 0.5},
      {"DEV_ADCONTRACT_RAWQUALITY_MOD", true, true, 0.5, quality, plainQuality},
      {"DEV_ADCONTRACT_MINAUDIENCEPERCENTAGE_MOD", false, true, 0.5, share, 0.05},
      {"DEV_ADCONTRACT_RAWMINAUDIENCE_MOD", true, false, 2, raw, 300000},
      {"DEV_ADCONTRACT_RAWMINAUDIENCE_MOD", false, true, 2, raw, 150000},
      {"DEV_ADCONTRACT_LIMITED_GENRE_MULTIPLIER", false, false, 2, penalty, 2000},  // not limited
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.key) + (test.inRules ? " rules" : " registry") +
                 (test.registryThere ? " present" : " absent"));
    TRegistry::ResetForTests();
    GameRules().devConfig = TData::Create();
    SetReach(1, 1500000);
    auto base = Template(0.1f);
    base->infomercialProfitBase = 500;
    const auto contract = Contract(base);
    // Puts the empty record in place first. When the key belongs to the registry, the call below
    // replaces it with a fresh one that then receives the value.
    if (test.registryThere) RegistryDevConfig();
    if (*test.key) {
      const auto record = test.inRules ? GameRules().devConfig : RegistryDevConfig();
      record->AddNumber(FromUtf8(test.key), test.value);
    }
    // A tolerance is needed because the quality and share cases compare float results with double
    // expressions.
    EXPECT_NEAR(test.measure(*contract), test.expected, 1e-6);
  }
}

// The infomercial base is taken as a fixed amount unless the template says otherwise, so 12 stays
// 12. When it is priced, it is 12 x 150 = 1,800, rounded to 2,000; the five spots play no part.
TEST_F(AdContractTest, TheInfomercialRevenueBaseIsFixedOrPricedAndNotMultipliedBySpots) {
  SetReach(1, 1500000);
  auto base = Template(0.1f, 12, 12, 5);
  base->infomercialProfitBase = 12;
  const auto contract = Contract(base);
  EXPECT_EQ(contract->GetInfomercialProfitForPlayer(1, false), 12);
  base->fixedInfomercialProfit = 0;
  EXPECT_EQ(contract->GetInfomercialProfitForPlayer(1, false), 2000);
}

// ---- Quality and revenue per viewer ----

TEST_F(AdContractTest, QualityComesFromTheTemplateTheMinimumAudienceAndTheImage) {
  SetReach(1, 200000);
  auto base = Template(0.1f);  // a minimum audience of 20,000
  base->quality = 0.5f;
  base->minImage = 0.2f;
  const auto contract = Contract(base);
  // 0.7 x 0.5 for the template, 0.15 x 0.135 for the four steps reached by 20,000 viewers and 0.15
  // x 0.2 for the image make 0.40025.
  EXPECT_NEAR(contract->GetRawQualityForPlayer(1), 0.40025, 1e-6);
  base->infomercialTopicality = 0.5f;
  // Topicality enters squared and can take away at most three quarters: 0.5 gives 0.25 + 0.75 x
  // 0.25 = 0.4375 of the raw quality.
  EXPECT_NEAR(contract->GetQualityForPlayer(1), 0.40025 * (0.25 + 0.75 * 0.25), 1e-6);

  SetReach(1, 80000000);  // 8,000,000: every step, 1.0 in all
  EXPECT_NEAR(contract->GetRawQualityForPlayer(1), 0.7 * 0.5 + 0.15 * 1.0 + 0.15 * 0.2, 1e-6);

  base->quality = 0;
  base->minImage = 0;
  // The first step of 0.05 counts even without any audience, which leaves 0.15 x 0.05 = 0.0075,
  // below the floor of 0.01.
  SetReach(1, 0);
  EXPECT_FLOAT_EQ(contract->GetRawQualityForPlayer(1), 0.01f);  // 0.0075 held at the floor
  base->infomercialTopicality = 0;
  // The floor holds after the topicality as well; a quarter of 0.01 would be 0.0025.
  EXPECT_FLOAT_EQ(contract->GetQualityForPlayer(1), 0.01f);
}

// The revenue base is per thousand viewers, so 2,000 gives 2 for each. The loss grows evenly with
// the missing topicality up to 90 percent: at 0.5 the factor is 1 - 0.9 x 0.5 = 0.55. A template
// that does not allow infomercials earns nothing.
TEST_F(AdContractTest, AnInfomercialEarnsLessPerViewerAsItsTopicalityWearsOff) {
  auto base = Template();
  base->infomercialProfitBase = 2000;  // 2 per viewer when fresh
  const auto contract = Contract(base);
  EXPECT_FLOAT_EQ(contract->GetPerViewerRevenueForPlayer(1), 2.0f);
  base->infomercialTopicality = 0.5f;
  EXPECT_FLOAT_EQ(contract->GetPerViewerRevenueForPlayer(1), 2.0f * 0.55f);
  base->infomercialTopicality = 0;
  EXPECT_FLOAT_EQ(contract->GetPerViewerRevenueForPlayer(1), 2.0f * 0.1f);
  // The topicality is measured against its maximum, and a maximum of 0 must not lead to a division
  // by zero.
  base->infomercialMaxTopicality = 0;  // no maximum: the whole loss
  base->infomercialTopicality = 1;
  EXPECT_FLOAT_EQ(contract->GetPerViewerRevenueForPlayer(1), 2.0f * 0.1f);
  base->infomercialAllowed = 0;
  EXPECT_FLOAT_EQ(contract->GetPerViewerRevenueForPlayer(1), 0.0f);
}

// No target group still has a name of its own, whereas no genre and no flag give an empty text.
// Combined bits are listed one by one, separated by commas. An argument replaces the template's
// target group for that call.
TEST_F(AdContractTest, LimitsAreNamedByTheirLocalizationKeys) {
  auto base = Template(0.1f);
  const auto contract = Contract(base);
  EXPECT_EQ(contract->GetLimitedToTargetGroupString(), u"TARGETGROUP_NONE");
  EXPECT_EQ(contract->GetLimitedToGenreString(), u"");
  EXPECT_EQ(contract->GetLimitedToProgrammeFlagString(), u"");
  base->limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES | ZVRTargetGroup::WOMEN;
  base->limitedToProgrammeGenre = 400;
  base->limitedToProgrammeFlag = ZVRProgrammeDataFlag::LIVE | ZVRProgrammeDataFlag::PAID;
  EXPECT_EQ(contract->GetLimitedToTargetGroupString(), u"TARGETGROUP_housewives, TARGETGROUP_women");
  EXPECT_EQ(contract->GetLimitedToTargetGroupString(ZVRTargetGroup::MEN), u"TARGETGROUP_men");
  EXPECT_EQ(contract->GetLimitedToGenreString(), u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(400));
  EXPECT_EQ(contract->GetLimitedToProgrammeFlagString(), u"PROGRAMME_FLAG_live, PROGRAMME_FLAG_paid");
}

// ---- Creation, the template link and texts ----

TEST_F(AdContractTest, ACreatedContractIsFiledAndListedByItsTemplateUntilRemoved) {
  auto first = Template();
  auto second = Template();
  const auto contract = Contract(first);
  const String guid = contract->GetGUID();
  EXPECT_EQ(GetAdContractCollection().GetByGUID(guid), contract);
  EXPECT_TRUE(first->IsCurrentlyUsedByContract(guid));
  // Changing the template moves the GUID from the old list to the new one; if it stayed behind,
  // the first template would still look used.
  contract->SetBase(second);
  EXPECT_FALSE(first->IsCurrentlyUsedByContract(guid));
  EXPECT_TRUE(second->IsCurrentlyUsedByContract(guid));
  // Remove undoes the link to the template alone. The contract stays in its collection until the
  // caller takes it out.
  EXPECT_EQ(contract->Remove(), 1);
  EXPECT_FALSE(second->IsCurrentlyUsedByContract(guid));
  EXPECT_EQ(GetAdContractCollection().GetByGUID(guid), contract);  // the caller removes it there
}

TEST_F(AdContractTest, AContractShowsTheTemplatesTextsAndAvailabilityUnlessItHasItsOwn) {
  auto base = Template();
  base->title = std::make_shared<TLocalizedString>();
  base->title->Set(u"Soap");
  base->description = std::make_shared<TLocalizedString>();
  base->description->Set(u"Clean");
  const auto contract = Contract(base);
  EXPECT_EQ(contract->GetTitle(), u"Soap");
  EXPECT_EQ(contract->GetDescription(), u"Clean");
  contract->title = std::make_shared<TLocalizedString>();
  contract->title->Set(u"Own soap");
  EXPECT_EQ(contract->GetTitle(), u"Own soap");

  EXPECT_TRUE(contract->IsAvailable());
  // The flag is tested on the contract and on its template, and either one is enough to make the
  // contract unavailable. It is cleared again so that the next check depends on the template
  // alone.
  contract->SetBroadcastFlag(Flag::NOT_AVAILABLE, true);
  EXPECT_FALSE(contract->IsAvailable());
  contract->SetBroadcastFlag(Flag::NOT_AVAILABLE, false);
  base->SetBroadcastFlag(Flag::NOT_AVAILABLE, true);
  EXPECT_FALSE(contract->IsAvailable());
  EXPECT_FALSE(std::make_shared<TAdContract>()->IsAvailable());  // no template
}

// ---- Signing and the cache ----

TEST_F(AdContractTest, SigningStoresTheFiguresWhichOnlyTheOwnerGetsFromTheCache) {
  SetReach(1, 1500000);
  SetReach(2, 3000000);
  const auto contract = Contract(Template(0.1f));
  EXPECT_EQ(contract->GetProfitForPlayer(1, false), 2000);
  // The figures may differ from player to player while the contract is on offer, so computing them
  // must leave the stored fields at -1.
  EXPECT_EQ(contract->profit, -1);  // offers compute without storing

  ASSERT_TRUE(contract->Sign(1, 10));
  EXPECT_EQ(
      std::vector<int32_t>({contract->owner, contract->daySigned, contract->profit, contract->penalty,
                            contract->infomercialProfit, contract->minAudience, contract->totalMinAudience}),
      std::vector<int32_t>({1, 10, 2000, 2000, 0, 150000, 150000}));
  EXPECT_TRUE(contract->IsSigned());

  // Doubling the reach after signing tells cached values from computed ones: a fresh price would
  // be 12 x 300 = 3,600, rounded to 3,750.
  SetReach(1, 3000000);
  EXPECT_EQ(contract->GetProfitForPlayer(1, false), 2000);  // cached for the owner
  EXPECT_EQ(contract->GetProfit(), 2000);
  EXPECT_EQ(contract->GetMinAudience(), 150000);
  EXPECT_EQ(contract->GetTotalMinAudienceForPlayer(1, true), 300000);  // invalidated: afresh, not stored
  EXPECT_EQ(contract->GetProfitForPlayer(1, true), 2000);  // from the stored total minimum audience
  EXPECT_EQ(contract->profit, 2000);
  EXPECT_EQ(contract->GetProfitForPlayer(2, false), 3750);  // another player: computed

  EXPECT_FALSE(contract->Sign(1, 12));
  EXPECT_FALSE(contract->Sign(1, 12, true));  // force does not skip the owner test
  EXPECT_EQ(contract->daySigned, 10);
  EXPECT_EQ(contract->profit, 2000);
  // Without force, a contract that already has an owner is refused to another player. With force
  // it changes hands, and a day of -1 stands for the current day.
  EXPECT_FALSE(contract->Sign(2, 12));  // signed: not available to sign
  EXPECT_TRUE(contract->Sign(2, -1, true));
  EXPECT_EQ(contract->profit, 3750);  // the new owner's figures, not the first owner's
  EXPECT_EQ(contract->totalMinAudience, 300000);
  EXPECT_EQ(contract->daySigned, GetWorldTime().GetDay());
}

TEST_F(AdContractTest, OnlyAChannelWhoseImageReachesTheMinimumImageMaySign) {
  auto base = Template();
  base->minImage = 0.3f;
  // The template keeps the minimum image as a fraction and the channel's image is in percent, so
  // 0.3 is compared with 30. The comparison tolerates the small error of the float sum; otherwise
  // player 1 would be refused at exactly the minimum.
  SetImage(1, 15);    // average 30 (a float sum a little below)
  SetImage(2, 14.5);  // average 29
  ASSERT_FLOAT_EQ(GetPublicImageOfPlayer(1)->GetAverageImage(), 30.0f);
  EXPECT_FALSE(IsImageBelowMinimum(0.3f, 30.0f));
  EXPECT_TRUE(IsImageBelowMinimum(0.3f, 29.99f));
  const auto contract = Contract(base);
  EXPECT_TRUE(contract->IsAvailableToSign(1));
  EXPECT_FALSE(contract->IsAvailableToSign(2));
  EXPECT_FALSE(contract->IsAvailableToSign(3));  // no image: 0
  EXPECT_FALSE(contract->Sign(2));
  EXPECT_EQ(contract->owner, 0);
  EXPECT_TRUE(contract->Sign(2, -1, true));  // force skips the image test
  base->minImage = 0;
  // With no minimum image, even a player who has no public image may sign.
  EXPECT_TRUE(Contract(base)->IsAvailableToSign(3));
}

// ---- Deadlines ----

TEST_F(AdContractTest, DeadlinesCountWholeDaysFromTheSigningDay) {
  const auto contract = Contract(Template(0.1f, 12, 12, 1, 3));
  SetDay(10);
  EXPECT_EQ(contract->GetDaysLeft(), 3);  // unsigned: the days to finish
  EXPECT_EQ(contract->GetEndTime(), TruncToLong(GetWorldTime().MakeTime(0, 14, 0, 0, 0)));
  // An unsigned contract starts now, so its deadline moves along with the clock and no time is
  // ever gone.
  EXPECT_EQ(contract->GetStartTime(), TruncToLong(GetWorldTime().GetTimeGone()));
  EXPECT_FLOAT_EQ(contract->GetTimeGonePercentage(), 0.0f);

  SetReach(1, 1000);
  ASSERT_TRUE(contract->Sign(1, 10));
  EXPECT_EQ(contract->GetDaysLeft(10), 3);
  EXPECT_EQ(contract->GetDaysLeft(13), 0);
  EXPECT_EQ(contract->GetDaysLeft(14), -1);
  const int64_t day = 24 * 3600;
  EXPECT_EQ(contract->GetEndTime(), 14 * day);
  EXPECT_EQ(contract->GetStartTime(), 10 * day);
  EXPECT_EQ(contract->GetTimeLeft(), 3 * day + day / 2);  // now: day 10, 12:00
  EXPECT_EQ(contract->GetTimeLeft(13 * day), day);
  // Half a day of the four is gone: 0.5 / 4 = 0.125.
  EXPECT_FLOAT_EQ(contract->GetTimeGonePercentage(), 0.125f);
  EXPECT_FLOAT_EQ(contract->GetTimeGonePercentage(14 * day), 1.0f);
  SetDay(12);
  EXPECT_EQ(contract->GetDaysLeft(), 1);
}

// ---- Spots, ending and events ----

TEST_F(AdContractTest, SentSpotsAreAnnouncedOnlyWhenTheyChange) {
  EventRecorder events;
  // The recorder has to listen before the first change, or that event would be missed.
  events.Listen(AdContractEvent::kOnSetSpotsSent);
  const auto contract = Contract(Template(0.1f, 12, 12, 3));
  EXPECT_TRUE(contract->SetSpotsSent(2));
  // Setting the same number again returns false and raises no event, so the count below stays at
  // 1.
  EXPECT_FALSE(contract->SetSpotsSent(2));
  ASSERT_EQ(events.Count(u"adcontract.onsetspotssent"), 1);
  EXPECT_EQ(events.Last().sender.As<TAdContract>(), contract);
  EXPECT_EQ(contract->GetSpotsToSend(), 1);
  EXPECT_FALSE(contract->isSuccessful());
  contract->SetSpotsSent(3);
  EXPECT_TRUE(contract->isSuccessful());
  contract->SetSpotsPlanned(2);
  EXPECT_EQ(contract->GetSpotsPlanned(), 2);
}

TEST_F(AdContractTest, FinishingPaysTheProfitOnceButReleasesTheTemplateEachTime) {
  EventRecorder events;
  events.Listen(AdContractEvent::kOnFinish).Listen(AdContractEvent::kOnFail);
  SetReach(1, 1500000);
  auto base = Template(0.1f, 12, 20);
  const auto contract = Contract(base);
  ASSERT_TRUE(contract->Sign(1, 10));
  const int64_t time = TruncToLong(GetWorldTime().MakeTime(0, 12, 8, 0, 0));
  // Payment goes into the book of the day contained in the given time, here day 12, not the
  // signing day 10.
  const auto book = GetPlayerFinance(1, 12);
  ASSERT_TRUE(book);

  contract->Finish(time);
  EXPECT_TRUE(contract->IsCompleted());
  EXPECT_EQ(contract->stateTime, time);
  EXPECT_EQ(book->income_ads, 2000);
  EXPECT_FALSE(base->IsCurrentlyUsedByContract(contract->GetGUID()));

  // The GUID is put back by hand so that the release by the second Finish can be seen at all. That
  // call changes neither the money nor the state time, and it raises no event.
  base->AddCurrentlyUsedByContract(contract->GetGUID());
  contract->Finish(time + 60);
  EXPECT_EQ(book->income_ads, 2000);
  EXPECT_EQ(contract->stateTime, time);
  EXPECT_FALSE(base->IsCurrentlyUsedByContract(contract->GetGUID()));

  contract->Fail(time + 120);  // does not look at the state
  EXPECT_TRUE(contract->IsFailed());
  // The penalty base is 20, so the fine is 20 x 150 = 3,000 and cannot be confused with the profit
  // of 2,000.
  EXPECT_EQ(book->expense_penalty, 3000);
  EXPECT_EQ(contract->stateTime, time + 120);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"adcontract.onfinish", u"adcontract.onfail"}));
  EXPECT_EQ(events.Events()[0].data->GetLong(u"time"), time);
  EXPECT_EQ(events.Events()[1].sender.As<TAdContract>(), contract);

  Contract(base)->Finish(time);  // the vendor's offer: nothing to book, no crash
}

// ---- Broadcast hooks ----

namespace {

// Logs "name:playerID:holder" for every update: holder is the data key that holds the contract.
class LoggingModifier : public TGameModifierBase {
 public:
  LoggingModifier(std::vector<String>& log, StringView name) : log_(log) {
    GetData()->AddString(u"_name", String(name));
  }
  int32_t Update(const std::shared_ptr<TData>& params) override {
    // The begin hooks pass the contract under "contract" and the finish hooks under "source".
    // Effects that look for it must know which hook ran them, so the key is part of the log line.
    const String holder = params->Get(u"contract").IsObject() ? u"contract" : u"source";
    log_.push_back(GetName() + u":" + IntToText(params->GetInt(u"playerID")) + u":" + holder);
    return 1;
  }

 private:
  std::vector<String>& log_;
};

}  // namespace

TEST_F(AdContractTest, BroadcastsRunTheTemplatesEffectsWithTheFirstTimeOnesOncePerFlag) {
  auto base = Template();
  std::vector<String> log;
  // One modifier per trigger, named after it, so the log shows both which triggers fired and in
  // what order: the first-time effects run before the general ones.
  for (StringView trigger : {u"broadcastFirstTime", u"broadcast", u"broadcastFirstTimeDone", u"broadcastDone",
                             u"broadcastFirstTimeInfomercial", u"broadcastInfomercial",
                             u"broadcastFirstTimeInfomercialDone", u"broadcastInfomercialDone"}) {
    base->effects->AddEntry(trigger, std::make_shared<LoggingModifier>(log, trigger));
  }
  const auto contract = Contract(base);
  // Clears the log before each broadcast, so each expectation covers a single call. A "-" marks a
  // type that the hook did not handle, as with news, and tells it from a handled call that had no
  // effects to run.
  const auto run = [&](int32_t type, bool finish) {
    log.clear();
    const int32_t handled =
        finish ? contract->doFinishBroadcast(2, type) : contract->doBeginBroadcast(2, type);
    if (!handled) log.push_back(u"-");
    return log;
  };
  using Type = ZVRBroadcastMaterialType;
  using Log = std::vector<String>;
  EXPECT_EQ(run(Type::ADVERTISEMENT, false),
            (Log{u"broadcastFirstTime:2:contract", u"broadcast:2:contract"}));
  EXPECT_EQ(run(Type::ADVERTISEMENT, false), (Log{u"broadcast:2:contract"}));
  EXPECT_EQ(run(Type::ADVERTISEMENT, true),
            (Log{u"broadcastFirstTimeDone:2:source", u"broadcastDone:2:source"}));
  EXPECT_EQ(run(Type::ADVERTISEMENT, true), (Log{u"broadcastDone:2:source"}));
  // The first-time marks are kept on the template, not on the contract, and infomercials have
  // their own. An advertisement therefore does not use up the first infomercial.
  EXPECT_TRUE(base->hasBroadcastFlag(Flag::BROADCAST_FIRST_TIME | Flag::BROADCAST_FIRST_TIME_DONE));
  EXPECT_FALSE(base->hasBroadcastFlag(Flag::BROADCAST_FIRST_TIME_SPECIAL));

  // The count alone suppresses the first-time effect, and the mark stays unset. After the count is
  // back at 0, the effect runs and the mark is set.
  base->SetTimesBroadcastedAsInfomercial(1, 0);  // already broadcast: never a first time
  EXPECT_EQ(run(Type::PROGRAMME, false), (Log{u"broadcastInfomercial:2:contract"}));
  EXPECT_FALSE(base->hasBroadcastFlag(Flag::BROADCAST_FIRST_TIME_SPECIAL));
  base->SetTimesBroadcastedAsInfomercial(0, 0);
  EXPECT_EQ(run(Type::PROGRAMME, false),
            (Log{u"broadcastFirstTimeInfomercial:2:contract", u"broadcastInfomercial:2:contract"}));
  EXPECT_EQ(run(Type::PROGRAMME, true),
            (Log{u"broadcastFirstTimeInfomercialDone:2:source", u"broadcastInfomercialDone:2:source"}));
  EXPECT_EQ(run(Type::NEWS, false), (Log{u"-"}));
}

// ---- Values for the computer player ----

TEST_F(AdContractTest, WeightsAndPressuresOfAContractWithoutSpotsOrWithAllSentAreZero) {
  // Without spots, the weights and pressures would divide by zero; they give 0 instead.
  const auto empty = Contract(Template(0.1f, 12, 12, 0));
  EXPECT_EQ(std::vector<float>({empty->GetFinanceWeight(), empty->GetPressure(), empty->GetCurrentPressure(),
                                empty->GetSpotsToSendPercentage(), empty->GetAcuteness()}),
            std::vector<float>(5, 0.0f));
  EXPECT_EQ(empty->SendMinimalBlocksToday(), 0);

  SetReach(1, 1500000);
  SetDay(10);
  const auto contract = Contract(Template(0.1f, 12, 12, 3));
  ASSERT_TRUE(contract->Sign(1, 10));
  EXPECT_FLOAT_EQ(contract->GetFinanceWeight(), 4000.0f);  // (6,000 + 6,000) div 3
  // GetPressure divides by all the spots of the contract, in whole seconds, before the conversion
  // to float. GetCurrentPressure divides by the spots still to send, hence the separate check once
  // all three are sent.
  EXPECT_FLOAT_EQ(contract->GetPressure(), static_cast<float>(contract->GetTimeLeft() / 3));
  contract->SetSpotsSent(3);
  EXPECT_FLOAT_EQ(contract->GetCurrentPressure(), 0.0f);
  EXPECT_FLOAT_EQ(contract->GetAcuteness(), 0.0f);
  EXPECT_EQ(contract->SendMinimalBlocksToday(), 0);
  contract->SetAttractiveness(0.5f);
  EXPECT_FLOAT_EQ(contract->GetAttractiveness(), 0.5f);
}

// Early on, one spot a day is enough. On day 12 two days remain including today, and 5 / 2 is
// rounded up to 3. Day 13 is the last and takes all 5; on day 14 it is too late and nothing is
// asked for.
TEST_F(AdContractTest, TheSpotsToSendTodaySpreadOverTheLastDaysAndTheAcutenessGrows) {
  SetReach(1, 1000);
  const auto contract = Contract(Template(0.1f, 12, 12, 5, 3));
  ASSERT_TRUE(contract->Sign(1, 10));
  struct Case {
    int32_t day;
    int32_t spots;
  };
  for (const Case test : {Case{10, 1}, Case{11, 1}, Case{12, 3}, Case{13, 5}, Case{14, 0}}) {
    SCOPED_TRACE(test.day);
    SetDay(test.day);
    EXPECT_EQ(contract->SendMinimalBlocksToday(), test.spots);
  }
  EXPECT_FLOAT_EQ(contract->GetAcuteness(), 0.0f);  // overdue
  SetDay(12);                                       // noon: 2.5 of 4 days gone
  // The elapsed share enters as a cube times the spots left, so the value stays low for long and
  // climbs steeply near the end: 0.625 cubed x 5 is about 1.22.
  EXPECT_FLOAT_EQ(contract->GetAcuteness(), 0.625f * 0.625f * 0.625f * 5);
  EXPECT_FLOAT_EQ(contract->GetCurrentPressure(), static_cast<float>(contract->GetTimeLeft() / 5));
}

// ---- Sorting ----

TEST_F(AdContractTest, SortFunctionsCompareTheirKeyAndThenTheTitles) {
  SetReach(1, 1000000);
  const auto make = [&](StringView title, int32_t spots, float minAudienceBase = 0.1f) {
    const auto contract = Contract(Template(minAudienceBase, 12, 12, spots));
    contract->title = std::make_shared<TLocalizedString>();
    contract->title->Set(String(title));
    return contract;
  };
  const auto three = make(u"B", 3);
  const auto five = make(u"A", 5);
  const auto alsoThree = make(u"A", 3);
  const auto housewives = make(u"H", 3);
  housewives->GetBase()->limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES;
  const auto lower = make(u"b", 3, 0.2f);
  // The other contracts stay unsigned and are computed from the average reach. Player 1 has the
  // only map, so that average is also 1,000,000 and both ways must give equal figures.
  ASSERT_TRUE(three->Sign(1, 10));  // its figures from the cache
  struct Case {
    const char* label;
    int32_t (*sort)(const ObjectPtr&, const ObjectPtr&);
    AdContractPtr a;
    AdContractPtr b;
    int32_t result;
  };
  three->adAgencyClassification = 2;
  five->adAgencyClassification = -1;
  // Profits count whole contracts: 12 x 100 = 1,200 is rounded to 1,250 per spot. The group's
  // minimum audience is 12,000 against 100,000, which gives -88,000, while the relative order sees
  // equal shares and falls back to the titles. Names differing only in case are ordered by
  // audience share. A null object comes before a contract.
  const std::vector<Case> cases = {
      {"spots 3 - 5", &TAdContract::SortBySpotsToSend, three, five, -2},
      {"equal spots, a's title after", &TAdContract::SortBySpotsToSend, three, alsoThree, 1},
      {"equal spots, a's title before", &TAdContract::SortBySpotsToSend, alsoThree, three, 0},
      {"classification", &TAdContract::SortByClassification, three, five, 3},
      {"profit 3 x 1,250 - 5 x 1,250", &TAdContract::SortByProfit, three, five, -2500},
      {"min audience, equal", &TAdContract::SortByMinAudience, five, three, 0},
      {"min audience relative, equal", &TAdContract::SortByMinAudienceRelative, housewives, alsoThree, 1},
      {"min audience of a group", &TAdContract::SortByMinAudience, housewives, alsoThree, -88000},
      {"days left", &TAdContract::SortByDaysLeft, five, alsoThree, 0},
      {"name", &TAdContract::SortByName, five, three, -1},
      {"name, reversed", &TAdContract::SortByName, three, five, 1},
      {"name in any case, larger share", &TAdContract::SortByName, lower, three, 1},
      {"name in any case, smaller share", &TAdContract::SortByName, three, lower, 0},
      {"no b", &TAdContract::SortByProfit, three, nullptr, 1},
      {"no a", &TAdContract::SortByProfit, nullptr, three, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    EXPECT_EQ(test.sort(test.a, test.b), test.result);
  }
}
