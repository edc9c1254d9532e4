/*
 * Plays a sports match by drawing random goals and turns the outcome into scores, ranks and report
 * texts. Run fixes the duration, the goals of each side and the second of each goal. Final results
 * are then read from points, while live results count the goal entries up to a moment of playing
 * time. The lists teams and points share their index, called the side, and must stay the same
 * length. Ranks, winners and scores give 0 or -1 until the match has run.
 */
#include "game/news/newseventsportmatch.h"

#include <algorithm>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

namespace {

String JoinGoals(const std::vector<int32_t>& goals, StringView glue) {
  String text;
  for (std::size_t i = 0; i < goals.size(); ++i) {
    if (i) text += glue;
    text += IntToText(goals[i]);
  }
  return text;
}

// "000312": the second of playing time in six digits.
String SixDigits(int32_t second) {
  // The fixed width makes the text order of goal entries equal to their time order, which the sort
  // in FillScores needs.
  String digits = IntToText(second);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), u'0');
  return digits;
}

// Only a score of exactly 1 takes the singular; 0 takes the plural.
String PointWord(int32_t score) { return GetLocale(score == 1 ? u"SCORE_POINT" : u"SCORE_POINTS"); }

}  // namespace

// The order counts: FillScores spreads the goals over the adjusted duration and needs the totals
// in points. The state changes last, once the results are complete.
void TNewsEventSportMatch::Run() {
  AdjustDurationAndBreakTimes();
  CalculateTotalScore();
  FillScores();
  matchState = STATE_RUN;
}

// Adds up to 8 whole minutes to duration itself, so running the match again would lengthen it
// again. The old values of breakTimes are overwritten; only their number matters.
void TNewsEventSportMatch::AdjustDurationAndBreakTimes() {
  const int32_t extra = RandRangePower(0, 8, 0.3f) * 60;
  duration += extra;
  const auto n = static_cast<int32_t>(breakTimes.size());
  if (n < 1) return;
  const int32_t perPart = duration / n;
  const int32_t extraPerPart = extra / n;
  for (int32_t i = 0; i < n; ++i) {
    // Each entry builds on the one before, so the values are moments counted from the start of the
    // match, not lengths.
    breakTimes[i] = perPart + extraPerPart + (i > 0 ? breakTimes[i - 1] : 0);
  }
  // The last entry takes what the integer division dropped: 180 extra seconds over 7 parts give 25
  // each, and the missing 5 are added here.
  breakTimes[n - 1] += extra - extraPerPart * n;
}

void TNewsEventSportMatch::CalculateTotalScore() {
  points.resize(teams.size());
  for (int32_t& goals : points) goals = RandRangePower(0, 8, 0.18f);
}

void TNewsEventSportMatch::FillScores() {
  scoresArray.clear();
  for (std::size_t side = 0; side < points.size(); ++side) {
    for (int32_t goal = 0; goal < points[side]; ++goal) {
      // An entry is second, side, goals: "000312,1,1" is one goal for side 1 at second 312.
      scoresArray.push_back(SixDigits(RandRange(0, duration)) + u"," + IntToText(static_cast<int64_t>(side)) +
                            u",1");
    }
  }
  std::sort(scoresArray.begin(), scoresArray.end());
  // The joined text is the form that gets saved; scoresArray is not saved and is split from it
  // again in GetMatchScore.
  scores.clear();
  for (std::size_t i = 0; i < scoresArray.size(); ++i) {
    if (i) scores += u"|";
    scores += scoresArray[i];
  }
}

std::shared_ptr<TNewsEventSportMatch> TNewsEventSportMatch::CreateMatch() {
  return std::make_shared<TNewsEventSportMatch>();
}

// Adds a 0 to points as well, so both lists keep the same index.
void TNewsEventSportMatch::AddTeam(const SportTeamPtr& team) {
  teams.push_back(team);
  points.push_back(0);
}

void TNewsEventSportMatch::AddTeams(const std::vector<SportTeamPtr>& newTeams) {
  for (const SportTeamPtr& team : newTeams) AddTeam(team);
}

int64_t TNewsEventSportMatch::GetMatchEndTime() const {
  return WrappingAdd(WrappingAdd(matchTime, duration), GetTotalBreakTime());
}

int64_t TNewsEventSportMatch::GetTotalBreakTime() const {
  int64_t sum = 0;
  for (int32_t moment : breakTimes) sum += moment;
  return sum;
}

// A missing side counts as 0 goals, so the two-sided texts also work with fewer than two teams.
int32_t TNewsEventSportMatch::GoalsOf(std::size_t side) const {
  return side < points.size() ? points[side] : 0;
}

