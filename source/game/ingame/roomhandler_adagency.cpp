#include "game/ingame/roomhandler_adagency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guisimplerect.h"
#include "Qelt/gfx/guitooltipbase.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteentityloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/spriteentity.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamebase.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerbase.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/broadcast/playerprogrammecollection.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/ingame/datasheetskin.h"
#include "game/ingame/guiadcontract.h"

namespace {

constexpr int32_t kNormalSlots = 12;
constexpr int32_t kCheapSlots = 4;
constexpr int32_t kSlotsPerShelf = 4;
constexpr int32_t kShelves = 3;
constexpr int32_t kLevelFilters = 6;
constexpr float kWideningStep = 0.005f;
constexpr float kLeastAudience = 0.0001f;
constexpr StringView kRefillLog = u"AdAgency.RefillBlocks";
constexpr StringView kRoomName = u"adagency";

// Day hours 6 to 17 and 23, prime hours 18 to 22.
const std::vector<int32_t>& DayHours() {
  static const std::vector<int32_t> hours{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23};
  return hours;
}
const std::vector<int32_t>& PrimeHours() {
  static const std::vector<int32_t> hours{18, 19, 20, 21, 22};
  return hours;
}

// The sort panel and its buttons.
constexpr float kPanelX = 5;
constexpr float kPanelY = 335;
constexpr float kButtonY = 342;
constexpr float kButtonW = 35;
constexpr float kButtonH = 27;
constexpr float kButtonStep = 38;

struct AdAgencyState {
  int32_t listNormalCount = kNormalSlots;
  int32_t listCheapCount = kCheapSlots;
  int32_t listSortMode = 0;
  std::vector<int32_t> sortButtonModes;
  std::vector<String> sortButtonIcons;
  std::vector<std::shared_ptr<TGUITooltipBase>> sortButtonTooltips;
  std::shared_ptr<TSpriteEntity> vendorEntity;
  ListenerLinks links;
  // The GUI.
  std::shared_ptr<TLowerString> guiState = TLowerString::Create(kRoomName);
  std::array<std::shared_ptr<TGUIAdContractSlotList>, kShelves> guiListNormal{};
  std::shared_ptr<TGUIAdContractSlotList> guiListCheap;
  std::shared_ptr<TGUIAdContractSlotList> guiListSuitcase;
  std::shared_ptr<TGUISimpleRect> vendorArea;
  std::shared_ptr<TGuiAdContract> draggedGuiAdContract;
  std::shared_ptr<TGuiAdContract> hoveredGuiAdContract;
  bool haveToRefreshGuiElements = true;
  bool sortButtonsHovered = false;
};

AdAgencyState& State() { return SharedState<AdAgencyState>::Get(); }

constexpr float kSuitcaseX = 520, kSuitcaseY = 100;
constexpr float kSuitcaseListDX = 19, kSuitcaseListDY = 32;

int32_t ActivePlayerID() { return GetPlayerBaseCollection().playerID; }

PlayerProgrammeCollectionPtr CollectionOf(int32_t playerID) { return GetPlayerProgrammeCollection(playerID); }

String Percent(float share) { return MathHelper::NumberToString(static_cast<double>(share) * 100.0, 2, 0); }

void RefillLog(StringView message) { TLogger::Log(kRefillLog, message, LOG_DEBUG); }

// The figure of a room event: the receiver of room events, the sender of figure events.
FigureBasePtr FigureOf(const Value& value) { return value.As<TFigureBase>(); }

std::shared_ptr<TAdContractBaseFilter> NewFilter() { return std::make_shared<TAdContractBaseFilter>(); }

// The filter's audience bounds raised to the least bound, its image range from 0.
void SetLevel(TAdContractBaseFilter& filter, float audienceMin, float audienceMax, float imageMax) {
  filter.SetAudience(std::max(kLeastAudience, audienceMin), std::max(kLeastAudience, audienceMax));
  filter.SetImage(0, imageMax);
}

void ApplyUsageLimit(TAdContractBaseFilter& filter, int32_t usageLimit) {
  if (usageLimit > 0) filter.SetCurrentlyUsedByContractsLimit(0, usageLimit - 1);
}

// The level filter of a normal slot position: day time for the first two of every four.
int32_t LevelFilterIndex(int32_t position) {
  return 2 * (position / kSlotsPerShelf) + ((position % kSlotsPerShelf) >= 2 ? 1 : 0);
}

bool NeedsOffer(const AdContractPtr& slot) { return !slot || !slot->base; }

// Counts a walk of the slots for as long as it runs.
class WalkDepth {
 public:
  explicit WalkDepth(int32_t& depth) : depth_(depth) { ++depth_; }
  ~WalkDepth() { --depth_; }
  WalkDepth(const WalkDepth&) = delete;
  WalkDepth& operator=(const WalkDepth&) = delete;

 private:
  int32_t& depth_;
};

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
    minImage = maxImage = avgImage;
    averageReach = GetStationMapCollection().GetAverageReach();
    TWorldTime& clock = GetWorldTime();
    firstDay = clock.GetDay() == clock.GetStartDay();
  }
  // Yesterday's statistic (made when missing), through the collection's slot at call time.
  TDailyBroadcastStatistic& Yesterday() {
    if (!yesterday) yesterday = GetDailyBroadcastStatistic(GetWorldTime().GetDay() - 1, true);
    return *yesterday;
  }
  // The average audience of the player (-1 all) over the hours, divided by the average reach.
  float AverageQuote(int32_t playerID, const std::vector<int32_t>& hours) {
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
    avgImage /= 100;
    minImage /= 100;
    maxImage /= 100;
  }
};

}  // namespace

// Set-up -----------------------------------------------------------------------------------------

RoomHandler_AdAgency::RoomHandler_AdAgency() {
  for (int i = 0; i < kLevelFilters; ++i) levelFilters.push_back(NewFilter());
}

std::shared_ptr<RoomHandler_AdAgency> RoomHandler_AdAgency::GetInstance() {
  return InstanceSlot<RoomHandler_AdAgency>::Get();
}

RoomHandler_AdAgency& GetRoomHandler_AdAgency() { return *RoomHandler_AdAgency::GetInstance(); }

void RoomHandler_AdAgency::CleanUp() {
  if (State().guiListSuitcase) RemoveAllGuiElements();
}

