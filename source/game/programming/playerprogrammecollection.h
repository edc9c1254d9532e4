// What a player owns that can be broadcast or produced: programme licences in the archive and in
// the suitcase, signed advertising contracts and the unsigned ones carried in the suitcase, scripts
// in the archive, the suitcase and the studio, and production concepts. One collection per player,
// kept by TPlayerProgrammeCollectionCollection under the player id.
//
//   auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
//   collection->AddUnsignedAdContractToSuitcase(contract);  // the ad agency hands out an offer
//   collection->AddAdContract(contract, false);             // signs it, out of the suitcase
//   collection->AddProgrammeLicence(licence, true);         // bought into the archive
//   collection->GetProgrammeLicences();                     // archive licences and their episodes
//
// Every change raises a "programmecollection." event at once, the collection as sender:
//   addAdContract, removeAdContract, addUnsignedAdContractToSuitcase,
//   removeUnsignedAdContractFromSuitcase                        data "adcontract"
//   addProgrammeLicence ("buy"), removeProgrammeLicence ("sell"), addProgrammeLicenceToSuitcase,
//   removeProgrammeLicenceFromSuitcase                          data "programmeLicence"
//   addScript ("buy"), removeScript ("sell"), addScriptToSuitcase, removeScriptFromSuitcase and
//   the moves (each followed by "moveScript")                   data "script"
//   addNews, removeNews                                        data "news"
// Refusals change nothing and answer 0 or null; so does every operation given a null argument.
//
// A licence lives either in one of the three archive lists (by its kind) or in the suitcase. The
// archive's licences with their sub-licences (depth first) are cached for GetProgrammeLicences; every
// change of a licence list drops the cache, and a finished programme production drops it too (only
// the collection that was initialised last listens for that).
//
// The collection of collections rescales the trailer bonuses of a player's programmes when the
// player's reach grows ("StationMap.onRecalculateAudienceSum"): bonuses are shares of the audience,
// so a larger audience needs a smaller share for the same head count.
//
// News arrive from the news agency (AddNews, "programmecollection.addNews" with data "news"); the
// programme plan asks for the broadcast material of a licence or contract the player holds
// (GetBroadcastMaterial) and whether a material belongs to the player (HasBroadcastMaterial).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/content/productionconcept.h"
#include "game/content/programmelicence.h"
#include "game/content/script.h"
#include "game/programming/news.h"

class TEventBase;
class TProductionConceptFilter;
class TProgrammeLicenceFilter;

class TPlayerProgrammeCollection : public TOwnedGameObject {
  ZEVRA_TYPE(TPlayerProgrammeCollection, TOwnedGameObject)

  using ScriptList = std::vector<ScriptPtr>;
  using AdContractList = std::vector<AdContractPtr>;
  using ConceptList = std::vector<ProductionConceptPtr>;
  using NewsList = std::vector<NewsPtr>;

  // Cache of GetProgrammeLicences (not saved).
  ProgrammeLicenceList _programmeLicences;
  ProgrammeLicenceList singleLicences;
  ProgrammeLicenceList seriesLicences;
  ProgrammeLicenceList collectionLicences;
  NewsList news;
  ScriptList scripts;
  AdContractList adContracts;
  ConceptList productionConcepts;
  ScriptList suitcaseScripts;
  ScriptList studioScripts;
  ProgrammeLicenceList suitcaseProgrammeLicences;
  AdContractList suitcaseAdContracts;
  // Licences added since the last clearing (not saved).
  ProgrammeLicenceList justAddedProgrammeLicences;

  // "playerprogrammecollection-" + id.
  String GenerateGUID() const override;

  // Creation and bookkeeping.
  // Files itself under the player id in the collection of collections, owner = id.
  virtual std::shared_ptr<TPlayerProgrammeCollection> Create(int32_t playerID);
  // Empties every list but the collection licences and the news; this collection becomes the one
  // that hears "programmeproduction.onFinish".
  virtual void Initialize();
  virtual int onFinishProgrammeProduction(TEventBase& event);

