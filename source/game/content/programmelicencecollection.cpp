/*
 * Keeps each licence in a list of all licences and, for singles, series and collections, in a
 * second list of its kind. The Add methods run through Add, which appends to the list of all and
 * triggers the event, before AddListed fills the kind's list; the Remove methods undo both.
 * Lookups walk a list from the front, so among equal matches the one added first wins. The random
 * draws narrow a list with a test in DrawFrom and leave the choice to GetRandomFromList. The four
 * lists are the collection's state, while the note that an empty draw was logged lies outside it.
 */
#include "game/content/programmelicencecollection.h"

#include <algorithm>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/content/contentevents.h"
#include "game/content/programmelicencefilter.h"

namespace {

using LicenceType = ZVRProgrammeLicenceType;

struct DrawState {
  // Set once the empty draw was logged in this run.
  bool warnedEmpty = false;
};

DrawState& Draws() { return SharedState<DrawState>::Get(); }

// Compares pointers, not ids or GUIDs: two licence objects with the same id count as different.
// Null is never listed.
bool Listed(const ProgrammeLicenceList& list, const ProgrammeLicencePtr& licence) {
  return licence && std::find(list.begin(), list.end(), licence) != list.end();
}

// Takes out only the first match, so a licence added twice without skipDuplicates is still listed
// once afterwards. The order of the other entries stays as it was.
bool Unlist(ProgrammeLicenceList& list, const ProgrammeLicencePtr& licence) {
  const auto found = std::find(list.begin(), list.end(), licence);
  if (!licence || found == list.end()) return false;
  list.erase(found);
  return true;
}

String OwnerLine(TProgrammeLicence& licence, StringView prefix) {
  return String(prefix) + licence.GetTitle() + u"   [owner: " + IntToText(licence.owner) + u"]";
}

// The number in the headline is the size of the list itself; sub-licences printed below an entry
// are not counted in it.
void PrintSection(StringView name, const ProgrammeLicenceList& list, bool withSubLicences) {
  auto& console = GetConsole();
  console.WriteLine(u"--------- " + String(name) + u": " + IntToText(static_cast<int64_t>(list.size())));
  for (const auto& licence : list) {
    // No null test is needed for entries that came in through Add, which refuses null.
    console.WriteLine(OwnerLine(*licence, u""));
    if (!withSubLicences) continue;
    for (const auto& sub : licence->subLicences) {
      // Slots for sub-licences can be null and are skipped. Only direct sub-licences are printed,
      // so an episode of a series inside a collection shows up under its series, not under the
      // collection.
      if (sub) console.WriteLine(OwnerLine(*sub, u"'-- "));
    }
  }
  console.WriteLine(u"---------");
}

}  // namespace

std::shared_ptr<TProgrammeLicenceCollection> TProgrammeLicenceCollection::GetInstance() {
  return InstanceSlot<TProgrammeLicenceCollection>::Get();
}

TProgrammeLicenceCollection& GetProgrammeLicenceCollection() {
  return *TProgrammeLicenceCollection::GetInstance();
}

// All four lists are emptied together, so that no kind's list keeps a licence that the list of all
// has lost. No event is triggered.
TProgrammeLicenceCollection& TProgrammeLicenceCollection::Initialize() {
  licences.clear();
  collections.clear();
  singles.clear();
  series.clear();
  return *this;
}

void TProgrammeLicenceCollection::PrintLicences() {
  PrintSection(u"singles", singles, false);
  PrintSection(u"series", series, true);
  PrintSection(u"collections", collections, true);
}

