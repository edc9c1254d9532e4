/*
 * Tests the weather and sport news providers through the events they hand over, their next due
 * times and the lines that trace listeners write to the console. The fixtures set the clock and
 * the texts up front, because titles and expected times are built from both. The sport tests
 * trigger a match event and then empty the provider's list, so a later check sees nothing older
 * than its own step. The trace tests instead run a small season and compare the console lines it
 * causes, in order.
 */
#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "game/base/baseevents.h"
#include "game/building/world.h"
#include "game/building/worldweather.h"
#include "game/news/newsevents.h"
#include "game/news/newseventsportcollection.h"
#include "game/news/newseventsportleague.h"
#include "game/news/newseventsportmatch.h"
#include "game/news/newseventsportseason.h"
#include "newsagencytest.h"
#include "sportkinds.h"

namespace {

using Genre = ZVRNewsGenre;

class WeatherNewsTest : public NewsAgencyTest {
 protected:
  WeatherNewsTest() {
    // The texts are cut down to a word and a placeholder, so an expected title or description
    // shows directly which values the provider filled in.
    Texts(
        u"WEATHER_FORECAST_FOR_X_TILL_Y = Weather from %BEGINHOUR% to %ENDHOUR%\n"
        u"SKY_IS_WITHOUT_CLOUDS = clear\n"
        u"SUN_SHINES_WHOLE_TIME = sunny\n"
        u"TEMPERATURE_IS_CONSTANT_AT_X = always %TEMPERATURE%\n"
        u"WIND_VELOCITIES_ARE_BETWEEN_X_AND_Y = wind %MINWINDVELOCITY% to %MAXWINDVELOCITY%\n");
  }

