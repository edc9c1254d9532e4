/*
 * Checks single news and the show that bundles up to three of them. For a news, that means its
 * price, payment, quality and the time it may be published. The show draws its quality, attraction
 * and audience factors from its news, weighted by slot, and passes the begin and end of a
 * broadcast on to them. Empty slots are null, and a show with nothing in it has to report a
 * malfunction instead of failing.
 */
#include "game/programming/newsshow.h"

#include <gtest/gtest.h>

#include "Qelt/gfx/functions.h"
#include "game/base/baseevents.h"
#include "game/base/worldtime.h"
#include "game/broadcast/popularity.h"
#include "game/programming/news.h"
#include "game/programming/programmingevents.h"
#include "programmecollectiontest.h"

namespace {

using MaterialType = ZVRBroadcastMaterialType;

class NewsShowTest : public ProgrammeCollectionTest {
 protected:
  // Takes quality before price, while NewsEvent expects the price first, so the two change places
  // in the call. The news belongs to player 1, whose money and station map the tests use.
  static NewsPtr News(int32_t genre = 0, float quality = 0.5f, int32_t price = 0) {
    auto news = TNews::Create(u"", 0, NewsEvent(genre, price, quality));
    news->SetOwner(1);
    return news;
  }
};

}  // namespace

// ---- News ----

TEST_F(NewsShowTest, ThePriceGrowsWithEveryStartedFiveMillionPeopleTheStationMapReaches) {
  const auto news = News(0, 0.5f, 1000);
  news->priceModRelativeNewsAgency = 0.5f;
  news->priceModAbsoluteNewsAgency = 100;
  // 1,000 x (1 + 0.5) + 100 = 1,600. The expectation uses the same rounding function, so the test
  // does not depend on how that function rounds.
  EXPECT_EQ(news->GetPrice(1), TFunctions::RoundToBeautifulValue(1600)) << "no station map";
  struct Case {
    int32_t reach;
    int64_t price;
  };
  // 12 million is two full steps of five million and a started third, hence three times the price.
  // Exactly 5,000,000 still costs one step and a single person more costs two. A reach of 0 makes
  // the news free, which is not the same as having no station map.
  for (const Case& c : {Case{12000000, TFunctions::RoundToBeautifulValue(1600 * 3)},
                        Case{5000000, TFunctions::RoundToBeautifulValue(1600)},
                        Case{5000001, TFunctions::RoundToBeautifulValue(3200)}, Case{0, 0}}) {
    GetStationMap(1, 1)->reach = c.reach;
    EXPECT_EQ(news->GetPrice(1), c.price) << c.reach;
  }
}

TEST_F(NewsShowTest, PayingBooksThePriceOnceAndANewsOfAPlayerReachingNobodyIsFree) {
  // Set before the money is read, as the price depends on it. At 12 million the price is well
  // above 0, so a payment is visible in the balance.
  GetStationMap(1, 1)->reach = 12000000;
  const auto news = News(0, 0.5f, 1000);
  const int64_t money = MoneyOf(1);
  ASSERT_TRUE(news->Pay());
  EXPECT_EQ(MoneyOf(1), money - news->GetPrice(1));
  EXPECT_EQ(news->paidPrice, news->GetPrice(1));
  // Paying again reports success but books nothing, so callers need not check whether the news is
  // paid already.
  EXPECT_TRUE(news->Pay());
  EXPECT_EQ(MoneyOf(1), money - news->GetPrice(1)) << "paid once";

  GetStationMap(1, 1)->reach = 0;
  const auto free = News(0, 0.5f, 1000);
  // A base price of 1,000 is multiplied by no steps at all, so nothing remains of it.
  EXPECT_EQ(free->GetPrice(1), 0);
}

TEST_F(NewsShowTest, QualityIsLiftedWhileNeverBroadcastAndHeldBelowOne) {
  struct Case {
    float eventQuality;
    int32_t broadcasts;
    float expected;
  };
  // Never broadcast, 0.5 is lifted to 0.55, while 0.95 would go past the top and is held at 0.99.
  // After one broadcast the lift is gone, and a quality of 0 is raised to the lower limit of 0.01.
  for (const Case& c :
       {Case{0.95f, 0, 0.99f}, Case{0.5f, 0, 0.55f}, Case{0.5f, 1, 0.5f}, Case{0.0f, 1, 0.01f}}) {
    const auto news = News(0, c.eventQuality);
    news->newsEvent->SetTimesBroadcasted(c.broadcasts, 1);
    EXPECT_FLOAT_EQ(news->GetQuality(), c.expected) << c.eventQuality << " " << c.broadcasts;
  }
}

