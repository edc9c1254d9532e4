/*
 * Keeps the advertising offers of the agency in two fixed rows of slots, moves them to and from
 * players' suitcases and refills empty slots from contract templates. The slots are the truth;
 * listAll is a flat cache of the filled ones, rebuilt when marked stale. Adding and removing
 * offers triggers events whose listeners may call back into the stock, so refills asked for during
 * such a change are queued and run afterwards. A refill derives audience and image bounds from the
 * channels' figures, then searches a template for each slot and widens the bounds until one fits.
 */
#include "game/ingame/adagencystock.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamerules.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/ingame/ingameevents.h"
#include "game/programming/playerprogrammecollection.h"

namespace {

// Half a percentage point, taken off the lower bound and added to the upper one in each widening
// step.
constexpr float kWideningStep = 0.005f;
constexpr float kLeastAudience = 0.0001f;
constexpr StringView kRefillLog = u"AdAgency.RefillBlocks";

// Day hours 6 to 17 and 23, prime hours 18 to 22.
const std::vector<int32_t>& DayHours() {
  static const std::vector<int32_t> hours{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23};
  return hours;
}
const std::vector<int32_t>& PrimeHours() {
  static const std::vector<int32_t> hours{18, 19, 20, 21, 22};
  return hours;
}

String Percent(float share) { return MathHelper::NumberToString(static_cast<double>(share) * 100.0, 2, 0); }

void RefillLog(StringView message) { TLogger::Log(kRefillLog, message, LOG_DEBUG); }

std::shared_ptr<TAdContractBaseFilter> NewFilter() { return std::make_shared<TAdContractBaseFilter>(); }

// The filter's audience bounds raised to the least bound, its image range from 0.
void SetLevel(TAdContractBaseFilter& filter, float audienceMin, float audienceMax, float imageMax) {
  // Negative bounds do arrive here: with no reach after the first day the worst quote stays -1, so
  // 0.8 * -1 and 1.2 * -1 both become 0.0001.
  filter.SetAudience(std::max(kLeastAudience, audienceMin), std::max(kLeastAudience, audienceMax));
  filter.SetImage(0, imageMax);
}

void ApplyUsageLimit(TAdContractBaseFilter& filter, int32_t usageLimit) {
  // The contract about to be made counts too, hence the minus one: a limit of 2 asks for templates
  // used by 0 to 1 contracts. A limit of 0 or less sets no bound.
  if (usageLimit > 0) filter.SetCurrentlyUsedByContractsLimit(0, usageLimit - 1);
}

// The level filter of a normal slot position: day time for the first two of every four.
int32_t LevelFilterIndex(int32_t position) {
  constexpr int32_t perShelf = TAdAgencyStock::kSlotsPerShelf;
  // Even indexes are day filters, odd ones prime filters. With four slots per shelf, position 5
  // gives 2 * 1 + 0 = 2 and position 6 gives 2 * 1 + 1 = 3.
  return 2 * (position / perShelf) + ((position % perShelf) >= 2 ? 1 : 0);
}

// A contract that lost its template counts as an empty slot, and RefillSlot clears it away before
// it puts in a new one.
bool NeedsOffer(const AdContractPtr& slot) { return !slot || !slot->base; }

// What the refills read of the channels: images (percent) and yesterday's quotes.
struct ChannelFigures {
  float avgImage = 0;
  float minImage = 0;
  float maxImage = 0;
  int32_t averageReach = 0;
  bool firstDay = false;
  std::shared_ptr<TDailyBroadcastStatistic> yesterday;

