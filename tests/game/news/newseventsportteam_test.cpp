/*
 * Checks a team's names, members, strengths, league lookup and text placeholders. A strength
 * getter starts from the base value, adds a step for the league's position in its sport and a term
 * for the team's rank, clamps the sum to 0..1 and keeps it until UpdateStats. LeagueAt builds the
 * chain of sport, league and season which that calculation reads. A team holds its league and
 * sport as GUIDs, so the lookup succeeds only after these have been assigned and registered.
 */
#include "game/news/newseventsportteam.h"

#include <gtest/gtest.h>

#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

using SportTeamTest = SportTest;

// A league at a position of its sport whose current season has the given number of teams.
SportLeaguePtr LeagueAt(int position, const std::vector<SportTeamPtr>& teams) {
  auto league = std::make_shared<TTestSportLeague>();
  // Joining the sport comes before Init, which is passed the league's sportGUID as it is then.
  // SetTeams gives the teams the league GUID that GetLeague looks up, so a caller may ignore the
  // returned league.
  AddSportWithLeague(league, position);
  league->currentSeason = std::make_shared<TNewsEventSportSeason>();
  league->currentSeason->Init(league->GetGUID(), league->sportGUID);
  league->currentSeason->SetTeams(teams);
  return league;
}

}  // namespace

TEST_F(SportTeamTest, NamesUseThePartsTheClubHas) {
  struct Case {
    const char16_t *prefix, *prefixInitials, *suffix, *suffixInitials, *name, *shortName, *initials;
  };
  // A prefix alone is shortened to its initials, as in T Berlin, but with a suffix the short name
  // equals the full one. The initials join the parts present: EC + B + S = ECBS.
  const Case cases[] = {
      {u"Tiger", u"T", u"", u"", u"Tiger Berlin", u"T Berlin", u"TB"},
      {u"", u"", u"Sharks", u"S", u"Berlin Sharks", u"Berlin Sharks", u"BS"},
      {u"Eisclub", u"EC", u"Sharks", u"S", u"Eisclub Berlin Sharks", u"Eisclub Berlin Sharks", u"ECBS"},
  };
  for (const Case& c : cases) {
    auto team = MakeSportTeam(u"Berlin", c.prefix, c.prefixInitials);
    team->clubNameSuffix = c.suffix;
    team->clubNameSuffixInitials = c.suffixInitials;
    EXPECT_EQ(team->GetTeamName(), c.name);
    EXPECT_EQ(team->GetTeamNameShort(), c.shortName);
    EXPECT_EQ(team->GetTeamInitials(), c.initials);
  }
}

TEST_F(SportTeamTest, MembersCountFromTheEndAndAreSportsmen) {
  auto team = MakeSportTeam(u"Berlin", u"Sportverein", u"SV");
  EXPECT_EQ(team->GetMemberAtIndex(0)->GetLastName(), u"Keeper Berlin");
  EXPECT_EQ(team->GetMemberAtIndex(-1)->GetLastName(), u"Star Berlin");
  // There are three members, so -3 is index 0 again, while 3 and -4 are the first positions
  // outside.
  EXPECT_EQ(team->GetMemberAtIndex(-3), team->GetMemberAtIndex(0));
  EXPECT_EQ(team->GetMemberAtIndex(3), nullptr);
  EXPECT_EQ(team->GetMemberAtIndex(-4), nullptr);

  auto member = std::make_shared<TNewsEventSportTeamMember>();
  member->Init(u"Jan", u"Wolf", u"at", 1, 1);
  EXPECT_EQ(member->GetGUID(), u"sportsman-" + IntToText(member->id));
  EXPECT_EQ(member->GetFullName(), u"Jan Wolf");
  EXPECT_EQ(member->countryCode, u"at");
  EXPECT_EQ(member->gender, 1);
  EXPECT_EQ(member->fictional, 1);
}