void RoomHandler_AdAgency::RegisterHandler() {
  const auto instance = GetInstance();
  if (instance.get() != this) CleanUp();
  GetRoomHandlerCollection().SetHandler(kRoomName, instance);
}

void RoomHandler_AdAgency::Initialize() {
  CleanUp();
  AdAgencyState& state = State();
  state.listNormalCount = kNormalSlots;
  state.listCheapCount = kCheapSlots;
  listNormal.assign(static_cast<std::size_t>(state.listNormalCount), nullptr);
  listCheap.assign(static_cast<std::size_t>(state.listCheapCount), nullptr);
  listAll.clear();
  listAllStale = true;

  const String& sortBy = GameRules().adagencySortContractyBy;
  state.listSortMode = sortBy == u"profit"           ? SORT_BY_PROFIT
                       : sortBy == u"classification" ? SORT_BY_CLASSIFICATION
                                                     : SORT_BY_MINAUDIENCE;

  // Absent when the room's graphics have none; the drop area then takes its fixed place.
  state.vendorEntity = GetRegistry()->Get(u"entity_adagency_vendor").As<TSpriteEntity>();

  state.sortButtonTooltips.clear();
  for (const char16_t* key : {u"MIN_AUDIENCE", u"AD_PROFIT", u"CLASSIFICATION"}) {
    auto tooltip = std::make_shared<TGUITooltipBase>();
    tooltip->Initialize(u"", StringHelper::UCFirst(GetLocale(key)), TRectangle::Create(0, 0, -1, -1));
    tooltip->parentArea = TRectangle::Create(0, 0, 30, 30);
    state.sortButtonTooltips.push_back(std::move(tooltip));
  }

  SetRefillMode(2);
  RegisterHandler();
  if (!state.guiListSuitcase) CreateGui();
  RegisterListeners();
  SetLanguage();
}

void RoomHandler_AdAgency::RegisterListeners() {
  const Value card(u"TGuiAdContract");
  State().links.Replace({
      {u"programmecollection.addAdContract", &onChangeProgrammeCollection},
      {u"programmecollection.removeAdContract", &onChangeProgrammeCollection},
      {u"guiobject.onDropOnTargetAccepted", &onDropContract, card},
      {u"guiobject.onDropOnTargetAccepted", &onDropContractOnVendor, card},
      {u"guiobject.OnMouseOver", &onMouseOverContract, card},
      {u"guiobject.onClick", &onClickContract, card},
  });
}

// Stock ------------------------------------------------------------------------------------------

