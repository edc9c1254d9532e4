/*
 * Checks how a sport moves through its cycle: match plans, regular seasons, playoffs between
 * neighbouring leagues, the exchange of teams and the next season. The longer tests build a sport
 * with MakeSport, start it at a fixed time and let PlayUntil move the world clock from match to
 * match, so that Update decides when the phase changes. Recorded events show the order of the
 * phases, and expected line-ups are worked out from the final tables and compared with
 * nextSeasonTeams. The clock and the sports collection are global, so a test sets the time it
 * depends on itself.
 */
#include "game/news/newseventsport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Qelt/core/data.h"
#include "Qelt/platform/exception.h"
#include "game/news/newsevents.h"
#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

// The plan as "home-away" team numbers (1-based positions in the line-up), "-" for an empty entry.
String PlanText(const std::vector<SportMatchPtr>& plan, const std::vector<SportTeamPtr>& teams) {
  // The number is the team's distance from the start of the line-up plus one, so the first team
  // prints as 1. A team that is not in the line-up would print as size + 1, for example 5 with
  // four teams, and so show up in the compared text.
  const auto number = [&](const SportTeamPtr& team) {
    return IntToText(static_cast<int64_t>(std::find(teams.begin(), teams.end(), team) - teams.begin()) + 1);
  };
  String text;
  for (const SportMatchPtr& match : plan) {
    if (!text.empty()) text += u" ";
    text += match ? number(match->teams[0]) + u"-" + number(match->teams[1]) : u"-";
  }
  return text;
}

// Adds to the sport fixture a sport of several leagues, a way to play it forward and a record of
// its events. The order of leagues matters to the tests: index 0 is the top league, and each
// league exchanges teams with the one at the next index.
class SportPlayTest : public SportTest {
 protected:
  // A sport of `count` test leagues of four teams each, starting at the time itself.
  SportPtr MakeSport(int count) {
    auto sport = std::make_shared<TNewsEventSport>();
    GetNewsEventSportCollection().Add(sport);
    // The teams are made in one go and cut into blocks of four, so no club plays in two leagues.
    // With two leagues, the first gets teams 0 to 3 and the second teams 4 to 7.
    const std::vector<SportTeamPtr> all = MakeSportTeams(4 * count);
    for (int i = 0; i < count; ++i) {
      auto league = std::make_shared<TTestSportLeague>();
      league->startOnDate = false;
      league->Init(IntToText(i + 1) + u". Liga", IntToText(i + 1) + u". L",
                   std::vector<SportTeamPtr>(all.begin() + 4 * i, all.begin() + 4 * i + 4));
      sport->AddLeague(league);
    }
    return sport;
  }

  // Steps the clock to just after the sport's next match and updates it, until the condition holds.
  template <class Done>
  void PlayUntil(TNewsEventSport& sport, Done done) {
    // The limit of 1000 steps ends the loop when the condition never comes true, and the assertion
    // below then reports it. The condition is checked before each step, so nothing is played if it
    // already holds.
    for (int step = 0; step < 1000 && !done(); ++step) {
      // The league matches and the playoff matches are asked for separately, and the earlier time
      // counts. A value of -1 means that no match is upcoming, so it must not take part in the
      // comparison as if it were a time.
      int64_t next = sport.GetNextMatchTime();
      for (const SportMatchPtr& match : sport.GetUpcomingPlayoffMatches(0, -1)) {
        if (next == -1 || match->GetMatchTime() < next) next = match->GetMatchTime();
      }
      // One second past the start makes the match due. The maximum keeps the clock from running
      // backwards when the next match lies in the past. With no match left the clock stays, but
      // Update still runs, as the sport may have a change of phase to make.
      if (next != -1) Clock().SetTimeGone(static_cast<double>(std::max(next + 1, Now())));
      sport.Update();
    }
    // A failed assertion leaves this helper but not the test that called it, so the checks after
    // the call still run and may report further failures.
    ASSERT_TRUE(done());
  }

