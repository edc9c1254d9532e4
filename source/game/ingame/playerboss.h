// The players' bosses. A boss's mood (0 to 100) rises with finished contracts and won awards and
// falls with failed contracts and broadcast outages; it scales the credit the boss grants. After
// outages the boss calls the player in at 16:00 (with the rules' dailyBossVisit), and calls by force
// when the player has not come within two game hours. A player entering the boss room gets a speech
// balloon dialogue in which he can take or repay credit.
//
//   GetPlayerBossCollection().Initialize();         // the nine listeners, earlier ones removed
//   GetPlayerBoss(1)->ChangeMood(-10);
//   GetPlayerBoss(1)->GetCreditMaximum();            // 600000 at mood 50
//
// Credit ladder (of creditMaximum): mood 0 or less 0; up to 10 x 0.25; up to 30 x 0.5; up to 50
// x 1; up to 70 x 1.25; below 100 x 1.5; 100 x 2; saturating at the largest int32.
//
// Events (at once, sender the boss, receiver the player): "playerboss.onCallPlayer" {"latestTime"},
// "playerboss.onCallPlayerForced" {"latestTime": -1}, "playerboss.onPlayerTakesCredit" and
// "playerboss.onPlayerRepaysCredit" {"value", "success"}, "playerboss.onPlayerEnterBossRoom". The
// dialogue's credit answers fire "dialogue.onTakeBossCredit" and "dialogue.onRepayBossCredit"
// {"value"}, which the collection hands to the active player's boss.
//
// InitModulePlayerBoss installs the boss calls of BossLink (game/base/worldlinks.h): a player's
// credit maximum, the accepted call and the creation of a player's boss.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "game/base/listenerlinks.h"
#include "game/ingame/dialogue.h"

class TAward;
class TBroadcastMaterial;
class TPlayerBase;

class TPlayerBoss : public TObject {
  ZEVRA_TYPE(TPlayerBoss, TObject)

  static constexpr float MOOD_MIN = 0;
  static constexpr float MOOD_ANGRY = 0;
  static constexpr float MOOD_UNFRIENDLY = 10;
  static constexpr float MOOD_UNHAPPY = 30;
  static constexpr float MOOD_NEUTRAL = 50;
  static constexpr float MOOD_FRIENDLY = 70;
  static constexpr float MOOD_HAPPY = 90;
  static constexpr float MOOD_EXCITED = 100;
  static constexpr float MOOD_MAX = 100;
  static constexpr float MOODADJUSTMENT_FINISH_CONTRACT = 0.05f;
  static constexpr float MOODADJUSTMENT_FAIL_CONTRACT = -0.1f;
  static constexpr float MOODADJUSTMENT_MALFUNCTION_PROGRAMME = -2.0f;
  static constexpr float MOODADJUSTMENT_MALFUNCTION_PROGRAMME_EACH = -0.5f;
  static constexpr float MOODADJUSTMENT_MALFUNCTION_NEWS = -1.0f;
  static constexpr float MOODADJUSTMENT_MALFUNCTION_NEWS_EACH = -0.25f;
  static constexpr float MOODADJUSTMENT_WON_AWARD = 2.5f;
  static constexpr float MOODADJUSTMENT_BROADCAST_POS1 = 0.075f;
  static constexpr float MOODADJUSTMENT_BROADCAST_POS2 = 0.04f;

  float mood = 50.0f;
  int32_t awaitingPlayerVisit = 0;
  // Game time of the latest visit; 0: none set.
  int64_t awaitingPlayerVisitTillTime = 0;
  int32_t awaitingPlayerAccepted = 0;
  int32_t awaitingPlayerCalled = 0;  // not saved
  int32_t playerVisitsMe = 0;
  int32_t creditMaximum = 600000;
  String favoriteMovieGUID;
  // The dialogue per visiting player (index id - 1); not saved.
  std::vector<std::shared_ptr<TDialogue>> dialogues = std::vector<std::shared_ptr<TDialogue>>(4);
  // Outages since 3:00.
  int32_t registeredProgrammeMalfunctions = 0;
  int32_t registeredNewsMalfunctions = 0;
  // Awards won since the last dialogue, and the type of the last one.
  int32_t registeredWonAward = 0;
  int32_t registeredWonAwardType = 0;
  int32_t playerID = -1;

