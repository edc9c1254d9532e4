// A season: one pass of a league through its schedule, or one playoff between two neighbouring
// leagues. TNewsEventSportSeason holds the play state and the two match lists (upcoming, sorted by
// time for league seasons, and done, in playing order); the data worth keeping afterwards (line-up,
// plan, dates) sits in TNewsEventSportSeasonData, which also computes the leaderboard.
//
// The leaderboard counts the points (GetScore) of the played matches of the plan, of all of them
// for time 0, else of those whose match time is not later than the time. Teams get their entry on
// their first appearance in the plan, so a board before any match lists every team of the plan
// with 0. Ties keep the order of the line-up, so a seeded run gives the same board every time.
//
// The board is cached: a cached board that has one entry per team of the line-up is reused for
// every request with a time other than 0, whatever time it was built for, and for a request with
// time 0 only when it was built for time 0 as well. The league and the sport invalidate it before
// each match they play and ask with the latest match time right after a group of matches; promotion,
// relegation and the playoff line-up ask with time 0.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/base/gameobject.h"
#include "game/news/newseventsportmatch.h"

class TNewsEventSportLeagueRank : public TObject {
  ZEVRA_TYPE(TNewsEventSportLeagueRank, TObject)

  int32_t score = 0;
  SportTeamPtr team;

  // A higher score compares greater; equal scores fall back to the objects' order.
  int Compare(const Value& other) const override;
};

using SportLeagueRankPtr = std::shared_ptr<TNewsEventSportLeagueRank>;

class TNewsEventSportSeasonData : public TObject {
  ZEVRA_TYPE(TNewsEventSportSeasonData, TObject)

  // World times of the start and the end; 0 until then.
  int64_t startTime = 0;
  int64_t endTime = 0;
  // Every match in schedule order; entries may be empty.
  std::vector<SportMatchPtr> matchPlan;
  // The line-up.
  std::vector<SportTeamPtr> teams;
  // The cached board and the time it was built for; not saved.
  std::vector<SportLeagueRankPtr> _leaderboard;
  int64_t _leaderboardMatchTime = -1;

  virtual void InvalidateLeaderboard() { _leaderboard.clear(); }
  virtual void SetTeams(const std::vector<SportTeamPtr>& lineUp) { teams = lineUp; }
  virtual int32_t AddTeam(const SportTeamPtr& team);
  virtual std::vector<SportTeamPtr> GetTeams() const { return teams; }
  // The index in the line-up, or -1.
  virtual int32_t GetTeamIndex(const SportTeamPtr& team) const;
  // The 1-based position on GetLeaderboard(time), or -1.
  virtual int32_t GetTeamRank(const SportTeamPtr& team, int64_t time);
  // Positions 1, 2, ... from the top, -1, -2, ... from the bottom; null for 0 and beyond the board.
  virtual SportTeamPtr GetTeamAtRank(int32_t position, int64_t time);
  // Best first.
  virtual std::vector<SportLeagueRankPtr> GetLeaderboard(int64_t time);

 private:
  std::vector<SportLeagueRankPtr> BuildLeaderboard(int64_t time) const;
};

using SportSeasonDataPtr = std::shared_ptr<TNewsEventSportSeasonData>;

class TNewsEventSportSeason : public TGameObject {
  ZEVRA_TYPE(TNewsEventSportSeason, TGameObject)

  static constexpr int32_t SEASONTYPE_NORMAL = 1;
  static constexpr int32_t SEASONTYPE_PLAYOFF = 2;

  SportSeasonDataPtr data = std::make_shared<TNewsEventSportSeasonData>();
  // 1 while the season runs.
  int32_t started = 0;
  // 1 before Start and after Finish.
  int32_t finished = 1;
  // Match time of the last match played.
  int64_t updateTime = 0;
  // 1 first meetings, 2 second meetings; 0 when not running.
  int32_t part = 0;
  // The part whose end finishes the season.
  int32_t partMax = 2;
  // Made by Init.
  std::shared_ptr<TList> upcomingMatches;
  std::shared_ptr<TList> doneMatches;
  // Empty for a playoff season.
  String leagueGUID;
  String sportGUID;
  int32_t seasonType = SEASONTYPE_NORMAL;

  // "NewsEventSportSeason-" + id.
  String GenerateGUID() const override;

  // New empty match lists and the two GUIDs.
  virtual TNewsEventSportSeason& Init(StringView league, StringView sport);
  // Running from the time; every team of the line-up back to position 0 with fresh strengths.
  virtual void Start(int64_t time);
  virtual void Finish(int64_t time);
  virtual void InvalidateLeaderboard() { data->InvalidateLeaderboard(); }
  // The line-up, each team assigned to this season's league.
  virtual void SetTeams(const std::vector<SportTeamPtr>& lineUp);
  // Adds to the line-up only: both sides of a playoff keep their own leagues.
  virtual int32_t AddTeam(const SportTeamPtr& team) { return data->AddTeam(team); }
  virtual std::vector<SportTeamPtr> GetTeams() const { return data->GetTeams(); }
  // Over all played matches.
  virtual SportTeamPtr GetTeamAtRank(int32_t position) { return data->GetTeamAtRank(position, 0); }
  virtual int32_t GetTeamRank(const SportTeamPtr& team, int64_t time) {
    return data->GetTeamRank(team, time);
  }
  // RefreshRanks, then fresh strengths for every team of the line-up.
  virtual void RefreshTeamStats(int64_t time);
  // Every team on the board gets its position as currentRank.
  virtual void RefreshRanks(int64_t time);
  // The earliest upcoming match time; -1 when none is upcoming.
  virtual int64_t GetNextMatchTime() const;
  // The earliest done match time, else the earliest upcoming one; -1 when both lists are empty.
  virtual int64_t GetFirstMatchTime() const;
  // The latest upcoming match time; -1 when none is upcoming.
  virtual int64_t GetLastMatchTime() const;
  // teamCount × (teamCount - 1); -1 counts the line-up.
  virtual int32_t GetMatchCount(int32_t teamCount = -1) const;
  // The upcoming matches in list order from the minimum time on and, unless maximum is -1, up to it.
  virtual std::vector<SportMatchPtr> GetUpcomingMatches(int64_t minimum, int64_t maximum) const;
};

using SportSeasonPtr = std::shared_ptr<TNewsEventSportSeason>;

// The match of a list entry (null for anything else). Checked through the type records, which is
// much cheaper than a dynamic cast: updates look at every upcoming match.
inline TNewsEventSportMatch* MatchAt(const Value& entry) {
  const ObjectPtr& object = entry.Object();
  if (!object || !object->Type().Extends(TNewsEventSportMatch::StaticType())) return nullptr;
  return static_cast<TNewsEventSportMatch*>(object.get());
}
inline SportMatchPtr MatchOf(const Value& entry) {
  TNewsEventSportMatch* match = MatchAt(entry);
  return match ? SportMatchPtr(entry.Object(), match) : nullptr;
}

void InitModuleNewsEventSportSeason();
