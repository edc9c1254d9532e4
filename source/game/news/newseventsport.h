// A simulated sport: an ordered list of leagues (index 0 the top league) that play their seasons
// side by side, and the playoffs between neighbouring leagues that decide who goes up and down.
//
// One step of a sport (Update): every league plays its due matches; once all leagues have finished
// their season the sport makes one playoff season per pair of neighbouring leagues (the
// second-to-last of the upper league against the second of the lower one, two matches on the upper
// league's slots from the next day on) and plays it; when the last playoff match is played the
// line-ups of the next season are fixed and the next season starts in the same step:
//   - the last team of a league and the first of the league below change places;
//   - a playoff won by the lower league's team exchanges the two playoff teams as well; a playoff
//     won by the upper team (a tie counts as such) changes nothing.
// A league without a line-up raises "next season teams missing" when the season starts; the sport
// lets the error through to its caller.
//
// Events (sender the sport; "time" values are numbers):
//
//   "Sport.AddLeague"          "league"
//   "Sport.StartSeason"        "time"
//   "Sport.FinishSeason"       none
//   "Sport.StartPlayoffs"      "time"
//   "Sport.FinishPlayoffs"     "time"
//   "Sport.Playoffs.RunMatch"  "matchTime", "match", "season", "leagueIndex" (the upper league)
//
// CreateMatchSets is the round robin every league kind fills its plan with: each team meets every
// other team twice, the second half of the plan holding the pairings of the first with home and
// away exchanged. An odd line-up gets a filler team; the entries that pair a team with it stay
// empty. Every match gets the index of its entry as matchNumber.
//
// Extending: a sport's kind names itself, builds its leagues and makes its own match kind:
//
//   class TNewsEventSport_Curling : public TNewsEventSport {
//     ZEVRA_TYPE(TNewsEventSport_Curling, TNewsEventSport)
//     TNewsEventSport_Curling() { name = u"CURLING"; }
//     void CreateDefaultLeagues() override { /* AddLeague(...) for every league, top first */ }
//     SportMatchPtr CreateMatch() const override { return std::make_shared<TNewsEventSportMatch_Curling>(); }
//   };
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/news/newseventsportleague.h"

class TData;

class TNewsEventSport : public TGameObject {
  ZEVRA_TYPE(TNewsEventSport, TGameObject)

  using MatchFactory = std::function<SportMatchPtr()>;

  static constexpr int32_t PLAYOFFS_NONE = 0;
  static constexpr int32_t PLAYOFFS_RUNNING = 1;
  static constexpr int32_t PLAYOFFS_FINISHED = 2;

  // Index 0 is the top league; each league also knows its position (_leaguesIndex).
  std::vector<SportLeaguePtr> leagues;
  // 0 none, 1 running, 2 finished.
  int32_t playoffsState = PLAYOFFS_NONE;
  // Entry i is the playoff between league i and league i + 1; empty where a league lacked a team.
  std::vector<SportSeasonPtr> playoffSeasons;
  // World time (seconds) at which the playoffs were made.
  int64_t playOffStartTime = 0;
  // Reset by Initialize; nothing sets another value.
  int64_t playOffEndTime = 0;
  // The sport's key in text keys: "unknown" here, the kinds name themselves.
  String name = u"unknown";

  // "NewsEventSport-" + id.
  String GenerateGUID() const override;

  // No leagues, no playoffs; returns the sport.
  virtual TNewsEventSport& Initialize();
  // The kinds build their leagues; here it only says so on the console.
  virtual void CreateDefaultLeagues();
  // One step: the leagues' due matches, then the playoffs and the next season when their time has
  // come (see above).
  virtual void Update();
  // Plays the due playoff matches; 1 while any playoff match is still to play.
  virtual int32_t UpdatePlayoffs();
  virtual void StartPlayoffs();
  // Fixes the next season's line-ups by the final positions and the playoff results.
  virtual void FinishPlayoffs();
  virtual void CreatePlayoffSeasons();
  // Each playoff's matches on the upper league's slots, one per slot, from the time on.
  virtual void AssignPlayoffTimes(int64_t time);
  // Every league's season from the time (0 now); the playoffs are due again at its end.
  virtual void StartSeason(int64_t time);
  virtual void FinishSeason();
  virtual int32_t ReadyForNextSeason() const;
  // 1 when every league's season has started (finished); also 1 without leagues.
  virtual int32_t IsSeasonStarted() const;
  virtual int32_t IsSeasonFinished() const;
  virtual int32_t ArePlayoffsRunning() const { return playoffsState == PLAYOFFS_RUNNING ? 1 : 0; }
  virtual int32_t ArePlayoffsFinished() const { return playoffsState == PLAYOFFS_FINISHED ? 1 : 0; }