  // Records "trigger" of the sport's events with their leagueIndex where they have one.
  void RecordSportEvents() {
    for (StringView trigger :
         {SportEvent::kStartSeason, SportEvent::kFinishSeason, SportEvent::kStartPlayoffs,
          SportEvent::kFinishPlayoffs, SportEvent::kPlayoffsRunMatch}) {
      // The name and the data are stored by the same call, so events[i] and sportEventData[i]
      // belong to the same event as long as nothing else adds to either list. Tests use this to
      // look up the data of an event by its place in the order.
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        String entry = event.getTrigger();
        // Events without a league index keep the bare trigger, while a playoff match of the first
        // pair of leagues is recorded as "sport.playoffs.runmatch:0".
        if (!event.GetData()->Get(u"leagueIndex").IsNull())
          entry += u":" + IntToText(event.GetData()->GetInt(u"leagueIndex"));
        events.push_back(entry);
        sportEventData.push_back(event.GetData());
        return 1;
      });
    }
  }

  static TWorldTime& Clock() { return GetWorldTime(); }
  static int64_t Now() { return static_cast<int64_t>(Clock().GetTimeGone()); }
  // The year is 0, so the day number alone carries the date: At(7001, 0) is 14 hours after
  // At(7000, 10).
  static int64_t At(int32_t day, int32_t hour) {
    return static_cast<int64_t>(Clock().MakeTime(0, day, hour, 0, 0));
  }

  // The data of the recorded events, in the same order as their names in events.
  std::vector<std::shared_ptr<TData>> sportEventData;
};

}  // namespace

// Compares whole plans as text, so the order of the match days and the home side are fixed as well
// as the pairings. With four teams the first half opens with 1-4 3-2 and the second half with 4-1
// 2-3.
TEST_F(SportPlayTest, MatchPlansPairEveryTeamTwiceWithTheSecondHalfMirrored) {
  struct Case {
    int teams;
    const char16_t* plan;
  };
  const Case cases[] = {
      {4, u"1-4 3-2 4-3 2-1 2-4 1-3 4-1 2-3 3-4 1-2 4-2 3-1"},
      // The filler is team 4: its pairings stay empty, one per match day and half.
      {3, u"- 3-2 - 2-1 - 1-3 - 2-3 - 1-2 - 3-1"},
      {2, u"1-2 2-1"},
      {1, u"- -"},  // the lone team only meets the filler
      {0, u""},
  };
  for (const Case& c : cases) {
    const std::vector<SportTeamPtr> teams = MakeSportTeams(c.teams);
    // An odd number of teams is filled up to the next even one, and the plan has room for the
    // filler's pairings. Three teams give 4 * 3 = 12 entries, of which 3 * 2 = 6 are real matches;
    // one team gives 2 entries and no match.
    const int even = c.teams + c.teams % 2;
    std::vector<SportMatchPtr> plan(static_cast<std::size_t>(even * (even - 1)));
    TNewsEventSport::CreateMatchSets(c.teams * (c.teams - 1), teams, plan,
                                     [] { return std::make_shared<TTestSportMatch>(); });
    EXPECT_EQ(PlanText(plan, teams), c.plan) << c.teams << " teams";
    for (std::size_t entry = 0; entry < plan.size(); ++entry) {
      if (!plan[entry]) continue;
      // The match number is the position in the plan with the empty entries counted. With three
      // teams the matches are therefore numbered 1, 3, 5, 7, 9 and 11.
      EXPECT_EQ(plan[entry]->matchNumber, static_cast<int32_t>(entry));
      EXPECT_EQ(plan[entry]->points, (std::vector<int32_t>{0, 0}));
      EXPECT_NE(dynamic_cast<TTestSportMatch*>(plan[entry].get()), nullptr) << "from the factory";
    }
  }
}

