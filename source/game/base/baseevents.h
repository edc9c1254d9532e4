// The event names the game foundation raises; the names of higher libraries the foundation listens
// to (so that it can name them); and the names of the game loop, save games and the language
// switch, whose senders lie outside this system but to which every game library may listen. Raisers and
// listeners use these constants, so a misspelt trigger does not compile and a search for a constant finds
// every raiser and listener. The bus matches triggers in any case; the texts stay as they are.
//
//   TEventSimple::Create(PlayerEvent::kOnReachTarget, nullptr, Value(player))->Trigger();
//   EventManager().registerListenerFunction(SaveGameEvent::kOnLoad, &onSaveGameLoad);
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"

namespace PlayerFinanceEvent {
// Sender the finance; "value", "playerID", "reason" (the entry type), "reference".
inline constexpr StringView kOnChangeMoney = u"PlayerFinance.onChangeMoney";
// Sender the finance; "value", "playerID".
inline constexpr StringView kOnTransactionFailed = u"PlayerFinance.onTransactionFailed";
}  // namespace PlayerFinanceEvent

namespace PlayerEvent {
// Sender the player; "genre", "level", "sendToNetwork".
inline constexpr StringView kSetNewsAbonnement = u"player.SetNewsAbonnement";
// Sender the player, relayed from its figure; no data.
inline constexpr StringView kOnReachTarget = u"player.onReachTarget";
// Sender the player, receiver the room; no data.
inline constexpr StringView kOnReachRoom = u"player.onReachRoom";
// Sender the player, receiver the room or none; no data.
inline constexpr StringView kOnLeaveRoom = u"player.onLeaveRoom";
// Sender the player, receiver the room or none; no data.
inline constexpr StringView kOnBeginEnterRoom = u"player.onBeginEnterRoom";
// Sender the player, receiver the room; "door".
inline constexpr StringView kOnEnterRoom = u"player.onEnterRoom";
}  // namespace PlayerEvent

namespace AchievementEvent {
// Sender the achievement; "playerID", "time".
inline constexpr StringView kOnComplete = u"Achievement.OnComplete";
// Sender the achievement; "playerID", "time".
inline constexpr StringView kOnFail = u"Achievement.OnFail";
}  // namespace AchievementEvent

namespace AchievementTaskEvent {
// Sender the task; "playerID", "time".
inline constexpr StringView kOnComplete = u"AchievementTask.OnComplete";
// Sender the task; "playerID", "time".
inline constexpr StringView kOnFail = u"AchievementTask.OnFail";
}  // namespace AchievementTaskEvent

namespace AchievementRewardEvent {
// Sender the reward, before it is given; "playerID".
inline constexpr StringView kOnBeginGiveToPlayer = u"AchievementReward.OnBeginGiveToPlayer";
// Sender the reward, after it was given; "playerID".
inline constexpr StringView kOnGiveToPlayer = u"AchievementReward.OnGiveToPlayer";
}  // namespace AchievementRewardEvent

namespace AwardEvent {
// Sender the award; "winningPlayerID".
inline constexpr StringView kOnFinish = u"Award.OnFinish";
}  // namespace AwardEvent

// Raised by higher libraries and listened to here: the foundation names them, and their raisers
// use these constants too (the libraries' own headers include this one).

namespace FigureEvent {
// Sender the figure, receiver the target; no data.
inline constexpr StringView kOnReachTarget = u"figure.onReachTarget";
// Sender the figure, receiver the room; no data.
inline constexpr StringView kOnBeginEnterRoom = u"figure.onBeginEnterRoom";
// Sender the figure, receiver the room; "door", "room".
inline constexpr StringView kOnFinishEnterRoom = u"figure.onFinishEnterRoom";
// Sender the figure, receiver the room; "door", "reason".
inline constexpr StringView kOnFailEnterRoom = u"figure.onFailEnterRoom";
// Sender the figure, receiver the room; no data.
inline constexpr StringView kOnFinishLeaveRoom = u"figure.onFinishLeaveRoom";
}  // namespace FigureEvent

namespace StationMapEvent {
// Sender the station map; "reach", "reachBefore".
inline constexpr StringView kOnRecalculateAudienceSum = u"StationMap.onRecalculateAudienceSum";
}  // namespace StationMapEvent

namespace BroadcastEvent {
// Sender the news show; "day", "hour", "minute", "audienceData".
inline constexpr StringView kNewsShowBeginBroadcasting = u"broadcast.newsshow.BeginBroadcasting";
}  // namespace BroadcastEvent

// Raised outside this system (nothing here sends them; the tests do).

namespace GameEvent {
// The game loop at the start of a game; no data.
inline constexpr StringView kOnStart = u"Game.OnStart";
// The game loop on a new day; no data.
inline constexpr StringView kOnDay = u"Game.OnDay";
// The game loop on a new minute; "time" (world time, optional).
inline constexpr StringView kOnMinute = u"Game.OnMinute";
}  // namespace GameEvent

namespace SaveGameEvent {
// The save game before a saved game is read; no data.
inline constexpr StringView kOnBeginLoad = u"SaveGame.OnBeginLoad";
// The save game after a saved game was read; no data.
inline constexpr StringView kOnLoad = u"SaveGame.OnLoad";
}  // namespace SaveGameEvent

namespace LanguageEvent {
// The language switch after the language changed; no data.
inline constexpr StringView kOnSetLanguage = u"Language.onSetLanguage";
}  // namespace LanguageEvent
