/*
 * Checks how a programme bound to a sport match takes its texts, ratings, topicality and times
 * from that match. The fixture builds one soccer sport with two leagues of four clubs, starts the
 * season and picks the top league's next match; tests then bind a programme to a match and move
 * the shared clock or edit the match by hand. The programme finds match and league through stored
 * GUIDs, so matches made by hand are added to the sport collection first.
 */
#include "game/news/sportsprogrammedata.h"

#include <gtest/gtest.h>

#include "Qelt/core/localization.h"
#include "game/base/gameconstants.h"
#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

constexpr const char16_t* kTexts =
    u"SPORT_PLAYOFFS_SHORT = Playoffs\n"
    u"SPORT_PROGRAMME_MATCH_OF_LEAGUEX = Ein Spiel der %LEAGUENAME%\n"
    u"SPORT_PROGRAMME_PLAYOFF_MATCH = Ein Playoff-Spiel\n"
    u"SPORT_PROGRAMME_MATCH_DESCRIPTION1 = %TEAM1NAMESHORT% gegen %TEAM2NAMESHORT%\n"
    u"LIVE_ON_TAPE = Aufzeichnung\n"
    u"LIVE_ON_TAPE1 = Aufzeichnung\n"
    u"GAMEDAY = Spieltag\n"
    u"OCLOCK = Uhr\n"
    u"ALL_MATCHES_FINISHED = alle Spiele beendet\n"
    u"SPORT_SOCCER = Fussball\n"
    u"WEEK_SHORT_MONDAY = Mo\n"
    u"WEEK_SHORT_WEDNESDAY = Mi\n"
    u"WEEK_SHORT_FRIDAY = Fr\n"
    u"WEEK_SHORT_SATURDAY = Sa\n";

class SportsProgrammeTest : public SportTest {
 protected:
  // The clock is set before StartSeason, because the season's year 1990 and its match dates follow
  // from it; the next match is asked for once the season has begun.
  SportsProgrammeTest() {
    InitModuleSportsProgrammeData();
    UseSportTexts(kTexts);
    GetNewsEventSportCollection().Add(sport);
    for (int i = 0; i < 2; ++i) {
      auto league = std::make_shared<TNewsEventSportLeague_Soccer>();
      // Each league takes four clubs in a row: i = 0 gives Berlin to Muenchen, i = 1 Essen to
      // Jena. The playoff test relies on teams[2] and teams[5] being in different leagues.
      league->Init(IntToText(i + 1) + u". Liga", IntToText(i + 1) + u". L",
                   std::vector<SportTeamPtr>(teams.begin() + 4 * i, teams.begin() + 4 * i + 4));
      sport->AddLeague(league);
    }
    Clock().SetTimeGone(Clock().MakeRealTime(1990, 8, 1, 0, 0, 0));
    sport->StartSeason(0);
    match = top()->GetNextMatch();
    // Title and description must exist, as a programme without them returns empty texts. With
    // dynamicTexts set, the dash gives way to the match's texts.
    programme->title = std::make_shared<TLocalizedString>();
    programme->title->Set(u"-", Value(u"de"));
    programme->description = std::make_shared<TLocalizedString>();
    programme->description->Set(u"-", Value(u"de"));
  }

  const SportLeaguePtr& top() const { return sport->leagues[0]; }
  static TWorldTime& Clock() { return GetWorldTime(); }
  static void SetNow(int64_t time) { Clock().SetTimeGone(static_cast<double>(time)); }
  void MakeDynamic() {
    programme->AssignSportMatch(match);
    // Set after AssignSportMatch, because binding a match writes this field too.
    programme->leagueGUID = top()->GetGUID();
    programme->dynamicTexts = 1;
  }
  // Plays the league's due matches at that time and lets the programme drop its texts.
  void PlayTo(int64_t time) {
    // The clock moves first so that the league plays what is due by then; UpdateLive comes last so
    // that the next title is made from the new match state.
    SetNow(time);
    top()->Update(0);
    programme->UpdateLive();
  }