  // The coming six hours: clear, dry, the temperature and the winds given (unscaled).
  static void SetForecast(float temperature, const std::vector<float>& winds) {
    auto weather = std::make_shared<TWorldWeather>();
    weather->GetCurrentWeather();
    const double now = GetWorldTime().GetTimeGone();
    // The entries lie one to six hours ahead, none at the present hour. With the clock at 10:00
    // and six winds they stand at 11:00 to 16:00, and the title then ends an hour after the last
    // one, at 17.
    for (size_t hour = 1; hour <= winds.size(); ++hour) {
      auto entry = std::make_shared<TWorldWeatherEntry>();
      entry->Init(30, temperature, 0, now + 3600.0 * static_cast<double>(hour), nullptr);
      entry->_windVelocity = winds[hour - 1];
      weather->upcomingWeather->AddLast(Value(entry));
    }
    GetWorld().weather = weather;
  }
};

TEST_F(WeatherNewsTest, ClearDryDaylightHoursGiveTheClearSkyForecast) {
  SetTime(5, 10, 0);
  // The forecast shows winds as magnitudes times 20: 0.15 gives 3.00, and -0.4 gives 8.00 rather
  // than the lowest value. The temperature is the same in the six entries, which selects the
  // constant temperature text.
  SetForecast(20, {0.15f, 0.2f, 0.25f, 0.3f, 0.35f, -0.4f});
  const NewsEventPtr event = TNewsAgencyNewsProvider_Weather().GetWeatherNewsEvent();
  EXPECT_EQ(event->GetTitle(), u"Weather from 11 to 17");
  // The space at the end belongs to the expected text: a space follows each sentence, the last one
  // included.
  EXPECT_EQ(event->GetDescription(), u"clear sunny always 20 wind 3.00 to 8.00 ");
  EXPECT_EQ(event->GetGenre(), Genre::CURRENTAFFAIRS);
  EXPECT_EQ(event->flags, ZVRNewsFlag::SEND_IMMEDIATELY | ZVRNewsFlag::UNIQUE_EVENT |
                              ZVRNewsFlag::UNSKIPPABLE | ZVRNewsFlag::KEEP_TICKER_TIME |
                              ZVRNewsFlag::SPECIAL_EVENT);
  EXPECT_EQ(event->eventDuration, 28800);
  EXPECT_TRUE(event->HasHappened());
}

// At 23:30 the next full hour is 24, shown as 0, and six hours later it is 30, shown as 6.
TEST_F(WeatherNewsTest, TheHoursOfTheTitleWrapAtMidnight) {
  SetTime(5, 23, 30);
  EXPECT_EQ(TNewsAgencyNewsProvider_Weather().GetWeatherNewsEvent()->GetTitle(), u"Weather from 0 to 6");
}

// From 10:00 the drawn time lies 270 to 300 minutes ahead, between 14:30 and 15:00. A draw of
// 14:50 is past minute 40 and is drawn again between 14:10 and 14:40, which is 250 to 280 minutes
// ahead.
TEST_F(WeatherNewsTest, ANextForecastAfterMinuteFortyMovesToMinuteTenToFortyOfTheSameHour) {
  SetTime(5, 10, 0);
  TNewsAgencyNewsProvider_Weather provider;
  const TWorldTime& clock = GetWorldTime();
  const double now = clock.GetTimeGone();
  bool moved = false;
  for (int draw = 0; draw < 60; ++draw) {
    // A due time of 0 has long passed, so each of the 60 updates makes a forecast and draws a new
    // due time. That is why 60 events are waiting after the loop.
    provider.weatherUpdateTime = 0;
    provider.Update();
    const double next = provider.weatherUpdateTime;
    const int32_t minutes = static_cast<int32_t>((next - now) / 60);
    EXPECT_LE(clock.GetDayMinute(next), 40);
    EXPECT_GE(minutes, 270 - 40) << "within the hour of the drawn time";
    EXPECT_LE(minutes, 300);
    // Less than 270 minutes cannot come from an unmoved draw, so one such value proves the move. A
    // single draw could miss it, hence the repetition.
    moved |= minutes < 270;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(provider.GetNewNewsEvents().size(), 60u);
  provider.ClearNewNewsEvents();
  // The due time of the last pass is kept here, hours ahead of the unchanged clock, so this update
  // must add nothing.
  provider.Update();
  EXPECT_TRUE(provider.GetNewNewsEvents().empty()) << "not before its time";
}

class SportNewsTest : public NewsAgencyTest {
 protected:
  SportNewsTest() {
    Texts(u"SPORT_SOCCER = Soccer\nSPORT_PLAYOFFS_LONG = Playoffs\n");
    SetTime(5, 15, 0);
    GetNewsAgency().Initialize();
  }

  // The events the current sport provider collected, emptied.
  static std::vector<NewsEventPtr> Collected() {
    // The provider is fetched anew at each call, because the current instance can be replaced. The
    // list is copied before the clear, so the returned events outlive it.
    const auto provider = TNewsAgencyNewsProvider_Sport::GetInstance();
    const auto events = provider->GetNewNewsEvents();
    provider->ClearNewNewsEvents();
    return events;
  }

  // The start time is the clock's present second, so expected times can be computed from the same
  // clock as long as a test has not advanced it.
  std::shared_ptr<TNewsEventSportMatch> Match() const {
    auto match = std::make_shared<ReportMatch>();
    match->matchTime = static_cast<int64_t>(GetWorldTime().GetTimeGone());
    return match;
  }
  static std::shared_ptr<TNewsEventSportSeason> Season(int32_t type) {
    auto season = std::make_shared<TNewsEventSportSeason>();
    season->seasonType = type;
    return season;
  }
  // The league is the sender of the event and the season travels in the data. Passing the season
  // in lets a test choose between regular and playoff reports.
  void RunLeagueMatch(int32_t league, const std::shared_ptr<TNewsEventSportSeason>& season) const {
    auto data = TData::Create();
    data->Add(u"match", Value(Match()));
    data->Add(u"season", Value(season));
    TEventSimple::Create(SportLeagueEvent::kRunMatch, data, Value(sport->leagues[league]))->Trigger();
  }
  // Here the sender is the whole sport, so the league is named by its index in the data. Index 3
  // stands for the pairing of the fourth and the fifth league.
  void RunPlayoffMatch(int32_t league) const {
    auto data = TData::Create();
    data->Add(u"match", Value(Match()));
    data->Add(u"season", Value(Season(TNewsEventSportSeason::SEASONTYPE_PLAYOFF)));
    data->AddNumber(u"leagueIndex", league);
    TEventSimple::Create(SportEvent::kPlayoffsRunMatch, data, Value(sport))->Trigger();
  }

  // This initializer runs before the constructor's body, so the five leagues exist before the
  // texts, the clock and the agency are set up.
  std::shared_ptr<TNewsEventSport> sport = AddSoccer(5);
};

TEST_F(SportNewsTest, LeaguesBelowTheThirdReportOnlyTheirPlayoffs) {
  const auto regular = Season(TNewsEventSportSeason::SEASONTYPE_NORMAL);
  RunLeagueMatch(3, regular);
  RunLeagueMatch(4, regular);
  EXPECT_TRUE(Collected().empty());
  RunPlayoffMatch(3);
  // Index 4 is the last of the five leagues and has no lower partner for a playoff, so the two
  // calls give one news, the one for index 3.
  RunPlayoffMatch(4);
  const auto events = Collected();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->GetTitle(), u"Soccer [REL]: Home 2:1 Away");
  EXPECT_EQ(events[0]->GetDescription(), u"Playoffs:  L4 -> L5\nFull report");
  EXPECT_EQ(events[0]->GetMinSubscriptionLevel(), 0);

  RunLeagueMatch(2, regular);
  const auto third = Collected();
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]->GetTitle(), u"Soccer [L3]: Home 2:1 Away");
  EXPECT_EQ(third[0]->GetDescription(), u"Full report");
  EXPECT_EQ(third[0]->GetGenre(), Genre::SPORT);
  // The news happens 6300 seconds after the start of the match: 15:00 becomes 16:45. It then lasts
  // six hours.
  EXPECT_EQ(third[0]->happenedTime, static_cast<int64_t>(GetWorldTime().GetTimeGone()) + 5400 + 900);
  EXPECT_EQ(third[0]->eventDuration, 21600);
}

