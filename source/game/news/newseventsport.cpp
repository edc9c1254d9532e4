/*
 * Runs a simulated sport in a cycle: the leagues play their season, neighbouring leagues hold
 * playoffs, teams change places and the next season starts. Update() drives the cycle and has to
 * be called repeatedly; playoffsState goes from none through running to finished, and
 * StartSeason() sets it back. Playoff season i belongs to leagues i and i + 1, the higher league
 * first, so the order of the leagues decides who moves up or down. Milestones are raised as events
 * with the sport as sender. The remaining code builds match plans, leagues, teams and sportsmen,
 * generating what the map's records leave out.
 */
#include "game/news/newseventsport.h"

#include <algorithm>
#include <set>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/news/newsevents.h"
#include "game/news/newseventsportcollection.h"
#include "game/persongenerator/persongenerator.h"

namespace {

// World time cut to whole seconds, the unit in which match times are compared.
int64_t Now() { return TruncToLong(GetWorldTime().GetTimeGone()); }

// The smallest of the values other than -1, or -1.
template <class Leagues, class Get>
int64_t EarliestOf(const Leagues& leagues, Get get) {
  // The value -1 means that a league has no such time. It is skipped, since as the smallest number
  // it would otherwise win over real times.
  int64_t earliest = -1;
  for (const SportLeaguePtr& league : leagues) {
    if (!league) continue;
    const int64_t time = get(*league);
    if (time != -1 && (earliest == -1 || time < earliest)) earliest = time;
  }
  return earliest;
}

void Append(std::vector<SportMatchPtr>& to, const std::vector<SportMatchPtr>& matches) {
  to.insert(to.end(), matches.begin(), matches.end());
}

// The record's entry prefix + number ("league1", "team3"), an empty record without one.
std::shared_ptr<TData> NumberedRecord(const TData& record, StringView prefix, int32_t number) {
  // Never null, so callers can read fields from a missing entry and fall back to their defaults.
  const std::shared_ptr<TData> entry = record.GetData(String(prefix) + IntToText(number));
  return entry ? entry : TData::Create();
}

// A generated city that is not among the used names; after 1000 collisions a made-up one.
String UnusedCity(const std::set<String>& used) {
  // The limit ends the search even when the map has fewer free city names than the leagues need.
  constexpr int kAttempts = 1000;
  TStationMapCollection& maps = GetStationMapCollection();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    String city = maps.GenerateCity(u"|");
    if (!used.contains(city)) return city;
  }
  return u"unknown-" + IntToText(GetPlatformClock().MilliSecs()) + u"-" + IntToText(RandRange(0, 100000));
}

// A fictional sportsman, mostly from "de": three in eleven from any country the generator knows.
SportTeamMemberPtr NewSportsman(TPersonGenerator& generator, const std::vector<String>& countryCodes) {
  String country = u"de";
  if (RandRange(0, 10) < 3 && !countryCodes.empty())
    country =
        countryCodes[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(countryCodes.size()) - 1))];
  const auto person = generator.GetUniqueDataset(country, TPersonGenerator::GENDER_MALE);
  auto member = std::make_shared<TNewsEventSportTeamMember>();
  member->Init(person->firstName, person->lastName, person->countryCode, person->gender, 1);
  return member;
}

}  // namespace

String TNewsEventSport::GenerateGUID() const { return u"NewsEventSport-" + IntToText(id); }

// Empties the leagues and the playoff state for a fresh start; the sport's name stays.
TNewsEventSport& TNewsEventSport::Initialize() {
  leagues.clear();
  playoffSeasons.clear();
  playoffsState = PLAYOFFS_NONE;
  playOffStartTime = 0;
  playOffEndTime = 0;
  return *this;
}

void TNewsEventSport::CreateDefaultLeagues() { GetConsole().WriteLine(u"override in custom sport"); }