  std::vector<SportTeamPtr> teams = MakeSportTeams(8);
  std::shared_ptr<TNewsEventSport_Soccer> sport = std::make_shared<TNewsEventSport_Soccer>();
  SportMatchPtr match;
  std::shared_ptr<TSportsProgrammeData> programme = std::make_shared<TSportsProgrammeData>();
};

}  // namespace

// One title passes through three forms: match name, live report and short result. Each is read
// again after another UpdateLive, since a text made anew at the same time must not differ.
TEST_F(SportsProgrammeTest, DynamicTitleFollowsTheMatchFromAnnouncementToResult) {
  MakeDynamic();
  const String before = u"1. L: " + match->GetNameShort();
  EXPECT_EQ(programme->GetTitle(), before);
  EXPECT_EQ(before, u"1. L: SV Berlin - SV Muenchen");
  programme->UpdateLive();
  EXPECT_EQ(programme->GetTitle(), before) << "made again, still before kick-off";

  const int64_t kickOff = match->GetMatchTime();
  PlayTo(kickOff + 1);
  ASSERT_EQ(match->IsRun(), 1);
  PlayTo(kickOff + 3000);
  EXPECT_EQ(programme->GetTitle(), u"1. L: " + match->GetLiveReportShort(u"", kickOff + 3000));
  EXPECT_NE(programme->GetTitle().find(u" ["), String::npos);
  programme->UpdateLive();
  EXPECT_EQ(programme->GetTitle(), u"1. L: " + match->GetLiveReportShort(u"", kickOff + 3000));

  PlayTo(match->GetMatchEndTime() + 60);
  EXPECT_EQ(programme->GetTitle(), u"1. L: " + match->GetReportShort(u""));
  programme->UpdateLive();
  programme->UpdateLive();
  EXPECT_EQ(programme->GetTitle(), u"1. L: " + match->GetReportShort(u""));
  EXPECT_EQ(programme->leagueGUID, top()->GetGUID());
}

// Koeln is in the first league and Bonn in the second, so no single league fits and both texts
// switch to the playoff wording.
TEST_F(SportsProgrammeTest, AMatchBetweenTwoLeaguesIsTitledAsPlayoffs) {
  auto playoff = TNewsEventSportMatch_Soccer::CreateMatch();
  playoff->AddTeams({teams[2], teams[5]});
  playoff->matchTime = match->GetMatchTime();
  GetNewsEventSportCollection().AddMatch(playoff);
  programme->AssignSportMatch(playoff);
  programme->dynamicTexts = 1;
  EXPECT_EQ(programme->GetTitle(), u"Playoffs: " + playoff->GetNameShort());
  EXPECT_EQ(programme->leagueGUID, u"") << "taken from the first side, emptied by the second";
  EXPECT_EQ(programme->GetDescription().substr(programme->GetDescription().find(u'\n') + 1),
            u"Ein Playoff-Spiel\nSV Koeln gegen SV Bonn");
}

// Unless it is live, a programme puts a recording line above its text. With a bound match the line
// carries day and time; without one it says that all matches have ended.
TEST_F(SportsProgrammeTest, DescriptionTellsWhenTheRecordingWasMade) {
  MakeDynamic();
  const String processed = u"Ein Spiel der 1. Liga\nSV Berlin gegen SV Muenchen";
  const String date = Clock().GetFormattedGameDate(static_cast<double>(match->GetMatchTime()), u"g, h:i");
  EXPECT_EQ(programme->GetDescription(), u"|i|(Aufzeichnung: Spieltag " + date + u" Uhr)|/i|\n" + processed);
  programme->setFlag(ZVRProgrammeDataFlag::LIVE, true);
  EXPECT_EQ(programme->GetDescription(), processed) << "live: the text alone";

  auto unbound = std::make_shared<TSportsProgrammeData>();
  unbound->description = std::make_shared<TLocalizedString>();
  unbound->description->Set(u"Alle Spiele", Value(u"de"));
  EXPECT_EQ(unbound->GetDescription(), u"|i|(Aufzeichnung: alle Spiele beendet|/i|)\nAlle Spiele");
  unbound->description = nullptr;
  EXPECT_EQ(unbound->GetDescription(), u"");
  EXPECT_EQ(unbound->GetTitle(), u"") << "no title";
}

