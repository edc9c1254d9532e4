// One division of a sport. A league keeps the line-up of its next season, places every match of a
// season's plan on its weekly time slots, plays the matches whose time has come and reports each
// step through events (sender the league; "time" values are numbers):
//
//   "SportLeague.StartSeason"        "time"                          the start time
//   "SportLeague.FinishSeason"       "time"                          the season's updateTime
//   "SportLeague.StartSeasonPart"    "part", "time"                  the season's updateTime
//   "SportLeague.FinishSeasonPart"   "part", "time"                  the season's updateTime
//   "SportLeague.RunMatch"           "matchTime", "match", "season"
//   "SportLeague.FinishMatchGroup"   "matches" (an array of the matches of the step),
//                                    "time" (the latest of their times), "season"
//
// The five callbacks (_onRunMatch, ...) run just before their events; they are not saved, and one
// that holds the league itself keeps it alive.
//
// A season has two parts: part 1 ends with the match that leaves as many matches to play as were
// played, part 2 starts with the next one and its end finishes the season. Slots are "weekday_hour"
// texts (weekday 0 to 6 as the world clock counts them); every match starts five minutes past the
// hour. From 21 December on a start moves to the first slot on or after 5 February, except for the
// first start of a season and where the winter break is ignored. A league without slots has no
// start time: GetNextMatchStartTime gives -1 and the matches stay untimed, so Update never plays
// them.
//
// Extending: a sport's league kind builds its season's matches in Custom_CreateUpcomingMatches
// (filling the plan the league made), and usually starts on a calendar date and shares a slot among
// several matches through the forms the kinds share:
//
//   class TNewsEventSportLeague_Curling : public TNewsEventSportLeague {
//     ZEVRA_TYPE(TNewsEventSportLeague_Curling, TNewsEventSportLeague)
//     void Custom_CreateUpcomingMatches() override { /* fill currentSeason->data->matchPlan */ }
//     int64_t GetSeasonStartTime(int64_t time) override { return SeasonStartDate(time); }
//     void AssignMatchTimes(const SportSeasonPtr& season, int64_t time, int32_t onePerSlot) override {
//       AssignMatchTimesBySlotGroups(season, time, onePerSlot);
//     }
//   };
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/news/newseventsportseason.h"

class TNewsEventSport;
class TData;

class TNewsEventSportLeague : public TGameObject {
  ZEVRA_TYPE(TNewsEventSportLeague, TGameObject)

  using LeagueCallback = std::function<void(TNewsEventSportLeague& league)>;
  using MatchCallback = std::function<void(TNewsEventSportLeague& league, const SportMatchPtr& match)>;
  using PartCallback = std::function<void(TNewsEventSportLeague& league, int32_t part)>;

  String name;
  String nameShort;
  // Weekly match start slots, "weekday_hour", tried in list order.
  std::vector<String> timeSlots{u"0_14", u"0_20", u"2_14", u"2_20", u"4_14", u"4_20", u"5_14", u"5_20"};
  // 1 from a season's start to its first computed match start: no winter break for that one.
  int32_t seasonJustBegun = 0;
  // The season start date of the kinds.
  int32_t seasonStartMonth = 8;
  int32_t seasonStartDay = 14;
  // Matches sharing one start time in the kinds' schedule.
  int32_t matchesPerTimeSlot = 2;
  // The data of every finished season, oldest first.
  std::vector<SportSeasonDataPtr> pastSeasons;
  // The season being played or last played.
  SportSeasonPtr currentSeason;
  std::vector<SportTeamPtr> nextSeasonTeams;
  String sportGUID;
  // Position in the sport, 0 the top league.
  int32_t _leaguesIndex = 0;
  MatchCallback _onRunMatch;
  LeagueCallback _onStartSeason;
  LeagueCallback _onFinishSeason;
  PartCallback _onFinishSeasonPart;
  PartCallback _onStartSeasonPart;

