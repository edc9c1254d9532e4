// Every programme data of the game, keyed by exact GUID, with what concerns all of them at once:
// the shared topicality factors and the genre and flag tables, three cached lists (unreleased,
// live, finished production) sorted by release time, the daily refresh of topicalities and the
// updates of release states and live programmes.
//
//   GetProgrammeDataCollection().Add(data);             // drops the cached lists
//   GetProgrammeDataCollection().UpdateAll();           // every programme's release states, once
//   auto unreleased = GetProgrammeDataCollection().GetUnreleasedProgrammeDataList();
//   for (const auto& data : *unreleased) ...           // the list stays valid while held
//
// A cached list stays as it was built until it is dropped: by Add, Remove, Initialize,
// _InvalidateCaches, a programme reaching RELEASED (the unreleased list), a live programme turning
// live-on-tape (the live list) and RefreshUnreleased. Lists are handed out as shared constant
// vectors, so dropping a cache while a caller walks it leaves the caller's list intact.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/content/programmedata.h"

using ProgrammeDataList = std::vector<ProgrammeDataPtr>;
using ProgrammeDataListPtr = std::shared_ptr<const ProgrammeDataList>;

class TProgrammeDataCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TProgrammeDataCollection, TGameObjectCollection)

  // Releases what the programmes' waiting effects keep of them (see Initialize).
  ~TProgrammeDataCollection() override;

  // Factors of the broadcast wear-off and the daily refresh of topicality, and of trailers.
  float wearoffFactor = 1.25f;
  float refreshFactor = 1.4f;
  float trailerWearoffFactor = 0.5f;
  float trailerRefreshFactor = 1.4f;
  // Caches, null until built (not persisted).
  ProgrammeDataListPtr _unreleasedProgrammeData;
  ProgrammeDataListPtr _liveProgrammeData;
  ProgrammeDataListPtr _finishedProductionProgrammeData;

  // Empties the collection and drops the caches. The programmes are dropped for good: an effect
  // still waiting (for its conditions or its time) forgets the run data that names its programme
  // as "source", which would otherwise keep programme and effect alive in a cycle.
  TProgrammeDataCollection& Initialize() override;
  // The base lookups narrowed to programme data: null for other objects.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  std::shared_ptr<TGameObject> SearchByPartialGUID(StringView text) const override;
  // Drop the caches, then add or remove.
  bool Add(const std::shared_ptr<TGameObject>& obj) override;
  bool Remove(const std::shared_ptr<TGameObject>& obj) override;
  bool RemoveByGuid(StringView guid) override;
  // The one collection (InstanceSlot<TProgrammeDataCollection>), made on first call.
  static std::shared_ptr<TProgrammeDataCollection> GetInstance();
  virtual void _InvalidateCaches();
  // Not released, ascending release time.
  virtual ProgrammeDataListPtr GetUnreleasedProgrammeDataList();
  // Live and no header.
  virtual ProgrammeDataListPtr GetLiveProgrammeDataList();
  // Released or in cinema, and no header.
  virtual ProgrammeDataListPtr GetFinishedProductionProgrammeDataList();
  // The tables of the topicality factors per genre and per flag set.
  virtual float GetGenreRefreshModifier(int32_t genre) const;
  virtual float GetGenreWearoffModifier(int32_t genre) const;
  virtual float GetFlagsWearoffModifier(int32_t flags) const;
  virtual float GetFlagsRefreshModifier(int32_t flags) const;
  // The daily recovery of every programme and its trailer.
  virtual void RefreshTopicalities();
  virtual void RefreshUnreleased();
  // Told by every state change; RELEASED drops the unreleased list.
  virtual void SetProgrammeDataState(TProgrammeData& data, int32_t state);
  // Update of the unreleased programmes in release order, up to the first whose production starts
  // later than now.
  virtual void UpdateUnreleased();
  // The live programmes up to the first after now: live updates; drops the live list when one
  // turned live-on-tape.
  virtual void UpdateLive();
  // Update of every programme in the collection's order.
  virtual void UpdateAll();
  // Titles and descriptions are built again on their next use.
  virtual void RemoveReplacedPlaceholderCaches();
  // The order of release times (-1, 0, 1); 1 when b is no programme data, -1 when only a is none.
  static int32_t _SortByReleaseTime(const Value& a, const Value& b);

  // GetByGUID as programme data.
  ProgrammeDataPtr GetProgrammeData(StringView guid) const;
  // The programmes of GetFinishedProductionProgrammeDataList whose cast names the person, in that
  // list's order: an index kept with the list and made again after any cast change, so that a
  // person's productions are found without walking every programme.
  ProgrammeDataList GetFinishedProductionsOfPerson(StringView personGUID);

 private:
  struct PersonIndex;
  std::shared_ptr<const PersonIndex> finishedByPerson_;

  // The programme data of the entries, in key order.
  ProgrammeDataList AllProgrammeData() const;
  void ReleaseEffectSources() const;
  // The entries that pass, sorted by release time.
  ProgrammeDataListPtr SortedList(bool (*passes)(const TProgrammeData&)) const;
};

TProgrammeDataCollection& GetProgrammeDataCollection();

// Also initialises the programme data module.
void InitModuleProgrammeDataCollection();
