/*
 * Checks how the soccer sport creates its leagues and clubs and when they play. Creation fills the
 * nextSeasonTeams of each league, from map records where the map has them and otherwise from
 * random draws of prefix, city and people; StartSeason later turns these teams into a schedule.
 * Random seed, city names, clock and map are shared state that creation reads, so each test sets
 * what it needs before it creates leagues or clubs.
 */
#include "game/news/newseventsportsoccer.h"

#include <gtest/gtest.h>

#include <set>

#include "sporttest.h"

namespace {

class SoccerTest : public SportTest {
 protected:
  // The sport joins the collection while it has no leagues; leagues created later must still be
  // found there by their GUID.
  SoccerTest() { GetNewsEventSportCollection().Add(soccer); }

  // The clubs of every league, top league first.
  std::vector<SportTeamPtr> AllTeams() const {
    std::vector<SportTeamPtr> teams;
    for (const SportLeaguePtr& league : soccer->leagues)
      teams.insert(teams.end(), league->nextSeasonTeams.begin(), league->nextSeasonTeams.end());
    return teams;
  }

  // "weekday hh:mm" of the league's next eight starts from the time on.
  static std::vector<String> WeekOfStarts(TNewsEventSportLeague& league, int64_t from) {
    const TWorldTime& clock = GetWorldTime();
    std::vector<String> starts;
    for (int64_t time = from; starts.size() < 8;) {
      time = league.GetNextMatchStartTime(time, 1);
      const auto t = static_cast<double>(time);
      starts.push_back(IntToText(clock.GetWeekday(t)) + u" " + clock.GetFormattedTime(t, u"h:i"));
      // Steps past the start just found, so that the next call looks for a later one.
      time += 600;
    }
    return starts;
  }

  std::shared_ptr<TNewsEventSport_Soccer> soccer = std::make_shared<TNewsEventSport_Soccer>();
};

}  // namespace