void TNewsEventSport::Update() {
  // A copy, because a league's update can raise events whose listeners change the list while it is
  // being walked.
  const std::vector<SportLeaguePtr> current = leagues;
  for (const SportLeaguePtr& league : current) {
    if (league) league->Update(0);
  }
  // The state is tested too, because the season stays finished during the playoffs and they would
  // otherwise be created anew on each update.
  if (IsSeasonFinished() && playoffsState == PLAYOFFS_NONE) {
    CreatePlayoffSeasons();
    // The playoffs begin one day (86400 seconds) from now at the earliest. The times have to be
    // set before the start, as matches without a time are never played.
    AssignPlayoffTimes(Now() + 86400);
    StartPlayoffs();
  }
  // This also runs right after the start above, so playoffs without any match, as with a single
  // league, finish in the same update and the next season can begin at once.
  if (playoffsState == PLAYOFFS_RUNNING && UpdatePlayoffs() == 0) FinishPlayoffs();
  if (ReadyForNextSeason()) StartSeason(0);
}

// Plays the due playoff matches and returns 1 while any are left, 0 when Update() may finish the
// playoffs.
int32_t TNewsEventSport::UpdatePlayoffs() {
  const int64_t now = Now();
  const std::vector<SportSeasonPtr> seasons = playoffSeasons;
  for (std::size_t index = 0; index < seasons.size(); ++index) {
    const SportSeasonPtr& season = seasons[index];
    if (!season || !season->upcomingMatches || !season->doneMatches) continue;
    // A copy: listeners of the event run while the list changes.
    const std::vector<Value> upcoming = season->upcomingMatches->ToVector();
    for (const Value& entry : upcoming) {
      const SportMatchPtr match = MatchOf(entry);
      // Untimed matches (a league without slots) are never due, as in the leagues.
      if (!match || match->GetMatchTime() < 0 || match->GetMatchTime() >= now) continue;
      // The season is dated to the match, not to now, so several matches caught up in one update
      // keep their own times.
      season->updateTime = match->GetMatchTime();
      season->InvalidateLeaderboard();
      // The match leaves the upcoming list before it runs and enters the done list before the
      // event, so listeners find it already counted as played.
      season->upcomingMatches->Remove(entry);
      match->Run();
      season->doneMatches->AddLast(entry);
      auto data = std::make_shared<TData>();
      data->AddNumber(u"matchTime", static_cast<double>(match->GetMatchTime()));
      data->Add(u"match", Value(match));
      data->Add(u"season", Value(season));
      data->AddNumber(u"leagueIndex", static_cast<double>(index));
      Trigger(SportEvent::kPlayoffsRunMatch, data);
    }
  }
  // Counted anew from the member lists instead of the copies, because the loop and the listeners
  // may have changed them.
  int32_t remaining = 0;
  for (const SportSeasonPtr& season : playoffSeasons) {
    if (season && season->upcomingMatches) remaining += season->upcomingMatches->Count();
  }
  return remaining > 0 ? 1 : 0;
}

void TNewsEventSport::StartPlayoffs() {
  const int64_t now = Now();
  for (const SportSeasonPtr& season : playoffSeasons) {
    if (season) season->Start(now);
  }
  // Set before the event, so that listeners already see the playoffs as running.
  playoffsState = PLAYOFFS_RUNNING;
  TriggerWithTime(SportEvent::kStartPlayoffs, now);
}

