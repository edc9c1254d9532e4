/*
 * Checks the population tables of the audience manager and the audience results built on such
 * numbers. The manager tests turn target group masks into population shares and follow the tables
 * that split a head count by group and gender. The result tests relate three audiences, those
 * watching, those reachable and the whole market, as quotes, and then average, copy, add and print
 * results. Results hold these audiences by shared pointer, so ownership and the handling of null
 * or zero audiences matter throughout.
 */
#include "game/broadcast/audienceresult.h"

#include <gtest/gtest.h>

#include <cmath>

#include "broadcasttest.h"
#include "support/fieldcopy.h"

namespace {

using G = ZVRTargetGroup;

class AudienceManagerTest : public BroadcastTest {};
class AudienceResultTest : public BroadcastTest {};

// The values apply to each of the seven groups, so the total is 7 x (men + women).
std::shared_ptr<TAudience> Audience(float men, float women) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(men, women);
  return audience;
}

std::shared_ptr<TAudienceResult> Result(float audience, float potential, float market) {
  auto result = std::make_shared<TAudienceResult>();
  // Women get twice the men's audience but the same potential and market, so a mix-up of the
  // genders shows in the quotes.
  result->Audience = Audience(audience, 2 * audience);
  result->PotentialMaxAudience = Audience(potential, potential);
  result->WholeMarket = Audience(market, market);
  return result;
}

class TTestMaterial : public TNamedGameObject {
 public:
  String GetTitle() override { return u"Material title"; }
};

}  // namespace

// Group bits add up, while a single gender bit narrows them: children and housewives give 0.09 +
// 0.12 = 0.21, women with housewives 0.12 x 0.9 = 0.108. A gender bit alone covers all groups, and
// both gender bits together give 0.
TEST_F(AudienceManagerTest, PopulationShareOfTargetGroupMasks) {
  struct Case {
    int32_t mask;
    float share;
  };
  for (const Case& c : {
           Case{G::ALL, 1.0f},
           Case{G::HOUSEWIVES, 0.12f},
           Case{G::CHILDREN | G::HOUSEWIVES, 0.21f},
           Case{G::WOMEN, 0.51058f},
           Case{G::MEN, 0.48942f},
           Case{G::WOMEN | G::HOUSEWIVES, 0.108f},
           Case{G::MEN | G::MANAGER, 0.024f},
           Case{G::MEN | G::WOMEN, 0.0f},
       }) {
    EXPECT_NEAR(AudienceManager().GetTargetGroupPercentage(c.mask), c.share, 1e-6) << c.mask;
  }
  EXPECT_NEAR(AudienceManager().GetGenderPercentage(1) + AudienceManager().GetGenderPercentage(2), 1.0f,
              1e-6);
  // A mask of 512 is rejected with an exception, not answered with a share of 0.
  EXPECT_THROW(AudienceManager().GetTargetGroupPercentage(512), Exception);
}

