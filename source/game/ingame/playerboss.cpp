/*
 * Models each player's boss: a mood that follows the player's results, the credit limit that
 * depends on it, calls to a visit, and the dialogues held there. Game events reach the static
 * handlers of TPlayerBossCollection, which find the boss concerned and pass on plain values; the
 * boss changes its state and announces calls and credit dealings as events of its own.
 * Malfunctions and awards are counted for the next dialogue, which mentions them and clears the
 * counters. A dialogue is a snapshot, so it is written anew on entering the room and after a
 * credit answer.
 */
#include "game/ingame/playerboss.h"

#include <algorithm>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/award.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/playerbase.h"
#include "game/base/playerfinance.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/building/roombase.h"
#include "game/ingame/ingameevents.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmingevents.h"

namespace {

constexpr int64_t kCallDeadline = 7200;  // game seconds to come after a call
constexpr int64_t kDay = 86400;
constexpr int32_t kEnd = -2;  // the answer target that ends the dialogue

String Int(int64_t value) { return IntToText(value); }

// "|b|" + the award type's localized name + "|/b|" in place of "%AWARDNAME%".
String WithAwardName(const String& text, int32_t awardType) {
  const String name = GetLocale(u"AWARDNAME_" + ZVRAwardType::GetAsString(awardType));
  // The name is put in as soon as a text is chosen, because one talk can mention several awards,
  // each with its own type.
  return ReplaceAll(text, u"%AWARDNAME%", u"|b|" + name + u"|/b|");
}

std::shared_ptr<TData> ValueData(int64_t value) {
  auto data = TData::Create();
  // The credit amounts fit into a double without loss; the dialogue handlers read them back under
  // the same key with GetInt.
  data->AddNumber(Value(u"value"), static_cast<double>(value));
  return data;
}

// An answer leading to the text (or ending the dialogue), firing the event with "value" when given.
std::shared_ptr<TDialogueAnswer> Answer(const String& text, int32_t leadsTo, StringView trigger = {},
                                        int64_t value = 0) {
  std::shared_ptr<TEventBase> event;
  // Without a trigger the event stays null, and the answer only leads on or ends the talk.
  if (!trigger.empty()) event = TEventSimple::Create(trigger, ValueData(value));
  return TDialogueAnswer::Create(text, leadsTo, event);
}

// The boss room entered or left by the event's player, when it is that player's own boss room.
PlayerBossPtr BossOfRoomEvent(TEventBase& event, std::shared_ptr<TPlayerBase>& player) {
  // The player is handed out even when no boss is returned, so callers have to test the boss and
  // not the player. A boss room owned by somebody else gives null, which means that these events
  // change nothing when a player visits another's boss.
  player = event.GetSender().As<TPlayerBase>();
  const auto room = event.GetReceiver().As<TRoomBase>();
  if (!player || !room || room->GetName() != u"boss" || room->owner != player->playerID) return nullptr;
  return GetPlayerBoss(player->playerID);
}

int32_t ActivePlayerID() { return GetPlayerBaseCollection().playerID; }

}  // namespace

// ---- TPlayerBoss ----

void TPlayerBoss::Initialize() { *this = TPlayerBoss(); }

float TPlayerBoss::GetMoodPercentage() const { return mood / 100.0f; }

int32_t TPlayerBoss::ChangeMood(float delta) {
  // However large the change is, the mood stays between MOOD_MIN and MOOD_MAX.
  mood = std::min(MOOD_MAX, std::max(MOOD_MIN, mood + delta));
  // Only the returned number loses its fraction. The stored mood keeps it, so that small changes
  // add up.
  return TruncToInt(mood);
}

int32_t TPlayerBoss::GetCreditMaximum() const {
  // At the lowest mood nothing is lent. This has to come before the steps, which would still grant
  // a quarter.
  if (mood <= MOOD_MIN) return 0;
  // Between "happy" and "excited" the step below holds, so the limit never falls as the mood rises.
  double factor = 2.0;
  // The steps go from the worst mood upwards, so the first match counts. With a creditMaximum of
  // 200000, a mood just above MOOD_UNHAPPY gives 200000 and one just above MOOD_NEUTRAL 250000;
  // from MOOD_EXCITED on the factor 2 remains and gives 400000.
  if (mood <= MOOD_UNFRIENDLY) {
    factor = 0.25;
  } else if (mood <= MOOD_UNHAPPY) {
    factor = 0.5;
  } else if (mood <= MOOD_NEUTRAL) {
    factor = 1.0;
  } else if (mood <= MOOD_FRIENDLY) {
    factor = 1.25;
  } else if (mood < MOOD_EXCITED) {
    factor = 1.5;
  }
  // Beyond int32 the limit saturates: a large creditMaximum never wraps into a negative limit.
  return SaturateToInt(TruncToLong(creditMaximum * factor));
}

