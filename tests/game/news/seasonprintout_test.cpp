// Whole seasons from a fixed seed, printed next to the test program for a look by eye:
// season_printout.txt holds one league of four teams (the plan with its start times, the results
// and the leaderboard), soccer_season_printout.txt a soccer sport of four generated leagues played
// as a driver plays it, with its playoffs and the line-ups of the next season.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "sporttest.h"

namespace {

using SeasonPrintoutTest = SportTest;

// Text that already fills the width gets no space behind it, so the widths used below leave room
// for the longest expected names.
String Padded(String text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), u' ');
  return text;
}

String TimeText(int64_t time) {
  const TWorldTime& clock = GetWorldTime();
  const auto t = static_cast<double>(time);
  return u"day " + IntToText(clock.GetDay(t)) + u" (weekday " + IntToText(clock.GetWeekday(t)) + u") " +
         clock.GetFormattedTime(t, u"h:i");
}

String ResultsText(const std::vector<SportMatchPtr>& matches) {
  String out;
  // Empty entries of a plan are passed over and leave no gap in the printed list.
  for (const SportMatchPtr& match : matches) {
    if (!match) continue;
    out += u"    " + Padded(TimeText(match->GetMatchTime()), 28) + Padded(match->GetReportShort(u""), 52) +
           match->GetFinalScoreText() + u"\n";
  }
  return out;
}

// Positions come from the order of the board, which must be sorted already. Teams with equal
// scores still get different numbers.
String BoardText(const std::vector<SportLeagueRankPtr>& board) {
  String out;
  int position = 0;
  for (const SportLeagueRankPtr& rank : board) {
    out += u"    " + IntToText(++position) + u". " + Padded(rank->team->GetTeamName(), 40) +
           IntToText(rank->score) + u"\n";
  }
  return out;
}

// An earlier printout of the same name is overwritten, and the file is closed at the end of the
// statement.
void WritePrintout(const char* name, const String& text) {
  std::ofstream(std::filesystem::read_symlink("/proc/self/exe").parent_path() / name) << ToUtf8(text);
}

}  // namespace

TEST_F(SeasonPrintoutTest, SeasonOfFourTeamsFromAFixedSeed) {
  // The pinned results at the end depend on the random draws from here on. An added or reordered
  // draw changes them even if the rules of the league stay the same.
  SeedRand(1985);
  auto league = std::make_shared<TTestSportLeague>();
  league->Init(u"1. Liga", u"1. L", MakeSportTeams(4));
  AddSportWithLeague(league);
  TWorldTime& clock = GetWorldTime();
  league->StartSeason(static_cast<int64_t>(clock.MakeRealTime(1985, 8, 1, 0, 0, 0)));

  String out =
      u"Season of four teams, seed 1985, starting " + TimeText(league->GetFirstMatchTime()) + u"\n\n";
  out += u"Plan\n";
  // The plan is printed before a match is played. The same list is read again for the results,
  // once the updates have filled in the scores.
  for (const SportMatchPtr& match : league->currentSeason->data->matchPlan) {
    out += u"  " + Padded(IntToText(match->matchNumber + 1), 4) + Padded(TimeText(match->matchTime), 28) +
           match->GetNameShort() + u"\n";
  }
  while (league->IsSeasonFinished() == 0) {
    // The clock jumps to one second past the next match, so each update has a match due and the
    // loop skips the idle time between the slots.
    clock.SetTimeGone(static_cast<double>(league->GetNextMatchTime() + 1));
    league->Update(0);
  }
  out += u"\nResults\n";
  for (const SportMatchPtr& match : league->currentSeason->data->matchPlan) {
    out += u"  " + Padded(IntToText(match->matchNumber + 1), 4) + Padded(match->GetReportShort(u""), 34) +
           Padded(match->GetFinalScoreText(), 12) + match->scores + u"\n";
  }
  out += u"\nLeaderboard\n";
  std::vector<String> board;
  int position = 0;
  for (const SportLeagueRankPtr& rank : league->GetLeaderboard(0)) {
    // The city and the score form a short text for the check at the end, separate from the printed
    // line with its padded short name.
    board.push_back(rank->team->city + u" " + IntToText(rank->score));
    out += u"  " + IntToText(++position) + u". " + Padded(rank->team->GetTeamNameShort(), 16) +
           IntToText(rank->score) + u"\n";
  }
  WritePrintout("season_printout.txt", out);

  // The scores add up to 24, two points for each of the 12 matches that four teams play home and
  // away. Two teams share 7 points, so their order is pinned as well.
  EXPECT_EQ(board, (std::vector<String>{u"Berlin 8", u"Hamburg 7", u"Koeln 7", u"Muenchen 2"}));
  const std::vector<SportMatchPtr>& plan = league->currentSeason->data->matchPlan;
  EXPECT_EQ(plan.front()->scores, u"004354,0,1|005003,0,1");
  EXPECT_EQ(plan[5]->GetFinalScoreText(), u"3:2 (2:0)");
  EXPECT_EQ(plan.back()->GetMatchTime(), static_cast<int64_t>(clock.MakeTime(1985, 8 + 4, 20, 5, 0)));
}