// Without skipDuplicates the same licence can be appended again, and each time triggers the event.
// Called directly, this fills no kind's list, whatever the licence's type.
bool TProgrammeLicenceCollection::Add(const ProgrammeLicencePtr& licence, bool skipDuplicates) {
  if (!licence || (skipDuplicates && Listed(licences, licence))) return false;
  licences.push_back(licence);
  // Triggered after the append, so a listener that asks Contains already finds the licence. The
  // kind's list is filled only after this returns, so ContainsSingle is still false for a single
  // being added for the first time.
  TEventSimple::Create(ProgrammeLicenceCollectionEvent::kOnAddLicence, TData::Create(),
                       Value(Self<TProgrammeLicenceCollection>()), Value(licence))
      ->Trigger();
  return true;
}

// Touches the list of all only and triggers no event; a single removed this way stays in singles.
// RemoveSingle clears both.
bool TProgrammeLicenceCollection::Remove(const ProgrammeLicencePtr& licence) {
  return Unlist(licences, licence);
}

// Duplicates are looked for in the list of all, not in the list given here. After Add(x, true), a
// call of AddSingle(x, true) returns false and leaves singles unchanged.
bool TProgrammeLicenceCollection::AddListed(ProgrammeLicenceList& list, const ProgrammeLicencePtr& licence,
                                            bool skipDuplicates) {
  if (!Add(licence, skipDuplicates)) return false;
  list.push_back(licence);
  return true;
}

bool TProgrammeLicenceCollection::RemoveListed(ProgrammeLicenceList& list,
                                               const ProgrammeLicencePtr& licence) {
  // Both removals must run, so the first result is stored and Unlist stands on the left of the
  // "or". With the sides swapped, a successful Remove would skip Unlist and the kind's list would
  // keep the licence.
  const bool removed = Remove(licence);
  return Unlist(list, licence) || removed;
}

bool TProgrammeLicenceCollection::Contains(const ProgrammeLicencePtr& licence) const {
  return Listed(licences, licence);
}

// The licence's type is not tested here or in the other typed Add methods; AddAutomatic is the one
// that picks the list by type.
bool TProgrammeLicenceCollection::AddSingle(const ProgrammeLicencePtr& licence, bool skipDuplicates) {
  return AddListed(singles, licence, skipDuplicates);
}

bool TProgrammeLicenceCollection::RemoveSingle(const ProgrammeLicencePtr& licence) {
  return RemoveListed(singles, licence);
}

bool TProgrammeLicenceCollection::ContainsSingle(const ProgrammeLicencePtr& licence) const {
  return Listed(singles, licence);
}

bool TProgrammeLicenceCollection::AddSeries(const ProgrammeLicencePtr& licence, bool skipDuplicates) {
  return AddListed(series, licence, skipDuplicates);
}

bool TProgrammeLicenceCollection::RemoveSeries(const ProgrammeLicencePtr& licence) {
  return RemoveListed(series, licence);
}

bool TProgrammeLicenceCollection::ContainsSeries(const ProgrammeLicencePtr& licence) const {
  return Listed(series, licence);
}

bool TProgrammeLicenceCollection::AddEpisode(const ProgrammeLicencePtr& licence, bool skipDuplicates) {
  return Add(licence, skipDuplicates);
}

bool TProgrammeLicenceCollection::RemoveEpisode(const ProgrammeLicencePtr& licence) {
  return Remove(licence);
}

// Tests the list of all without looking at the type, so it is also true for a listed single or
// series.
bool TProgrammeLicenceCollection::ContainsEpisode(const ProgrammeLicencePtr& licence) const {
  return Contains(licence);
}

bool TProgrammeLicenceCollection::AddCollection(const ProgrammeLicencePtr& licence, bool skipDuplicates) {
  return AddListed(collections, licence, skipDuplicates);
}

bool TProgrammeLicenceCollection::ContainsCollection(const ProgrammeLicencePtr& licence) const {
  return Listed(collections, licence);
}

bool TProgrammeLicenceCollection::RemoveCollection(const ProgrammeLicencePtr& licence) {
  return RemoveListed(collections, licence);
}

