/*
 * Checks how focus points are spread over the aspects of a production, and how a production
 * company turns experience into level, focus points, fee and quality. The focus tests change an
 * object through its setters and read the points back aspect by aspect. The company tests start
 * from the fixture's level 1 company and compare its getters with tables of expected numbers.
 * These numbers are written out, so a change to the level tables or the fee formula has to be made
 * here as well.
 */
#include "game/content/productionfocus.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/content/contentevents.h"
#include "game/content/productioncompany.h"
#include "productiontest.h"

namespace {

using Focus = ZVRProductionFocus;

class ProductionFocusTest : public ProductionTest {
 protected:
  // The result stands in aspect order, whatever order the points are taken away in. The default of
  // 4 covers the plain set; a fictional focus needs 6, or aspects 5 and 6 go unseen.
  static std::vector<int32_t> Points(const TProductionFocusBase& focus, int32_t count = 4) {
    std::vector<int32_t> points;
    for (int32_t aspect = 1; aspect <= count; ++aspect) points.push_back(focus.GetFocus(aspect));
    return points;
  }
};

}  // namespace

TEST_F(ProductionFocusTest, SettingAnAspectKeepsWithinThePointsLeftAndTheAspectMaximum) {
  auto focus = std::make_shared<TProductionFocusBase>();
  RecordEvents({ProductionFocusEvent::kSetFocus}, {u"focusIndex", u"value"});
  focus->SetFocusPointsMax(12);
  // The third argument decides whether the points left are a limit. With 1, aspect 1 takes 10 of
  // 12 and the 10 asked for aspect 2 become 2; with 0, aspect 3 gets its 10 although nothing is
  // left.
  EXPECT_EQ(focus->SetFocus(1, 10, 1), 1);
  EXPECT_EQ(focus->SetFocus(2, 10, 1), 1);
  EXPECT_EQ(focus->GetFocus(2), 2) << "only 2 of 12 were left";
  EXPECT_EQ(focus->SetFocus(3, 15, 0), 1);
  EXPECT_EQ(focus->GetFocus(3), 10) << "the aspect maximum holds whatever the points left";
  EXPECT_EQ(focus->SetFocus(0, 1, 0), 0);
  EXPECT_EQ(focus->SetFocus(7, 1, 0), 0);
  // Events carry the value that was stored, not the one asked for, and the refused aspects 0 and 7
  // send none.
  EXPECT_EQ(events, (std::vector<String>{u"ProductionFocus.SetFocus focusIndex=1 value=10",
                                         u"ProductionFocus.SetFocus focusIndex=2 value=2",
                                         u"ProductionFocus.SetFocus focusIndex=3 value=10"}));
}

TEST_F(ProductionFocusTest, ANewMaximumTakesPointsFromTheLastAspectsFirst) {
  auto focus = std::make_shared<TProductionFocusBase>();
  for (int32_t aspect = 1; aspect <= 4; ++aspect) focus->SetFocus(aspect, 5, 0);
  // The 20 points set must shrink by 6: taking one each from aspects 4, 3, 2, 1, 4 and 3 leaves 4,
  // 4, 3, 3.
  focus->SetFocusPointsMax(14);
  EXPECT_EQ(Points(*focus), (std::vector<int32_t>{4, 4, 3, 3}));
  EXPECT_EQ(focus->GetFocusPointsLeft(), 0);

  // The fictional order 1, 2, 5, 6, 3, 4 is walked from its end: speed, team, stunts.
  auto fictional = std::make_shared<TProductionFocusBase>();
  fictional->EnableFictional(1);
  for (int32_t aspect = 1; aspect <= 6; ++aspect) fictional->SetFocus(aspect, 2, 0);
  // 12 points shrink by 3, so aspects 4, 3 and 6 lose one each.
  fictional->SetFocusPointsMax(9);
  EXPECT_EQ(Points(*fictional, 6), (std::vector<int32_t>{2, 2, 1, 1, 2, 1}));
}

TEST_F(ProductionFocusTest, InactiveAspectsAnswerButDoNotCount) {
  auto focus = std::make_shared<TProductionFocusBase>();
  EXPECT_EQ(focus->GetFocusPointsMax(), 0) << "a negative maximum reads as 0";
  EXPECT_EQ(focus->GetFocus(7), -1);
  EXPECT_EQ(focus->GetFocus(5), 0);
  focus->SetFocus(Focus::VFX_AND_SFX, 4, 0);
  EXPECT_EQ(focus->GetFocus(5), 4);
  // Aspect 5 stores its 4 points while inactive, but the sum leaves them out until the fictional
  // set is enabled.
  EXPECT_EQ(focus->GetFocusPointsSet(), 0);
  focus->EnableFictional(1);
  EXPECT_EQ(focus->IsFictional(), 1);
  EXPECT_EQ(focus->GetFocusAspectCount(), 6);
  EXPECT_EQ(focus->GetFocusPointsSet(), 4) << "the points stay when the set changes";
  EXPECT_EQ(focus->GetOrderedFocusIndices(), (std::vector<int32_t>{1, 2, 5, 6, 3, 4}));
}

