/*
 * Keeps what a player owns or carries as lists of shared pointers and moves entries between
 * archive, suitcase and studio. A change usually checks the lists, then buys, signs or sells, then
 * alters the lists and raises an event last. Licences() flattens the three licence lists and their
 * sub-licences into a cache on demand, so code that alters those lists has to call
 * DropLicenceCache afterwards. A second class holds one collection per player at the player's id
 * minus one and reacts to loaded games and to a growing reach. The module function registers both
 * types and links them to the broadcast code.
 */
#include "game/programming/playerprogrammecollection.h"

#include <algorithm>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamerules.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/advertisement.h"
#include "game/broadcast/stationmap.h"
#include "game/content/productionconceptcollection.h"
#include "game/content/programmelicencefilter.h"
#include "game/programming/newsshow.h"
#include "game/programming/programme.h"
#include "game/programming/programmingevents.h"

namespace {

// Compares pointers, not contents. Null counts as not held even if the list has a null entry,
// which lets callers pass an unchecked pointer.
template <class List, class Item>
bool Holds(const List& list, const Item& item) {
  return item && std::find(list.begin(), list.end(), item) != list.end();
}

// Removes every entry of item; whether there was one.
template <class List, class Item>
bool Erase(List& list, const Item& item) {
  // The size before and after tells whether something went, since remove and erase report no count
  // here.
  const auto size = list.size();
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
  return list.size() != size;
}

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// one. A list of 3 answers for 0 to 2 and gives null for -1 or 3.
template <class List>
typename List::value_type AtIndex(const List& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

// The empty list is caught first, as the range would otherwise run from 0 to -1. With 3 entries
// the range asked for is 0 to 2.
template <class List>
typename List::value_type RandomOf(const List& list) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(RandRange(0, static_cast<int32_t>(list.size()) - 1))];
}

// Gives the first match in list order, or null. Null entries are passed over before the test runs,
// so a test may use its reference freely.
template <class List, class Test>
typename List::value_type FindIn(const List& list, Test test) {
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const auto& item) { return item && test(*item); });
  return found == list.end() ? nullptr : *found;
}

// Signed 32-bit sizes, so that counts compare with the limits of the game rules and with player
// ids without mixing signed and unsigned.
int32_t SizeOf(const auto& list) { return static_cast<int32_t>(list.size()); }

// The licence followed by its sub-licences, depth first.
void AppendWithSubLicences(ProgrammeLicenceList& out, const ProgrammeLicencePtr& licence) {
  // Ends the descent for an empty entry, at the top or among the sub-licences.
  if (!licence) return;
  out.push_back(licence);
  for (const auto& sub : licence->GetSubLicences()) AppendWithSubLicences(out, sub);
}

// A licence or script of another owner is bought before it goes into the suitcase; one that the
// vendor does not hold is bought all the same, with a console notice. Whether it is the owner's.
template <class Item>
bool OwnedForSuitcase(Item& item, int32_t owner, StringView kind) {
  // Nothing is paid for what the owner already has, so putting one's own licence or script into
  // the suitcase costs nothing.
  if (item.owner == owner) return true;
  if (!item.IsOwnedByVendor()) {
    GetConsole().WriteLine(u"TODO: buying " + String(kind) + u" from other owner: " + IntToText(item.owner) +
                           u" =/= " + IntToText(owner));
  }
  // A failed purchase gives false, and both callers then stop before they touch a list.
  return item.Buy(owner);
}

// A licence or script of another owner is bought (buy) or simply taken over. Whether it is the
// owner's.
template <class Item>
bool TakenOver(Item& item, int32_t owner, bool buy) {
  if (item.owner == owner) return true;
  // The result of the purchase decides here. Without buy the owner is simply changed and the
  // take-over cannot fail.
  if (buy) return item.Buy(owner);
  item.SetOwner(owner);
  return true;
}

// The link of the one "programmeproduction.onFinish" listener, and of the collection of
// collections' two listeners.
struct ListenerState {
  ListenerLinks productionFinished;
  ListenerLinks collectionListeners;
};

ListenerState& Listeners() { return SharedState<ListenerState>::Get(); }

}  // namespace

// TPlayerProgrammeCollection ---------------------------------------------------------------------

String TPlayerProgrammeCollection::GenerateGUID() const {
  return u"playerprogrammecollection-" + IntToText(id);
}

// Works on an object that a shared pointer already owns and returns that same object. It enters
// itself in the collection of collections under the player's id; if Set refuses the id, the owner
// is still set and the object still returned.
std::shared_ptr<TPlayerProgrammeCollection> TPlayerProgrammeCollection::Create(int32_t playerID) {
  const auto self = Self<TPlayerProgrammeCollection>();
  GetPlayerProgrammeCollectionCollection().Set(playerID, self);
  SetOwner(playerID);
  return self;
}

// The lists named here are emptied directly: no removal events are raised, and nothing is sold or
// given back to a pool. Code that needs those effects has to use the Remove methods.
void TPlayerProgrammeCollection::Initialize() {
  DropLicenceCache();
  singleLicences.clear();
  seriesLicences.clear();
  scripts.clear();
  adContracts.clear();
  productionConcepts.clear();
  suitcaseScripts.clear();
  studioScripts.clear();
  suitcaseProgrammeLicences.clear();
  suitcaseAdContracts.clear();
  justAddedProgrammeLicences.clear();
  // One collection at a time hears finished productions: the last one initialised.
  Listeners().productionFinished.Replace(
      {EventListener::Method(ProgrammeProductionEvent::kOnFinish, Self(), u"onFinishProgrammeProduction")});
}

// The event is not looked into; whatever was produced, the flattened list is given up and the next
// call of Licences() builds it again.
int TPlayerProgrammeCollection::onFinishProgrammeProduction(TEventBase&) {
  DropLicenceCache();
  return 1;
}

// Counts and lists --------------------------------------------------------------------------------