  ChannelFigures() {
    avgImage = GetPublicImageCollection().GetAverage()->GetAverageImage();
    // Both ends start at the average, so players can only widen the range: an average of 40 with
    // players at 30 and 55 gives 30 to 55. Without players all three stay equal.
    minImage = maxImage = avgImage;
    averageReach = GetStationMapCollection().GetAverageReach();
    TWorldTime& clock = GetWorldTime();
    firstDay = clock.GetDay() == clock.GetStartDay();
  }
  // Yesterday's statistic (made when missing), through the collection's slot at call time.
  TDailyBroadcastStatistic& Yesterday() {
    // Fetched on first use and then kept, so all quotes of one refill read the same statistic.
    if (!yesterday) yesterday = GetDailyBroadcastStatistic(GetWorldTime().GetDay() - 1, true);
    return *yesterday;
  }
  // The average audience of the player (-1 all) over the hours, divided by the average reach.
  float AverageQuote(int32_t playerID, const std::vector<int32_t>& hours) {
    // Divides by averageReach, so callers check first that it is above 0. A missing audience gives
    // a quote of 0.
    const auto audience = Yesterday().GetAverageAudienceForHours(playerID, hours, 1);
    return audience ? audience->GetTotalSum() / static_cast<float>(averageReach) : 0.0f;
  }
  void WidenImages(int32_t playerID) {
    const auto image = GetPublicImageOfPlayer(playerID);
    if (!image) return;
    const float value = image->GetAverageImage();
    minImage = std::min(minImage, value);
    maxImage = std::max(maxImage, value);
  }
  void ImagesToShares() {
    // To be called once, after the last WidenImages: that method works in percent, and a second
    // call would divide by 100 again.
    avgImage /= 100;
    minImage /= 100;
    maxImage /= 100;
  }
};

}  // namespace

// Set-up -----------------------------------------------------------------------------------------

TAdAgencyStock::TAdAgencyStock() {
  for (int i = 0; i < kLevelFilters; ++i) levelFilters.push_back(NewFilter());
}

std::shared_ptr<TAdAgencyStock> TAdAgencyStock::GetInstance() { return InstanceSlot<TAdAgencyStock>::Get(); }

TAdAgencyStock& GetAdAgencyStock() { return InstanceSlot<TAdAgencyStock>::Ref(); }

void TAdAgencyStock::Initialize() {
  // An empty slot is a null entry and the rows keep their length from here on; adding and removing
  // only fill or clear entries. Old offers are dropped here without an event.
  listNormal.assign(static_cast<std::size_t>(kNormalSlots), nullptr);
  listCheap.assign(static_cast<std::size_t>(kCheapSlots), nullptr);
  listAll.clear();
  listAllStale = true;
  // Any other rule text, an empty one included, sorts by minimum audience.
  const String& sortBy = GameRules().adagencySortContractyBy;
  sortMode = sortBy == u"profit"           ? SORT_BY_PROFIT
             : sortBy == u"classification" ? SORT_BY_CLASSIFICATION
                                           : SORT_BY_MINAUDIENCE;
  refillMode = 2;
}

void TAdAgencyStock::SetEventSender(const ObjectPtr& sender) { eventSender = sender; }

// Offers -----------------------------------------------------------------------------------------

const std::vector<AdContractPtr>& TAdAgencyStock::GetContractsInStock() {
  // Normal slots come before cheap ones and empty slots are left out, so a position in this list
  // is not a slot number. Code that changes a slot has to set the stale flag or adjust listAll
  // itself.
  if (listAllStale) {
    listAll.clear();
    for (const auto* slots : {&listNormal, &listCheap}) {
      for (const auto& contract : *slots) {
        if (contract) listAll.push_back(contract);
      }
    }
    listAllStale = false;
  }
  return listAll;
}

int32_t TAdAgencyStock::GetContractsInStockCount() {
  return static_cast<int32_t>(GetContractsInStock().size());
}

AdContractPtr TAdAgencyStock::GetContractByPosition(int32_t position) {
  const auto& stock = GetContractsInStock();
  // A position outside the list, negative ones included, gives null.
  if (position < 0 || position >= static_cast<int32_t>(stock.size())) return nullptr;
  return stock[static_cast<std::size_t>(position)];
}

bool TAdAgencyStock::HasContract(const AdContractPtr& contract) {
  if (!contract) return false;
  const auto& stock = GetContractsInStock();
  return std::find(stock.begin(), stock.end(), contract) != stock.end();
}

AdContractPtr TAdAgencyStock::GetContractByID(int32_t id) {
  for (const auto& contract : GetContractsInStock()) {
    if (contract->id == id) return contract;
  }
  return nullptr;
}

bool TAdAgencyStock::isCheapContract(const AdContractPtr& contract) {
  // The sign alone decides: refills give cheap offers -1 and normal ones their level index from 0
  // up.
  return contract && contract->adAgencyClassification < 0;
}

