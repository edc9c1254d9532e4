// The audience of an hour estimated from given attractions, as scripts (and the computer players)
// ask it: the prediction keeps one TBroadcast with the hour's markets and runs its audience step
// without materials, images or the broadcast sequence.
//
//   auto prediction = std::make_shared<TBroadcastAudiencePrediction>();
//   prediction->SetAverageValueAttraction(1, 0.3f);   // player 1 draws 30 % of every group
//   prediction->RunPrediction(-1, 20);                 // today, 20:00; the markets made once
//   prediction->GetAudienceTotalSum(1);
//
// Players without an attraction count as outages (0).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audience.h"

class TAudienceAttraction;
class TAudienceResult;
class TBroadcast;

class TBroadcastAudiencePrediction : public TObject {
  ZEVRA_TYPE(TBroadcastAudiencePrediction, TObject)

  // Index player id - 1.
  std::vector<std::shared_ptr<TAudienceAttraction>> attractions;
  int32_t broadcastType = 0;
  std::shared_ptr<TBroadcast> bc;
  // Kept for scripts; the prediction reads neither.
  std::shared_ptr<TBroadcast> lastProgrammeBroadcast;
  std::shared_ptr<TBroadcast> lastNewsBroadcast;

  // The array grows to the id; an id outside 1 .. PLAYER_ID_LIMIT is refused with a logged error.
  virtual void SetAttraction(int32_t playerID, const std::shared_ptr<TAudienceAttraction>& attraction);
  // A new attraction with the audience's values.
  virtual void SetBaseAttraction(int32_t playerID, const std::shared_ptr<TAudience>& audience);
  // An attraction of value in every group.
  virtual void SetAverageValueAttraction(int32_t playerID, float value);
  virtual void SetBroadcastType(int32_t type);
  // The broadcast (made when missing) with the markets of the current coverage.
  virtual void RefreshMarkets();
  // The broadcast's result of the player, or a new empty one without a broadcast.
  virtual std::shared_ptr<TAudienceResult> GetAudienceResult(int32_t playerID) const;
  // Its audience, or a new zero audience.
  virtual std::shared_ptr<TAudience> GetAudience(int32_t playerID) const;
  virtual std::shared_ptr<TAudience> GetEmptyAudience() const;
  // Its audience in whole people; 0 without.
  virtual int32_t GetAudienceTotalSum(int32_t playerID) const;
  // The audiences of that day (below 0: today) and hour from the attractions; the markets are
  // made when the broadcast has none.
  virtual void RunPrediction(int32_t day, int32_t hour);
};

void InitModuleBroadcastAudiencePrediction();