  // Counts and lists.
  virtual int32_t GetSingleLicenceCount() const;
  virtual int32_t GetSeriesLicenceCount() const;
  virtual int32_t GetProgrammeLicenceCount();
  virtual int32_t GetAdContractCount() const;
  virtual int32_t GetScriptCount() const;
  virtual int32_t GetScriptsCount() const;
  virtual int32_t GetProductionConceptCount() const;
  // The concepts the filter accepts; 0 without a filter.
  virtual int32_t GetFilteredProductionConceptCount(
      const std::shared_ptr<TProductionConceptFilter>& filter) const;
  virtual int32_t GetSuitcaseProgrammeLicenceCount() const;
  virtual int32_t GetNewsCount() const;
  virtual NewsList GetNewsArray() const;
  virtual ProgrammeLicenceList GetSuitcaseProgrammeLicencesArray() const;
  virtual AdContractList GetAdContractsArray() const;
  virtual AdContractList GetAdContracts() const;
  virtual ScriptList GetScripts() const;
  virtual ConceptList GetProductionConcepts() const;
  virtual ProgrammeLicenceList GetSingleLicences() const;
  virtual ProgrammeLicenceList GetSeriesLicences() const;
  virtual ProgrammeLicenceList GetCollectionLicences() const;
  // The cache, rebuilt when dropped.
  virtual ProgrammeLicenceList GetProgrammeLicences();

  // Broadcast material.
  // A new programme of a licence the player holds that has no sub-licences, a new advertisement of
  // a signed contract of the player; else null.
  virtual std::shared_ptr<TBroadcastMaterial> GetBroadcastMaterial(const ObjectPtr& source);
  // ZVRBroadcastMaterialType of the object's class: licence PROGRAMME, contract ADVERTISEMENT,
  // news show NEWSSHOW, news NEWS, anything else UNKNOWN.
  virtual int32_t GetBroadcastMaterialType(const ObjectPtr& object) const;
  // Whether the material's licence, contract or news event is the player's.
  virtual bool HasBroadcastMaterial(const std::shared_ptr<TBroadcastMaterial>& material);

  // Advertising contracts.
  // Out of the signed list and the global contract collection when it was signed here; returns 0.
  virtual int32_t RemoveAdContract(const AdContractPtr& contract);
  // Signs the contract for the owner (force: even when not signable) and moves it from the suitcase
  // to the signed list; 0 when already signed here or the signing fails.
  virtual int32_t AddAdContract(const AdContractPtr& contract, bool force = false);
  virtual AdContractPtr GetUnsignedAdContractFromSuitcase(int32_t id) const;
  virtual bool HasUnsignedAdContractInSuitcase(const AdContractPtr& contract) const;
  // Refused when the suitcase holds adContractsPerPlayerMax contracts; no duplicate check.
  virtual int32_t AddUnsignedAdContractToSuitcase(const AdContractPtr& contract);
  virtual int32_t RemoveUnsignedAdContractFromSuitcase(const AdContractPtr& contract);

  // Programme licences.
  // Every suitcase licence back into the archive; a failure is logged. Returns 1.
  virtual int32_t ReaddProgrammeLicencesFromSuitcase();
  virtual bool HasProgrammeLicenceInSuitcase(const ProgrammeLicencePtr& licence) const;
  // Refused when the licence is carried already, the suitcase is full or buying a licence owned by
  // someone else fails; the licence leaves the archive.
  virtual int32_t AddProgrammeLicenceToSuitcase(const ProgrammeLicencePtr& licence);
  virtual void ClearJustAddedProgrammeLicences();
  // Back into the archive (without buying); 0 unless it was in the suitcase.
  virtual int32_t RemoveProgrammeLicenceFromSuitcase(const ProgrammeLicencePtr& licence);
  // Out of every list and back to the licence pool, sold first when sell is set. Refused for an
  // episode or part and for a licence the collection does not hold.
  virtual int32_t RemoveProgrammeLicence(const ProgrammeLicencePtr& licence, bool sell = false);
  // Into the archive list of its kind; an episode or part (logged) and a licence already held, in
  // the archive or in the suitcase, are refused. A licence of another owner is bought when buy is
  // set, else simply taken over.
  virtual int32_t AddProgrammeLicence(const ProgrammeLicencePtr& licence, bool buy = false);

