/*
 * Covers a single match from the random result to the text of the report. Run() draws extra time
 * and goals and writes the goals as a time line of second, team index and goals; the score at a
 * moment, the half-time result and the live reports are read from that line. GetScore and GetRank
 * work on the final goals and need the match to be marked as run. Many tests therefore set goals,
 * time line and state by hand, and the others fix the seed.
 */
#include "game/news/newseventsportmatch.h"

#include <gtest/gtest.h>

#include "Qelt/platform/exception.h"
#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

// The two sides are named in different ways: the home team has a club name before the city, FV
// Berlin, and the guests have only a suffix after it, Hamburg Sharks. Their initials become FVB
// and HS.
class SportMatchTest : public SportTest {
 protected:
  SportMatchTest() {
    home->nameInitials = u"B";
    guests->nameInitials = u"H";
    guests->clubNameSuffix = u"Sharks";
    guests->clubNameSuffixInitials = u"S";
    guests->clubName = guests->clubNameInitials = u"";
    match->AddTeams({home, guests});
  }

  // The match as if run with these goals.
  void Settle(int32_t homeGoals, int32_t guestGoals) {
    // The time line in scores is not touched, so a test that looks at the half-time part has to
    // set it as well.
    match->points = {homeGoals, guestGoals};
    match->matchState = TNewsEventSportMatch::STATE_RUN;
  }

  SportTeamPtr home = MakeSportTeam(u"Berlin", u"Fussballverein", u"FV");
  SportTeamPtr guests = MakeSportTeam(u"Hamburg", u"", u"");
  std::shared_ptr<TTestSportMatch> match = std::make_shared<TTestSportMatch>();
};

// A match whose sport has no draws: asking for the draw score raises.
class TNoDrawMatch : public TTestSportMatch {
 public:
  int32_t GetDrawGameScore() override { Throw(u"no draws"); }
};

}  // namespace

