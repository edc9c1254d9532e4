/*
 * Checks a season of four teams: its leaderboard, start and finish, match lists and the copying of
 * its fields. PlanMatch puts a match into the plan of season->data and into either the upcoming or
 * the done list. The board is made from the plan and cached in season->data, so a test that wants
 * a fresh one calls InvalidateLeaderboard first, unless the reuse itself is being checked.
 * RefreshTeamStats writes the places on the board into the teams as currentRank.
 */
#include "game/news/newseventsportseason.h"

#include <gtest/gtest.h>

#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

class SportSeasonTest : public SportTest {
 protected:
  // Init comes first because SetTeams hands the season's league GUID on to the teams, where a
  // later test expects league-1.
  SportSeasonTest() {
    season->Init(u"league-1", u"sport-1");
    season->SetTeams(teams);
  }

  // A match of the plan at that time; played with these goals when given.
  SportMatchPtr PlanMatch(int home, int away, int64_t time, int homeGoals = -1, int awayGoals = -1) {
    auto match = std::make_shared<TTestSportMatch>();
    match->AddTeams({teams[home], teams[away]});
    match->matchTime = time;
    // A home score of -1 means not played, while 0 is a result, so a 0:2 goes to doneMatches.
    if (homeGoals >= 0) {
      match->points = {homeGoals, awayGoals};
      match->matchState = TNewsEventSportMatch::STATE_RUN;
      season->doneMatches->AddLast(Value(match));
    } else {
      season->upcomingMatches->AddLast(Value(match));
    }
    season->data->matchPlan.push_back(match);
    return match;
  }

  // "team:score" of the board, best first.
  std::vector<String> Board(int64_t time) {
    std::vector<String> rows;
    for (const SportLeagueRankPtr& rank : season->data->GetLeaderboard(time)) {
      rows.push_back(rank->team->city + u":" + IntToText(rank->score));
    }
    return rows;
  }

  std::vector<SportTeamPtr> teams = MakeSportTeams(4);  // Berlin, Hamburg, Koeln, Muenchen
  SportSeasonPtr season = std::make_shared<TNewsEventSportSeason>();
};

}  // namespace

TEST_F(SportSeasonTest, BoardBeforeAnyMatchListsThePlansTeamsInLineUpOrder) {
  auto outsider = MakeSportTeam(u"Essen", u"", u"");
  season->data->matchPlan.push_back(nullptr);
  // Muenchen is named first here, yet the rows follow the order given to SetTeams. The null match,
  // the null team and the club outside the line-up add no row.
  PlanMatch(3, 1, 100);
  PlanMatch(0, 2, 100);
  auto foreign = std::make_shared<TTestSportMatch>();
  foreign->AddTeams({outsider, teams[1], nullptr});
  season->data->matchPlan.push_back(foreign);
  season->data->AddTeam(nullptr);  // a damaged line-up
  EXPECT_EQ(Board(0), (std::vector<String>{u"Berlin:0", u"Hamburg:0", u"Koeln:0", u"Muenchen:0"}));
  season->RefreshTeamStats(0);
  EXPECT_EQ(teams[3]->currentRank, 4);

  // A team the plan never names has no entry.
  season->data->matchPlan = {season->data->matchPlan[1]};
  // The plan was replaced without the cache knowing, so the board has to be dropped. Entry 1 is
  // Muenchen against Hamburg.
  season->InvalidateLeaderboard();
  EXPECT_EQ(Board(0), (std::vector<String>{u"Hamburg:0", u"Muenchen:0"}));
  EXPECT_EQ(season->GetTeamRank(teams[0], 0), -1);
}

