/*
 * Binds programmes to simulated matches and writes their texts and quality values from the match's
 * current state. The programme holds GUIDs instead of pointers, and its methods look up match and
 * league in the sport collection when they need them. GetTitle and the description methods first
 * write a text with placeholders, then have it resolved through _ReplacePlaceholdersInString, and
 * keep the result until UpdateLive drops it. The quality getters scale the programme's own value
 * by an average over the teams. The header programme reuses the same description steps and varies
 * only the framing around them.
 */
#include "game/news/sportsprogrammedata.h"

#include <algorithm>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"
#include "game/news/newseventsportcollection.h"

namespace {

// World time cut to a whole number, so that it compares directly with the integer kick-off and end
// times.
int64_t Now() { return TruncToLong(GetWorldTime().GetTimeGone()); }

// The key's text in that language, else as the localization finds it.
String TextIn(const String& key, StringView language) {
  // A language that is not loaded, or that lacks the key, falls through to the general lookup, so
  // a gap in one translation does not blank the text.
  const auto chosen = TLocalization::GetLanguage(String(language));
  return chosen && chosen->Has(key) ? chosen->Get(key) : GetLocale(key);
}

void Replace(String& text, StringView placeholder, const String& value) {
  text = ReplaceAll(text, placeholder, value);
}

// "|b|Mo|/b| 14:00, 20:00 / |b|Mi|/b| 14:00 ...": the slots grouped by weekday in list order.
String SlotsText(const std::vector<String>& slots, StringView language) {
  // A slot reads "weekday_hour". "0_14", "0_20", "2_14" give one heading for day 0 with "14:00,
  // 20:00", then " / " and a heading for day 2 with "14:00". Only neighbouring slots are grouped:
  // a day that returns later in the list gets a second heading.
  String text;
  // -1 cannot equal a weekday, so the first slot opens a heading, and without a leading " / ".
  int32_t previous = -1;
  for (const String& slot : slots) {
    const std::vector<String> parts = SplitText(slot, u'_');
    // The double modulo brings negative numbers into 0 to 6 as well: 8 becomes 1, and -1 becomes
    // 6, where a single % would leave -1.
    const int32_t weekday = ((TextToInt(parts[0]) % 7) + 7) % 7;
    if (weekday != previous) {
      if (previous != -1) text += u" / ";
      text += u"|b|" + TextIn(u"WEEK_SHORT_" + GetWorldTime().GetDayName(weekday), language) + u"|/b| ";
    } else {
      text += u", ";
    }
    // A slot without an hour part is written as 0:00.
    text += IntToText(parts.size() > 1 ? TextToInt(parts[1]) : 0) + u":00";
    previous = weekday;
  }
  return text;
}

// The language the placeholders are written in.
String CurrentLanguage() { return TLocalization::GetCurrentLanguageCode(); }

}  // namespace

String TSportsProgrammeData::GenerateGUID() const {
  return u"broadcastmaterialsource-sportsprogrammedata-" + IntToText(id);
}

SportMatchPtr TSportsProgrammeData::Match() const {
  return GetNewsEventSportCollection().GetMatchByGUID(matchGUID);
}

// Takes over the GUID alone; leagueGUID has to be set by the caller or is filled by GetTitle. A
// null match keeps the present binding.
void TSportsProgrammeData::AssignSportMatch(const SportMatchPtr& match) {
  if (match) matchGUID = match->GetGUID();
}

int64_t TSportsProgrammeData::GetMatchTime() {
  // While the match cannot be found the value stays -1, so the next call tries the lookup again.
  // Once known, it is no longer read from the match.
  if (matchTime == -1) {
    if (const SportMatchPtr match = Match()) matchTime = match->GetMatchTime();
  }
  return matchTime;
}

int64_t TSportsProgrammeData::GetMatchEndTime() {
  if (matchEndTime == -1) {
    if (const SportMatchPtr match = Match()) matchEndTime = match->GetMatchEndTime();
  }
  return matchEndTime;
}