  // Scripts: the archive (scripts), the suitcase and the studio.
  virtual bool HasScriptInStudio(const ScriptPtr& script) const;
  virtual bool HasScriptInSuitcase(const ScriptPtr& script) const;
  virtual int32_t MoveScriptsFromSuitcaseToArchive();
  virtual int32_t MoveScriptFromArchiveToSuitcase(const ScriptPtr& script);
  virtual int32_t MoveScriptFromSuitcaseToArchive(const ScriptPtr& script);
  virtual int32_t MoveScriptFromStudioToSuitcase(const ScriptPtr& script);
  virtual int32_t MoveScriptFromSuitcaseToStudio(const ScriptPtr& script);
  virtual int32_t MoveScriptFromStudioToArchive(const ScriptPtr& script);
  // maxScriptsInSuitcase below 1 means no limit.
  virtual bool CanMoveScriptToSuitcase() const;
  virtual int32_t AddScriptToSuitcase(const ScriptPtr& script);
  virtual int32_t RemoveScriptFromSuitcase(const ScriptPtr& script);
  // The player's concepts of the script are destroyed, the script leaves the three lists and goes
  // back to the script pool (sold first when sell is set); returns 0.
  virtual int32_t RemoveScript(const ScriptPtr& script, bool sell = false);
  virtual int32_t AddScript(const ScriptPtr& script, bool buy = false);

  // Production concepts. A script may have maxProductionConceptsPerScript concepts in the game.
  virtual bool CanCreateProductionConcept(const ScriptPtr& script) const;
  // A new concept of the owner and script; when not allowed "programmecollection.
  // onCreateProductionConceptFailed" (no sender; "productionConceptCount", "playerID") and 0.
  virtual int32_t CreateProductionConcept(const ScriptPtr& script);
  // The concept becomes the player's and joins the game's concepts; 0 when already held.
  virtual int32_t AddProductionConcept(const ProductionConceptPtr& productionConcept);
  // Out of the list and out of the game's concepts.
  virtual int32_t DestroyProductionConcept(const ProductionConceptPtr& productionConcept);
  // Out of the list only.
  virtual int32_t RemoveProductionConcept(const ProductionConceptPtr& productionConcept);
  // Destroys the player's concepts of the script's episodes (recursively) and then of the script;
  // the number destroyed at all levels.
  virtual int32_t DestroyProductionConceptsByScript(const std::shared_ptr<TScriptBase>& script);
  // Removes (without destroying) the player's concepts of the script; returns 0.
  virtual int32_t RemoveProductionConceptsByScript(const ScriptPtr& script);

  // News: the news becomes the player's (a news held already is refused with a warning).
  virtual int32_t AddNews(const NewsPtr& news);
  // Removes it and lets it leave its global collections.
  virtual int32_t RemoveNews(const NewsPtr& news);

  // Random picks and lookups; null when empty or not found.
  virtual ProgrammeLicencePtr GetRandomProgrammeLicence();
  virtual ProgrammeLicencePtr GetRandomSingleLicence() const;
  virtual ProgrammeLicencePtr GetRandomSeriesLicence() const;
  virtual AdContractPtr GetRandomAdContract() const;
  virtual ScriptPtr GetRandomScript() const;
  virtual ProgrammeLicencePtr GetSuitcaseProgrammeLicenceAtIndex(int32_t index) const;
  virtual ProgrammeLicencePtr GetProgrammeLicenceAtIndex(int32_t index);
  virtual ProgrammeLicencePtr GetSingleLicenceAtIndex(int32_t index) const;
  virtual ProgrammeLicencePtr GetSeriesLicenceAtIndex(int32_t index) const;
  virtual AdContractPtr GetAdContractAtIndex(int32_t index) const;
  virtual ScriptPtr GetScriptAtIndex(int32_t index) const;
  virtual ProductionConceptPtr GetProductionConceptAtIndex(int32_t index) const;
  virtual NewsPtr GetNewsAtIndex(int32_t index) const;
  virtual ProgrammeLicencePtr GetProgrammeLicence(int32_t id);
  virtual ProgrammeLicencePtr GetProgrammeLicenceByGUID(StringView guid);
  virtual AdContractPtr GetAdContract(int32_t id) const;
  virtual AdContractPtr GetAdContractByGUID(StringView guid) const;
  // The signed contract made from the template with that id.
  virtual AdContractPtr GetAdContractByBase(int32_t baseID) const;
  virtual ScriptPtr GetScript(int32_t id) const;
  virtual ProductionConceptPtr GetProductionConcept(StringView guid) const;
  virtual NewsPtr GetNews(StringView guid) const;
  virtual NewsPtr GetNewsByID(int32_t id) const;
  virtual bool HasProgrammeLicence(const ProgrammeLicencePtr& licence);
  virtual bool HasAdContract(const AdContractPtr& contract) const;
  virtual bool HasScript(const ScriptPtr& script) const;
  virtual bool HasNews(const NewsPtr& news) const;
  // Any news of that event.
  virtual bool HasNewsEvent(const NewsEventPtr& newsEvent) const;
  virtual ProgrammeLicenceList GetLicencesByFilter(const std::shared_ptr<TProgrammeLicenceFilter>& filter);