TEST_F(SeasonPrintoutTest, SoccerSeasonWithPlayoffsFromAFixedSeed) {
  SeedRand(1985);
  UseCityNames();
  auto soccer = std::make_shared<TNewsEventSport_Soccer>();
  TNewsEventSportCollection& sports = GetNewsEventSportCollection();
  // The sport joins the collection first, because the next two calls go through the collection to
  // create the leagues and to start them.
  sports.Add(soccer);
  sports.CreateAllLeagues();
  TWorldTime& clock = GetWorldTime();
  auto now = static_cast<int64_t>(clock.MakeRealTime(1985, 7, 1, 0, 0, 0));
  // The clock is set before the start, so the season is planned from July 1 and not from the
  // fixture's default time.
  clock.SetTimeGone(static_cast<double>(now));
  sports.StartAll(-1);

  // The driver: one update per game hour until the next season has begun.
  std::vector<SportSeasonPtr> regular;
  // The leagues swap in new seasons at the end, so the old ones are kept here for the printout and
  // as the mark that ends the loop.
  for (const SportLeaguePtr& league : soccer->leagues) regular.push_back(league->currentSeason);
  std::vector<std::vector<SportTeamPtr>> lineUps;
  // Copies of the line-ups, because promotion and relegation change the leagues' own lists. They
  // later tell which teams are new in a league.
  for (const SportLeaguePtr& league : soccer->leagues) lineUps.push_back(league->nextSeasonTeams);
  std::vector<SportSeasonPtr> playoffs;
  int updates = 0;
  // The bound is a year of hourly updates, 8760. A season that does not end then fails at the
  // assertion below instead of looping forever.
  for (; updates < 24 * 365 && soccer->leagues[0]->currentSeason == regular[0]; ++updates) {
    now += 3600;
    clock.SetTimeGone(static_cast<double>(now));
    sports.UpdateAll();
    // The playoff seasons are copied at the first update that finds them running. The pointers are
    // shared, so matches played later still show up in the printout.
    if (playoffs.empty() && soccer->ArePlayoffsRunning()) playoffs = soccer->playoffSeasons;
  }
  ASSERT_NE(soccer->leagues[0]->currentSeason, regular[0]);

  String out = u"Soccer season of four leagues, seed 1985, " + IntToText(updates) + u" hourly updates\n";
  for (std::size_t i = 0; i < regular.size(); ++i) {
    const SportLeaguePtr& league = soccer->leagues[i];
    out += u"\n" + league->name + u" (" + league->nameShort + u"), slots";
    for (const String& slot : league->timeSlots) out += u" " + slot;
    out += u"\n  Results\n" + ResultsText(regular[i]->data->matchPlan);
    out += u"  Leaderboard\n" + BoardText(regular[i]->data->GetLeaderboard(0));
  }
  out += u"\nPlayoffs\n";
  // Four leagues make three pairs of neighbours. The loop reads league i + 1, so a larger count
  // must stop the test here.
  ASSERT_EQ(playoffs.size(), 3u);
  for (std::size_t i = 0; i < playoffs.size(); ++i) {
    out += u"  " + soccer->leagues[i]->nameShort + u" / " + soccer->leagues[i + 1]->nameShort + u"\n" +
           ResultsText(playoffs[i]->data->matchPlan) + BoardText(playoffs[i]->data->GetLeaderboard(0));
  }
  out += u"\nNext season\n";
  std::set<SportTeamPtr> all;
  for (std::size_t i = 0; i < soccer->leagues.size(); ++i) {
    const SportLeaguePtr& league = soccer->leagues[i];
    out += u"  " + league->name + u"\n";
    for (const SportTeamPtr& team : league->nextSeasonTeams) {
      // Compared with the old line-up of the same league, so a team counts as new whether it came
      // from above or from below.
      const bool stays = std::find(lineUps[i].begin(), lineUps[i].end(), team) != lineUps[i].end();
      out += u"    " + Padded(team->GetTeamName(), 40) + (stays ? u"" : u"(new)") + u"\n";
      // The set spans the four leagues of four teams. A team listed in two leagues would be stored
      // once and leave fewer than 16.
      all.insert(team);
    }
    EXPECT_EQ(league->currentSeason->GetTeams(), league->nextSeasonTeams);
  }
  WritePrintout("soccer_season_printout.txt", out);

  EXPECT_EQ(all.size(), 16u);
  // Written as i + 1 < size to visit neighbouring pairs without an unsigned subtraction, which
  // would wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < regular.size(); ++i) {
    const std::vector<SportTeamPtr>& upper = soccer->leagues[i]->nextSeasonTeams;
    const std::vector<SportTeamPtr>& lower = soccer->leagues[i + 1]->nextSeasonTeams;
    // Rank -1 is the last place and rank 1 the first. The last team of the upper league must be in
    // the lower line-up, and the first of the lower league in the upper one.
    EXPECT_NE(std::find(lower.begin(), lower.end(), regular[i]->GetTeamAtRank(-1)), lower.end())
        << "down " << i;
    EXPECT_NE(std::find(upper.begin(), upper.end(), regular[i + 1]->GetTeamAtRank(1)), upper.end())
        << "up " << i;
    // A playoff between two leagues consists of two matches, and both must be done before the next
    // season begins.
    EXPECT_EQ(playoffs[i]->doneMatches->Count(), 2);
  }
}
