/*
 * Checks how news of player 1 move between the collection and the plan's three slots, and what
 * such a move pays and reports. The fixture gives the player money and a collection, and its
 * helper puts a priced news there, ready to be set. Setting pays for the news and takes it out of
 * the collection; removing puts it back only on request. Refused calls must leave payment,
 * collection and events as they were. The last test builds an hour's news show from the slots.
 */
#include <gtest/gtest.h>

#include "game/base/playerfinance.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmingevents.h"
#include "programmecollectiontest.h"
#include "programmeplantest.h"

namespace {

class ProgrammePlanNewsTest : public ProgrammePlanTest {
 protected:
  ProgrammePlanNewsTest() {
    InitModuleStationMapCollection();
    GetStationMap(1, 1)->reach = 1000000;
    GetPlayerFinance(1, -1)->money = 100000;
    collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
    // Just these two triggers are listened to, so the exact event lists in the tests hold nothing
    // but sets and removals.
    events.Listen(ProgrammePlanEvent::kSetNews).Listen(ProgrammePlanEvent::kRemoveNews);
  }

  // A news of player 1 in the collection, of an event of that price.
  std::shared_ptr<TNews> News(int32_t price = 100) {
    auto event = std::make_shared<TFixedNewsEvent>();  // a news event with a price of its own
    event->price = price;
    event->happenedTime = 1000;
    auto news = TNews::Create(u"", 0, event);
    collection->AddNews(news);
    return news;
  }

  // Must belong to player 1 like `plan`, since the tests expect removed news to turn up here.
  std::shared_ptr<TPlayerProgrammeCollection> collection;
  EventRecorder events;
};

TEST_F(ProgrammePlanNewsTest, SettingPaysAndTakesTheNewsOutOfTheCollection) {
  const auto news = News(100);
  EXPECT_EQ(plan->SetNews(news, 1), 1);
  EXPECT_TRUE(news->IsPaid());
  // Checks only that money fell, so the test doesn't depend on how the price is worked out from
  // the event's 100.
  EXPECT_LT(GetPlayerFinance(1, -1)->money, 100000);
  EXPECT_FALSE(collection->HasNews(news));
  EXPECT_EQ(plan->GetNewsAtIndex(1), news);
  EXPECT_TRUE(plan->HasNews(Value(news)));
  EXPECT_TRUE(plan->HasNews(Value(news->GetGUID())));
  EXPECT_TRUE(plan->HasNewsEvent(Value(news->newsEvent)));
  EXPECT_TRUE(plan->HasNewsEvent(Value(news->newsEvent->GetGUID())));
  EXPECT_EQ(plan->GetNews(news->GetGUID()), news);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"programmeplan.setnews"}));
  EXPECT_EQ(events.Last().data->GetInt(Value(u"slot")), 1);
  // The same news into the same slot: nothing more happens.
  EXPECT_EQ(plan->SetNews(news, 1), 1);
  EXPECT_EQ(events.Events().size(), 1u);
}

TEST_F(ProgrammePlanNewsTest, MovingANewsEmptiesItsSlotAndReturnsTheDisplacedOne) {
  const auto moving = News();
  const auto displaced = News();
  plan->SetNews(moving, 1);
  plan->SetNews(displaced, 0);
  // Drops the two set events of the preparation, leaving those of the move alone.
  events.Clear();
  EXPECT_EQ(plan->SetNews(moving, 0), 1);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"programmeplan.removenews", u"programmeplan.removenews",
                                                    u"programmeplan.setnews"}));
  // The move first empties the old slot 1, then slot 0 of the displaced news, and sets last;
  // listeners thus see the target free before it is filled.
  EXPECT_EQ(events.Events()[0].data->GetInt(Value(u"slot")), 1);
  EXPECT_EQ(events.Events()[1].data->Get(Value(u"news")).Object(), displaced);
  EXPECT_EQ(plan->GetNewsAtIndex(0), moving);
  EXPECT_EQ(plan->GetNewsAtIndex(1), nullptr);
  EXPECT_TRUE(collection->HasNews(displaced));
  EXPECT_FALSE(collection->HasNews(moving));
}