TEST_F(SportNewsTest, AFirstLeagueNewsReachesOnlyTopSubscribersAndASecondLeagueNewsTheLevelsAbove) {
  // Each player's level equals the id and player 4 has no subscription, so a row of received
  // counts shows the lowest level that gets the news.
  for (int32_t id = 1; id <= 3; ++id) Subscribe(id, Genre::SPORT, id);
  struct Case {
    int32_t league;
    std::vector<size_t> received;  // players 1 to 4
  };
  for (const Case& c : {Case{0, {0, 0, 1, 0}}, Case{1, {0, 1, 1, 0}}, Case{2, {1, 1, 1, 0}}}) {
    // Without clearing both the collections and the pending deliveries, news of the previous
    // league would be counted again in this case.
    for (int32_t id = 1; id <= 4; ++id) GetPlayerProgrammeCollection(id)->news.clear();
    GetNewsAgency().ResetDelayedList(0);
    RunLeagueMatch(c.league, Season(TNewsEventSportSeason::SEASONTYPE_NORMAL));
    const auto events = Collected();
    ASSERT_EQ(events.size(), 1u);
    GetNewsAgency().announceNewsEvent(events[0], GetWorldTime().GetTimeGone(), 0);
    // Delivery is delayed by subscription level, so the clock moves two and a half hours before
    // the delayed list is processed.
    AdvanceSeconds(9000);
    GetNewsAgency().ProcessDelayedNews();
    for (int32_t id = 1; id <= 4; ++id)
      EXPECT_EQ(Received(id).size(), c.received[id - 1]) << c.league << "/" << id;
  }
}

