/*
 * Exercises TProgramme as a broadcast material, from its creation out of a licence to the marks a
 * finished broadcast leaves behind. A test usually takes a programme from Owned, hands it a made
 * audience result, and reads the effects back from the programme data, the public image, player
 * 1's money or the log. The programme data is shared state: trailer bonuses and counters written
 * there before FinishBroadcasting are changed or used up by it. How the programme is used, as a
 * programme or as an advertisement, decides which path a broadcast takes. The remaining tests
 * check the factors that make up its attraction.
 */
#include "game/programming/programme.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/base/gameconfig.h"
#include "game/programming/programmingevents.h"
#include "programmecollectiontest.h"

namespace {

using Group = ZVRTargetGroup;
using MaterialType = ZVRBroadcastMaterialType;

class ProgrammeMaterialTest : public ProgrammeCollectionTest {
 protected:
  // The genre and flag factors read modifiers from the configuration, so its module is set up
  // besides those of the base fixture.
  ProgrammeMaterialTest() { InitModuleGameConfig(); }

  // A programme of a single licence of player 1 whose data has the blocks and flags.
  std::shared_ptr<TProgramme> Owned(int32_t blocks = 1, int32_t flags = 0) {
    const auto licence = Single();
    licence->GetData()->blocks = blocks;
    licence->GetData()->flags = flags;
    // Adding the licence to the collection gives it to player 1. Without an owner
    // TProgramme::Create would still make the programme but log an error frame.
    collection->AddProgrammeLicence(licence);
    return TProgramme::Create(licence);
  }
  // A flag definition whose popularity factor is factor.
  static void FlagDefinition(int32_t flag, float factor) {
    auto definition = std::make_shared<TMovieFlagDefinition>();
    definition->InitBasic(flag, nullptr);
    GetMovieGenreDefinitionCollection().SetFlag(flag, definition);
    // The popularity is a percentage around zero: a factor of 1.5 is stored as 50, a factor of 1
    // as 0.
    definition->GetPopularity()->Popularity = (factor - 1) * 100;
  }
};

}  // namespace

TEST_F(ProgrammeMaterialTest, ATrailerAddsAShareOfTheQuoteThatFallsWithTheTrailersSinceTheLastBroadcast) {
  const auto programme = Owned();
  // Used as an advertisement the programme is a trailer, so finishing it adds a bonus to the data
  // instead of using one up.
  programme->setUsedAsType(MaterialType::ADVERTISEMENT);
  const auto data = programme->data;
  const auto result = Result(100, 1000);  // a quote of 0.1 everywhere
  // The old bonus is removed first, so that each call measures one trailer's share and not the sum
  // of the calls before it.
  const auto bonusAfter = [&](int32_t airedBefore) {
    data->RemoveTrailerMod(1);
    data->SetTimesTrailerAiredSinceLastBroadcast(airedBefore, 1);
    programme->FinishBroadcasting(1, 18, 55, result);
    return data->GetTrailerMod(1, false)->GetGenderValue(Group::CHILDREN, 1);
  };
  // The trailer that finishes counts too: with 2 aired before, the exponent is 3, giving 0.09 x
  // 0.941 = 0.0847. It stops at 8, so 7 and 20 trailers before give the same 0.0766.
  EXPECT_NEAR(bonusAfter(2), 0.1f * 0.9f * std::pow(0.98f, 3.0f), 1e-6);
  EXPECT_NEAR(bonusAfter(7), 0.1f * 0.9f * std::pow(0.98f, 8.0f), 1e-6);
  EXPECT_NEAR(bonusAfter(20), 0.1f * 0.9f * std::pow(0.98f, 8.0f), 1e-6);
  // Only the exponent is capped; the counter itself goes on from 20 to 21.
  EXPECT_EQ(data->GetTimesTrailerAiredSinceLastBroadcast(1), 21);
  EXPECT_EQ(programme->state, TBroadcastMaterial::STATE_OK);
}