TEST_F(AudienceManagerTest, BreakdownsAreSharedTablesExceptTheMensShares) {
  TAudienceManager& manager = AudienceManager();
  const auto female = manager.GetGenderBreakdown(2);
  // The stored table holds the women's shares, and gender 0 returns this same object. Changing it
  // through the pointer would change it for other callers too.
  EXPECT_EQ(manager.GetGenderBreakdown(0), female);
  EXPECT_EQ(female, manager.defaultGenderBreakdown);
  EXPECT_EQ(ValuesOf(female), (SideValues{0.487f, 0.487f, 0.9f, 0.4f, 0.45f, 0.2f, 0.58f}));
  const auto male = manager.GetGenderBreakdown(1);
  // The men's table is built anew on each call as 1 minus the women's share, for instance 1 - 0.9
  // = 0.1 for housewives. Changes to it do not reach the manager.
  EXPECT_NE(male, manager.GetGenderBreakdown(1));
  EXPECT_NEAR(male->HouseWives, 0.1f, 1e-6);
  EXPECT_NEAR(male->Manager, 0.8f, 1e-6);

  const auto population = manager.GetAudienceBreakdown();
  EXPECT_EQ(manager.GetAudienceBreakdown(), population);
  EXPECT_EQ(ValuesOf(population), (SideValues{0.09f, 0.10f, 0.12f, 0.405f, 0.045f, 0.03f, 0.21f}));

  // A replaced breakdown steers the head-count split; Initialize brings the tables back.
  manager.currentAudienceBreakdown = std::make_shared<TAudienceBase>();
  // The other groups stay at 0, so all 100 heads become pensioners, and the women's share 0.58
  // makes 58 of them women.
  manager.currentAudienceBreakdown->SetValue(G::PENSIONERS, 1);
  auto audience = std::make_shared<TAudience>();
  audience->InitWithBreakdown(100);
  EXPECT_NEAR(audience->audienceFemale->Pensioners, 58, 1e-4);
  EXPECT_FLOAT_EQ(audience->GetTotalValue(G::CHILDREN), 0);
  // The manager is reached through a global accessor, so a replaced table would stay in force.
  // Initialize makes a new table with the default values; the old pointer, still held here,
  // differs from it.
  manager.Initialize();
  EXPECT_EQ(manager.currentGenderBreakdown, nullptr);
  EXPECT_NE(manager.GetAudienceBreakdown(), population);
  EXPECT_FLOAT_EQ(manager.GetAudienceBreakdown()->Children, 0.09f);
}

TEST_F(AudienceResultTest, QuotesOfAudiencePotentialAndMarket) {
  const auto result = Result(1, 10, 100);  // men 1, women 2 per group
  EXPECT_EQ(ValuesOf(result->GetAudienceQuote()->audienceMale), SideValues(7, 0.1f));
  EXPECT_EQ(ValuesOf(result->GetAudienceQuote()->audienceFemale), SideValues(7, 0.2f));
  // The total weighs both genders: 7 x (1 + 2) = 21 viewers of 7 x (10 + 10) = 140 reachable. The
  // genderless quote does the same within a group, 3 / 20.
  EXPECT_FLOAT_EQ(result->GetAudienceQuotePercentage(), 21.0f / 140);
  EXPECT_FLOAT_EQ(result->GetAudienceQuotePercentage(1), 0.1f);
  EXPECT_FLOAT_EQ(result->GetAudienceQuotePercentage(2), 0.2f);
  EXPECT_EQ(ValuesOf(result->GetGenderlessAudienceQuote()), SideValues(7, 3.0f / 20));
  // This relates the reachable people to the market, 10 / 100. The whole market quote relates
  // viewers to the market, for women 2 / 100.
  EXPECT_EQ(ValuesOf(result->GetPotentialMaxAudienceQuote()->audienceMale), SideValues(7, 0.1f));
  EXPECT_FLOAT_EQ(result->GetPotentialMaxAudienceQuotePercentage(), 0.1f);
  EXPECT_EQ(ValuesOf(result->GetWholeMarketAudienceQuote()->audienceFemale), SideValues(7, 0.02f));
  EXPECT_FLOAT_EQ(result->GetWholeMarketAudienceQuotePercentage(2), 0.02f);
  // The quotes are copies: the result's audience is unchanged.
  EXPECT_FLOAT_EQ(result->Audience->GetTotalSum(), 21);
}