std::shared_ptr<TDialogue> TPlayerBoss::GetDialogue(int32_t forPlayerID) const {
  // Ids start at 1 and lie in slot id - 1. The list grows only when a dialogue is written, so an
  // id beyond its end has none yet.
  if (forPlayerID < 1 || forPlayerID > static_cast<int32_t>(dialogues.size())) return nullptr;
  return dialogues[static_cast<size_t>(forPlayerID - 1)];
}

void TPlayerBoss::ResetDialogues(int32_t forPlayerID) {
  // The slot is emptied and not removed, because the places of the other players depend on it.
  if (forPlayerID >= 1 && forPlayerID <= static_cast<int32_t>(dialogues.size())) {
    dialogues[static_cast<size_t>(forPlayerID - 1)] = nullptr;
  }
}

String TPlayerBoss::MainText(StringView playerName, bool unfriendly) const {
  String text = GetRandomLocale(unfriendly ? u"DIALOGUE_BOSS_MAIN_TITLE_UNFRIENDLY"
                                           : u"DIALOGUE_BOSS_MAIN_TITLE_DEFAULT");
  // Remembers whether anything particular was said, as the default text is used only when nothing
  // was. The ending goes through add as well, but after that check.
  bool added = false;
  const auto add = [&](const String& part) {
    text += u"\n\n" + part;
    added = true;
  };
  if (registeredWonAward > 0) {
    add(WithAwardName(GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_WON_AWARDNAME"), registeredWonAwardType));
  }
  TWorldTime& clock = GetWorldTime();
  const auto now = static_cast<int64_t>(clock.GetTimeGone());
  TAwardCollection& awards = GetAwardCollection();
  if (const auto running = awards.GetCurrentAward()) {
    const int64_t left = running->GetEndTime() - now;
    // Both tests count the seconds left and not calendar days: 50000 takes the "today" text,
    // 100000 the "tomorrow" text, and from 172800 on the award is not mentioned. A negative number
    // means that its end has passed.
    if (left >= 0 && left < kDay) {
      add(WithAwardName(GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_AWARDNAME_ENDS_TODAY"),
                        running->awardType));
    } else if (left >= kDay && left < 2 * kDay) {
      add(WithAwardName(GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_AWARDNAME_ENDS_TOMORROW"),
                        running->awardType));
    }
  }
  if (const auto next = awards.GetNextAward()) {
    // The next award is compared by calendar day instead: one that starts at 00:30 on day 8 counts
    // as tomorrow during the whole of day 7. A negative start time is left out before a day is
    // worked out from it.
    if (next->GetStartTime() >= 0 &&
        clock.GetDay(static_cast<double>(next->GetStartTime())) == clock.GetDay() + 1) {
      add(WithAwardName(GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_NEW_AWARDNAME_TOMORROW"), next->awardType));
    }
  }
  if (registeredProgrammeMalfunctions > 0 || registeredNewsMalfunctions > 0) {
    // This break and the one in front of the first report make the empty line, so that two reports
    // stand directly below each other.
    text += u"\n";
    if (registeredProgrammeMalfunctions > 0) {
      text += u"\n" + GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_PROGRAMMEMALFUNCTION");
    }
    if (registeredNewsMalfunctions > 0)
      text += u"\n" + GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_NEWSMALFUNCTION");
    added = true;
  }
  if (!added) add(GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_DEFAULT"));
  add(GetRandomLocale(unfriendly ? u"DIALOGUE_BOSS_MAIN_ENDING_UNFRIENDLY"
                                 : u"DIALOGUE_BOSS_MAIN_ENDING_DEFAULT"));
  // The placeholders are filled last and over the whole text, since any of the random pieces may
  // contain them. The counters must still hold their values here, so GenerateDialogues clears them
  // only after this method has returned.
  text = ReplaceAll(text, u"%PROGRAMMEMALFUNCTION%", Int(registeredProgrammeMalfunctions));
  text = ReplaceAll(text, u"%NEWSMALFUNCTION%", Int(registeredNewsMalfunctions));
  return ReplaceAll(text, u"%PLAYERNAME%", playerName);
}

// Writes the talk from the state of this moment: four linked texts for the boss's own player, a
// single unfriendly one for anybody else. For the own player it also clears the counted
// malfunctions and awards, so a second call can give a different main text.
void TPlayerBoss::GenerateDialogues(int32_t forPlayerID) {
  // No active player (0) has no dialogues; an id beyond the bound would grow the dialogue array.
  if (forPlayerID < 1 || !AcceptPlayerID(forPlayerID, u"TPlayerBoss.GenerateDialogues()")) return;
  const auto player = GetPlayerBase(forPlayerID);
  const String name = player ? player->Name : String();
  std::vector<std::shared_ptr<TDialogueTexts>> texts;
  if (forPlayerID == playerID) {
    // Worked out before the counters are cleared below, because a single malfunction is enough to
    // make a boss in the best of moods unfriendly in this talk.
    const bool unfriendly =
        mood <= MOOD_UNFRIENDLY || registeredProgrammeMalfunctions > 0 || registeredNewsMalfunctions > 0;
    const int64_t credit = player ? player->GetCredit() : 0;
    const int64_t money = player ? player->GetMoney() : 0;
    const int64_t available = player ? player->GetCreditAvailable() : 0;

    auto main = TDialogueTexts::Create(MainText(name, unfriendly));
    // What MainText has just reported is cleared, so that the next talk does not repeat it. The
    // next malfunction then counts as a first one again in onFinishBroadcasting.
    registeredProgrammeMalfunctions = registeredNewsMalfunctions = 0;
    registeredWonAward = registeredWonAwardType = 0;
    // Answers name the text that follows by its place in the list joined at the end of this
    // branch: 0 main, 1 credit, 2 back to work, 3 repay. Whoever reorders that list has to change
    // these numbers too.
    main->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_WILLNOTDISTURB"), kEnd));
    main->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_ASKFORCREDIT"), 1));
    if (credit > 0) main->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_REPAYCREDIT"), 3));

    std::shared_ptr<TDialogueTexts> creditTalk;
    // With no credit left to take, the talk turns to repaying; otherwise the whole amount is
    // offered and, if it is large enough, half of it.
    if (available <= 0) {
      creditTalk = TDialogueTexts::Create(
          ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_REPAY"), u"%CREDIT%", Int(credit)));
      creditTalk->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_REPAY_ACCEPT"), 3));
      creditTalk->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_DECLINE"), kEnd));
    } else {
      const String dotted = MathHelper::DottedValue(static_cast<double>(available), u".", u",", -1);
      creditTalk = TDialogueTexts::Create(
          ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_OK"), u"%CREDIT%", dotted));
      // The amount travels with the event as a plain number. PlayerTakesCredit compares it once
      // more with the credit available when the answer is chosen.
      creditTalk->AddAnswer(
          Answer(ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_OK_ACCEPT"), u"%CREDIT%", Int(available)),
                 2, DialogueEvent::kOnTakeBossCredit, available));
      // Half is offered only above 50000 and is rounded down: 75001 gives 37500.
      if (available > 50000) {
        creditTalk->AddAnswer(Answer(ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_OK_ACCEPT_HALF"),
                                                u"%CREDITHALF%", Int(available / 2)),
                                     2, DialogueEvent::kOnTakeBossCredit, available / 2));
      }
      creditTalk->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_DECLINE"), kEnd));
    }
    creditTalk->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_CHANGETOPIC"), 0));

    auto backToWork = TDialogueTexts::Create(
        ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_BACKTOWORK"), u"%PLAYERNAME%", name));
    backToWork->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_BACKTOWORK_OK"), kEnd));

    auto repay = TDialogueTexts::Create(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_REPAY_BOSSRESPONSE"));
    const StringView repayEvent = DialogueEvent::kOnRepayBossCredit;
    // A fixed instalment needs a debt and a balance of at least its size. With a debt of 300000
    // and 250000 in hand only the 100000 answer appears; with 400000 in hand the repayment of the
    // whole debt joins it.
    if (credit >= 100000 && money >= 100000) {
      repay->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_REPAY_100K"), 0, repayEvent, 100000));
    }
    if (credit >= 500000 && money >= 500000) {
      repay->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_REPAY_500K"), 0, repayEvent, 500000));
    }
    if (money > credit) {
      repay->AddAnswer(
          Answer(ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_CREDIT_REPAY_ALL"), u"%CREDIT%", Int(credit)), 0,
                 repayEvent, credit));
    }
    repay->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_DECLINE"), kEnd));
    repay->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_CHANGETOPIC"), 0));
    texts = {main, creditTalk, backToWork, repay};
  } else {
    // The visitor's name, so that no placeholder is shown.
    auto other =
        TDialogueTexts::Create(ReplaceAll(GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TITLE_UNFRIENDLY") + u"\n\n" +
                                              GetRandomLocale(u"DIALOGUE_BOSS_MAIN_TEXT_OTHERPLAYER"),
                                          u"%PLAYERNAME%", name));
    other->AddAnswer(Answer(GetRandomLocale(u"DIALOGUE_BOSS_WILLNOTDISTURB_OTHERPLAYER"), kEnd));
    texts = {other};
  }

  // A long first text gets a balloon that starts higher.
  const String& first = texts.front()->_text;
  // Three line breaks make a text large. MainText brings at least four of its own, so the own
  // player's talk is always large, while the visitor's text brings two and depends on its wording.
  const bool large = first.size() > 100 || std::count(first.begin(), first.end(), u'\n') + 1 > 3;
  auto dialogue = std::make_shared<TDialogue>();
  dialogue->AddTexts(texts);
  dialogue->SetArea(TRectangle::Create(300, large ? 15.0f : 25.0f, 400, 110));
  dialogue->SetAnswerArea(TRectangle::Create(400, 220, 380, 90));
  dialogue->SetGrow(1, -1);
  // The list grows only as far as needed: a first dialogue for player 3 makes three slots, of
  // which the first two are null.
  if (dialogues.size() < static_cast<size_t>(forPlayerID)) dialogues.resize(static_cast<size_t>(forPlayerID));
  dialogues[static_cast<size_t>(forPlayerID - 1)] = dialogue;
}

void TPlayerBoss::Announce(StringView trigger, const std::shared_ptr<TData>& data) const {
  // The boss is the sender and its player the receiver. The cast hands listeners a boss they can
  // change, although this method is const.
  TEventSimple::Create(trigger, data, Value(std::const_pointer_cast<TPlayerBoss>(Self<TPlayerBoss>())),
                       Value(GetPlayerBase(playerID)))
      ->Trigger();
}

void TPlayerBoss::CallPlayer() {
  // A deadline already set is kept, so a repeated call gives the player no extra time. A repeat
  // can come after loading a game, because awaitingPlayerCalled is registered with "nosave" and
  // the deadline is not.
  if (awaitingPlayerVisitTillTime == 0) {
    awaitingPlayerVisitTillTime = static_cast<int64_t>(GetWorldTime().GetTimeGone()) + kCallDeadline;
  }
  awaitingPlayerCalled = 1;
  // An earlier acceptance no longer counts; if it did, onGameMinute would not follow this call
  // with a forced one.
  awaitingPlayerAccepted = 0;
  auto data = TData::Create();
  data->AddNumber(Value(u"latestTime"), static_cast<double>(awaitingPlayerVisitTillTime));
  Announce(PlayerBossEvent::kOnCallPlayer, data);
}

void TPlayerBoss::CallPlayerForced() {
  awaitingPlayerCalled = 1;
  // Counts as accepted, so that onGameMinute does not force the visit again in each minute that
  // follows.
  awaitingPlayerAccepted = 1;
  auto data = TData::Create();
  // A forced call has no deadline; listeners see -1 in its place.
  data->AddNumber(Value(u"latestTime"), -1);
  Announce(PlayerBossEvent::kOnCallPlayerForced, data);
}

bool TPlayerBoss::PlayerRepaysCredit(int32_t amount) {
  const auto player = GetPlayerBase(playerID);
  const int32_t credit = player ? player->GetCredit() : 0;
  // More than the debt is cut down to it: 500000 against a debt of 300000 repays 300000. With
  // nothing to repay the call succeeds quietly and sends no event.
  amount = std::min(amount, credit);
  if (amount <= 0) return true;
  const auto finance = GetPlayerFinance(playerID, -1);
  // The tests run from left to right, so RepayCredit is reached only with finances that can afford
  // the amount.
  const bool success = finance && finance->CanAfford(amount) && finance->RepayCredit(amount);
  auto data = ValueData(amount);
  // A failed repayment is announced too, so listeners have to read "success" before they take the
  // amount as paid.
  data->AddBool(Value(u"success"), success ? 1 : 0);
  Announce(PlayerBossEvent::kOnPlayerRepaysCredit, data);
  return success;
}

bool TPlayerBoss::PlayerTakesCredit(int32_t amount) {
  const auto finance = playerID >= 1 ? GetPlayerFinance(playerID, -1) : nullptr;
  // Without finances the call ends with a log entry and no event, unlike a refused credit, which
  // is announced with "success" 0.
  if (!finance) {
    TLogger::Log(u"TPlayerBoss.PlayerTakesCredit()",
                 u"GetPlayerFinance() failed for playerID=" + Int(playerID) + u".", LOG_ERROR);
    return false;
  }
  const auto player = GetPlayerBase(playerID);
  // The limit is tested again here, since the amount may come from a dialogue written earlier.
  // TakeCredit stands last, so it runs only for a positive amount within the available credit.
  const bool success =
      amount > 0 && player && player->GetCreditAvailable() >= amount && finance->TakeCredit(amount);
  auto data = ValueData(amount);
  data->AddBool(Value(u"success"), success ? 1 : 0);
  Announce(PlayerBossEvent::kOnPlayerTakesCredit, data);
  return success;
}

// Moves the visit cycle on: malfunctions ask for a visit at 16:00, a wanted visit leads to a call,
// and a call not accepted in time to a forced one. In this order the request and the call happen
// in the same minute.
void TPlayerBoss::onGameMinute(double time) {
  TWorldTime& clock = GetWorldTime();
  if (time == -1) time = clock.GetTimeGone();
  const int32_t minute = clock.GetDayMinute(time), hour = clock.GetDayHour(time);
  // The fixed times are met by exact comparison of hour and minute, so the method relies on being
  // called in every game minute.
  if (hour == 3 && minute == 0) registeredProgrammeMalfunctions = registeredNewsMalfunctions = 0;
  // While the player is in the room or a visit is already wanted, no new one is asked for. Only
  // malfunctions counted since the last reset matter.
  if (GameRules().dailyBossVisit && !playerVisitsMe && hour == 16 && minute == 0 && !awaitingPlayerVisit &&
      registeredProgrammeMalfunctions + registeredNewsMalfunctions > 0) {
    awaitingPlayerVisit = 1;
  }
  if (awaitingPlayerVisit && !awaitingPlayerCalled) CallPlayer();
  // The comparison is strict: a call at 16:00 sets the deadline to 18:00, and the forced call
  // follows at 18:01.
  if (awaitingPlayerCalled && !awaitingPlayerAccepted && awaitingPlayerVisitTillTime > 0 &&
      static_cast<double>(awaitingPlayerVisitTillTime) < time) {
    CallPlayerForced();
  }
}

void TPlayerBoss::onFinishAdContract(const ObjectPtr&) { ChangeMood(MOODADJUSTMENT_FINISH_CONTRACT); }

void TPlayerBoss::onFailAdContract(const ObjectPtr&) { ChangeMood(MOODADJUSTMENT_FAIL_CONTRACT); }

void TPlayerBoss::onFinishBroadcasting(const std::shared_ptr<TBroadcastMaterial>& material,
                                       int32_t broadcastedAsType) {
  // Null marks a malfunction; a broadcast that ends with a material leaves the mood alone.
  if (material) return;
  if (broadcastedAsType == ZVRBroadcastMaterialType::NEWSSHOW) {
    // The counter is tested before it is raised, so the first malfunction since the last reset
    // gets one adjustment and the later ones the EACH adjustment. News and programme are counted
    // apart, so each has a first one of its own.
    const bool first = registeredNewsMalfunctions++ == 0;
    ChangeMood(first ? MOODADJUSTMENT_MALFUNCTION_NEWS : MOODADJUSTMENT_MALFUNCTION_NEWS_EACH);
  } else if (broadcastedAsType == ZVRBroadcastMaterialType::PROGRAMME) {
    const bool first = registeredProgrammeMalfunctions++ == 0;
    ChangeMood(first ? MOODADJUSTMENT_MALFUNCTION_PROGRAMME : MOODADJUSTMENT_MALFUNCTION_PROGRAMME_EACH);
  }
}

void TPlayerBoss::onWonAward(const std::shared_ptr<TAward>& award) {
  if (!award) return;
  // The wins are counted, but only the latest type is kept: after two wins the boss names the
  // second award.
  ++registeredWonAward;
  registeredWonAwardType = award->awardType;
  ChangeMood(MOODADJUSTMENT_WON_AWARD);
}

void TPlayerBoss::onPlayerLeaveRoom(const std::shared_ptr<TPlayerBase>&) {
  // The wish for a visit was already withdrawn on entering, so clearing the call here does not by
  // itself bring a new one.
  awaitingPlayerCalled = 0;
  playerVisitsMe = 0;
}

void TPlayerBoss::onPlayerBeginEnterRoom(const std::shared_ptr<TPlayerBase>& player) {
  if (!player) return;
  // The visit has begun, so the wish and its deadline go. With the deadline at 0 onGameMinute
  // cannot force a call during the talk, although awaitingPlayerCalled stays set until the player
  // leaves.
  awaitingPlayerVisit = 0;
  awaitingPlayerVisitTillTime = 0;
  playerVisitsMe = 1;
  // Cleared first, so that no old talk remains when GenerateDialogues turns the id down.
  ResetDialogues(player->playerID);
  GenerateDialogues(player->playerID);
  // Sent last, so that listeners already find the new talk through GetDialogue.
  TEventSimple::Create(PlayerBossEvent::kOnPlayerEnterBossRoom, nullptr, Value(Self<TPlayerBoss>()),
                       Value(player))
      ->Trigger();
}

void TPlayerBoss::onDialogueTakeCredit(int32_t amount) {
  // The credit is taken before the talk is written anew, because its answers name the amount still
  // available. A refused credit leads to a new talk as well.
  PlayerTakesCredit(amount);
  ResetDialogues(ActivePlayerID());
  GenerateDialogues(ActivePlayerID());
}

void TPlayerBoss::onDialogueRepayCredit(int32_t amount) {
  // Repaying comes first, so that the new answers fit the remaining debt: after 100000 of 150000
  // are repaid, 50000 are left and neither fixed instalment is offered.
  PlayerRepaysCredit(amount);
  ResetDialogues(ActivePlayerID());
  GenerateDialogues(ActivePlayerID());
}

// ---- TPlayerBossCollection ----

std::shared_ptr<TPlayerBossCollection> TPlayerBossCollection::GetInstance() {
  return InstanceSlot<TPlayerBossCollection>::Get();
}

TPlayerBossCollection& GetPlayerBossCollection() { return InstanceSlot<TPlayerBossCollection>::Ref(); }

PlayerBossPtr GetPlayerBoss(int32_t playerID) { return GetPlayerBossCollection().Get(playerID); }

void TPlayerBossCollection::Initialize() {
  using C = TPlayerBossCollection;
  // Replace drops the links of an earlier call, so initializing twice does not make a boss react
  // twice to one event. Finished and failed contracts share one handler, which tells them apart by
  // the trigger.
  listenerLinks.Replace({
      {BroadcastEvent::kCommonFinishBroadcasting, &C::onFinishBroadcasting},
      {GameEvent::kOnMinute, &C::onGameMinute},
      {AdContractEvent::kOnFinish, &C::onFinishOrFailAdContract},
      {AdContractEvent::kOnFail, &C::onFinishOrFailAdContract},
      {PlayerEvent::kOnBeginEnterRoom, &C::onPlayerBeginEnterRoom},
      {PlayerEvent::kOnLeaveRoom, &C::onPlayerLeaveRoom},
      {DialogueEvent::kOnTakeBossCredit, &C::onDialogueTakeCredit},
      {DialogueEvent::kOnRepayBossCredit, &C::onDialogueRepayCredit},
      {AwardEvent::kOnFinish, &C::onFinishAward},
  });
}

void TPlayerBossCollection::Set(int32_t id, const PlayerBossPtr& boss) {
  // Here and in Get, -1 means the collection's own playerID.
  if (id == -1) id = playerID;
  if (!AcceptPlayerID(id, u"TPlayerBossCollection.Set()")) return;
  // The list grows up to the slot id - 1, and slots in between stay null until their bosses are
  // set.
  if (bosses.size() < static_cast<size_t>(id)) bosses.resize(static_cast<size_t>(id));
  bosses[static_cast<size_t>(id - 1)] = boss;
  // A boss takes the id of its slot, whatever it held before. A null boss simply empties the slot.
  if (boss) boss->playerID = id;
}

bool TPlayerBossCollection::IsBoss(int32_t id) const {
  return id >= 1 && id <= GetCount() && bosses[static_cast<size_t>(id - 1)] != nullptr;
}

PlayerBossPtr TPlayerBossCollection::Get(int32_t id) {
  if (id == -1) id = playerID;
  if (!IsBoss(id)) return nullptr;
  const PlayerBossPtr& boss = bosses[static_cast<size_t>(id - 1)];
  // A boss whose id is unset takes that of its slot, because its credit dealings and events all go
  // by this id.
  if (boss->playerID == -1) {
    boss->playerID = id;
    TLogger::Log(u"TPlayerBossCollection.Get()", u"Fixed broken playerID for boss #" + Int(id), LOG_DEBUG);
  }
  return boss;
}

int TPlayerBossCollection::onGameMinute(TEventBase& event) {
  const auto data = event.GetData();
  // Without a time the bosses get -1 and ask the world clock themselves.
  const double time = data ? data->GetDouble(Value(u"time"), -1) : -1;
  // The loop runs over a copy, because a boss sends events whose listeners could change the list.
  // The copied pointers also keep each boss alive during its turn.
  for (const PlayerBossPtr& boss : std::vector<PlayerBossPtr>(GetPlayerBossCollection().bosses)) {
    if (boss) boss->onGameMinute(time);
  }
  return 1;
}

int TPlayerBossCollection::onFinishOrFailAdContract(TEventBase& event) {
  const auto contract = event.GetSender().As<TOwnedGameObject>();
  if (!contract) return 0;
  // The test for 1 matters because Get reads -1 as the collection's playerID: a contract with the
  // owner -1 would otherwise change the mood of that player's boss.
  const auto boss = contract->owner >= 1 ? GetPlayerBoss(contract->owner) : nullptr;
  if (!boss) return 0;
  if (event.isTrigger(AdContractEvent::kOnFinish)) boss->onFinishAdContract(contract);
  if (event.isTrigger(AdContractEvent::kOnFail)) boss->onFailAdContract(contract);
  return 1;
}

int TPlayerBossCollection::onFinishBroadcasting(TEventBase& event) {
  const auto plan = event.GetSender().As<TPlayerProgrammePlan>();
  const auto data = event.GetData();
  const auto boss = plan && plan->owner >= 1 ? GetPlayerBoss(plan->owner) : nullptr;
  if (!boss || !data) return 0;
  // The material is passed on even when it is null, since that is how the boss recognizes a
  // malfunction; returning early would hide it.
  boss->onFinishBroadcasting(data->Get(Value(u"broadcastMaterial")).As<TBroadcastMaterial>(),
                             data->GetInt(Value(u"broadcastedAsType"), -1));
  return 1;
}

int TPlayerBossCollection::onPlayerLeaveRoom(TEventBase& event) {
  std::shared_ptr<TPlayerBase> player;
  const auto boss = BossOfRoomEvent(event, player);
  if (!boss) return 0;
  boss->onPlayerLeaveRoom(player);
  return 1;
}

int TPlayerBossCollection::onPlayerBeginEnterRoom(TEventBase& event) {
  std::shared_ptr<TPlayerBase> player;
  const auto boss = BossOfRoomEvent(event, player);
  if (!boss) return 0;
  boss->onPlayerBeginEnterRoom(player);
  return 1;
}

int TPlayerBossCollection::onFinishAward(TEventBase& event) {
  const auto award = event.GetSender().As<TAward>();
  // A negative winner must stop here, as -1 would pick the boss of the collection's playerID. An
  // id of 0 passes this test, but Get has no boss for it.
  const auto boss = award && award->winningPlayerID >= 0 ? GetPlayerBoss(award->winningPlayerID) : nullptr;
  if (!boss) return 0;
  boss->onWonAward(award);
  return 1;
}

int TPlayerBossCollection::onDialogueTakeCredit(TEventBase& event) {
  const auto data = event.GetData();
  // The event's data holds only the amount, so the answer is taken as given by the player in the
  // collection's playerID.
  const auto boss = GetPlayerBoss(-1);
  if (!boss) return 0;
  // Without data the amount is 0, which PlayerTakesCredit does not grant.
  boss->onDialogueTakeCredit(data ? data->GetInt(Value(u"value"), 0) : 0);
  return 1;
}

int TPlayerBossCollection::onDialogueRepayCredit(TEventBase& event) {
  const auto data = event.GetData();
  const auto boss = GetPlayerBoss(-1);
  if (!boss) return 0;
  // Unlike taking a credit, an amount of 0 counts as success with nothing paid, and the talk is
  // written anew all the same.
  boss->onDialogueRepayCredit(data ? data->GetInt(Value(u"value"), 0) : 0);
  return 1;
}

void InitModulePlayerBoss() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleLogger();
  InitModuleMathHelper();
  InitModuleGameConstants();
  InitModuleGameRules();
  InitModuleWorldTime();
  InitModulePlayerBase();
  InitModulePlayerFinance();
  InitModuleAward();
  InitModuleRoomBase();
  InitModuleProgrammePlan();
  InitModuleDialogue();
  using B = TPlayerBoss;
  // clang-format off
  RegisterType<B>()
      .Constant(u"MOOD_MIN", B::MOOD_MIN)
      .Constant(u"MOOD_ANGRY", B::MOOD_ANGRY)
      .Constant(u"MOOD_UNFRIENDLY", B::MOOD_UNFRIENDLY)
      .Constant(u"MOOD_UNHAPPY", B::MOOD_UNHAPPY)
      .Constant(u"MOOD_NEUTRAL", B::MOOD_NEUTRAL)
      .Constant(u"MOOD_FRIENDLY", B::MOOD_FRIENDLY)
      .Constant(u"MOOD_HAPPY", B::MOOD_HAPPY)
      .Constant(u"MOOD_EXCITED", B::MOOD_EXCITED)
      .Constant(u"MOOD_MAX", B::MOOD_MAX)
      .Constant(u"MOODADJUSTMENT_FINISH_CONTRACT", B::MOODADJUSTMENT_FINISH_CONTRACT)
      .Constant(u"MOODADJUSTMENT_FAIL_CONTRACT", B::MOODADJUSTMENT_FAIL_CONTRACT)
      .Constant(u"MOODADJUSTMENT_MALFUNCTION_PROGRAMME", B::MOODADJUSTMENT_MALFUNCTION_PROGRAMME)
      .Constant(u"MOODADJUSTMENT_MALFUNCTION_PROGRAMME_EACH", B::MOODADJUSTMENT_MALFUNCTION_PROGRAMME_EACH)
      .Constant(u"MOODADJUSTMENT_MALFUNCTION_NEWS", B::MOODADJUSTMENT_MALFUNCTION_NEWS)
      .Constant(u"MOODADJUSTMENT_MALFUNCTION_NEWS_EACH", B::MOODADJUSTMENT_MALFUNCTION_NEWS_EACH)
      .Constant(u"MOODADJUSTMENT_WON_AWARD", B::MOODADJUSTMENT_WON_AWARD)
      .Constant(u"MOODADJUSTMENT_BROADCAST_POS1", B::MOODADJUSTMENT_BROADCAST_POS1)
      .Constant(u"MOODADJUSTMENT_BROADCAST_POS2", B::MOODADJUSTMENT_BROADCAST_POS2)
      .Field(u"mood", &B::mood)
      .Field(u"awaitingPlayerVisit", &B::awaitingPlayerVisit)
      .Field(u"awaitingPlayerVisitTillTime", &B::awaitingPlayerVisitTillTime)
      .Field(u"awaitingPlayerAccepted", &B::awaitingPlayerAccepted)
      .Field(u"awaitingPlayerCalled", &B::awaitingPlayerCalled, u"nosave")
      .Field(u"playerVisitsMe", &B::playerVisitsMe)
      .Field(u"creditMaximum", &B::creditMaximum)
      .Field(u"favoriteMovieGUID", &B::favoriteMovieGUID)
      .Field(u"dialogues", &B::dialogues, u"nosave")
      .Field(u"registeredProgrammeMalfunctions", &B::registeredProgrammeMalfunctions)
      .Field(u"registeredNewsMalfunctions", &B::registeredNewsMalfunctions)
      .Field(u"registeredWonAward", &B::registeredWonAward)
      .Field(u"registeredWonAwardType", &B::registeredWonAwardType)
      .Field(u"playerID", &B::playerID)
      .Method(u"Initialize", &B::Initialize)
      .Method(u"GetMood", &B::GetMood)
      .Method(u"GetMoodPercentage", &B::GetMoodPercentage)
      .Method(u"ChangeMood", &B::ChangeMood)
      .Method(u"IsInMoodOrWorse", &B::IsInMoodOrWorse)
      .Method(u"IsInMoodOrBetter", &B::IsInMoodOrBetter)
      .Method(u"GetCreditMaximum", &B::GetCreditMaximum)
      .Method(u"GetDialogue", &B::GetDialogue)
      .Method(u"ResetDialogues", &B::ResetDialogues)
      .Method(u"GenerateDialogues", &B::GenerateDialogues)
      .Method(u"CallPlayer", &B::CallPlayer)
      .Method(u"CallPlayerForced", &B::CallPlayerForced)
      .Method(u"InformPlayerAcceptedCall", &B::InformPlayerAcceptedCall)
      .Method(u"PlayerRepaysCredit", &B::PlayerRepaysCredit)
      .Method(u"PlayerTakesCredit", &B::PlayerTakesCredit)
      .Method(u"onGameMinute", &B::onGameMinute)
      .Method(u"onFinishAdContract", &B::onFinishAdContract)
      .Method(u"onFailAdContract", &B::onFailAdContract)
      .Method(u"onFinishBroadcasting", &B::onFinishBroadcasting)
      .Method(u"onWonAward", &B::onWonAward)
      .Method(u"onPlayerLeaveRoom", &B::onPlayerLeaveRoom)
      .Method(u"onPlayerBeginEnterRoom", &B::onPlayerBeginEnterRoom)
      .Method(u"onDialogueTakeCredit", &B::onDialogueTakeCredit)
      .Method(u"onDialogueRepayCredit", &B::onDialogueRepayCredit);
  // clang-format on
  using C = TPlayerBossCollection;
  RegisterType<C>()
      .Field(u"bosses", &C::bosses)
      .Field(u"playerID", &C::playerID)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Set", &C::Set)
      .Method(u"Get", &C::Get)
      .Method(u"GetCount", &C::GetCount)
      .Method(u"IsBoss", &C::IsBoss)
      .Function(u"onGameMinute", &C::onGameMinute)
      .Function(u"onFinishOrFailAdContract", &C::onFinishOrFailAdContract)
      .Function(u"onFinishBroadcasting", &C::onFinishBroadcasting)
      .Function(u"onPlayerLeaveRoom", &C::onPlayerLeaveRoom)
      .Function(u"onPlayerBeginEnterRoom", &C::onPlayerBeginEnterRoom)
      .Function(u"onFinishAward", &C::onFinishAward)
      .Function(u"onDialogueTakeCredit", &C::onDialogueTakeCredit)
      .Function(u"onDialogueRepayCredit", &C::onDialogueRepayCredit);
  // Offers the bosses to other code through plain functions. Each one looks the boss up by id when
  // it is called, so it stays valid after Set has put another boss in the slot.
  InstallLink<BossLink>([](BossLink& link) {
    link.GetCreditMaximum = [](int32_t id) {
      const auto boss = GetPlayerBoss(id);
      // A player without a boss has no credit limit to draw on.
      return boss ? boss->GetCreditMaximum() : 0;
    };
    link.InformPlayerAcceptedCall = [](int32_t id) {
      if (const auto boss = GetPlayerBoss(id)) boss->InformPlayerAcceptedCall();
    };
    // A new boss replaces one already in the slot, whose mood, counters and dialogues are then no
    // longer reached through the collection.
    link.CreateBoss = [](int32_t id) { GetPlayerBossCollection().Set(id, std::make_shared<TPlayerBoss>()); };
  });
}
