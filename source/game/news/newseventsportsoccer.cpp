/*
 * Supplies the soccer side of the sport simulation: clubs with their prefixes, leagues with their
 * slots and season start, and the matches of a season. CreateDefaultLeagues leads through a
 * callback to CreateLeagues, which hands the shared league builder one function for making a team
 * and one for making a league from finished teams. The match plan is made separately, once a
 * league has a current season with its line-up.
 */
#include "game/news/newseventsportsoccer.h"

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

// clang-format off
const std::array<const char16_t*, 16> TNewsEventSport_Soccer::kClubPrefixes = {
    u"Fussballverein|FV|s",   u"Fussballfreunde|FF|p",  u"Hallenkicker|HK|p",        u"Freizeitkicker|FK|p",
    u"Spielvereinigung|SpVgg|p", u"1. Fussballclub|1.FC|s", u"2. Fussballclub|2.FC|s", u"Ballsportfreunde|BSV|p",
    u"Sportverein|SV|s",      u"Kickers|K|p",           u"Dynamo|D|s",               u"Barfuss|Bf|s",
    u"Bolzclub|BC|s",         u"Fussballclub|FC|s",     u"Fussballsportverein|FSV|s", u"Werksportverein|WSV|s",
};
// clang-format on

void TNewsEventSportLeague_Soccer::Custom_CreateUpcomingMatches() {
  // The line-up must be complete before this call, as both the match count and the pairings come
  // from it. Passing the soccer CreateMatch fills the shared plan builder's sets with soccer
  // matches.
  if (!currentSeason) return;
  TNewsEventSport::CreateMatchSets(currentSeason->GetMatchCount(-1), currentSeason->data->teams,
                                   currentSeason->data->matchPlan, &TNewsEventSportMatch_Soccer::CreateMatch);
}

void TNewsEventSport_Soccer::CreateDefaultLeagues() {
  CreateLeaguesFromMap(u"soccer", [this](int32_t count) { CreateLeagues(count); });
}

SportTeamPtr TNewsEventSport_Soccer::CreateTeam(StringView prefix, StringView city, StringView teamName,
                                                StringView nameInitials) {
  // A given prefix must have the table's form, name, initials and s or p joined with "|". The
  // bound 15 is the last index of the 16 entries in kClubPrefixes, so the two have to change
  // together.
  const String club =
      prefix.empty() ? String(kClubPrefixes[static_cast<std::size_t>(RandRange(0, 15))]) : String(prefix);
  const std::vector<String> parts = SplitText(club, u'|');
  SportTeamPtr team = NewTeam(city, teamName, nameInitials);
  // "Dynamo|D|s" gives the club name "Dynamo" and the initials "D". A prefix without any "|"
  // becomes the name alone and leaves the initials empty.
  team->clubName = parts[0];
  team->clubNameInitials = parts.size() > 1 ? parts[1] : String();
  team->clubNameSingular = IsSingularForm(parts);
  return team;
}

void TNewsEventSport_Soccer::CreateLeagues(int32_t count) {
  // Goes through CreateTeam, so a record with an empty prefix gets a randomly drawn one.
  const auto makeTeam = [this](const TData& record, const String& city) {
    return CreateTeam(record.GetString(u"prefix"), city, record.GetString(u"name"),
                      record.GetString(u"nameInitials"));
  };
  const auto makeLeague = [](int32_t index, const std::vector<SportTeamPtr>& teams) -> SportLeaguePtr {
    auto league = std::make_shared<TNewsEventSportLeague_Soccer>();
    // The index starts at 0 while names start at 1: index 0 becomes "1. " plus the localized
    // league name, with "1. L" as the short form.
    const String number = IntToText(index + 1);
    league->Init(number + u". " + GetLocale(u"SOCCER_LEAGUE"), number + u". L", teams);
    league->matchesPerTimeSlot = 2;
    // Only the first league gets these slots and this start. The two slot lists have no entry in
    // common, so its matches never share a slot with those of the lower leagues, which all use one
    // list and start earlier, on day 29 of month 7.
    if (index == 0) {
      league->timeSlots = {u"0_16", u"0_20", u"2_16", u"2_20", u"4_16", u"4_20", u"5_16", u"5_20"};
      league->seasonStartMonth = 8;
      league->seasonStartDay = 14;
    } else {
      league->timeSlots = {u"0_14", u"0_18", u"2_14", u"2_18", u"4_14", u"4_18", u"5_14", u"5_18"};
      league->seasonStartMonth = 7;
      league->seasonStartDay = 29;
    }
    return league;
  };
  AddLeaguesFromRecord(*MapSportRecord(u"soccer"), count, kTeamsPerLeague, 15, makeTeam, makeLeague);
}

void InitModuleNewsEventSportSoccer() {
  ZEVRA_INIT_ONCE();
  InitModuleNewsEventSport();
  InitModuleLocalization();
  using M = TNewsEventSportMatch_Soccer;
  RegisterType<M>()
      .Function(u"CreateMatch", &M::CreateMatch)
      .Method(u"GetReport", &M::GetReport)
      .Method(u"GetLiveReportShort", &M::GetLiveReportShort)
      .Method(u"GetReportShort", &M::GetReportShort)
      .Method(u"GetFinalScoreText", &M::GetFinalScoreText);
  using L = TNewsEventSportLeague_Soccer;
  RegisterType<L>()
      .Method(u"Custom_CreateUpcomingMatches", &L::Custom_CreateUpcomingMatches)
      .Method(u"GetSeasonStartTime", &L::GetSeasonStartTime)
      .Method(u"AssignMatchTimes", &L::AssignMatchTimes);
  using S = TNewsEventSport_Soccer;
  RegisterType<S>()
      .Method(u"CreateDefaultLeagues", &S::CreateDefaultLeagues)
      .Method(u"CreateMatch", &S::CreateMatch)
      .Method(u"CreateTeam", &S::CreateTeam)
      .Method(u"CreateLeagues", &S::CreateLeagues);
}