TEST_F(ProgrammePlanNewsTest, RefusalsChangeNothing) {
  GetPlayerFinance(1, -1)->money = 0;
  const auto unpaid = News(100000);
  EXPECT_EQ(plan->SetNews(unpaid, 0), 0);
  EXPECT_FALSE(unpaid->IsPaid());
  EXPECT_TRUE(collection->HasNews(unpaid));
  EXPECT_EQ(plan->SetNews(nullptr, 0), 0);
  // With an event price of 0 the empty account is not what is tested here, but the slot: valid
  // ones are 0 to 2.
  EXPECT_EQ(plan->SetNews(News(0), 3), 0);
  EXPECT_EQ(plan->SetNewsByGUID(u"", 0), 0);
  EXPECT_EQ(plan->SetNewsByGUID(u"no-such-news", 0), 0);
  EXPECT_EQ(plan->RemoveNews(nullptr, 2, true), 0);
  // The news exists but lies in the collection, not in a slot, so there is nothing to remove.
  EXPECT_EQ(plan->RemoveNewsByGUID(unpaid->GetGUID(), true), 0);
  EXPECT_TRUE(events.Events().empty());
  EXPECT_EQ(plan->GetNewsAtIndex(-1), nullptr);
  EXPECT_EQ(plan->GetNewsAtIndex(3), nullptr);
}

TEST_F(ProgrammePlanNewsTest, NewsAreFoundByGuidAndGoBackWhenAsked) {
  const auto first = News(0);
  const auto second = News(0);
  EXPECT_EQ(plan->SetNewsByGUID(first->GetGUID(), 2), 1);
  plan->SetNews(second, 0);
  EXPECT_EQ(plan->RemoveNewsByGUID(first->GetGUID(), true), 1);
  EXPECT_TRUE(collection->HasNews(first));
  // Slot -1 leaves the plan to find the news by itself; it sat in slot 0. With false it leaves the
  // plan without returning to the collection.
  EXPECT_EQ(plan->RemoveNews(second, -1, false), 1);
  EXPECT_FALSE(collection->HasNews(second));
  EXPECT_EQ(plan->GetNewsArray(), (PlanMaterialList{nullptr, nullptr, nullptr}));
}

TEST_F(ProgrammePlanNewsTest, TheHoursNewsShowIsMadeOnceOfTheSlots) {
  SetTime(2, 20, 0);
  const auto news = News(0);
  plan->SetNews(news, 0);
  const auto show = std::dynamic_pointer_cast<TNewsShow>(plan->GetNewsShow(-1, -1));
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->GetTitle(), u"News show 20:00");
  EXPECT_EQ(show->news[0], news);
  EXPECT_EQ(show->programmedHour, 20);
  EXPECT_EQ(show->usedAsType, Type::NEWSSHOW);
  // Compares pointers: asking again must give the same show, not an equal new one.
  EXPECT_EQ(plan->GetNewsShow(-1, -1), show);
  EXPECT_EQ(plan->GetNewsShow(2, 20), show);
  // The slots keep their news; a past hour without a show has none, a later one is not made.
  EXPECT_EQ(plan->GetNewsAtIndex(0), news);
  EXPECT_EQ(plan->GetNewsShow(2, 19), nullptr);
  EXPECT_EQ(plan->GetNewsShow(2, 21), nullptr);
  // The list ends at the 20:00 entry, hour 2 * 24 + 20 = 68, so asking for 21:00 has not
  // lengthened it.
  EXPECT_EQ(plan->newsShow.size(), static_cast<std::size_t>(plan->GetArrayIndex(2 * 24 + 20) + 1));
}

}  // namespace
