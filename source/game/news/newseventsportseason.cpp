/*
 * Turns a season's match plan into a league table and keeps the season's play state and team
 * ranks. Points flow one way: BuildLeaderboard sums what GetScore gives for the played matches and
 * sorts the teams, GetLeaderboard caches the result, and the rank lookups and RefreshRanks read
 * positions from it. Since a complete cached board outlives new results, InvalidateLeaderboard has
 * to come between a played match and the next request. Init comes before SetTeams, and the line-up
 * must stand before Start, which resets its teams. The match time queries read the upcoming and
 * done lists, not the plan.
 */
#include "game/news/newseventsportseason.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

// BuildLeaderboard compares scores itself and does not call this, as the fallback would order ties
// by object instead of by line-up. A score of 6 gives 1 against 4 and -1 against 9.
int TNewsEventSportLeagueRank::Compare(const Value& other) const {
  auto rank = other.As<TNewsEventSportLeagueRank>();
  if (!rank || rank->score == score) return TObject::Compare(other);
  return score > rank->score ? 1 : -1;
}

int32_t TNewsEventSportSeasonData::AddTeam(const SportTeamPtr& team) {
  teams.push_back(team);
  return 1;
}

// Teams are matched by pointer, so an equal copy of a team is not found; a team entered twice
// yields its first index.
int32_t TNewsEventSportSeasonData::GetTeamIndex(const SportTeamPtr& team) const {
  const auto found = std::find(teams.begin(), teams.end(), team);
  return found == teams.end() ? -1 : static_cast<int32_t>(found - teams.begin());
}

int32_t TNewsEventSportSeasonData::GetTeamRank(const SportTeamPtr& team, int64_t time) {
  const std::vector<SportLeagueRankPtr> board = GetLeaderboard(time);
  for (std::size_t i = 0; i < board.size(); ++i) {
    if (board[i]->team == team) return static_cast<int32_t>(i) + 1;
  }
  return -1;
}

SportTeamPtr TNewsEventSportSeasonData::GetTeamAtRank(int32_t position, int64_t time) {
  const std::vector<SportLeagueRankPtr> board = GetLeaderboard(time);
  const auto count = static_cast<int64_t>(board.size());
  // Negative positions count back from the end of the board, which can be shorter than the
  // line-up. With 18 entries, -1 becomes index 17, the last one, while -19 becomes -1 and gives
  // null.
  const int64_t at = position > 0 ? position - 1 : count + position;
  if (position == 0 || at < 0 || at >= count) return nullptr;
  return board[static_cast<std::size_t>(at)]->team;
}

std::vector<SportLeagueRankPtr> TNewsEventSportSeasonData::GetLeaderboard(int64_t time) {
  // A board that lacks a team fails the size test and is rebuilt on each request.
  // InvalidateLeaderboard leaves _leaderboardMatchTime as it is, so the emptiness test is what
  // recognises a dropped board. Callers get their own vector, but its entries are shared with the
  // cache.
  const bool complete = !_leaderboard.empty() && _leaderboard.size() == teams.size();
  if (complete && (time != 0 || _leaderboardMatchTime == 0)) return _leaderboard;
  _leaderboard = BuildLeaderboard(time);
  _leaderboardMatchTime = time;
  return _leaderboard;
}

std::vector<SportLeagueRankPtr> TNewsEventSportSeasonData::BuildLeaderboard(int64_t time) const {
  // One slot per line-up index, which gives the later sort its tie order. With a line-up of A, B,
  // C and a plan holding only A against B, won by B for 2 points, the slots are A 0, B 2 and an
  // empty one; the board becomes B, A.
  std::vector<SportLeagueRankPtr> slots(teams.size());
  for (const SportMatchPtr& match : matchPlan) {
    if (!match) continue;
    // A match that does not count still passes through the loop below, because its teams need
    // their entry with 0 points.
    const bool counts = match->IsRun() && (time == 0 || match->GetMatchTime() <= time);
    for (const SportTeamPtr& team : match->teams) {
      // The null check comes first, since GetTeamIndex would find an empty line-up entry for an
      // empty team.
      const int32_t index = team ? GetTeamIndex(team) : -1;
      if (index < 0) continue;
      SportLeagueRankPtr& slot = slots[static_cast<std::size_t>(index)];
      if (!slot) {
        slot = std::make_shared<TNewsEventSportLeagueRank>();
        slot->team = team;
      }
      if (counts) slot->score += match->GetScore(team);
    }
  }
  // Teams that the plan never names have no entry.
  std::erase(slots, nullptr);
  // The empty slots must be gone by now, as the comparison reads both scores unchecked. From here
  // on an index is a table position and no longer a line-up index.
  std::stable_sort(slots.begin(), slots.end(), [](const SportLeagueRankPtr& a, const SportLeagueRankPtr& b) {
    return a->score > b->score;
  });
  return slots;
}

