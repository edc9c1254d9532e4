/*
 * Supplies the ice hockey rules on top of the shared sport, league and match classes.
 * CreateDefaultLeagues leads through CreateLeagues to CreateTeam, which builds each club from its
 * map record or from the two word tables. Once a season exists, the league fills its plan with
 * matches of this kind, and each match draws its own goals and kind of win.
 */
#include "game/news/newseventsporticehockey.h"

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

// clang-format off
const std::array<const char16_t*, 16> TNewsEventSport_IceHockey::kClubPrefixes = {
    u"Tiger|T|p", u"Eispiraten|EP|p", u"", u"", u"", u"1. Eishockeyclub|1.EHC|s", u"2. Eishockeyclub|2.EHC|s",
    u"Bullyfreunde|BF|p", u"Puckpiraten|PP|p", u"Wildcats|WC|p", u"Eagles|E|p", u"Schlittschuhsport|SS|s",
    u"Goalers|G|s", u"Eisfeen|EF|p", u"", u"",
};
// At each index exactly one of the two tables holds a word, so a club that draws both gets either
// a prefix or a suffix: index 0 gives "Tiger" in front, index 2 "Sharks" behind.
const std::array<const char16_t*, 16> TNewsEventSport_IceHockey::kClubSuffixes = {
    u"", u"", u"Sharks|S|p", u"Pinguins|P|p", u"Warriors|W|p", u"", u"", u"", u"", u"", u"", u"", u"", u"",
    u"Powerplay|PP|s", u"Face-Off|FO|s",
};
// clang-format on

TNewsEventSportMatch_IceHockey::TNewsEventSportMatch_IceHockey() {
  sportName = u"ICEHOCKEY";
  duration = 1200;
  breakTimes = {1200, 2400};
  breakDuration = 900;
}

void TNewsEventSportMatch_IceHockey::CalculateTotalScore() {
  points.resize(teams.size());
  for (int32_t& goals : points) goals = RandRangePower(0, 8, 0.3f);
  // Drawn apart from the goals. Winner and loser score both read it, so the two sides share 3
  // points in every case: 3 and 0, or 2 and 1.
  scoreType = RandRange(0, 2);
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i] != points[i - 1]) continue;
    // With two teams one extra goal always settles the tie: 2:2 becomes 3:2 or 2:3. After 8:8 a
    // side can therefore reach 9, above the drawn range.
    points[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(points.size()) - 1))] += 1;
    break;
  }
}

int64_t TNewsEventSportMatch_IceHockey::GetMatchEndTime() const {
  return TruncToLong(static_cast<double>(matchTime) + duration + static_cast<double>(GetTotalBreakTime()) +
                     0.5 * duration);
}

// Has no value to return, so code that handles several sports must not ask an ice hockey match for
// draw points.
int32_t TNewsEventSportMatch_IceHockey::GetDrawGameScore() {
  Throw(u"Drawgame in IceHockey sim - not allowed");
}

void TNewsEventSportLeague_IceHockey::Custom_CreateUpcomingMatches() {
  if (!currentSeason) return;
  // The plan's size follows from the line-up, not from the match count passed first: four teams
  // give 4 × 3 = 12 entries. The factory matters because without it the plan would hold base
  // matches, which lack the tie-break and the points by kind of win.
  TNewsEventSport::CreateMatchSets(currentSeason->GetMatchCount(-1), currentSeason->data->teams,
                                   currentSeason->data->matchPlan,
                                   &TNewsEventSportMatch_IceHockey::CreateMatch);
}

int64_t TNewsEventSportLeague_IceHockey::GetNextMatchStartTime(int64_t time, int32_t) {
  // The caller's flag is dropped and 1 passed instead, so no caller can bring the winter break
  // back.
  return TNewsEventSportLeague::GetNextMatchStartTime(time, 1);
}

void TNewsEventSport_IceHockey::CreateDefaultLeagues() {
  // The names that CreateLeagues gives are replaced right after this callback by those from the
  // map record or their defaults.
  CreateLeaguesFromMap(u"icehockey", [this](int32_t count) { CreateLeagues(count); });
}

