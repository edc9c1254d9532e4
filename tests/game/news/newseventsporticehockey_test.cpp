/*
 * Checks what ice hockey changes in the general sport simulation: no draws, league points by the
 * kind of win, three periods, clubs drawn from a table, and its own start times. Most tests seed
 * the random generator and then repeat or predict the draws of the code under test, so they depend
 * on the order and number of those draws. A match gets its goals and score type, GetScore turns
 * them into league points, and the report builds its text from them.
 */
#include "game/news/newseventsporticehockey.h"

#include <gtest/gtest.h>

#include <set>

#include "Qelt/platform/exception.h"
#include "sporttest.h"

namespace {

// The sport is registered in the shared collection before a test runs. The members have
// initialisers of their own, so they exist when the constructor body uses them.
class IceHockeyTest : public SportTest {
 protected:
  IceHockeyTest() {
    GetNewsEventSportCollection().Add(hockey);
    match->AddTeams({MakeSportTeam(u"Berlin", u"Eisfeen", u"EF"), MakeSportTeam(u"Kiel", u"Tiger", u"T")});
  }

  // The seeds up to `last` whose first two goal draws (RandRangePower (0, 8, 0.3)) are equal.
  static std::vector<std::pair<uint32_t, int32_t>> TiedSeeds(uint32_t last) {
    std::vector<std::pair<uint32_t, int32_t>> seeds;
    for (uint32_t seed = 1; seed <= last; ++seed) {
      // Seeding afresh for each candidate makes these two draws the ones CalculateTotalScore makes
      // after the same seed. An extra draw before the goals there would make the list worthless.
      SeedRand(seed);
      const int32_t home = RandRangePower(0, 8, 0.3f), guests = RandRangePower(0, 8, 0.3f);
      if (home == guests) seeds.emplace_back(seed, home);
    }
    return seeds;
  }

  // Year 0 lets the day count run on from the start of the calendar, so day 7001 is simply the day
  // after day 7000.
  static int64_t At(int32_t day, int32_t hour, int32_t minute) {
    return static_cast<int64_t>(GetWorldTime().MakeTime(0, day, hour, minute, 0));
  }

  std::shared_ptr<TNewsEventSport_IceHockey> hockey = std::make_shared<TNewsEventSport_IceHockey>();
  std::shared_ptr<TNewsEventSportMatch_IceHockey> match = TNewsEventSportMatch_IceHockey::CreateMatch();
};

}  // namespace

TEST_F(IceHockeyTest, ATieGetsOneMoreGoalForOneSide) {
  const auto seeds = TiedSeeds(400);
  bool twoAll = false;
  std::set<std::vector<int32_t>> results;
  for (const auto& [seed, goals] : seeds) {
    SeedRand(seed);
    match->CalculateTotalScore();
    ASSERT_EQ(match->points.size(), 2u);
    // The side that gets the extra goal is left open, so only the larger and the smaller value are
    // compared: a drawn 2:2 must end as 3:2 or 2:3.
    EXPECT_EQ(std::max(match->points[0], match->points[1]), goals + 1) << seed;
    EXPECT_EQ(std::min(match->points[0], match->points[1]), goals) << seed;
    if (goals == 2) {
      twoAll = true;
      results.insert(match->points);
    }
  }
  EXPECT_TRUE(twoAll) << "a 2:2 among the seeds";
  // Without a 2:2 among the seeds the loop below would check nothing and still pass.
  EXPECT_FALSE(results.empty());
  for (const auto& points : results)
    EXPECT_TRUE(points == std::vector<int32_t>({3, 2}) || points == std::vector<int32_t>({2, 3}));
}