void TNewsEventSport::FinishPlayoffs() {
  // The order matters: the playoff seasons are finished first, then the fixed exchange takes
  // place, and the playoff results are applied last to line-ups that already contain it.
  const int64_t now = Now();
  for (const SportSeasonPtr& season : playoffSeasons) {
    if (season) season->Finish(now);
  }
  // The direct exchange: the last of a league and the first of the league below change places.
  // Positions come from the finished seasons, which the replacements leave as they are.
  for (std::size_t i = 0; i + 1 < leagues.size(); ++i) {
    const SportLeaguePtr &upper = leagues[i], &lower = leagues[i + 1];
    if (!upper || !lower || !upper->currentSeason || !lower->currentSeason) continue;
    // Negative ranks count from the end, so -1 is the last team and 1 the first. A league in the
    // middle takes part twice, once as the lower and once as the upper one.
    const SportTeamPtr last = upper->currentSeason->GetTeamAtRank(-1);
    const SportTeamPtr first = lower->currentSeason->GetTeamAtRank(1);
    if (!last || !first) continue;
    upper->ReplaceNextSeasonTeam(last, first);
    lower->ReplaceNextSeasonTeam(first, last);
  }
  // The playoffs: only a win of the lower league's team changes the line-ups.
  for (std::size_t i = 0; i < playoffSeasons.size() && i + 1 < leagues.size(); ++i) {
    const SportSeasonPtr& season = playoffSeasons[i];
    const SportLeaguePtr &upper = leagues[i], &lower = leagues[i + 1];
    if (!season || !upper || !lower) continue;
    const SportTeamPtr winner = season->GetTeamAtRank(1), loser = season->GetTeamAtRank(-1);
    // A winner that is already in the upper league's next line-up has defended its place, so
    // nothing changes.
    if (!winner || !loser || upper->GetNextSeasonTeamIndex(winner) != -1) continue;
    // The lower league follows only when the upper one really replaced its team; otherwise the
    // winner would be missing from both line-ups.
    if (upper->ReplaceNextSeasonTeam(loser, winner)) lower->ReplaceNextSeasonTeam(winner, loser);
  }
  playoffsState = PLAYOFFS_FINISHED;
  TriggerWithTime(SportEvent::kFinishPlayoffs, now);
}

void TNewsEventSport::CreatePlayoffSeasons() {
  // Four leagues give three playoffs. The size is tested first because 0 - 1 would wrap around to
  // a huge unsigned number. Pairs that are skipped below stay null, which keeps the index equal to
  // that of the upper league.
  playoffSeasons.assign(leagues.size() > 1 ? leagues.size() - 1 : 0, nullptr);
  playOffStartTime = Now();
  TNewsEventSportCollection& collection = GetNewsEventSportCollection();
  for (std::size_t i = 0; i < playoffSeasons.size(); ++i) {
    const SportLeaguePtr &upper = leagues[i], &lower = leagues[i + 1];
    if (!upper || !lower || !upper->currentSeason || !lower->currentSeason) continue;
    const SportTeamPtr upperTeam = upper->currentSeason->GetTeamAtRank(-2);
    const SportTeamPtr lowerTeam = lower->currentSeason->GetTeamAtRank(2);
    // A league of one team has no second-to-last: without both teams there is no playoff, which
    // keeps a missing team out of the next season's line-ups.
    if (!upperTeam || !lowerTeam) continue;
    auto season = std::make_shared<TNewsEventSportSeason>();
    season->Init(u"", GetGUID());
    season->seasonType = TNewsEventSportSeason::SEASONTYPE_PLAYOFF;
    season->AddTeam(upperTeam);
    season->AddTeam(lowerTeam);
    std::vector<SportMatchPtr>& plan = season->data->matchPlan;
    plan.assign(static_cast<std::size_t>(season->GetMatchCount(-1)), nullptr);
    // Two teams give two matches, one at home for each. The matches come from this sport's own
    // CreateMatch().
    CreateMatchSets(season->GetMatchCount(-1), season->GetTeams(), plan, [this] { return CreateMatch(); });
    // Plans can have empty places, as CreateMatchSets() leaves out matches against a filler team.
    for (const SportMatchPtr& match : plan) {
      if (!match) continue;
      season->upcomingMatches->AddLast(Value(match));
      collection.AddMatch(match);
    }
    playoffSeasons[i] = season;
  }
}

void TNewsEventSport::AssignPlayoffTimes(int64_t time) {
  for (std::size_t i = 0; i < playoffSeasons.size() && i < leagues.size(); ++i) {
    const SportLeaguePtr& upper = leagues[i];
    if (!playoffSeasons[i] || !upper) continue;
    // The playoff uses the match slots of the upper league, which is why the playoff index is also
    // the league index.
    upper->AssignMatchTimes(playoffSeasons[i], upper->GetNextMatchStartTime(time, 1), 1);
  }
}