  // Appends the league, gives it this sport's GUID and its position, files it in the collection
  // and triggers "Sport.AddLeague"; null adds nothing. Returns the sport.
  virtual TNewsEventSport& AddLeague(const SportLeaguePtr& league);
  virtual int32_t ContainsLeague(const SportLeaguePtr& league) const;
  // Null outside 0 to count - 1.
  virtual SportLeaguePtr GetLeagueAtIndex(int32_t index) const;
  virtual SportLeaguePtr GetLeagueByGUID(StringView guid) const;
  // The match's own lines; the empty text for null.
  virtual String GetMatchNameShort(const SportMatchPtr& match) const;
  virtual String GetMatchReport(const SportMatchPtr& match) const;

  // Over the leagues: the earliest next (first) match time and the latest last one; -1 when no
  // league has one.
  virtual int64_t GetNextMatchTime() const;
  virtual int64_t GetFirstMatchTime() const;
  virtual int64_t GetLastMatchTime() const;
  // The leagues' (the playoffs') upcoming matches in the time range, in league order; maximum -1 is
  // open.
  virtual std::vector<SportMatchPtr> GetUpcomingMatches(int64_t minimum, int64_t maximum) const;
  virtual std::vector<SportMatchPtr> GetUpcomingPlayoffMatches(int64_t minimum, int64_t maximum) const;

  // Fills the plan with the double round robin of the teams (see above), growing a shorter plan to
  // n × (n - 1) entries for the line-up raised to an even count n; matchCount is the caller's count
  // of the season's matches and sizes nothing. A null factory makes base matches.
  static void CreateMatchSets(int32_t matchCount, const std::vector<SportTeamPtr>& teams,
                              std::vector<SportMatchPtr>& plan, const MatchFactory& factory = nullptr);
  // Null here: matches are found through the sports collection.
  virtual SportMatchPtr GetMatchByGUID(StringView) const { return nullptr; }
  // A new match of the sport's kind: the playoffs' factory.
  virtual SportMatchPtr CreateMatch() const;

 protected:
  // The forms the kinds share for building their leagues from the country map.
  using TeamMaker = std::function<SportTeamPtr(const TData& teamRecord, const String& city)>;
  using LeagueMaker = std::function<SportLeaguePtr(int32_t index, const std::vector<SportTeamPtr>& teams)>;
  // The map's record of the sport (GetSportData), an empty record without one.
  static std::shared_ptr<TData> MapSportRecord(const String& key);
  // count leagues of teamsPerLeague clubs each, top first, from the record's "league" + n and their
  // "team" + m records. A club without a name gets a generated city that no other club of the call
  // has (1000 attempts, then "unknown-<ms>-<number>"); makeTeam gets the club's record and its
  // city (the record's "city", else that name) and the new club is given its base strengths for
  // the league's level and persons per club (the first the trainer, the others the members).
  void AddLeaguesFromRecord(const TData& record, int32_t count, int32_t teamsPerLeague, int32_t persons,
                            const TeamMaker& makeTeam, const LeagueMaker& makeLeague);
  // The kinds' CreateDefaultLeagues: createLeagues with the map record's "leagueCount" (4 without
  // one), then league n - 1 named by the record's "league" + n: "name" and "nameShort", by default
  // n + ". Liga" and n + ". L".
  void CreateLeaguesFromMap(const String& key, const std::function<void(int32_t count)>& createLeagues);
  // A new club with city, name and name initials: an empty city takes the name and an empty name
  // the city; empty initials are the first letters of the name's "|" parts; "|" is then removed.
  static SportTeamPtr NewTeam(StringView city, StringView name, StringView nameInitials);
  // 1 unless the club word's parts name a form (third part) other than "s".
  static int32_t IsSingularForm(const std::vector<String>& parts);

 private:
  void Trigger(StringView trigger, const std::shared_ptr<TData>& data);
  void TriggerWithTime(StringView trigger, int64_t time);
};

using SportPtr = std::shared_ptr<TNewsEventSport>;

void InitModuleNewsEventSport();