TEST_F(SoccerTest, WithoutMapDataFourLeaguesOfDistinctGeneratedClubs) {
  // The fixed seed makes the counts below repeatable. City names must be there before the leagues
  // are created, or the generated clubs would collide on one placeholder.
  SeedRand(111);
  UseCityNames();
  soccer->CreateDefaultLeagues();
  ASSERT_EQ(soccer->leagues.size(), 4u);
  std::set<String> names;
  std::set<String> prefixes(TNewsEventSport_Soccer::kClubPrefixes.begin(),
                            TNewsEventSport_Soccer::kClubPrefixes.end());
  const std::vector<String>& codes = GetPersonGenerator()->GetCountryCodes();
  int foreign = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const SportLeaguePtr& league = soccer->leagues[i];
    const String number = IntToText(static_cast<int64_t>(i) + 1);
    EXPECT_EQ(league->name, number + u". Liga");
    EXPECT_EQ(league->nameShort, number + u". L");
    EXPECT_EQ(league->Type().Name(), u"TNewsEventSportLeague_Soccer");
    EXPECT_EQ(league->_leaguesIndex, static_cast<int32_t>(i));
    EXPECT_EQ(GetNewsEventSportCollection().GetLeagueByGUID(league->GetGUID()), league);
    ASSERT_EQ(league->nextSeasonTeams.size(), 4u);
    for (const SportTeamPtr& team : league->nextSeasonTeams) {
      names.insert(team->name);
      EXPECT_EQ(team->city, team->name);
      EXPECT_EQ(team->name.find(u'|'), String::npos);
      // Puts the table entry together again from the club's fields, such as
      // "Werksportverein|WSV|s", so name, initials and number must come from the same row.
      EXPECT_TRUE(prefixes.contains(team->clubName + u"|" + team->clubNameInitials + u"|" +
                                    (team->clubNameSingular ? u"s" : u"p")))
          << ToUtf8(team->clubName);
      ASSERT_NE(team->GetTrainer(), nullptr);
      ASSERT_EQ(team->members.size(), 14u) << "15 persons: the trainer and 14 players";
      for (const SportTeamMemberPtr& member : team->members) {
        EXPECT_EQ(member->GetGUID().rfind(u"sportsman-", 0), 0u);
        EXPECT_EQ(member->fictional, 1);
        EXPECT_EQ(member->gender, TPersonGenerator::GENDER_MALE);
        EXPECT_TRUE(member->countryCode == u"de" ||
                    std::find(codes.begin(), codes.end(), member->countryCode) != codes.end());
        foreign += member->countryCode != u"de" ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(names.size(), 16u) << "no generated name repeats across the leagues";
  EXPECT_GT(foreign, 0);
  // Four leagues with four clubs of 14 players make 224, so fewer than 112 may be foreign.
  // Trainers are not among the members and do not count.
  EXPECT_LT(foreign, 16 * 14 / 2) << "most players come from \"de\"";
}

TEST_F(SoccerTest, ClubNamesComeFromPrefixCityAndName) {
  // A prefix reads name|initials|number: s gives singular 1, p and x give 0, and a missing third
  // part leaves 1. City and name stand in for each other when one is empty. Bars inside them mark
  // parts for the initials and vanish from the text: "Neu|stadt" becomes Neustadt with NS, and FV
  // in front makes FVNS.
  struct Case {
    const char16_t *prefix, *city, *name, *initials;
    const char16_t *teamName, *shortName, *teamInitials, *cityOut;
    int32_t singular;
  };
  // clang-format off
  const Case cases[] = {
      {u"Kickers|K|p",         u"Berg",        u"",          u"",   u"Kickers Berg",              u"K Berg",         u"KB",  u"Berg",        0},
      {u"Fussballverein|FV|s", u"",            u"Neu|stadt", u"",   u"Fussballverein Neustadt",   u"FV Neustadt",    u"FVNS", u"Neustadt",   1},
      {u"Elf|E|x",             u"Ober|hausen", u"",          u"",   u"Elf Oberhausen",            u"E Oberhausen",   u"EOH", u"Oberhausen",  0},
      {u"Verein|V",            u"Alt|dorf|am see", u"",      u"",   u"Verein Altdorfam see",      u"V Altdorfam see", u"VADA", u"Altdorfam see", 1},
      {u"Sportfreunde",        u"Furt",        u"Furt Nord", u"X",  u"Sportfreunde Furt Nord",    u" Furt Nord",     u"X",   u"Furt",        1},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A prefix without bars brings no initials, so Sportfreunde leaves the short name with a
    // leading blank, and the given X makes up the whole team initials.
    const SportTeamPtr team = soccer->CreateTeam(c.prefix, c.city, c.name, c.initials);
    EXPECT_EQ(team->GetTeamName(), c.teamName) << ToUtf8(c.prefix);
    EXPECT_EQ(team->GetTeamNameShort(), c.shortName) << ToUtf8(c.prefix);
    EXPECT_EQ(team->GetTeamInitials(), c.teamInitials) << ToUtf8(c.prefix);
    EXPECT_EQ(team->city, c.cityOut) << ToUtf8(c.prefix);
    EXPECT_EQ(team->clubNameSingular, c.singular) << ToUtf8(c.prefix);
  }
}

TEST_F(SoccerTest, AnEmptyPrefixIsDrawnFromTheClubTable) {
  // The draw is RandRange(0, 15): from the same seed it picks this entry.
  std::set<int32_t> drawn;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SeedRand(seed);
    const int32_t index = RandRange(0, 15);
    drawn.insert(index);
    // Seeding again replays the draw made above. This works as long as the prefix is the first
    // thing CreateTeam draws.
    SeedRand(seed);
    const SportTeamPtr team = soccer->CreateTeam(u"", u"Au", u"", u"");
    const std::vector<String> parts =
        SplitText(TNewsEventSport_Soccer::kClubPrefixes[static_cast<std::size_t>(index)], u'|');
    EXPECT_EQ(team->clubName, parts[0]) << seed;
    EXPECT_EQ(team->clubNameInitials, parts[1]) << seed;
  }
  // The 200 seeds have reached each of the 16 rows, so none went unchecked.
  EXPECT_EQ(drawn.size(), 16u);
  EXPECT_EQ(String(TNewsEventSport_Soccer::kClubPrefixes[0]), u"Fussballverein|FV|s");
  EXPECT_EQ(String(TNewsEventSport_Soccer::kClubPrefixes[4]), u"Spielvereinigung|SpVgg|p");
  EXPECT_EQ(String(TNewsEventSport_Soccer::kClubPrefixes[15]), u"Werksportverein|WSV|s");
}

TEST_F(SoccerTest, TopLeaguePlaysTwoHoursLaterAndFromMidAugust) {
  SeedRand(5);
  UseCityNames();
  soccer->CreateLeagues(2);
  const int64_t sunday = static_cast<int64_t>(GetWorldTime().MakeTime(0, 7000, 0, 0, 0));  // a weekday 0
  // Four match days with two starts each, on weekdays 0, 2, 4 and 5. The second league below has
  // the same days at 14:05 and 18:05.
  EXPECT_EQ(WeekOfStarts(*soccer->leagues[0], sunday),
            (std::vector<String>{u"0 16:05", u"0 20:05", u"2 16:05", u"2 20:05", u"4 16:05", u"4 20:05",
                                 u"5 16:05", u"5 20:05"}));
  EXPECT_EQ(WeekOfStarts(*soccer->leagues[1], sunday),
            (std::vector<String>{u"0 14:05", u"0 18:05", u"2 14:05", u"2 18:05", u"4 14:05", u"4 18:05",
                                 u"5 14:05", u"5 18:05"}));
  EXPECT_EQ(soccer->leagues[0]->name, u"1. SOCCER_LEAGUE") << "provisional until the default names";

  // A season started on 1 July: the top league from 14 August on, the others from 29 July on.
  const TWorldTime& clock = GetWorldTime();
  const auto july = static_cast<int64_t>(clock.MakeRealTime(1990, 7, 1, 0, 0, 0));
  soccer->StartSeason(july);
  for (std::size_t i = 0; i < 2; ++i) {
    const SportLeaguePtr& league = soccer->leagues[i];
    // Index 0 gives 14 August, index 1 gives 29 July. The first match is expected at the first
    // regular start from that day on.
    const auto from =
        static_cast<int64_t>(clock.MakeRealTime(1990, i == 0 ? 8 : 7, i == 0 ? 14 : 29, 0, 0, 0));
    EXPECT_EQ(league->GetFirstMatchTime(), league->GetNextMatchStartTime(from, 1)) << i;
    EXPECT_EQ(league->GetUpcomingMatchesCount(), 12);
    // The upper limit is inclusive, so a range that ends at the first match time returns the
    // matches of that slot.
    const std::vector<SportMatchPtr> firstSlot = league->GetUpcomingMatches(0, league->GetFirstMatchTime());
    ASSERT_EQ(firstSlot.size(), 2u) << "two matches share a slot";
    EXPECT_EQ(firstSlot[0]->Type().Name(), u"TNewsEventSportMatch_Soccer");
    EXPECT_EQ(firstSlot[0]->sportName, u"SOCCER");
  }
}

TEST_F(SoccerTest, AfterAThousandCollisionsTheNameIsMadeUp) {
  // Without city names every generated city is the same placeholder.
  seams.clock->SetMilliSecs(4711);
  SeedRand(9);
  soccer->CreateLeagues(1);
  const std::vector<SportTeamPtr> teams = AllTeams();
  ASSERT_EQ(teams.size(), 4u);
  // The first club has nothing to collide with and keeps the placeholder; the other three meet it
  // at each attempt.
  EXPECT_EQ(teams[0]->name, u"part1Missing-Town");
  for (std::size_t i = 1; i < 4; ++i) {
    const String& name = teams[i]->name;
    ASSERT_EQ(name.rfind(u"unknown-4711-", 0), 0u) << ToUtf8(name);
    // "unknown-4711-" has 13 characters. Turning the number back into text below rules out an
    // empty rest or trailing characters.
    const int32_t number = TextToInt(name.substr(13));
    EXPECT_TRUE(number >= 0 && number <= 100000 && IntToText(number) == name.substr(13)) << ToUtf8(name);
  }
}

TEST_F(SoccerTest, TheMapNamesLeaguesAndClubs) {
  // The map has to be loaded before the leagues are created, as its records supply their count,
  // names and clubs.
  ASSERT_EQ(LoadSportsMap(), 1);
  SeedRand(21);
  soccer->CreateDefaultLeagues();
  ASSERT_EQ(soccer->leagues.size(), 2u) << "leagueCount";
  EXPECT_EQ(soccer->leagues[0]->name, u"Oberliga Nord");
  EXPECT_EQ(soccer->leagues[0]->nameShort, u"OLN");
  EXPECT_EQ(soccer->leagues[1]->name, u"2. Liga") << "an empty league record";
  EXPECT_EQ(soccer->leagues[1]->nameShort, u"2. L");

  const std::vector<SportTeamPtr>& top = soccer->leagues[0]->nextSeasonTeams;
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0]->GetTeamName(), u"Kickers Hafenstadt");
  EXPECT_EQ(top[0]->city, u"Hafenstadt");
  EXPECT_EQ(top[0]->GetTeamInitials(), u"KHS");
  EXPECT_EQ(top[0]->clubNameSingular, 0);
  EXPECT_EQ(top[1]->name, u"Neuburg");
  EXPECT_EQ(top[1]->city, u"Neuburg an der Au");
  EXPECT_EQ(top[1]->nameInitials, u"NB");
  // Dynamo is all the record gives and the rest is filled in; the set below shows that the
  // resulting name differs from the other seven.
  EXPECT_EQ(top[2]->clubName, u"Dynamo") << "a record with a prefix only";
  std::set<String> names;
  for (const SportTeamPtr& team : AllTeams()) names.insert(team->name);
  EXPECT_EQ(names.size(), 8u);
}