TEST_F(AudienceResultTest, APlayerWithoutReachGetsZeroQuotesNotNaN) {
  const auto result = Result(0, 0, 0);
  EXPECT_EQ(ValuesOf(result->GetAudienceQuote()->audienceMale), SideValues(7, 0));
  EXPECT_EQ(ValuesOf(result->GetGenderlessAudienceQuote()), SideValues(7, 0));
  // Gender -1 asks for both genders together.
  for (int32_t gender : {-1, 1, 2}) {
    EXPECT_EQ(result->GetAudienceQuotePercentage(gender), 0) << gender;
    EXPECT_EQ(result->GetPotentialMaxAudienceQuotePercentage(gender), 0) << gender;
    EXPECT_EQ(result->GetWholeMarketAudienceQuotePercentage(gender), 0) << gender;
  }
  // With no market, these two quotes come back without a men's side at all, unlike the audience
  // quote above, which is filled with zeros. A caller must check the side before reading it.
  EXPECT_EQ(result->GetPotentialMaxAudienceQuote()->audienceMale, nullptr);
  EXPECT_EQ(result->GetWholeMarketAudienceQuote()->audienceMale, nullptr);

  // Reach in some groups only: the genderless quote is 0 where the potential is.
  result->Audience->GetAudienceFemale()->SetValue(G::CHILDREN, 0.005f);
  // Gender 3 sets 4 for men and for women, so the one male viewer is measured against 8 and gives
  // 0.125. The children's 0.005 has no potential behind it and yields 0.
  result->PotentialMaxAudience->SetGenderValue(G::TEENAGERS, 4, 3);
  result->Audience->SetGenderValue(G::TEENAGERS, 1, 1);
  EXPECT_EQ(ValuesOf(result->GetGenderlessAudienceQuote()), (SideValues{0, 0.125f, 0, 0, 0, 0, 0}));

  auto empty = std::make_shared<TAudienceResultBase>();
  empty->Audience = nullptr;
  empty->PotentialMaxAudience = nullptr;
  EXPECT_EQ(empty->GetAudienceQuote()->audienceMale, nullptr);
  EXPECT_EQ(empty->GetAudienceQuotePercentage(), 0);
  // Asking for a quote has a side effect: it puts an audience where the potential maximum was
  // null.
  EXPECT_NE(empty->PotentialMaxAudience, nullptr);
}

TEST_F(AudienceResultTest, CreateAverageDividesByEveryEntryMissingOnesIncluded) {
  // Three entries divide the sum although one is null: men (3 + 0 + 6) / 3 = 3, women (6 + 0 + 12)
  // / 3 = 6 per group.
  const auto average = TAudienceResultBase::CreateAverage({Result(3, 30, 300), nullptr, Result(6, 60, 600)});
  EXPECT_FLOAT_EQ(average->Audience->GetGenderSum(1), 7 * 3);
  EXPECT_FLOAT_EQ(average->Audience->GetGenderSum(2), 7 * 6);
  EXPECT_FLOAT_EQ(average->PotentialMaxAudience->GetTotalSum(), 14 * 30);
  EXPECT_FLOAT_EQ(average->WholeMarket->GetTotalSum(), 14 * 300);
  EXPECT_EQ(average->PlayerId, 0);
  EXPECT_EQ(average->broadcastMaterial, nullptr);

  EXPECT_FLOAT_EQ(TAudienceResultBase::CreateAverage({Result(3, 30, 300)})->Audience->GetTotalSum(), 63);
  // An empty list gives an audience of 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(TAudienceResultBase::CreateAverage({})->Audience->GetTotalSum(), 0);
}