void TNewsEventSport::StartSeason(int64_t time) {
  // A time of 0 stands for now; Update() starts its seasons this way.
  if (time == 0) time = Now();
  const std::vector<SportLeaguePtr> current = leagues;
  for (const SportLeaguePtr& league : current) {
    if (league) league->StartSeason(time);
  }
  TriggerWithTime(SportEvent::kStartSeason, time);
  // Reset only after the event, so listeners to the season start still see the state of the
  // playoffs before it.
  playoffsState = PLAYOFFS_NONE;
}

void TNewsEventSport::FinishSeason() {
  const std::vector<SportLeaguePtr> current = leagues;
  for (const SportLeaguePtr& league : current) {
    if (league) league->FinishSeason();
  }
  Trigger(SportEvent::kFinishSeason, std::make_shared<TData>());
}

int32_t TNewsEventSport::ReadyForNextSeason() const { return IsSeasonFinished() && ArePlayoffsFinished(); }

int32_t TNewsEventSport::IsSeasonStarted() const {
  // Missing leagues do not hold the others up. A sport without leagues counts as started and, in
  // the method below, as finished too.
  return std::all_of(leagues.begin(), leagues.end(),
                     [](const SportLeaguePtr& league) { return !league || league->IsSeasonStarted(); })
             ? 1
             : 0;
}

int32_t TNewsEventSport::IsSeasonFinished() const {
  return std::all_of(leagues.begin(), leagues.end(),
                     [](const SportLeaguePtr& league) { return !league || league->IsSeasonFinished(); })
             ? 1
             : 0;
}

TNewsEventSport& TNewsEventSport::AddLeague(const SportLeaguePtr& league) {
  if (!league) return *this;
  leagues.push_back(league);
  // The league gets its GUID link and its place in the list before it is registered and announced,
  // so listeners can already find their way back to the sport.
  league->sportGUID = GetGUID();
  league->_leaguesIndex = static_cast<int32_t>(leagues.size()) - 1;
  GetNewsEventSportCollection().AddLeague(league);
  auto data = std::make_shared<TData>();
  data->Add(u"league", Value(league));
  Trigger(SportEvent::kAddLeague, data);
  return *this;
}

int32_t TNewsEventSport::ContainsLeague(const SportLeaguePtr& league) const {
  // Compares the objects themselves; another league object with the same GUID does not count.
  return league && std::find(leagues.begin(), leagues.end(), league) != leagues.end() ? 1 : 0;
}

SportLeaguePtr TNewsEventSport::GetLeagueAtIndex(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(leagues.size())) return nullptr;
  return leagues[static_cast<std::size_t>(index)];
}

SportLeaguePtr TNewsEventSport::GetLeagueByGUID(StringView guid) const {
  for (const SportLeaguePtr& league : leagues) {
    if (league && league->GetGUID() == guid) return league;
  }
  return nullptr;
}

String TNewsEventSport::GetMatchNameShort(const SportMatchPtr& match) const {
  return match ? match->GetNameShort() : String();
}

String TNewsEventSport::GetMatchReport(const SportMatchPtr& match) const {
  return match ? match->GetReport() : String();
}

int64_t TNewsEventSport::GetNextMatchTime() const {
  return EarliestOf(leagues, [](const TNewsEventSportLeague& league) { return league.GetNextMatchTime(); });
}

int64_t TNewsEventSport::GetFirstMatchTime() const {
  return EarliestOf(leagues, [](const TNewsEventSportLeague& league) { return league.GetFirstMatchTime(); });
}

int64_t TNewsEventSport::GetLastMatchTime() const {
  // Starting at -1 is enough here: any real time is larger, and -1 remains when no league has one.
  int64_t latest = -1;
  for (const SportLeaguePtr& league : leagues) {
    if (league) latest = std::max(latest, league->GetLastMatchTime());
  }
  return latest;
}

// The matches come league by league, so the list as a whole is not sorted by time.
std::vector<SportMatchPtr> TNewsEventSport::GetUpcomingMatches(int64_t minimum, int64_t maximum) const {
  std::vector<SportMatchPtr> matches;
  for (const SportLeaguePtr& league : leagues) {
    if (league) Append(matches, league->GetUpcomingMatches(minimum, maximum));
  }
  return matches;
}