TEST_F(NewsShowTest, ANewsIsReadyToPublishFromItsPublishTimeOn) {
  // A delay of 3,600 on an event that happened at 7,200 gives the publish time 10,800. The clock
  // is then set one second before it and exactly on it, since the limit itself counts as ready.
  auto news = TNews::Create(u"", 3600, NewsEvent(0, 0, 0.5f, 7200));
  EXPECT_DOUBLE_EQ(news->GetPublishTime(), 10800);
  GetWorldTime().SetTimeGone(10799);
  EXPECT_FALSE(news->IsReadyToPublish(0));
  GetWorldTime().SetTimeGone(10800);
  EXPECT_TRUE(news->IsReadyToPublish(0));
  // With 1 instead of 0 passed in, the same moment is still too early.
  EXPECT_FALSE(news->IsReadyToPublish(1));
  EXPECT_EQ(news->materialType, MaterialType::NEWS);

  // An event that has not happened yet is dated now.
  GetWorldTime().SetTimeGone(50000);
  EXPECT_DOUBLE_EQ(TNews::Create(u"", 0, NewsEvent(0, 0, 0.5f, -1))->GetHappenedTime(), 50000);
}

// ---- News show ----

TEST_F(NewsShowTest, SlotsWeighTheirNewsAndAnEmptyShowMalfunctions) {
  const auto first = News(0, 0.5f);
  const auto third = News(0, 0.3f);
  // The middle slot stays empty to show that the third news keeps the weight of its own slot and
  // does not move up.
  const auto show = TNewsShow::Create(u"News", 1, first, nullptr, third);
  EXPECT_EQ(show->materialType, MaterialType::NEWSSHOW);
  EXPECT_EQ(show->usedAsType, MaterialType::ADVERTISEMENT);
  // The weights are not spread over the filled slots: the 0.35 of the empty one is simply lost, so
  // a gap lowers the quality.
  EXPECT_FLOAT_EQ(show->GetQuality(), 0.45f * first->GetQuality() + 0.20f * third->GetQuality());
  EXPECT_EQ(show->GetDescription(), u"Inhalt:\n" + first->GetTitle() + u"\n" + third->GetTitle() + u"\n");
  // The three real slots add up to 1, and any number outside them, negative ones included, weighs
  // 0.1. Only the first element spells out the pair type, which the others then take over.
  for (const auto& [slot, weight] : {std::pair{0, 0.45f}, {1, 0.35f}, {2, 0.20f}, {3, 0.1f}, {-1, 0.1f}}) {
    EXPECT_FLOAT_EQ(TNewsShow::GetNewsSlotWeight(slot), weight) << slot;
  }

  const auto empty = TNewsShow::Create(u"Nothing", 1, nullptr, nullptr, nullptr);
  // With no news to ask, the show still returns an attraction. It is marked as a malfunction, its
  // sums are 0, and its base attraction is present, so readers need no null check.
  const auto attraction = empty->GetAudienceAttraction(20, 1, nullptr, nullptr, true, true);
  EXPECT_EQ(attraction->Malfunction, 1);
  EXPECT_FLOAT_EQ(attraction->GetTotalAbsSum(), 0.0f);
  EXPECT_FLOAT_EQ(attraction->BaseAttraction->GetTotalAbsSum(), 0.0f);
  EXPECT_EQ(attraction->BroadcastType, MaterialType::NEWSSHOW);
  EXPECT_FLOAT_EQ(empty->GetQuality(), 0.0f);
}

TEST_F(NewsShowTest, TheShowsAttractionIsTheSlotWeightedSumOfItsNews) {
  const auto news = News(0, 0.5f);
  const auto alone = news->GetAudienceAttraction(20, 1, nullptr, nullptr, false, false);
  // The show limits each news to the range 0 to 1 before weighting it, so the news measured alone
  // needs the same cut for the comparison to hold.
  alone->CutBordersFloat(0, 1);
  // An equal news, alone in the second slot, so the whole show must come to 0.35 of it.
  const auto show = TNewsShow::Create(u"News", 1, nullptr, News(0, 0.5f), nullptr);
  const auto attraction = show->GetAudienceAttraction(20, 1, nullptr, nullptr, false, false);
  EXPECT_EQ(attraction->Malfunction, 0);
  EXPECT_NEAR(attraction->GetTotalSum(), 0.35f * alone->GetTotalSum(), 1e-4);
  EXPECT_NEAR(attraction->Quality, 0.35f * alone->Quality, 1e-6);
}