TEST_F(SportNewsTest, MatchesWithoutSeasonSportOrMatchMakeNoNewsAndLogNoError) {
  auto data = TData::Create();
  data->Add(u"match", Value(Match()));
  // The data object is shared by several events and gets its season further down. Adding the
  // season earlier would spoil this case.
  TEventSimple::Create(SportLeagueEvent::kRunMatch, data, Value(sport->leagues[0]))->Trigger();  // no season
  TEventSimple::Create(SportEvent::kPlayoffsRunMatch, data, Value(u"no sport"))->Trigger();
  TEventSimple::Create(SportLeagueEvent::kRunMatch, nullptr, Value(sport->leagues[0]))->Trigger();
  auto orphan = std::make_shared<TNewsEventSportLeague>();
  data->Add(u"season", Value(Season(TNewsEventSportSeason::SEASONTYPE_NORMAL)));
  TEventSimple::Create(SportLeagueEvent::kRunMatch, data, Value(orphan))->Trigger();  // no sport
  // The return value is the number of events made, so 0 stands for a refused match.
  EXPECT_EQ(TNewsAgencyNewsProvider_Sport::CreateEventFromMatch(nullptr, nullptr, nullptr, nullptr), 0);
  // A match before the game's start day.
  auto early = Match();
  // One day before the start of the game is the nearest whole day that must be refused. Season and
  // sport are not the cause here, as the last call below makes a news without a season too.
  early->matchTime = static_cast<int64_t>(GetWorldTime().GetTimeStart()) - TWorldTime::DAYLENGTH;
  EXPECT_EQ(TNewsAgencyNewsProvider_Sport::CreateEventFromMatch(early, sport->leagues[0], nullptr, sport), 0);
  EXPECT_TRUE(Collected().empty());
  // Without a season the report is marked unknown.
  EXPECT_EQ(TNewsAgencyNewsProvider_Sport::CreateEventFromMatch(Match(), sport->leagues[0], nullptr, sport),
            1);
  EXPECT_EQ(Collected()[0]->GetDescription(), u"unbekannt:\nFull report");
  EXPECT_TRUE(ConsoleLinesWith(u"ERR").empty());
}