int32_t TPlayerProgrammeCollection::GetSingleLicenceCount() const { return SizeOf(singleLicences); }
// Counts a series once, however many episodes it has; GetProgrammeLicenceCount counts the episodes
// too.
int32_t TPlayerProgrammeCollection::GetSeriesLicenceCount() const { return SizeOf(seriesLicences); }
// Counts the flattened list. One film and one series with 3 episodes give 1 + 1 + 3 = 5, while the
// single and series counts give 1 each.
int32_t TPlayerProgrammeCollection::GetProgrammeLicenceCount() { return SizeOf(Licences()); }
int32_t TPlayerProgrammeCollection::GetAdContractCount() const { return SizeOf(adContracts); }
int32_t TPlayerProgrammeCollection::GetScriptCount() const { return SizeOf(scripts); }
// Gives the same number as GetScriptCount; both names are registered for scripts, so neither can
// go without a change there. Scripts in the suitcase or studio are not counted.
int32_t TPlayerProgrammeCollection::GetScriptsCount() const { return SizeOf(scripts); }
int32_t TPlayerProgrammeCollection::GetProductionConceptCount() const { return SizeOf(productionConcepts); }
// No filter gives 0 here, unlike GetFilteredLicenceCount, where no filter counts each licence.
int32_t TPlayerProgrammeCollection::GetFilteredProductionConceptCount(
    const std::shared_ptr<TProductionConceptFilter>& filter) const {
  if (!filter) return 0;
  return static_cast<int32_t>(std::count_if(productionConcepts.begin(), productionConcepts.end(),
                                            [&](const auto& item) { return filter->DoesFilter(item) != 0; }));
}
int32_t TPlayerProgrammeCollection::GetSuitcaseProgrammeLicenceCount() const {
  return SizeOf(suitcaseProgrammeLicences);
}
int32_t TPlayerProgrammeCollection::GetNewsCount() const { return SizeOf(news); }
// Returns a copy, as the other list getters do: the caller can add or remove news while walking
// it, but changes to the copy do not reach the collection.
TPlayerProgrammeCollection::NewsList TPlayerProgrammeCollection::GetNewsArray() const { return news; }
ProgrammeLicenceList TPlayerProgrammeCollection::GetSuitcaseProgrammeLicencesArray() const {
  return suitcaseProgrammeLicences;
}
TPlayerProgrammeCollection::AdContractList TPlayerProgrammeCollection::GetAdContractsArray() const {
  return adContracts;
}
TPlayerProgrammeCollection::AdContractList TPlayerProgrammeCollection::GetAdContracts() const {
  return adContracts;
}
TPlayerProgrammeCollection::ScriptList TPlayerProgrammeCollection::GetScripts() const { return scripts; }
TPlayerProgrammeCollection::ConceptList TPlayerProgrammeCollection::GetProductionConcepts() const {
  return productionConcepts;
}
ProgrammeLicenceList TPlayerProgrammeCollection::GetSingleLicences() const { return singleLicences; }
ProgrammeLicenceList TPlayerProgrammeCollection::GetSeriesLicences() const { return seriesLicences; }
ProgrammeLicenceList TPlayerProgrammeCollection::GetCollectionLicences() const { return collectionLicences; }

// A copy of the cache, so the caller can keep it while licences are added or removed. Code inside
// the class uses Licences() to spare the copy.
ProgrammeLicenceList TPlayerProgrammeCollection::GetProgrammeLicences() { return Licences(); }

// An empty cache means "not built yet". The order is singles, series, collections, with each
// licence directly followed by its sub-licences. The reference is to the cache itself, so do not
// hold it across a call that drops the cache or alters the lists.
const ProgrammeLicenceList& TPlayerProgrammeCollection::Licences() {
  if (_programmeLicences.empty()) {
    for (const auto* list : {&singleLicences, &seriesLicences, &collectionLicences}) {
      for (const auto& licence : *list) AppendWithSubLicences(_programmeLicences, licence);
    }
  }
  return _programmeLicences;
}

// Broadcast material ------------------------------------------------------------------------------

std::shared_ptr<TBroadcastMaterial> TPlayerProgrammeCollection::GetBroadcastMaterial(
    const ObjectPtr& source) {
  // The licence must be held and must have no sub-licences: a series or collection is a container,
  // and its parts are what can be broadcast. The parts pass the first test because
  // HasProgrammeLicence looks through the flattened list.
  if (const auto licence = std::dynamic_pointer_cast<TProgrammeLicence>(source)) {
    if (!HasProgrammeLicence(licence) || licence->GetSubLicenceCount() > 0) return nullptr;
    return TProgramme::Create(licence);
  }
  // Only a signed contract gives an advertisement; one that is merely in the suitcase is not in
  // the list HasAdContract searches.
  if (const auto contract = std::dynamic_pointer_cast<TAdContract>(source)) {
    if (!HasAdContract(contract)) return nullptr;
    return std::make_shared<TAdvertisement>()->Create(contract);
  }
  return nullptr;
}

// A licence or contract answers with the type of the material GetBroadcastMaterial would make from
// it. Ownership is not checked, and null ends as UNKNOWN because each cast fails.
int32_t TPlayerProgrammeCollection::GetBroadcastMaterialType(const ObjectPtr& object) const {
  using Type = ZVRBroadcastMaterialType;
  if (std::dynamic_pointer_cast<TProgrammeLicence>(object)) return Type::PROGRAMME;
  if (std::dynamic_pointer_cast<TAdContract>(object)) return Type::ADVERTISEMENT;
  if (std::dynamic_pointer_cast<TNewsShow>(object)) return Type::NEWSSHOW;
  if (std::dynamic_pointer_cast<TNews>(object)) return Type::NEWS;
  return Type::UNKNOWN;
}

// Judges by the licence, contract or news event behind the material, not by the material object.
// Two programmes made from one licence are therefore both held as long as the licence is. A news
// show matches none of the cases and gives false.
bool TPlayerProgrammeCollection::HasBroadcastMaterial(const std::shared_ptr<TBroadcastMaterial>& material) {
  if (const auto programme = std::dynamic_pointer_cast<TProgramme>(material)) {
    return HasProgrammeLicence(programme->licence);
  }
  if (const auto advertisement = std::dynamic_pointer_cast<TAdvertisement>(material)) {
    return HasAdContract(advertisement->contract);
  }
  if (const auto item = std::dynamic_pointer_cast<TNews>(material)) return HasNewsEvent(item->newsEvent);
  return false;
}

// Advertising contracts ---------------------------------------------------------------------------

int32_t TPlayerProgrammeCollection::RemoveAdContract(const AdContractPtr& contract) {
  // Both the own list and the common contract collection let go of the contract before the event,
  // so listeners find it gone from each. An unknown contract raises nothing.
  if (!contract || !Erase(adContracts, contract)) return 0;
  GetAdContractCollection().Remove(contract);
  RaiseWith(ProgrammeCollectionEvent::kRemoveAdContract, u"adcontract", Value(contract));
  return 0;
}

// Signing comes before the lists change: if Sign refuses, the contract stays in the suitcase and
// no event is raised. After signing it moves to the signed list, so that it is not offered in the
// suitcase any more.
int32_t TPlayerProgrammeCollection::AddAdContract(const AdContractPtr& contract, bool force) {
  if (!contract || HasAdContract(contract)) return 0;
  if (!contract->Sign(owner, -1, force)) return 0;
  adContracts.push_back(contract);
  Erase(suitcaseAdContracts, contract);
  RaiseWith(ProgrammeCollectionEvent::kAddAdContract, u"adcontract", Value(contract));
  return 1;
}

// Searches the suitcase alone; signed contracts are found through GetAdContract.
AdContractPtr TPlayerProgrammeCollection::GetUnsignedAdContractFromSuitcase(int32_t contractID) const {
  return FindIn(suitcaseAdContracts, [contractID](const TAdContract& c) { return c.id == contractID; });
}

bool TPlayerProgrammeCollection::HasUnsignedAdContractInSuitcase(const AdContractPtr& contract) const {
  return Holds(suitcaseAdContracts, contract);
}

// The limit for contracts per player is applied to the suitcase by itself; signed contracts are
// not added in. With a limit of 10, a suitcase of 9 takes one more and a suitcase of 10 refuses.
int32_t TPlayerProgrammeCollection::AddUnsignedAdContractToSuitcase(const AdContractPtr& contract) {
  if (!contract || SizeOf(suitcaseAdContracts) >= GameRules().adContractsPerPlayerMax) return 0;
  suitcaseAdContracts.push_back(contract);
  RaiseWith(ProgrammeCollectionEvent::kAddUnsignedAdContractToSuitcase, u"adcontract", Value(contract));
  return 1;
}