int32_t TSportsProgrammeData::IsMatchFinished() {
  const int64_t end = GetMatchEndTime();
  // An unknown end (-1) has to be excluded first, since -1 would otherwise count as long past. A
  // match that ends exactly now is finished.
  return end != -1 && end <= Now() ? 1 : 0;
}

String TSportsProgrammeData::GetTitle() {
  if (!title) return String();
  // The made title is reused until UpdateLive clears it, so a change of score or the kick-off
  // shows up after the next UpdateLive.
  if (!titleProcessed) {
    if (dynamicTexts) {
      // Without a match the short name placeholder stands alone, with no league in front.
      String prefix, text = u"%MATCHNAMESHORT%";
      if (const SportMatchPtr match = Match()) {
        for (std::size_t side = 0; side < match->teams.size(); ++side) {
          const SportTeamPtr& team = match->teams[side];
          const String teamLeague = team ? team->leagueGUID : String();
          // An empty league GUID is filled from the first side. This has to happen before the
          // placeholders are resolved below, because %LEAGUENAMESHORT% is looked up through
          // leagueGUID.
          if (side == 0 && leagueGUID.empty()) leagueGUID = teamLeague;
          // For sides of leagues A and B the GUID becomes A at side 0, differs at side 1 and is
          // cleared again. A later call repeats the same steps, so the result is stable.
          // ProcessedDescription reads the empty GUID as the sign of a playoff match.
          if (teamLeague != leagueGUID) {
            // A playoff match joins two leagues.
            leagueGUID.clear();
            prefix = GetLocale(u"SPORT_PLAYOFFS_SHORT") + u": ";
            break;
          }
          prefix = u"%LEAGUENAMESHORT%: ";
        }
        const int64_t now = Now();
        // With kick-off at 100 and the end at 200, time 99 keeps the match name, 100 to 199 gives
        // the live report and 200 the final one.
        if (match->GetMatchTime() <= now) {
          text = match->GetMatchEndTime() > now ? u"%MATCHLIVEREPORTSHORT%" : u"%MATCHREPORTSHORT%";
        }
      }
      // Overwrites the title's text for the current language; the placeholders are resolved into a
      // separate string, so the title itself keeps them.
      title->Set(prefix + text, Value(CurrentLanguage()));
    }
    titleProcessed = _ReplacePlaceholdersInLocalizedString(title);
  }
  return titleProcessed->Get();
}

String TSportsProgrammeData::ProcessedDescription() {
  if (!description) return String();
  if (!descriptionProcessed) {
    if (dynamicTexts) {
      // The choice depends on leagueGUID as it stands now, which GetTitle may have filled or
      // cleared.
      const String head = GetLocale(leagueGUID.empty() ? u"SPORT_PROGRAMME_PLAYOFF_MATCH"
                                                       : u"SPORT_PROGRAMME_MATCH_OF_LEAGUEX");
      // The random description is drawn when the text is made and then kept, so repeated calls
      // show the same one until UpdateLive.
      description->Set(head + u"\n" + GetRandomLocale(u"SPORT_PROGRAMME_MATCH_DESCRIPTION"),
                       Value(CurrentLanguage()));
    }
    descriptionProcessed = _ReplacePlaceholdersInLocalizedString(description);
  }
  return descriptionProcessed->Get();
}

String TSportsProgrammeData::SportsDescription() {
  if (!description) return String();
  const String processed = ProcessedDescription();
  // A live programme shows the bare description; the line put in front below is for recordings.
  if (IsLive()) return processed;
  String when;
  // With a match bound, the line names its game day and kick-off; without one it says that all
  // matches are finished.
  if (!matchGUID.empty()) {
    const String date = GetWorldTime().GetFormattedGameDate(static_cast<double>(GetMatchTime()), u"g, h:i");
    when = GetLocale(u"GAMEDAY") + u" " + date + u" " + GetLocale(u"OCLOCK") + u")|/i|";
  } else {
    when = GetLocale(u"ALL_MATCHES_FINISHED") + u"|/i|)";
  }
  return u"|i|(" + GetRandomLocale(u"LIVE_ON_TAPE") + u": " + when + u"\n" + processed;
}