bool TProgrammeLicenceCollection::AddAutomatic(const ProgrammeLicencePtr& licence, bool skipDuplicates) {
  if (!licence || licence->licenceType == LicenceType::FRANCHISE) return false;
  // The first type test that holds decides and returns, so a licence enters at most one kind's
  // list per call.
  if (licence->isSingle()) return AddSingle(licence, skipDuplicates);
  if (licence->isSeries()) return AddSeries(licence, skipDuplicates);
  if (licence->isEpisode()) return AddEpisode(licence, skipDuplicates);
  if (licence->isCollection()) return AddCollection(licence, skipDuplicates);
  return false;
}

bool TProgrammeLicenceCollection::RemoveAutomatic(const ProgrammeLicencePtr& licence) {
  if (!licence || licence->licenceType == LicenceType::FRANCHISE) return false;
  // The results of the removals are ignored: a single that was never added still gives true here.
  // Use Contains beforehand to learn whether it was listed.
  if (licence->isSingle()) RemoveSingle(licence);
  if (licence->isSeries()) RemoveSeries(licence);
  if (licence->isEpisode()) RemoveEpisode(licence);
  if (licence->isCollection()) RemoveCollection(licence);
  return true;
}

// Gives a reference to the member list, not a copy. Adding or removing licences while walking it
// can invalidate the caller's iterators.
const ProgrammeLicenceList& TProgrammeLicenceCollection::_GetList(int32_t licenceType) const {
  switch (licenceType) {
    case LicenceType::SINGLE:
      return singles;
    case LicenceType::SERIES:
      return series;
    case LicenceType::COLLECTION:
      return collections;
    default:
      return licences;
  }
}

ProgrammeLicencePtr TProgrammeLicenceCollection::GetRandomFromList(const ProgrammeLicenceList& list) {
  if (!list.empty()) {
    // Both limits are possible results: a list of three entries asks for a number from 0 to 2. The
    // empty list is excluded above, as it would ask for 0 to -1.
    return list[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(list.size()) - 1))];
  }
  if (!Draws().warnedEmpty) {
    Draws().warnedEmpty = true;
    TLogger::Log(u"TProgrammeLicence.GetRandomFromList()",
                 u"list is empty (incorrect filter or not enough available licences?)",
                 LOG_WARNING | LOG_DEBUG | LOG_DEV, 1);
  }
  return nullptr;
}

// The type only selects the list to search and is not compared with the licence. Get(12, EPISODE)
// walks the list of all and returns whichever licence there has id 12 first, even a single.
ProgrammeLicencePtr TProgrammeLicenceCollection::Get(int32_t licenceID, int32_t licenceType) const {
  for (const auto& licence : _GetList(licenceType)) {
    if (licence->id == licenceID) return licence;
  }
  return nullptr;
}

ProgrammeLicencePtr TProgrammeLicenceCollection::GetByGUID(StringView guid) const {
  for (const auto& licence : licences) {
    if (licence->GetGUID() == guid) return licence;
  }
  return nullptr;
}

ProgrammeLicencePtr TProgrammeLicenceCollection::SearchByPartialGUID(StringView text) const {
  // An empty text is contained in every GUID and would return the first licence, so blanks end
  // here. The trimming serves this test only; spaces around other text remain part of the search.
  if (TrimText(text).empty()) return nullptr;
  const String lower = ToLowerText(text);
  for (const auto& licence : licences) {
    if (ToLowerText(licence->GetGUID()).find(lower) != String::npos) return licence;
  }
  return nullptr;
}

// Collects the passing licences first, so each passing entry is one index of the draw: if 4 of 10
// pass, the index runs from 0 to 3. A licence listed twice counts twice. GetRandomFromList is
// virtual, so an override there changes every draw made through here.
template <class Keep>
ProgrammeLicencePtr TProgrammeLicenceCollection::DrawFrom(const ProgrammeLicenceList& source, Keep keep) {
  ProgrammeLicenceList candidates;
  for (const auto& licence : source) {
    if (keep(*licence)) candidates.push_back(licence);
  }
  return GetRandomFromList(candidates);
}