const std::vector<AdContractPtr>& RoomHandler_AdAgency::GetContractsInStock() {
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

int32_t RoomHandler_AdAgency::GetContractsInStockCount() {
  return static_cast<int32_t>(GetContractsInStock().size());
}

AdContractPtr RoomHandler_AdAgency::GetContractByPosition(int32_t position) {
  const auto& stock = GetContractsInStock();
  if (position < 0 || position >= static_cast<int32_t>(stock.size())) return nullptr;
  return stock[static_cast<std::size_t>(position)];
}

bool RoomHandler_AdAgency::HasContract(const AdContractPtr& contract) {
  if (!contract) return false;
  const auto& stock = GetContractsInStock();
  return std::find(stock.begin(), stock.end(), contract) != stock.end();
}

AdContractPtr RoomHandler_AdAgency::GetContractByID(int32_t id) {
  for (const auto& contract : GetContractsInStock()) {
    if (contract->id == id) return contract;
  }
  return nullptr;
}

bool RoomHandler_AdAgency::isCheapContract(const AdContractPtr& contract) {
  return contract && contract->adAgencyClassification < 0;
}

template <class Body>
int32_t RoomHandler_AdAgency::Walk(Body body) {
  int32_t result = 0;
  {
    const WalkDepth depth(walkDepth);
    result = body();
  }
  // The refills asked for meanwhile, one after the other; each may queue more.
  while (walkDepth == 0 && !queuedRefills.empty()) {
    const RefillRequest next = queuedRefills.front();
    queuedRefills.erase(queuedRefills.begin());
    const WalkDepth depth(walkDepth);
    RunRefill(next);
  }
  return result;
}

void RoomHandler_AdAgency::Announce(StringView trigger, const AdContractPtr& contract) {
  auto data = TData::Create();
  data->Add(u"adcontract", Value(contract));
  TEventSimple::Create(trigger, data, Value(Self<RoomHandler_AdAgency>()))->Trigger();
}

int32_t RoomHandler_AdAgency::AddContract(const AdContractPtr& contract) {
  if (!contract || HasContract(contract)) return 0;
  const bool cheap = isCheapContract(contract);
  for (auto* slots : cheap ? std::array{&listCheap, &listNormal} : std::array{&listNormal, &listCheap}) {
    const auto free = std::find(slots->begin(), slots->end(), nullptr);
    if (free == slots->end()) continue;
    contract->owner = TOwnedGameObject::OWNER_VENDOR;
    *free = contract;
    GetContractsInStock();  // rebuilt while stale; the new offer joins at the end
    if (std::find(listAll.begin(), listAll.end(), contract) == listAll.end()) listAll.push_back(contract);
    Announce(u"adagency.addAdContract", contract);
    return 1;
  }
  contract->owner = TOwnedGameObject::OWNER_NOBODY;
  return 0;
}

void RoomHandler_AdAgency::EmptySlot(AdContractPtr& slot) {
  const AdContractPtr contract = std::move(slot);
  slot = nullptr;
  listAll.erase(std::remove(listAll.begin(), listAll.end(), contract), listAll.end());
  Announce(u"adagency.removeAdContract", contract);
}

int32_t RoomHandler_AdAgency::RemoveContract(const AdContractPtr& given) {
  const AdContractPtr contract = given;  // the argument may be a slot that is emptied below
  if (!contract || GetContractsInStockCount() == 0) return 0;
  return Walk([&] {
    int32_t removed = 0;
    for (auto* slots : {&listNormal, &listCheap}) {
      for (std::size_t i = 0; i < slots->size(); ++i) {
        if ((*slots)[i] != contract) continue;
        EmptySlot((*slots)[i]);
        ++removed;
      }
    }
    return removed > 0 ? 1 : 0;
  });
}

void RoomHandler_AdAgency::RemoveContractFromGame(const AdContractPtr& given) {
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

int32_t RoomHandler_AdAgency::RemoveRandomContracts(float chance) {
  std::vector<AdContractPtr> marked;
  for (const auto& contract : std::vector<AdContractPtr>(GetContractsInStock())) {
    if (static_cast<float>(RandRange(0, 100)) < chance * 100.0f) marked.push_back(contract);
  }
  return Walk([&] {
    for (const auto& contract : marked) RemoveContractFromGame(contract);
    return static_cast<int32_t>(marked.size());
  });
}

// Give and take ----------------------------------------------------------------------------------

int32_t RoomHandler_AdAgency::GiveContractToPlayer(const AdContractPtr& contract, int32_t playerID,
                                                   bool sign) {
  if (!contract || contract->owner == playerID || !contract->IsAvailableToSign(playerID)) return 0;
  const auto collection = CollectionOf(playerID);
  if (!collection) return 0;
  const int32_t given = sign ? collection->AddAdContract(contract, false)
                             : collection->AddUnsignedAdContractToSuitcase(contract);
  if (!given) return 0;
  RemoveContract(contract);
  return 1;
}

int32_t RoomHandler_AdAgency::TakeContractFromPlayer(const AdContractPtr& contract, int32_t playerID) {
  const auto collection = CollectionOf(playerID);
  if (!collection || !collection->RemoveUnsignedAdContractFromSuitcase(contract)) return 0;
  if (HasContract(contract)) return 1;
  // With the shelves full the contract leaves the game, so that its template is free again.
  if (!AddContract(contract)) RemoveContractFromGame(contract);
  return 1;
}

// Order ------------------------------------------------------------------------------------------

void RoomHandler_AdAgency::SetRefillMode(int32_t mode) {
  refillMode = mode;
  AdAgencyState& state = State();
  state.sortButtonModes = {SORT_BY_MINAUDIENCE, SORT_BY_PROFIT};
  state.sortButtonIcons = {u"gfx_datasheet_icon_minAudience", u"gfx_datasheet_icon_money"};
  if (mode != 2) {
    state.sortButtonModes.push_back(SORT_BY_CLASSIFICATION);
    state.sortButtonIcons.push_back(u"gfx_datasheet_icon_maxAudience");
  }
}

void RoomHandler_AdAgency::SortContracts(std::vector<AdContractPtr>* list, int32_t sortMode) {
  if (!list) return;
  if (sortMode < 0) sortMode = State().listSortMode;
  auto compare = &TAdContract::SortByMinAudienceRelative;
  if (sortMode == SORT_BY_CLASSIFICATION) compare = &TAdContract::SortByClassification;
  if (sortMode == SORT_BY_PROFIT) compare = &TAdContract::SortByProfit;
  // A stable insertion sort: the comparisons need not be strict weak orderings.
  auto& items = *list;
  for (std::size_t i = 1; i < items.size(); ++i) {
    for (std::size_t j = i; j > 0 && compare(items[j - 1], items[j]) > 0; --j)
      std::swap(items[j - 1], items[j]);
  }
}

void RoomHandler_AdAgency::ResetContractOrder() {
  std::vector<AdContractPtr> offers;
  for (const auto& contract : GetContractsInStock()) {
    if (contract->base) offers.push_back(contract);
  }
  listNormal.assign(listNormal.size(), nullptr);
  listCheap.assign(listCheap.size(), nullptr);
  listAll.clear();
  listAllStale = true;
  SortContracts(&offers, State().listSortMode);
  // A refill asked for by the additions' listeners waits: the emptied slots belong to these offers.
  Walk([&] {
    for (const auto& contract : offers) AddContract(contract);
    return 0;
  });
  RemoveAllGuiElements();
}

// Refill -----------------------------------------------------------------------------------------

int32_t RoomHandler_AdAgency::ReFillBlocks(bool replaceOffer, float replaceChance) {
  return RequestRefill({0, replaceOffer, replaceChance});
}

int32_t RoomHandler_AdAgency::RefillBlocksMode1() { return RequestRefill({1}); }

int32_t RoomHandler_AdAgency::RefillBlocksMode2() { return RequestRefill({2}); }

int32_t RoomHandler_AdAgency::RequestRefill(const RefillRequest& request) {
  if (walkDepth > 0) {
    queuedRefills.push_back(request);
    return 0;
  }
  return Walk([&] { return RunRefill(request); });
}

int32_t RoomHandler_AdAgency::RunRefill(const RefillRequest& request) {
  if (request.mode == 1) return FillMode1();
  if (request.mode == 2) return FillMode2();
  State().haveToRefreshGuiElements = true;
  listAllStale = true;
  if (request.replaceOffer) RemoveRandomContracts(request.replaceChance);
  return refillMode > 1 ? FillMode2() : FillMode1();
}

std::shared_ptr<TAdContractBase> RoomHandler_AdAgency::SearchWidening(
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
    filter.SetAudience(std::max(0.0f, low - kWideningStep), std::min(1.0f, high + kWideningStep));
    if (logged && filter.minAudienceMin == 0 && filter.minAudienceMax == 1) {
      RefillLog(u"FAILED to find new contract for " + name + u"  Min: " + Percent(filter.minAudienceMin) +
                u"%   Max: " + Percent(filter.minAudienceMax) + u"%.");
    }
    found = templates.GetRandomByFilter(shared, false);
  }
  return found;
}

void RoomHandler_AdAgency::RefillSlot(std::vector<AdContractPtr>& slots, std::size_t position,
                                      const std::shared_ptr<TAdContractBaseFilter>& filter,
                                      const String& name, bool withRaw, int32_t classification,
                                      int32_t listNumber) {
  if (position >= slots.size() || !NeedsOffer(slots[position])) return;
  auto base = SearchWidening(filter, name, withRaw);
  if (!base) {
    TLogger::Log(u"AdAgency.ReFillBlocks",
                 u"Not enough contracts to fill ad agency in list " + IntToText(listNumber) +
                     u". Using absolutely random one without limitations.",
                 LOG_ERROR);
    base = GetAdContractBaseCollection().GetRandom();
  }
  // No template at all: the slot stays empty rather than hold a contract nothing can show.
  if (!base) return;
  // A contract without template that stood here leaves the contract collection first.
  if (const AdContractPtr orphan = slots[position]) {
    slots[position] = nullptr;
    GetAdContractCollection().Remove(orphan);
    orphan->Remove();
  }
  auto contract = std::make_shared<TAdContract>()->Create(base);
  contract->adAgencyClassification = classification;
  contract->owner = TOwnedGameObject::OWNER_VENDOR;
  slots[position] = contract;
  listAllStale = true;
  Announce(u"adagency.addAdContract", contract);
}

int32_t RoomHandler_AdAgency::FillMode1() {
  RefillLog(u"RefillBlocksMode1.");
  ChannelFigures figures;
  float avgDay = 0, avgPrime = 0;
  if (figures.averageReach > 0) {
    avgDay = figures.AverageQuote(-1, DayHours());
    avgPrime = figures.AverageQuote(-1, PrimeHours());
  }
  float worstDay = -1, worstPrime = -1, bestDay = 0, bestPrime = 0;
  if (figures.firstDay) {
    worstDay = 0.005f;
    worstPrime = 0.01f;
    avgDay = 0.015f;
    avgPrime = 0.04f;
    bestDay = 0.045f;
    bestPrime = 0.075f;
  } else {
    for (int32_t player = 1; player <= 4; ++player) {
      figures.WidenImages(player);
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
  for (int32_t i = 0; i < kLevelFilters; ++i) {
    auto filter = NewFilter();
    SetLevel(*filter, levels[i][0], levels[i][1], levels[i][2]);
    if (i < 2) filter->SetSkipLimitedToProgrammeGenre(1).SetSkipLimitedToTargetGroup(1);
    ApplyUsageLimit(*filter, usageLimit);
    filters.push_back(std::move(filter));
  }
  levelFilters = filters;

  RefillLog(u"Refilling " + GetWorldTime().GetFormattedTime(-1, u"h:i") + u". Filter details");
  for (std::size_t p = 0; p < listNormal.size(); ++p) {
    const int32_t position = static_cast<int32_t>(p);
    const int32_t index = std::min(LevelFilterIndex(position), kLevelFilters - 1);
    RefillSlot(listNormal, p, filters[index], u"LevelFilter #" + IntToText(index), true, index, position);
  }
  for (std::size_t p = 0; p < listCheap.size(); ++p) {
    RefillSlot(listCheap, p, cheap, u"CheapListFilter", false, -1, static_cast<int32_t>(p));
  }

  RefillLog(u"    Cheap filter: " + cheap->ToString());
  for (int32_t i = 0; i < kLevelFilters; ++i) {
    RefillLog(u"  Level " + IntToText(i) + u" filter: " + filters[i]->ToString() +
              (i % 2 == 0 ? u" [DAYTIME]" : u" [PRIMETIME]"));
  }
  return 0;
}

int32_t RoomHandler_AdAgency::FillMode2() {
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
      const float total = best ? std::trunc(best->GetTotalSum()) : 0.0f;
      highestQuote = std::max(highestQuote, total / static_cast<float>(figures.averageReach));
    }
    highestQuote = std::max(highestQuote, 0.175f);
  }
  figures.ImagesToShares();
  const int32_t usageLimit = GameRules().adContractInstancesMax;

  auto cheap = NewFilter();
  cheap->SetAudience(0.0005f, 0.005f);
  cheap->SetImage(0, figures.minImage * 0.01f);
  cheap->SetSkipLimitedToProgrammeGenre(1).SetSkipLimitedToTargetGroup(1);
  ApplyUsageLimit(*cheap, usageLimit);

  // The refill draws through its own filter, whatever listeners do with the field.
  const auto level = NewFilter();
  level->SetAudience(0.0051f, 1.2f * highestQuote);
  level->SetImage(0, 1.2f * figures.maxImage);
  ApplyUsageLimit(*level, usageLimit);
  if (levelFilters.empty()) levelFilters.push_back(nullptr);
  levelFilters[0] = level;

  for (std::size_t p = 0; p < listNormal.size(); ++p)
    RefillSlot(listNormal, p, level, u"LevelFilter #0", true, 0, 0);
  for (std::size_t p = 0; p < listCheap.size(); ++p)
    RefillSlot(listCheap, p, cheap, u"CheapListFilter", true, -1, 1);

  RefillLog(u"    Cheap filter: " + cheap->ToString());
  RefillLog(u"  Level 0 filter: " + level->ToString());
  return 0;
}

// Room hooks -------------------------------------------------------------------------------------

void RoomHandler_AdAgency::FigureEntersRoom(const FigureBasePtr& figure) {
  ReFillBlocks(false, 1.0f);
  if (IsObservedFigure(figure)) ResetContractOrder();
}

int RoomHandler_AdAgency::onEnterRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetReceiver());
  if (figure && figure->playerID != 0) FigureEntersRoom(figure);
  return 1;
}