std::vector<SportMatchPtr> TNewsEventSport::GetUpcomingPlayoffMatches(int64_t minimum,
                                                                      int64_t maximum) const {
  std::vector<SportMatchPtr> matches;
  for (const SportSeasonPtr& season : playoffSeasons) {
    if (season) Append(matches, season->GetUpcomingMatches(minimum, maximum));
  }
  return matches;
}

// Plans a double round robin: every team meets every other once at home and once away. The count
// in the first parameter is not used, as the number of places follows from the teams.
void TNewsEventSport::CreateMatchSets(int32_t, const std::vector<SportTeamPtr>& teams,
                                      std::vector<SportMatchPtr>& plan, const MatchFactory& factory) {
  const auto real = static_cast<int64_t>(teams.size());
  // Team numbers 1 to n; with an odd line-up team n is the filler.
  const int64_t n = real + real % 2;
  if (n < 2) return;
  // With 4 teams, n = 4 gives 3 days of 2 matches, so half is 6 and the plan has 12 places.
  const auto half = static_cast<std::size_t>(n * (n - 1) / 2);
  std::vector<int64_t> home(2 * half), away(2 * half);
  for (int64_t day = 1; day <= n - 1; ++day) {
    // In match 1 team n plays, away on odd days and at home on even ones, while the others rotate.
    // With n = 4, day 1 pairs 1-4 and 3-2, day 2 pairs 4-3 and 2-1, day 3 pairs 2-4 and 1-3.
    for (int64_t k = 1; k <= n / 2; ++k) {
      int64_t h, a;
      if (day % 2 == 1) {
        h = (day + 1) / 2 + k - 1;
        a = k == 1 ? n : (day + 1) / 2 - k + n;
        // Team numbers wrap around within 1 to n - 1, since team n already plays in match 1. On
        // day 3 with n = 4, match 2 gets 4 here, which becomes 1.
        if (k != 1 && a > n - 1) a -= n - 1;
      } else {
        a = (n + day) / 2 - k + 1;
        h = k == 1 ? n : (n + day) / 2 + k - n;
        if (k != 1 && h < 1) h += n - 1;
      }
      // Every second match of a day changes sides, which spreads home and away games over the
      // teams.
      if (k % 2 == 0) std::swap(h, a);
      const auto entry = static_cast<std::size_t>((day - 1) * n / 2 + k - 1);
      // The second half repeats the first with sides changed: with 4 teams, place 0 is 1-4 and
      // place 6 is 4-1.
      home[entry] = away[entry + half] = h;
      away[entry] = home[entry + half] = a;
    }
  }
  // The plan only grows; places of a longer plan beyond the needed ones keep their content.
  if (plan.size() < home.size()) plan.resize(home.size());
  for (std::size_t entry = 0; entry < home.size(); ++entry) {
    // With 3 teams, number 4 is the filler: 6 of the 12 places stay unfilled and 6 matches remain.
    // Days keep their fixed width in the plan this way.
    if (home[entry] > real || away[entry] > real) continue;
    SportMatchPtr match = factory ? factory() : TNewsEventSportMatch::CreateMatch();
    if (!match) continue;
    match->matchNumber = static_cast<int32_t>(entry);
    match->AddTeams(
        {teams[static_cast<std::size_t>(home[entry] - 1)], teams[static_cast<std::size_t>(away[entry] - 1)]});
    plan[entry] = match;
  }
}

SportMatchPtr TNewsEventSport::CreateMatch() const { return TNewsEventSportMatch::CreateMatch(); }

std::shared_ptr<TData> TNewsEventSport::MapSportRecord(const String& key) {
  const std::shared_ptr<TData> record = GetStationMapCollection().GetSportData(key);
  return record ? record : TData::Create();
}