// Without an aired hint the recording line says that all matches have ended; with one it names the
// match's day and time, and the hint follows after a blank line. A live header shows neither, just
// its text and the air time hint if there is one.
TEST_F(SportsProgrammeTest, HeaderDescriptionAddsItsHints) {
  auto header = std::make_shared<TSportsHeaderProgrammeData>();
  header->description = std::make_shared<TLocalizedString>();
  header->description->Set(u"Der Spieltag", Value(u"de"));
  header->AssignSportMatch(match);
  const String date = Clock().GetFormattedGameDate(static_cast<double>(match->GetMatchTime()), u"g, h:i");
  const String recorded = u"|i|(Aufzeichnung: Spieltag " + date + u" Uhr)|/i|\nDer Spieltag";
  EXPECT_EQ(header->GetDescription(), u"|i|(Aufzeichnung, alle Spiele beendet|/i|)\nDer Spieltag");
  header->descriptionAiredHint = std::make_shared<TLocalizedString>();
  header->descriptionAiredHint->Set(u"Schon gesendet", Value(u"de"));
  EXPECT_EQ(header->GetDescription(), recorded + u"\n\nSchon gesendet");
  header->setFlag(ZVRProgrammeDataFlag::LIVE, true);
  EXPECT_EQ(header->GetDescription(), u"Der Spieltag") << "live without its hint";
  header->descriptionAirTimeHint = std::make_shared<TLocalizedString>();
  header->descriptionAirTimeHint->Set(u"Jetzt live", Value(u"de"));
  EXPECT_EQ(header->GetDescription(), u"Der Spieltag\n\nJetzt live");
}

TEST_F(SportsProgrammeTest, PlaceholdersNameLeagueSportMatchAndSides) {
  MakeDynamic();
  // Before any match the board keeps the line-up's order: Berlin first.
  const String text = programme->_ReplacePlaceholdersInString(
      u"%LEAGUENAME% (%LEAGUENAMESHORT%) %SEASONYEARSTART%, %MATCHCOUNT% Spiele, %SPORTNAME%: %MATCHTIMES% | "
      u"%MATCHNAMESHORT% | %TEAM1RANK%. %TEAM1CITY% | %TEAM2NAMESHORT%");
  // Six pairs of clubs meet twice each, which makes 12 matches. Times are grouped by weekday.
  EXPECT_EQ(text,
            u"1. Liga (1. L) 1990, 12 Spiele, Fussball: |b|Mo|/b| 14:00, 20:00 / |b|Mi|/b| 14:00, 20:00 / "
            u"|b|Fr|/b| "
            u"14:00, 20:00 / |b|Sa|/b| 14:00, 20:00 | SV Berlin - SV Muenchen | 1. Berlin | SV Muenchen");

  // GUIDs that lead to no match or league leave the placeholders standing instead of blanking
  // them.
  auto lost = std::make_shared<TSportsProgrammeData>();
  lost->matchGUID = u"no-such-match";
  lost->leagueGUID = u"no-such-league";
  const String placeholders = u"%LEAGUENAME% %MATCHNAMESHORT% %TEAM1NAME% %SPORTNAME%";
  EXPECT_EQ(lost->_ReplacePlaceholdersInString(placeholders), placeholders);
  EXPECT_EQ(TSportsProgrammeData::_replaceTeamInformation(u"%TEAM1RANK% %TEAM1CITY%", teams[0], 1, u"de"),
            u"1 Berlin");
  auto homeless = MakeSportTeam(u"Bonn", u"SV", u"SV");
  EXPECT_EQ(TSportsProgrammeData::_replaceTeamInformation(u"%TEAM1RANK% %TEAM1CITY%", homeless, 1, u"de"),
            u"%TEAM1RANK% Bonn")
      << "no league, no rank";
}