TEST_F(SportPlayTest, LargerPlansMeetEveryOpponentOnceAtHomeAndOnceAwayPlayingOncePerDay) {
  // Two odd counts and an even one. Five and six teams both need 6 * 5 = 30 entries, nine teams
  // need 10 * 9 = 90.
  for (int count : {5, 6, 9}) {
    const std::vector<SportTeamPtr> teams = MakeSportTeams(count);
    const int even = count + count % 2;
    std::vector<SportMatchPtr> plan;  // too short: grown to the whole plan
    TNewsEventSport::CreateMatchSets(count * (count - 1), teams, plan);
    ASSERT_EQ(plan.size(), static_cast<std::size_t>(even * (even - 1))) << count;
    // The pairs are ordered as home and away, so 1-2 and 2-1 are two different entries and a
    // repeated home match is still noticed.
    std::set<std::pair<SportTeamPtr, SportTeamPtr>> pairings;
    // A match day is a run of even / 2 entries. For five teams that is 3 entries on each of 10
    // days, one of them empty because a team meets the filler.
    for (std::size_t day = 0; day < plan.size() / (even / 2); ++day) {
      std::set<SportTeamPtr> playing;
      for (std::size_t k = 0; k < static_cast<std::size_t>(even / 2); ++k) {
        const SportMatchPtr& match = plan[day * (even / 2) + k];
        if (!match) continue;
        EXPECT_EQ(match->Type().Name(), u"TNewsEventSportMatch") << "no factory: base matches";
        EXPECT_TRUE(playing.insert(match->teams[0]).second && playing.insert(match->teams[1]).second)
            << count << " teams, day " << day;
        EXPECT_TRUE(pairings.insert({match->teams[0], match->teams[1]}).second) << "repeated pairing";
      }
    }
    // No pairing was repeated, so reaching count * (count - 1) proves that none is missing: 20 for
    // five teams, 72 for nine.
    EXPECT_EQ(pairings.size(), static_cast<std::size_t>(count * (count - 1))) << count;
  }
}