String TNewsEventSportSeason::GenerateGUID() const { return u"NewsEventSportSeason-" + IntToText(id); }

// Both match lists are null until this has run; the data object and the play state stay untouched.
TNewsEventSportSeason& TNewsEventSportSeason::Init(StringView league, StringView sport) {
  upcomingMatches = std::make_shared<TList>();
  doneMatches = std::make_shared<TList>();
  leagueGUID = league;
  sportGUID = sport;
  return *this;
}

// The old rank is cleared before UpdateStats, the same order of rank first and stats second that
// RefreshTeamStats keeps.
void TNewsEventSportSeason::Start(int64_t time) {
  data->startTime = time;
  finished = 0;
  started = 1;
  for (const SportTeamPtr& team : data->teams) {
    if (!team) continue;
    team->currentRank = 0;
    team->UpdateStats();
  }
  part = 1;
}

void TNewsEventSportSeason::Finish(int64_t time) {
  data->endTime = time;
  finished = 1;
  started = 0;
  part = 0;
}

// Hands out leagueGUID as it is now, so Init must have set it before. Empty entries stay in the
// line-up but are passed over here.
void TNewsEventSportSeason::SetTeams(const std::vector<SportTeamPtr>& lineUp) {
  data->SetTeams(lineUp);
  for (const SportTeamPtr& team : lineUp) {
    if (team) team->AssignLeague(leagueGUID);
  }
}

void TNewsEventSportSeason::RefreshTeamStats(int64_t time) {
  RefreshRanks(time);
  for (const SportTeamPtr& team : data->teams) {
    if (team) team->UpdateStats();
  }
}

// A team without an entry on the board keeps its former currentRank. Entries are built for
// existing teams only, hence no null check on the team.
void TNewsEventSportSeason::RefreshRanks(int64_t time) {
  const std::vector<SportLeagueRankPtr> board = data->GetLeaderboard(time);
  for (std::size_t i = 0; i < board.size(); ++i) board[i]->team->currentRank = static_cast<int32_t>(i) + 1;
}

namespace {

// The earliest (or latest) match time of a list; -1 for none.
int64_t ExtremeMatchTime(const std::shared_ptr<TList>& list, bool latest) {
  int64_t found = -1;
  // A separate flag is needed because -1 is below any ordinary time and would never be replaced in
  // a search for the earliest. For 300, 120, 500 the result is 120, or 500 with latest set; the
  // list need not be sorted.
  bool any = false;
  if (!list) return found;
  for (const Value& entry : *list) {
    auto match = MatchOf(entry);
    if (!match) continue;
    const int64_t time = match->GetMatchTime();
    if (!any || (latest ? time > found : time < found)) found = time;
    any = true;
  }
  return found;
}

bool HasMatches(const std::shared_ptr<TList>& list) { return list && !list->IsEmpty(); }

}  // namespace

int64_t TNewsEventSportSeason::GetNextMatchTime() const { return ExtremeMatchTime(upcomingMatches, false); }

int64_t TNewsEventSportSeason::GetFirstMatchTime() const {
  // The lists are not merged: one done match is enough for the upcoming ones to be ignored.
  return ExtremeMatchTime(HasMatches(doneMatches) ? doneMatches : upcomingMatches, false);
}

int64_t TNewsEventSportSeason::GetLastMatchTime() const { return ExtremeMatchTime(upcomingMatches, true); }