// Creates the leagues one after the other. Records count from 1, "league1" and "team1", while the
// league index i counts from 0. Both makers have to return an object, and persons includes the
// trainer.
void TNewsEventSport::AddLeaguesFromRecord(const TData& record, int32_t count, int32_t teamsPerLeague,
                                           int32_t persons, const TeamMaker& makeTeam,
                                           const LeagueMaker& makeLeague) {
  TPersonGenerator& generator = *GetPersonGenerator();
  const std::vector<String> countryCodes = generator.GetCountryCodes();
  // Shared by all leagues of this call, so a generated city does not repeat a name taken earlier,
  // whichever league it belongs to.
  std::set<String> used;
  for (int32_t i = 0; i < count; ++i) {
    const std::shared_ptr<TData> leagueRecord = NumberedRecord(record, u"league", i + 1);
    std::vector<String> names;
    // The names of the whole league are settled before its first team is made; they serve below as
    // the city where the record has none.
    for (int32_t m = 1; m <= teamsPerLeague; ++m) {
      String name = NumberedRecord(*leagueRecord, u"team", m)->GetString(u"name");
      if (name.empty()) name = UnusedCity(used);
      used.insert(name);
      names.push_back(name);
    }
    std::vector<SportTeamPtr> teams;
    for (int32_t m = 1; m <= teamsPerLeague; ++m) {
      const std::shared_ptr<TData> teamRecord = NumberedRecord(*leagueRecord, u"team", m);
      const String city = teamRecord->GetString(u"city");
      SportTeamPtr team = makeTeam(*teamRecord, city.empty() ? names[static_cast<std::size_t>(m - 1)] : city);
      team->RandomizeBasicStats(i);
      teams.push_back(team);
    }
    for (const SportTeamPtr& team : teams) {
      for (int32_t person = 0; person < persons; ++person) {
        SportTeamMemberPtr member = NewSportsman(generator, countryCodes);
        // The first person becomes the trainer, so 12 persons give a trainer and 11 members.
        if (person == 0) {
          team->SetTrainer(member);
        } else {
          team->AddMember(member);
        }
      }
    }
    // Added only when teams and persons are complete, because AddLeague() announces the league to
    // listeners at once.
    AddLeague(makeLeague(i, teams));
  }
}

void TNewsEventSport::CreateLeaguesFromMap(const String& key,
                                           const std::function<void(int32_t count)>& createLeagues) {
  const std::shared_ptr<TData> record = MapSportRecord(key);
  const int32_t count = record->GetInt(u"leagueCount", 4);
  // The callback has to add the leagues to this sport, since they are looked up by index right
  // afterwards to be named. Places it leaves empty are skipped.
  createLeagues(count);
  for (int32_t n = 1; n <= count; ++n) {
    const SportLeaguePtr league = GetLeagueAtIndex(n - 1);
    if (!league) continue;
    const std::shared_ptr<TData> leagueRecord = NumberedRecord(*record, u"league", n);
    const String name = leagueRecord->GetString(u"name"), nameShort = leagueRecord->GetString(u"nameShort");
    // Without a name in the record, the first league is called "1. Liga", in short "1. L".
    league->name = name.empty() ? IntToText(n) + u". Liga" : name;
    league->nameShort = nameShort.empty() ? IntToText(n) + u". L" : nameShort;
  }
}

// City and name stand in for each other when one is empty. A "|" marks the borders between the
// parts of a name and is removed from the stored texts.
SportTeamPtr TNewsEventSport::NewTeam(StringView city, StringView name, StringView nameInitials) {
  String teamCity(city.empty() ? name : city), teamName(name.empty() ? city : name), initials(nameInitials);
  if (initials.empty()) {
    // Has to happen while the borders are still in the name: "Foo|Bar" gives the initials "FB" and
    // afterwards the name "FooBar". Initials passed by the caller are kept.
    for (const String& part : SplitText(teamName, u'|')) {
      if (!part.empty()) initials += StringHelper::UCFirst(part, 1, 1).substr(0, 1);
    }
  }
  auto team = std::make_shared<TNewsEventSportTeam>();
  team->city = ReplaceAll(teamCity, u"|", u"");
  team->name = ReplaceAll(teamName, u"|", u"");
  team->nameInitials = initials;
  return team;
}

int32_t TNewsEventSport::IsSingularForm(const std::vector<String>& parts) {
  // Only a third part other than "s" means plural; a name with fewer than three parts counts as
  // singular.
  return parts.size() >= 3 && parts[2] != u"s" ? 0 : 1;
}