TEST_F(SportPlayTest, FourLeaguesPlayThreePlayoffsOnTheUpperLeaguesSlotsAndStartAgain) {
  SeedRand(60);
  RecordSportEvents();
  SportPtr sport = MakeSport(4);
  sport->StartSeason(At(7000, 10));
  EXPECT_EQ(events, std::vector<String>{u"sport.startseason"});
  EXPECT_EQ(sport->IsSeasonStarted(), 1);
  PlayUntil(*sport, [&] { return sport->ArePlayoffsRunning() == 1; });

  // Made in the step that finished the last league, timed from the next day on.
  const int64_t made = sport->playOffStartTime;
  // Each pair of neighbouring leagues gets one playoff, so four leagues have three, and playoff i
  // stands between leagues i and i + 1.
  ASSERT_EQ(sport->playoffSeasons.size(), 3u);
  std::vector<std::pair<SportTeamPtr, SportTeamPtr>> playoffTeams;
  for (std::size_t i = 0; i < 3; ++i) {
    const SportSeasonPtr& season = sport->playoffSeasons[i];
    ASSERT_NE(season, nullptr);
    const SportLeaguePtr &upper = sport->leagues[i], &lower = sport->leagues[i + 1];
    EXPECT_EQ(season->seasonType, TNewsEventSportSeason::SEASONTYPE_PLAYOFF);
    EXPECT_EQ(season->leagueGUID, u"");
    EXPECT_EQ(season->sportGUID, sport->GetGUID());
    EXPECT_EQ(season->started, 1);
    // Negative ranks count from the bottom of the table. In leagues of four, the third of the
    // upper league meets the second of the lower one; the last and the first are exchanged without
    // a playoff. The upper team comes first in the list, which the checks of home side and
    // exchange rely on.
    EXPECT_EQ(season->GetTeams(), (std::vector<SportTeamPtr>{upper->currentSeason->GetTeamAtRank(-2),
                                                             lower->currentSeason->GetTeamAtRank(2)}));
    playoffTeams.emplace_back(season->GetTeams()[0], season->GetTeams()[1]);
    const std::vector<SportMatchPtr> matches = season->GetUpcomingMatches(0, -1);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0]->teams, (std::vector<SportTeamPtr>{playoffTeams[i].first, playoffTeams[i].second}));
    EXPECT_EQ(matches[1]->teams, (std::vector<SportTeamPtr>{playoffTeams[i].second, playoffTeams[i].first}));
    // One match per slot of the upper league, the first one after the next day began.
    const int64_t first = upper->GetNextMatchStartTime(made + 86400, 1);
    EXPECT_EQ(matches[0]->GetMatchTime(), first);
    // The search for the second slot begins 600 seconds after the first match, so that it does not
    // find the same slot again.
    EXPECT_EQ(matches[1]->GetMatchTime(), upper->GetNextMatchStartTime(first + 600, 0));
    // Playoff matches must also be known to the global collection, since they belong to no league
    // through which they could be found.
    EXPECT_EQ(GetNewsEventSportCollection().GetMatchByGUID(matches[1]->GetGUID()), matches[1]);
  }
  EXPECT_EQ(events, (std::vector<String>{u"sport.startseason", u"sport.startplayoffs"}));
  EXPECT_EQ(sportEventData.back()->GetLong(u"time"), made);
  // Three playoffs with a home and an away match each.
  EXPECT_EQ(sport->GetUpcomingPlayoffMatches(0, -1).size(), 6u);

  // Line-ups, seasons and playoffs are copied while the playoffs are still to be played. Finishing
  // them changes nextSeasonTeams, and the new season takes the place of currentSeason, so the old
  // tables could not be read from the leagues afterwards.
  std::vector<std::vector<SportTeamPtr>> before;
  for (const SportLeaguePtr& league : sport->leagues) before.push_back(league->nextSeasonTeams);
  std::vector<SportSeasonPtr> regular;
  for (const SportLeaguePtr& league : sport->leagues) regular.push_back(league->currentSeason);
  const std::vector<SportSeasonPtr> playoffs = sport->playoffSeasons;
  PlayUntil(*sport, [&] { return sport->leagues[0]->currentSeason != regular[0]; });

  // The leagues share their slots: the first matches of the three playoffs come first.
  EXPECT_EQ(events, (std::vector<String>{u"sport.startseason", u"sport.startplayoffs",
                                         u"sport.playoffs.runmatch:0", u"sport.playoffs.runmatch:1",
                                         u"sport.playoffs.runmatch:2", u"sport.playoffs.runmatch:0",
                                         u"sport.playoffs.runmatch:1", u"sport.playoffs.runmatch:2",
                                         u"sport.finishplayoffs", u"sport.startseason"}));
  for (const SportSeasonPtr& season : playoffs) {
    EXPECT_EQ(season->doneMatches->Count(), 2);
    EXPECT_EQ(season->finished, 1);
  }
  // Index 2 is the first playoff match, after the start of the season and the start of the
  // playoffs.
  const std::shared_ptr<TData>& run = sportEventData[2];
  EXPECT_EQ(run->Get(u"season").Object(), playoffs[0]);
  EXPECT_EQ(run->Get(u"match").As<TNewsEventSportMatch>()->GetMatchTime(), run->GetLong(u"matchTime"));
  EXPECT_EQ(sport->playoffsState, TNewsEventSport::PLAYOFFS_NONE)
      << "the new season ends with playoffs again";

  // The next season: the last and first of neighbouring leagues exchanged, and every playoff won by
  // the lower team exchanges its two teams.
  std::vector<std::vector<SportTeamPtr>> expected = before;
  // Replacing in place keeps the newcomer at the position of the team that left, so the later
  // comparison also checks the order within the line-up.
  const auto replace = [](std::vector<SportTeamPtr>& lineUp, const SportTeamPtr& from,
                          const SportTeamPtr& to) { std::replace(lineUp.begin(), lineUp.end(), from, to); };
  // The ranks come from the finished seasons and not from the changed line-ups, so a team moves by
  // one league at most. League 1 is handled twice: it gives up its first to league 0, then its
  // last to league 2.
  for (std::size_t i = 0; i < 3; ++i) {
    const SportTeamPtr last = regular[i]->GetTeamAtRank(-1), first = regular[i + 1]->GetTeamAtRank(1);
    replace(expected[i], last, first);
    replace(expected[i + 1], first, last);
  }
  // The playoff exchange can follow the direct one without touching the same team twice. In a
  // middle league of four, the first moves up, the last moves down, the second plays against the
  // league above and the third against the league below.
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [upperTeam, lowerTeam] = playoffTeams[i];
    // Rank 1 of the playoff table is the winner. If the upper team won, both stay where they are.
    if (playoffs[i]->GetTeamAtRank(1) != lowerTeam) continue;
    replace(expected[i], upperTeam, lowerTeam);
    replace(expected[i + 1], lowerTeam, upperTeam);
  }
  std::set<SportTeamPtr> all;
  for (std::size_t i = 0; i < 4; ++i) {
    const SportLeaguePtr& league = sport->leagues[i];
    EXPECT_EQ(league->nextSeasonTeams, expected[i]) << "league " << i;
    EXPECT_EQ(league->currentSeason->GetTeams(), expected[i]);
    // The league keeps the data of the finished season, not the season object itself.
    EXPECT_EQ(league->pastSeasons, std::vector<SportSeasonDataPtr>{regular[i]->data});
    all.insert(expected[i].begin(), expected[i].end());
  }
  // Four leagues of four teams make 16. A club lost or listed twice during the exchanges would
  // make the set smaller.
  EXPECT_EQ(all.size(), 16u) << "every club plays on";
}