int RoomHandler_AdAgency::onTryLeaveRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetSender());
  if (!figure || figure->playerID == 0) return 0;
  if (State().draggedGuiAdContract) {
    event.setVeto();
    return 0;
  }
  return 1;
}

int RoomHandler_AdAgency::onLeaveRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetReceiver());
  if (!figure || figure->playerID == 0) return 0;
  if (const auto collection = CollectionOf(figure->playerID)) {
    // Signing takes each contract out of the suitcase: walk a copy.
    for (const auto& contract : std::vector<AdContractPtr>(collection->suitcaseAdContracts)) {
      collection->AddAdContract(contract, false);
    }
  }
  return 1;
}

int RoomHandler_AdAgency::onForcefullyLeaveRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetSender());
  if (!figure || figure->playerID == 0) return 0;
  if (const auto collection = CollectionOf(figure->playerID)) {
    const std::vector<AdContractPtr> dropped = std::move(collection->suitcaseAdContracts);
    collection->suitcaseAdContracts.clear();
    // Nothing returns to the shelves: the contracts leave the game and free their templates.
    for (const auto& contract : dropped) RemoveContractFromGame(contract);
    State().haveToRefreshGuiElements = true;
  }
  if (IsObservedFigure(figure)) AbortScreenActions();
  return 1;
}

int RoomHandler_AdAgency::onSaveGameBeginLoad(TEventBase&) {
  RemoveAllGuiElements();
  State().haveToRefreshGuiElements = true;
  return 1;
}

int RoomHandler_AdAgency::onSaveGameLoad(TEventBase&) {
  ReFillBlocks(false, 1.0f);
  return 1;
}