String TSportsProgrammeData::GetDescription() { return SportsDescription(); }

float TSportsProgrammeData::GetMaxTopicality() {
  const float base = TProgrammeData::GetMaxTopicality();
  if (IsLive() || !IsMatchFinished()) return base;
  const TWorldTime& clock = GetWorldTime();
  // Counts the clock's day numbers, not spans of 24 hours: a match that ended late in the evening
  // is one day old after midnight. Negative differences count as 0.
  const int32_t days = std::max(0, clock.GetDay() - clock.GetDay(static_cast<double>(GetMatchEndTime())));
  static constexpr float kByDays[] = {1.0f, 0.8f, 0.65f, 0.55f, 0.5f};
  // From the fourth day on the last entry applies, which also keeps the index inside the table. A
  // base of 0.9 two days after the match gives 0.9 * 0.65 = 0.585.
  return base * kByDays[std::min(days, 4)];
}

// The base class replaces its own placeholders first. The sport is reached through the league, so
// without a league %SPORTNAME% stays in the text.
String TSportsProgrammeData::_ReplacePlaceholdersInString(StringView source) {
  String text = TProgrammeData::_ReplacePlaceholdersInString(source);
  const String language = CurrentLanguage();
  TNewsEventSportCollection& sports = GetNewsEventSportCollection();
  if (const SportLeaguePtr league = sports.GetLeagueByGUID(leagueGUID)) {
    text = _replaceLeagueInformation(text, league, language);
    if (const SportPtr sport = league->GetSport()) text = _replaceSportInformation(text, sport, language);
  }
  if (const SportMatchPtr match = sports.GetMatchByGUID(matchGUID)) {
    text = _replaceMatchInformation(text, match, language);
    // Tested after the match step, so team placeholders brought in by a match text are replaced
    // too. Sides are numbered from 1 in the order of the match's teams.
    if (text.find(u"%TEAM") != String::npos) {
      for (std::size_t i = 0; i < match->teams.size(); ++i) {
        text = _replaceTeamInformation(text, match->teams[i], static_cast<int32_t>(i) + 1, language);
      }
    }
  }
  return text;
}

String TSportsProgrammeData::_replaceSportInformation(StringView source, const SportPtr& sport,
                                                      StringView language) {
  String text(source);
  if (sport)
    ReplacePlaceholderWhenPresent(text, u"%SPORTNAME%",
                                  [&] { return TextIn(u"SPORT_" + sport->name, language); });
  return text;
}

// The year is that of the league's next match, and the match count covers those still upcoming
// when the text is made. League names go in as stored; the weekday names follow the language.
String TSportsProgrammeData::_replaceLeagueInformation(StringView source, const SportLeaguePtr& league,
                                                       StringView language) {
  String text(source);
  if (!league) return text;
  ReplacePlaceholderWhenPresent(text, u"%SEASONYEARSTART%", [&] {
    return IntToText(GetWorldTime().GetYear(static_cast<double>(league->GetNextMatchTime())));
  });
  Replace(text, u"%LEAGUENAME%", league->name);
  Replace(text, u"%LEAGUENAMESHORT%", league->nameShort);
  ReplacePlaceholderWhenPresent(text, u"%MATCHCOUNT%", [&] {
    return IntToText(static_cast<int64_t>(league->GetUpcomingMatches(Now(), -1).size()));
  });
  ReplacePlaceholderWhenPresent(text, u"%MATCHTIMES%",
                                [&] { return SlotsText(league->timeSlots, language); });
  return text;
}