// The outcome is outcomeTV times a factor that close results raise: 1:0 gives 0.5 * 0.55 = 0.275.
// 4:5 gives 0.5 * 0.6 = 0.3, since 4 / 5 = 0.8 is above the mark of 0.75 that 3:4 just reaches.
// Draws and a two-goal lead stay at 0.5 * 0.5 = 0.25.
TEST_F(SportsProgrammeTest, TvOutcomeGainsFromACloseResult) {
  // Clubs without league keep their base attractivity 0.5: the factor starts at 0.5.
  auto home = MakeSportTeam(u"Bonn", u"SV", u"SV"), guests = MakeSportTeam(u"Ulm", u"SV", u"SV");
  auto played = TNewsEventSportMatch_Soccer::CreateMatch();
  played->AddTeams({home, guests});
  played->matchState = TNewsEventSportMatch::STATE_RUN;
  GetNewsEventSportCollection().AddMatch(played);
  programme->AssignSportMatch(played);
  programme->outcomeTV = 0.5f;
  struct Case {
    int32_t home, guests;
    float outcome;
  };
  // clang-format off
  const Case cases[] = {
      {1, 0, 0.275f}, {3, 2, 0.275f}, {4, 4, 0.25f}, {0, 0, 0.25f}, {2, 0, 0.25f},
      {3, 4, 0.275f} /* 0.75 is not above it */, {4, 5, 0.3f}, {0, 1, 0.275f},
  };
  // clang-format on
  for (const Case& c : cases) {
    played->points = {c.home, c.guests};
    EXPECT_FLOAT_EQ(programme->GetOutcomeTV(), c.outcome) << c.home << ":" << c.guests;
  }
  // 4:5 would give 3.0 * 0.6 = 1.8.
  programme->outcomeTV = 3.0f;
  played->points = {4, 5};
  EXPECT_FLOAT_EQ(programme->GetOutcomeTV(), 1.0f) << "clamped";

  programme->speed = 0.8f;
  programme->review = 0.6f;
  programme->outcome = 0.7f;
  EXPECT_FLOAT_EQ(programme->GetSpeed(), 0.4f) << "times the average power 0.5";
  EXPECT_FLOAT_EQ(programme->GetReview(), 0.24f) << "times the average skill 0.4";
  EXPECT_FLOAT_EQ(programme->GetOutcome(), 0.7f);
  // The remaining side's 0.5 is still divided by two: 0.8 * 0.25 = 0.2.
  played->teams[1] = nullptr;
  EXPECT_FLOAT_EQ(programme->GetSpeed(), 0.2f) << "an empty side counts in the divisor";

  // Without a match neither factor nor clamp applies.
  programme->matchGUID = u"no-such-match";
  EXPECT_FLOAT_EQ(programme->GetOutcomeTV(), 3.0f) << "the programme's own values";
  EXPECT_FLOAT_EQ(programme->GetSpeed(), 0.8f);
  EXPECT_FLOAT_EQ(programme->GetReview(), 0.6f);
}

// The share falls with the calendar days since the match's end and stays at 0.5 from the fourth
// day on. Both sides of each comparison are read at the same clock, so ageing in the base class
// cancels out.
TEST_F(SportsProgrammeTest, TopicalityFallsInTheDaysAfterTheMatch) {
  programme->AssignSportMatch(match);
  programme->releaseTime = match->GetMatchTime();
  const int64_t end = match->GetMatchEndTime();
  const int32_t endDay = Clock().GetDay(static_cast<double>(end));
  // The qualified call skips the override under test.
  const auto base = [&] { return programme->TProgrammeData::GetMaxTopicality(); };
  SetNow(end - 10);
  ASSERT_GT(base(), 0.1f);
  EXPECT_EQ(programme->IsMatchFinished(), 0);
  EXPECT_FLOAT_EQ(programme->GetMaxTopicality(), base());
  struct Case {
    int32_t days;
    float share;
  };
  for (const Case& c :
       {Case{0, 1.0f}, Case{1, 0.8f}, Case{2, 0.65f}, Case{3, 0.55f}, Case{4, 0.5f}, Case{9, 0.5f}}) {
    // By 23:00 the match is over on day 0 too, while the share is still full.
    SetNow(static_cast<int64_t>(Clock().MakeTime(0, endDay + c.days, 23, 0, 0)));
    EXPECT_EQ(programme->IsMatchFinished(), 1);
    EXPECT_FLOAT_EQ(programme->GetMaxTopicality(), base() * c.share) << c.days << " days";
  }
  // The clock still stands nine days on, where the share would be 0.5.
  programme->setFlag(ZVRProgrammeDataFlag::LIVE, true);
  EXPECT_FLOAT_EQ(programme->GetMaxTopicality(), base()) << "live";
}

