// The one registry of every programme licence: the list of all licences in the order added, and
// the singles, series and collections in lists of their own (episodes live only in the list of
// all). It finds licences by id or GUID (the lookup through which a sub-licence finds its parent)
// and draws licences of the pool (owner -1) at random, by kind, genre or filter.
//
//   auto& licences = GetProgrammeLicenceCollection();
//   licences.AddAutomatic(series, true);    // the list of all and the series list; no event twice
//   licences.Get(12, ZVRProgrammeLicenceType::EPISODE);  // types without a list search all
//   licences.GetRandomWithGenre(5, ZVRProgrammeLicenceType::SERIES, false);
//   licences.GetRandomByFilter(TProgrammeLicenceFilter::GetAtIndex(3));
//
// Every successful Add triggers "ProgrammeLicenceCollection.onAddLicence" at once (sender: the
// collection, receiver: the licence). A draw from an empty choice gives null and logs a warning
// the first time in the run. The collection holds its licences; a licence lives as long as any
// list or other object refers to it.
#pragma once

#include <cstdint>
#include <memory>

#include "game/content/programmelicence.h"

class TProgrammeLicenceFilter;

class TProgrammeLicenceCollection : public TObject {
  ZEVRA_TYPE(TProgrammeLicenceCollection, TObject)

  ProgrammeLicenceList licences;
  ProgrammeLicenceList collections;
  ProgrammeLicenceList singles;
  ProgrammeLicenceList series;

  // The one collection (InstanceSlot<TProgrammeLicenceCollection>), made on first call.
  static std::shared_ptr<TProgrammeLicenceCollection> GetInstance();

  // Empties every list; returns the collection.
  virtual TProgrammeLicenceCollection& Initialize();
  // The singles, series and collections with their owners (and the filled sub-licences of series
  // and collections) on the console.
  virtual void PrintLicences();
  // Appends to the list of all licences and triggers the add event. False for null, and with
  // skipDuplicates for a licence already listed.
  virtual bool Add(const ProgrammeLicencePtr& licence, bool skipDuplicates);
  // The first entry of that licence; whether there was one.
  virtual bool Remove(const ProgrammeLicencePtr& licence);
  virtual bool Contains(const ProgrammeLicencePtr& licence) const;
  // Add, and on success the type's own list; Remove from both. Episodes have no list of their own.
  virtual bool AddSingle(const ProgrammeLicencePtr& licence, bool skipDuplicates);
  virtual bool RemoveSingle(const ProgrammeLicencePtr& licence);
  virtual bool ContainsSingle(const ProgrammeLicencePtr& licence) const;
  virtual bool AddSeries(const ProgrammeLicencePtr& licence, bool skipDuplicates);
  virtual bool RemoveSeries(const ProgrammeLicencePtr& licence);
  virtual bool ContainsSeries(const ProgrammeLicencePtr& licence) const;
  virtual bool AddEpisode(const ProgrammeLicencePtr& licence, bool skipDuplicates);
  virtual bool RemoveEpisode(const ProgrammeLicencePtr& licence);
  virtual bool ContainsEpisode(const ProgrammeLicencePtr& licence) const;
  virtual bool AddCollection(const ProgrammeLicencePtr& licence, bool skipDuplicates);
  virtual bool ContainsCollection(const ProgrammeLicencePtr& licence) const;
  virtual bool RemoveCollection(const ProgrammeLicencePtr& licence);
  // By the licence's type (single, series, episode, collection, in that order of tests); false for
  // a franchise and a licence of no known type.
  virtual bool AddAutomatic(const ProgrammeLicencePtr& licence, bool skipDuplicates);
  // Every removal whose type test holds; false only for a franchise (and null).
  virtual bool RemoveAutomatic(const ProgrammeLicencePtr& licence);
  // The singles for SINGLE, the series for SERIES, the collections for COLLECTION, the list of
  // all licences for any other type.
  virtual const ProgrammeLicenceList& _GetList(int32_t licenceType) const;
  // An entry drawn with RandRange; null for an empty list (warning once per run).
  virtual ProgrammeLicencePtr GetRandomFromList(const ProgrammeLicenceList& list);
  // The first licence of _GetList(licenceType) with that id; null when none.
  virtual ProgrammeLicencePtr Get(int32_t id, int32_t licenceType = 0) const;
  // Exact, case-sensitive.
  virtual ProgrammeLicencePtr GetByGUID(StringView guid) const;
  // The first licence whose lower-cased GUID contains the lower-cased text; null for blanks.
  virtual ProgrammeLicencePtr SearchByPartialGUID(StringView text) const;
  // Licences of the pool of that type's list, episodes only with includeEpisodes.
  virtual ProgrammeLicencePtr GetRandom(int32_t licenceType = 0, bool includeEpisodes = false);
  // As GetRandom, and of the genre: a single or episode by its own genre, any other licence when
  // one of its direct sub-licences has it.
  virtual ProgrammeLicencePtr GetRandomWithGenre(int32_t genre, int32_t licenceType = 0,
                                                 bool includeEpisodes = false);
  // Licences of the pool that are no episodes and pass the filter (none for a null filter).
  virtual ProgrammeLicencePtr GetRandomByFilter(const std::shared_ptr<TProgrammeLicenceFilter>& filter);

 private:
  // Add (or Remove), and on success also the type's list.
  bool AddListed(ProgrammeLicenceList& list, const ProgrammeLicencePtr& licence, bool skipDuplicates);
  bool RemoveListed(ProgrammeLicenceList& list, const ProgrammeLicencePtr& licence);
  // The licences of source that pass, drawn from.
  template <class Keep>
  ProgrammeLicencePtr DrawFrom(const ProgrammeLicenceList& source, Keep keep);
};

TProgrammeLicenceCollection& GetProgrammeLicenceCollection();

// Also initialises the licence module.
void InitModuleProgrammeLicenceCollection();