TEST_F(ProgrammeMaterialTest, APaidThreeBlockProgrammeCostsTheManagersOneAndSixtyFiveImagePoints) {
  const auto programme = Owned(3, ZVRProgrammeDataFlag::PAID);
  // The counter and the bonus start at values other than their defaults, so that the reset checked
  // below can be seen.
  programme->data->SetTimesTrailerAiredSinceLastBroadcast(4, 1);
  programme->data->GetTrailerMod(1, true)->InitValue(0.2f, 0.2f);
  ASSERT_TRUE(programme->FinishBroadcasting(1, 20, 55, Result(100, 1000)));
  // The loss comes to 0.55 a block for managers and 0.25 for teenagers, over three blocks. ImageOf
  // halves the sum of both genders, which is why the untouched image reads 50.
  EXPECT_NEAR(ImageOf(1, Group::MANAGER), 50 - 1.65f, 1e-4);
  EXPECT_NEAR(ImageOf(1, Group::TEENAGERS), 50 - 0.75f, 1e-4);
  EXPECT_EQ(LogLinesWith(u"Player #1: image change for paid programme.").size(), 1u);
  // The broadcast counts and the trailer bookkeeping start over.
  EXPECT_EQ(programme->data->GetTimesBroadcasted(1), 1);
  EXPECT_EQ(programme->data->GetTimesTrailerAiredSinceLastBroadcast(1), 0);
  // With false as its second argument GetTrailerMod only looks, so a null shows that the bonus is
  // gone and not merely zero.
  EXPECT_EQ(programme->data->GetTrailerMod(1, false), nullptr);
}

TEST_F(ProgrammeMaterialTest, FlagFactorsAreTheProductOfTheDefinitionsDividedByTheirNumber) {
  using Flag = ZVRProgrammeDataFlag;
  const auto none = Owned();
  EXPECT_FLOAT_EQ(none->GetFlagsPopularityMod(), 1.0f);
  // The total adds both genders, so a neutral factor of 1 reads as 2.
  EXPECT_FLOAT_EQ(none->GetFlagsTargetGroupMod()->GetTotalValue(Group::CHILDREN), 2.0f);

  FlagDefinition(Flag::LIVE, 1.2f);
  FlagDefinition(Flag::CULT, 1.5f);
  // 1.2 x 1.5 = 1.8, divided by two definitions.
  EXPECT_FLOAT_EQ(Owned(1, Flag::LIVE | Flag::CULT)->GetFlagsPopularityMod(), 0.9f);
  FlagDefinition(Flag::LIVE, 2.0f);
  FlagDefinition(Flag::ANIMATION, 2.0f);
  // The second LIVE definition has replaced the first: 2 x 2 x 1.5 = 6, divided by three.
  EXPECT_FLOAT_EQ(Owned(1, Flag::LIVE | Flag::ANIMATION | Flag::CULT)->GetFlagsPopularityMod(), 2.0f);
  EXPECT_EQ(Owned(1, Flag::LIVE | Flag::SERIES)->_GetFlagDefinitions().size(), 1u) << "series has none";
}

TEST_F(ProgrammeMaterialTest, GenreAndFlagFactorsReadTheConfigurationModifiersByTheirKeys) {
  GameConfig().SetModifier(u"Attractivity.ProgrammeGenre.7", 1.5f);
  GameConfig().SetModifier(u"Attractivity.ProgrammeGenre.player1.7", 2.0f);
  GameConfig().SetModifier(u"Attractivity.ProgrammeDataFlag.16", 0.5f);
  GameConfig().SetModifier(u"Attractivity.ProgrammeDataFlag.player1.1", 3.0f);
  const auto programme = Owned(1, ZVRProgrammeDataFlag::TRASH | ZVRProgrammeDataFlag::LIVE);
  // The general key and player 1's own key multiply: 1.5 x 2 = 3 for the genre. The flags give 0.5
  // x 3 = 1.5, one from a general key and one from a player key, without a division by their
  // number.
  EXPECT_FLOAT_EQ(programme->GetGenreMod(), 3.0f);
  EXPECT_FLOAT_EQ(programme->GetFlagsMod(), 1.5f);
}

TEST_F(ProgrammeMaterialTest, HourlyRevenueIsBookedOnlyForAPositiveRevenueOfAProgrammeSlot) {
  const auto programme = Owned();
  const int64_t money = MoneyOf(1);
  programme->CheckHourlyBroadcastingRevenue(Result(1000)->Audience);
  EXPECT_EQ(MoneyOf(1), money) << "no revenue per viewer";
  programme->BreakBroadcasting(1, 20, 55, Result(1000, 10000));
  EXPECT_EQ(MoneyOf(1), money);
  // Breaking still records the reach: 1000 viewers of a market of 10000 in every group.
  EXPECT_FLOAT_EQ(programme->maxWholeMarketAudiencePercentage, 0.1f);
}