// Takes the contract out of the suitcase and nothing more. The common contract collection is left
// alone, unlike in RemoveAdContract.
int32_t TPlayerProgrammeCollection::RemoveUnsignedAdContractFromSuitcase(const AdContractPtr& contract) {
  if (!contract || !Erase(suitcaseAdContracts, contract)) return 0;
  RaiseWith(ProgrammeCollectionEvent::kRemoveUnsignedAdContractFromSuitcase, u"adcontract", Value(contract));
  return 1;
}

// Programme licences ------------------------------------------------------------------------------

int32_t TPlayerProgrammeCollection::ReaddProgrammeLicencesFromSuitcase() {
  // Walks a copy, because each successful return erases an entry from the suitcase list and would
  // upset a loop over it.
  const ProgrammeLicenceList carried = suitcaseProgrammeLicences;
  for (const auto& licence : carried) {
    // A licence that the archive refuses stays in the suitcase and is logged; the others are still
    // tried, and the method reports 1 either way.
    if (RemoveProgrammeLicenceFromSuitcase(licence)) continue;
    TLogger::Log(u"ReaddProgrammeLicencesFromSuitcase",
                 u"Failed to Remove licence \"" + licence->GetTitle() + u"\" [" + licence->GetGUID() +
                     u"] from suitcase.",
                 LOG_ERROR | LOG_DEBUG);
  }
  return 1;
}

bool TPlayerProgrammeCollection::HasProgrammeLicenceInSuitcase(const ProgrammeLicencePtr& licence) const {
  return Holds(suitcaseProgrammeLicences, licence);
}

// The checks that cost nothing come first, so a full suitcase or a licence already carried is
// turned down before a purchase. With a limit of 6 the sixth licence fits and the seventh does
// not.
int32_t TPlayerProgrammeCollection::AddProgrammeLicenceToSuitcase(const ProgrammeLicencePtr& licence) {
  if (!licence || HasProgrammeLicenceInSuitcase(licence)) return 0;
  if (SizeOf(suitcaseProgrammeLicences) >= GameRules().maxProgrammeLicencesInSuitcase) {
    TLogger::Log(u"AddProgrammeLicenceToSuitcase", u"Not enough space to add licence to suitcase", LOG_DEBUG);
    return 0;
  }
  if (!OwnedForSuitcase(*licence, owner, u"licence")) return 0;
  // Taking the licence out of the three archive lists keeps it, and with it its sub-licences, out
  // of Licences(), so that it cannot be broadcast while carried.
  Erase(singleLicences, licence);
  Erase(seriesLicences, licence);
  Erase(collectionLicences, licence);
  DropLicenceCache();
  suitcaseProgrammeLicences.push_back(licence);
  RaiseWith(ProgrammeCollectionEvent::kAddProgrammeLicenceToSuitcase, u"programmeLicence", Value(licence));
  return 1;
}

void TPlayerProgrammeCollection::ClearJustAddedProgrammeLicences() { justAddedProgrammeLicences.clear(); }

// The archive has to accept the licence before the suitcase lets it go, so a refusal leaves it
// carried instead of lost. It goes through AddToArchive because AddProgrammeLicence turns down
// carried licences. Two events result: the one for adding, then the one for leaving the suitcase.
int32_t TPlayerProgrammeCollection::RemoveProgrammeLicenceFromSuitcase(const ProgrammeLicencePtr& licence) {
  if (!HasProgrammeLicenceInSuitcase(licence)) return 0;
  if (!AddToArchive(licence, false)) return 0;
  Erase(suitcaseProgrammeLicences, licence);
  RaiseWith(ProgrammeCollectionEvent::kRemoveProgrammeLicenceFromSuitcase, u"programmeLicence",
            Value(licence));
  return 1;
}

int32_t TPlayerProgrammeCollection::RemoveProgrammeLicence(const ProgrammeLicencePtr& licence, bool sell) {
  // A sub-licence leaves with its parent and cannot be removed alone. This test is needed because
  // the next one would find it in the flattened list.
  if (!licence || !licence->parentLicenceGUID.empty()) return 0;
  if (!HasProgrammeLicence(licence) && !HasProgrammeLicenceInSuitcase(licence)) return 0;
  // The sale comes before the lists are touched, so a refused sale leaves the licence where it
  // was.
  if (sell && !licence->Sell()) return 0;
  Erase(singleLicences, licence);
  Erase(seriesLicences, licence);
  Erase(collectionLicences, licence);
  // The licence can be in the archive or in the suitcase at this point, so both are cleared
  // without asking which. The list of just added ones must forget it too, or it would still name a
  // licence the player no longer has.
  Erase(suitcaseProgrammeLicences, licence);
  Erase(justAddedProgrammeLicences, licence);
  DropLicenceCache();
  // Happens with or without a sale; "sell" decides about the money alone.
  licence->GiveBackToLicencePool();
  auto data = TData::Create();
  data->Add(u"programmeLicence", Value(licence)).AddNumber(u"sell", sell ? 1 : 0);
  Raise(ProgrammeCollectionEvent::kRemoveProgrammeLicence, data);
  return 1;
}

int32_t TPlayerProgrammeCollection::AddProgrammeLicence(const ProgrammeLicencePtr& licence, bool buy) {
  // A carried licence is the collection's already; it returns through
  // RemoveProgrammeLicenceFromSuitcase, so that it is never in both places.
  if (HasProgrammeLicenceInSuitcase(licence)) return 0;
  return AddToArchive(licence, buy);
}

// The common way into the archive, for new licences and for those coming back from the suitcase.
// The reasons to refuse are checked before TakenOver, so that nothing is paid for a licence that
// cannot be added.
int32_t TPlayerProgrammeCollection::AddToArchive(const ProgrammeLicencePtr& licence, bool buy) {
  if (!licence) return 0;
  // A sub-licence belongs to its parent and is reached through it. Listed by itself as well, it
  // would appear twice in the flattened list.
  if (!licence->parentLicenceGUID.empty()) {
    TLogger::Log(u"AddProgrammeLicence",
                 u"Cannot add licence \"" + licence->GetTitle() + u"\" [" + licence->GetGUID() +
                     u"] to programme collection. Licence has parentLicenceGUID set.",
                 LOG_ERROR | LOG_DEBUG);
    return 0;
  }
  if (HasProgrammeLicence(licence)) return 0;
  if (!TakenOver(*licence, owner, buy)) return 0;
  ArchiveListOf(*licence).push_back(licence);
  DropLicenceCache();
  // Licences returning from the suitcase are entered here as well, not just bought ones; the list
  // grows until ClearJustAddedProgrammeLicences is called or the licence is removed.
  justAddedProgrammeLicences.push_back(licence);
  auto data = TData::Create();
  data->Add(u"programmeLicence", Value(licence)).AddNumber(u"buy", buy ? 1 : 0);
  Raise(ProgrammeCollectionEvent::kAddProgrammeLicence, data);
  return 1;
}

// Returns the member list itself, so the caller's push_back reaches the collection. Series are
// tested before collections, and whatever is neither counts as single.
ProgrammeLicenceList& TPlayerProgrammeCollection::ArchiveListOf(const TProgrammeLicence& licence) {
  if (licence.isSeries()) return seriesLicences;
  if (licence.isCollection()) return collectionLicences;
  return singleLicences;
}

// Scripts -----------------------------------------------------------------------------------------

