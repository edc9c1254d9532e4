// One audience market: the population that exactly one combination of players reaches with their
// stations. The hour's broadcast (broadcast.h) makes one per combination that has people, hands it
// its players' attractions and lets it split the market: first how many people of each group watch
// at that hour at all (the channel surfers, from the hour table), then how the channels share them.
// Each group's competition modifier is the combined reach of the channels (a + b x (1 - a) ...)
// divided by the sum of their attractions, so the players' audiences add up to surfers x combined
// reach, shared in proportion to their attractions:
//
//   auto market = std::make_shared<TAudienceMarketCalculation>();
//   market->maxAudience = std::make_shared<TAudience>();
//   market->maxAudience->InitWithBreakdown(100000);
//   market->AddPlayer(1);
//   market->AddPlayer(2);
//   market->SetPlayersProgrammeAttraction(1, a);      // 0.3 everywhere
//   market->SetPlayersProgrammeAttraction(2, b);      // 0.3 everywhere: modifier 0.51 / 0.6
//   market->ComputeAudience(time);                    // each gets 25.5 % of the surfers
//   market->GetAudienceResultOfPlayer(1)->Audience;
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audience.h"

class TAudienceAttraction;
class TAudienceResult;

class TAudienceMarketCalculation : public TObject {
  ZEVRA_TYPE(TAudienceMarketCalculation, TObject)

  // The players in the order added; the two arrays below share their index.
  std::vector<int32_t> playerIDs;
  std::vector<std::shared_ptr<TAudienceAttraction>> audienceAttractions;
  // The market's population by group and gender; absent when new.
  std::shared_ptr<TAudience> maxAudience;
  std::vector<std::shared_ptr<TAudienceResult>> audienceResults;
  // The id, fixed by the first GetId with a player (not persisted).
  String _id;

  // The players' ids written one after the other ("134"); made once, by the first call with a
  // player, and kept when players are added later.
  virtual String GetId();
  // Appends the player with an empty attraction and result.
  virtual void AddPlayer(int32_t playerID);
  // -1 for a player not in the market.
  virtual int32_t GetPlayerIndex(int32_t playerID) const;
  // Ignored for a player not in the market.
  virtual void SetPlayersProgrammeAttraction(int32_t playerID,
                                             const std::shared_ptr<TAudienceAttraction>& attraction);
  // None for a player not in the market.
  virtual std::shared_ptr<TAudienceResult> GetAudienceResultOfPlayer(int32_t playerID) const;
  // A new result per player from the surfers at time (0 or less: now) and the competition
  // modifier; a player without attraction counts as an outage. Without any attraction nothing
  // is computed and the results stay as they were.
  virtual void ComputeAudience(double time);
  // The population (rounded) x the hour table's shares at time, plus the flow-bonus term, rounded.
  virtual std::shared_ptr<TAudience> GetPotentialChannelSurfer(double time);
  // Combined reach / sum of the attractions per group and gender (0 where every attraction is 0);
  // none without any attraction.
  virtual std::shared_ptr<TAudience> GetCompetitionAttractionModifier();
  // "TAudienceMarketCalculation: players=[1 2], population: m=<men> w=<women>".
  String ToString() const override;
};

void InitModuleAudienceMarketCalculation();