TEST_F(ProgrammeMaterialTest, OnlyTheFirstBlockAfterTheNewsGetsTheNewsCrossingFlowBonus) {
  const auto programme = Owned();
  auto lastMovie = std::make_shared<TAudienceAttraction>();
  lastMovie->InitValue(0.6f, 0.6f);
  lastMovie->AudienceFlowBonus = std::make_shared<TAudience>();
  lastMovie->AudienceFlowBonus->InitValue(0.2f, 0.2f);
  auto drama = std::make_shared<TMovieGenreDefinition>();
  drama->InitBasic(ZVRProgrammeGenre::Drama, nullptr);
  lastMovie->GenreDefinition = drama;
  auto lastNews = std::make_shared<TAudienceAttraction>();
  lastNews->InitValue(0.5f, 0.5f);
  auto current = std::make_shared<TAudienceAttraction>();
  current->InitValue(0.3f, 0.3f);
  // The current programme shares the genre definition of the last one, so the flow factor below is
  // that of a genre following itself.
  current->GenreDefinition = lastMovie->GenreDefinition;

  const auto second = programme->GetAudienceFlowBonus(2, current, lastMovie, lastNews);
  ASSERT_NE(second, nullptr);
  // From the second block on the news plays no part: 0.2 x 0.25 = 0.05.
  EXPECT_FLOAT_EQ(second->GetGenderValue(Group::CHILDREN, 1), 0.05f) << "a quarter of the last bonus";

  const auto first = programme->GetAudienceFlowBonus(1, current, lastMovie, lastNews);
  // The static method takes the last movie before the current attraction, the other way round from
  // GetAudienceFlowBonus.
  const auto intern = TProgramme::GetAudienceFlowBonusIntern(lastMovie, current, lastNews);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->GetTotalSum(), intern->GetTotalSum());
  // kept 0.5, (0.5 - 0.3) x 0.75 = 0.15 within the cap of 0.15; x the scale 0.75 and the flow
  // factor, then capped again.
  const float flow = lastMovie->GenreDefinition->GetAudienceFlowMod(current->GenreDefinition)
                         ->GetGenderValue(Group::CHILDREN, 1);
  // Before the flow factor the value is 0.1125, so the final cap only bites once that factor
  // exceeds 4/3.
  EXPECT_NEAR(first->GetGenderValue(Group::CHILDREN, 1), std::min(0.15f, 0.15f * 0.75f * flow), 1e-6);
}

TEST_F(ProgrammeMaterialTest, ProgrammesOfLicencesNoPlayerOwnsAreMadeWithAnErrorFrameAndHeadersNotAtAll) {
  // This licence is never added to a collection, so no player owns it.
  const auto pool = Single();
  const auto programme = TProgramme::Create(pool);
  ASSERT_NE(programme, nullptr);
  EXPECT_EQ(programme->licence, pool);
  const auto frame = LogLinesWith(u"Creating programme \"");
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_NE(frame[0].find(u" of licence not owned by a player! Report to developers asap."), String::npos);
  // Each error frame has two of these rule lines. The log is not cleared in between, so the
  // header's frame below brings the count to four.
  EXPECT_EQ(LogLinesWith(u"===========").size(), 2u);

  const auto series = Series(2);
  // The series is owned, which leaves its being a header as the only reason for the refusal.
  collection->AddProgrammeLicence(series);
  EXPECT_EQ(TProgramme::Create(series), nullptr);
  EXPECT_EQ(LogLinesWith(u" of header licence! Report to developers asap.").size(), 1u);
  EXPECT_EQ(LogLinesWith(u"===========").size(), 4u);

  EXPECT_FALSE(programme->FinishBroadcasting(1, 20, 55, nullptr));
  EXPECT_EQ(LogLinesWith(u"\" which is not owned by a player! Report to developers asap.").size(), 1u);
  EXPECT_EQ(TProgramme::Create(nullptr), nullptr);
}