// Compares pointers; a null team gives -1 even if the list holds a null entry.
int32_t TNewsEventSportMatch::SideOf(const SportTeamPtr& team) const {
  if (!team) return -1;
  const auto found = std::find(teams.begin(), teams.end(), team);
  return found == teams.end() ? -1 : static_cast<int32_t>(found - teams.begin());
}

// A draw needs equal goals on all sides. With goals 2, 2 and 1 nobody has drawn: the first two
// both have rank 1 and get the winner score, although GetWinner gives -1.
int32_t TNewsEventSportMatch::GetScore(const SportTeamPtr& team) {
  if (!IsRun() || SideOf(team) < 0) return 0;
  const bool drawn =
      std::all_of(points.begin(), points.end(), [&](int32_t goals) { return goals == points[0]; });
  if (drawn) return GetDrawGameScore();
  return GetRank(team) == 1 ? GetWinnerScore() : GetLooserScore();
}

// One more than the number of sides with more goals, so equal sides share a rank: 3, 1 and 1 goals
// give ranks 1, 2 and 2.
int32_t TNewsEventSportMatch::GetRank(const SportTeamPtr& team) const {
  const int32_t side = SideOf(team);
  if (!IsRun() || side < 0) return 0;
  const int32_t goals = GoalsOf(static_cast<std::size_t>(side));
  return 1 + static_cast<int32_t>(
                 std::count_if(points.begin(), points.end(), [&](int32_t g) { return g > goals; }));
}

int32_t TNewsEventSportMatch::HasLooser() const {
  if (!IsRun()) return 0;
  return std::any_of(points.begin(), points.end(), [&](int32_t goals) { return goals != GoalsOf(0); }) ? 1
                                                                                                       : 0;
}

int32_t TNewsEventSportMatch::HasWinner() const { return IsRun() && GetWinner() != -1 ? 1 : 0; }

// Gives the index of the side, or -1 when the top is shared. A single team wins whatever its
// goals.
int32_t TNewsEventSportMatch::GetWinner() const {
  if (!IsRun()) return -1;
  if (teams.size() == 1) return 0;
  if (points.empty()) return -1;
  const auto best = std::max_element(points.begin(), points.end());
  if (std::count(points.begin(), points.end(), *best) > 1) return -1;
  return static_cast<int32_t>(best - points.begin());
}

String TNewsEventSportMatch::GetNameShort() const {
  String text;
  for (std::size_t i = 0; i < teams.size(); ++i) {
    // The separator depends on the position only, so a null team leaves its place empty between
    // the dashes.
    if (i) text += u" - ";
    if (teams[i]) text += teams[i]->GetTeamNameShort();
  }
  return text;
}

String TNewsEventSportMatch::GetLiveReportShort(StringView, int64_t) {
  return u"override GetLiveReportShort()";
}

String TNewsEventSportMatch::GetReportShort(StringView) { return u"override GetReportShort()"; }

// Turns world time into playing time; a negative time means now, and a time before the start gives
// 0. With breaks at 2700 and 5400 lasting 900, 3000 seconds after the start gives 2700, as the
// clock stands still, and 4000 gives 4000 - 900 = 3100.
int64_t TNewsEventSportMatch::GetMatchTimeGone(int64_t time) const {
  if (time < 0) time = TruncToLong(GetWorldTime().GetTimeGone());
  const int64_t elapsed = std::max<int64_t>(0, WrappingSubtract(time, matchTime));
  // The breaks are moments of playing time: each one passed lies later in world time by the
  // breaks before it.
  int64_t paused = 0;
  for (int32_t moment : breakTimes) {
    const int64_t breakStart = moment + paused;
    if (elapsed < breakStart) break;
    if (breakStart + breakDuration >= elapsed) return moment;
    paused += breakDuration;
  }
  return elapsed - paused;
}

// Told from the view of the first team, whose club name also picks the singular or plural form. A
// home win with a singular name gives the key "SPORT_TEAMREPORT_MATCHWIN_S".
String TNewsEventSportMatch::GetMatchResultText() const {
  const String form = !teams.empty() && teams[0] && teams[0]->clubNameSingular ? u"S" : u"P";
  const int32_t home = GoalsOf(0), guests = GoalsOf(1);
  const String outcome = home > guests ? u"MATCHWIN_" : (home < guests ? u"MATCHLOOSE_" : u"MATCHDRAW_");
  const String general = u"SPORT_TEAMREPORT_" + outcome + form;
  if (sportName.empty()) return GetRandomLocale(general);
  return GetRandomLocale2({u"SPORT_" + sportName + u"_TEAMREPORT_" + outcome + form, general});
}