void TAdAgencyStock::RunQueuedRefills() {
  // The refills asked for meanwhile, one after the other; each may queue more.
  while (walkDepth == 0 && !queuedRefills.empty()) {
    // Copied before the erase, because the refill may append to the same vector and a reference
    // into it would dangle.
    const RefillRequest next = queuedRefills.front();
    queuedRefills.erase(queuedRefills.begin());
    // Raises the depth while the refill runs, so that requests from its listeners join the queue
    // instead of starting a refill inside this one.
    const WalkDepth depth(walkDepth);
    RunRefill(next);
  }
}

void TAdAgencyStock::Announce(StringView trigger, const AdContractPtr& contract) {
  // The sender may be gone or never set; the stock itself then stands in as sender.
  const ObjectPtr sender = eventSender.lock();
  auto data = TData::Create();
  data->Add(u"adcontract", Value(contract));
  TEventSimple::Create(trigger, data, Value(sender ? sender : Self()))->Trigger();
}

int32_t TAdAgencyStock::AddContract(const AdContractPtr& contract) {
  if (!contract || HasContract(contract)) return 0;
  const bool cheap = isCheapContract(contract);
  // The fitting row is tried first and the other one serves as overflow, so a cheap contract can
  // stand in a normal slot and the other way round. Ask isCheapContract, not the row, what kind an
  // offer is.
  for (auto* slots : cheap ? std::array{&listCheap, &listNormal} : std::array{&listNormal, &listCheap}) {
    const auto free = std::find(slots->begin(), slots->end(), nullptr);
    if (free == slots->end()) continue;
    contract->owner = TOwnedGameObject::OWNER_VENDOR;
    *free = contract;
    GetContractsInStock();  // rebuilt while stale; the new offer joins at the end
    // A stale cache was just rebuilt from the slots and already holds the contract, a fresh one
    // does not. The search keeps it from being listed twice in the first case.
    if (std::find(listAll.begin(), listAll.end(), contract) == listAll.end()) listAll.push_back(contract);
    Announce(AdAgencyEvent::kAddAdContract, contract);
    return 1;
  }
  contract->owner = TOwnedGameObject::OWNER_NOBODY;
  return 0;
}

bool TAdAgencyStock::HasFreeSlot() const {
  for (const auto* slots : {&listNormal, &listCheap}) {
    if (std::find(slots->begin(), slots->end(), nullptr) != slots->end()) return true;
  }
  return false;
}

void TAdAgencyStock::EmptySlot(AdContractPtr& slot) {
  // The local pointer keeps the contract alive for the event, after the slot and listAll have let
  // go of it. Listeners thus see a stock without it. The slot must be filled when this is called.
  const AdContractPtr contract = std::move(slot);
  slot = nullptr;
  listAll.erase(std::remove(listAll.begin(), listAll.end(), contract), listAll.end());
  Announce(AdAgencyEvent::kRemoveAdContract, contract);
}

int32_t TAdAgencyStock::RemoveContract(const AdContractPtr& given) {
  const AdContractPtr contract = given;  // the argument may be a slot that is emptied below
  // The count also rebuilds a stale listAll, so EmptySlot erases from a current list.
  if (!contract || GetContractsInStockCount() == 0) return 0;
  return Walk([&] {
    int32_t removed = 0;
    for (auto* slots : {&listNormal, &listCheap}) {
      // Goes by index, since listeners of the removal may put new offers into the slots while the
      // loop runs. Both rows are searched to the end, and the result is 1 however many slots were
      // cleared.
      for (std::size_t i = 0; i < slots->size(); ++i) {
        if ((*slots)[i] != contract) continue;
        EmptySlot((*slots)[i]);
        ++removed;
      }
    }
    return removed > 0 ? 1 : 0;
  });
}

void TAdAgencyStock::RemoveContractFromGame(const AdContractPtr& given) {
  const AdContractPtr contract = given;  // the argument may be a slot that is emptied below
  if (!contract) return;
  // A refill asked for by the removal's listeners waits until the contract has left the game.
  Walk([&] {
    GetAdContractCollection().Remove(contract);
    RemoveContract(contract);
    contract->Remove();
    return 0;
  });
}