void TNewsEventSport::Trigger(StringView trigger, const std::shared_ptr<TData>& data) {
  // For a sport that no shared pointer owns, weak_from_this() yields a null sender, where
  // shared_from_this() would throw.
  TEventSimple::Create(trigger, data, Value(weak_from_this().lock()))->Trigger();
}

void TNewsEventSport::TriggerWithTime(StringView trigger, int64_t time) {
  auto data = std::make_shared<TData>();
  data->AddNumber(u"time", static_cast<double>(time));
  Trigger(trigger, data);
}

void InitModuleNewsEventSport() {
  ZEVRA_INIT_ONCE();
  // The modules used here are initialised before the type is registered.
  InitModuleGameObject();
  InitModuleWorldTime();
  InitModuleData();
  InitModuleEventManager();
  InitModuleNewsEventSportLeague();
  InitModuleStationMapCollection();
  InitModulePersonGenerator();
  InitModuleStringHelper();
  using S = TNewsEventSport;
  RegisterType<S>()
      .Field(u"leagues", &S::leagues)
      .Field(u"playoffsState", &S::playoffsState)
      .Field(u"playoffSeasons", &S::playoffSeasons)
      .Field(u"playOffStartTime", &S::playOffStartTime)
      .Field(u"playOffEndTime", &S::playOffEndTime)
      .Field(u"name", &S::name)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"Initialize", &S::Initialize)
      .Method(u"CreateDefaultLeagues", &S::CreateDefaultLeagues)
      .Method(u"Update", &S::Update)
      .Method(u"UpdatePlayoffs", &S::UpdatePlayoffs)
      .Method(u"StartPlayoffs", &S::StartPlayoffs)
      .Method(u"FinishPlayoffs", &S::FinishPlayoffs)
      .Method(u"CreatePlayoffSeasons", &S::CreatePlayoffSeasons)
      .Method(u"AssignPlayoffTimes", &S::AssignPlayoffTimes)
      .Method(u"StartSeason", &S::StartSeason)
      .Method(u"FinishSeason", &S::FinishSeason)
      .Method(u"ReadyForNextSeason", &S::ReadyForNextSeason)
      .Method(u"IsSeasonStarted", &S::IsSeasonStarted)
      .Method(u"IsSeasonFinished", &S::IsSeasonFinished)
      .Method(u"ArePlayoffsRunning", &S::ArePlayoffsRunning)
      .Method(u"ArePlayoffsFinished", &S::ArePlayoffsFinished)
      .Method(u"AddLeague", &S::AddLeague)
      .Method(u"ContainsLeague", &S::ContainsLeague)
      .Method(u"GetLeagueAtIndex", &S::GetLeagueAtIndex)
      .Method(u"GetLeagueByGUID", &S::GetLeagueByGUID)
      .Method(u"GetMatchNameShort", &S::GetMatchNameShort)
      .Method(u"GetMatchReport", &S::GetMatchReport)
      .Method(u"GetNextMatchTime", &S::GetNextMatchTime)
      .Method(u"GetFirstMatchTime", &S::GetFirstMatchTime)
      .Method(u"GetLastMatchTime", &S::GetLastMatchTime)
      .Method(u"GetUpcomingMatches", &S::GetUpcomingMatches)
      .Method(u"GetUpcomingPlayoffMatches", &S::GetUpcomingPlayoffMatches)
      // Reflection has no by-reference arguments and no factories: the filled plan comes back as
      // the result, with base matches.
      .Function(u"CreateMatchSets",
                [](int32_t matchCount, std::vector<SportTeamPtr> teams, std::vector<SportMatchPtr> plan) {
                  // The plan arrives as a copy, so the caller's own list stays as it was and the
                  // filled one has to be taken from the result.
                  S::CreateMatchSets(matchCount, teams, plan);
                  return plan;
                })
      .Method(u"GetMatchByGUID", &S::GetMatchByGUID)
      .Method(u"CreateMatch", &S::CreateMatch);
}