TEST_F(SportMatchTest, RunSettlesTheMatchReproduciblyFromTheSeed) {
  SeedRand(4);
  match->Run();
  EXPECT_EQ(match->IsRun(), 1);
  EXPECT_EQ(match->duration, 5520) << "two minutes of extra time";
  // The extra time is 5520 - 5400 = 120 seconds, so the break moves to 5520 + 120 = 5640.
  EXPECT_EQ(match->breakTimes, std::vector<int32_t>{5640}) << "one break: the new duration + extra";
  EXPECT_EQ(match->points, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(match->scores, u"000646,0,1|002028,0,1|003561,1,1");
  EXPECT_EQ(match->GetFinalScoreText(), u"2:1 (2:0)");
  EXPECT_EQ(match->GetMatchEndTime(), match->matchTime + 5520 + 5640) << "break moments, not lengths";

  // The same seed settles another match alike.
  SeedRand(4);
  // The generator was seeded again just before, so the new match makes the same draws from the
  // start.
  auto again = std::make_shared<TTestSportMatch>();
  again->AddTeams({home, guests});
  again->Run();
  EXPECT_EQ(again->scores, match->scores);
}

TEST_F(SportMatchTest, ExtraTimeIsSpreadOverTheBreaks) {
  // Several seeds vary the extra time. With 60 seconds of it the duration becomes 1260 and the
  // breaks lie at 660 and 1320.
  for (int seed = 1; seed <= 12; ++seed) {
    SeedRand(seed);
    auto hockey = std::make_shared<TTestSportMatch>();
    hockey->duration = 1200;
    hockey->breakTimes = {1200, 2400};
    hockey->Run();
    const int32_t extra = hockey->duration - 1200;
    EXPECT_EQ(hockey->breakTimes, (std::vector<int32_t>{600 + extra, 1200 + 2 * extra})) << "seed " << seed;

    auto noBreaks = std::make_shared<TTestSportMatch>();
    // With no breaks there is nothing to spread the extra time over, and the list has to stay
    // empty.
    noBreaks->breakTimes.clear();
    noBreaks->Run();
    EXPECT_TRUE(noBreaks->breakTimes.empty());
  }
}

TEST_F(SportMatchTest, EightGoalsOnlyForTheLowestDraw) {
  // The second draw after these seeds (the first is the extra time) is u = 0 and u = 0.000001.
  const std::pair<int32_t, int32_t> cases[] = {{514100, 8}, {8774293, 7}};
  for (const auto& [seed, goals] : cases) {
    SeedRand(seed);
    auto single = std::make_shared<TTestSportMatch>();
    // With a single team the second draw of Run() is that team's goals. Another draw in between
    // would make the two seeds useless.
    single->AddTeam(home);
    single->Run();
    EXPECT_EQ(single->points, std::vector<int32_t>{goals}) << "seed " << seed;
  }
}

// A win gives 2 points here, a draw 1 and a defeat 0. GetWinner answers a team index, so 0 is the
// home side; -1 stands for a draw as well as for a match not yet run.
TEST_F(SportMatchTest, LeaguePointsRanksAndWinnerFollowTheGoals) {
  auto stranger = MakeSportTeam(u"Koeln", u"", u"");
  EXPECT_EQ(match->GetScore(home), 0) << "before the run";
  EXPECT_EQ(match->GetRank(home), 0);
  EXPECT_EQ(match->GetWinner(), -1);
  EXPECT_EQ(match->HasWinner(), 0);
  struct Case {
    int32_t homeGoals, guestGoals, homeScore, guestScore, homeRank, guestRank, winner, hasLooser;
  };
  const Case cases[] = {
      {2, 1, 2, 0, 1, 2, 0, 1},
      {1, 1, 1, 1, 1, 1, -1, 0},
      {0, 0, 1, 1, 1, 1, -1, 0},
      {0, 3, 0, 2, 2, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Settle(c.homeGoals, c.guestGoals);
    const String label = IntToText(c.homeGoals) + u":" + IntToText(c.guestGoals);
    EXPECT_EQ(match->GetScore(home), c.homeScore) << ToUtf8(label);
    EXPECT_EQ(match->GetScore(guests), c.guestScore) << ToUtf8(label);
    EXPECT_EQ(match->GetRank(home), c.homeRank) << ToUtf8(label);
    EXPECT_EQ(match->GetRank(guests), c.guestRank) << ToUtf8(label);
    EXPECT_EQ(match->GetWinner(), c.winner) << ToUtf8(label);
    EXPECT_EQ(match->HasWinner(), c.winner >= 0 ? 1 : 0) << ToUtf8(label);
    EXPECT_EQ(match->HasLooser(), c.hasLooser) << ToUtf8(label);
    EXPECT_EQ(match->GetScore(stranger), 0) << "not in the match";
    EXPECT_EQ(match->GetScore(nullptr), 0);
  }
  auto single = std::make_shared<TTestSportMatch>();
  single->AddTeam(home);
  // A team without an opponent counts as the winner once the match is run.
  single->matchState = TNewsEventSportMatch::STATE_RUN;
  EXPECT_EQ(single->GetWinner(), 0);
}

TEST_F(SportMatchTest, ScoreAtASecondCountsTheTimeLineAndSkipsMalformedEntries) {
  match->scores = u"000312,1,1|004077,0,1";
  struct Case {
    int64_t second;
    std::vector<int32_t> goals;
  };
  // A goal counts from its own second on: at 311 it is still 0:0, at 312 the guests lead 0:1.
  const Case cases[] = {{0, {0, 0}}, {311, {0, 0}}, {312, {0, 1}}, {4076, {0, 1}}, {4077, {1, 1}}};
  for (const Case& c : cases) EXPECT_EQ(match->GetMatchScore(c.second), c.goals) << c.second;

  auto damaged = std::make_shared<TTestSportMatch>();
  damaged->AddTeams({home, guests});
  // Skipped are "abc", the empty entry, the team indexes 5 and -1, and the entry without goals.
  // The goal at 400 goes to the guests and the "garbage" entry to the home side, which makes 1:1.
  damaged->scores = u"abc||000100,5,1|000200,-1,1|000300,0|000400,1,1|garbage,0,1";
  EXPECT_EQ(damaged->GetMatchScore(5400), (std::vector<int32_t>{1, 1})) << "\"garbage\" reads as second 0";
}

TEST_F(SportMatchTest, MatchClockStandsDuringABreak) {
  match->matchTime = 100000;
  match->breakTimes = {2700};
  struct Case {
    int64_t worldTime, expected;
  };
  // A break takes 900 seconds of world time: from 102700 to 103600 the clock stands at 2700, and
  // at 103700 it shows 3700 - 900 = 2800.
  const Case oneBreak[] = {
      {99000, 0}, {100100, 100}, {102700, 2700}, {103000, 2700}, {103600, 2700}, {103700, 2800},
  };
  for (const Case& c : oneBreak) EXPECT_EQ(match->GetMatchTimeGone(c.worldTime), c.expected) << c.worldTime;

  // Two breaks: the second one lies later in world time by the first break.
  match->breakTimes = {600, 1200};
  // The second break begins at 100000 + 1200 + 900 = 102100 in world time. At 103100 both breaks
  // are over, which gives 3100 - 1800 = 1300.
  const Case twoBreaks[] = {{100700, 600}, {101300, 600}, {101600, 700}, {102200, 1200}, {103100, 1300}};
  for (const Case& c : twoBreaks) EXPECT_EQ(match->GetMatchTimeGone(c.worldTime), c.expected) << c.worldTime;

  GetWorldTime().SetTimeGone(100250);
  EXPECT_EQ(match->GetMatchTimeGone(-1), 250) << "-1 is now";
}

TEST_F(SportMatchTest, ShortReportsNameTheSidesByModeAndShowTheGoals) {
  Settle(2, 1);
  match->scores = u"000100,0,1|003000,1,1|004000,0,1";
  EXPECT_EQ(match->GetNameShort(), u"FV Berlin - Hamburg Sharks");
  EXPECT_EQ(match->GetReportShort(u"INITIALS"), u"FVB [2 : 1] HS");
  EXPECT_EQ(match->GetReportShort(u""), u"FV Berlin [2 : 1] Hamburg Sharks");
  // The mode is compared exactly; lower case does not select the initials and falls back to the
  // names.
  EXPECT_EQ(match->GetReportShort(u"initials"), u"FV Berlin [2 : 1] Hamburg Sharks");
  match->matchTime = 1000;
  EXPECT_EQ(match->GetLiveReportShort(u"INITIALS", 4100), u"FVB [1 : 0] HS") << "in the break";
  // World second 5000 is 4000 after the start; less the 900 of the break, 3100 are played, so the
  // goal at 3000 counts and the one at 4000 does not.
  EXPECT_EQ(match->GetLiveReportShort(u"", 5000), u"FV Berlin [1 : 1] Hamburg Sharks") << "3100 s played";
  EXPECT_EQ(match->GetFinalScoreText(), u"2:1 (1:0)");
  Settle(0, 0);
  match->scores.clear();
  // Both forms of the time line are emptied, so that no goal from above is left for a half-time
  // part.
  match->scoresArray.clear();
  EXPECT_EQ(match->GetFinalScoreText(), u"0:0") << "no half-time part";

  // A side that is missing has no name.
  auto lonely = std::make_shared<TTestSportMatch>();
  lonely->AddTeams({home, nullptr});
  lonely->points = {1, 0};
  lonely->matchState = TNewsEventSportMatch::STATE_RUN;
  EXPECT_EQ(lonely->GetReportShort(u""), u"FV Berlin [1 : 0] ");
  EXPECT_EQ(lonely->GetNameShort(), u"FV Berlin - ");
  // The name placeholder of the missing side stays in the text, while its score is filled in as 0.
  EXPECT_EQ(lonely->ReplacePlaceholders(u"%TEAM2NAME% %MATCHSCORE2%"), u"%TEAM2NAME% 0");

  // The base match leaves the lines to its kinds.
  TNewsEventSportMatch base;
  EXPECT_EQ(base.GetReport(), u"override GetReport()");
  EXPECT_EQ(base.GetReportShort(u""), u"override GetReportShort()");
  EXPECT_EQ(base.GetLiveReportShort(u"", -1), u"override GetLiveReportShort()");
  EXPECT_EQ(base.GetFinalScoreText(), u"");
}

TEST_F(SportMatchTest, ReportReplacesTheMatchAndTeamPlaceholders) {
  // Keys ending in _S serve clubs with a singular name and those ending in _P plural ones. The
  // double space in the result text is there on purpose: the finished report has a single one.
  UseSportTexts(
      u"SCORE_POINT = Punkt\nSCORE_POINTS = Punkte\n"
      u"SPORT_TEAMREPORT_MATCHWIN_S = gewinnt gegen\nSPORT_TEAMREPORT_MATCHWIN_P = gewinnen gegen\n"
      u"SPORT_TEAMREPORT_MATCHDRAW_S = spielt remis gegen\nSPORT_SOCCER_TEAMREPORT_MATCHLOOSE_S = "
      u"unterliegt\n"
      u"SPORT_TEAMREPORT_MATCHKIND = in einem packenden Spiel\n"
      u"SPORT_TEAMREPORT_MATCHRESULT = %TEAM1NAMESHORT%  %MATCHRESULT% %TEAM2NAME%: %FINALSCORE%\n");
  home->clubNameSingular = 1;
  Settle(2, 1);
  match->scores = u"000100,0,1|003000,1,1|004000,0,1";
  EXPECT_EQ(match->GetReport(), u"FV Berlin gewinnt gegen Hamburg Sharks: 2:1 (1:0)");
  home->clubNameSingular = 0;
  EXPECT_EQ(match->GetMatchResultText(), u"gewinnen gegen");

  Settle(1, 1);
  struct Case {
    const char16_t *text, *expected;
  };
  // At 1:1 each side has 1 point, which selects the singular word. Outer blanks are trimmed, but
  // pairs of blanks are replaced in one pass only, so three in a row leave two. Unknown
  // placeholders stay as they are.
  const Case cases[] = {
      {u"%MATCHSCORE1TEXT% und %MATCHSCORE2%", u"1 Punkt und 1"},
      {u"%MATCHSCOREMAX% / %MATCHSCOREMAXTEXT%", u"2 / 2 Punkte"},
      {u"%MATCHSCOREDRAWGAMETEXT%", u"1 Punkt"},
      {u"  %PLAYTIMEMINUTES% Minuten   ", u"90 Minuten"},
      {u"a  b   c", u"a b  c"},
      {u"%TEAM3NAME% %UNKNOWN%", u"%TEAM3NAME% %UNKNOWN%"},
  };
  for (const Case& c : cases) EXPECT_EQ(match->ReplacePlaceholders(c.text), c.expected) << ToUtf8(c.text);

  home->clubNameSingular = 1;
  EXPECT_EQ(match->GetMatchResultText(), u"spielt remis gegen");
  // The sport's own texts and the general ones form one pool to draw from. Each situation tested
  // here has just one text in that pool, so the result needs no seed.
  match->sportName = u"SOCCER";
  EXPECT_EQ(match->GetMatchResultText(), u"spielt remis gegen") << "the general text joins the draw";
  Settle(0, 1);
  EXPECT_EQ(match->GetMatchResultText(), u"unterliegt") << "the sport's text joins the draw";
  Settle(1, 1);

  for (int seed = 1; seed <= 5; ++seed) {
    SeedRand(seed);
    // Repeats the draw that decides whether a kind of match is named: 0 to 6 out of 0 to 10 means
    // yes. Otherwise the placeholder becomes empty and the blank before it remains.
    const bool kind = RandRange(0, 10) < 7;
    SeedRand(seed);
    EXPECT_EQ(match->ReplacePlaceholders(u"Ein Spiel %MATCHKIND%."),
              kind ? u"Ein Spiel in einem packenden Spiel." : u"Ein Spiel .");
  }
}

TEST_F(SportMatchTest, DrawScoreIsAskedOnlyWhereTheTextNamesIt) {
  auto hockey = std::make_shared<TNoDrawMatch>();
  hockey->AddTeams({home, guests});
  hockey->points = {3, 2};
  hockey->matchState = TNewsEventSportMatch::STATE_RUN;
  EXPECT_EQ(hockey->ReplacePlaceholders(u"%MATCHSCORE1% %MATCHSCOREMAX%"), u"2 2");
  EXPECT_THROW(hockey->GetDrawGameScore(), Exception);
  // A text that names the draw score anyway keeps it, with one warning per text.
  const String text = u"%MATCHSCOREDRAWGAME% oder %MATCHSCOREDRAWGAMETEXT%, %MATCHSCOREDRAWGAME%";
  // The error must not leave ReplacePlaceholders. The text names the draw score three times, yet
  // the console gets a single warning that carries the error's message.
  EXPECT_EQ(hockey->ReplacePlaceholders(text), text);
  const std::vector<String> warnings = ConsoleLinesWith(u"left in the text: no draws");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(u"WRN"), String::npos);
}

TEST_F(SportMatchTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  SeedRand(4);
  // Running the match first fills goals, time line and breaks, so the comparisons below are not
  // between empty fields.
  match->Run();
  match->sportName = u"SOCCER";
  match->matchNumber = 7;
  match->matchTime = 123456;
  match->breakDuration = 600;
  auto copy = CopyByFields(std::static_pointer_cast<TNewsEventSportMatch>(match));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->teams, match->teams);
  EXPECT_EQ(copy->points, match->points);
  EXPECT_EQ(copy->scores, match->scores);
  EXPECT_EQ(copy->scoresArray, match->scoresArray);
  EXPECT_EQ(copy->duration, 5520);
  EXPECT_EQ(copy->matchTime, 123456);
  EXPECT_EQ(copy->breakTimes, match->breakTimes);
  EXPECT_EQ(copy->breakDuration, 600);
  EXPECT_EQ(copy->sportName, u"SOCCER");
  EXPECT_EQ(copy->matchNumber, 7);
  EXPECT_EQ(copy->IsRun(), 1);
  // The mark concerns saving only: unlike the callbacks of a league, this field does reach the
  // copy above.
  EXPECT_EQ(TTypeId::ForName(u"TNewsEventSportMatch")->FindField(u"scoresArray")->MetaData(u"nosave"), u"1");
}