TEST_F(IceHockeyTest, LeaguePointsFollowTheKindOfWin) {
  struct Case {
    int32_t scoreType, winner, loser;
  };
  match->points = {4, 2};
  // Set by hand instead of calling Run(), which would replace the goals; the first team stays the
  // winner at 4:2 in each case.
  match->matchState = TNewsEventSportMatch::STATE_RUN;
  // Score type 0 gives 3 and 0 points, types 1 and 2 give 2 and 1, so a match hands out three
  // points in total whichever way it was won.
  for (const Case& c : {Case{0, 3, 0}, Case{1, 2, 1}, Case{2, 2, 1}}) {
    match->scoreType = c.scoreType;
    EXPECT_EQ(match->GetScore(match->teams[0]), c.winner) << c.scoreType;
    EXPECT_EQ(match->GetScore(match->teams[1]), c.loser) << c.scoreType;
  }
  try {
    match->GetDrawGameScore();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Drawgame in IceHockey sim - not allowed");
  }
}

TEST_F(IceHockeyTest, ASeasonHasNoDrawsAndThreePointsAMatch) {
  SeedRand(12);
  auto league = std::make_shared<TNewsEventSportLeague_IceHockey>();
  league->Init(u"1. Liga", u"1. L", MakeSportTeams(4));
  hockey->AddLeague(league);
  league->StartSeason(static_cast<int64_t>(GetWorldTime().MakeRealTime(1990, 9, 1, 0, 0, 0)));
  // The season is started on 1 September, yet the first match is the first slot after 16
  // September, the league's own start date.
  EXPECT_EQ(league->GetFirstMatchTime(),
            league->GetNextMatchStartTime(
                static_cast<int64_t>(GetWorldTime().MakeRealTime(1990, 9, 16, 0, 0, 0)), 0));
  while (league->GetNextMatch()) league->RunMatch(league->GetNextMatch(), -1);
  std::set<int32_t> kinds;
  for (const SportMatchPtr& played : league->currentSeason->data->matchPlan) {
    auto hockeyMatch = std::dynamic_pointer_cast<TNewsEventSportMatch_IceHockey>(played);
    ASSERT_NE(hockeyMatch, nullptr);
    EXPECT_NE(hockeyMatch->points[0], hockeyMatch->points[1]);
    EXPECT_EQ(played->GetScore(played->teams[0]) + played->GetScore(played->teams[1]), 3);
    kinds.insert(hockeyMatch->scoreType);
  }
  // Depends on the seed: the matches of this one season must include each score type at least
  // once. A change in the number of draws may call for another seed.
  EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(IceHockeyTest, AMatchLastsThreePeriodsWithTwoBreaks) {
  match->matchTime = 100000;
  EXPECT_EQ(match->sportName, u"ICEHOCKEY");
  EXPECT_EQ(match->GetMatchEndTime(), 100000 + 5400) << "1200 + 1200 + 2400 + 600";
  SeedRand(8);
  match->Run();
  // The end adds the moments of the breaks and half a duration to the duration. It is computed
  // from the match's own fields because Run() changes them; breakDuration is not part of the sum.
  EXPECT_EQ(match->GetMatchEndTime(),
            100000 + match->duration + match->breakTimes[0] + match->breakTimes[1] + match->duration / 2);
  EXPECT_EQ(match->breakDuration, 900);
}

TEST_F(IceHockeyTest, ARandomClubGetsAPrefixOrASuffixOfTheSameIndex) {
  struct Case {
    int32_t index;
    const char16_t *teamName, *shortName, *initials;
    int32_t singular;
  };
  // clang-format off
  const Case cases[] = {
      {0,  u"Tiger Berlin",            u"T Berlin",        u"TB",   0},
      {3,  u"Berlin Pinguins",         u"Berlin Pinguins", u"BP",   0},
      {5,  u"1. Eishockeyclub Berlin", u"1.EHC Berlin",    u"1.EHCB", 1},
      {14, u"Berlin Powerplay",        u"Berlin Powerplay", u"BPP", 1},
      {15, u"Berlin Face-Off",         u"Berlin Face-Off", u"BFO",  1},
  };
  // clang-format on
  std::map<int32_t, uint32_t> seedOf;
  // Looks for a seed for each table index by making the same first draw as CreateTeam. emplace
  // keeps the first seed found for an index, and the bound on the seed ends the search if an index
  // never comes up.
  for (uint32_t seed = 1; seedOf.size() < 16 && seed < 1000; ++seed) {
    SeedRand(seed);
    seedOf.emplace(RandRange(0, 15), seed);
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(seedOf.contains(c.index));
    SeedRand(seedOf[c.index]);
    // Prefix and suffix are both empty, which makes CreateTeam draw the club from the table.
    const SportTeamPtr team = hockey->CreateTeam(u"", u"", u"Berlin", u"", u"");
    EXPECT_EQ(team->GetTeamName(), c.teamName) << c.index;
    EXPECT_EQ(team->GetTeamNameShort(), c.shortName) << c.index;
    EXPECT_EQ(team->GetTeamInitials(), c.initials) << c.index;
    EXPECT_EQ(team->clubNameSingular, c.singular) << c.index;
  }
  // Every entry has exactly one of the two.
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_NE(String(TNewsEventSport_IceHockey::kClubPrefixes[i]).empty(),
              String(TNewsEventSport_IceHockey::kClubSuffixes[i]).empty())
        << i;
  }
  // Given both, nothing is drawn and the suffix's form wins.
  SeedRand(1);
  // The three parts are name, initials and form, p for plural and s for singular. Initials join in
  // the order prefix, city, suffix: T, K and S give TKS.
  const SportTeamPtr both = hockey->CreateTeam(u"Tiger|T|p", u"Sharks|S|s", u"Kiel", u"", u"");
  EXPECT_EQ(both->GetTeamName(), u"Tiger Kiel Sharks");
  EXPECT_EQ(both->GetTeamInitials(), u"TKS");
  EXPECT_EQ(both->clubNameSingular, 1);
  const int32_t afterClub = RandRange(0, 1000000);
  // Seeding again and drawing once must give the value drawn after CreateTeam; a single draw
  // inside it would have shifted the sequence.
  SeedRand(1);
  EXPECT_EQ(afterClub, RandRange(0, 1000000)) << "no draw for a club with prefix and suffix";
}