TEST_F(SportNewsTest, ALoadedGameGetsMissingProvidersBackAndSixDueTimes) {
  TNewsAgency& agency = GetNewsAgency();
  agency.newsProviders.clear();
  // Three times and one interval imitate a shorter saved list. Loading keeps the three times and
  // appends zeros up to six, but overwrites the interval {1, 2} with {210, 330}.
  agency.NextEventTimes = {1, 2, 3};
  agency.NextEventTimeIntervals = {{1, 2}};
  TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger();
  EXPECT_EQ(ConsoleLinesWith(u"Recreated NewsProvider_Weather").size(), 1u);
  EXPECT_EQ(ConsoleLinesWith(u"Recreated NewsProvider_Sport").size(), 1u);
  EXPECT_EQ(agency.newsProviders.size(), 2u);
  EXPECT_EQ(agency.NextEventTimes, (std::vector<double>{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(agency.NextEventTimeIntervals[0], (std::array<int32_t, 2>{210, 330}));
  TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger();
  EXPECT_EQ(agency.newsProviders.size(), 2u) << "nothing missing";
  // A loaded sport provider becomes the current one with its first update.
  auto loaded = std::make_shared<TNewsAgencyNewsProvider_Sport>();
  loaded->Update();
  EXPECT_EQ(TNewsAgencyNewsProvider_Sport::GetInstance(), loaded);
}

// A sport of one league of two teams that plays its season of two matches in one slot.
class SportTraceTest : public NewsAgencyTest {
 protected:
  SportTraceTest() {
    SetTime(5, 10, 0);
    sport->name = u"TESTSPORT";
    GetNewsEventSportCollection().Add(sport);
    // The league gets its teams before it joins the sport, and the season start is not tied to a
    // date, so the test can start it at once.
    league->startOnDate = false;
    league->Init(u"1. Liga", u"1. L", MakeSportTeams(2));
    sport->AddLeague(league);
  }

  // The console lines written since the index.
  std::vector<String> LinesSince(std::size_t from) const {
    // The index must not exceed the number of lines, or the range would begin behind its end.
    const auto& lines = seams.console->lines;
    return std::vector<String>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  }

  std::shared_ptr<TNewsEventSport> sport = std::make_shared<TNewsEventSport>();
  std::shared_ptr<TTestSportLeague> league = std::make_shared<TTestSportLeague>();
};

TEST_F(SportTraceTest, TheTracesWriteASeasonsPartsMatchesLeaderboardAndPlayoffsToTheConsole) {
  SeedRand(7);
  const std::pair<StringView, int (*)(TEventBase&)> traces[] = {
      {SportEvent::kStartPlayoffs, &TraceSportStartPlayoffs},
      {SportEvent::kFinishPlayoffs, &TraceSportFinishPlayoffs},
      {SportLeagueEvent::kStartSeasonPart, &TraceSportStartSeasonPart},
      {SportLeagueEvent::kFinishSeason, &TraceSportFinishSeason},
      {SportLeagueEvent::kFinishMatchGroup, &TraceSportFinishMatchGroup},
  };
  for (const auto& [trigger, trace] : traces) EventManager().registerListenerFunction(trigger, trace);
  sport->StartSeason(0);
  // The update below replaces the league's current season, so this pointer keeps the finished one
  // for its leaderboard and for the comparison at the end.
  const SportSeasonPtr season = league->currentSeason;
  const auto matches = league->GetUpcomingMatches(0, -1);
  ASSERT_EQ(matches.size(), 2u);
  const int64_t matchTime = matches[0]->GetMatchTime();
  ASSERT_EQ(matches[1]->GetMatchTime(), matchTime) << "both matches share the first slot";

  // Taken after the season start, so lines written up to here stay out of the comparison.
  const std::size_t from = seams.console->lines.size();
  // One minute past the common match time is enough for a single update to play both matches and
  // finish the season.
  GetWorldTime().SetTimeGone(static_cast<double>(matchTime + 60));
  sport->Update();  // the season, then the (empty) playoffs, then the next season's start
  const TWorldTime& clock = GetWorldTime();
  // League lines carry the time of the match while playoff lines carry the time of the update, one
  // minute later, so two stamps are needed.
  const String played = clock.GetFormattedDate(static_cast<double>(matchTime), u"d.m.y h:i");
  const String now = clock.GetFormattedDate(-1, u"d.m.y h:i");
  const auto board = season->data->GetLeaderboard(0);
  ASSERT_EQ(board.size(), 2u);
  // Expected ranks are read from the finished season's board, so the comparison does not depend on
  // which team wins with this seed.
  const auto rank = [&](std::size_t i) {
    return u"  " + IntToText(static_cast<int32_t>(i + 1)) + u". " + board[i]->team->GetTeamName() + u": " +
           IntToText(board[i]->score);
  };
  EXPECT_EQ(LinesSince(from), (std::vector<String>{
                                  u"TESTSPORT 1. Liga: season part 1 started, " + played,
                                  u"TESTSPORT 1. Liga: season part 2 started, " + played,
                                  u"TESTSPORT 1. Liga: 2 matches finished, " + played,
                                  u"  " + matches[0]->GetReportShort(u""),
                                  u"  " + matches[1]->GetReportShort(u""),
                                  u"TESTSPORT 1. Liga: season finished, " + played,
                                  rank(0),
                                  rank(1),
                                  u"TESTSPORT: playoffs started, " + now,
                                  u"TESTSPORT: playoffs finished, " + now,
                              }));
  EXPECT_NE(league->currentSeason, season) << "the next season began";
  // Another sender than a sport or a league: nothing is written.
  const std::size_t after = seams.console->lines.size();
  // The data holds a part number, so the result 0 comes from the sender alone: none in the first
  // call, a league in place of a sport in the second.
  auto data = TData::Create();
  data->AddNumber(u"part", 1);
  EXPECT_EQ(TraceSportStartSeasonPart(*TEventSimple::Create(SportLeagueEvent::kStartSeasonPart, data)), 0);
  EXPECT_EQ(TraceSportStartPlayoffs(*TEventSimple::Create(SportEvent::kStartPlayoffs, data, Value(league))),
            0);
  EXPECT_EQ(seams.console->lines.size(), after);
}

}  // namespace