TEST_F(SportTeamTest, BasicStatsStayWithinTheCapOfTheLeagueLevel) {
  SeedRand(7);
  // Levels 0 to 3 and one beyond; 300 draws reach every cap.
  const std::pair<int, float> caps[] = {{0, 0.60f}, {1, 0.56f}, {2, 0.54f}, {3, 0.46f}, {4, 0.50f}};
  // The caps do not fall steadily: level 4 gets 0.50, above the 0.46 of level 3.
  for (const auto& [level, cap] : caps) {
    // Both start outside the range of the draws, so the first value replaces them.
    float lowest = 1, highest = 0;
    TNewsEventSportTeam team;
    for (int i = 0; i < 300; ++i) {
      team.RandomizeBasicStats(level);
      for (float value : {team.statsAttractivityBase, team.statsPowerBase, team.statsSkillBase}) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
      // Attractivity has a higher floor than the others, so the 0.35 expected below must come from
      // power or skill.
      EXPECT_GE(team.statsAttractivityBase, 0.40f);
    }
    EXPECT_FLOAT_EQ(lowest, 0.35f) << "level " << level;
    EXPECT_FLOAT_EQ(highest, cap) << "level " << level;
  }
}

TEST_F(SportTeamTest, DistributionCurveRewardsTheTopAndPunishesTheLowerHalf) {
  // The first argument is rank divided by number of teams: 0.25 for the first of four, 1.0 for the
  // last. With 0.6 as the second argument the value passes zero at 0.6, and places below that lose
  // strength.
  EXPECT_NEAR(TNewsEventSportTeam::GetDistributionCurveValue(0.25f, 0.6f), 0.8232f, 1e-4);
  EXPECT_NEAR(TNewsEventSportTeam::GetDistributionCurveValue(0.6f, 0.6f), 0.0f, 1e-6);
  EXPECT_NEAR(TNewsEventSportTeam::GetDistributionCurveValue(1.0f, 0.6f), -0.8701f, 1e-4);
}

TEST_F(SportTeamTest, StrengthsAddTheLeagueStepAndTheRankTerm) {
  auto teams = MakeSportTeams(4);
  auto top = LeagueAt(0, teams);
  const SportTeamPtr& leader = teams[0];
  // While currentRank is 0 each strength is 0.3 plus the 0.4 of a top league, which makes 0.7.
  leader->statsAttractivityBase = leader->statsPowerBase = leader->statsSkillBase = 0.3f;

  // Before the first group of matches only the base and the league step count.
  EXPECT_FLOAT_EQ(leader->GetAttractivity(), 0.7f);
  EXPECT_FLOAT_EQ(leader->GetPower(), 0.7f);
  EXPECT_FLOAT_EQ(leader->GetSkill(), 0.7f);

  leader->currentRank = 1;
  EXPECT_FLOAT_EQ(leader->GetAttractivity(), 0.7f) << "cached until UpdateStats";
  leader->UpdateStats();
  // Rank 1 of 4 gives 0.25. Power uses the curve with 0.7, the other two the one with 0.6, and
  // attractivity alone gets a further 0.1: 0.3 + 0.4 + 0.2 x 0.823 + 0.1 is about 0.965.
  const float curve6 = TNewsEventSportTeam::GetDistributionCurveValue(0.25f, 0.6f);
  const float curve7 = TNewsEventSportTeam::GetDistributionCurveValue(0.25f, 0.7f);
  EXPECT_NEAR(leader->GetAttractivity(), 0.3f + 0.4f + 0.2f * curve6 + 0.1f, 1e-6);
  EXPECT_NEAR(leader->GetPower(), 0.3f + 0.4f + 0.2f * curve7, 1e-6);
  EXPECT_NEAR(leader->GetSkill(), 0.3f + 0.4f + 0.2f * curve6, 1e-6);

  leader->statsAttractivityBase = 0.5f;
  leader->UpdateStats();
  EXPECT_FLOAT_EQ(leader->GetAttractivity(), 1.0f) << "0.5 + 0.4 + 0.2 x 0.82 + 0.1, clamped";

  // The last of a third league.
  auto lowerTeams = MakeSportTeams(4);
  LeagueAt(2, lowerTeams);
  const SportTeamPtr& last = lowerTeams[3];
  // Base and rank are set before the first getter call, so no UpdateStats is needed. The curve
  // gives -0.870 for the last place: 0.5 - 0.05 - 0.174 - 0.05 is about 0.226.
  last->statsAttractivityBase = 0.5f;
  last->currentRank = 4;
  const float curveLast = TNewsEventSportTeam::GetDistributionCurveValue(1.0f, 0.6f);
  EXPECT_NEAR(last->GetAttractivity(), 0.5f - 0.05f + 0.2f * curveLast - 0.05f, 1e-6);

  // A fifth league takes the step of any other position.
  auto fifthTeams = MakeSportTeams(4);
  LeagueAt(4, fifthTeams);
  fifthTeams[0]->statsPowerBase = 0.5f;
  // The base of 0.5 less a step of 0.15; the rank is still 0 and adds nothing.
  EXPECT_FLOAT_EQ(fifthTeams[0]->GetPower(), 0.35f);
  EXPECT_EQ(top->_leaguesIndex, 0);
}

