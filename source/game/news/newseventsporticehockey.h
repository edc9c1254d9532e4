// Ice hockey, the second simulated sport, built like soccer (newseventsportsoccer.h) from the map's
// "icehockey" record, whose team records may also hold a "suffix". It differs in:
//   - the club names: a random club gets either a prefix ("Tiger Berlin") or a suffix ("Berlin
//     Sharks") from two tables used at the same random index;
//   - ten persons per club;
//   - the calendar: from 16 September on, no winter break; the top league plays at 15:05 and
//     19:05 on weekdays 1, 3 and 6, the lower leagues at 14:05 and 18:05 on weekdays 2, 4 and 0,
//     listed in that order, so that a start found from weekday 0, 1 or 2 lies on weekday 2 or 4;
//   - the match: three periods of 1200 s with two breaks, no draws (a tie gets one more goal for a
//     random side) and league points by the kind of win (scoreType 0: 3 and 0, else 2 and 1).
// Asked for its draw score the match raises "Drawgame in IceHockey sim - not allowed"; the report
// texts leave a draw-score placeholder as it stands (with a warning in the log).
#pragma once

#include <array>
#include <memory>

#include "game/news/newseventsport.h"

class TNewsEventSportMatch_IceHockey : public TNewsEventSportMatch {
  ZEVRA_TYPE(TNewsEventSportMatch_IceHockey, TNewsEventSportMatch)

  TNewsEventSportMatch_IceHockey();

  // 0: the winner gets 3 points and the loser 0; 1 or 2: 2 and 1.
  int32_t scoreType = 0;

  static std::shared_ptr<TNewsEventSportMatch_IceHockey> CreateMatch() {
    return std::make_shared<TNewsEventSportMatch_IceHockey>();
  }
  // Goals 0 to 8 (favouring few, less than in soccer), the kind of win, and a tie broken by one
  // more goal for a random side.
  void CalculateTotalScore() override;
  // Kick-off + duration + the break moments + half the duration: kick-off + 5400 s before the run.
  int64_t GetMatchEndTime() const override;
  int32_t GetWinnerScore() override { return scoreType == 0 ? 3 : 2; }
  // Raises: ice hockey has no draws.
  int32_t GetDrawGameScore() override;
  int32_t GetLooserScore() override { return scoreType == 0 ? 0 : 1; }
  String GetReport() override { return KindReport(); }
  String GetLiveReportShort(StringView mode, int64_t time) override {
    return KindLiveReportShort(mode, time);
  }
  String GetReportShort(StringView mode) override { return KindReportShort(mode); }
  String GetFinalScoreText() override { return KindFinalScoreText(); }
};

class TNewsEventSportLeague_IceHockey : public TNewsEventSportLeague {
  ZEVRA_TYPE(TNewsEventSportLeague_IceHockey, TNewsEventSportLeague)

  TNewsEventSportLeague_IceHockey() {
    seasonStartMonth = 9;
    seasonStartDay = 16;
    matchesPerTimeSlot = 3;
  }

  // The double round robin of ice hockey matches.
  void Custom_CreateUpcomingMatches() override;
  int64_t GetSeasonStartTime(int64_t time) override { return SeasonStartDate(time); }
  void AssignMatchTimes(const SportSeasonPtr& season, int64_t time, int32_t onePerSlot) override {
    AssignMatchTimesBySlotGroups(season, time, onePerSlot);
  }
  // The base's start, always without winter break.
  int64_t GetNextMatchStartTime(int64_t time, int32_t ignoreWinterBreak) override;
};

class TNewsEventSport_IceHockey : public TNewsEventSport {
  ZEVRA_TYPE(TNewsEventSport_IceHockey, TNewsEventSport)

  // Club word, initials and form joined by "|", or empty; entry i of both tables goes together.
  static const std::array<const char16_t*, 16> kClubPrefixes;
  static const std::array<const char16_t*, 16> kClubSuffixes;
  static constexpr int32_t kTeamsPerLeague = 4;

  TNewsEventSport_IceHockey() { name = u"ICEHOCKEY"; }

  // CreateLeagues with the map record's "leagueCount" (4 without one), then the leagues' names.
  void CreateDefaultLeagues() override;
  SportMatchPtr CreateMatch() const override { return TNewsEventSportMatch_IceHockey::CreateMatch(); }
  // With an empty prefix or suffix one index of the tables is drawn and fills whichever is empty.
  virtual SportTeamPtr CreateTeam(StringView prefix, StringView suffix, StringView city, StringView teamName,
                                  StringView nameInitials);
  // Adds count leagues, top first, with provisional names ("1. " + the text of "ICEHOCKEY_LEAGUE").
  virtual void CreateLeagues(int32_t count);
};

void InitModuleNewsEventSportIceHockey();
