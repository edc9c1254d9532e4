/*
 * Runs the seasons of a league against the world clock. StartSeason archives the old season, has
 * the match plan filled and queued, gives the matches start times through the slot search and
 * sorts the queue. Update then takes the due matches from the front and hands them to RunMatch,
 * which moves them from the upcoming to the done list. The sizes of these two lists tell when a
 * season part begins or ends. The shared state is currentSeason; without one the getters give 0,
 * -1, null or an empty list.
 */
#include "game/news/newseventsportleague.h"

#include <algorithm>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"
#include "game/news/newsevents.h"
#include "game/news/newseventsportcollection.h"

namespace {

struct Slot {
  int32_t weekday;
  int32_t hour;
};

// "weekday_hour": the weekday modulo 7, the hour 0 when missing.
Slot ParseSlot(const String& text) {
  const std::vector<String> parts = SplitText(text, u'_');
  // C++ keeps the sign of a remainder: -1 % 7 is -1, and the 7 added below makes it weekday 6.
  const int32_t weekday = TextToInt(parts[0]) % 7;
  return {weekday < 0 ? weekday + 7 : weekday, parts.size() > 1 ? TextToInt(parts[1]) : 0};
}

int64_t Now() { return TruncToLong(GetWorldTime().GetTimeGone()); }

}  // namespace

// Sets the line-up of the next season only; currentSeason stays as it is until StartSeason.
TNewsEventSportLeague& TNewsEventSportLeague::Init(StringView leagueName, StringView leagueNameShort,
                                                   const std::vector<SportTeamPtr>& teams) {
  name = leagueName;
  nameShort = leagueNameShort;
  nextSeasonTeams = teams;
  return *this;
}

int32_t TNewsEventSportLeague::GetNextSeasonTeamIndex(const SportTeamPtr& team) const {
  const auto found = std::find(nextSeasonTeams.begin(), nextSeasonTeams.end(), team);
  return found == nextSeasonTeams.end() ? -1 : static_cast<int32_t>(found - nextSeasonTeams.begin());
}

// The new team takes over the position of the old one. Teams are compared by pointer, so a
// different object with the same name is not found.
int32_t TNewsEventSportLeague::ReplaceNextSeasonTeam(const SportTeamPtr& oldTeam,
                                                     const SportTeamPtr& newTeam) {
  const int32_t index = GetNextSeasonTeamIndex(oldTeam);
  if (index < 0) return 0;
  nextSeasonTeams[static_cast<std::size_t>(index)] = newTeam;
  return 1;
}

// Does not look for the team first: adding it twice enters it twice, and RemoveNextSeasonTeam then
// takes out both entries.
int32_t TNewsEventSportLeague::AddNextSeasonTeam(const SportTeamPtr& team) {
  if (!team) return 0;
  nextSeasonTeams.push_back(team);
  return 1;
}

void TNewsEventSportLeague::RemoveNextSeasonTeam(const SportTeamPtr& team) {
  std::erase(nextSeasonTeams, team);
}

int64_t TNewsEventSportLeague::GetNextMatchTime() const {
  return currentSeason ? currentSeason->GetNextMatchTime() : -1;
}

int64_t TNewsEventSportLeague::GetFirstMatchTime() const {
  return currentSeason ? currentSeason->GetFirstMatchTime() : -1;
}

int64_t TNewsEventSportLeague::GetLastMatchTime() const {
  return currentSeason ? currentSeason->GetLastMatchTime() : -1;
}