bool TPlayerProgrammeCollection::HasScriptInStudio(const ScriptPtr& script) const {
  return Holds(studioScripts, script);
}

bool TPlayerProgrammeCollection::HasScriptInSuitcase(const ScriptPtr& script) const {
  return Holds(suitcaseScripts, script);
}

int32_t TPlayerProgrammeCollection::MoveScriptsFromSuitcaseToArchive() {
  // A copy again, since MoveScript erases from the suitcase while the loop runs. A script that is
  // already in the archive is refused there and stays in the suitcase.
  const ScriptList carried = suitcaseScripts;
  for (const auto& script : carried) MoveScriptFromSuitcaseToArchive(script);
  return 1;
}

// Common step of the five moves. The script has to be in the first list and not yet in the second,
// which also turns down null, and nothing changes otherwise. Listeners get the event of the
// particular move first and the general kMoveScript after it, both with the lists already changed.
int32_t TPlayerProgrammeCollection::MoveScript(const ScriptPtr& script, ScriptList& from, ScriptList& to,
                                               StringView trigger) {
  if (!Holds(from, script) || Holds(to, script)) return 0;
  Erase(from, script);
  to.push_back(script);
  RaiseWith(trigger, u"script", Value(script));
  RaiseWith(ProgrammeCollectionEvent::kMoveScript, u"script", Value(script));
  return 1;
}

// The archive is the list called scripts. Ownership is not checked or changed by a move, unlike in
// AddScriptToSuitcase.
int32_t TPlayerProgrammeCollection::MoveScriptFromArchiveToSuitcase(const ScriptPtr& script) {
  return MoveScript(script, scripts, suitcaseScripts,
                    ProgrammeCollectionEvent::kMoveScriptFromArchiveToSuitcase);
}

int32_t TPlayerProgrammeCollection::MoveScriptFromSuitcaseToArchive(const ScriptPtr& script) {
  return MoveScript(script, suitcaseScripts, scripts,
                    ProgrammeCollectionEvent::kMoveScriptFromSuitcaseToArchive);
}

int32_t TPlayerProgrammeCollection::MoveScriptFromStudioToSuitcase(const ScriptPtr& script) {
  // The space is checked first, so with a full suitcase the script remains in the studio and no
  // event is raised.
  if (!CanMoveScriptToSuitcase()) return 0;
  return MoveScript(script, studioScripts, suitcaseScripts,
                    ProgrammeCollectionEvent::kMoveScriptFromStudioToSuitcase);
}

// Frees a place in the suitcase, which CanMoveScriptToSuitcase then sees at once because it counts
// the list.
int32_t TPlayerProgrammeCollection::MoveScriptFromSuitcaseToStudio(const ScriptPtr& script) {
  return MoveScript(script, suitcaseScripts, studioScripts,
                    ProgrammeCollectionEvent::kMoveScriptFromSuitcaseToStudio);
}

int32_t TPlayerProgrammeCollection::MoveScriptFromStudioToArchive(const ScriptPtr& script) {
  return MoveScript(script, studioScripts, scripts, ProgrammeCollectionEvent::kMoveScriptFromStudioToArchive);
}

// A limit below 1 means no limit. With a limit of 5, 4 carried scripts leave room and 5 do not;
// with 0 there is room for any number.
bool TPlayerProgrammeCollection::CanMoveScriptToSuitcase() const {
  const int32_t limit = GameRules().maxScriptsInSuitcase;
  return limit < 1 || SizeOf(suitcaseScripts) < limit;
}

int32_t TPlayerProgrammeCollection::AddScriptToSuitcase(const ScriptPtr& script) {
  if (!script || !CanMoveScriptToSuitcase()) return 0;
  // Bought after the check for space and before the lists change, so neither a full suitcase nor a
  // failed purchase moves the script.
  if (!OwnedForSuitcase(*script, owner, u"script")) return 0;
  // The script may come from the archive or the studio; clearing both keeps it from being in two
  // places.
  Erase(scripts, script);
  Erase(studioScripts, script);
  suitcaseScripts.push_back(script);
  RaiseWith(ProgrammeCollectionEvent::kAddScriptToSuitcase, u"script", Value(script));
  return 1;
}

int32_t TPlayerProgrammeCollection::RemoveScriptFromSuitcase(const ScriptPtr& script) {
  if (!HasScriptInSuitcase(script)) return 0;
  // A script found in both places is not added to the archive a second time, but it still leaves
  // the suitcase. MoveScriptFromSuitcaseToArchive refuses in that case and leaves both lists
  // alone.
  if (Holds(scripts, script)) {
    TLogger::Log(u"RemoveScriptFromSuitcase()",
                 u"Trying to remove script from suitcase while it is still in the list of scripts.",
                 LOG_WARNING);
  } else {
    scripts.push_back(script);
  }
  Erase(suitcaseScripts, script);
  RaiseWith(ProgrammeCollectionEvent::kRemoveScriptFromSuitcase, u"script", Value(script));
  return 1;
}

int32_t TPlayerProgrammeCollection::RemoveScript(const ScriptPtr& script, bool sell) {
  if (!script) return 0;
  // A refused sale ends the removal before the concepts are destroyed, so the player keeps the
  // script with its plans.
  if (sell && !script->Sell()) return 0;
  // Concepts of the script and of its sub-scripts go first, while the script is still the
  // player's, so that none is left pointing to a script already back in the pool.
  DestroyProductionConceptsByScript(script);
  Erase(scripts, script);
  Erase(suitcaseScripts, script);
  Erase(studioScripts, script);
  script->GiveBackToScriptPool();
  auto data = TData::Create();
  data->Add(u"script", Value(script)).AddNumber(u"sell", sell ? 1 : 0);
  Raise(ProgrammeCollectionEvent::kRemoveScript, data);
  return 0;
}

int32_t TPlayerProgrammeCollection::AddScript(const ScriptPtr& script, bool buy) {
  if (!script) return 0;
  // With buy the player pays, without it the script just changes owner. A failed purchase adds
  // nothing and raises nothing.
  if (!TakenOver(*script, owner, buy)) return 0;
  scripts.push_back(script);
  auto data = TData::Create();
  data->Add(u"script", Value(script)).AddNumber(u"buy", buy ? 1 : 0);
  Raise(ProgrammeCollectionEvent::kAddScript, data);
  return 1;
}

// Production concepts -----------------------------------------------------------------------------

bool TPlayerProgrammeCollection::CanCreateProductionConcept(const ScriptPtr& script) const {
  if (!script) return false;
  return SizeOf(GetProductionConceptCollection().GetProductionConceptsByScript(script)) <
         GameRules().maxProductionConceptsPerScript;
}

int32_t TPlayerProgrammeCollection::CreateProductionConcept(const ScriptPtr& script) {
  if (!script) return 0;
  if (!CanCreateProductionConcept(script)) {
    // The failure is reported with the count reached and the player's id. The event is made
    // directly and not through Raise, so no sender is passed and listeners have to go by
    // "playerID".
    auto data = TData::Create();
    data->AddNumber(u"productionConceptCount",
                    SizeOf(GetProductionConceptCollection().GetProductionConceptsByScript(script)))
        .AddNumber(u"playerID", owner);
    TEventSimple::Create(ProgrammeCollectionEvent::kOnCreateProductionConceptFailed, data)->Trigger();
    return 0;
  }
  auto productionConcept = std::make_shared<TProductionConcept>();
  // The concept gets its owner and script before it is added, so that listeners of the add event
  // see it filled in.
  productionConcept->Initialize(owner, script);
  AddProductionConcept(productionConcept);
  return 1;
}

