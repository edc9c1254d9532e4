/*
 * Drives the news agency from the draw of an event to its delivery, with the world clock moved by
 * hand. The timing tests cover the due time of each genre, the providers and the events scheduled
 * for later; the delivery tests announce an event, advance the time and call ProcessDelayedNews to
 * see who gets it. The agency, the collections and the clock are global, so tests reach them
 * through their getters and set the time before they compare due times. Outcomes are read from the
 * players' received and waiting news and from captured console lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/baseevents.h"
#include "game/base/worldlinks.h"
#include "game/building/buildingevents.h"
#include "newsagencytest.h"

namespace {

using Genre = ZVRNewsGenre;
using Flag = ZVRNewsFlag;

// A provider that hands out the events a test gives it.
class ListProvider : public TNewsAgencyNewsProvider {
 public:
  std::vector<NewsEventPtr> next;
  int32_t updates = 0;
  // The list is emptied after the hand-over, so a second update offers nothing twice. Null entries
  // are passed on as well, which lets a test check that the agency copes with them.
  void Update() override {
    ++updates;
    for (const auto& event : next) AddNewNewsEvent(event);
    next.clear();
  }
};

class NewsAgencyTimingTest : public NewsAgencyTest {
 protected:
  // Every genre due far in the future, so that an update announces nothing by itself.
  static void PostponeAllGenres() {
    // Times are in seconds, and 2 to the power of 40 seconds is more than 34000 years, far beyond
    // what a test advances.
    for (int32_t genre = 0; genre < 6; ++genre) GetNewsAgency().SetNextEventTime(genre, 1LL << 40);
  }
  // Negative when the genre is overdue; a due time 7200 seconds ahead gives 120.
  static double MinutesAhead(int32_t genre) {
    return (GetNewsAgency().NextEventTimes[genre] - GetWorldTime().GetTimeGone()) / 60.0;
  }
};

TEST_F(NewsAgencyTimingTest, TheModuleRegistersBothProvidersWithEveryAgencyAndAProviderOnlyOnce) {
  TNewsAgency& agency = GetNewsAgency();
  ASSERT_EQ(agency.newsProviders.size(), 2u);
  // The order counts: the shared reset test looks for the weather provider at index 0 again.
  EXPECT_TRUE(std::dynamic_pointer_cast<TNewsAgencyNewsProvider_Weather>(agency.newsProviders[0]));
  EXPECT_EQ(agency.newsProviders[1], TNewsAgencyNewsProvider_Sport::GetInstance());
  auto provider = std::make_shared<ListProvider>();
  agency.AddNewsProvider(provider);
  // Neither the repeated provider nor the null adds an entry, so the count goes from 2 to 3 only.
  agency.AddNewsProvider(provider);
  agency.AddNewsProvider(nullptr);
  EXPECT_EQ(agency.newsProviders.size(), 3u);
  EXPECT_TRUE(agency.HasNewsProvider(provider));
  EXPECT_FALSE(agency.HasNewsProvider(std::make_shared<ListProvider>())) << "identity, not kind";
}

TEST_F(NewsAgencyTimingTest, TheFirstUpdateSetsSixDueTimesAndAnnouncesNothing) {
  SetTime(3, 10, 0);
  // With a template at hand, the missing "Added news" line below cannot be put down to an empty
  // pool.
  AddTemplate(u"news-any", Genre::POLITICS_ECONOMY);
  TNewsAgency& agency = GetNewsAgency();
  agency.Initialize();
  // Initialize marks the six times with -1. The first Update replaces the marks with drawn times
  // and does not treat them as overdue.
  EXPECT_EQ(agency.NextEventTimes, std::vector<double>(6, -1.0));
  EXPECT_EQ(agency.NextEventTimeIntervals[5], (std::array<int32_t, 2>{240, 380}));
  agency.Update();
  for (int32_t genre = 0; genre < 6; ++genre) {
    EXPECT_EQ(ConsoleLinesWith(u"Initialize NextEventTime for genre " + IntToText(genre)).size(), 1u);
    EXPECT_GE(MinutesAhead(genre), 30) << genre;
  }
  EXPECT_TRUE(ConsoleLinesWith(u"Added news:").empty());
}

TEST_F(NewsAgencyTimingTest, TheHourOfDayMovesTheNextDueTime) {
  // The extra minutes added for the time of day. The cases sit on both sides of the changes at 4,
  // 9, 14 and 22 o'clock, for example 3:59 with 15 to 45 and 4:00 with none.
  struct Case {
    int32_t hour, minute, extraMin, extraMax;
  };
  // clang-format off
  const Case cases[] = {
      {2, 0, 15, 45},   {3, 59, 15, 45},  {4, 0, 0, 0},     {8, 59, 0, 0},    {9, 0, -30, -15},
      {10, 0, -30, -15}, {13, 59, -30, -15}, {14, 0, 0, 0},  {21, 59, 0, 0},   {22, 0, 15, 30},
      {23, 0, 15, 30},
  };
  // clang-format on
  GetNewsAgency().InitializeNextEventTimeIntervals();
  // A fixed seed makes the draws the same in each run, so the checks on the lowest and highest
  // value cannot fail by chance now and then.
  SeedRand(7);
  for (const Case& c : cases) {
    SetTime(3, c.hour, c.minute);
    double lowest = 1e9, highest = -1e9;
    for (int draw = 0; draw < 150; ++draw) {
      // Whether the time was doubled is read from the log, so lines of the draw before must be
      // gone.
      seams.console->lines.clear();
      GetNewsAgency().ResetNextEventTime(Genre::POLITICS_ECONOMY, 0);
      const double minutes = MinutesAhead(Genre::POLITICS_ECONOMY);
      ASSERT_EQ(ConsoleLinesWith(u"Reset NextEventTime for genre 0 to ").size(), 1u);
      const bool doubled = !ConsoleLinesWith(u"). DOUBLE TIME.").empty();
      // The interval of this genre is 210 to 330 minutes and a doubled one 420 to 660; the extra
      // for the hour is added once, after doubling. At 9:00 a doubled draw lies between 420 - 30 =
      // 390 and 660 - 15 = 645.
      EXPECT_GE(minutes, (doubled ? 210 + 210 : 210) + c.extraMin) << c.hour << ":" << c.minute;
      EXPECT_LE(minutes, (doubled ? 330 + 330 : 330) + c.extraMax) << c.hour << ":" << c.minute;
      // Doubled draws are left out, since they lie above 330 anyway and would hide a missing
      // shift.
      if (!doubled) lowest = std::min(lowest, minutes), highest = std::max(highest, minutes);
    }
    // The range checks do not show that the shift ever leads outside 210 to 330, so at least one
    // draw has to land there.
    if (c.extraMin < 0) {
      EXPECT_LT(lowest, 210) << c.hour << ":" << c.minute << " comes sooner";
    }
    if (c.extraMax > 0) {
      EXPECT_GT(highest, 330) << c.hour << ":" << c.minute << " comes later";
    }
  }
  // The log line: the due time as date and as whole seconds.
  SetTime(3, 16, 0);
  seams.console->lines.clear();
  GetNewsAgency().ResetNextEventTime(Genre::CULTURE, 0);
  const double due = GetNewsAgency().NextEventTimes[Genre::CULTURE];
  // The text stops at the closing bracket, so it matches with and without the "DOUBLE TIME"
  // ending. The cast drops the fraction of a second, as the log line does.
  const String expected = u"Reset NextEventTime for genre 5 to " +
                          GetWorldTime().GetFormattedDate(due, u"h:i d.m.y") + u" (" +
                          IntToText(static_cast<int64_t>(due)) + u")";
  EXPECT_EQ(ConsoleLinesWith(expected).size(), 1u);
}

TEST_F(NewsAgencyTimingTest, ASkippableNewsOfAGenreNobodySubscribesToIsDroppedAndTheClockRestarts) {
  SetTime(3, 16, 0);
  AddTemplate(u"news-match", Genre::SPORT);
  TNewsAgency& agency = GetNewsAgency();
  agency.Initialize();
  agency.newsProviders.clear();  // no weather forecast
  PostponeAllGenres();
  // One second overdue, while the other five genres stay postponed, so sport is the one genre this
  // Update can draw.
  agency.SetNextEventTime(Genre::SPORT, static_cast<int64_t>(GetWorldTime().GetTimeGone()) - 1);
  agency.Update();
  EXPECT_EQ(ConsoleLinesWith(u"Nobody listens to genre 2. Skip news: \"news-match title\".").size(), 1u);
  // Dropping the news still counts as a draw. Without a new due time the genre would be drawn
  // again at each update.
  EXPECT_GT(MinutesAhead(Genre::SPORT), 0) << "drawn anew";
  for (int32_t id = 1; id <= 4; ++id) EXPECT_TRUE(Received(id).empty() && Waiting(id) == 0);

  // Forced, the same news is announced with the other line; a subscriber gets it without one.
  AddTemplate(u"news-forced", Genre::SPORT);
  // The third argument is the force flag: 1 here, and 0 in the call below where a subscriber makes
  // it unnecessary.
  ASSERT_TRUE(agency.AnnounceNewNewsEvent(Genre::SPORT, 0, 1, 1, 1));
  EXPECT_EQ(ConsoleLinesWith(u"Nobody listens to genre 2. Would skip news, but am forced to add: ").size(),
            1u);
  EXPECT_EQ(Received(2).size(), 1u);
  Subscribe(3, Genre::SPORT, 1);
  AddTemplate(u"news-heard", Genre::SPORT);
  ASSERT_TRUE(agency.AnnounceNewNewsEvent(Genre::SPORT, 0, 0, 1, 1));
  EXPECT_EQ(ConsoleLinesWith(u"Added news: \"news-heard title\" for day ").size(), 1u);
}

TEST_F(NewsAgencyTimingTest, AGenreWhoseDrawGivesNothingStaysDue) {
  SetTime(3, 16, 0);
  TNewsAgency& agency = GetNewsAgency();
  agency.Initialize();
  PostponeAllGenres();
  // Long past, and there is no template for culture, so the draw comes back empty. The due time
  // must stay as it is, so that the next Update tries again; this differs from a skipped news,
  // which restarts the clock.
  agency.SetNextEventTime(Genre::CULTURE, 1000);
  agency.Update();
  EXPECT_EQ(agency.NextEventTimes[Genre::CULTURE], 1000);
  EXPECT_EQ(agency.AnnounceNewNewsEvent(Genre::CULTURE), nullptr);
  // Genres outside 0 to 5 change nothing.
  agency.SetNextEventTime(6, 5);
  agency.SetNextEventTime(-1, 5);
  agency.ResetNextEventTime(7, 0);
  EXPECT_EQ(agency.NextEventTimes.size(), 6u);
}

TEST_F(NewsAgencyTimingTest, AProviderEventInTheFutureWaitsForTheUpcomingList) {
  SetTime(3, 12, 0);
  TNewsAgency& agency = GetNewsAgency();
  agency.Initialize();
  auto provider = std::make_shared<ListProvider>();
  agency.AddNewsProvider(provider);
  auto later =
      MakeEvent(u"news-later", Genre::CURRENTAFFAIRS, Flag::SEND_IMMEDIATELY | Flag::KEEP_TICKER_TIME);
  later->happenedTime = static_cast<int64_t>(GetWorldTime().GetTimeGone()) + 600;
  // The event must also be in the collection, as the agency does not keep it after the provider
  // handed it over; the upcoming list finds it there.
  GetNewsEventCollection().AddOneTimeEvent(later);
  auto now = MakeEvent(u"news-now", Genre::CURRENTAFFAIRS, Flag::SEND_IMMEDIATELY);
  now->happenedTime = static_cast<int64_t>(GetWorldTime().GetTimeGone());
  provider->next = {nullptr, later, now};
  // Still the -1 from Initialize, because Update has not run, so a newly drawn time is sure to
  // differ.
  const double due = agency.NextEventTimes[Genre::CURRENTAFFAIRS];

  // The weather forecast and "news-now" are announced, "news-later" is left scheduled.
  EXPECT_EQ(agency.ProcessNewsProviders(), 2);
  // The agency empties the provider's list, or the same events would be announced at the next
  // round.
  EXPECT_TRUE(provider->GetNewNewsEvents().empty());
  EXPECT_NE(agency.NextEventTimes[Genre::CURRENTAFFAIRS], due) << "news-now restarts the ticker";
  ASSERT_EQ(Received(1).size(), 2u);
  EXPECT_EQ(agency.ProcessUpcomingNewsEvents(), 0);
  // Exactly the 600 seconds the event lies ahead: an event counts as due at its very second, not
  // one later.
  AdvanceSeconds(600);
  EXPECT_EQ(agency.ProcessUpcomingNewsEvents(), 1);
  ASSERT_EQ(Received(4).size(), 3u);
  EXPECT_EQ(Received(4)[2]->newsEvent, later);
}

TEST_F(NewsAgencyTimingTest, TimedTemplatesBecomeScheduledEventsAtOnce) {
  SetTime(3, 12, 0);
  AddTemplate(u"news-timed")->happenTime = static_cast<int64_t>(GetWorldTime().GetTimeGone()) + 7200;
  AddTemplate(u"news-untimed");
  AddTemplate(u"news-timed-unavailable")->available = 0;
  // The fields were changed after the templates had been added, so lists cached before that could
  // be out of date.
  GetNewsEventTemplateCollection()._InvalidateCaches();
  // The result is 0 although one event is scheduled, so it must not be read as the number of
  // events made.
  EXPECT_EQ(GetNewsAgency().CreateTimedNewsEvents(), 0);
  const auto upcoming = GetNewsEventCollection().GetUpcomingNewsList(-1);
  ASSERT_EQ(upcoming.size(), 1u);
  EXPECT_EQ(upcoming[0]->happenedTime, static_cast<int64_t>(GetWorldTime().GetTimeGone()) + 7200);
}

TEST_F(NewsAgencyTimingTest, ASecondInitializeDoesNotRegisterTheListenersTwice) {
  GetNewsAgency().Initialize();
  GetNewsAgency().Initialize();
  // Passing a text in place of a room makes the listener log one line. A listener registered twice
  // would log two.
  TEventSimple::Create(RoomEvent::kOnBombExplosion, nullptr, Value(u"no room"))->Trigger();
  EXPECT_EQ(
      ConsoleLinesWith(u"Failed to create news for bomb explosion: invalid room passed for roomGUID").size(),
      1u);
}

class NewsDeliveryTest : public NewsAgencyTest {
 protected:
  NewsDeliveryTest() {
    SetTime(3, 12, 0);
    GetNewsAgency().Initialize();
  }
  // Reads the news received last, so the player must have received at least one.
  static float Surcharge(int32_t playerID) { return Received(playerID).back()->priceModRelativeNewsAgency; }
};

// Level 3 is served at once for 0.2 extra, level 2 after 3600 seconds for 0.1 and level 1 after
// 9000 seconds for nothing.
TEST_F(NewsDeliveryTest, EachLevelWaitsItsDelayAndPaysItsSurcharge) {
  Subscribe(1, Genre::POLITICS_ECONOMY, 3);
  Subscribe(2, Genre::POLITICS_ECONOMY, 2);
  Subscribe(3, Genre::POLITICS_ECONOMY, 1);
  TNewsAgency& agency = GetNewsAgency();
  agency.announceNewsEvent(MakeEvent(u"news-politics", Genre::POLITICS_ECONOMY), GetWorldTime().GetTimeGone(),
                           0);
  EXPECT_EQ(agency.ProcessDelayedNews(), 1);
  ASSERT_EQ(Received(1).size(), 1u);
  EXPECT_FLOAT_EQ(Surcharge(1), 0.2f);
  // The seconds are steps from the case before: 3599 and 1 make 3600, then 5399 and 1 make 9000.
  // The pairs check the last second before a delivery and the delivery itself.
  struct Step {
    double seconds;
    int32_t player;
    size_t received;
  };
  // Player 4 has no subscription: the news is dropped from its list 12600 s after publishing.
  for (const Step& step : {Step{3599, 2, 0}, Step{1, 2, 1}, Step{5399, 3, 0}, Step{1, 3, 1}}) {
    AdvanceSeconds(step.seconds);
    agency.ProcessDelayedNews();
    EXPECT_EQ(Received(step.player).size(), step.received) << "player " << step.player;
  }
  EXPECT_FLOAT_EQ(Surcharge(2), 0.1f);
  EXPECT_FLOAT_EQ(Surcharge(3), 0.0f);
  EXPECT_EQ(Waiting(4), 1);
  // Brings the age from 9000 to 12600 seconds. The limit itself still counts as current, and one
  // second more removes the news.
  AdvanceSeconds(3600);
  agency.ProcessDelayedNews();
  EXPECT_EQ(Waiting(4), 1) << "12600 s: still kept";
  AdvanceSeconds(1);
  agency.ProcessDelayedNews();
  EXPECT_EQ(Waiting(4), 0);
  EXPECT_TRUE(Received(4).empty());
}

TEST_F(NewsDeliveryTest, ALevelEqualToTheMinimumNeverReceivesUnlessTheNewsIsForEverybody) {
  Subscribe(1, Genre::POLITICS_ECONOMY, 1);
  Subscribe(2, Genre::POLITICS_ECONOMY, 2);
  auto event = MakeEvent(u"news-exclusive", Genre::POLITICS_ECONOMY);
  // The player's level must be higher than this value. Player 1 with level 1 stays without the
  // news, player 2 with level 2 gets it.
  event->minSubscriptionLevel = 1;
  TNewsAgency& agency = GetNewsAgency();
  agency.announceNewsEvent(event, GetWorldTime().GetTimeGone(), 0);
  auto forAll = MakeEvent(u"news-for-all", Genre::POLITICS_ECONOMY, Flag::SEND_TO_ALL);
  forAll->minSubscriptionLevel = 3;
  agency.announceNewsEvent(forAll, GetWorldTime().GetTimeGone(), 0);
  agency.ProcessDelayedNews();
  ASSERT_EQ(Received(4).size(), 1u) << "level 0 gets news for everybody at once";
  EXPECT_EQ(Received(4)[0]->newsEvent, forAll);
  // The latest moment before the news is outdated and well past the 9000 seconds of level 1, so a
  // wait that was too short cannot explain why player 1 lacks the exclusive news.
  AdvanceSeconds(12600);
  agency.ProcessDelayedNews();
  EXPECT_EQ(Received(2).size(), 2u);
  ASSERT_EQ(Received(1).size(), 1u);
  EXPECT_EQ(Received(1)[0]->newsEvent, forAll);
  EXPECT_EQ(Waiting(1), 1);
  AdvanceSeconds(1);
  agency.ProcessDelayedNews();
  EXPECT_EQ(Waiting(1), 0) << "outdated";
  EXPECT_EQ(Received(1).size(), 1u);
}

TEST_F(NewsDeliveryTest, ImmediateNewsReachEveryPlayerAtOnceWithoutSurcharge) {
  Subscribe(1, Genre::SPORT, 3);
  TNewsAgency& agency = GetNewsAgency();
  agency.announceNewsEvent(MakeEvent(u"news-now", Genre::SPORT, Flag::SEND_IMMEDIATELY), 0, 0);
  for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(Received(id).size(), 1u);
  // Through a delayed list it is delivered without the level's surcharge as well.
  auto held = TNews::Create(u"", 0, MakeEvent(u"news-held", Genre::SPORT, Flag::SEND_IMMEDIATELY));
  // The lists are indexed by player number minus one, so entry 0 belongs to player 1, whose level
  // 3 would otherwise cost 0.2 extra.
  agency.delayedLists[0] = std::make_shared<TList>();
  agency.delayedLists[0]->AddLast(Value(held));
  EXPECT_EQ(agency.ProcessDelayedNews(), 1);
  EXPECT_EQ(Received(1).back(), held);
  EXPECT_FLOAT_EQ(held->priceModRelativeNewsAgency, 0.0f);
}

TEST_F(NewsDeliveryTest, RemovingByEventWithPlayerZeroClearsAllFourLists) {
  TNewsAgency& agency = GetNewsAgency();
  auto event = MakeEvent(u"news-held", Genre::TECHNICS_MEDIA);
  auto other = MakeEvent(u"news-other", Genre::TECHNICS_MEDIA);
  agency.announceNewsEvent(event, GetWorldTime().GetTimeGone(), 0);
  agency.announceNewsEvent(other, GetWorldTime().GetTimeGone(), 0);
  // Player 0 stands for all four. The other event stays in each list, so exactly one news is left
  // per player.
  agency.RemoveFromDelayedListsByNewsEvent(0, event);
  for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(Waiting(id), 1);
  agency.RemoveFromDelayedListsByNewsEvent(2, other);
  EXPECT_EQ(Waiting(2), 0);
  EXPECT_EQ(Waiting(1), 1);
  agency.ResetDelayedList(0);
  for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(Waiting(id), 0);
  // A news that reached a collection by another way is no longer held back for that player.
  agency.announceNewsEvent(event, GetWorldTime().GetTimeGone(), 0);
  // This is another TNews object around the same event, so the waiting one is matched by its event
  // and not by its own identity.
  GetPlayerProgrammeCollection(3)->AddNews(TNews::Create(u"", 0, event));
  EXPECT_EQ(Waiting(3), 0);
  EXPECT_EQ(Waiting(1), 1);
}

TEST_F(NewsDeliveryTest, SubscriptionPricesReachThePlayersThroughTheLink) {
  // clang-format off
  struct Case { int32_t genre, level, price; };
  const Case cases[] = {
      {Genre::SPORT, 1, 10000}, {Genre::SPORT, 2, 25000}, {Genre::POLITICS_ECONOMY, 3, 50000},
      {Genre::CULTURE, 3, 0},   {Genre::SPORT, 0, 0},     {Genre::SPORT, 4, 0},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(TNewsAgency::GetNewsAbonnementPrice(1, c.genre, c.level), c.price);
  // Level 0 has no delay in seconds and reports -1, which callers must not add to a time.
  EXPECT_EQ(TNewsAgency::GetNewsAbonnementDelay(0, 0), -1);
  Subscribe(2, Genre::CULTURE, 3);
  Subscribe(2, Genre::SPORT, 2);
  Subscribe(2, Genre::POLITICS_ECONOMY, 1);
  // Culture adds 0 and sport 25000, which leaves 10000 for politics at level 1.
  EXPECT_EQ(GetPlayer(2)->GetTotalNewsAbonnementFees(), 35000);
}

TEST_F(NewsAgencyTimingTest, TheSharedResetBringsBackTheAgencyTheModuleSetUp) {
  TNewsAgency& old = GetNewsAgency();
  old.Initialize();
  old.newsProviders.clear();
  old.announceNewsEvent(MakeEvent(u"news-held", Genre::CULTURE), GetWorldTime().GetTimeGone(), 0);
  ScopedWorldLinks links;
  // A changed link has to be undone by the reset as well; the price of 25000 expected below shows
  // that this function is no longer in place.
  links.NewsAgency().GetNewsAbonnementPrice = [](int32_t, int32_t, int32_t) { return 1; };

  ResetSharedState();

  // The agency is fetched again, because the reset replaces the object that the old reference
  // points to.
  TNewsAgency& agency = GetNewsAgency();
  // Zeros and not -1, since the new agency has been set up by the module but Initialize has not
  // run on it.
  EXPECT_EQ(agency.NextEventTimes, std::vector<double>(6, 0.0));
  EXPECT_TRUE(agency.delayedLists.empty());
  ASSERT_EQ(agency.newsProviders.size(), 2u) << "the module's providers, made anew";
  EXPECT_EQ(
      std::dynamic_pointer_cast<TNewsAgencyNewsProvider_Weather>(agency.newsProviders[0])->weatherUpdateTime,
      0);
  EXPECT_EQ(GetNewsAgencyLink().GetNewsAbonnementPrice(1, Genre::SPORT, 2), 25000);
  TEventSimple::Create(RoomEvent::kOnBombExplosion, nullptr, Value(u"no room"))->Trigger();
  EXPECT_TRUE(ConsoleLinesWith(u"Failed to create news").empty()) << "Initialize's listeners are gone";
  TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger();
  EXPECT_TRUE(ConsoleLinesWith(u"Recreated").empty())
      << "the module's load listener is there, nothing missing";
  // With both providers gone, the load listener has to make them anew and logs one line for each.
  agency.newsProviders.clear();
  TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger();
  EXPECT_EQ(ConsoleLinesWith(u"Recreated").size(), 2u);
}

}  // namespace