int32_t TNewsEventSportSeason::GetMatchCount(int32_t teamCount) const {
  if (teamCount == -1) teamCount = static_cast<int32_t>(data->teams.size());
  // Each pair meets twice, once at each side's home: 4 teams give 4 × 3 = 12 matches, and 0 or 1
  // team gives none.
  return teamCount * (teamCount - 1);
}

std::vector<SportMatchPtr> TNewsEventSportSeason::GetUpcomingMatches(int64_t minimum, int64_t maximum) const {
  std::vector<SportMatchPtr> matches;
  if (!upcomingMatches) return matches;
  for (const Value& entry : *upcomingMatches) {
    auto match = MatchOf(entry);
    // Both limits are inclusive: from 100 to 200, matches at 100 and 200 are kept, those at 90 and
    // 210 dropped.
    if (!match || match->GetMatchTime() < minimum) continue;
    if (maximum != -1 && match->GetMatchTime() > maximum) continue;
    matches.push_back(std::move(match));
  }
  return matches;
}

void InitModuleNewsEventSportSeason() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleGameObject();
  InitModuleNewsEventSportMatch();
  using R = TNewsEventSportLeagueRank;
  RegisterType<R>().Field(u"score", &R::score).Field(u"team", &R::team).Method(u"Compare", &R::Compare);
  using D = TNewsEventSportSeasonData;
  // The board fields are marked as not saved, so a loaded season has none and the first
  // GetLeaderboard builds it from the plan.
  RegisterType<D>()
      .Field(u"startTime", &D::startTime)
      .Field(u"endTime", &D::endTime)
      .Field(u"matchPlan", &D::matchPlan)
      .Field(u"teams", &D::teams)
      .Field(u"_leaderboard", &D::_leaderboard, u"nosave")
      .Field(u"_leaderboardMatchTime", &D::_leaderboardMatchTime, u"nosave")
      .Method(u"InvalidateLeaderboard", &D::InvalidateLeaderboard)
      .Method(u"SetTeams", &D::SetTeams)
      .Method(u"AddTeam", &D::AddTeam)
      .Method(u"GetTeams", &D::GetTeams)
      .Method(u"GetTeamIndex", &D::GetTeamIndex)
      .Method(u"GetTeamRank", &D::GetTeamRank)
      .Method(u"GetTeamAtRank", &D::GetTeamAtRank)
      .Method(u"GetLeaderboard", &D::GetLeaderboard);
  using S = TNewsEventSportSeason;
  RegisterType<S>()
      .Constant(u"SEASONTYPE_NORMAL", S::SEASONTYPE_NORMAL)
      .Constant(u"SEASONTYPE_PLAYOFF", S::SEASONTYPE_PLAYOFF)
      .Field(u"data", &S::data)
      .Field(u"started", &S::started)
      .Field(u"finished", &S::finished)
      .Field(u"updateTime", &S::updateTime)
      .Field(u"part", &S::part)
      .Field(u"partMax", &S::partMax)
      .Field(u"upcomingMatches", &S::upcomingMatches)
      .Field(u"doneMatches", &S::doneMatches)
      .Field(u"leagueGUID", &S::leagueGUID)
      .Field(u"sportGUID", &S::sportGUID)
      .Field(u"seasonType", &S::seasonType)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"Init", &S::Init)
      .Method(u"Start", &S::Start)
      .Method(u"Finish", &S::Finish)
      .Method(u"InvalidateLeaderboard", &S::InvalidateLeaderboard)
      .Method(u"SetTeams", &S::SetTeams)
      .Method(u"AddTeam", &S::AddTeam)
      .Method(u"GetTeams", &S::GetTeams)
      .Method(u"GetTeamAtRank", &S::GetTeamAtRank)
      .Method(u"GetTeamRank", &S::GetTeamRank)
      .Method(u"RefreshTeamStats", &S::RefreshTeamStats)
      .Method(u"RefreshRanks", &S::RefreshRanks)
      .Method(u"GetNextMatchTime", &S::GetNextMatchTime)
      .Method(u"GetFirstMatchTime", &S::GetFirstMatchTime)
      .Method(u"GetLastMatchTime", &S::GetLastMatchTime)
      .Method(u"GetMatchCount", &S::GetMatchCount)
      .Method(u"GetUpcomingMatches", &S::GetUpcomingMatches);
}