int64_t TNewsEventSportLeague::GetNextMatchStartTime(int64_t time, int32_t ignoreWinterBreak) {
  // Read before the next line clears the flag, so only the first search after StartSeason skips
  // the winter break.
  const bool winterBreak = !ignoreWinterBreak && !seasonJustBegun;
  seasonJustBegun = 0;
  if (timeSlots.empty()) return -1;
  const TWorldTime& clock = GetWorldTime();
  if (time <= 0) time = Now();
  const auto t = static_cast<double>(time);
  const int32_t weekday = clock.GetWeekday(t), hour = clock.GetDayHour(t), minute = clock.GetDayMinute(t);

  int32_t dayOffset = -1, slotHour = 0;
  // The first slot that fits in list order wins, so the list has to run from early to late in the
  // week.
  for (const String& text : timeSlots) {
    const Slot slot = ParseSlot(text);
    // Starts lie five minutes past the hour: 14:04 still gets the 14 slot, 14:05 moves on. Passing
    // a start back in therefore yields the following slot, which is how a schedule advances.
    if (slot.weekday == weekday ? hour < slot.hour || (hour == slot.hour && minute < 5)
                                : weekday < slot.weekday) {
      dayOffset = slot.weekday - weekday;
      slotHour = slot.hour;
      break;
    }
  }
  if (dayOffset < 0) {
    // The rest of the week is past: the first slot of the list, next week.
    const Slot first = ParseSlot(timeSlots.front());
    // On weekday 5 at 21:00 with a first slot of "0_14", a week of seven days gives 7 + 0 - 5 = 2
    // days ahead.
    dayOffset = clock.GetDaysPerWeek() + first.weekday - weekday;
    slotHour = first.hour;
  }
  int64_t start = TruncToLong(clock.MakeTime(0, clock.GetDay(t) + dayOffset, slotHour, 5, 0));
  if (!winterBreak) return start;
  const auto s = static_cast<double>(start);
  // Month and day as one number: 20 December is 1220 and stays, 21 December is 1221 and moves.
  // Adding two months then reaches the year whose February is wanted.
  if (clock.GetMonth(s) * 100 + clock.GetDayOfMonth(s) > 1220) {
    const int32_t year = clock.GetYear(s + clock.MakeRealTime(0, 2, 0, 0, 0, 0));
    // This goes only one level deep, as a start in February is far below 1220.
    start = GetNextMatchStartTime(TruncToLong(clock.MakeRealTime(year, 2, 5, 0, 0, 0)), 0);
  }
  return start;
}

int32_t TNewsEventSportLeague::GetDoneMatchesCount() const {
  return currentSeason && currentSeason->doneMatches ? currentSeason->doneMatches->Count() : 0;
}

int32_t TNewsEventSportLeague::GetUpcomingMatchesCount() const {
  return currentSeason && currentSeason->upcomingMatches ? currentSeason->upcomingMatches->Count() : 0;
}

std::shared_ptr<TNewsEventSport> TNewsEventSportLeague::GetSport() const {
  if (sportGUID.empty()) return nullptr;
  return GetNewsEventSportCollection().GetSport(sportGUID);
}