// The screen -------------------------------------------------------------------------------------

void RoomHandler_AdAgency::CreateGui() {
  AdAgencyState& state = State();
  const auto card = GetSpriteFromRegistry(u"gfx_contracts_0");
  const auto cardDragged = GetSpriteFromRegistry(u"gfx_contracts_0_dragged");
  const float w = card ? static_cast<float>(card->GetWidth()) : 0.0f;
  const float h = card ? static_cast<float>(card->GetHeight()) : 0.0f;
  const float hDragged = cardDragged ? static_cast<float>(cardDragged->GetHeight()) : 0.0f;
  auto makeList = [&](float x, float y, float listW, float listH) {
    auto list =
        NewWidget<TGUIAdContractSlotList>(TVec2D::Create(x, y), TVec2D::Create(listW, listH), kRoomName);
    list->SetOrientation(1);
    list->SetSlotMinDimension(w, h);
    return list;
  };
  for (int i = 0; i < kShelves; ++i) {
    auto shelf = makeList(418.0f - 80 * i, 122.0f + 36 * i, 200, 140);
    state.guiListNormal[static_cast<std::size_t>(kShelves - 1 - i)] = shelf;
    shelf->SetItemLimit(kNormalSlots / kShelves);
    shelf->Resize(kSlotsPerShelf * w, h);
    shelf->SetZIndex(i);
    shelf->Resize(0, shelf->rect->GetH() + 30);
    shelf->SetEntriesBlockDisplacement(0, 0);
    shelf->Move(0, 20);
    shelf->SetEntryDisplacement(0, 10, 1);
  }
  state.guiListSuitcase = makeList(kSuitcaseX + kSuitcaseListDX, kSuitcaseY + kSuitcaseListDY, 215, hDragged);
  state.guiListSuitcase->SetAutofillSlots(1);
  state.guiListSuitcase->SetItemLimit(GameRules().adContractsPerPlayerMax);
  state.guiListSuitcase->SetEntryDisplacement(0, 0, 1);

  state.guiListCheap = makeList(70, 220, kCheapSlots * w + 5, h);
  state.guiListCheap->Move(0, -20);
  state.guiListCheap->Resize(0, state.guiListCheap->rect->GetH() + 20);
  state.guiListCheap->SetEntriesBlockDisplacement(0, 20);
  state.guiListCheap->SetItemLimit(kCheapSlots);
  state.guiListCheap->SetEntryDisplacement(0, -5, 1);

  auto area = TRectangle::Create(241, 110, 150, 200);
  if (state.vendorEntity) area = state.vendorEntity->area->Copy();
  state.vendorArea = NewWidget<TGUISimpleRect>(TVec2D::Create(area->GetX(), area->GetY()),
                                               TVec2D::Create(area->GetW(), area->GetH()), kRoomName);
  state.vendorArea->setOption(TGUIobject::FLAG_ACCEPTS_DROP, 1);
  state.vendorArea->SetZIndex(0);
}

void RoomHandler_AdAgency::RemoveAllGuiElements() {
  AdAgencyState& state = State();
  for (const auto& list : {state.guiListNormal[0], state.guiListNormal[1], state.guiListNormal[2],
                           state.guiListCheap, state.guiListSuitcase}) {
    if (list) list->EmptyList();
  }
  auto& gui = GUIManager();
  std::vector<GUIObjectPtr> cards;
  for (const auto* widgets : {&gui.List, &gui.ListDragged}) {
    for (const auto& widget : *widgets) {
      if (std::dynamic_pointer_cast<TGuiAdContract>(widget)) cards.push_back(widget);
    }
  }
  for (const auto& card : cards) card->Remove();
  state.hoveredGuiAdContract = nullptr;
  state.draggedGuiAdContract = nullptr;
  state.haveToRefreshGuiElements = true;
}

namespace {

// A new card of the contract added to the list's first free slot; false (the card ended) when the
// list has no room.
bool AddCard(TGUIAdContractSlotList& list, const AdContractPtr& contract, bool draggedLook, bool draggable) {
  auto card = std::make_shared<TGuiAdContract>();
  card->CreateWithContract(contract);
  if (draggedLook) card->InitAssets(card->GetAssetName(-1, 1), card->GetAssetName(-1, 1));
  if (!draggable) card->setOption(TGUIobject::FLAG_DRAGABLE, 0);
  if (list.AddItem(card, Value(u"-1"))) return true;
  card->Remove();
  return false;
}

// Removes the list's cards whose contract no longer belongs there.
template <class Keep>
void RemoveCardsUnless(TGUIAdContractSlotList& list, Keep keep) {
  for (const GUIObjectPtr& item : std::vector<GUIObjectPtr>(list._slots)) {
    const auto card = std::dynamic_pointer_cast<TGuiAdContract>(item);
    if (card && !keep(card->contract)) card->Remove();
  }
}

}  // namespace

void RoomHandler_AdAgency::RefreshGuiElements() {
  // An offer that does not fit leaves the game here: a refill asked for by its removal's listeners
  // waits until the cards are made, and then asks for new ones.
  Walk([&] {
    RebuildGuiElements();
    return 0;
  });
}

void RoomHandler_AdAgency::RebuildGuiElements() {
  AdAgencyState& state = State();
  if (!state.guiListSuitcase) return;
  const auto collection = CollectionOf(ActivePlayerID());
  RemoveCardsUnless(*state.guiListSuitcase, [&](const AdContractPtr& contract) {
    return collection && contract &&
           (collection->HasUnsignedAdContractInSuitcase(contract) || collection->HasAdContract(contract));
  });
  for (const auto& list :
       {state.guiListNormal[0], state.guiListNormal[1], state.guiListNormal[2], state.guiListCheap}) {
    RemoveCardsUnless(*list, [&](const AdContractPtr& contract) { return HasContract(contract); });
  }

  for (const auto& contract : std::vector<AdContractPtr>(listNormal)) {
    if (!contract) continue;
    const auto& shelves = state.guiListNormal;
    if (std::any_of(shelves.begin(), shelves.end(),
                    [&](const auto& s) { return s->ContainsContract(contract); }))
      continue;
    const auto free =
        std::find_if(shelves.begin(), shelves.end(), [](const auto& s) { return s->getFreeSlot() >= 0; });
    if (free != shelves.end() && AddCard(**free, contract, false, true)) continue;
    TLogger::Log(u"AdAgency.RefreshGuiElements",
                 u"contract exists but does not fit in GuiListNormal - contract removed.", LOG_ERROR);
    RemoveContractFromGame(contract);
  }
  for (const auto& contract : std::vector<AdContractPtr>(listCheap)) {
    if (contract && !state.guiListCheap->ContainsContract(contract))
      AddCard(*state.guiListCheap, contract, false, true);
  }
  if (collection) {
    for (const auto& contract : std::vector<AdContractPtr>(collection->adContracts)) {
      if (!state.guiListSuitcase->ContainsContract(contract))
        AddCard(*state.guiListSuitcase, contract, true, false);
    }
    for (const auto& contract : std::vector<AdContractPtr>(collection->suitcaseAdContracts)) {
      if (!state.guiListSuitcase->ContainsContract(contract))
        AddCard(*state.guiListSuitcase, contract, true, true);
    }
  }
  state.haveToRefreshGuiElements = false;
}

