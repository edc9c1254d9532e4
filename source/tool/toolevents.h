// The event names the tool raises. Raisers and listeners use these constants, so a misspelt
// trigger does not compile and a search for a constant finds every raiser and listener.
//
//   TEventSimple::Create(DevPanelAdAgencyOfferEvent::kReplaceContracts, nullptr, Value(panel))->Trigger();
#pragma once

#include "Qelt/platform/text.h"

namespace DevPanelAdAgencyOfferEvent {
// Sender the ad agency offer panel, before it replaces the offer's contracts; no data.
inline constexpr StringView kReplaceContracts = u"TDevPanel_AdAgencyOffer.replaceContracts";
}  // namespace DevPanelAdAgencyOfferEvent