String TSportsProgrammeData::_replaceMatchInformation(StringView source, const SportMatchPtr& match,
                                                      StringView) {
  String text(source);
  if (!match) return text;
  ReplacePlaceholderWhenPresent(text, u"%MATCHNAMESHORT%", [&] { return match->GetNameShort(); });
  // This beginning is shared by the long and the short report. The closing % keeps the two apart,
  // so the order of replacement does not matter.
  if (text.find(u"%MATCHREPORT") != String::npos) {
    ReplacePlaceholderWhenPresent(text, u"%MATCHREPORT%", [&] { return match->GetReport(); });
    ReplacePlaceholderWhenPresent(text, u"%MATCHREPORTSHORT%", [&] { return match->GetReportShort(u""); });
  }
  if (text.find(u"%MATCHLIVEREPORT") != String::npos) {
    ReplacePlaceholderWhenPresent(text, u"%MATCHLIVEREPORTSHORT%",
                                  [&] { return match->GetLiveReportShort(u"", Now()); });
  }
  return text;
}

String TSportsProgrammeData::_replaceTeamInformation(StringView source, const SportTeamPtr& team,
                                                     int32_t index, StringView) {
  String text(source);
  if (!team) return text;
  const String number = IntToText(index);
  const SportLeaguePtr league = team->GetLeague();
  // The rank needs a running season. Without one its placeholder stays, while the club's own
  // placeholders are still filled below.
  if (league && league->currentSeason) {
    ReplacePlaceholderWhenPresent(text, u"%TEAM" + number + u"RANK%",
                                  [&] { return IntToText(league->currentSeason->GetTeamRank(team, 0)); });
  }
  team->FillPlaceholders(text, number);
  return text;
}

void TSportsProgrammeData::UpdateLive() {
  TProgrammeData::UpdateLive();
  // Both texts go together, so that title and description are made again from the same state of
  // the match.
  titleProcessed = nullptr;
  descriptionProcessed = nullptr;
}

template <class Get>
bool TSportsProgrammeData::AverageOverSides(Get get, float& average) const {
  // On false the average is left untouched, and the callers answer with the programme's own value.
  if (matchGUID.empty()) return false;
  const SportMatchPtr match = Match();
  if (!match) return false;
  average = 1.0f;
  if (match->teams.empty()) return true;
  float sum = 0;
  for (const SportTeamPtr& team : match->teams) {
    if (team) sum += get(*team);
  }
  // Divides by all sides, also the missing ones: 0.8 and an empty side give 0.4.
  average = sum / static_cast<float>(match->teams.size());
  return true;
}

float TSportsProgrammeData::GetOutcomeTV() const {
  float factor = 1.0f;
  if (!AverageOverSides([](TNewsEventSportTeam& team) { return team.GetAttractivity(); }, factor)) {
    return outcomeTV;
  }
  // Not null here, because the average above was found through the same lookup.
  const SportMatchPtr match = Match();
  if (!match->points.empty()) {
    const auto [lowest, highest] = std::minmax_element(match->points.begin(), match->points.end());
    // Equal points earn no bonus, and the check for a positive highest value guards the division.
    if (*lowest != *highest && *highest > 0) {
      const float balance = static_cast<float>(*lowest) / static_cast<float>(*highest);
      // 1:0 has balance 0 and gets its own 0.05. 2:1 is exactly 0.5 and gets nothing, 3:2 (0.67)
      // gets 0.05, and 5:4 (0.8) passes both limits for 0.1.
      if (*lowest == 0 && *highest == 1) factor += 0.05f;
      if (balance > 0.5f) factor += 0.05f;
      if (balance > 0.75f) factor += 0.05f;
    }
  }
  return MathHelper::Clamp(outcomeTV * factor, 0.0f, 1.0f);
}

float TSportsProgrammeData::GetSpeed() const {
  float power = 1.0f;
  if (!AverageOverSides([](TNewsEventSportTeam& team) { return team.GetPower(); }, power)) return speed;
  // A speed of 0.6 with an average power of 0.5 gives 0.3. The clamp matters when the average
  // exceeds 1.
  return MathHelper::Clamp(speed * power, 0.0f, 1.0f);
}