// Enters the concept in two places, the common collection and the player's list. The common one is
// what the limit per script is counted from, so leaving it out would let the player create more
// than the rules allow.
int32_t TPlayerProgrammeCollection::AddProductionConcept(const ProductionConceptPtr& productionConcept) {
  if (!productionConcept || Holds(productionConcepts, productionConcept)) return 0;
  productionConcept->SetOwner(owner);
  GetProductionConceptCollection().Add(productionConcept);
  productionConcepts.push_back(productionConcept);
  RaiseWith(ProgrammeCollectionEvent::kAddProductionConcept, u"productionConcept", Value(productionConcept));
  return 1;
}

// Takes the concept out of the player's list first and the common collection second, each of which
// can refuse. A success raises two events: the removal, then the destruction.
int32_t TPlayerProgrammeCollection::DestroyProductionConcept(const ProductionConceptPtr& productionConcept) {
  if (!RemoveProductionConcept(productionConcept)) return 0;
  if (!GetProductionConceptCollection().Remove(productionConcept)) return 0;
  RaiseWith(ProgrammeCollectionEvent::kDestroyProductionConcept, u"productionConcept",
            Value(productionConcept));
  return 1;
}

// Compares the address of the script. The result is a separate list, which lets the callers remove
// concepts from productionConcepts while they go through it. Null finds nothing, even among
// concepts without a script.
TPlayerProgrammeCollection::ConceptList TPlayerProgrammeCollection::ConceptsOf(
    const TScriptBase* script) const {
  ConceptList found;
  for (const auto& item : productionConcepts) {
    if (item && script && item->script.get() == script) found.push_back(item);
  }
  return found;
}

int32_t TPlayerProgrammeCollection::DestroyProductionConceptsByScript(
    const std::shared_ptr<TScriptBase>& script) {
  if (!script) return 0;
  int32_t destroyed = 0;
  // Goes down through the sub-scripts before the script itself. A script with 2 episodes holding 1
  // and 2 concepts and none of its own returns 3.
  for (const auto& episode : script->subScripts) destroyed += DestroyProductionConceptsByScript(episode);
  for (const auto& item : ConceptsOf(script.get())) destroyed += DestroyProductionConcept(item);
  return destroyed;
}

// Covers the given script alone, not its sub-scripts, and takes the concepts from the player's
// list without destroying them.
int32_t TPlayerProgrammeCollection::RemoveProductionConceptsByScript(const ScriptPtr& script) {
  for (const auto& item : ConceptsOf(script.get())) RemoveProductionConcept(item);
  return 0;
}

// Leaves the concept in the common collection, where CanCreateProductionConcept goes on counting
// it for its script. DestroyProductionConcept is the way to free that place.
int32_t TPlayerProgrammeCollection::RemoveProductionConcept(const ProductionConceptPtr& productionConcept) {
  if (!productionConcept || !Erase(productionConcepts, productionConcept)) return 0;
  RaiseWith(ProgrammeCollectionEvent::kRemoveProductionConcept, u"productionConcept",
            Value(productionConcept));
  return 1;
}

// News ----------------------------------------------------------------------------------------

int32_t TPlayerProgrammeCollection::AddNews(const NewsPtr& item) {
  if (!item) return 0;
  // Adding the same news twice would list it twice and raise a second event, so the repeat is
  // logged and refused.
  if (HasNews(item)) {
    TLogger::Log(u"TPlayerProgrammeCollection.AddNews",
                 u"Adding skipped: already containing news \"" + item->GetTitle() + u"\"", LOG_WARNING);
    return 0;
  }
  // The news gets its owner before it is listed and before the event, so listeners find it
  // complete.
  item->SetOwner(owner);
  news.push_back(item);
  RaiseWith(ProgrammeCollectionEvent::kAddNews, u"news", Value(item));
  return 1;
}

int32_t TPlayerProgrammeCollection::RemoveNews(const NewsPtr& item) {
  if (!item || !Erase(news, item)) return 0;
  // The news is out of the list before its own Remove runs, and both are done when the event goes
  // out.
  item->Remove();
  RaiseWith(ProgrammeCollectionEvent::kRemoveNews, u"news", Value(item));
  return 1;
}

// Random picks and lookups ------------------------------------------------------------------------

ProgrammeLicencePtr TPlayerProgrammeCollection::GetRandomProgrammeLicence() { return RandomOf(Licences()); }
// Draws from the single licences alone. GetRandomProgrammeLicence draws from the flattened list
// and can return an episode; there a long series takes up as many chances as it has entries.
ProgrammeLicencePtr TPlayerProgrammeCollection::GetRandomSingleLicence() const {
  return RandomOf(singleLicences);
}
ProgrammeLicencePtr TPlayerProgrammeCollection::GetRandomSeriesLicence() const {
  return RandomOf(seriesLicences);
}
AdContractPtr TPlayerProgrammeCollection::GetRandomAdContract() const { return RandomOf(adContracts); }
ScriptPtr TPlayerProgrammeCollection::GetRandomScript() const { return RandomOf(scripts); }

ProgrammeLicencePtr TPlayerProgrammeCollection::GetSuitcaseProgrammeLicenceAtIndex(int32_t index) const {
  return AtIndex(suitcaseProgrammeLicences, index);
}
// The index follows the flattened order. With films A and B and a series S of episodes E1 and E2,
// index 2 is S and index 3 is E1. Adding or removing a licence shifts the indexes, so do not keep
// one.
ProgrammeLicencePtr TPlayerProgrammeCollection::GetProgrammeLicenceAtIndex(int32_t index) {
  return AtIndex(Licences(), index);
}
ProgrammeLicencePtr TPlayerProgrammeCollection::GetSingleLicenceAtIndex(int32_t index) const {
  return AtIndex(singleLicences, index);
}
// The index counts whole series; episodes have no index here.
ProgrammeLicencePtr TPlayerProgrammeCollection::GetSeriesLicenceAtIndex(int32_t index) const {
  return AtIndex(seriesLicences, index);
}
AdContractPtr TPlayerProgrammeCollection::GetAdContractAtIndex(int32_t index) const {
  return AtIndex(adContracts, index);
}
ScriptPtr TPlayerProgrammeCollection::GetScriptAtIndex(int32_t index) const {
  return AtIndex(scripts, index);
}
ProductionConceptPtr TPlayerProgrammeCollection::GetProductionConceptAtIndex(int32_t index) const {
  return AtIndex(productionConcepts, index);
}

NewsPtr TPlayerProgrammeCollection::GetNewsAtIndex(int32_t index) const { return AtIndex(news, index); }

