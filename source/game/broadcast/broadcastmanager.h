// The hour's broadcast. The programme plans log every player's current material into the broadcast
// manager and ask it to broadcast the news shows (minute 0) and the programmes (minute 5); the
// manager builds one TBroadcast for the hour (broadcast.h), computes each player's attraction and
// audience over the markets, keeps the results, changes the public images, and remembers the
// last broadcasts in a short sequence (TBroadcastSequence) for the next hour's audience flow and
// sequence effects.
//
//   TBroadcastManager& manager = GetBroadcastManager();
//   manager.SetCurrentProgrammeBroadcastMaterial(1, programme);   // each player's material
//   manager.BroadcastProgramme(-1, 20, false, nullptr);            // today, 20:00
//   manager.GetCurrentAudience(1);                                 // player 1's head count
//
// A player without material has an outage ("Malfunction!"). The image changes only after an hour
// whose top audience is above 1000 people; news shows count half.
//
// InitModuleBroadcastManager installs the audience-result call of BroadcastLink
// (game/base/worldlinks.h) for the achievements.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/broadcast/broadcast.h"

class TAudienceResult;
class TBroadcastMaterial;
class TNewsGenreDefinition;

class TBroadcastSequence : public TObject {
  ZEVRA_TYPE(TBroadcastSequence, TObject)

  // Newest first.
  std::vector<std::shared_ptr<TBroadcast>> sequence;
  std::shared_ptr<TBroadcast> Current;
  // Broadcasts kept per type; negative keeps all.
  int32_t amountOfEntriesToKeep = 3;

  // bc becomes current and the newest entry (moved to the front when listed already).
  virtual void SetCurrentBroadcast(const std::shared_ptr<TBroadcast>& bc);
  // Keeps the newest amountOfEntriesToKeep broadcasts of each type; the dropped ones lose their
  // attractions and, in their results, the attraction and the competition modifier.
  virtual void RemoveOldEntries();
  // The newest entry, and the one before it.
  virtual std::shared_ptr<TBroadcast> GetCurrentBroadcast() const;
  virtual std::shared_ptr<TBroadcast> GetBeforeBroadcast() const;
  // The newest broadcast of that type before the current one.
  virtual std::shared_ptr<TBroadcast> GetBeforeProgrammeBroadcast() const;
  virtual std::shared_ptr<TBroadcast> GetBeforeNewsShowBroadcast() const;
  // The newest broadcast of that type; Current counts only withCurrent.
  virtual std::shared_ptr<TBroadcast> GetFirst(int32_t broadcastType, bool withCurrent) const;
};

class TBroadcastManager : public TObject {
  ZEVRA_TYPE(TBroadcastManager, TObject)

  using MaterialPtr = std::shared_ptr<TBroadcastMaterial>;
  using MaterialList = std::vector<MaterialPtr>;
  using ResultPtr = std::shared_ptr<TAudienceResult>;

  // 1 once the genre definitions were loaded.
  int32_t initialized = 0;
  std::vector<std::shared_ptr<TNewsGenreDefinition>> newsGenreDefinitions;
  // Index player id - 1; the arrays grow to the highest id set.
  std::vector<ResultPtr> audienceResults;
  MaterialList currentAdvertisementBroadcastMaterial;
  MaterialList currentProgrammeBroadcastMaterial;
  MaterialList currentNewsShowBroadcastMaterial;
  // Kept empty; nothing reads it.
  std::shared_ptr<TMap> PotentialAudienceManipulations = std::make_shared<TMap>();
  std::shared_ptr<TBroadcastSequence> Sequence = std::make_shared<TBroadcastSequence>();

  static std::shared_ptr<TBroadcastManager> GetInstance();

  // initialized 0, then Initialize (the genre definitions load again).
  virtual void Reset();
  // Once: loads the movie and news genre definitions (which raise without their registry maps).
  virtual void Initialize();
  virtual std::shared_ptr<TBroadcast> GetCurrentBroadcast() const;
  // The programme hour; afterwards the current programmes are those the broadcast ran.
  virtual std::shared_ptr<TBroadcast> BroadcastProgramme(int32_t day, int32_t hour, bool recompute,
                                                         const std::shared_ptr<TBroadcast>& bc);
  virtual std::shared_ptr<TBroadcast> BroadcastNewsShow(int32_t day, int32_t hour, bool recompute);
  // None outside the array.
  virtual std::shared_ptr<TNewsGenreDefinition> GetNewsGenreDefinition(int32_t index) const;
  // Getters: none for ids below 1 or beyond the array. Setters: false for an id outside 1 ..
  // PLAYER_ID_LIMIT (playerid.h; logged, as in the other setters), else the array grows to the id
  // and the material is stored.
  virtual MaterialPtr GetCurrentProgrammeBroadcastMaterial(int32_t playerID) const;
  virtual bool SetCurrentProgrammeBroadcastMaterial(int32_t playerID, const MaterialPtr& material);
  virtual MaterialPtr GetCurrentNewsShowBroadcastMaterial(int32_t playerID) const;
  virtual bool SetCurrentNewsShowBroadcastMaterial(int32_t playerID, const MaterialPtr& material);
  virtual MaterialPtr GetCurrentAdvertisementBroadcastMaterial(int32_t playerID) const;
  virtual bool SetCurrentAdvertisementBroadcastMaterial(int32_t playerID, const MaterialPtr& material);
  // The current materials of the type: news shows (NEWSSHOW), advertisements (ADVERTISEMENT), else
  // programmes.
  virtual MaterialList GetCurrentBroadcastMaterial(int32_t broadcastType) const;
  virtual void SetCurrentBroadcastMaterial(int32_t playerID, const MaterialPtr& material,
                                           int32_t broadcastType);
  // The player's current material of the type (-1: programme) fails during the broadcast: it is
  // dropped, the player's audience is computed again as an outage and flagged.
  virtual void SetBroadcastMalfunction(int32_t playerID, int32_t broadcastType);
  // The player's audience of the current broadcast computed again and stored.
  virtual void ReComputePlayerAudience(int32_t playerID);
  // The player's last result; none for ids below 1 or beyond the array.
  virtual ResultPtr GetAudienceResult(int32_t playerID) const;
  // Ignored for a refused id; sets the player id of the result and of its attraction.
  virtual void SetAudienceResult(int32_t playerID, const ResultPtr& result);
  // One broadcast hour (day below 0: today) in ten steps: the broadcast (bc, or a new one) becomes
  // current, its markets are made when asked (recompute) or missing, the players' materials,
  // attractions and audiences computed, the results stored, the top values found and the images
  // changed.
  virtual std::shared_ptr<TBroadcast> BroadcastCommon(int32_t day, int32_t hour, int32_t broadcastType,
                                                      bool recompute, std::shared_ptr<TBroadcast> bc);
  // The players' image changes by their ranking in each of the seven groups, scaled by the hour
  // table; nothing after an hour whose top audience is 1000 or less; news shows count half.
  static void ChangeImageCauseOfBroadcast(const std::shared_ptr<TBroadcast>& bc, int32_t broadcastType);
  // The stored result's audience in whole people; 0 without one.
  virtual int32_t GetCurrentAudience(int32_t playerID) const;
  // The stored result's audience, or a new zero audience.
  virtual std::shared_ptr<TAudience> GetCurrentAudienceObject(int32_t playerID) const;

 private:
  const MaterialList& MaterialsOf(int32_t broadcastType) const;
};

TBroadcastManager& GetBroadcastManager();

void InitModuleBroadcastManager();