TEST_F(AudienceResultTest, CopiesShareTheAudienceObjects) {
  auto source = Result(1, 10, 100);
  source->PlayerId = 3;
  source->Title = u"Late show";
  source->Time = 123456;
  source->broadcastOutage = 1;
  auto copy = std::make_shared<TAudienceResultBase>();
  // A null source leaves the copy as it is, which is why the chained second call does no harm to
  // the values checked next.
  copy->CopyFrom(source).CopyFrom(nullptr);
  EXPECT_EQ(copy->PlayerId, 3);
  EXPECT_EQ(copy->Title, u"Late show");
  EXPECT_EQ(copy->Time, 123456);
  // CopyFrom leaves the outage mark behind; the copy by fields at the end of this test carries it
  // over.
  EXPECT_EQ(copy->broadcastOutage, 0);
  // Changed through the source only, yet the copy's total rises from 21 to 21 + 14 = 35, because
  // both point to the same audience.
  source->Audience->AddFloat(1);
  EXPECT_FLOAT_EQ(copy->Audience->GetTotalSum(), 35);
  EXPECT_EQ(copy->WholeMarket, source->WholeMarket);

  const auto base = source->ToAudienceResultBase();
  EXPECT_EQ(base->Type().Name(), u"TAudienceResultBase");
  EXPECT_EQ(base->PotentialMaxAudience, source->PotentialMaxAudience);
  EXPECT_EQ(base->Title, u"Late show");
  EXPECT_EQ(base->broadcastOutage, 0);

  auto other = Result(1, 1, 1);
  other->AudienceAttraction = std::make_shared<TAudienceAttraction>();
  other->AudienceAttraction->InitValue(0.5f, 0.5f);
  // Audience and market are summed, 35 + 21 and 1400 + 14, while the attraction is taken over as
  // the same object.
  source->AddResult(other).AddResult(nullptr);
  EXPECT_FLOAT_EQ(source->Audience->GetTotalSum(), 35 + 21);
  EXPECT_FLOAT_EQ(source->WholeMarket->GetTotalSum(), 1414);
  EXPECT_EQ(source->AudienceAttraction, other->AudienceAttraction);

  const auto byFields = CopyByFields(source);
  ASSERT_NE(byFields, nullptr);
  EXPECT_EQ(byFields->ToString(), source->ToString());
  EXPECT_EQ(byFields->AudienceAttraction, source->AudienceAttraction);
  EXPECT_EQ(byFields->broadcastOutage, 1);
}

TEST_F(AudienceResultTest, TitleFallsBackToTheMaterial) {
  auto result = std::make_shared<TAudienceResultBase>();
  EXPECT_EQ(result->GetTitle(), u"");
  // The sources are added one after the other to show their priority: a title of its own wins over
  // the material's, and with neither the title is empty.
  result->broadcastMaterial = std::make_shared<TTestMaterial>();
  EXPECT_EQ(result->GetTitle(), u"Material title");
  result->Title = u"Own title";
  EXPECT_EQ(result->GetTitle(), u"Own title");
}

TEST_F(AudienceResultTest, DeveloperTextWithAnAbsentMarket) {
  auto result = std::make_shared<TAudienceResultBase>();
  result->Audience = Audience(10, 20);
  result->PotentialMaxAudience = Audience(100, 100);
  result->WholeMarket = nullptr;
  // Men and women of audience, potential maximum and market; an audience that is null prints as
  // two dashes.
  const String head = u"70/140  /  700/700 / --  ";
  const String indent(25, u' ');
  const String quote = u"C:0.1/0.2 / T:0.1/0.2 / H:0.1/0.2 / E:0.1/0.2 / U:0.1/0.2 / M:0.1/0.2 / P:0.1/0.2";
  EXPECT_EQ(result->ToString(),
            head + u" Q:Avg = 0.15  ( " + quote + u" )" +  //
                u"\n" + indent +
                u" A:Sum = 210  ( C:10/20 / T:10/20 / H:10/20 / E:10/20 / U:10/20 / M:10/20 / P:10/20 )" +
                u"\n" + indent +
                u"PM:Sum = 1400  ( C:100/100 / T:100/100 / H:100/100 / E:100/100 / U:100/100 / M:100/100 / "
                u"P:100/100 )");

  // Without a potential maximum the quote divides by zeros, and the text makes none.
  result->PotentialMaxAudience = nullptr;
  // Only the first line is compared, as the quote stands there.
  const String text = result->ToString();
  EXPECT_EQ(text.substr(0, text.find(u'\n')),
            u"70/140  /  -- / --   Q:Avg = 0  ( C:0/0 / T:0/0 / H:0/0 / E:0/0 / U:0/0 / M:0/0 / P:0/0 )");
  // Printing must not create the missing potential maximum, in contrast to the quote methods, or a
  // debug output would alter the result it shows.
  EXPECT_EQ(result->PotentialMaxAudience, nullptr);
}
