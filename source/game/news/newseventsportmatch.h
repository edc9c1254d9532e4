// One match of the simulated sports, settled at once when its league or the playoffs run it: extra
// time, the goals per side and a time line of the goals are drawn from the seeded generator, so
// that a live programme can show the score at any playing second and the news can report the
// result through localized templates.
//
// The time line ("scores") is the goals joined with "|", each "second,side,points" with the second
// written in six digits and the entries sorted as text: "000312,1,1|004077,0,1" is a goal of the
// guests at second 312 and one of the home side at second 4077. Entries with fewer than three
// fields or a side outside the match are ignored.
//
// Extending: a sport's match kind sets its sportName, duration and breaks in its constructor,
// overrides the scoring (CalculateTotalScore) and the league points (GetWinnerScore,
// GetDrawGameScore, GetLooserScore) where they differ, and gives its report lines through the
// shared forms of the kinds, e.g.
//
//   class TNewsEventSportMatch_Curling : public TNewsEventSportMatch {
//     ZEVRA_TYPE(TNewsEventSportMatch_Curling, TNewsEventSportMatch)
//     TNewsEventSportMatch_Curling() { sportName = u"CURLING"; }
//     String GetReport() override { return KindReport(); }
//     String GetReportShort(StringView mode) override { return KindReportShort(mode); }
//     String GetLiveReportShort(StringView mode, int64_t time) override { return KindLiveReportShort(mode,
//     time); } String GetFinalScoreText() override { return KindFinalScoreText(); }
//   };
#pragma once

#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/news/newseventsportteam.h"

class TNewsEventSportMatch : public TGameObject {
  ZEVRA_TYPE(TNewsEventSportMatch, TGameObject)

  static constexpr int32_t STATE_NORMAL = 0;
  static constexpr int32_t STATE_RUN = 1;

  // Index 0 is the home side, 1 the guests.
  std::vector<SportTeamPtr> teams;
  // Final goals per side, same index as teams.
  std::vector<int32_t> points;
  // The scoring time line (format above).
  String scores;
  // The time line split into entries; a cache, not saved.
  std::vector<String> scoresArray;
  // Playing time in seconds.
  int32_t duration = 5400;
  // World time of the kick-off.
  int64_t matchTime = 0;
  // Moments of the breaks in seconds of playing time.
  std::vector<int32_t> breakTimes{2700};
  int32_t breakDuration = 900;
  // The sport's key in text keys ("SOCCER"); empty in the base.
  String sportName;
  // Index of the match in its season's plan.
  int32_t matchNumber = 0;
  int32_t matchState = STATE_NORMAL;

  // Settles the match: AdjustDurationAndBreakTimes, CalculateTotalScore, FillScores, then STATE_RUN.
  virtual void Run();
  // Adds 0 to 8 minutes of extra time (favouring few) and spreads the breaks over the new duration.
  virtual void AdjustDurationAndBreakTimes();
  // Draws every side's goals (0 to 8, favouring few); the sides' strengths play no part.
  virtual void CalculateTotalScore();
  // Rebuilds the time line: every goal at a second drawn from 0 to the duration.
  virtual void FillScores();
  static std::shared_ptr<TNewsEventSportMatch> CreateMatch();
  virtual void AddTeam(const SportTeamPtr& team);
  virtual void AddTeams(const std::vector<SportTeamPtr>& newTeams);
  virtual void SetMatchTime(int64_t time) { matchTime = time; }
  virtual int64_t GetMatchTime() const { return matchTime; }
  // Kick-off + duration + GetTotalBreakTime.
  virtual int64_t GetMatchEndTime() const;
  // The sum of the break moments (not of the break lengths).
  virtual int64_t GetTotalBreakTime() const;
  // The league points the team earns from this match: 0 before the run and for a team not in it.
  virtual int32_t GetScore(const SportTeamPtr& team);
  // 0 before the run and for a team not in it; else 1 + the sides with more goals.
  virtual int32_t GetRank(const SportTeamPtr& team) const;
  virtual int32_t IsRun() const { return matchState == STATE_RUN ? 1 : 0; }
  virtual int32_t HasLooser() const;
  virtual int32_t HasWinner() const;
  // The side with the most goals; -1 before the run or on a tie for the most, 0 with one side.
  virtual int32_t GetWinner() const;
  virtual int32_t GetWinnerScore() { return 2; }
  virtual int32_t GetDrawGameScore() { return 1; }
  virtual int32_t GetLooserScore() { return 0; }
  // The sides' short names joined with " - ".
  virtual String GetNameShort() const;
  // The kinds give the report lines; the base names the missing override.
  virtual String GetReport() { return u"override GetReport()"; }
  virtual String GetLiveReportShort(StringView mode, int64_t time);
  virtual String GetReportShort(StringView mode);
  // Seconds of playing time reached at the world time (-1 now); the clock stands during a break.
  virtual int64_t GetMatchTimeGone(int64_t time) const;
  // A random variant of the win, loss or draw text of the home side, in its singular or plural form.
  virtual String GetMatchResultText() const;
  // The goals per side counted up to that second of playing time.
  virtual std::vector<int32_t> GetMatchScore(int64_t time);
  // The goals joined with ":".
  virtual String GetFinalScoreText();
  // The match's and its teams' placeholders replaced, trimmed, double blanks made single.
  virtual String ReplacePlaceholders(StringView text);

 protected:
  // The report lines every sport's kind shares.
  // "SPORT_TEAMREPORT_MATCHRESULT" with the placeholders replaced, its first letter upper-cased.
  String KindReport();
  // "home [g : g] guest" at that world time; mode "INITIALS" names the sides by initials.
  String KindLiveReportShort(StringView mode, int64_t time);
  // The same with the final goals.
  String KindReportShort(StringView mode);
  // The final goals with the half-time goals in brackets, "2:1 (1:0)"; "0:0" without goals.
  String KindFinalScoreText();

 private:
  String ScoreLine(StringView mode, const std::vector<int32_t>& goals) const;
  int32_t GoalsOf(std::size_t side) const;
  int32_t SideOf(const SportTeamPtr& team) const;
};

using SportMatchPtr = std::shared_ptr<TNewsEventSportMatch>;

void InitModuleNewsEventSportMatch();