TEST_F(SportSeasonTest, BoardCountsThePlayedMatchesUpToTheTime) {
  PlanMatch(2, 0, 1000, 2, 1);  // Koeln 2:1 Berlin
  PlanMatch(1, 3, 2000, 1, 1);
  PlanMatch(3, 2, 3000);  // not played
  // Time 0 sets no limit. A win brings 2 points, a draw 1 each, a defeat 0: Koeln has 2 from its
  // 2:1, and Hamburg and Muenchen, level on 1, are ordered by the line-up.
  EXPECT_EQ(Board(0), (std::vector<String>{u"Koeln:2", u"Hamburg:1", u"Muenchen:1", u"Berlin:0"}));
  EXPECT_EQ(season->GetTeamRank(teams[2], 0), 1);
  EXPECT_EQ(season->GetTeamRank(teams[0], 0), 4);

  struct Case {
    int32_t position;
    const char16_t* city;
  };
  // Positive positions count from the top, negative ones from the bottom: -1 is the last of four,
  // -4 the first.
  const Case cases[] = {{1, u"Koeln"}, {2, u"Hamburg"}, {-1, u"Berlin"}, {-2, u"Muenchen"}, {-4, u"Koeln"}};
  for (const Case& c : cases) EXPECT_EQ(season->GetTeamAtRank(c.position)->city, c.city) << c.position;
  for (int32_t position : {0, 5, -5}) EXPECT_EQ(season->GetTeamAtRank(position), nullptr) << position;

  // A board made for time 0 serves later calls with any time, so it must go before the table at
  // 1500 can be seen.
  season->InvalidateLeaderboard();
  EXPECT_EQ(Board(1500), (std::vector<String>{u"Koeln:2", u"Berlin:0", u"Hamburg:0", u"Muenchen:0"}))
      << "the draw at 2000 is later";
}

TEST_F(SportSeasonTest, CachedBoardIsReusedForOtherTimesAndRebuiltForAllMatches) {
  PlanMatch(2, 0, 1000, 2, 1);
  PlanMatch(1, 3, 2000, 3, 0);
  const std::vector<String> early = {u"Koeln:2", u"Berlin:0", u"Hamburg:0", u"Muenchen:0"};
  const std::vector<String> all = {u"Hamburg:2", u"Koeln:2", u"Berlin:0", u"Muenchen:0"};  // ties by line-up
  EXPECT_EQ(Board(1500), early);
  // A fresh board for 2500 would include Hamburg's 3:0 at 2000, so the old rows show that nothing
  // was rebuilt.
  EXPECT_EQ(Board(2500), early) << "a board for another time is reused";
  EXPECT_EQ(Board(0), all) << "time 0 rebuilds a board made for another time";
  EXPECT_EQ(Board(1500), all) << "and that one serves every time";
  EXPECT_EQ(season->data->_leaderboardMatchTime, 0);
  season->InvalidateLeaderboard();
  EXPECT_EQ(Board(1500), early);

  // A line-up that grew makes the cache incomplete.
  teams.push_back(MakeSportTeam(u"Essen", u"", u""));
  season->data->AddTeam(teams.back());
  PlanMatch(4, 0, 500, 1, 0);
  // Nothing is invalidated here: four cached rows for five teams are enough to cause a rebuild.
  // Essen's win at 500 then counts, and the three teams on 2 points stand in line-up order.
  EXPECT_EQ(Board(2500),
            (std::vector<String>{u"Hamburg:2", u"Koeln:2", u"Essen:2", u"Berlin:0", u"Muenchen:0"}));
}

TEST_F(SportSeasonTest, StartFinishAndRanksMoveTheTeams) {
  for (const SportTeamPtr& team : teams) {
    EXPECT_EQ(team->leagueGUID, u"league-1") << "SetTeams assigns the league";
    team->currentRank = 3;
    team->statsPower = 0.9f;
  }
  EXPECT_EQ(season->finished, 1);
  season->Start(5000);
  EXPECT_EQ(season->started, 1);
  EXPECT_EQ(season->finished, 0);
  EXPECT_EQ(season->part, 1);
  EXPECT_EQ(season->data->startTime, 5000);
  for (const SportTeamPtr& team : teams) {
    EXPECT_EQ(team->currentRank, 0);
    EXPECT_EQ(team->statsPower, -1);
  }

  // An away win, so Hamburg leads with 2 points and Muenchen follows with 0. Berlin is not in the
  // plan and keeps the 0 set by Start.
  PlanMatch(3, 1, 1000, 0, 2);
  season->RefreshTeamStats(0);
  EXPECT_EQ(teams[1]->currentRank, 1);
  EXPECT_EQ(teams[3]->currentRank, 2);
  EXPECT_EQ(teams[0]->currentRank, 0) << "not on the board";

  season->Finish(9000);
  EXPECT_EQ(season->data->endTime, 9000);
  EXPECT_EQ(std::vector<int32_t>({season->started, season->finished, season->part}),
            std::vector<int32_t>({0, 1, 0}));

  auto visitor = MakeSportTeam(u"Essen", u"", u"");
  // The league is set before AddTeam to show that AddTeam, unlike SetTeams, does not overwrite it.
  visitor->AssignLeague(u"league-2");
  EXPECT_EQ(season->AddTeam(visitor), 1);
  EXPECT_EQ(visitor->leagueGUID, u"league-2") << "a playoff side keeps its league";
  EXPECT_EQ(season->data->GetTeamIndex(visitor), 4);
}