int32_t TAdAgencyStock::RemoveRandomContracts(float chance) {
  std::vector<AdContractPtr> marked;
  for (const auto& contract : std::vector<AdContractPtr>(GetContractsInStock())) {
    // The draw has to lie below chance * 100: at 0.25 the draws 0 to 24 mark an offer, and a
    // chance of 0 marks none. All draws are made before the first removal, so listeners cannot
    // change which offers take part.
    if (static_cast<float>(RandRange(0, 100)) < chance * 100.0f) marked.push_back(contract);
  }
  return Walk([&] {
    for (const auto& contract : marked) RemoveContractFromGame(contract);
    return static_cast<int32_t>(marked.size());
  });
}

// Give and take ----------------------------------------------------------------------------------

namespace {

// Whether a suitcase other than the collection's holds the contract.
bool CarriedByAnother(const AdContractPtr& contract, const PlayerProgrammeCollectionPtr& collection) {
  // The player's own collection is skipped, as its suitcase was already looked at by the caller.
  const auto& collections = GetPlayerProgrammeCollectionCollection().plans;
  return std::any_of(collections.begin(), collections.end(), [&](const PlayerProgrammeCollectionPtr& other) {
    return other && other != collection && other->HasUnsignedAdContractInSuitcase(contract);
  });
}

}  // namespace

int32_t TAdAgencyStock::GiveContractToPlayer(const AdContractPtr& contract, int32_t playerID, bool sign) {
  if (!contract || contract->owner == playerID || !contract->IsAvailableToSign(playerID)) return 0;
  const auto collection = GetPlayerProgrammeCollection(playerID);
  if (!collection) return 0;
  // One contract is in one place: an offer of a slot is given, a contract the player carries may
  // only be signed, and one in another suitcase or nowhere (it left the game) is not given.
  const bool givable = collection->HasUnsignedAdContractInSuitcase(contract) ? sign : HasContract(contract);
  if (!givable || CarriedByAnother(contract, collection)) return 0;
  const int32_t given = sign ? collection->AddAdContract(contract, false)
                             : collection->AddUnsignedAdContractToSuitcase(contract);
  // The offer leaves its slot only after the collection took it, so a refusal changes nothing in
  // the stock. For a contract signed out of the suitcase the removal below finds no slot and does
  // nothing.
  if (!given) return 0;
  RemoveContract(contract);
  return 1;
}

int32_t TAdAgencyStock::TakeContractFromPlayer(const AdContractPtr& contract, int32_t playerID) {
  const auto collection = GetPlayerProgrammeCollection(playerID);
  if (!collection || !collection->RemoveUnsignedAdContractFromSuitcase(contract)) return 0;
  // AddContract answers 0 for a contract already in stock as well as for full rows. Without this
  // check an offer still on the shelf would be thrown out of the game.
  if (HasContract(contract)) return 1;
  // With the shelves full the contract leaves the game, so that its template is free again.
  if (!AddContract(contract)) RemoveContractFromGame(contract);
  return 1;
}

bool TAdAgencyStock::DropSuitcase(int32_t playerID) {
  const auto collection = GetPlayerProgrammeCollection(playerID);
  if (!collection) return false;
  // The suitcase is emptied before the first removal, so listeners find none of these contracts in
  // it and the loop runs over a list nobody else changes. The clear is needed because a moved-from
  // vector has no promised content.
  const std::vector<AdContractPtr> dropped = std::move(collection->suitcaseAdContracts);
  collection->suitcaseAdContracts.clear();
  // The contracts leave the game and free their templates.
  for (const auto& contract : dropped) RemoveContractFromGame(contract);
  return true;
}

// Order ------------------------------------------------------------------------------------------

void TAdAgencyStock::SortContracts(std::vector<AdContractPtr>* list, int32_t mode) const {
  if (!list) return;
  // A negative mode means the stock's own sort mode; a mode that matches neither case below keeps
  // the comparison by minimum audience.
  if (mode < 0) mode = sortMode;
  auto compare = &TAdContract::SortByMinAudienceRelative;
  if (mode == SORT_BY_CLASSIFICATION) compare = &TAdContract::SortByClassification;
  if (mode == SORT_BY_PROFIT) compare = &TAdContract::SortByProfit;
  // A stable insertion sort: the comparisons need not be strict weak orderings.
  auto& items = *list;
  // Only a result above 0 swaps, so equal offers keep their order. The number of steps is bounded
  // whatever the comparison answers: 12 offers need at most 66 comparisons.
  for (std::size_t i = 1; i < items.size(); ++i) {
    for (std::size_t j = i; j > 0 && compare(items[j - 1], items[j]) > 0; --j)
      std::swap(items[j - 1], items[j]);
  }
}