bool RoomHandler_AdAgency::AbortScreenActions() {
  AdAgencyState& state = State();
  bool aborted = false;
  if (const auto dragged = state.draggedGuiAdContract) {
    dragged->dropBackToOrigin();
    state.draggedGuiAdContract = nullptr;
    state.hoveredGuiAdContract = nullptr;
    aborted = true;
  }
  for (const auto& list :
       {state.guiListNormal[0], state.guiListNormal[1], state.guiListNormal[2], state.guiListCheap}) {
    if (!list) continue;
    for (const GUIObjectPtr& item : list->_slots) {
      if (const auto card = std::dynamic_pointer_cast<TGuiAdContract>(item))
        card->InitAssets(card->GetAssetName(-1, 0), card->GetAssetName(-1, 1));
    }
  }
  return aborted;
}

namespace {

// The sort panel: its left content edge and size.
struct SortPanel {
  std::shared_ptr<TDatasheetSkin> skin = TDatasheetSkin::GetSkin(u"default");
  float c = 0;
  float height = 0;

  SortPanel() {
    c = static_cast<float>(skin->GetContentX(0)) + 5;
    const auto padding = skin->GetContentPadding();
    height = std::floor(35 + padding->GetTop() + padding->GetBottom());
  }
  static float Width(std::size_t buttons) { return static_cast<float>(buttons) * kButtonStep + 28; }
  float ButtonX(std::size_t i) const { return c + 5 + kButtonStep * static_cast<float>(i); }
};

// The modes whose buttons show: all while the panel is hovered, else the current one.
std::vector<int32_t> ShownSortModes() {
  const AdAgencyState& state = State();
  if (state.sortButtonsHovered) return state.sortButtonModes;
  return {state.listSortMode};
}

std::shared_ptr<TGUITooltipBase> TooltipOf(int32_t mode) {
  const auto& tooltips = State().sortButtonTooltips;
  return mode >= 0 && mode < static_cast<int32_t>(tooltips.size()) ? tooltips[static_cast<std::size_t>(mode)]
                                                                   : nullptr;
}

String IconOf(int32_t mode) {
  const AdAgencyState& state = State();
  for (std::size_t i = 0; i < state.sortButtonModes.size() && i < state.sortButtonIcons.size(); ++i) {
    if (state.sortButtonModes[i] == mode) return state.sortButtonIcons[i];
  }
  return {};
}

void UpdateSortPanel(RoomHandler_AdAgency& handler) {
  AdAgencyState& state = State();
  const SortPanel panel;
  if (!THelper::MouseIn(static_cast<int>(kPanelX), static_cast<int>(kPanelY),
                        static_cast<int>(SortPanel::Width(state.sortButtonModes.size())),
                        static_cast<int>(panel.height)))
    return;
  state.sortButtonsHovered = true;
  const bool clicked = MouseManager().isShortClicked(1) != 0;
  const std::vector<int32_t> modes = state.sortButtonModes;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const float x = panel.ButtonX(i);
    if (const auto tooltip = TooltipOf(modes[i]))
      tooltip->parentArea = TRectangle::Create(x, kButtonY, kButtonW, kButtonH);
    if (!clicked || !THelper::MouseIn(static_cast<int>(x), static_cast<int>(kButtonY),
                                      static_cast<int>(kButtonW), static_cast<int>(kButtonH)))
      continue;
    if (state.listSortMode != modes[i]) {
      state.listSortMode = modes[i];
      handler.ResetContractOrder();
    }
  }
}

void DrawSortPanel() {
  const AdAgencyState& state = State();
  const SortPanel panel;
  const std::vector<int32_t> shown = ShownSortModes();
  const float width = SortPanel::Width(shown.size());
  panel.skin->RenderContent(panel.c, static_cast<float>(panel.skin->GetContentY(0)) + 325,
                            static_cast<float>(panel.skin->GetContentW(width)), 42, u"1_top");
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const float x = panel.ButtonX(i);
    String name =
        shown[i] == state.listSortMode ? u"gfx_gui_button.datasheet.positive" : u"gfx_gui_button.datasheet";
    if (THelper::MouseIn(static_cast<int>(x), static_cast<int>(kButtonY), static_cast<int>(kButtonW),
                         static_cast<int>(kButtonH)))
      name += u".hover";
    if (const auto sprite = GetSpriteFromRegistry(name)) sprite->DrawArea(x, kButtonY, kButtonW, kButtonH);
    if (const auto icon = GetSpriteFromRegistry(IconOf(shown[i]))) icon->Draw(x + 5, kButtonY + 2);
  }
}

void DrawSortPanelBorderAndTooltips() {
  const SortPanel panel;
  const std::vector<int32_t> shown = ShownSortModes();
  panel.skin->RenderBorder(kPanelX, kPanelY - 5, SortPanel::Width(shown.size()), panel.height);
  for (const int32_t mode : shown) {
    if (const auto tooltip = TooltipOf(mode)) tooltip->Render();
  }
}

