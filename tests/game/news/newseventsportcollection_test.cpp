/*
 * Exercises the path from a sport through its leagues to the shared collection that finds sports,
 * leagues and matches by GUID. Adding a league to a sport sets the league's index and sport GUID,
 * sends an event, and makes the league findable in the collection. The collection is one shared
 * instance, so what a test adds stays there until Initialize() empties it. The last test copies a
 * sport and the collection field by field.
 */
#include "game/news/newseventsportcollection.h"

#include <gtest/gtest.h>

#include "game/news/newsevents.h"
#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

using SportCollectionTest = SportTest;

}  // namespace

TEST_F(SportCollectionTest, SportsFileTheirLeaguesInOrderAndAnnounceThem) {
  auto sport = std::make_shared<TNewsEventSport>();
  TNewsEventSportCollection& collection = GetNewsEventSportCollection();
  collection.Add(sport);
  std::vector<ObjectPtr> announced;
  // The sender must be the sport and the data must carry the league. The null passed below sends
  // no event, so exactly two arrive.
  EventManager().registerListenerFunction(SportEvent::kAddLeague, [&](TEventBase& event) {
    EXPECT_EQ(event.GetSender().Object(), sport);
    announced.push_back(event.GetData()->Get(u"league").Object());
    return 1;
  });
  auto top = std::make_shared<TTestSportLeague>(), second = std::make_shared<TTestSportLeague>();
  sport->AddLeague(top).AddLeague(second).AddLeague(nullptr);
  EXPECT_EQ(announced, (std::vector<ObjectPtr>{top, second}));
  EXPECT_EQ(sport->GetGUID(), u"NewsEventSport-" + IntToText(sport->id));
  EXPECT_EQ(sport->name, u"unknown");
  EXPECT_EQ(second->_leaguesIndex, 1);
  EXPECT_EQ(second->sportGUID, sport->GetGUID());
  EXPECT_EQ(second->GetSport(), sport);
  EXPECT_EQ(sport->GetLeagueAtIndex(0), top);
  EXPECT_EQ(sport->GetLeagueAtIndex(2), nullptr);
  EXPECT_EQ(sport->GetLeagueAtIndex(-1), nullptr);
  EXPECT_EQ(sport->GetLeagueByGUID(second->GetGUID()), second);
  EXPECT_EQ(sport->ContainsLeague(top), 1);
  EXPECT_EQ(sport->ContainsLeague(std::make_shared<TTestSportLeague>()), 0);
  // The test hands only the sport to the collection, so the league got into this lookup through
  // sport->AddLeague.
  EXPECT_EQ(collection.GetLeagueByGUID(top->GetGUID()), top);
}

TEST_F(SportCollectionTest, LookupsOfAbsentGUIDsGiveNull) {
  TNewsEventSportCollection& collection = GetNewsEventSportCollection();
  auto sport = std::make_shared<TNewsEventSport>();
  auto league = std::make_shared<TTestSportLeague>();
  auto match = TNewsEventSportMatch::CreateMatch();
  collection.Add(sport);
  // Add takes it, but GetByGUID answers null for an entry that is no sport, and GetLeagueByGUID
  // does not see it either.
  collection.Add(league);  // not a sport
  collection.AddMatch(match);
  collection.AddMatch(nullptr);
  collection.AddLeague(nullptr);
  EXPECT_EQ(collection.GetByGUID(sport->GetGUID()), sport);
  EXPECT_EQ(collection.GetByGUID(league->GetGUID()), nullptr) << "narrowed to sports";
  EXPECT_EQ(collection.GetSport(u"NewsEventSport-0"), nullptr);
  EXPECT_EQ(collection.GetMatchByGUID(match->GetGUID()), match);
  EXPECT_EQ(collection.GetMatchByGUID(u""), nullptr);
  EXPECT_EQ(collection.GetLeagueByGUID(league->GetGUID()), nullptr) << "only AddLeague indexes leagues";
  EXPECT_EQ(league->GetSport(), nullptr) << "no sport GUID";
  league->sportGUID = u"NewsEventSport-0";
  EXPECT_EQ(league->GetSport(), nullptr);
  EXPECT_EQ(&collection, TNewsEventSportCollection::GetInstance().get());

  // Initialize drops the sports as well as the matches, so lookups that succeeded above now give
  // null.
  collection.Initialize();
  EXPECT_EQ(collection.GetByGUID(sport->GetGUID()), nullptr);
  EXPECT_EQ(collection.GetMatchByGUID(match->GetGUID()), nullptr);
}

TEST_F(SportCollectionTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  auto sport = std::make_shared<TNewsEventSport>();
  sport->name = u"SOCCER";
  sport->AddLeague(std::make_shared<TNewsEventSportLeague>());
  auto copy = CopyByFields(sport);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, u"SOCCER");
  EXPECT_EQ(copy->leagues, sport->leagues);

  auto collection = TNewsEventSportCollection::GetInstance();
  // Gives the comparison of the matches below an entry to compare.
  collection->AddMatch(TNewsEventSportMatch::CreateMatch());
  auto collectionCopy = CopyByFields(collection);
  ASSERT_NE(collectionCopy, nullptr);
  EXPECT_EQ(collectionCopy->leagues, collection->leagues);
  EXPECT_EQ(collectionCopy->matches, collection->matches);
}