// The time is in seconds of playing time, and a goal scored exactly then counts. Entries with
// fewer than three fields or an unknown side are ignored.
std::vector<int32_t> TNewsEventSportMatch::GetMatchScore(int64_t time) {
  if (scoresArray.empty() && !scores.empty()) scoresArray = SplitText(scores, u'|');
  std::vector<int32_t> goals(teams.size(), 0);
  for (const String& entry : scoresArray) {
    const std::vector<String> fields = SplitText(entry, u',');
    if (fields.size() < 3 || TextToLong(fields[0]) > time) continue;
    const int32_t side = TextToInt(fields[1]);
    if (side >= 0 && side < static_cast<int32_t>(goals.size())) goals[side] += TextToInt(fields[2]);
  }
  return goals;
}

String TNewsEventSportMatch::GetFinalScoreText() { return JoinGoals(points, u":"); }

String TNewsEventSportMatch::ReplacePlaceholders(StringView source) {
  String text(source);
  // Comes first, so that placeholders inside the inserted result text are filled by the steps
  // below.
  ReplacePlaceholderWhenPresent(text, u"%MATCHRESULT%", [&] { return GetMatchResultText(); });
  for (std::size_t i = 1; i <= teams.size(); ++i) {
    const String number = IntToText(static_cast<int64_t>(i));
    // The closing percent sign keeps team 1 apart from team 10.
    const String withText = u"%MATCHSCORE" + number + u"TEXT%", plain = u"%MATCHSCORE" + number + u"%";
    if (text.find(withText) == String::npos && text.find(plain) == String::npos) continue;
    const int32_t score = GetScore(teams[i - 1]);
    ReplacePlaceholderWhenPresent(text, withText, [&] { return IntToText(score) + u" " + PointWord(score); });
    ReplacePlaceholderWhenPresent(text, plain, [&] { return IntToText(score); });
  }
  // The draw score is asked only where a text names it: some sports have no draws and raise. A
  // text of the data that names it anyway keeps its placeholders, so that a language file cannot
  // end the program.
  const auto replaceScore = [&](StringView name, int32_t (TNewsEventSportMatch::*score)()) {
    const String plain = u"%" + String(name) + u"%", withText = u"%" + String(name) + u"TEXT%";
    if (text.find(plain) == String::npos && text.find(withText) == String::npos) return;
    int32_t value = 0;
    try {
      value = (this->*score)();
    } catch (const Exception& error) {
      TLogger::Log(u"TNewsEventSportMatch.ReplacePlaceholders()",
                   u"\"%" + String(name) + u"%\" left in the text: " + error.Message(), LOG_WARNING);
      return;
    }
    ReplacePlaceholderWhenPresent(text, plain, [&] { return IntToText(value); });
    ReplacePlaceholderWhenPresent(text, withText, [&] { return IntToText(value) + u" " + PointWord(value); });
  };
  replaceScore(u"MATCHSCOREMAX", &TNewsEventSportMatch::GetWinnerScore);
  replaceScore(u"MATCHSCOREDRAWGAME", &TNewsEventSportMatch::GetDrawGameScore);
  ReplacePlaceholderWhenPresent(text, u"%MATCHKIND%", [&] {
    return RandRange(0, 10) < 7 ? GetRandomLocale(u"SPORT_TEAMREPORT_MATCHKIND") : String();
  });
  for (std::size_t i = 1; i <= teams.size(); ++i) {
    const String number = IntToText(static_cast<int64_t>(i));
    // Tests only the beginning of the placeholder, since more text can follow the number.
    if (teams[i - 1] && text.find(u"%TEAM" + number) != String::npos)
      teams[i - 1]->FillPlaceholders(text, number);
  }
  ReplacePlaceholderWhenPresent(text, u"%FINALSCORE%", [&] { return GetFinalScoreText(); });
  ReplacePlaceholderWhenPresent(text, u"%PLAYTIMEMINUTES%", [&] { return IntToText(duration / 60); });
  // An empty replacement, such as a match kind left out, can leave two spaces in a row.
  return ReplaceAll(TrimText(text), u"  ", u" ");
}

// The capital is set after filling, because the text may begin with a placeholder.
String TNewsEventSportMatch::KindReport() {
  return StringHelper::UCFirst(ReplacePlaceholders(GetLocale(u"SPORT_TEAMREPORT_MATCHRESULT")), 1, 1);
}