TEST_F(ProgrammeMaterialTest, BeginningAProgrammeStoresItsResultAndAnnouncesIt) {
  events.Listen(BroadcastEvent::kProgrammeBeginBroadcasting)
      .Listen(BroadcastEvent::kProgrammeBeginBroadcastingAsAdvertisement);
  const auto programme = Owned();
  // The block is set by hand because the programme is begun directly and not by a running
  // broadcast.
  programme->currentBlockBroadcasting = 1;
  const auto result = Result(10, 100);
  ASSERT_TRUE(programme->BeginBroadcasting(1, 20, 5, result));
  EXPECT_EQ(programme->state, TBroadcastMaterial::STATE_RUNNING);
  EXPECT_EQ(programme->licence->GetBroadcastStatistic(1)->GetLastAudienceResult(1, 1), result);
  // The type of use is read at each beginning, so the same programme announces itself with the
  // other event the second time.
  programme->setUsedAsType(MaterialType::ADVERTISEMENT);
  programme->BeginBroadcasting(1, 21, 55, result);
  EXPECT_EQ(events.Triggers(),
            (std::vector<String>{u"broadcast.programme.beginbroadcasting",
                                 u"broadcast.programme.beginbroadcastingasadvertisement"}));
  EXPECT_EQ(events.Last().data->GetInt(u"minute"), 55);
  EXPECT_EQ(programme->GetGUID(), u"broadcastmaterial-programme-" + IntToText(programme->id));
  EXPECT_TRUE(programme->HasSource(programme->licence));
  EXPECT_FALSE(programme->HasSource(Single()));
  EXPECT_EQ(programme->GetBlocks(0), 1) << "a trailer runs one block";
}

TEST_F(ProgrammeMaterialTest,
       ATrashProgrammeChangesTheImageByItsTablePerBlockAndATVProductionLearnsItsOutcome) {
  const auto programme = Owned(2, ZVRProgrammeDataFlag::TRASH);
  programme->data->distributionChannel = ZVRProgrammeDistributionChannel::TV;
  programme->data->outcome = 0.5f;
  ASSERT_TRUE(programme->FinishBroadcasting(1, 22, 55, Result(100, 1000)));
  struct Case {
    int32_t group;
    float change;
  };
  for (const Case& c : {Case{Group::CHILDREN, 0}, Case{Group::TEENAGERS, 0}, Case{Group::HOUSEWIVES, 0.2f},
                        Case{Group::EMPLOYEES, -0.2f}, Case{Group::UNEMPLOYED, 0.2f},
                        Case{Group::MANAGER, -0.5f}, Case{Group::PENSIONERS, -0.1f}}) {
    // The table holds the change of one block and the programme has two, so managers end at 50 - 2
    // x 0.5 = 49.
    EXPECT_NEAR(ImageOf(1, c.group), 50 + 2 * c.change, 1e-4) << c.group;
  }
  EXPECT_EQ(LogLinesWith(u"Player #1: image change for trash programme.").size(), 1u);
  // 0.4 x the quote 0.1 + 0.6 x the outcome.
  EXPECT_NEAR(programme->data->outcomeTV, 0.04f + 0.6f * programme->data->GetOutcome(), 1e-6);
}

TEST_F(ProgrammeMaterialTest, TargetGroupsTheDataAddressesWeighAQuarterMoreAndTheCastLiftsTheAttraction) {
  const auto programme = Owned();
  programme->data->SetTargetGroup(Group::TEENAGERS | Group::PENSIONERS);
  const auto mod = programme->GetTargetGroupAttractivityMod();
  EXPECT_FLOAT_EQ(mod->GetGenderValue(Group::TEENAGERS, 2), 1.25f);
  EXPECT_FLOAT_EQ(mod->GetGenderValue(Group::PENSIONERS, 1), 1.25f);
  EXPECT_FLOAT_EQ(mod->GetGenderValue(Group::MANAGER, 1), 1.0f);
  EXPECT_FLOAT_EQ(programme->GetCastMod(), 1.0f) << "no cast";
  EXPECT_FLOAT_EQ(programme->GetTrailerMod()->GetTotalAbsSum(), 0.0f);
  EXPECT_EQ(programme->data->GetTrailerMod(1, false), nullptr) << "asking makes no bonus";
  programme->data->GetTrailerMod(1, true)->InitValue(0.3f, 0.3f);
  // Scaling the returned audience to zero must leave the stored bonus at 0.3.
  programme->GetTrailerMod()->MultiplyFloat(0);
  EXPECT_FLOAT_EQ(programme->data->GetTrailerMod(1, false)->GetGenderValue(Group::CHILDREN, 1), 0.3f)
      << "a copy";
}