TEST_F(SportTeamTest, WithoutLeagueTheBaseValuesStayClamped) {
  auto team = MakeSportTeam(u"Berlin", u"Sportverein", u"SV");
  team->statsAttractivityBase = 1.4f;
  team->statsPowerBase = -0.2f;
  team->currentRank = 1;
  // The GUID matches no league, so neither a league step nor a term for rank 1 is added, and 1.4
  // and -0.2 are just cut to 1 and 0.
  team->AssignLeague(u"no-such-league");
  EXPECT_FLOAT_EQ(team->GetAttractivity(), 1.0f);
  EXPECT_FLOAT_EQ(team->GetPower(), 0.0f);
  EXPECT_FLOAT_EQ(team->GetSkill(), 0.4f);
}

TEST_F(SportTeamTest, LeagueIsFoundInTheCollectionOrInTheTeamsSport) {
  auto team = MakeSportTeam(u"Berlin", u"Sportverein", u"SV");
  EXPECT_EQ(team->GetLeague(), nullptr) << "no league GUID";
  auto league = std::make_shared<TTestSportLeague>();
  auto sport = AddSportWithLeague(league);
  team->AssignLeague(league->GetGUID());
  EXPECT_EQ(team->GetLeague(), league);

  // A league only the sport knows.
  auto unindexed = std::make_shared<TTestSportLeague>();
  // Added to the sport's list directly, so the collection cannot find it by GUID and the team
  // needs its sport GUID to reach it.
  sport->leagues.push_back(unindexed);
  team->AssignLeague(unindexed->GetGUID());
  EXPECT_EQ(team->GetLeague(), nullptr) << "no sport GUID";
  team->AssignSport(sport->GetGUID());
  EXPECT_EQ(team->GetLeague(), unindexed);
  team->AssignLeague(u"gameobject-0");
  EXPECT_EQ(team->GetLeague(), nullptr);
}

TEST_F(SportTeamTest, PlaceholdersNameTheTeamItsPeopleAndItsArticle) {
  // S and P are the texts for singular and plural club names, variants A and B those for ARTICLE1
  // and ARTICLE2. This team starts as plural, hence "die" and "der", until clubNameSingular is set
  // to 1.
  UseSportTexts(
      u"SPORT_TEAMNAME_S_VARIANT_A = der\nSPORT_TEAMNAME_S_VARIANT_B = des\n"
      u"SPORT_TEAMNAME_P_VARIANT_A = die\nSPORT_TEAMNAME_P_VARIANT_B = der\n");
  auto team = MakeSportTeam(u"Berlin", u"Sportverein", u"SV");
  team->nameInitials = u"B";
  struct Case {
    const char16_t *text, *expected;
  };
  const Case cases[] = {
      {u"%TEAM2NAME% (%TEAM2NAMESHORT%, %TEAM2NAMEINITIALS%) aus %TEAM2CITY%",
       u"Sportverein Berlin (SV Berlin, SVB) aus Berlin"},
      {u"%TEAM2STAR% / %TEAM2STARSHORT% / %TEAM2KEEPER% / %TEAM2KEEPERSHORT%",
       u"Max Star Berlin / Star Berlin / Max Keeper Berlin / Keeper Berlin"},
      {u"%TEAM2TRAINER% %TEAM2TRAINERSHORT%", u"Tom Trainer Berlin Trainer Berlin"},
      {u"%TEAM2ARTICLE1% und %TEAM2ARTICLE2%", u"die und der"},
      {u"%TEAM1NAME% %TEAM2", u"%TEAM1NAME% %TEAM2"},
  };
  for (const Case& c : cases) {
    String text = c.text;
    // The second argument is the number inside the placeholder. One call fills one team, so
    // %TEAM1NAME% stays as it is, and so does the unclosed %TEAM2.
    team->FillPlaceholders(text, u"2");
    EXPECT_EQ(text, c.expected);
  }
  team->clubNameSingular = 1;
  String text = u"%TEAM1ARTICLE1% %TEAM1ARTICLE2%";
  team->FillPlaceholders(text, u"1");
  EXPECT_EQ(text, u"der des");

  // Without people their placeholders become empty.
  auto empty = std::make_shared<TNewsEventSportTeam>();
  text = u"[%TEAM1STAR%|%TEAM1KEEPERSHORT%|%TEAM1TRAINER%]";
  empty->FillPlaceholders(text, u"1");
  EXPECT_EQ(text, u"[||]");
}

