// The event names the programming modules raise: the programme plans and their broadcast cycle,
// programmes, news shows and the players' programme collections. Raisers and listeners use these
// constants, so a misspelt trigger does not compile and a search for a constant finds every raiser
// and listener; the bus matches triggers in any case, the texts stay as they are. The broadcast
// base's names are in broadcastevents.h, the names the foundation listens to in
// game/base/baseevents.h (included here).
//
//   EventManager().registerListenerFunction(ProgrammeCollectionEvent::kAddNews, &onAddNews);
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"
#include "game/base/baseevents.h"

namespace ProgrammePlanEvent {
// Sender the plan; "object", "removedObjects", "slotType", "day", "hour".
inline constexpr StringView kAddObject = u"programmeplan.addObject";
// Sender the plan; "object", "slotType", "day", "hour".
inline constexpr StringView kRemoveObject = u"programmeplan.removeObject";
// Sender the plan; "object", "slotType", "removeCurrentRunning".
inline constexpr StringView kRemoveObjectInstances = u"programmeplan.removeObjectInstances";
// Sender the plan; "news", "slot".
inline constexpr StringView kSetNews = u"programmeplan.SetNews";
// Sender the plan; "news", "slot".
inline constexpr StringView kRemoveNews = u"programmeplan.RemoveNews";
}  // namespace ProgrammePlanEvent

// The plan's broadcast cycle uses both prefixes as they stand: "broadcasting.common.*" for a
// material's beginning and continuing and a news show's end, "broadcast.common.*" for the end or
// break of a programme block. The data of all five: "broadcastMaterial", "broadcastedAsType",
// "day", "hour", "minute"; the sender is the plan.
namespace BroadcastingEvent {
inline constexpr StringView kCommonBeginBroadcasting = u"broadcasting.common.BeginBroadcasting";
inline constexpr StringView kCommonContinueBroadcasting = u"broadcasting.common.ContinueBroadcasting";
inline constexpr StringView kCommonFinishBroadcasting = u"broadcasting.common.FinishBroadcasting";
}  // namespace BroadcastingEvent

namespace BroadcastEvent {
inline constexpr StringView kCommonFinishBroadcasting = u"broadcast.common.FinishBroadcasting";
inline constexpr StringView kCommonBreakBroadcasting = u"broadcast.common.BreakBroadcasting";

// Sender the programme; "day", "hour", "minute", "audienceData".
inline constexpr StringView kProgrammeBeginBroadcasting = u"broadcast.programme.BeginBroadcasting";
// Sender the trailer; "day", "hour", "minute", "audienceData".
inline constexpr StringView kProgrammeBeginBroadcastingAsAdvertisement =
    u"broadcast.programme.BeginBroadcastingAsAdvertisement";
// Sender the programme; "day", "hour", "minute", "audienceData".
inline constexpr StringView kProgrammeFinishBroadcasting = u"broadcast.programme.FinishBroadcasting";
// Sender the trailer; "day", "hour", "minute", "audienceData".
inline constexpr StringView kProgrammeFinishBroadcastingAsAdvertisement =
    u"broadcast.programme.FinishBroadcastingAsAdvertisement";

// Sender the news show; "day", "hour", "minute", "audienceData". kNewsShowBeginBroadcasting is in
// game/base/baseevents.h, as the achievements listen to it.
inline constexpr StringView kNewsShowBeforeBeginBroadcasting = u"broadcast.newsshow.BeforeBeginBroadcasting";
inline constexpr StringView kNewsShowBeforeFinishBroadcasting =
    u"broadcast.newsshow.BeforeFinishBroadcasting";
inline constexpr StringView kNewsShowFinishBroadcasting = u"broadcast.newsshow.FinishBroadcasting";
}  // namespace BroadcastEvent

namespace ProgrammeLicenceEvent {
// Sender the licence, when the plan's broadcast passed its limit; no data.
inline constexpr StringView kExceedingBroadcastLimit = u"programmelicence.ExceedingBroadcastLimit";
}  // namespace ProgrammeLicenceEvent

// Sender the player's collection throughout, except where a line says otherwise.
namespace ProgrammeCollectionEvent {
// "adcontract".
inline constexpr StringView kAddAdContract = u"programmecollection.addAdContract";
inline constexpr StringView kRemoveAdContract = u"programmecollection.removeAdContract";
inline constexpr StringView kAddUnsignedAdContractToSuitcase =
    u"programmecollection.addUnsignedAdContractToSuitcase";
inline constexpr StringView kRemoveUnsignedAdContractFromSuitcase =
    u"programmecollection.removeUnsignedAdContractFromSuitcase";
// "programmeLicence", "buy".
inline constexpr StringView kAddProgrammeLicence = u"programmecollection.addProgrammeLicence";
// "programmeLicence", "sell".
inline constexpr StringView kRemoveProgrammeLicence = u"programmecollection.removeProgrammeLicence";
// "programmeLicence".
inline constexpr StringView kAddProgrammeLicenceToSuitcase =
    u"programmecollection.addProgrammeLicenceToSuitcase";
inline constexpr StringView kRemoveProgrammeLicenceFromSuitcase =
    u"programmecollection.removeProgrammeLicenceFromSuitcase";
// "script", "buy".
inline constexpr StringView kAddScript = u"programmecollection.addScript";
// "script", "sell".
inline constexpr StringView kRemoveScript = u"programmecollection.removeScript";
// "script".
inline constexpr StringView kAddScriptToSuitcase = u"programmecollection.addScriptToSuitcase";
inline constexpr StringView kRemoveScriptFromSuitcase = u"programmecollection.removeScriptFromSuitcase";
// "script": each move raises its own name, then kMoveScript.
inline constexpr StringView kMoveScript = u"programmecollection.moveScript";
inline constexpr StringView kMoveScriptFromArchiveToSuitcase =
    u"programmecollection.MoveScriptFromArchiveToSuitcase";
inline constexpr StringView kMoveScriptFromSuitcaseToArchive =
    u"programmecollection.MoveScriptFromSuitcaseToArchive";
inline constexpr StringView kMoveScriptFromStudioToSuitcase =
    u"programmecollection.MoveScriptFromStudioToSuitcase";
inline constexpr StringView kMoveScriptFromSuitcaseToStudio =
    u"programmecollection.MoveScriptFromSuitcaseToStudio";
inline constexpr StringView kMoveScriptFromStudioToArchive =
    u"programmecollection.MoveScriptFromStudioToArchive";
// "productionConcept".
inline constexpr StringView kAddProductionConcept = u"programmecollection.addProductionConcept";
inline constexpr StringView kRemoveProductionConcept = u"programmecollection.removeProductionConcept";
inline constexpr StringView kDestroyProductionConcept = u"programmecollection.destroyProductionConcept";
// No sender; "productionConceptCount", "playerID".
inline constexpr StringView kOnCreateProductionConceptFailed =
    u"programmecollection.onCreateProductionConceptFailed";
// "news".
inline constexpr StringView kAddNews = u"programmecollection.addNews";
inline constexpr StringView kRemoveNews = u"programmecollection.removeNews";
}  // namespace ProgrammeCollectionEvent

namespace ProgrammeProductionEvent {
// Not raised in this system (no production runs); the collection that initialised last hears it.
inline constexpr StringView kOnFinish = u"programmeproduction.onFinish";
}  // namespace ProgrammeProductionEvent
