// Rizuz, the character whose affection the players court: one love value per player from 0 to
// LOVE_MAXIMUM. Presents raise or lower it (the ten TRizuzPresents), cultured broadcasts raise it,
// trash, paid programmes and advertising broadcast as a programme lower it. A player's love never
// passes his channel's public image (ceil(0.01 x average image x 10000)), and a present that raises
// one player's love takes the integer part of change x 0.75 / (players - 1) from each other player.
//
//   GetRizuz().GivePresent(1, TRizuzPresent::GetPresent(9));   // logs under "Rizuz"
//   GetRizuz().GetInLovePercentage(1);                          // love / 10000
//   GetRizuz().GetInLoveShare(1);                               // love / sum of all (1/4 while all 0)
//
// The instance registers, when made, the listeners of "broadcasting.BeforeFinishAllNewsShowBroadcasts"
// and "broadcasting.BeforeFinishAllProgrammeBlockBroadcasts": each reads the materials of the data
// "broadcasts" (an array or a list) and moves every owner's love by the material's score. Nothing
// fires these events yet, so the values stay at 0 unless presents are given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/containers.h"
#include "game/base/listenerlinks.h"

class TBroadcastMaterial;
class TNewsShow;

class TRizuzPresent : public TObject {
  ZEVRA_TYPE(TRizuzPresent, TObject)

  int32_t price = 0;
  // The change of love the present brings.
  int32_t rizuzValue = 0;
  String localeKey;

  // Makes the ten presents ("RIZUZ_PRESENT_1" to "_10").
  static void Initialize();
  // Index 0 to 9, the presents made on first use; null outside.
  static std::shared_ptr<TRizuzPresent> GetPresent(int32_t index);
  TRizuzPresent& Init(StringView newLocaleKey, int32_t newPrice, int32_t newRizuzValue);
  // The localized text of localeKey.
  String GetName() const;
};

class TRizuzPresentGivingAction : public TObject {
  ZEVRA_TYPE(TRizuzPresentGivingAction, TObject)

  int32_t playerID = 0;
  std::shared_ptr<TRizuzPresent> present;
  // Game time of the giving.
  int64_t time = 0;

  // time -1: now.
  TRizuzPresentGivingAction& Init(int32_t newPlayerID, const std::shared_ptr<TRizuzPresent>& newPresent,
                                  int64_t newTime = -1);
};

class TRizuz : public TObject {
  ZEVRA_TYPE(TRizuz, TObject)

  static constexpr int32_t LOVE_MAXIMUM = 10000;

  // Per player (index id - 1).
  std::vector<int32_t> inLove = std::vector<int32_t>(4, 0);
  // Per player (index id - 1) the presents given, each list made on demand.
  std::vector<std::shared_ptr<TList>> presentHistory;
  // The sum of inLove; -1 while not computed.
  int32_t _inLoveSum = -1;

  // The one instance (made with its two listeners on first use).
  static TRizuz& GetInstance();

  // Four players at 0.
  virtual void Initialize();
  virtual void ResetLove(int32_t playerID);
  // Appends a giving action, adjusts the love by the present's value (the others lose their share)
  // and logs "Player <id> gave Rizuz a present <name>"; no present: nothing.
  virtual void GivePresent(int32_t playerID, const std::shared_ptr<TRizuzPresent>& present,
                           int64_t time = -1);
  // The player's list of giving actions, made when missing; null for an id outside
  // 1 .. PLAYER_ID_LIMIT (logged).
  virtual std::shared_ptr<TList> GetPresentHistory(int32_t playerID);
  // Players 1 to 4: love, percentage and share, each segment ended by a tab.
  virtual String GetLoveSummary();
  // The six steps: no fall below 0, no rise above LOVE_MAXIMUM, the image cap unless ignoreLimit,
  // the others' loss when adjustOthers and the love rose.
  virtual void AdjustLove(int32_t playerID, int32_t amount, bool ignoreLimit = false,
                          bool adjustOthers = false);
  // 0 for a player without a value.
  virtual int32_t GetInLove(int32_t playerID) const;
  virtual int32_t GetInLoveSum();
  // love / LOVE_MAXIMUM.
  virtual float GetInLovePercentage(int32_t playerID) const;
  // love / sum held in 0..1; 1 / players while the sum is below 1.
  virtual float GetInLoveShare(int32_t playerID);

  static int onBeforeFinishAllNewsShowBroadcasts(TEventBase& event);
  static int onBeforeFinishAllProgrammeBlockBroadcasts(TEventBase& event);
  // The show's cultural news: 25 x quality x slot weight x (1.2 for a raw quality from 0.2, else
  // 0.8), summed and rounded up; 0 for none or no owner.
  static int32_t CalculateNewsShowScore(const std::shared_ptr<TNewsShow>& show);
  // Advertisement -5; programme: paid -5, trash -3, culture ceil(100 x quality / blocks x bonus),
  // bonus 1.1 live; else 0 (also for none, no owner, or a source ignored by Rizuz).
  static int32_t CalculateProgrammeScore(const std::shared_ptr<TBroadcastMaterial>& material);

  ListenerLinks listenerLinks;
};

TRizuz& GetRizuz();

void InitModuleRizuz();
