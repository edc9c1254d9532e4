// The event names the simulated sports raise: the sports and their leagues. Raisers and listeners
// use these constants, so a misspelt trigger does not compile and a search for a constant finds
// every raiser and listener; the bus matches triggers in any case, the texts stay as they are.
//
//   EventManager().registerListenerFunction(SportLeagueEvent::kRunMatch, &onRunMatch);
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"

namespace SportEvent {
// Sender the sport; "league".
inline constexpr StringView kAddLeague = u"Sport.AddLeague";
// Sender the sport; "time".
inline constexpr StringView kStartSeason = u"Sport.StartSeason";
// Sender the sport; no data.
inline constexpr StringView kFinishSeason = u"Sport.FinishSeason";
// Sender the sport; "time".
inline constexpr StringView kStartPlayoffs = u"Sport.StartPlayoffs";
// Sender the sport; "time".
inline constexpr StringView kFinishPlayoffs = u"Sport.FinishPlayoffs";
// Sender the sport; "matchTime", "match", "season", "leagueIndex".
inline constexpr StringView kPlayoffsRunMatch = u"Sport.Playoffs.RunMatch";
}  // namespace SportEvent

namespace SportLeagueEvent {
// Sender the league; "time".
inline constexpr StringView kStartSeason = u"SportLeague.StartSeason";
// Sender the league; "time".
inline constexpr StringView kFinishSeason = u"SportLeague.FinishSeason";
// Sender the league; "part", "time".
inline constexpr StringView kStartSeasonPart = u"SportLeague.StartSeasonPart";
// Sender the league; "part", "time".
inline constexpr StringView kFinishSeasonPart = u"SportLeague.FinishSeasonPart";
// Sender the league; "matches", "time", "season".
inline constexpr StringView kFinishMatchGroup = u"SportLeague.FinishMatchGroup";
// Sender the league; "matchTime", "match", "season".
inline constexpr StringView kRunMatch = u"SportLeague.RunMatch";
}  // namespace SportLeagueEvent
