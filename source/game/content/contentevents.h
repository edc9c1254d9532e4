// The event names the content raises: scripts, production concepts and their focus, programme
// persons and licences. Raisers and listeners use these constants, so a misspelt trigger does not
// compile and a search for a constant finds every raiser and listener; the bus matches triggers in
// any case, the texts stay as they are.
//
//   TEventSimple::Create(ScriptEvent::kOnGiveBackToScriptPool, nullptr, Value(script))->Trigger();
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"

namespace ScriptEvent {
// Sender the script, after its episodes; no data.
inline constexpr StringView kOnGiveBackToScriptPool = u"Script.onGiveBackToScriptPool";
}  // namespace ScriptEvent

namespace ProductionFocusEvent {
// Sender the focus; "focusIndex", "value".
inline constexpr StringView kSetFocus = u"ProductionFocus.SetFocus";
}  // namespace ProductionFocusEvent

namespace ProductionConceptEvent {
// Sender the concept; "script".
inline constexpr StringView kSetScript = u"ProductionConcept.SetScript";
// Sender the concept; "productionCompany".
inline constexpr StringView kSetProductionCompany = u"ProductionConcept.SetProductionCompany";
// Sender the concept; "castIndex", "person".
inline constexpr StringView kSetCast = u"ProductionConcept.SetCast";
// Sender the concept, after the focus's own event; "focusIndex", "value".
inline constexpr StringView kSetProductionFocus = u"ProductionConcept.SetProductionFocus";
}  // namespace ProductionConceptEvent

namespace ProgrammePersonBaseEvent {
// Sender the person (null when no shared pointer holds it); "programmeDataGUID".
inline constexpr StringView kOnStartProduction = u"programmepersonbase.onStartProduction";
// Sender the person (null when no shared pointer holds it); "programmeDataGUID".
inline constexpr StringView kOnFinishProduction = u"programmepersonbase.onFinishProduction";
}  // namespace ProgrammePersonBaseEvent

namespace ProgrammePersonEvent {
// Sender the new celebrity; an empty data block.
inline constexpr StringView kNewCelebrity = u"programmeperson.newCelebrity";
}  // namespace ProgrammePersonEvent

namespace ProgrammeLicenceEvent {
// Sender the licence, after its sub-licences; an empty data block.
inline constexpr StringView kOnGiveBackToLicencePool = u"ProgrammeLicence.onGiveBackToLicencePool";
}  // namespace ProgrammeLicenceEvent

namespace ProgrammeLicenceCollectionEvent {
// Sender the collection, receiver the licence; an empty data block.
inline constexpr StringView kOnAddLicence = u"ProgrammeLicenceCollection.onAddLicence";
}  // namespace ProgrammeLicenceCollectionEvent