float TSportsProgrammeData::GetReview() const {
  float skill = 1.0f;
  if (!AverageOverSides([](TNewsEventSportTeam& team) { return team.GetSkill(); }, skill)) return review;
  return MathHelper::Clamp(review * skill, 0.0f, 1.0f);
}

String TSportsHeaderProgrammeData::GenerateGUID() const {
  return u"broadcastmaterialsource-sportsheaderprogrammedata-" + IntToText(id);
}

String TSportsHeaderProgrammeData::GetDescription() {
  // A hint is appended even when the description itself is empty. An aired programme without a
  // hint gets a fixed opening line instead of the random one, and no date.
  if (IsLive() && descriptionAirTimeHint)
    return SportsDescription() + u"\n\n" + descriptionAirTimeHint->Get();
  if (!IsLive() && descriptionAiredHint) return SportsDescription() + u"\n\n" + descriptionAiredHint->Get();
  if (IsLive()) return SportsDescription();
  return u"|i|(" + GetLocale(u"LIVE_ON_TAPE") + u", " + GetLocale(u"ALL_MATCHES_FINISHED") + u"|/i|)\n" +
         ProcessedDescription();
}

// Sets up the base class and the helpers before the types are registered, the sports programme
// ahead of the header programme derived from it. The static _replace functions are entered with
// Function, members with Method.
void InitModuleSportsProgrammeData() {
  ZEVRA_INIT_ONCE();
  InitModuleProgrammeData();
  InitModuleNewsEventSportCollection();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleWorldTime();
  using P = TSportsProgrammeData;
  RegisterType<P>()
      .Meta(u"_exposeToLua")
      .Field(u"matchGUID", &P::matchGUID)
      .Field(u"leagueGUID", &P::leagueGUID)
      .Field(u"dynamicTexts", &P::dynamicTexts)
      .Field(u"matchEndTime", &P::matchEndTime)
      .Field(u"matchTime", &P::matchTime)
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"GetTitle", &P::GetTitle)
      .Method(u"GetDescription", &P::GetDescription)
      .Method(u"GetMaxTopicality", &P::GetMaxTopicality)
      .Method(u"_ReplacePlaceholdersInString", &P::_ReplacePlaceholdersInString)
      .Method(u"UpdateLive", &P::UpdateLive)
      .Method(u"GetOutcome", &P::GetOutcome)
      .Method(u"GetOutcomeTV", &P::GetOutcomeTV)
      .Method(u"GetSpeed", &P::GetSpeed)
      .Method(u"GetReview", &P::GetReview)
      .Method(u"GetReleaseTime", &P::GetReleaseTime)
      .Method(u"GetCinemaReleaseTime", &P::GetCinemaReleaseTime)
      .Method(u"GetProductionStartTime", &P::GetProductionStartTime)
      .Function(u"_replaceSportInformation", &P::_replaceSportInformation)
      .Function(u"_replaceLeagueInformation", &P::_replaceLeagueInformation)
      .Function(u"_replaceMatchInformation", &P::_replaceMatchInformation)
      .Function(u"_replaceTeamInformation", &P::_replaceTeamInformation)
      .Method(u"AssignSportMatch", &P::AssignSportMatch)
      .Method(u"GetMatchEndTime", &P::GetMatchEndTime)
      .Method(u"GetMatchTime", &P::GetMatchTime)
      .Method(u"IsMatchFinished", &P::IsMatchFinished);
  using H = TSportsHeaderProgrammeData;
  RegisterType<H>()
      .Meta(u"_exposeToLua")
      .Field(u"descriptionAirTimeHint", &H::descriptionAirTimeHint)
      .Field(u"descriptionAiredHint", &H::descriptionAiredHint)
      .Method(u"GenerateGUID", &H::GenerateGUID)
      .Method(u"GetDescription", &H::GetDescription);
}