// The lower league goes from weekday 0 to weekday 2 at 14:05, even when asked in the morning of
// weekday 0. From weekday 5 it wraps to weekday 2 of the next week, day 7009.
TEST_F(IceHockeyTest, LowerLeaguesSkipTheirWeekdayZeroSlotsAndNobodyRestsInWinter) {
  SeedRand(4);
  UseCityNames();
  hockey->CreateDefaultLeagues();
  ASSERT_EQ(hockey->leagues.size(), 4u);
  TNewsEventSportLeague& top = *hockey->leagues[0];
  TNewsEventSportLeague& lower = *hockey->leagues[2];
  // Day 7000 is a weekday 0 in May.
  struct Case {
    const char* label;
    int64_t time;
    int64_t expected;
  };
  const Case cases[] = {
      {"lower, weekday 0 in the morning", At(7000, 9, 0), At(7002, 14, 5)},
      {"lower, weekday 0 after 14:05", At(7000, 15, 0), At(7002, 14, 5)},
      {"lower, weekday 1", At(7001, 20, 0), At(7002, 14, 5)},
      {"lower, weekday 2 late", At(7002, 19, 0), At(7004, 14, 5)},
      {"lower, weekday 5: next week", At(7005, 12, 0), At(7009, 14, 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(lower.GetNextMatchStartTime(c.time, 0), c.expected) << c.label;
  EXPECT_EQ(top.GetNextMatchStartTime(At(7000, 9, 0), 0), At(7001, 15, 5));
  EXPECT_EQ(top.GetNextMatchStartTime(At(7003, 19, 5), 0), At(7006, 15, 5));

  // Day 11 of 1988 at 17:00 is 22 December, a weekday 4: the start at 18:05 stays, where a league
  // with a winter break moves it past the winter.
  const int64_t december = static_cast<int64_t>(GetWorldTime().MakeTime(1988, 11, 17, 0, 0));
  EXPECT_EQ(GetWorldTime().GetDayOfMonth(static_cast<double>(december)), 22);
  EXPECT_EQ(lower.GetNextMatchStartTime(december, 0),
            static_cast<int64_t>(GetWorldTime().MakeTime(1988, 11, 18, 5, 0)));
  // A plain league with the same slots serves as the counter-check: its start leaves December, so
  // the difference comes from the league type and not from the slots.
  TNewsEventSportLeague withBreak;
  withBreak.timeSlots = lower.timeSlots;
  EXPECT_NE(GetWorldTime().GetMonth(static_cast<double>(withBreak.GetNextMatchStartTime(december, 0))), 12);
}

TEST_F(IceHockeyTest, LeaguesOfFourClubsWithTenPersonsFromSeptemberOn) {
  ASSERT_EQ(LoadSportsMap(), 1);
  SeedRand(31);
  hockey->CreateDefaultLeagues();
  ASSERT_EQ(hockey->leagues.size(), 1u) << "leagueCount";
  const SportLeaguePtr& league = hockey->leagues[0];
  EXPECT_EQ(league->name, u"Eisliga");
  EXPECT_EQ(league->nameShort, u"EL");
  EXPECT_EQ(league->Type().Name(), u"TNewsEventSportLeague_IceHockey");
  EXPECT_EQ(league->matchesPerTimeSlot, 2);
  EXPECT_EQ(league->seasonStartMonth, 9);
  EXPECT_EQ(league->seasonStartDay, 16);
  ASSERT_EQ(league->nextSeasonTeams.size(), 4u);
  for (const SportTeamPtr& team : league->nextSeasonTeams) {
    EXPECT_NE(team->GetTrainer(), nullptr);
    EXPECT_EQ(team->members.size(), 9u) << "the trainer and nine players";
  }
  const SportTeamPtr& sharks = league->nextSeasonTeams[0];
  EXPECT_EQ(sharks->clubNameSuffix, u"Sharks");
  // Only the last 11 characters, the length of "Berg Sharks", are compared, so whatever precedes
  // them is left open.
  EXPECT_EQ(sharks->GetTeamName().substr(sharks->GetTeamName().size() - 11), u"Berg Sharks");
  EXPECT_EQ(league->nextSeasonTeams[1]->GetTeamName(), u"Tiger Tal Powerplay");
  EXPECT_EQ(league->nextSeasonTeams[1]->clubNameSingular, 1);

  // A league made directly has three matches per slot, so the 2 above was set while the league was
  // created.
  auto defaults = std::make_shared<TNewsEventSportLeague_IceHockey>();
  EXPECT_EQ(defaults->matchesPerTimeSlot, 3);
  EXPECT_EQ(defaults->timeSlots, TNewsEventSportLeague().timeSlots);
}

// Hockey raises an error when asked for the draw score. The report must survive that: the
// placeholder stays in the text, the rest is filled in, and the console gets one line.
TEST_F(IceHockeyTest, ADrawScorePlaceholderLeavesTheReportUsable) {
  UseSportTexts(
      u"SPORT_TEAMREPORT_MATCHRESULT = %TEAM1CITY% gewinnt %FINALSCORE%, ein Remis gaebe "
      u"%MATCHSCOREDRAWGAMETEXT%\n"
      u"SCORE_POINTS = Punkte\n");
  match->points = {3, 1};
  match->matchState = TNewsEventSportMatch::STATE_RUN;
  // Each entry is second, team index and goals. The goals at 100 and 200 make the 2:0 in brackets;
  // those at 900 and 1000 count only for the final 3:1.
  match->scores = u"000100,0,1|000200,0,1|000900,1,1|001000,0,1";
  EXPECT_EQ(match->GetReport(), u"Berlin gewinnt 3:1 (2:0), ein Remis gaebe %MATCHSCOREDRAWGAMETEXT%");
  EXPECT_EQ(ConsoleLinesWith(u"Drawgame in IceHockey sim - not allowed").size(), 1u);
  EXPECT_EQ(match->GetReportShort(u"INITIALS"), u"EFB [3 : 1] TK");
}