// Finds sub-licences too, at any depth, but not licences carried in the suitcase.
ProgrammeLicencePtr TPlayerProgrammeCollection::GetProgrammeLicence(int32_t licenceID) {
  return FindIn(Licences(), [licenceID](const TProgrammeLicence& l) { return l.id == licenceID; });
}
ProgrammeLicencePtr TPlayerProgrammeCollection::GetProgrammeLicenceByGUID(StringView guid) {
  return FindIn(Licences(), [guid](TProgrammeLicence& l) { return l.GetGUID() == guid; });
}
AdContractPtr TPlayerProgrammeCollection::GetAdContract(int32_t contractID) const {
  return FindIn(adContracts, [contractID](const TAdContract& c) { return c.id == contractID; });
}
AdContractPtr TPlayerProgrammeCollection::GetAdContractByGUID(StringView guid) const {
  return FindIn(adContracts, [guid](TAdContract& c) { return c.GetGUID() == guid; });
}
// Looks for the contract made from a given base, so the id is that of the base and not of the
// contract. If several share the base, the first in the list is returned.
AdContractPtr TPlayerProgrammeCollection::GetAdContractByBase(int32_t baseID) const {
  return FindIn(adContracts, [baseID](const TAdContract& c) { return c.base && c.base->id == baseID; });
}
// Searches the archive only; a script in the suitcase or studio gives null.
ScriptPtr TPlayerProgrammeCollection::GetScript(int32_t scriptID) const {
  return FindIn(scripts, [scriptID](const TScript& s) { return s.id == scriptID; });
}
ProductionConceptPtr TPlayerProgrammeCollection::GetProductionConcept(StringView guid) const {
  return FindIn(productionConcepts, [guid](TProductionConcept& c) { return c.GetGUID() == guid; });
}

NewsPtr TPlayerProgrammeCollection::GetNews(StringView guid) const {
  return FindIn(news, [guid](TNews& n) { return n.GetGUID() == guid; });
}
// By number; GetNews does the same by GUID. Both search the player's own news.
NewsPtr TPlayerProgrammeCollection::GetNewsByID(int32_t newsID) const {
  return FindIn(news, [newsID](const TNews& n) { return n.id == newsID; });
}

// True for an episode whose series is in the archive, false for a licence in the suitcase. Code
// that accepts both places has to ask HasProgrammeLicenceInSuitcase as well.
bool TPlayerProgrammeCollection::HasProgrammeLicence(const ProgrammeLicencePtr& licence) {
  return Holds(Licences(), licence);
}
bool TPlayerProgrammeCollection::HasAdContract(const AdContractPtr& contract) const {
  return Holds(adContracts, contract);
}
// Means the archive; HasScriptInSuitcase and HasScriptInStudio answer for the other two places.
bool TPlayerProgrammeCollection::HasScript(const ScriptPtr& script) const { return Holds(scripts, script); }
bool TPlayerProgrammeCollection::HasNews(const NewsPtr& item) const { return Holds(news, item); }
// Compares the event behind the news, so another news object about the same event counts as held.
// A null event is refused first, as it would match a news that has none.
bool TPlayerProgrammeCollection::HasNewsEvent(const NewsEventPtr& newsEvent) const {
  return newsEvent && FindIn(news, [&](const TNews& n) { return n.newsEvent == newsEvent; }) != nullptr;
}

// Tests each entry of the flattened list, so an episode can be accepted while its series is not.
// Without a filter the result is empty, not complete.
ProgrammeLicenceList TPlayerProgrammeCollection::GetLicencesByFilter(
    const std::shared_ptr<TProgrammeLicenceFilter>& filter) {
  ProgrammeLicenceList accepted;
  if (!filter) return accepted;
  for (const auto& licence : Licences()) {
    if (filter->DoesFilter(licence)) accepted.push_back(licence);
  }
  return accepted;
}

std::vector<const ProgrammeLicenceList*> TPlayerProgrammeCollection::ListsOfTypes(int32_t types) const {
  // -1 stands for no restriction and becomes 7, which is 1 + 2 + 4, the bits of the three lists. 0
  // selects nothing.
  if (types == -1) types = 7;
  // The pointers lead to the member lists, so nothing is copied, and they are good only while this
  // collection exists.
  std::vector<const ProgrammeLicenceList*> lists;
  if ((types & 1) != 0) lists.push_back(&singleLicences);
  // The series list answers to the single bit too: (types AND 3).
  if ((types & 3) != 0) lists.push_back(&seriesLicences);
  if ((types & 4) != 0) lists.push_back(&collectionLicences);
  return lists;
}

// Looks at top-level licences, so a series is tested once and its episodes are not. The number can
// therefore differ from the size of GetLicencesByFilter for the same filter. With types 4 it
// counts collections alone.
int32_t TPlayerProgrammeCollection::GetFilteredLicenceCount(
    const std::shared_ptr<TProgrammeLicenceFilter>& filter, int32_t types) const {
  int32_t count = 0;
  for (const auto* list : ListsOfTypes(types)) {
    if (!filter) {
      count += SizeOf(*list);
      continue;
    }
    for (const auto& licence : *list) count += filter->DoesFilter(licence) ? 1 : 0;
  }
  return count;
}

int32_t TPlayerProgrammeCollection::GetProgrammeGenresCount(const std::vector<int32_t>& genres,
                                                            int32_t types) const {
  int32_t count = 0;
  for (const auto* list : ListsOfTypes(types)) {
    for (const auto& licence : *list) {
      // Adds how often the licence's genre appears in the genres given: with {3, 3} a licence of
      // genre 3 adds 2, so pass each genre once to count licences. Sub-licences are not looked at.
      if (licence)
        count += static_cast<int32_t>(std::count(genres.begin(), genres.end(), licence->GetGenre()));
    }
  }
  return count;
}

// Sends the event with this collection as its sender, so that listeners can tell whose list
// changed. Self needs an object owned by a shared pointer.
void TPlayerProgrammeCollection::Raise(StringView trigger, const std::shared_ptr<TData>& data) {
  TEventSimple::Create(trigger, data, Value(Self<TPlayerProgrammeCollection>()))->Trigger();
}

// For events with a single entry; where a second one such as "buy" or "sell" is needed, the caller
// fills the data and uses Raise.
void TPlayerProgrammeCollection::RaiseWith(StringView trigger, StringView key, const Value& object) {
  auto data = TData::Create();
  data->Add(Value(String(key)), object);
  Raise(trigger, data);
}

// TPlayerProgrammeCollectionCollection -----------------------------------------------------------

TPlayerProgrammeCollectionCollection::TPlayerProgrammeCollectionCollection() {
  // The handlers are static and look up the current instance when called, so they hold no pointer
  // to this object.
  Listeners().collectionListeners.Replace(
      {{SaveGameEvent::kOnLoad, &onSaveGameLoad},
       {StationMapEvent::kOnRecalculateAudienceSum, &onRecalculateStationMapAudienceSum}});
}

std::shared_ptr<TPlayerProgrammeCollectionCollection> TPlayerProgrammeCollectionCollection::GetInstance() {
  return InstanceSlot<TPlayerProgrammeCollectionCollection>::Get();
}

// Player ids start at 1 and the list at 0, so player 3 is stored at entry 2. Setting player 3 in
// an empty list makes it 3 long and leaves entries 0 and 1 null, which is why readers of plans
// check for null. An earlier collection of the player is replaced.
void TPlayerProgrammeCollectionCollection::Set(int32_t playerID,
                                               const PlayerProgrammeCollectionPtr& collection) {
  if (!AcceptPlayerID(playerID, u"TPlayerProgrammeCollectionCollection.Set()")) return;
  if (SizeOf(plans) < playerID) plans.resize(static_cast<size_t>(playerID));
  plans[static_cast<size_t>(playerID - 1)] = collection;
}

