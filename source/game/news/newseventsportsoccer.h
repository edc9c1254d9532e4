// Soccer, one of the two simulated sports: its sport builds the leagues from the country map's
// "soccer" record and fills them with generated clubs and players, its league kind plays from a
// calendar date on grouped slots, its match kind reports with the kinds' lines.
//
// The map's record (all keys optional):
//
//   <soccer leagueCount="4">                      four leagues without it
//     <league1 name="Oberliga" nameShort="OL">    "1. Liga" / "1. L" without them
//       <team1 name="Neu|stadt" city="Neustadt" prefix="Kickers|K|p" nameInitials="NS" />
//     </league1>
//   </soccer>
//
// A team without a name gets a generated city ("|" joins its parts, which give the initials: Neu
// and stadt make Neustadt, NS); the city defaults to the name, the prefix to a random one of the
// club table: club name, initials and form ("s" singular, "p" plural) joined by "|".
//
//   auto soccer = std::make_shared<TNewsEventSport_Soccer>();
//   GetNewsEventSportCollection().Add(soccer);
//   soccer->CreateDefaultLeagues();   // leagues of four clubs with 15 persons each
//
// The top league plays at 16:05 and 20:05 on weekdays 0, 2, 4 and 5 from 14 August on, the lower
// leagues two hours earlier from 29 July on; two matches share a slot.
#pragma once

#include <array>
#include <memory>

#include "game/news/newseventsport.h"

class TNewsEventSportMatch_Soccer : public TNewsEventSportMatch {
  ZEVRA_TYPE(TNewsEventSportMatch_Soccer, TNewsEventSportMatch)

  TNewsEventSportMatch_Soccer() { sportName = u"SOCCER"; }

  static std::shared_ptr<TNewsEventSportMatch_Soccer> CreateMatch() {
    return std::make_shared<TNewsEventSportMatch_Soccer>();
  }
  String GetReport() override { return KindReport(); }
  String GetLiveReportShort(StringView mode, int64_t time) override {
    return KindLiveReportShort(mode, time);
  }
  String GetReportShort(StringView mode) override { return KindReportShort(mode); }
  String GetFinalScoreText() override { return KindFinalScoreText(); }
};

class TNewsEventSportLeague_Soccer : public TNewsEventSportLeague {
  ZEVRA_TYPE(TNewsEventSportLeague_Soccer, TNewsEventSportLeague)

  // The double round robin of soccer matches.
  void Custom_CreateUpcomingMatches() override;
  int64_t GetSeasonStartTime(int64_t time) override { return SeasonStartDate(time); }
  void AssignMatchTimes(const SportSeasonPtr& season, int64_t time, int32_t onePerSlot) override {
    AssignMatchTimesBySlotGroups(season, time, onePerSlot);
  }
};

class TNewsEventSport_Soccer : public TNewsEventSport {
  ZEVRA_TYPE(TNewsEventSport_Soccer, TNewsEventSport)

  // Club prefixes: club name, initials and form joined by "|".
  static const std::array<const char16_t*, 16> kClubPrefixes;
  static constexpr int32_t kTeamsPerLeague = 4;

  TNewsEventSport_Soccer() { name = u"SOCCER"; }

  // CreateLeagues with the map record's "leagueCount" (4 without one), then the leagues' names.
  void CreateDefaultLeagues() override;
  SportMatchPtr CreateMatch() const override { return TNewsEventSportMatch_Soccer::CreateMatch(); }
  // An empty prefix draws one of the table.
  virtual SportTeamPtr CreateTeam(StringView prefix, StringView city, StringView teamName,
                                  StringView nameInitials);
  // Adds count leagues, top first, with provisional names ("1. " + the text of "SOCCER_LEAGUE").
  virtual void CreateLeagues(int32_t count);
};

void InitModuleNewsEventSportSoccer();