void TAdAgencyStock::ResetContractOrder() {
  std::vector<AdContractPtr> offers;
  for (const auto& contract : GetContractsInStock()) {
    // Offers without a template are not put back, so their slots are free afterwards.
    if (contract->base) offers.push_back(contract);
  }
  // Assigning with the present size empties the slots and keeps their number. AddContract then
  // fills the rows from the front in sorted order, and each offer is announced as added again.
  listNormal.assign(listNormal.size(), nullptr);
  listCheap.assign(listCheap.size(), nullptr);
  listAll.clear();
  listAllStale = true;
  SortContracts(&offers, sortMode);
  // A refill asked for by the additions' listeners waits: the emptied slots belong to these offers.
  Walk([&] {
    for (const auto& contract : offers) AddContract(contract);
    return 0;
  });
}

// Refill -----------------------------------------------------------------------------------------

int32_t TAdAgencyStock::ReFillBlocks(bool replaceOffer, float replaceChance) {
  // Mode 0 is the full refill, which counts, may replace offers and follows refillMode. Modes 1
  // and 2 only fill slots that need an offer.
  return RequestRefill({0, replaceOffer, replaceChance});
}

int32_t TAdAgencyStock::RefillBlocksMode1() { return RequestRefill({1}); }

int32_t TAdAgencyStock::RefillBlocksMode2() { return RequestRefill({2}); }

int32_t TAdAgencyStock::RequestRefill(const RefillRequest& request) {
  if (walkDepth > 0) {
    // The 0 says nothing about the outcome: a queued request and a finished refill return the
    // same.
    queuedRefills.push_back(request);
    return 0;
  }
  return Walk([&] { return RunRefill(request); });
}

int32_t TAdAgencyStock::RunRefill(const RefillRequest& request) {
  if (request.mode == 1) return FillMode1();
  if (request.mode == 2) return FillMode2();
  ++refillCount;
  listAllStale = true;
  // Old offers go first, so that the slots they free are filled in this same refill.
  if (request.replaceOffer) RemoveRandomContracts(request.replaceChance);
  return refillMode > 1 ? FillMode2() : FillMode1();
}

// The widening changes the filter that was passed in, and the slots served later with it start
// from the wider range. Null is returned only when even the range from 0 to 1 holds no template
// that passes the filter's other limits.
std::shared_ptr<TAdContractBase> TAdAgencyStock::SearchWidening(
    const std::shared_ptr<TAdContractBaseFilter>& shared, const String& name, bool withRaw) {
  const auto& templates = GetAdContractBaseCollection();
  TAdContractBaseFilter& filter = *shared;
  auto found = templates.GetRandomByFilter(shared, false);
  while (!found && !(filter.minAudienceMin <= 0 && filter.minAudienceMax >= 1)) {
    const float low = filter.minAudienceMin, high = filter.minAudienceMax;
    // The lines are composed only when the log takes them: a full widening makes 200 per slot.
    const bool logged = TLogger::IsLogged(LOG_DEBUG);
    if (logged) {
      RefillLog(u"Adjusting " + name + u"  Min: " + Percent(low) + u"%" +
                (withRaw ? u" (" + FloatToText(low) + u" - 0.5%" : String(u" - 0.5%")) + u"   Max: " +
                Percent(high) + u"% + 0.5%");
    }
    // The clamps make the bounds land exactly on 0 and 1, which both the loop's end and the
    // comparison below rely on. From 2% to 3%, the lower end arrives after about 4 steps, the
    // upper one after about 194.
    filter.SetAudience(std::max(0.0f, low - kWideningStep), std::min(1.0f, high + kWideningStep));
    if (logged && filter.minAudienceMin == 0 && filter.minAudienceMax == 1) {
      RefillLog(u"FAILED to find new contract for " + name + u"  Min: " + Percent(filter.minAudienceMin) +
                u"%   Max: " + Percent(filter.minAudienceMax) + u"%.");
    }
    found = templates.GetRandomByFilter(shared, false);
  }
  return found;
}