TEST_F(SportPlayTest, PlayoffResultsDecideTheExchangeOfTheTwoPlayoffTeams) {
  struct Case {
    const char* label;
    std::vector<int32_t> first, second;  // goals of home and guests; the upper team is home first
    bool lowerTeamGoesUp;
  };
  // The home side changes between the matches, so the second pair of goals starts with the lower
  // team. In the last case a 1:1 is followed by a 2:0 at the lower team's ground, and the lower
  // team goes up. In the tie both teams have one win and 1:1 goals.
  const Case cases[] = {
      {"upper team wins both", {2, 0}, {0, 1}, false},
      {"lower team wins both", {0, 1}, {3, 1}, true},
      {"one win each: a tie keeps the upper team", {1, 0}, {1, 0}, false},
      {"lower team wins on points", {1, 1}, {2, 0}, true},
  };
  for (const Case& c : cases) {
    SeedRand(7);
    // The cases share the global collection, so each one resets it and the random seed before it
    // builds its own sport.
    GetNewsEventSportCollection().Initialize();
    SportPtr sport = MakeSport(2);
    sport->StartSeason(At(7000, 10));
    PlayUntil(*sport, [&] { return sport->IsSeasonFinished() == 1; });
    sport->CreatePlayoffSeasons();
    const SportSeasonPtr& playoff = sport->playoffSeasons.at(0);
    ASSERT_NE(playoff, nullptr);
    const SportTeamPtr upperTeam = playoff->GetTeams()[0], lowerTeam = playoff->GetTeams()[1];
    const std::vector<SportMatchPtr> matches = playoff->GetUpcomingMatches(0, -1);
    // The goals are written straight into the matches and the state marks them as played, so the
    // playoff table follows from the chosen results and not from random ones.
    matches[0]->points = c.first;
    matches[1]->points = c.second;
    for (const SportMatchPtr& match : matches) match->matchState = TNewsEventSportMatch::STATE_RUN;

    const SportSeasonPtr upper = sport->leagues[0]->currentSeason, lower = sport->leagues[1]->currentSeason;
    // The line-ups are copied before FinishPlayoffs changes them. The last of the upper and the
    // first of the lower league change places in every case; the playoff teams do so only if the
    // lower one won.
    std::vector<SportTeamPtr> upperLineUp = sport->leagues[0]->nextSeasonTeams;
    std::vector<SportTeamPtr> lowerLineUp = sport->leagues[1]->nextSeasonTeams;
    std::replace(upperLineUp.begin(), upperLineUp.end(), upper->GetTeamAtRank(-1), lower->GetTeamAtRank(1));
    std::replace(lowerLineUp.begin(), lowerLineUp.end(), lower->GetTeamAtRank(1), upper->GetTeamAtRank(-1));
    if (c.lowerTeamGoesUp) {
      std::replace(upperLineUp.begin(), upperLineUp.end(), upperTeam, lowerTeam);
      std::replace(lowerLineUp.begin(), lowerLineUp.end(), lowerTeam, upperTeam);
    }
    sport->FinishPlayoffs();
    EXPECT_EQ(sport->leagues[0]->nextSeasonTeams, upperLineUp) << c.label;
    EXPECT_EQ(sport->leagues[1]->nextSeasonTeams, lowerLineUp) << c.label;
    EXPECT_EQ(sport->ArePlayoffsFinished(), 1);
    // Finished playoffs are what allows the next season to start.
    EXPECT_EQ(sport->ReadyForNextSeason(), 1);
  }
}