int32_t TNewsEventSportLeague::Update(int64_t) {
  // The local pointer keeps the season alive while callbacks and listeners run, even if one of
  // them replaces currentSeason.
  const SportSeasonPtr season = currentSeason;
  if (!season || !season->upcomingMatches || !season->doneMatches) return 0;
  TList& upcoming = *season->upcomingMatches;
  const TList& done = *season->doneMatches;
  const int64_t now = Now();
  // The list is sorted by time (StartSeason sorts it, untimed matches first), so the due matches
  // end at the first timed one that is not due: most steps look at one match only.
  std::vector<SportMatchPtr> due;
  // Matches are collected first and played afterwards, because RunMatch removes entries from the
  // list walked here.
  for (const Value& entry : upcoming) {
    const TNewsEventSportMatch* match = MatchAt(entry);
    if (!match || match->GetMatchTime() < 0) continue;
    if (match->GetMatchTime() >= now) break;
    due.push_back(MatchOf(entry));
  }

  int64_t latest = 0;
  for (const SportMatchPtr& match : due) {
    // Set before any part starts or ends, since PartData and FinishSeason report updateTime.
    season->updateTime = match->GetMatchTime();
    season->InvalidateLeaderboard();
    // With 4 matches, part 1 starts before the first and ends after the second, at 2 upcoming and
    // 2 done. The same equal counts, seen before the third match, start part 2.
    if (done.IsEmpty()) {
      StartSeasonPart(1);
    } else if (upcoming.Count() == done.Count()) {
      StartSeasonPart(2);
    }
    RunMatch(match, -1);
    if (upcoming.Count() == done.Count()) FinishSeasonPart(1);
    latest = std::max(latest, match->GetMatchTime());
  }
  if (!due.empty()) {
    season->RefreshTeamStats(latest);
    auto data = std::make_shared<TData>();
    data->Add(u"matches", ValueForm<std::vector<SportMatchPtr>>::To(due));
    data->AddNumber(u"time", static_cast<double>(latest != 0 ? latest : now));
    data->Add(u"season", Value(season));
    Trigger(SportLeagueEvent::kFinishMatchGroup, data);
  }
  // Also reached by calls that found nothing due; the finished check keeps an ended season from
  // being closed again.
  if (upcoming.IsEmpty()) {
    if (!season->finished) FinishSeasonPart(2);
    return 0;
  }
  return static_cast<int32_t>(due.size());
}

void TNewsEventSportLeague::StartSeason(int64_t time) {
  if (time == 0) time = Now();
  // Has to be set before the slot search below, which reads and clears it.
  seasonJustBegun = 1;
  if (currentSeason) pastSeasons.push_back(currentSeason->data);
  currentSeason = std::make_shared<TNewsEventSportSeason>();
  currentSeason->Init(GetGUID(), sportGUID);
  // The line-up goes in before the start, which puts every team back to position 0.
  if (!nextSeasonTeams.empty()) currentSeason->SetTeams(nextSeasonTeams);
  currentSeason->Start(time);
  // Raised after currentSeason was replaced, so the new season stays without matches and no start
  // event is sent.
  if (nextSeasonTeams.empty()) Throw(u"next season teams missing");
  CreateUpcomingMatches();
  // A league kind may turn the time into a calendar date first; the search then finds the first
  // slot after it.
  AssignMatchTimes(currentSeason, GetNextMatchStartTime(GetSeasonStartTime(time), 0), 0);
  // Update stops at the first timed match that is not due, and GetNextMatch takes the front entry,
  // so both rely on this order.
  currentSeason->upcomingMatches->Sort(
      [](const Value& a, const Value& b) { return SortMatchesByTime(MatchOf(a), MatchOf(b)); });
  if (_onStartSeason) _onStartSeason(*this);
  auto data = std::make_shared<TData>();
  data->AddNumber(u"time", static_cast<double>(time));
  Trigger(SportLeagueEvent::kStartSeason, data);
}

// Closes the season at updateTime, which Update sets to the time of the match it is playing, not
// at the current world time. The season stays in currentSeason until the next StartSeason.
void TNewsEventSportLeague::FinishSeason() {
  if (!currentSeason) return;
  currentSeason->Finish(currentSeason->updateTime);
  if (_onFinishSeason) _onFinishSeason(*this);
  auto data = std::make_shared<TData>();
  data->AddNumber(u"time", static_cast<double>(currentSeason->updateTime));
  Trigger(SportLeagueEvent::kFinishSeason, data);
}

// Needs a current season; both callers check for one first.
std::shared_ptr<TData> TNewsEventSportLeague::PartData(int32_t part) const {
  auto data = std::make_shared<TData>();
  data->AddNumber(u"part", part);
  data->AddNumber(u"time", static_cast<double>(currentSeason->updateTime));
  return data;
}

int32_t TNewsEventSportLeague::StartSeasonPart(int32_t part) {
  if (!currentSeason) return 0;
  currentSeason->part = part;
  if (_onStartSeasonPart) _onStartSeasonPart(*this, part);
  Trigger(SportLeagueEvent::kStartSeasonPart, PartData(part));
  return 1;
}

