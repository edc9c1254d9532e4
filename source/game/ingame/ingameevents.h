// The event names the in-game layer raises: toast messages, the boss and its dialogues, the ad
// agency and the help windows. Raisers and listeners use these constants, so a misspelt trigger
// does not compile and a search for a constant finds every raiser and listener; the bus matches
// triggers in any case, the texts stay as they are.
//
//   EventManager().registerListenerFunction(AdAgencyEvent::kAddAdContract, &onChangeOffer);
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"

namespace ToastMessageEvent {
// Sender the message; no data.
inline constexpr StringView kOnOpen = u"toastmessage.onOpen";
// Sender the message; no data.
inline constexpr StringView kOnClose = u"toastmessage.onClose";
// Sender the message, closed by the click; "mouseButton".
inline constexpr StringView kOnClick = u"toastmessage.onClick";
}  // namespace ToastMessageEvent

namespace ToastMessageCollectionEvent {
// No sender, receiver the message; "spawnPoint".
inline constexpr StringView kOnAddMessage = u"ToastMessageCollection.onAddMessage";
}  // namespace ToastMessageCollectionEvent

// Sender the boss, receiver its player, unless a line says otherwise.
namespace PlayerBossEvent {
// "latestTime".
inline constexpr StringView kOnCallPlayer = u"playerboss.onCallPlayer";
// "latestTime" (-1).
inline constexpr StringView kOnCallPlayerForced = u"playerboss.onCallPlayerForced";
// "value" (the amount), "success".
inline constexpr StringView kOnPlayerRepaysCredit = u"playerboss.onPlayerRepaysCredit";
// "value" (the amount), "success".
inline constexpr StringView kOnPlayerTakesCredit = u"playerboss.onPlayerTakesCredit";
// Receiver the visiting player; no data.
inline constexpr StringView kOnPlayerEnterBossRoom = u"playerboss.onPlayerEnterBossRoom";
}  // namespace PlayerBossEvent

namespace DialogueEvent {
// No sender, fired by the boss dialogue's answer; "value" (the amount).
inline constexpr StringView kOnTakeBossCredit = u"dialogue.onTakeBossCredit";
// No sender, fired by the boss dialogue's answer; "value" (the amount).
inline constexpr StringView kOnRepayBossCredit = u"dialogue.onRepayBossCredit";
}  // namespace DialogueEvent

namespace AdAgencyEvent {
// Sender the ad agency; "adcontract".
inline constexpr StringView kAddAdContract = u"adagency.addAdContract";
// Sender the ad agency; "adcontract".
inline constexpr StringView kRemoveAdContract = u"adagency.removeAdContract";
}  // namespace AdAgencyEvent

namespace InGameHelpEvent {
// Sender the help window collection; "window".
inline constexpr StringView kShowHelpWindow = u"InGameHelp.ShowHelpWindow";
// Sender the help window collection, when the window begins to close; "window".
inline constexpr StringView kCloseHelpWindow = u"InGameHelp.CloseHelpWindow";
// Sender the help window collection, when the window has closed; "window".
inline constexpr StringView kClosedHelpWindow = u"InGameHelp.ClosedHelpWindow";
}  // namespace InGameHelpEvent