TEST_F(ProductionFocusTest, CompanyLevelsPointsFeesAndQuality) {
  std::vector<int32_t> byLevel;
  for (int32_t level = 1; level <= 20; ++level)
    byLevel.push_back(TProductionCompanyBase::GetFocusPointsAtLevel(level));
  EXPECT_EQ(byLevel, (std::vector<int32_t>{6,  11, 15, 20, 25, 28, 32, 35, 39, 42,
                                           44, 47, 49, 51, 54, 55, 56, 57, 58, 60}));
  EXPECT_EQ(TProductionCompanyBase::GetFocusPointsAtLevel(0), 2);
  EXPECT_EQ(TProductionCompanyBase::GetFocusPointsAtLevel(25), 60);

  struct Case {
    const char* label;
    int32_t xp;
    int32_t level;
    int32_t feeAnyChannel;
  };
  // In these rows a level spans 500 experience, with 1 as the lowest level, and the fee is 23000
  // plus 80 per point of experience: 5000 gives 423000.
  const Case cases[] = {
      {"no experience", 0, 1, 15000 + 8000},
      {"half way", 5000, 10, 15000 + 408000},
      {"set to level 20", 9500, 19, 15000 + 768000},
      {"all experience", 10000, 20, 15000 + 808000},
  };
  for (const Case& c : cases) {
    auto company = MakeCompany();
    company->SetExperience(c.xp);
    EXPECT_EQ(company->GetLevel(), c.level) << c.label;
    EXPECT_EQ(company->GetFee(-1), c.feeAnyChannel) << c.label;
  }

  auto company = MakeCompany();
  // Level 20 is stored as (20 - 1) x 500 = 9500 experience, which reads back as 9500 / 500 = 19,
  // at the very start of that level.
  company->SetLevel(20);
  EXPECT_EQ(company->GetExperience(), 9500);
  EXPECT_EQ(company->GetLevel(), 19);
  EXPECT_FLOAT_EQ(company->GetLevelExperiencePercentage(), 0.0f);
  company->SetExperience(9750);
  EXPECT_NEAR(company->GetLevelExperiencePercentage(), 0.5f, 1e-4);

  auto fresh = MakeCompany();
  fresh->SetChannelSympathy(2, 1.0f);
  fresh->SetChannelSympathy(5, 1.0f);
  EXPECT_EQ(fresh->GetFee(2), 11500) << "full sympathy halves the fee";
  EXPECT_EQ(fresh->GetFee(-1), 23000) << "no channel: sympathy is not asked";
  // Channels 0 and 5 lie outside 1 to 4: the write to 5 above was ignored, and reading either
  // gives 0.
  EXPECT_EQ(fresh->GetChannelSympathy(0), 0.0f);
  EXPECT_EQ(fresh->GetChannelSympathy(5), 0.0f);
  fresh->SetChannelSympathy(4, 0.5f);
  EXPECT_EQ(fresh->GetChannelSympathy(4), 0.5f);
  EXPECT_FLOAT_EQ(fresh->GetQuality(), 0.125f);
  fresh->qualityModifier = 100;
  EXPECT_FLOAT_EQ(fresh->GetQuality(), 1.0f);

  fresh->SetMaxExperience(300);
  fresh->SetExperience(800);
  EXPECT_EQ(fresh->GetExperience(), 300);
}

TEST_F(ProductionFocusTest, AnyLevelIsClampedToTheLevelTablesBeforeItBecomesExperience) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t level;
    int32_t xp, readLevel, focusPoints, fee;
  };
  // The clamp to 1 to 20 has to come before the arithmetic: 4999999 x 500 no longer fits 32 bits,
  // and kMin - 1 would overflow as well.
  const Case cases[] = {
      {kMin, 0, 1, 6, 23000},       {-5, 0, 1, 6, 23000},
      {0, 0, 1, 6, 23000},          {1, 0, 1, 6, 23000},
      {5, 2000, 4, 20, 183000},     {20, 9500, 19, 58, 783000},
      {21, 9500, 19, 58, 783000},   {5000000, 9500, 19, 58, 783000},
      {kMax, 9500, 19, 58, 783000},
  };
  for (const Case& c : cases) {
    auto company = MakeCompany();
    company->SetLevel(c.level);
    EXPECT_EQ(company->GetExperience(), c.xp) << c.level;
    EXPECT_EQ(company->GetLevel(), c.readLevel) << c.level;
    EXPECT_EQ(company->GetFocusPoints(), c.focusPoints) << c.level;
    EXPECT_EQ(company->GetFee(-1), c.fee) << c.level;
  }
}

TEST_F(ProductionFocusTest, AProgrammeIsProducedOnceWhateverItsCase) {
  auto company = MakeCompany();
  // The two spellings count as one programme; the list keeps the first and the refused call adds
  // nothing.
  EXPECT_EQ(company->FinishProduction(u"Programme-1"), 1);
  EXPECT_EQ(company->FinishProduction(u"programme-1"), 0);
  EXPECT_EQ(company->producedProgrammes, (std::vector<String>{u"Programme-1"}));
  EXPECT_EQ(company->GetExperience(), 0) << "a production brings no experience";
}

TEST_F(ProductionFocusTest, TheCollectionAnswersCompaniesOnly) {
  auto company = MakeCompany();
  company->SetGUID(u"company-a");
  auto other = std::make_shared<TGameObject>();
  other->SetGUID(u"other");
  auto& companies = GetProductionCompanyBaseCollection();
  companies.Add(company);
  companies.Add(other);
  EXPECT_EQ(companies.GetByGUID(u"company-a"), company);
  // The collection accepts any game object, but its lookup answers null for one that is not a
  // company.
  EXPECT_EQ(companies.GetByGUID(u"other"), nullptr);
  EXPECT_EQ(companies.GetProductionCompany(u"company-a"), company);
  EXPECT_EQ(company->GetGUID(), u"company-a");
  EXPECT_EQ(std::make_shared<TProductionCompanyBase>()->GetGUID().substr(0, 22), u"productioncompanybase-");
}