TEST_F(SoccerTest, MissingOrBrokenSportsRecordsGiveTheDefaults) {
  struct Case {
    const char* label;
    const char16_t* sports;
    std::vector<String> leagues;
  };
  // Without a soccer record, or with an empty one, there are four leagues, but a leagueCount of 0
  // or -2 is obeyed and gives none. Empty name attributes count as missing.
  const Case cases[] = {
      {"no sports block", u"", {u"1. Liga", u"2. Liga", u"3. Liga", u"4. Liga"}},
      {"empty soccer record",
       u"<sports><soccer /></sports>",
       {u"1. Liga", u"2. Liga", u"3. Liga", u"4. Liga"}},
      {"no leagues", u"<sports><soccer leagueCount=\"0\" /></sports>", {}},
      {"negative count", u"<sports><soccer leagueCount=\"-2\" /></sports>", {}},
      {"empty names",
       u"<sports><soccer leagueCount=\"1\"><league1 name=\"\" nameShort=\"\" /></soccer></sports>",
       {u"1. Liga"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LoadSportsMap(c.sports), 1) << c.label;
    // A new sport for each case, so that leagues made from an earlier map are not counted again.
    auto sport = std::make_shared<TNewsEventSport_Soccer>();
    sport->CreateDefaultLeagues();
    std::vector<String> names;
    for (const SportLeaguePtr& league : sport->leagues) {
      names.push_back(league->name);
      EXPECT_EQ(league->nextSeasonTeams.size(), 4u) << c.label;
    }
    EXPECT_EQ(names, c.leagues) << c.label;
  }
}