// A single league has no neighbour, so there is no playoff season and nobody to exchange. The
// playoff phase is still passed through and its start and finish events are sent, so listeners see
// the same sequence as with more leagues.
TEST_F(SportPlayTest, OneLeagueStartsItsNextSeasonWhenTheRegularOneEnds) {
  SeedRand(3);
  RecordSportEvents();
  SportPtr sport = MakeSport(1);
  sport->StartSeason(At(7000, 10));
  const SportSeasonPtr regular = sport->leagues[0]->currentSeason;
  // Copied before playing, to show that the line-up goes into the next season unchanged and in the
  // same order.
  const std::vector<SportTeamPtr> lineUp = sport->leagues[0]->nextSeasonTeams;
  PlayUntil(*sport, [&] { return sport->leagues[0]->currentSeason != regular; });
  EXPECT_EQ(regular->finished, 1);
  EXPECT_TRUE(sport->playoffSeasons.empty());
  EXPECT_EQ(events, (std::vector<String>{u"sport.startseason", u"sport.startplayoffs",
                                         u"sport.finishplayoffs", u"sport.startseason"}));
  EXPECT_EQ(sportEventData.back()->GetLong(u"time"), Now()) << "started now";
  EXPECT_EQ(sport->leagues[0]->nextSeasonTeams, lineUp);
  EXPECT_EQ(sport->leagues[0]->IsSeasonStarted(), 1);
  EXPECT_EQ(sport->playoffsState, TNewsEventSport::PLAYOFFS_NONE);
}

TEST_F(SportPlayTest, MatchTimesAndUpcomingMatchesAreGatheredOverTheLeagues) {
  SportPtr sport = MakeSport(2);
  EXPECT_EQ(sport->GetNextMatchTime(), -1) << "no season yet";
  EXPECT_EQ(sport->GetFirstMatchTime(), -1);
  EXPECT_EQ(sport->GetLastMatchTime(), -1);
  EXPECT_EQ(sport->IsSeasonStarted(), 0);
  EXPECT_EQ(sport->IsSeasonFinished(), 0);

  const SportLeaguePtr &top = sport->leagues[0], &second = sport->leagues[1];
  // With a single time slot the second league needs longer for its matches than the top league.
  // The first and the last match time of the sport then come from different leagues, which shows
  // that both leagues are looked at.
  second->timeSlots = {u"1_10"};
  sport->StartSeason(At(7000, 10));
  // The season starts at 10:00 and the first match follows 300 seconds after 14:00 on the same
  // day.
  EXPECT_EQ(sport->GetNextMatchTime(), At(7000, 14) + 300) << "the top league's first slot";
  EXPECT_EQ(sport->GetFirstMatchTime(), At(7000, 14) + 300);
  EXPECT_EQ(sport->GetLastMatchTime(), second->GetLastMatchTime());
  EXPECT_GT(second->GetLastMatchTime(), top->GetLastMatchTime());

  // The expected list is in league order, first the matches of the top league and then those of
  // the second, and is not sorted by time across the leagues.
  std::vector<SportMatchPtr> expected = top->GetUpcomingMatches(0, At(7001, 12));
  const std::vector<SportMatchPtr> lower = second->GetUpcomingMatches(0, At(7001, 12));
  expected.insert(expected.end(), lower.begin(), lower.end());
  EXPECT_EQ(expected.size(), 6u) << "four of the top league, two of the lower";
  EXPECT_EQ(sport->GetUpcomingMatches(0, At(7001, 12)), expected);
  EXPECT_TRUE(sport->GetUpcomingPlayoffMatches(0, -1).empty());

  // A league with nothing upcoming takes no part in the earliest time.
  while (top->GetNextMatch()) top->RunMatch(top->GetNextMatch(), -1);
  EXPECT_EQ(top->GetNextMatchTime(), -1);
  // The top league now answers -1, which is smaller than any real time. Taken as a plain minimum
  // it would hide the matches the second league still has to play.
  EXPECT_EQ(sport->GetNextMatchTime(), second->GetNextMatchTime());
  while (second->GetNextMatch()) second->RunMatch(second->GetNextMatch(), -1);
  EXPECT_EQ(sport->GetNextMatchTime(), -1);
  // Without a match the texts are empty, so a caller may pass null.
  EXPECT_EQ(sport->GetMatchNameShort(nullptr), u"");
  EXPECT_EQ(sport->GetMatchReport(nullptr), u"");
  EXPECT_EQ(sport->GetMatchByGUID(top->GetLastMatch()->GetGUID()), nullptr) << "through the collection";
  EXPECT_EQ(sport->GetMatchReport(top->GetLastMatch()), top->GetLastMatch()->GetReport());
}