SportTeamPtr TNewsEventSport_IceHockey::CreateTeam(StringView prefix, StringView suffix, StringView city,
                                                   StringView teamName, StringView nameInitials) {
  String clubPrefix(prefix), clubSuffix(suffix);
  if (clubPrefix.empty() || clubSuffix.empty()) {
    // A single index serves both tables, which keeps their pairing. If only the prefix was given,
    // the suffix comes from the drawn entry and may still be empty: index 0 adds none, index 3
    // adds "Pinguins".
    const auto index = static_cast<std::size_t>(RandRange(0, 15));
    if (clubPrefix.empty()) clubPrefix = kClubPrefixes[index];
    if (clubSuffix.empty()) clubSuffix = kClubSuffixes[index];
  }
  const std::vector<String> prefixParts = SplitText(clubPrefix, u'|');
  const std::vector<String> suffixParts = SplitText(clubSuffix, u'|');
  SportTeamPtr team = NewTeam(city, teamName, nameInitials);
  team->clubName = prefixParts[0];
  team->clubNameSuffix = suffixParts[0];
  if (prefixParts.size() >= 2) {
    team->clubNameInitials = prefixParts[1];
    team->clubNameSingular = IsSingularForm(prefixParts);
  }
  if (suffixParts.size() >= 2) {
    team->clubNameSuffixInitials = suffixParts[1];
    // Runs after the prefix, so when both words carry initials the suffix decides the form: "1.
    // Eishockeyclub|1.EHC|s" with "Sharks|S|p" ends up plural.
    team->clubNameSingular = IsSingularForm(suffixParts);
  }
  return team;
}

void TNewsEventSport_IceHockey::CreateLeagues(int32_t count) {
  const auto makeTeam = [this](const TData& record, const String& city) {
    return CreateTeam(record.GetString(u"prefix"), record.GetString(u"suffix"), city,
                      record.GetString(u"name"), record.GetString(u"nameInitials"));
  };
  const auto makeLeague = [](int32_t index, const std::vector<SportTeamPtr>& teams) -> SportLeaguePtr {
    auto league = std::make_shared<TNewsEventSportLeague_IceHockey>();
    const String number = IntToText(index + 1);
    league->Init(number + u". " + GetLocale(u"ICEHOCKEY_LEAGUE"), number + u". L", teams);
    // Replaces the 3 set by the league's constructor. Four teams form two pairings a round, so the
    // 12 matches of a season fill six slots of two.
    league->matchesPerTimeSlot = 2;
    league->seasonStartMonth = 9;
    league->seasonStartDay = 16;
    if (index == 0) {
      league->timeSlots = {u"1_15", u"1_19", u"3_15", u"3_19", u"6_15", u"6_19"};
    } else {
      // All lower leagues share these slots, on weekdays the top league does not use. Weekday 0
      // stands last on purpose, as the order of the list affects which slot a season start finds.
      league->timeSlots = {u"2_14", u"2_18", u"4_14", u"4_18", u"0_14", u"0_18"};
    }
    return league;
  };
  // Without a map record this is an empty record, and the clubs then get generated cities and
  // random club words. Ten persons make one trainer and nine members.
  AddLeaguesFromRecord(*MapSportRecord(u"icehockey"), count, kTeamsPerLeague, 10, makeTeam, makeLeague);
}

void InitModuleNewsEventSportIceHockey() {
  ZEVRA_INIT_ONCE();
  // The base sport module comes first, since the types registered below derive from its classes;
  // localization is needed for the league names.
  InitModuleNewsEventSport();
  InitModuleLocalization();
  using M = TNewsEventSportMatch_IceHockey;
  RegisterType<M>()
      .Field(u"scoreType", &M::scoreType)
      .Function(u"CreateMatch", &M::CreateMatch)
      .Method(u"CalculateTotalScore", &M::CalculateTotalScore)
      .Method(u"GetMatchEndTime", &M::GetMatchEndTime)
      .Method(u"GetWinnerScore", &M::GetWinnerScore)
      .Method(u"GetDrawGameScore", &M::GetDrawGameScore)
      .Method(u"GetLooserScore", &M::GetLooserScore)
      .Method(u"GetReport", &M::GetReport)
      .Method(u"GetLiveReportShort", &M::GetLiveReportShort)
      .Method(u"GetReportShort", &M::GetReportShort)
      .Method(u"GetFinalScoreText", &M::GetFinalScoreText);
  using L = TNewsEventSportLeague_IceHockey;
  RegisterType<L>()
      .Method(u"Custom_CreateUpcomingMatches", &L::Custom_CreateUpcomingMatches)
      .Method(u"GetSeasonStartTime", &L::GetSeasonStartTime)
      .Method(u"AssignMatchTimes", &L::AssignMatchTimes)
      .Method(u"GetNextMatchStartTime", &L::GetNextMatchStartTime);
  using S = TNewsEventSport_IceHockey;
  RegisterType<S>()
      .Method(u"CreateDefaultLeagues", &S::CreateDefaultLeagues)
      .Method(u"CreateMatch", &S::CreateMatch)
      .Method(u"CreateTeam", &S::CreateTeam)
      .Method(u"CreateLeagues", &S::CreateLeagues);
}