TEST_F(SportsProgrammeTest, MatchTimesAreCachedFromTheMatchAndUnknownMatchesNeverFinish) {
  auto lost = std::make_shared<TSportsProgrammeData>();
  lost->matchGUID = u"no-such-match";
  // A missing match time reads as -1, which lies before this clock too; the unknown match must
  // still not count as finished.
  SetNow(match->GetMatchEndTime() + 86400);
  EXPECT_EQ(lost->IsMatchFinished(), 0);
  EXPECT_EQ(lost->GetMatchTime(), -1);
  EXPECT_EQ(lost->GetMatchEndTime(), -1);

  programme->AssignSportMatch(match);
  EXPECT_EQ(programme->matchGUID, match->GetGUID());
  const int64_t kickOff = match->GetMatchTime();
  EXPECT_EQ(programme->GetMatchTime(), kickOff);
  EXPECT_EQ(programme->GetMatchEndTime(), kickOff + 5400 + 2700);
  // The programme has stored the times on first reading, so moving the match afterwards does not
  // reach it.
  match->SetMatchTime(kickOff + 1);
  EXPECT_EQ(programme->GetMatchTime(), kickOff) << "kept";
  EXPECT_EQ(programme->IsMatchFinished(), 1);

  programme->releaseTime = 1234;
  EXPECT_EQ(programme->GetReleaseTime(), 1234);
  EXPECT_EQ(programme->GetCinemaReleaseTime(), 1234);
  EXPECT_EQ(programme->GetProductionStartTime(), 1234);
}

// A field left out of the type record would keep its default in the copy. The two times differ, so
// mixing them up would fail as well.
TEST_F(SportsProgrammeTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  programme->matchGUID = u"m";
  programme->leagueGUID = u"l";
  programme->dynamicTexts = 1;
  programme->matchEndTime = 20;
  programme->matchTime = 10;
  auto copy = CopyByFields(programme);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->matchGUID, u"m");
  EXPECT_EQ(copy->leagueGUID, u"l");
  EXPECT_EQ(copy->dynamicTexts, 1);
  EXPECT_EQ(copy->matchEndTime, 20);
  EXPECT_EQ(copy->matchTime, 10);
  EXPECT_EQ(programme->GetGUID(), u"broadcastmaterialsource-sportsprogrammedata-" + IntToText(programme->id));

  auto header = std::make_shared<TSportsHeaderProgrammeData>();
  header->descriptionAirTimeHint = std::make_shared<TLocalizedString>();
  header->descriptionAiredHint = std::make_shared<TLocalizedString>();
  auto headerCopy = CopyByFields(header);
  ASSERT_NE(headerCopy, nullptr);
  // Pointers are compared, so the copy shares the hint objects with the header.
  EXPECT_EQ(headerCopy->descriptionAirTimeHint, header->descriptionAirTimeHint);
  EXPECT_EQ(headerCopy->descriptionAiredHint, header->descriptionAiredHint);
  EXPECT_EQ(header->GetGUID(), u"broadcastmaterialsource-sportsheaderprogrammedata-" + IntToText(header->id));
  // Hints start as null, so the equal pointers above come from the copying.
  EXPECT_EQ(std::make_shared<TSportsHeaderProgrammeData>()->descriptionAirTimeHint, nullptr);
}