int32_t TNewsEventSportLeague::FinishSeasonPart(int32_t part) {
  if (!currentSeason) return 0;
  if (_onFinishSeasonPart) _onFinishSeasonPart(*this, part);
  Trigger(SportLeagueEvent::kFinishSeasonPart, PartData(part));
  // Comes after the part event, so listeners hear of the end of the part before the end of the
  // season.
  if (part == currentSeason->partMax) FinishSeason();
  return 1;
}

int32_t TNewsEventSportLeague::IsSeasonStarted() const { return currentSeason ? currentSeason->started : 0; }

int32_t TNewsEventSportLeague::IsSeasonFinished() const {
  return currentSeason ? currentSeason->finished : 0;
}

// Looks at the upcoming matches first, so a season without any matches counts as complete. 3 done
// and 9 upcoming give 3 / 12 = 0.25.
float TNewsEventSportLeague::GetMatchProgress() const {
  if (!currentSeason) return 0.0f;
  const int32_t upcoming = GetUpcomingMatchesCount(), done = GetDoneMatchesCount();
  if (upcoming == 0) return 1.0f;
  if (done == 0) return 0.0f;
  return static_cast<float>(done) / static_cast<float>(done + upcoming);
}

int32_t TNewsEventSportLeague::GetTeamCount() const {
  return currentSeason ? static_cast<int32_t>(currentSeason->data->teams.size()) : 0;
}

int32_t TNewsEventSportLeague::GetMatchCount() const {
  return currentSeason ? currentSeason->GetMatchCount(-1) : 0;
}

std::vector<SportMatchPtr> TNewsEventSportLeague::GetUpcomingMatches(int64_t minimum, int64_t maximum) const {
  return currentSeason ? currentSeason->GetUpcomingMatches(minimum, maximum) : std::vector<SportMatchPtr>{};
}

void TNewsEventSportLeague::CreateUpcomingMatches() {
  if (!currentSeason) return;
  std::vector<SportMatchPtr>& plan = currentSeason->data->matchPlan;
  // Room for each pair of teams to meet twice: 5 teams are raised to 6, which gives 6 * 5 = 30
  // entries. They are null until the kind fills them, and entries left null are skipped later.
  if (plan.empty()) {
    const auto teams = static_cast<int64_t>(currentSeason->data->teams.size());
    const int64_t even = teams + teams % 2;
    plan.resize(static_cast<std::size_t>(even * (even - 1)));
  }
  Custom_CreateUpcomingMatches();
  TNewsEventSportCollection& collection = GetNewsEventSportCollection();
  for (const SportMatchPtr& match : currentSeason->data->matchPlan) {
    if (!match) continue;
    currentSeason->upcomingMatches->AddLast(Value(match));
    collection.AddMatch(match);
  }
}

// Follows the plan, not the upcoming list. Each start is the input of the next search, so with the
// default slots a match on "0_14" is followed by one on "0_20". The last parameter has no effect
// here.
void TNewsEventSportLeague::AssignMatchTimes(const SportSeasonPtr& season, int64_t time, int32_t) {
  const SportSeasonPtr target = season ? season : currentSeason;
  if (!target) return;
  if (time == 0) time = GetNextMatchStartTime(0, 0);
  for (const SportMatchPtr& match : target->data->matchPlan) {
    if (!match) continue;
    match->SetMatchTime(time);
    // A negative time means no slot was found; it is handed on unchanged, so the remaining matches
    // stay untimed too.
    if (time >= 0) time = GetNextMatchStartTime(time, 0);
  }
}

// Takes only the year from the time: with the defaults 8 and 14, a time in October gives 14 August
// of that year, which is already past.
int64_t TNewsEventSportLeague::SeasonStartDate(int64_t time) const {
  const TWorldTime& clock = GetWorldTime();
  const int32_t year = clock.GetYear(static_cast<double>(time));
  return TruncToLong(clock.MakeRealTime(year, seasonStartMonth, seasonStartDay, 0, 0, 0));
}