// Gives null for an id outside the list and also for a player whose entry was never set, so
// callers have to check the result.
PlayerProgrammeCollectionPtr TPlayerProgrammeCollectionCollection::Get(int32_t playerID) const {
  if (playerID < 1 || playerID > SizeOf(plans)) return nullptr;
  return plans[static_cast<size_t>(playerID - 1)];
}

void TPlayerProgrammeCollectionCollection::InitializeAll() {
  for (const auto& collection : plans) {
    if (collection) collection->Initialize();
  }
}

void TPlayerProgrammeCollectionCollection::Initialize() { InitializeAll(); }

// The flattened list is registered as "nosave" and does not come with the loaded lists. What was
// built before the load would show the old licences, so it is cleared for each player and built
// again when next needed.
int TPlayerProgrammeCollectionCollection::onSaveGameLoad(TEventBase&) {
  for (const auto& collection : GetPlayerProgrammeCollectionCollection().plans) {
    if (collection) collection->_programmeLicences.clear();
  }
  return 1;
}

// When a player's reach grows, the new viewers have not seen the trailers, so the trailer effect
// is thinned by the share of the old reach. From 800000 to 1000000 the factor is 0.8, and an
// effect of 0.5 becomes 0.4. An equal or smaller reach changes nothing.
int TPlayerProgrammeCollectionCollection::onRecalculateStationMapAudienceSum(TEventBase& event) {
  const auto map = event.GetSender().As<TStationMap>();
  // The sender decides whose licences are touched. An event without a station map, or from an
  // owner without a collection, is left with 0.
  const auto collection = map ? GetPlayerProgrammeCollection(map->owner) : nullptr;
  const auto data = event.GetData();
  if (!collection || !data) return 0;
  const int32_t reach = data->GetInt(u"reach");
  const int32_t before = data->GetInt(u"reachBefore");
  if (reach <= before) return 0;
  // Both numbers are turned to float first, as a division of whole numbers would give 0 here.
  const float factor = static_cast<float>(before) / static_cast<float>(reach);
  for (const auto& licence : collection->GetProgrammeLicences()) {
    const auto programme = licence->GetData();
    const auto trailerMod = programme ? programme->GetTrailerMod(map->owner, false) : nullptr;
    // Changes the programme's own factor in place; programmes without one are passed over. The
    // loop covers episodes too, since it runs over the flattened list.
    if (trailerMod) trailerMod->MultiplyFloat(factor);
  }
  return 1;
}

TPlayerProgrammeCollectionCollection& GetPlayerProgrammeCollectionCollection() {
  return *TPlayerProgrammeCollectionCollection::GetInstance();
}

// The usual way to a player's collection from outside; null for an unknown id, as in Get.
PlayerProgrammeCollectionPtr GetPlayerProgrammeCollection(int32_t playerID) {
  return GetPlayerProgrammeCollectionCollection().Get(playerID);
}

// Module ------------------------------------------------------------------------------------------