TEST_F(SportPlayTest, BaseSportHasNoLeaguesOfItsOwn) {
  auto sport = std::make_shared<TNewsEventSport>();
  sport->CreateDefaultLeagues();
  EXPECT_EQ(ConsoleLinesWith(u"override in custom sport").size(), 1u);
  EXPECT_TRUE(sport->leagues.empty());
  // With no leagues there is none that has not started or not finished, so both questions are
  // answered with 1. Leagues that exist but have no season give 0.
  EXPECT_EQ(sport->IsSeasonStarted(), 1) << "no leagues";
  EXPECT_EQ(sport->IsSeasonFinished(), 1);
  EXPECT_EQ(sport->CreateMatch()->Type().Name(), u"TNewsEventSportMatch");

  SportPtr played = MakeSport(2);
  // The fields get values other than their reset state, so that the checks after Initialize show
  // they were really cleared.
  played->playoffsState = 2;
  played->playOffStartTime = played->playOffEndTime = 99;
  played->playoffSeasons = {std::make_shared<TNewsEventSportSeason>()};
  EXPECT_EQ(&played->Initialize(), played.get());
  EXPECT_TRUE(played->leagues.empty());
  EXPECT_TRUE(played->playoffSeasons.empty());
  EXPECT_EQ(std::vector<int64_t>({played->playoffsState, played->playOffStartTime, played->playOffEndTime}),
            std::vector<int64_t>({0, 0, 0}));
}

TEST_F(SportPlayTest, PlayoffsOfLeaguesWithoutTeamsOrSeasonsAreLeftEmpty) {
  Clock().SetTimeGone(static_cast<double>(At(7000, 10)));
  SportPtr sport = MakeSport(4);
  // Cut to one team, this league has nobody at rank 2 to send into the playoff with the league
  // above.
  sport->leagues[2]->nextSeasonTeams.resize(1);
  for (int i = 0; i < 3; ++i) sport->leagues[static_cast<std::size_t>(i)]->StartSeason(At(7000, 10));
  // League 2 has one team and no match, so nobody on its board; league 3 never started.
  sport->CreatePlayoffSeasons();
  // Pairs without a playoff keep a null entry instead of being left out, so that index i still
  // means leagues i and i + 1. Code that walks the list has to expect null.
  ASSERT_EQ(sport->playoffSeasons.size(), 3u);
  EXPECT_NE(sport->playoffSeasons[0], nullptr);
  EXPECT_EQ(sport->playoffSeasons[1], nullptr);
  EXPECT_EQ(sport->playoffSeasons[2], nullptr);
  // The times are assigned before the playoffs start, and both steps have to pass over the two
  // null entries.
  sport->AssignPlayoffTimes(At(7001, 0));
  sport->StartPlayoffs();
  EXPECT_EQ(sport->UpdatePlayoffs(), 1) << "the first playoff is still to play";
  // Two matches, the home and away match of the one playoff that exists.
  EXPECT_EQ(sport->GetUpcomingPlayoffMatches(0, -1).size(), 2u);
  const std::vector<SportTeamPtr> third = sport->leagues[2]->nextSeasonTeams;
  const std::vector<SportTeamPtr> fourth = sport->leagues[3]->nextSeasonTeams;
  sport->FinishPlayoffs();
  EXPECT_EQ(sport->leagues[2]->nextSeasonTeams, third) << "nobody to exchange";
  EXPECT_EQ(sport->leagues[3]->nextSeasonTeams, fourth) << "no season, no exchange";
  // An exchange with a rank that nobody holds would put a null team into a line-up, so the
  // line-ups are searched for one.
  for (const SportLeaguePtr& league : sport->leagues) {
    for (const SportTeamPtr& team : league->nextSeasonTeams) EXPECT_NE(team, nullptr);
  }
}