  // Every field back to its value at creation.
  virtual void Initialize();
  virtual float GetMood() const { return mood; }
  // mood / 100.
  virtual float GetMoodPercentage() const;
  // The mood moved and held in 0..100; the new mood truncated.
  virtual int32_t ChangeMood(float delta);
  virtual bool IsInMoodOrWorse(float value) const { return mood <= value; }
  virtual bool IsInMoodOrBetter(float value) const { return mood >= value; }
  // creditMaximum scaled by the mood (the ladder above), truncated.
  virtual int32_t GetCreditMaximum() const;
  // The dialogue stored for the player; null when absent.
  virtual std::shared_ptr<TDialogue> GetDialogue(int32_t forPlayerID) const;
  virtual void ResetDialogues(int32_t forPlayerID);
  // Builds and stores the dialogue for the visiting player: the credit talk for the boss's own
  // player (clearing the outage and award counters it mentions), a brush-off for any other.
  virtual void GenerateDialogues(int32_t forPlayerID);
  // Sets the deadline (now + 2 game hours) unless one is set, and announces the call.
  virtual void CallPlayer();
  // Called and accepted at once; announced with "latestTime" -1.
  virtual void CallPlayerForced();
  virtual void InformPlayerAcceptedCall() { awaitingPlayerAccepted = 1; }
  // At most the credit taken; 0 repays nothing (true). Repays when the money covers it.
  virtual bool PlayerRepaysCredit(int32_t amount);
  // Takes the credit when the player's available credit covers it. Without a finance book the
  // error is logged and nothing happens (false).
  virtual bool PlayerTakesCredit(int32_t amount);
  // The minute's steps: the 3:00 reset, the 16:00 call after outages, the call, the forced call.
  // time -1: now.
  virtual void onGameMinute(double time);
  virtual void onFinishAdContract(const ObjectPtr& contract);
  virtual void onFailAdContract(const ObjectPtr& contract);
  // Only an outage (no material) of a news show (16) or a programme (2) counts.
  virtual void onFinishBroadcasting(const std::shared_ptr<TBroadcastMaterial>& material,
                                    int32_t broadcastedAsType);
  virtual void onWonAward(const std::shared_ptr<TAward>& award);
  virtual void onPlayerLeaveRoom(const std::shared_ptr<TPlayerBase>& player);
  // No longer awaiting; the visitor's dialogue made anew; "playerboss.onPlayerEnterBossRoom".
  virtual void onPlayerBeginEnterRoom(const std::shared_ptr<TPlayerBase>& player);
  // Takes or repays, then builds the active player's dialogue anew.
  virtual void onDialogueTakeCredit(int32_t amount);
  virtual void onDialogueRepayCredit(int32_t amount);

 private:
  // Text 0 of the own player's dialogue: title, award and outage news, ending.
  String MainText(StringView playerName, bool unfriendly) const;
  void Announce(StringView trigger, const std::shared_ptr<TData>& data) const;
};

using PlayerBossPtr = std::shared_ptr<TPlayerBoss>;

class TPlayerBossCollection : public TObject {
  ZEVRA_TYPE(TPlayerBossCollection, TObject)

  // Index player id - 1; empty places are null.
  std::vector<PlayerBossPtr> bosses;
  // The player meant by -1.
  int32_t playerID = 1;

  static std::shared_ptr<TPlayerBossCollection> GetInstance();
  // Removes the listeners of an earlier call and registers the nine event listeners.
  virtual void Initialize();
  // -1: the collection's player; other ids outside 1 .. PLAYER_ID_LIMIT are refused with a logged
  // error. Sets the boss's playerID.
  virtual void Set(int32_t id, const PlayerBossPtr& boss);
  // -1: the collection's player; null unless IsBoss. A boss without its playerID gets it (logged).
  virtual PlayerBossPtr Get(int32_t id);
  virtual int32_t GetCount() const { return static_cast<int32_t>(bosses.size()); }
  virtual bool IsBoss(int32_t id) const;

  static int onGameMinute(TEventBase& event);
  static int onFinishOrFailAdContract(TEventBase& event);
  static int onFinishBroadcasting(TEventBase& event);
  static int onPlayerLeaveRoom(TEventBase& event);
  static int onPlayerBeginEnterRoom(TEventBase& event);
  static int onFinishAward(TEventBase& event);
  static int onDialogueTakeCredit(TEventBase& event);
  static int onDialogueRepayCredit(TEventBase& event);

  ListenerLinks listenerLinks;
};

TPlayerBossCollection& GetPlayerBossCollection();
PlayerBossPtr GetPlayerBoss(int32_t playerID);

void InitModulePlayerBoss();