TEST_F(SportTeamTest, PlainTeamPlaceholderDrawsTheFullOrTheShortForm) {
  auto team = MakeSportTeam(u"Berlin", u"Sportverein", u"SV");
  int full = 0, initials = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    SeedRand(seed);
    // RandRange includes both ends, so 75 of 101 values choose the full form. Seeding again lets
    // FillPlaceholders repeat this draw.
    const bool expectFull = RandRange(0, 100) < 75;
    SeedRand(seed);
    String text = u"%TEAM1% - %TEAM1%";
    team->FillPlaceholders(text, u"1");
    const String name = expectFull ? u"Sportverein Berlin" : u"SV Berlin";
    EXPECT_EQ(text, name + u" - " + name) << "one draw for every occurrence";
    (expectFull ? full : initials)++;
  }
  // Guards the loop itself: the 40 seeds must have led to both forms.
  EXPECT_GT(full, 0);
  EXPECT_GT(initials, 0);
}

TEST_F(SportTeamTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  auto team = MakeSportTeam(u"Berlin", u"Tiger", u"T");
  team->nameInitials = u"B";
  team->clubNameSuffix = u"Sharks";
  team->clubNameSuffixInitials = u"S";
  team->clubNameSingular = 1;
  // Six different numbers, so that two fields mixed up in the type record would show in the copy.
  team->statsPower = 0.1f;
  team->statsAttractivity = 0.2f;
  team->statsSkill = 0.3f;
  team->statsAttractivityBase = 0.4f;
  team->statsPowerBase = 0.6f;
  team->statsSkillBase = 0.7f;
  team->currentRank = 3;
  team->AssignLeague(u"league-1");
  team->AssignSport(u"sport-1");
  auto copy = CopyByFields(team);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->city, u"Berlin");
  EXPECT_EQ(copy->GetTeamName(), u"Tiger Berlin Sharks");
  EXPECT_EQ(copy->GetTeamInitials(), u"TBS");
  EXPECT_EQ(copy->clubNameSingular, 1);
  EXPECT_EQ(copy->members, team->members);
  EXPECT_EQ(copy->trainer, team->trainer);
  EXPECT_EQ(std::vector<float>({copy->statsPower, copy->statsAttractivity, copy->statsSkill,
                                copy->statsAttractivityBase, copy->statsPowerBase, copy->statsSkillBase}),
            std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f}));
  EXPECT_EQ(copy->currentRank, 3);
  EXPECT_EQ(copy->leagueGUID, u"league-1");
  EXPECT_EQ(copy->sportGUID, u"sport-1");

  auto member = team->GetMemberAtIndex(0);
  member->AssignTeam(u"team-1");
  auto memberCopy = CopyByFields(member);
  ASSERT_NE(memberCopy, nullptr);
  EXPECT_EQ(memberCopy->teamGUID, u"team-1");
  EXPECT_EQ(memberCopy->GetFullName(), member->GetFullName());
  // The copy keeps the GUID of the member it was made from and does not get one of its own.
  EXPECT_EQ(memberCopy->GUID, member->GUID);
}