void InitModulePlayerProgrammeCollection() {
  // Lets the rest run once, however many modules ask for it. The modules of the types used in the
  // fields and methods below come before the registration.
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleEventManager();
  InitModuleAdContract();
  InitModuleAdContractCollection();
  InitModuleProgrammeLicence();
  InitModuleScript();
  InitModuleProductionConceptCollection();
  InitModuleStationMap();
  InitModuleProgramme();
  InitModuleAdvertisement();
  InitModuleNews();
  InitModuleNewsShow();
  constexpr StringView kScript = u"_exposeToLua";
  using P = TPlayerProgrammeCollection;
  // The texts are the names other code uses: Initialize hooks up "onFinishProgrammeProduction" by
  // its text, so a renamed method needs both places changed. Getters and tests marked with kScript
  // carry the script tag; the methods that add, remove or move entries do not. The two "nosave"
  // lists are working data, and the flattened one is rebuilt from the three saved licence lists.
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"_programmeLicences", &P::_programmeLicences, u"nosave")
      .Field(u"singleLicences", &P::singleLicences)
      .Field(u"seriesLicences", &P::seriesLicences)
      .Field(u"collectionLicences", &P::collectionLicences)
      .Field(u"news", &P::news)
      .Field(u"scripts", &P::scripts)
      .Field(u"adContracts", &P::adContracts)
      .Field(u"productionConcepts", &P::productionConcepts)
      .Field(u"suitcaseScripts", &P::suitcaseScripts)
      .Field(u"studioScripts", &P::studioScripts)
      .Field(u"suitcaseProgrammeLicences", &P::suitcaseProgrammeLicences)
      .Field(u"suitcaseAdContracts", &P::suitcaseAdContracts)
      .Field(u"justAddedProgrammeLicences", &P::justAddedProgrammeLicences, u"nosave")
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"Create", &P::Create)
      .Method(u"Initialize", &P::Initialize)
      .Method(u"onFinishProgrammeProduction", &P::onFinishProgrammeProduction)
      .Method(u"GetSingleLicenceCount", &P::GetSingleLicenceCount, kScript)
      .Method(u"GetSeriesLicenceCount", &P::GetSeriesLicenceCount, kScript)
      .Method(u"GetProgrammeLicenceCount", &P::GetProgrammeLicenceCount, kScript)
      .Method(u"GetAdContractCount", &P::GetAdContractCount, kScript)
      .Method(u"GetScriptCount", &P::GetScriptCount, kScript)
      .Method(u"GetScriptsCount", &P::GetScriptsCount, kScript)
      .Method(u"GetProductionConceptCount", &P::GetProductionConceptCount, kScript)
      .Method(u"GetFilteredProductionConceptCount", &P::GetFilteredProductionConceptCount, kScript)
      .Method(u"GetSuitcaseProgrammeLicenceCount", &P::GetSuitcaseProgrammeLicenceCount, kScript)
      .Method(u"GetSuitcaseProgrammeLicencesArray", &P::GetSuitcaseProgrammeLicencesArray, kScript)
      .Method(u"GetNewsCount", &P::GetNewsCount, kScript)
      .Method(u"GetNewsArray", &P::GetNewsArray, kScript)
      .Method(u"GetAdContractsArray", &P::GetAdContractsArray, kScript)
      .Method(u"GetAdContracts", &P::GetAdContracts, kScript)
      .Method(u"GetScripts", &P::GetScripts, kScript)
      .Method(u"GetProductionConcepts", &P::GetProductionConcepts, kScript)
      .Method(u"GetSingleLicences", &P::GetSingleLicences, kScript)
      .Method(u"GetSeriesLicences", &P::GetSeriesLicences, kScript)
      .Method(u"GetCollectionLicences", &P::GetCollectionLicences, kScript)
      .Method(u"GetProgrammeLicences", &P::GetProgrammeLicences, kScript)
      .Method(u"GetBroadcastMaterial", &P::GetBroadcastMaterial)
      .Method(u"GetBroadcastMaterialType", &P::GetBroadcastMaterialType)
      .Method(u"HasBroadcastMaterial", &P::HasBroadcastMaterial)
      .Method(u"RemoveAdContract", &P::RemoveAdContract)
      .Method(u"AddAdContract", &P::AddAdContract)
      .Method(u"GetUnsignedAdContractFromSuitcase", &P::GetUnsignedAdContractFromSuitcase)
      .Method(u"HasUnsignedAdContractInSuitcase", &P::HasUnsignedAdContractInSuitcase)
      .Method(u"AddUnsignedAdContractToSuitcase", &P::AddUnsignedAdContractToSuitcase)
      .Method(u"RemoveUnsignedAdContractFromSuitcase", &P::RemoveUnsignedAdContractFromSuitcase)
      .Method(u"ReaddProgrammeLicencesFromSuitcase", &P::ReaddProgrammeLicencesFromSuitcase)
      .Method(u"HasProgrammeLicenceInSuitcase", &P::HasProgrammeLicenceInSuitcase)
      .Method(u"AddProgrammeLicenceToSuitcase", &P::AddProgrammeLicenceToSuitcase)
      .Method(u"ClearJustAddedProgrammeLicences", &P::ClearJustAddedProgrammeLicences)
      .Method(u"RemoveProgrammeLicenceFromSuitcase", &P::RemoveProgrammeLicenceFromSuitcase)
      .Method(u"RemoveProgrammeLicence", &P::RemoveProgrammeLicence)
      .Method(u"AddProgrammeLicence", &P::AddProgrammeLicence)
      .Method(u"HasScriptInStudio", &P::HasScriptInStudio)
      .Method(u"HasScriptInSuitcase", &P::HasScriptInSuitcase)
      .Method(u"MoveScriptsFromSuitcaseToArchive", &P::MoveScriptsFromSuitcaseToArchive)
      .Method(u"MoveScriptFromArchiveToSuitcase", &P::MoveScriptFromArchiveToSuitcase)
      .Method(u"MoveScriptFromSuitcaseToArchive", &P::MoveScriptFromSuitcaseToArchive)
      .Method(u"MoveScriptFromStudioToSuitcase", &P::MoveScriptFromStudioToSuitcase)
      .Method(u"MoveScriptFromSuitcaseToStudio", &P::MoveScriptFromSuitcaseToStudio)
      .Method(u"MoveScriptFromStudioToArchive", &P::MoveScriptFromStudioToArchive)
      .Method(u"CanMoveScriptToSuitcase", &P::CanMoveScriptToSuitcase)
      .Method(u"AddScriptToSuitcase", &P::AddScriptToSuitcase)
      .Method(u"RemoveScriptFromSuitcase", &P::RemoveScriptFromSuitcase)
      .Method(u"RemoveScript", &P::RemoveScript)
      .Method(u"AddScript", &P::AddScript)
      .Method(u"CanCreateProductionConcept", &P::CanCreateProductionConcept)
      .Method(u"CreateProductionConcept", &P::CreateProductionConcept)
      .Method(u"AddProductionConcept", &P::AddProductionConcept)
      .Method(u"DestroyProductionConcept", &P::DestroyProductionConcept)
      .Method(u"RemoveProductionConcept", &P::RemoveProductionConcept)
      .Method(u"DestroyProductionConceptsByScript", &P::DestroyProductionConceptsByScript)
      .Method(u"RemoveProductionConceptsByScript", &P::RemoveProductionConceptsByScript)
      .Method(u"AddNews", &P::AddNews, u"_private")
      .Method(u"RemoveNews", &P::RemoveNews)
      .Method(u"GetRandomProgrammeLicence", &P::GetRandomProgrammeLicence, kScript)
      .Method(u"GetRandomSingleLicence", &P::GetRandomSingleLicence, kScript)
      .Method(u"GetRandomSeriesLicence", &P::GetRandomSeriesLicence, kScript)
      .Method(u"GetRandomAdContract", &P::GetRandomAdContract, kScript)
      .Method(u"GetRandomScript", &P::GetRandomScript, kScript)
      .Method(u"GetSuitcaseProgrammeLicenceAtIndex", &P::GetSuitcaseProgrammeLicenceAtIndex, kScript)
      .Method(u"GetProgrammeLicenceAtIndex", &P::GetProgrammeLicenceAtIndex, kScript)
      .Method(u"GetSingleLicenceAtIndex", &P::GetSingleLicenceAtIndex, kScript)
      .Method(u"GetSeriesLicenceAtIndex", &P::GetSeriesLicenceAtIndex, kScript)
      .Method(u"GetAdContractAtIndex", &P::GetAdContractAtIndex, kScript)
      .Method(u"GetScriptAtIndex", &P::GetScriptAtIndex, kScript)
      .Method(u"GetProductionConceptAtIndex", &P::GetProductionConceptAtIndex, kScript)
      .Method(u"GetNewsAtIndex", &P::GetNewsAtIndex, kScript)
      .Method(u"GetProgrammeLicence", &P::GetProgrammeLicence, kScript)
      .Method(u"GetProgrammeLicenceByGUID", &P::GetProgrammeLicenceByGUID, kScript)
      .Method(u"GetAdContract", &P::GetAdContract, kScript)
      .Method(u"GetAdContractByGUID", &P::GetAdContractByGUID, kScript)
      .Method(u"GetAdContractByBase", &P::GetAdContractByBase, kScript)
      .Method(u"GetScript", &P::GetScript, kScript)
      .Method(u"GetProductionConcept", &P::GetProductionConcept, kScript)
      .Method(u"GetNews", &P::GetNews, kScript)
      .Method(u"GetNewsByID", &P::GetNewsByID, kScript)
      .Method(u"HasProgrammeLicence", &P::HasProgrammeLicence, kScript)
      .Method(u"HasAdContract", &P::HasAdContract, kScript)
      .Method(u"HasScript", &P::HasScript, kScript)
      .Method(u"HasNews", &P::HasNews, kScript)
      .Method(u"HasNewsEvent", &P::HasNewsEvent, kScript)
      .Method(u"GetLicencesByFilter", &P::GetLicencesByFilter, kScript)
      .Method(u"GetFilteredLicenceCount", &P::GetFilteredLicenceCount, kScript)
      .Method(u"GetProgrammeGenresCount", &P::GetProgrammeGenresCount, kScript);
  using C = TPlayerProgrammeCollectionCollection;
  // The list of plans is registered without "nosave", so the place of each collection, and with it
  // the player's id, belongs to the saved state.
  RegisterType<C>()
      .Field(u"plans", &C::plans)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Set", &C::Set)
      .Method(u"Get", &C::Get)
      .Method(u"InitializeAll", &C::InitializeAll)
      .Method(u"Initialize", &C::Initialize)
      .Function(u"onSaveGameLoad", &C::onSaveGameLoad)
      .Function(u"onRecalculateStationMapAudienceSum", &C::onRecalculateStationMapAudienceSum);
  // The players' programme collections (TPlayer.GetProgrammeCollection) and the suitcase's licences
  // put back when a player's figure leaves with them.
  InstallLink<BroadcastLink>([](BroadcastLink& link) {
    // Returns the collection as a plain object, so the caller does not need its type; null where
    // the player has none.
    link.GetProgrammeCollection = [](int32_t playerID) -> ObjectPtr {
      return GetPlayerProgrammeCollection(playerID);
    };
    // An object of another type, or null, is passed over without a message.
    link.ReaddProgrammeLicencesFromSuitcase = [](const ObjectPtr& object) {
      const auto collection = std::dynamic_pointer_cast<TPlayerProgrammeCollection>(object);
      if (collection) collection->ReaddProgrammeLicencesFromSuitcase();
    };
  });
}