void TAdAgencyStock::RefillSlot(std::vector<AdContractPtr>& slots, std::size_t position,
                                const std::shared_ptr<TAdContractBaseFilter>& filter, const String& name,
                                bool withRaw, int32_t classification, int32_t listNumber) {
  // A slot with a valid offer is left alone, so a refill can run at any time. The size is tested
  // too, since listeners run between the slots.
  if (position >= slots.size() || !NeedsOffer(slots[position])) return;
  auto base = SearchWidening(filter, name, withRaw);
  if (!base) {
    TLogger::Log(u"AdAgency.ReFillBlocks",
                 u"Not enough contracts to fill ad agency in list " + IntToText(listNumber) +
                     u". Using absolutely random one without limitations.",
                 LOG_ERROR);
    // The last resort takes any template, whatever the usage limit, image and audience bounds of
    // the filter say.
    base = GetAdContractBaseCollection().GetRandom();
  }
  // No template at all: the slot stays empty rather than hold a contract nothing can show.
  if (!base) return;
  // A contract without template that stood here leaves the contract collection first.
  if (const AdContractPtr orphan = slots[position]) {
    // The slot is cleared before the removal, so code that looks at the stock meanwhile does not
    // find the old contract there.
    slots[position] = nullptr;
    GetAdContractCollection().Remove(orphan);
    orphan->Remove();
  }
  auto contract = std::make_shared<TAdContract>()->Create(base);
  // Classification and owner are set before the contract enters the slot, as isCheapContract and
  // the listeners read them.
  contract->adAgencyClassification = classification;
  contract->owner = TOwnedGameObject::OWNER_VENDOR;
  slots[position] = contract;
  // Marked before the event, so a listener that asks for the stock gets a list with the new offer
  // in it.
  listAllStale = true;
  Announce(AdAgencyEvent::kAddAdContract, contract);
}