void TNewsEventSportLeague::AssignMatchTimesBySlotGroups(const SportSeasonPtr& season, int64_t time,
                                                         int32_t onePerSlot) {
  const SportSeasonPtr target = season ? season : currentSeason;
  if (!target) return;
  // At least 1, because the counter below is divided by it.
  const int32_t perSlot = std::max(1, matchesPerTimeSlot);
  int32_t counted = 0;
  for (const SportMatchPtr& match : target->data->matchPlan) {
    if (!match) continue;
    ++counted;
    match->SetMatchTime(time);
    // With 2 per slot, matches 1 and 2 share a start and the advance after match 2 puts 3 and 4 on
    // the next. Null plan entries are not counted.
    const bool advance = onePerSlot || (counted >= 2 && counted % perSlot == 0);
    if (advance && time >= 0) time = GetNextMatchStartTime(time + 600, 0);
  }
}

// Untimed matches carry a negative time and so sort ahead of the timed ones.
int32_t TNewsEventSportLeague::SortMatchesByTime(const SportMatchPtr& a, const SportMatchPtr& b) {
  if (!a || !b) return !a && !b ? 0 : (!a ? -1 : 1);
  if (a->GetMatchTime() < b->GetMatchTime()) return -1;
  return a->GetMatchTime() > b->GetMatchTime() ? 1 : 0;
}

// Leaves updateTime, the leaderboard and the season parts alone; Update takes care of these around
// its calls.
int32_t TNewsEventSportLeague::RunMatch(const SportMatchPtr& match, int64_t time) {
  const SportSeasonPtr season = currentSeason;
  if (!match || !season || season->finished || !season->upcomingMatches || !season->doneMatches) return 0;
  if (time != -1) match->SetMatchTime(time);
  // The match is in neither list while it runs. The callback and the event come after both
  // changes, so they see the new counts.
  season->upcomingMatches->Remove(Value(match));
  match->Run();
  season->doneMatches->AddLast(Value(match));
  if (_onRunMatch) _onRunMatch(*this, match);
  auto data = std::make_shared<TData>();
  data->AddNumber(u"matchTime", static_cast<double>(match->GetMatchTime()));
  data->Add(u"match", Value(match));
  data->Add(u"season", Value(season));
  Trigger(SportLeagueEvent::kRunMatch, data);
  return 1;
}

SportMatchPtr TNewsEventSportLeague::GetLastMatch() const {
  return currentSeason && currentSeason->doneMatches ? MatchOf(currentSeason->doneMatches->Last()) : nullptr;
}

// Untimed matches are sorted to the front, so the result may have no start time.
SportMatchPtr TNewsEventSportLeague::GetNextMatch() const {
  return currentSeason && currentSeason->upcomingMatches ? MatchOf(currentSeason->upcomingMatches->First())
                                                         : nullptr;
}

std::vector<SportLeagueRankPtr> TNewsEventSportLeague::GetLeaderboard(int64_t time) const {
  return currentSeason ? currentSeason->data->GetLeaderboard(time) : std::vector<SportLeagueRankPtr>{};
}

// Locking the weak pointer gives null for a league that no shared pointer owns, where
// shared_from_this would throw.
void TNewsEventSportLeague::Trigger(StringView trigger, const std::shared_ptr<TData>& data) {
  TEventSimple::Create(trigger, data, Value(weak_from_this().lock()))->Trigger();
}