// The pulse of the drop targets while a card is dragged: light blending at a swinging alpha.
void DrawPulses(const AdAgencyState& state, const SpritePtr& suitcase) {
  const auto card = state.draggedGuiAdContract;
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  const double t = static_cast<double>(Time::GetAppTimeGone() / 5);
  layer.SetBlend(LIGHTBLEND);
  layer.SetAlpha(oldAlpha * static_cast<float>(0.4 + 0.2 * std::sin(t * std::numbers::pi / 180.0)));
  if (state.vendorEntity) state.vendorEntity->Render();
  const auto collection = GetPlayerProgrammeCollection(ActivePlayerID());
  const bool inSuitcase = collection && collection->HasUnsignedAdContractInSuitcase(card->contract);
  if (!inSuitcase && suitcase) suitcase->Draw(kSuitcaseX, kSuitcaseY);
  layer.SetAlpha(oldAlpha);
  layer.SetBlend(ALPHABLEND);
}

// The developer overlay: the level filters' audience ranges.
void DrawLevelFilters(const std::vector<std::shared_ptr<TAdContractBaseFilter>>& filters) {
  static const std::array<const char16_t*, kLevelFilters> labels{
      u"Schlechtester (Tag):\t", u"Schlechtester (Prime):",  u"Durchschnitt (Tag):\t",
      u"Durchschnitt (Prime):",  u"Bester Spieler (Tag):\t", u"Bester Spieler (Prime):"};
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  int r = 255, g = 255, b = 255;
  layer.GetColor(r, g, b);
  layer.SetColor(0, 0, 0);
  layer.SetAlpha(0.6f);
  layer.DrawRect(15, 235, 380, 180);
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(1.0f);
  if (const auto font = GetBitmapFont(u"default", 12)) {
    font->draw(u"Durchschnittsquoten:", 20, 240);
    float y = 260;
    for (std::size_t i = 1; i <= filters.size(); ++i) {
      const auto& filter = filters[i - 1];
      if (!filter) continue;
      const String label =
          i <= labels.size() ? String(labels[i - 1]) : u"#" + IntToText(static_cast<int32_t>(i));
      font->draw(label + u"\tMinAudience = " + Percent(filter->minAudienceMin) + u"% - " +
                     Percent(filter->minAudienceMax) + u"%",
                 20, y);
      y += 13;
      if (i % 2 == 0) y += 4;
    }
  }
  layer.SetColor(r, g, b);
  layer.SetAlpha(oldAlpha);
}

}  // namespace

int RoomHandler_AdAgency::onUpdateRoom(TEventBase&) {
  AdAgencyState& state = State();
  if (state.vendorEntity) state.vendorEntity->Update();
  GetGameBase().cursorstate = 0;
  state.sortButtonsHovered = false;
  if (!state.draggedGuiAdContract) UpdateSortPanel(*this);
  for (const auto& tooltip : state.sortButtonTooltips) tooltip->Update();
  if (state.haveToRefreshGuiElements) RefreshGuiElements();
  state.hoveredGuiAdContract = nullptr;
  state.draggedGuiAdContract = nullptr;
  GUIManager().Update(state.guiState, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  // A dragged card that no mouse-over named this frame (another widget took the hover) is still
  // the dragged one: leaving the room and the sort panel wait for it.
  if (!state.draggedGuiAdContract) {
    for (const auto& widget : GUIManager().ListDragged) {
      if (auto card = std::dynamic_pointer_cast<TGuiAdContract>(widget)) {
        state.draggedGuiAdContract = std::move(card);
        break;
      }
    }
  }
  return 1;
}

int RoomHandler_AdAgency::onDrawRoom(TEventBase&) {
  const AdAgencyState& state = State();
  if (state.vendorEntity) state.vendorEntity->Render();
  const auto suitcase = GetSpriteFromRegistry(u"gfx_suitcase_big");
  if (suitcase) suitcase->Draw(kSuitcaseX, kSuitcaseY);
  if (state.draggedGuiAdContract) DrawPulses(state, suitcase);
  DrawSortPanel();
  GUIManager().Draw(state.guiState, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  DrawSortPanelBorderAndTooltips();
  if (const auto hovered = state.hoveredGuiAdContract) {
    if (hovered->isDragged()) {
      hovered->DrawSheet(30, 30, -1);
    } else if (state.guiListCheap && state.guiListCheap->getSlot(hovered) >= 0) {
      hovered->DrawSheet(30, 30, 1);
    } else {
      hovered->DrawSheet(30, 30, 0);
    }
  }
  if (debugInfoVisible) DrawLevelFilters(levelFilters);
  return 1;
}

// GUI listeners ----------------------------------------------------------------------------------

namespace {

bool ObservedInRoom() { return TRoomHandler::CheckObservedFigureInRoom(kRoomName, true); }

// The slot list a card lies in (through the entries panel that holds it), or null.
std::shared_ptr<TGUIAdContractSlotList> ListOf(const GUIObjectPtr& card) {
  for (GUIObjectPtr parent = card ? card->GetParentObject() : nullptr; parent;
       parent = parent->GetParentObject()) {
    if (auto list = std::dynamic_pointer_cast<TGUIAdContractSlotList>(parent)) return list;
  }
  return nullptr;
}

}  // namespace

int RoomHandler_AdAgency::onChangeProgrammeCollection(TEventBase&) {
  if (ObservedInRoom()) GetInstance()->RefreshGuiElements();
  return 1;
}

int RoomHandler_AdAgency::onMouseOverContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto card = event.GetSender().As<TGuiAdContract>();
  if (!card) return 0;
  AdAgencyState& state = State();
  state.hoveredGuiAdContract = card;
  if (card->isDragged()) state.draggedGuiAdContract = card;
  return 1;
}

int RoomHandler_AdAgency::onClickContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto card = event.GetSender().As<TGuiAdContract>();
  const auto data = event.GetData();
  if (!card || !data || data->GetInt(u"button") != 2 || !card->isDragged()) return 1;
  // The cards are made again from the offers, which the drag never changed.
  card->Remove();
  AdAgencyState& state = State();
  state.draggedGuiAdContract = nullptr;
  state.hoveredGuiAdContract = nullptr;
  GetInstance()->RefreshGuiElements();
  MouseManager().ResetKey(2);
  MouseManager().ResetLongClicked(1, 0);
  return 1;
}