int32_t TAdAgencyStock::FillMode1() {
  RefillLog(u"RefillBlocksMode1.");
  ChannelFigures figures;
  float avgDay = 0, avgPrime = 0;
  if (figures.averageReach > 0) {
    avgDay = figures.AverageQuote(-1, DayHours());
    avgPrime = figures.AverageQuote(-1, PrimeHours());
  }
  // A worst quote of -1 means "none seen yet", because 0 is a real quote and would win every
  // minimum. The best quotes can start at 0.
  float worstDay = -1, worstPrime = -1, bestDay = 0, bestPrime = 0;
  if (figures.firstDay) {
    // On the first day there are no earlier audiences to go by, so fixed quotes stand in, the
    // averages computed above included.
    worstDay = 0.005f;
    worstPrime = 0.01f;
    avgDay = 0.015f;
    avgPrime = 0.04f;
    bestDay = 0.045f;
    bestPrime = 0.075f;
  } else {
    for (int32_t player = 1; player <= 4; ++player) {
      figures.WidenImages(player);
      // The images are widened before this test, so they count even when there is no reach to
      // divide by.
      if (figures.averageReach <= 0) continue;
      const float day = figures.AverageQuote(player, DayHours());
      if (worstDay < 0) worstDay = day;
      worstDay = std::min(worstDay, day);
      bestDay = std::max(bestDay, day);
      const float prime = figures.AverageQuote(player, PrimeHours());
      if (worstPrime < 0) worstPrime = prime;
      worstPrime = std::min(worstPrime, prime);
      bestPrime = std::max(bestPrime, prime);
    }
  }
  figures.ImagesToShares();
  const int32_t usageLimit = GameRules().adContractInstancesMax;

  auto cheap = NewFilter();
  cheap->SetAudience(kLeastAudience, std::max(kLeastAudience, 0.005f));
  // minImage is a share by now: a lowest image of 20 percent is 0.2, and the upper bound becomes
  // 0.002.
  cheap->SetImage(0, figures.minImage * 0.01f);
  cheap->SetSkipLimitedToProgrammeGenre(1).SetSkipLimitedToTargetGroup(1);
  ApplyUsageLimit(*cheap, usageLimit);

  // clang-format off
  const std::array<std::array<float, 3>, kLevelFilters> levels{{
      {0.8f * worstDay,                      1.2f * worstDay,                     figures.minImage},
      {0.8f * worstPrime,                    1.2f * worstPrime,                   figures.minImage},
      {0.7f * worstDay + 0.3f * avgDay,      0.3f * avgDay + 0.7f * bestDay,      figures.avgImage},
      {0.7f * worstPrime + 0.3f * avgPrime,  0.3f * avgPrime + 0.7f * bestPrime,  figures.avgImage},
      {0.7f * bestDay,                       1.2f * bestDay,                      figures.maxImage},
      {0.7f * bestPrime,                     1.2f * bestPrime,                    figures.maxImage},
  }};
  // clang-format on
  // The refill draws through its own filters, whatever listeners do with the field.
  std::vector<std::shared_ptr<TAdContractBaseFilter>> filters;
  // Each pair of rows is day, then prime. With day quotes of 0.02 worst, 0.04 average and 0.08
  // best, row 0 spans 0.016 to 0.024, row 2 spans 0.026 to 0.068 and row 4 spans 0.056 to 0.096.
  for (int32_t i = 0; i < kLevelFilters; ++i) {
    auto filter = NewFilter();
    SetLevel(*filter, levels[i][0], levels[i][1], levels[i][2]);
    // The two lowest levels, like the cheap row, leave out offers tied to a programme genre or
    // target group; the higher levels may draw them.
    if (i < 2) filter->SetSkipLimitedToProgrammeGenre(1).SetSkipLimitedToTargetGroup(1);
    ApplyUsageLimit(*filter, usageLimit);
    filters.push_back(std::move(filter));
  }
  // The vector is copied but the filter objects are shared, so the field shows the bounds as the
  // searches below widen them.
  levelFilters = filters;

  RefillLog(u"Refilling " + GetWorldTime().GetFormattedTime(-1, u"h:i") + u". Filter details");
  for (std::size_t p = 0; p < listNormal.size(); ++p) {
    const int32_t position = static_cast<int32_t>(p);
    // Positions beyond the last level share the highest filter instead of reading past the list.
    const int32_t index = std::min(LevelFilterIndex(position), kLevelFilters - 1);
    RefillSlot(listNormal, p, filters[index], u"LevelFilter #" + IntToText(index), true, index, position);
  }
  for (std::size_t p = 0; p < listCheap.size(); ++p) {
    // All cheap slots share one filter, so a widening for one slot also holds for those after it.
    RefillSlot(listCheap, p, cheap, u"CheapListFilter", false, -1, static_cast<int32_t>(p));
  }

  // Logged after the filling, so the lines show the widened bounds and not the starting ones.
  RefillLog(u"    Cheap filter: " + cheap->ToString());
  for (int32_t i = 0; i < kLevelFilters; ++i) {
    RefillLog(u"  Level " + IntToText(i) + u" filter: " + filters[i]->ToString() +
              (i % 2 == 0 ? u" [DAYTIME]" : u" [PRIMETIME]"));
  }
  return 0;
}