  virtual TNewsEventSportLeague& Init(StringView leagueName, StringView leagueNameShort,
                                      const std::vector<SportTeamPtr>& teams);
  // Next-season line-up: the position or -1; replace (0 when old is absent), add (0 for null),
  // remove.
  virtual int32_t GetNextSeasonTeamIndex(const SportTeamPtr& team) const;
  virtual int32_t ReplaceNextSeasonTeam(const SportTeamPtr& oldTeam, const SportTeamPtr& newTeam);
  virtual int32_t AddNextSeasonTeam(const SportTeamPtr& team);
  virtual void RemoveNextSeasonTeam(const SportTeamPtr& team);
  // The current season's; -1 without one.
  virtual int64_t GetNextMatchTime() const;
  virtual int64_t GetFirstMatchTime() const;
  virtual int64_t GetLastMatchTime() const;
  // The start of the first slot after the time (0 now); -1 without slots.
  virtual int64_t GetNextMatchStartTime(int64_t time, int32_t ignoreWinterBreak);
  virtual int32_t GetDoneMatchesCount() const;
  virtual int32_t GetUpcomingMatchesCount() const;
  virtual SportSeasonPtr GetCurrentSeason() const { return currentSeason; }
  // The sport of sportGUID from the sports collection; null when sportGUID is empty.
  virtual std::shared_ptr<TNewsEventSport> GetSport() const;
  // Plays every timed upcoming match whose time lies before now (the argument does not change
  // which); the number played, 0 once the last match was played.
  virtual int32_t Update(int64_t time);
  // Moves the current season to the past ones and starts a new one from the time (0 now) with the
  // next-season line-up; raises "next season teams missing" without one, keeping the new season.
  virtual void StartSeason(int64_t time);
  virtual void FinishSeason();
  virtual int32_t StartSeasonPart(int32_t part);
  virtual int32_t FinishSeasonPart(int32_t part);
  virtual int32_t IsSeasonStarted() const;
  virtual int32_t IsSeasonFinished() const;
  // done / (done + upcoming); 1 when nothing is upcoming, 0 without a season or before the first.
  virtual float GetMatchProgress() const;
  virtual int32_t GetTeamCount() const;
  virtual int32_t GetMatchCount() const;
  virtual std::vector<SportMatchPtr> GetUpcomingMatches(int64_t minimum, int64_t maximum) const;
  // Sizes an empty plan for the line-up (raised to an even count), lets the kind fill it and
  // queues and registers its matches.
  virtual void CreateUpcomingMatches();
  // The kinds fill currentSeason's plan; nothing here.
  virtual void Custom_CreateUpcomingMatches() {}
  // The time itself here; the kinds start on their calendar date (SeasonStartDate).
  virtual int64_t GetSeasonStartTime(int64_t time) { return time; }
  // One match per slot from the time (0: the next slot from now), in plan order.
  virtual void AssignMatchTimes(const SportSeasonPtr& season, int64_t time, int32_t onePerSlot);
  // Null first, then by match time.
  static int32_t SortMatchesByTime(const SportMatchPtr& a, const SportMatchPtr& b);
  // 1 when played: a null match, no season or a finished one play nothing. A time other than -1
  // becomes the match's time.
  virtual int32_t RunMatch(const SportMatchPtr& match, int64_t time);
  virtual SportMatchPtr GetLastMatch() const;
  virtual SportMatchPtr GetNextMatch() const;
  virtual std::vector<SportLeagueRankPtr> GetLeaderboard(int64_t time) const;

 protected:
  // The kinds' season start: the calendar date seasonStartMonth / seasonStartDay of the time's year.
  int64_t SeasonStartDate(int64_t time) const;
  // The kinds' schedule: a null season means the current one; the non-empty plan entries in order,
  // matchesPerTimeSlot of them on each slot (one with onePerSlot).
  void AssignMatchTimesBySlotGroups(const SportSeasonPtr& season, int64_t time, int32_t onePerSlot);

 private:
  void Trigger(StringView trigger, const std::shared_ptr<TData>& data);
  std::shared_ptr<TData> PartData(int32_t part) const;
};

using SportLeaguePtr = std::shared_ptr<TNewsEventSportLeague>;

void InitModuleNewsEventSportLeague();