void InitModuleNewsEventSportLeague() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleWorldTime();
  InitModuleEventManager();
  InitModuleData();
  InitModuleNewsEventSportSeason();
  using L = TNewsEventSportLeague;
  // Fields marked "nosave" have to be set again after loading. The registered names are separate
  // texts, so renaming a C++ member does not change them.
  RegisterType<L>()
      .Field(u"name", &L::name)
      .Field(u"nameShort", &L::nameShort)
      .Field(u"timeSlots", &L::timeSlots)
      .Field(u"seasonJustBegun", &L::seasonJustBegun)
      .Field(u"seasonStartMonth", &L::seasonStartMonth)
      .Field(u"seasonStartDay", &L::seasonStartDay)
      .Field(u"matchesPerTimeSlot", &L::matchesPerTimeSlot)
      .Field(u"pastSeasons", &L::pastSeasons)
      .Field(u"currentSeason", &L::currentSeason)
      .Field(u"nextSeasonTeams", &L::nextSeasonTeams)
      .Field(u"sportGUID", &L::sportGUID)
      .Field(u"_leaguesIndex", &L::_leaguesIndex)
      .Field(u"_onRunMatch", &L::_onRunMatch, u"nosave")
      .Field(u"_onStartSeason", &L::_onStartSeason, u"nosave")
      .Field(u"_onFinishSeason", &L::_onFinishSeason, u"nosave")
      .Field(u"_onFinishSeasonPart", &L::_onFinishSeasonPart, u"nosave")
      .Field(u"_onStartSeasonPart", &L::_onStartSeasonPart, u"nosave")
      .Method(u"Init", &L::Init)
      .Method(u"GetNextSeasonTeamIndex", &L::GetNextSeasonTeamIndex)
      .Method(u"ReplaceNextSeasonTeam", &L::ReplaceNextSeasonTeam)
      .Method(u"AddNextSeasonTeam", &L::AddNextSeasonTeam)
      .Method(u"RemoveNextSeasonTeam", &L::RemoveNextSeasonTeam)
      .Method(u"GetNextMatchTime", &L::GetNextMatchTime)
      .Method(u"GetFirstMatchTime", &L::GetFirstMatchTime)
      .Method(u"GetLastMatchTime", &L::GetLastMatchTime)
      .Method(u"GetNextMatchStartTime", &L::GetNextMatchStartTime)
      .Method(u"GetDoneMatchesCount", &L::GetDoneMatchesCount)
      .Method(u"GetUpcomingMatchesCount", &L::GetUpcomingMatchesCount)
      .Method(u"GetCurrentSeason", &L::GetCurrentSeason)
      .Method(u"GetSport", &L::GetSport)
      .Method(u"Update", &L::Update)
      .Method(u"StartSeason", &L::StartSeason)
      .Method(u"FinishSeason", &L::FinishSeason)
      .Method(u"StartSeasonPart", &L::StartSeasonPart)
      .Method(u"FinishSeasonPart", &L::FinishSeasonPart)
      .Method(u"IsSeasonStarted", &L::IsSeasonStarted)
      .Method(u"IsSeasonFinished", &L::IsSeasonFinished)
      .Method(u"GetMatchProgress", &L::GetMatchProgress)
      .Method(u"GetTeamCount", &L::GetTeamCount)
      .Method(u"GetMatchCount", &L::GetMatchCount)
      .Method(u"GetUpcomingMatches", &L::GetUpcomingMatches)
      .Method(u"CreateUpcomingMatches", &L::CreateUpcomingMatches)
      .Method(u"Custom_CreateUpcomingMatches", &L::Custom_CreateUpcomingMatches)
      .Method(u"GetSeasonStartTime", &L::GetSeasonStartTime)
      .Method(u"AssignMatchTimes", &L::AssignMatchTimes)
      .Function(u"SortMatchesByTime", &L::SortMatchesByTime)
      .Method(u"RunMatch", &L::RunMatch)
      .Method(u"GetLastMatch", &L::GetLastMatch)
      .Method(u"GetNextMatch", &L::GetNextMatch)
      .Method(u"GetLeaderboard", &L::GetLeaderboard);
}