int RoomHandler_AdAgency::onDropContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto card = event.GetSender().As<TGuiAdContract>();
  const auto list = event.GetReceiver().As<TGUIAdContractSlotList>();
  if (!card || !list || !card->contract) return 0;
  const AdContractPtr contract = card->contract;
  auto& handler = *GetInstance();
  const int32_t player = ActivePlayerID();
  const auto collection = CollectionOf(player);
  int32_t owner = contract->owner;
  if (collection && collection->HasUnsignedAdContractInSuitcase(contract)) owner = player;

  if (list == State().guiListSuitcase) {
    card->InitAssets(card->GetAssetName(-1, 1), card->GetAssetName(-1, 1));
    if (owner != player && !handler.GiveContractToPlayer(contract, player, false)) event.setVeto();
    return 1;
  }
  card->InitAssets(card->GetAssetName(-1, 0), card->GetAssetName(-1, 1));
  if (owner > 0 && !handler.TakeContractFromPlayer(contract, owner)) {
    event.setVeto();
    return 1;
  }
  handler.RemoveContract(contract);
  handler.AddContract(contract);
  return 1;
}

int RoomHandler_AdAgency::onDropContractOnVendor(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  AdAgencyState& state = State();
  const auto card = event.GetSender().As<TGuiAdContract>();
  if (!card || !card->contract || !state.vendorArea ||
      event.GetReceiver().As<TGUISimpleRect>() != state.vendorArea)
    return 0;
  auto& handler = *GetInstance();
  const AdContractPtr contract = card->contract;
  if (ListOf(card) == state.guiListSuitcase) {
    if (!handler.TakeContractFromPlayer(contract, ActivePlayerID())) {
      event.setVeto();
      return 1;
    }
  } else {
    handler.RemoveContract(contract);
    handler.AddContract(contract);
  }
  card->Remove();
  state.draggedGuiAdContract = nullptr;
  state.hoveredGuiAdContract = nullptr;
  handler.RefreshGuiElements();
  return 1;
}

// Module state -----------------------------------------------------------------------------------

int32_t RoomHandler_AdAgency::GetListSortMode() { return State().listSortMode; }
void RoomHandler_AdAgency::SetListSortMode(int32_t mode) { State().listSortMode = mode; }
const std::vector<int32_t>& RoomHandler_AdAgency::GetSortButtonModes() { return State().sortButtonModes; }
std::shared_ptr<TGuiAdContract> RoomHandler_AdAgency::GetDraggedGuiAdContract() {
  return State().draggedGuiAdContract;
}
std::shared_ptr<TGuiAdContract> RoomHandler_AdAgency::GetHoveredGuiAdContract() {
  return State().hoveredGuiAdContract;
}
bool RoomHandler_AdAgency::HaveToRefreshGuiElements() { return State().haveToRefreshGuiElements; }
std::shared_ptr<TGUIAdContractSlotList> RoomHandler_AdAgency::GetGuiListNormal(int32_t shelf) {
  if (shelf < 0 || shelf >= kShelves) return nullptr;
  return State().guiListNormal[static_cast<std::size_t>(shelf)];
}
std::shared_ptr<TGUIAdContractSlotList> RoomHandler_AdAgency::GetGuiListCheap() {
  return State().guiListCheap;
}
std::shared_ptr<TGUIAdContractSlotList> RoomHandler_AdAgency::GetGuiListSuitcase() {
  return State().guiListSuitcase;
}
std::shared_ptr<TGUISimpleRect> RoomHandler_AdAgency::GetVendorArea() { return State().vendorArea; }

void InitModuleRoomHandlerAdAgency() {
  ZEVRA_INIT_ONCE();
  InitModuleRoomHandler();
  InitModuleGUIAdContract();
  InitModuleDatasheetSkin();
  InitModuleLogger();
  InitModuleRandom();
  InitModuleLocalization();
  InitModuleGameRules();
  InitModuleWorldTime();
  InitModuleAdContractBase();
  InitModuleAdContractBaseFilter();
  InitModuleAdContractCollection();
  InitModuleBroadcastStatistic();
  InitModulePublicImage();
  InitModuleStationMapCollection();
  InitModulePlayerProgrammeCollection();
  using H = RoomHandler_AdAgency;
  RegisterType<H>()
      .Constant(u"SORT_BY_MINAUDIENCE", H::SORT_BY_MINAUDIENCE)
      .Constant(u"SORT_BY_PROFIT", H::SORT_BY_PROFIT)
      .Constant(u"SORT_BY_CLASSIFICATION", H::SORT_BY_CLASSIFICATION)
      .Field(u"listNormal", &H::listNormal)
      .Field(u"listCheap", &H::listCheap)
      .Field(u"refillMode", &H::refillMode)
      .Field(u"levelFilters", &H::levelFilters)
      .Function(u"GetInstance", &H::GetInstance)
      .Method(u"Initialize", &H::Initialize)
      .Method(u"CleanUp", &H::CleanUp)
      .Method(u"RegisterHandler", &H::RegisterHandler)
      .Method(u"GetContractsInStockCount", &H::GetContractsInStockCount)
      .Method(u"GetContractByPosition", &H::GetContractByPosition)
      .Method(u"HasContract", &H::HasContract)
      .Method(u"GetContractByID", &H::GetContractByID)
      .Function(u"isCheapContract", &H::isCheapContract)
      .Method(u"AddContract", &H::AddContract)
      .Method(u"RemoveContract", &H::RemoveContract)
      .Method(u"RemoveRandomContracts", &H::RemoveRandomContracts)
      .Method(u"GiveContractToPlayer", &H::GiveContractToPlayer)
      .Method(u"TakeContractFromPlayer", &H::TakeContractFromPlayer)
      .Method(u"SetRefillMode", &H::SetRefillMode)
      .Method(u"ResetContractOrder", &H::ResetContractOrder)
      .Method(u"ReFillBlocks", &H::ReFillBlocks)
      .Method(u"RefillBlocksMode1", &H::RefillBlocksMode1)
      .Method(u"RefillBlocksMode2", &H::RefillBlocksMode2)
      .Method(u"FigureEntersRoom", &H::FigureEntersRoom)
      .Function(u"RemoveAllGuiElements", &H::RemoveAllGuiElements)
      .Method(u"RefreshGuiElements", &H::RefreshGuiElements)
      .Function(u"onChangeProgrammeCollection", &H::onChangeProgrammeCollection)
      .Function(u"onClickContract", &H::onClickContract)
      .Function(u"onMouseOverContract", &H::onMouseOverContract)
      .Function(u"onDropContractOnVendor", &H::onDropContractOnVendor)
      .Function(u"onDropContract", &H::onDropContract);
}