TEST_F(NewsShowTest, FinishingGoesOnPastANewsWhoseGenreHasNoPopularity) {
  events.Listen(BroadcastEvent::kNewsShowBeforeFinishBroadcasting)
      .Listen(BroadcastEvent::kNewsShowFinishBroadcasting);
  const auto first = News(0);
  const auto second = News(1);
  const auto third = News(2);
  // Another kind of popularity filed under the second genre's name.
  const auto genre = second->GetGenreDefinition();
  // Has to be in place before the show ends. The manager then finds an entry under this name that
  // is not a genre popularity, so the second news has none to change.
  GetPopularityManager().AddPopularity(TPopularity::Create(genre->GetGUID(), 0, 0));
  const auto show = TNewsShow::Create(u"News", 1, first, second, third);
  // The middle news is the one in trouble, so the third shows whether the loop went on.
  ASSERT_TRUE(show->FinishBroadcasting(1, 20, 15, Result(100, 1000)));
  EXPECT_EQ(LogLinesWith(u"Popularity inexistent.").size(), 1u);
  // The news without a popularity is counted as broadcast like the other two.
  for (const auto& news : {first, second, third}) EXPECT_EQ(news->newsEvent->GetTimesBroadcasted(1), 1);
  EXPECT_LT(third->newsEvent->topicality, 1.0f);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"broadcast.newsshow.beforefinishbroadcasting",
                                                    u"broadcast.newsshow.finishbroadcasting"}));
}

TEST_F(NewsShowTest, BeginningTheShowBeginsEveryNewsBetweenItsTwoEvents) {
  events.Listen(BroadcastEvent::kNewsShowBeforeBeginBroadcasting)
      .Listen(BroadcastEvent::kNewsShowBeginBroadcasting);
  const auto news = News(0);
  const auto show = TNewsShow::Create(u"News", 1, news, nullptr, nullptr);
  // Only the show is told to begin. The news in its first slot reaches the running state through
  // it, and the two empty slots are passed over.
  ASSERT_TRUE(show->BeginBroadcasting(1, 20, 0, Result(1)));
  EXPECT_EQ(show->state, TBroadcastMaterial::STATE_RUNNING);
  EXPECT_EQ(news->state, TBroadcastMaterial::STATE_RUNNING);
  EXPECT_EQ(events.Count(BroadcastEvent::kNewsShowBeginBroadcasting), 1);
  // The first event recorded must be the announcement that comes before the beginning.
  EXPECT_EQ(events.Events().front().trigger, u"broadcast.newsshow.beforebeginbroadcasting");
}

TEST_F(NewsShowTest, TheShowAsksItsNewsForFlagsControlAndGenreFactors) {
  const auto first = News(0);
  const auto second = News(1);
  // Set on the event of the second news alone: one news with the flag is enough for the show to
  // have it.
  second->newsEvent->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_CONTROLLABLE, true);
  const auto show = TNewsShow::Create(u"News", 1, first, second, nullptr);
  EXPECT_TRUE(show->SourceHasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_CONTROLLABLE));
  EXPECT_TRUE(TNewsShow::Create(u"News", 1, first, nullptr, nullptr)->IsControllable());

  // 1 + 0.45 x the first's genre factor + 0.35 x the second's, halved for two news.
  const auto expected = [&](int32_t group) {
    const float a = first->GetGenreTargetGroupMod(first->GetGenreDefinition())->GetGenderValue(group, 1);
    const float b = second->GetGenreTargetGroupMod(second->GetGenreDefinition())->GetGenderValue(group, 1);
    // Divided by the number of news present, here two, and not by the three slots. The sum starts
    // at 1, so the result is not a plain weighted mean.
    return (1 + 0.45f * a + 0.35f * b) / 2;
  };
  // No genre is passed in, because the factors come from the genres of the news.
  const auto mod = show->GetGenreTargetGroupMod(nullptr);
  EXPECT_FLOAT_EQ(mod->GetGenderValue(ZVRTargetGroup::CHILDREN, 1), expected(ZVRTargetGroup::CHILDREN));

  auto calculation = std::make_shared<TSequenceCalculation>();
  // The share taken over from the preceding broadcast is 0.4 both when the audience rises and when
  // it shrinks.
  first->SetSequenceCalculationPredecessorShare(calculation, true);
  EXPECT_FLOAT_EQ(calculation->PredecessorShareOnRise->GetGenderValue(ZVRTargetGroup::MANAGER, 2), 0.4f);
  EXPECT_FLOAT_EQ(calculation->PredecessorShareOnShrink->GetGenderValue(ZVRTargetGroup::MANAGER, 1), 0.4f);
}