// Gives "AAA [2 : 1] BBB". Any mode other than "INITIALS" uses the short team names.
String TNewsEventSportMatch::ScoreLine(StringView mode, const std::vector<int32_t>& goals) const {
  const auto nameOf = [&](std::size_t side) -> String {
    if (side >= teams.size() || !teams[side]) return String();
    return mode == u"INITIALS" ? teams[side]->GetTeamInitials() : teams[side]->GetTeamNameShort();
  };
  const auto goalsOf = [&](std::size_t side) { return side < goals.size() ? goals[side] : 0; };
  return nameOf(0) + u" [" + IntToText(goalsOf(0)) + u" : " + IntToText(goalsOf(1)) + u"] " + nameOf(1);
}

// Expects world time and converts it, as the goal entries are kept in playing time.
String TNewsEventSportMatch::KindLiveReportShort(StringView mode, int64_t time) {
  return ScoreLine(mode, GetMatchScore(GetMatchTimeGone(time)));
}

String TNewsEventSportMatch::KindReportShort(StringView mode) { return ScoreLine(mode, points); }

String TNewsEventSportMatch::KindFinalScoreText() {
  // The qualified call stays with the base form, so an override of GetFinalScoreText that uses
  // this method does not call itself.
  const String final = TNewsEventSportMatch::GetFinalScoreText();
  if (std::none_of(points.begin(), points.end(), [](int32_t goals) { return goals > 0; })) return final;
  // Adds the score at half of the duration, as in "2:1 (1:0)"; a match without goals returned
  // above with the plain score.
  return final + u" (" + JoinGoals(GetMatchScore(duration / 2), u":") + u")";
}

void InitModuleNewsEventSportMatch() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleNewsEventSportTeam();
  InitModuleWorldTime();
  InitModuleStringHelper();
  InitModuleLogger();
  using M = TNewsEventSportMatch;
  RegisterType<M>()
      .Constant(u"STATE_NORMAL", M::STATE_NORMAL)
      .Constant(u"STATE_RUN", M::STATE_RUN)
      .Field(u"teams", &M::teams)
      .Field(u"points", &M::points)
      .Field(u"scores", &M::scores)
      .Field(u"scoresArray", &M::scoresArray, u"nosave")
      .Field(u"duration", &M::duration)
      .Field(u"matchTime", &M::matchTime)
      .Field(u"breakTimes", &M::breakTimes)
      .Field(u"breakDuration", &M::breakDuration)
      .Field(u"sportName", &M::sportName)
      .Field(u"matchNumber", &M::matchNumber)
      .Field(u"matchState", &M::matchState)
      .Method(u"Run", &M::Run)
      .Method(u"AdjustDurationAndBreakTimes", &M::AdjustDurationAndBreakTimes)
      .Method(u"CalculateTotalScore", &M::CalculateTotalScore)
      .Method(u"FillScores", &M::FillScores)
      .Function(u"CreateMatch", &M::CreateMatch)
      .Method(u"AddTeam", &M::AddTeam)
      .Method(u"AddTeams", &M::AddTeams)
      .Method(u"SetMatchTime", &M::SetMatchTime)
      .Method(u"GetMatchTime", &M::GetMatchTime)
      .Method(u"GetMatchEndTime", &M::GetMatchEndTime)
      .Method(u"GetTotalBreakTime", &M::GetTotalBreakTime)
      .Method(u"GetScore", &M::GetScore)
      .Method(u"GetRank", &M::GetRank)
      .Method(u"IsRun", &M::IsRun)
      .Method(u"HasLooser", &M::HasLooser)
      .Method(u"HasWinner", &M::HasWinner)
      .Method(u"GetWinner", &M::GetWinner)
      .Method(u"GetWinnerScore", &M::GetWinnerScore)
      .Method(u"GetDrawGameScore", &M::GetDrawGameScore)
      .Method(u"GetLooserScore", &M::GetLooserScore)
      .Method(u"GetNameShort", &M::GetNameShort)
      .Method(u"GetReport", &M::GetReport)
      .Method(u"GetLiveReportShort", &M::GetLiveReportShort)
      .Method(u"GetReportShort", &M::GetReportShort)
      .Method(u"GetMatchTimeGone", &M::GetMatchTimeGone)
      .Method(u"GetMatchResultText", &M::GetMatchResultText)
      .Method(u"GetMatchScore", &M::GetMatchScore)
      .Method(u"GetFinalScoreText", &M::GetFinalScoreText)
      .Method(u"ReplacePlaceholders", &M::ReplacePlaceholders);
}
