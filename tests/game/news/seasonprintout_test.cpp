// A whole season of four teams from a fixed seed, printed to season_printout.txt next to the test
// program for a look by eye: the plan with its start times, the results and the leaderboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sporttest.h"

namespace {

using SeasonPrintoutTest = SportTest;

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

}  // namespace

TEST_F(SeasonPrintoutTest, SeasonOfFourTeamsFromAFixedSeed) {
  SeedRand(1985);
  auto league = std::make_shared<TTestSportLeague>();
  league->Init(u"1. Liga", u"1. L", MakeSportTeams(4));
  AddSportWithLeague(league);
  TWorldTime& clock = GetWorldTime();
  league->StartSeason(static_cast<int64_t>(clock.MakeRealTime(1985, 8, 1, 0, 0, 0)));

  String out =
      u"Season of four teams, seed 1985, starting " + TimeText(league->GetFirstMatchTime()) + u"\n\n";
  out += u"Plan\n";
  for (const SportMatchPtr& match : league->currentSeason->data->matchPlan) {
    out += u"  " + Padded(IntToText(match->matchNumber + 1), 4) + Padded(TimeText(match->matchTime), 28) +
           match->GetNameShort() + u"\n";
  }
  while (league->IsSeasonFinished() == 0) {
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
    board.push_back(rank->team->city + u" " + IntToText(rank->score));
    out += u"  " + IntToText(++position) + u". " + Padded(rank->team->GetTeamNameShort(), 16) +
           IntToText(rank->score) + u"\n";
  }
  std::ofstream(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "season_printout.txt")
      << ToUtf8(out);

  EXPECT_EQ(board, (std::vector<String>{u"Berlin 8", u"Hamburg 7", u"Koeln 7", u"Muenchen 2"}));
  const std::vector<SportMatchPtr>& plan = league->currentSeason->data->matchPlan;
  EXPECT_EQ(plan.front()->scores, u"004354,0,1|005003,0,1");
  EXPECT_EQ(plan[5]->GetFinalScoreText(), u"3:2 (2:0)");
  EXPECT_EQ(plan.back()->GetMatchTime(), static_cast<int64_t>(clock.MakeTime(1985, 8 + 4, 20, 5, 0)));
}
