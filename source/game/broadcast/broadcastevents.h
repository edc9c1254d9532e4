// The event names the broadcast base raises: stations and station maps, advertising contracts and
// spots, and the hour's broadcast. Raisers and listeners use these constants, so a misspelt trigger
// does not compile and a search for a constant finds every raiser and listener; the bus matches
// triggers in any case, the texts stay as they are. The programming modules' names (plans,
// programmes, news shows, programme collections) are in programmingevents.h, the names the
// foundation listens to in game/base/baseevents.h (included here).
//
//   TEventSimple::Create(StationEvent::kOnSetActive, nullptr, Value(station))->Trigger();
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"
#include "game/base/baseevents.h"

namespace StationEvent {
// Sender the station; no data.
inline constexpr StringView kOnSetActive = u"station.onSetActive";
// Sender the station; no data.
inline constexpr StringView kOnSetInactive = u"station.onSetInactive";
}  // namespace StationEvent

namespace StationMapEvent {
// Sender the map; "station".
inline constexpr StringView kAddStation = u"stationmap.addStation";
// Sender the map; "station".
inline constexpr StringView kRemoveStation = u"StationMap.removeStation";
// Sender the map, when the sale of its only station is refused; no data.
inline constexpr StringView kOnTrySellLastStation = u"StationMap.onTrySellLastStation";
// kOnRecalculateAudienceSum is in game/base/baseevents.h, as the achievements listen to it.
}  // namespace StationMapEvent

namespace AdContractEvent {
// Sender the contract; no data.
inline constexpr StringView kOnSetSpotsSent = u"adContract.onSetSpotsSent";
// Sender the contract; "time".
inline constexpr StringView kOnFinish = u"adContract.onFinish";
// Sender the contract; "time".
inline constexpr StringView kOnFail = u"adContract.onFail";
}  // namespace AdContractEvent

// "broadcast.*" (the materials, here and in programmingevents.h) and "broadcasting.*" (the plans
// and the hour) are two prefixes, kept as the listeners know them.
namespace BroadcastEvent {
// Sender the spot; "day", "hour", "minute", "audienceData".
inline constexpr StringView kAdvertisementFinishBroadcasting = u"broadcast.advertisement.FinishBroadcasting";
// Sender the infomercial; "day", "hour", "minute", "audienceData".
inline constexpr StringView kAdvertisementFinishBroadcastingAsProgramme =
    u"broadcast.advertisement.FinishBroadcastingAsProgramme";
}  // namespace BroadcastEvent

namespace BroadcastingEvent {
// Not raised in this system (the hourly broadcast does not run); "broadcasts".
inline constexpr StringView kBeforeFinishAllNewsShowBroadcasts =
    u"broadcasting.BeforeFinishAllNewsShowBroadcasts";
// Not raised in this system (the hourly broadcast does not run); "broadcasts".
inline constexpr StringView kBeforeFinishAllProgrammeBlockBroadcasts =
    u"broadcasting.BeforeFinishAllProgrammeBlockBroadcasts";
}  // namespace BroadcastingEvent