  // Licence counts over the archive lists that types selects (-1 = all): singles when types AND 1,
  // series when types AND 3, collections when types AND 4. Without a filter the list sizes.
  virtual int32_t GetFilteredLicenceCount(const std::shared_ptr<TProgrammeLicenceFilter>& filter,
                                          int32_t types = -1) const;
  // For every licence of those lists: how many entries of genres equal its genre.
  virtual int32_t GetProgrammeGenresCount(const std::vector<int32_t>& genres, int32_t types = -1) const;

 private:
  void Raise(StringView trigger, const std::shared_ptr<TData>& data);
  void RaiseWith(StringView trigger, StringView key, const Value& object);
  // Moves a script between two lists when it is in from and not in to; raises trigger and then
  // "programmecollection.moveScript".
  int32_t MoveScript(const ScriptPtr& script, ScriptList& from, ScriptList& to, StringView trigger);
  void DropLicenceCache() { _programmeLicences.clear(); }
  // The player's concepts of that very script.
  ConceptList ConceptsOf(const TScriptBase* script) const;
  // The cache of GetProgrammeLicences, rebuilt when dropped.
  const ProgrammeLicenceList& Licences();
  // AddProgrammeLicence without looking into the suitcase (the way back from it).
  int32_t AddToArchive(const ProgrammeLicencePtr& licence, bool buy);
  // The archive list of the licence's kind.
  ProgrammeLicenceList& ArchiveListOf(const TProgrammeLicence& licence);
  // The archive lists that a types argument selects.
  std::vector<const ProgrammeLicenceList*> ListsOfTypes(int32_t types) const;
};

using PlayerProgrammeCollectionPtr = std::shared_ptr<TPlayerProgrammeCollection>;

class TPlayerProgrammeCollectionCollection : public TObject {
  ZEVRA_TYPE(TPlayerProgrammeCollectionCollection, TObject)

  // Index player id - 1; may hold empty entries.
  std::vector<PlayerProgrammeCollectionPtr> plans;

  // Replaces the listeners of an earlier instance with this one's.
  TPlayerProgrammeCollectionCollection();

  static std::shared_ptr<TPlayerProgrammeCollectionCollection> GetInstance();
  // Grows plans to the id; an id outside 1 .. PLAYER_ID_LIMIT is refused with a logged error.
  virtual void Set(int32_t playerID, const PlayerProgrammeCollectionPtr& collection);
  // Null outside 1 .. the number of entries.
  virtual PlayerProgrammeCollectionPtr Get(int32_t playerID) const;
  virtual void InitializeAll();
  virtual void Initialize();

  // "SaveGame.OnLoad": every collection drops its licence cache.
  static int onSaveGameLoad(TEventBase& event);
  // "StationMap.onRecalculateAudienceSum": when the reach of the sender's owner grew, every trailer
  // bonus of the owner's programmes is multiplied by reachBefore / reach.
  static int onRecalculateStationMapAudienceSum(TEventBase& event);
};

TPlayerProgrammeCollectionCollection& GetPlayerProgrammeCollectionCollection();
PlayerProgrammeCollectionPtr GetPlayerProgrammeCollection(int32_t playerID);

void InitModulePlayerProgrammeCollection();