// The type selects the source list and nothing more. GetRandom(EPISODE, false) therefore draws
// from the list of all with the episodes left out, not from episodes.
ProgrammeLicencePtr TProgrammeLicenceCollection::GetRandom(int32_t licenceType, bool includeEpisodes) {
  return DrawFrom(_GetList(licenceType), [&](TProgrammeLicence& licence) {
    return !licence.IsOwned() && (includeEpisodes || !licence.isEpisode());
  });
}

ProgrammeLicencePtr TProgrammeLicenceCollection::GetRandomWithGenre(int32_t genre, int32_t licenceType,
                                                                    bool includeEpisodes) {
  return DrawFrom(_GetList(licenceType), [&](TProgrammeLicence& licence) {
    if (licence.IsOwned() || (!includeEpisodes && licence.isEpisode())) return false;
    // Any other licence is judged by its sub-licences below; one without sub-licences matches no
    // genre.
    if (licence.isSingle() || licence.isEpisode()) return licence.GetGenre() == genre;
    // Headers by their direct sub-licences; the header's own genre is not looked at.
    return std::any_of(licence.subLicences.begin(), licence.subLicences.end(),
                       [&](const ProgrammeLicencePtr& sub) { return sub && sub->GetGenre() == genre; });
  });
}

// The filter is tested inside the condition, so a null filter leaves no candidates and ends in the
// same null result and warning as any empty draw.
ProgrammeLicencePtr TProgrammeLicenceCollection::GetRandomByFilter(
    const std::shared_ptr<TProgrammeLicenceFilter>& filter) {
  // Draws from the list of all, so series and collections can be drawn too unless the filter's own
  // criteria refuse them.
  return DrawFrom(licences, [&](TProgrammeLicence& licence) {
    return filter && !licence.IsOwned() && !licence.isEpisode() &&
           filter->DoesFilter(licence.Self<TProgrammeLicence>());
  });
}

void InitModuleProgrammeLicenceCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleRandom();
  InitModuleProgrammeLicence();
  InitModuleProgrammeLicenceFilter();
  using C = TProgrammeLicenceCollection;
  // The registered _GetList is a lambda that returns by value: callers through the type registry
  // receive a copy of the list, while C++ callers get the reference.
  RegisterType<C>()
      .Field(u"licences", &C::licences)
      .Field(u"collections", &C::collections)
      .Field(u"singles", &C::singles)
      .Field(u"series", &C::series)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"PrintLicences", &C::PrintLicences)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"Contains", &C::Contains)
      .Method(u"AddSingle", &C::AddSingle)
      .Method(u"RemoveSingle", &C::RemoveSingle)
      .Method(u"ContainsSingle", &C::ContainsSingle)
      .Method(u"AddSeries", &C::AddSeries)
      .Method(u"RemoveSeries", &C::RemoveSeries)
      .Method(u"ContainsSeries", &C::ContainsSeries)
      .Method(u"AddEpisode", &C::AddEpisode)
      .Method(u"RemoveEpisode", &C::RemoveEpisode)
      .Method(u"ContainsEpisode", &C::ContainsEpisode)
      .Method(u"AddCollection", &C::AddCollection)
      .Method(u"ContainsCollection", &C::ContainsCollection)
      .Method(u"RemoveCollection", &C::RemoveCollection)
      .Method(u"AddAutomatic", &C::AddAutomatic)
      .Method(u"RemoveAutomatic", &C::RemoveAutomatic)
      .Method(u"_GetList", [](const C& collection, int32_t type) { return collection._GetList(type); })
      .Method(u"GetRandomFromList", &C::GetRandomFromList)
      .Method(u"Get", &C::Get)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"SearchByPartialGUID", &C::SearchByPartialGUID)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetRandomWithGenre", &C::GetRandomWithGenre)
      .Method(u"GetRandomByFilter", &C::GetRandomByFilter);
}