TEST_F(SportSeasonTest, MatchCountsAndTimesOfTheLists) {
  // With -1 the season's own line-up counts: four teams with three home matches each make 12.
  EXPECT_EQ(season->GetMatchCount(-1), 12);
  EXPECT_EQ(season->GetMatchCount(2), 2) << "a playoff pair";
  EXPECT_EQ(season->GetNextMatchTime(), -1);
  EXPECT_EQ(season->GetFirstMatchTime(), -1);
  EXPECT_EQ(season->GetLastMatchTime(), -1);

  PlanMatch(0, 1, 3000);
  PlanMatch(2, 3, 2000);
  PlanMatch(1, 0, 4000);
  EXPECT_EQ(season->GetNextMatchTime(), 2000);
  EXPECT_EQ(season->GetFirstMatchTime(), 2000) << "no match done yet";
  EXPECT_EQ(season->GetLastMatchTime(), 4000);
  PlanMatch(3, 2, 1000, 1, 0);
  PlanMatch(2, 1, 1500, 1, 0);
  EXPECT_EQ(season->GetFirstMatchTime(), 1000);

  struct Case {
    int64_t minimum, maximum;
    std::vector<int64_t> times;
  };
  // A maximum of -1 means no upper limit, and both limits are inclusive. The result keeps the
  // order of adding, not of time, and leaves out the done matches at 1000 and 1500.
  const Case cases[] = {{0, -1, {3000, 2000, 4000}}, {2500, -1, {3000, 4000}}, {2000, 3000, {3000, 2000}}};
  for (const Case& c : cases) {
    std::vector<int64_t> times;
    for (const SportMatchPtr& match : season->GetUpcomingMatches(c.minimum, c.maximum)) {
      times.push_back(match->matchTime);
    }
    EXPECT_EQ(times, c.times) << c.minimum << ".." << c.maximum;
  }
}

TEST_F(SportSeasonTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  PlanMatch(0, 1, 1000, 1, 0);
  season->Start(500);
  season->updateTime = 1000;
  season->partMax = 3;
  season->seasonType = TNewsEventSportSeason::SEASONTYPE_PLAYOFF;
  auto copy = CopyByFields(season);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->data, season->data);
  EXPECT_EQ(
      std::vector<int64_t>({copy->started, copy->finished, copy->updateTime, copy->part, copy->partMax}),
      std::vector<int64_t>({1, 0, 1000, 1, 3}));
  EXPECT_EQ(copy->upcomingMatches, season->upcomingMatches);
  EXPECT_EQ(copy->doneMatches, season->doneMatches);
  EXPECT_EQ(copy->leagueGUID, u"league-1");
  EXPECT_EQ(copy->sportGUID, u"sport-1");
  EXPECT_EQ(copy->seasonType, TNewsEventSportSeason::SEASONTYPE_PLAYOFF);
  EXPECT_EQ(season->GetGUID(), u"NewsEventSportSeason-" + IntToText(season->id));

  season->data->endTime = 700;
  // Fills _leaderboard and _leaderboardMatchTime, without which front() below would read an empty
  // vector. A match at exactly 1000 still counts, hence the score of 2.
  season->data->GetLeaderboard(1000);
  auto dataCopy = CopyByFields(season->data);
  ASSERT_NE(dataCopy, nullptr);
  EXPECT_EQ(std::vector<int64_t>({dataCopy->startTime, dataCopy->endTime, dataCopy->_leaderboardMatchTime}),
            std::vector<int64_t>({500, 700, 1000}));
  EXPECT_EQ(dataCopy->matchPlan, season->data->matchPlan);
  EXPECT_EQ(dataCopy->teams, teams);
  EXPECT_EQ(dataCopy->_leaderboard, season->data->_leaderboard);

  auto rank = season->data->_leaderboard.front();
  auto rankCopy = CopyByFields(rank);
  ASSERT_NE(rankCopy, nullptr);
  EXPECT_EQ(rankCopy->score, 2);
  EXPECT_EQ(rankCopy->team, teams[0]);
  EXPECT_GT(rank->Compare(Value(season->data->_leaderboard.back())), 0)
      << "the higher score compares greater";
}