int32_t TAdAgencyStock::FillMode2() {
  RefillLog(u"RefillBlocksMode2.");
  ChannelFigures figures;
  float highestQuote = 0;
  if (figures.firstDay) {
    highestQuote = 0.175f;
  } else {
    for (int32_t player = 1; player <= 4; ++player) {
      figures.WidenImages(player);
      if (figures.averageReach < 1) continue;
      // An hour list that excludes no hour; a missing best audience counts as zero.
      const auto best = figures.Yesterday().GetBestAudienceForHours(player, {-1});
      // The total is cut to a whole number before the division: 40000.7 viewers at a reach of
      // 200000 give 0.2.
      const float total = best ? std::trunc(best->GetTotalSum()) : 0.0f;
      highestQuote = std::max(highestQuote, total / static_cast<float>(figures.averageReach));
    }
    // A weak day cannot lower the level below the first day's figure, so the upper audience bound
    // is at least 1.2 * 0.175 = 0.21.
    highestQuote = std::max(highestQuote, 0.175f);
  }
  figures.ImagesToShares();
  const int32_t usageLimit = GameRules().adContractInstancesMax;

  auto cheap = NewFilter();
  // The cheap range ends just under the 0.0051 where the level filter begins, so the two are apart
  // until a search widens one.
  cheap->SetAudience(0.0005f, 0.005f);
  cheap->SetImage(0, figures.minImage * 0.01f);
  cheap->SetSkipLimitedToProgrammeGenre(1).SetSkipLimitedToTargetGroup(1);
  ApplyUsageLimit(*cheap, usageLimit);

  // The refill draws through its own filter, whatever listeners do with the field.
  const auto level = NewFilter();
  level->SetAudience(0.0051f, 1.2f * highestQuote);
  // Reaches a fifth above the best image: a share of 0.5 allows offers that ask for up to 0.6.
  level->SetImage(0, 1.2f * figures.maxImage);
  ApplyUsageLimit(*level, usageLimit);
  // The field can be emptied from outside, so the first entry is made when missing. This mode
  // replaces that entry alone; the others stay as they were.
  if (levelFilters.empty()) levelFilters.push_back(nullptr);
  levelFilters[0] = level;

  for (std::size_t p = 0; p < listNormal.size(); ++p)
    RefillSlot(listNormal, p, level, u"LevelFilter #0", true, 0, 0);
  // Cheap offers get -1 and normal ones 0, so in this mode the classification tells the two kinds
  // apart but no levels.
  for (std::size_t p = 0; p < listCheap.size(); ++p)
    RefillSlot(listCheap, p, cheap, u"CheapListFilter", true, -1, 1);

  RefillLog(u"    Cheap filter: " + cheap->ToString());
  RefillLog(u"  Level 0 filter: " + level->ToString());
  return 0;
}

void InitModuleAdAgencyStock() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleRandom();
  InitModuleGameRules();
  InitModuleWorldTime();
  InitModuleAdContractBase();
  InitModuleAdContractBaseFilter();
  InitModuleAdContractCollection();
  InitModuleBroadcastStatistic();
  InitModulePublicImage();
  InitModuleStationMapCollection();
  InitModulePlayerProgrammeCollection();
  using S = TAdAgencyStock;
  // SetEventSender, GetContractsInStock, HasFreeSlot, RemoveContractFromGame and SortContracts
  // have no entry in this registration.
  RegisterType<S>()
      .Constant(u"SORT_BY_MINAUDIENCE", S::SORT_BY_MINAUDIENCE)
      .Constant(u"SORT_BY_PROFIT", S::SORT_BY_PROFIT)
      .Constant(u"SORT_BY_CLASSIFICATION", S::SORT_BY_CLASSIFICATION)
      .Field(u"listNormal", &S::listNormal)
      .Field(u"listCheap", &S::listCheap)
      .Field(u"refillMode", &S::refillMode)
      .Field(u"sortMode", &S::sortMode)
      .Field(u"levelFilters", &S::levelFilters)
      .Function(u"GetInstance", &S::GetInstance)
      .Method(u"Initialize", &S::Initialize)
      .Method(u"GetContractsInStockCount", &S::GetContractsInStockCount)
      .Method(u"GetContractByPosition", &S::GetContractByPosition)
      .Method(u"HasContract", &S::HasContract)
      .Method(u"GetContractByID", &S::GetContractByID)
      .Function(u"isCheapContract", &S::isCheapContract)
      .Method(u"AddContract", &S::AddContract)
      .Method(u"RemoveContract", &S::RemoveContract)
      .Method(u"RemoveRandomContracts", &S::RemoveRandomContracts)
      .Method(u"GiveContractToPlayer", &S::GiveContractToPlayer)
      .Method(u"TakeContractFromPlayer", &S::TakeContractFromPlayer)
      .Method(u"DropSuitcase", &S::DropSuitcase)
      .Method(u"ResetContractOrder", &S::ResetContractOrder)
      .Method(u"ReFillBlocks", &S::ReFillBlocks)
      .Method(u"RefillBlocksMode1", &S::RefillBlocksMode1)
      .Method(u"RefillBlocksMode2", &S::RefillBlocksMode2);
}