TEST_F(SportPlayTest, TheCollectionRunsEverySportInKeyOrder) {
  // Writes down each call with the sport's name. Initialize also runs the base version and returns
  // its result; the other overrides only record, so no leagues are made and no matches are played.
  struct TRecordingSport : public TNewsEventSport {
    std::vector<String>* calls = nullptr;
    TNewsEventSport& Initialize() override {
      calls->push_back(name + u" Initialize");
      return TNewsEventSport::Initialize();
    }
    void CreateDefaultLeagues() override { calls->push_back(name + u" CreateDefaultLeagues"); }
    void Update() override { calls->push_back(name + u" Update"); }
    void StartSeason(int64_t time) override { calls->push_back(name + u" StartSeason " + IntToText(time)); }
  };
  std::vector<String> calls;
  TNewsEventSportCollection& collection = GetNewsEventSportCollection();
  // Added as b and then a, so the expected order a, b can come only from the keys and not from the
  // order of adding. The GUID is set before the sport is added because it is the key.
  for (const char16_t* key : {u"b", u"a"}) {
    auto sport = std::make_shared<TRecordingSport>();
    sport->name = key;
    sport->calls = &calls;
    sport->SetGUID(key);
    collection.Add(sport);
  }
  collection.Add(std::make_shared<TTestSportLeague>());  // not a sport: skipped
  Clock().SetTimeGone(static_cast<double>(At(7000, 10)));
  collection.InitializeAll();
  collection.CreateAllLeagues();
  // A time of -1 stands for the current world time, which is why the clock was set to a known
  // value above. Another time, such as 77, is handed on as it is.
  collection.StartAll(-1);
  collection.StartAll(77);
  collection.UpdateAll();
  const String now = IntToText(At(7000, 10));
  EXPECT_EQ(calls,
            (std::vector<String>{u"a Initialize", u"b Initialize", u"a CreateDefaultLeagues",
                                 u"b CreateDefaultLeagues", u"a StartSeason " + now, u"b StartSeason " + now,
                                 u"a StartSeason 77", u"b StartSeason 77", u"a Update", u"b Update"}));
}

// The error of one league passes through the sport and the collection up to the caller. Leagues
// are started in order and nothing is taken back, so the first league stays started although the
// second one failed.
TEST_F(SportPlayTest, StartingALeagueWithoutLineUpRaisesToTheDriver) {
  SportPtr sport = MakeSport(2);
  sport->leagues[1]->nextSeasonTeams.clear();
  try {
    GetNewsEventSportCollection().StartAll(-1);
    // Reached only if StartAll returns normally, so a missing exception fails the test.
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"next season teams missing");
  }
  EXPECT_EQ(sport->leagues[0]->IsSeasonStarted(), 1);
}

TEST_F(SportPlayTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  SportPtr sport = MakeSport(1);
  // Each field gets its own value, different from the reset state, so a field that is left out or
  // mixed up with its neighbour is noticed: 11 and 12 would not match if the two times were
  // swapped.
  sport->playoffsState = 1;
  sport->playoffSeasons = {std::make_shared<TNewsEventSportSeason>()};
  sport->playOffStartTime = 11;
  sport->playOffEndTime = 12;
  auto copy = CopyByFields(sport);
  ASSERT_NE(copy, nullptr);
  // The lists compare by pointer, so the copy must refer to the same league and season objects and
  // not to duplicates of them.
  EXPECT_EQ(copy->leagues, sport->leagues);
  EXPECT_EQ(copy->playoffsState, 1);
  EXPECT_EQ(copy->playoffSeasons, sport->playoffSeasons);
  EXPECT_EQ(copy->playOffStartTime, 11);
  EXPECT_EQ(copy->playOffEndTime, 12);
  EXPECT_EQ(copy->name, u"unknown");
}
