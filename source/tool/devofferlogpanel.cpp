/*
 * Logs which contracts the ad agency gained and lost, and draws them as two columns of rows.
 * Agency events reach onChangeAdAgencyOffer, which stores an entry stamped with the application
 * time in one of two maps and marks both sorted lists stale. Render rebuilds a stale list from its
 * map, lets NewestRows cut it to the rows that fit, and tints each row by the age of its change.
 * Any code that alters a map must also null the lists, or Render keeps showing the old contracts.
 */
#include "tool/devofferlogpanel.h"

#include <algorithm>
#include <vector>

#include "Qelt/core/time.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/listenerlinks.h"
#include "game/ingame/ingameevents.h"
#include "tool/devofferrow.h"
#include "tool/toolevents.h"

namespace {

constexpr int64_t kFlashTime = 5000;
constexpr int64_t kOutdatedAge = 3000;
// Measured from the left edge of one column to the left edge of the next; with rows 258 wide this
// leaves 7 pixels between the columns.
constexpr float kColumnGap = 265;

// The listeners of the current log: a new log takes them over from the previous one.
struct OfferLogListeners {
  ListenerLinks links;
};

// The 0 returned for an unknown GUID is also what an entry stamped at time 0 yields, so callers
// treat 0 as "not logged".
int64_t EntryTime(const TMap& map, StringView guid) {
  const auto entry = map.ValueForKey(Value(String(guid))).As<TAdAgencyOfferLogEntry>();
  return entry ? entry->time : 0;
}

// The contracts of the map's entries, ascending by their relative minimum audience.
std::shared_ptr<TList> SortedContracts(const TMap& map) {
  auto list = std::make_shared<TList>();
  for (const auto& [guid, value] : map) {
    // A value that is not a log entry adds nothing, so the list can be shorter than the map.
    if (const auto entry = value.As<TAdAgencyOfferLogEntry>()) list->AddLast(entry->contract);
  }
  list->Sort([](const Value& a, const Value& b) {
    return TAdContract::SortByMinAudienceRelative(a.Object(), b.Object());
  });
  return list;
}

// The contracts of the sorted list that a column of so many rows shows: all of them when they fit,
// else the newest by their time in the map, in the list's order (of entries logged at the same
// time, those earlier in the list stay).
std::vector<AdContractPtr> NewestRows(const TList& sorted, const TMap& map, int32_t rows) {
  std::vector<AdContractPtr> contracts;
  for (const Value& value : sorted) {
    if (auto contract = value.As<TAdContract>()) contracts.push_back(std::move(contract));
  }
  // A negative row count has to become 0 before the cast, since as an unsigned size it would turn
  // huge and let every contract through.
  const auto fit = static_cast<std::size_t>(std::max(0, rows));
  if (contracts.size() <= fit) return contracts;
  // Positions are sorted instead of contracts, so that the list's order can be restored
  // afterwards. With times {30, 10, 40} and two rows, the order by age is 2, 0, 1; cutting leaves
  // 2, 0, and the second sort gives 0, 2.
  std::vector<std::size_t> order(contracts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto time = [&](std::size_t i) { return EntryTime(map, contracts[i]->GetGUID()); };
  // The sort must be stable: among equal times it keeps the lower positions in front, and these
  // survive the cut.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return time(a) > time(b); });
  order.resize(fit);
  std::sort(order.begin(), order.end());
  std::vector<AdContractPtr> newest;
  for (const std::size_t i : order) newest.push_back(contracts[i]);
  return newest;
}

// Drops the map's entries older than maxAge and lowers oldest to the oldest time kept; true when
// it dropped any.
bool DropOutdated(TMap& map, int64_t now, int64_t maxAge, int64_t& oldest) {
  bool dropped = false;
  for (auto it = map.Items().begin(); it != map.Items().end();) {
    const auto entry = it->second.As<TAdAgencyOfferLogEntry>();
    // A value that is not an entry counts as logged at time 0, so it goes as soon as now exceeds
    // maxAge.
    const int64_t time = entry ? entry->time : 0;
    // The comparison is strict: with maxAge 3000, an entry from 1000 is still kept at 4000 and
    // dropped at 4001.
    if (time + maxAge < now) {
      // Erasing invalidates the iterator, so the loop goes on from the one that erase returns and
      // skips the increment below.
      it = map.Items().erase(it);
      dropped = true;
      continue;
    }
    // Here -1 means that no time has been seen yet. The caller passes the same variable for both
    // maps, so the minimum spans the two.
    if (oldest == -1 || time < oldest) oldest = time;
    ++it;
  }
  return dropped;
}

}  // namespace

// ---- TAdAgencyOfferLogEntry ----

std::shared_ptr<TAdAgencyOfferLogEntry> TAdAgencyOfferLogEntry::Init(
    const std::shared_ptr<TAdContract>& newContract, int64_t newTime) {
  // Returns the entry itself, so that creating, filling and inserting it can be one expression, as
  // in onChangeAdAgencyOffer.
  contract = newContract;
  time = newTime;
  return Self<TAdAgencyOfferLogEntry>();
}

// ---- TDevPanel_AdAgencyOfferLog ----

std::shared_ptr<TDevPanel_AdAgencyOfferLog> TDevPanel_AdAgencyOfferLog::Create() {
  auto log = std::make_shared<TDevPanel_AdAgencyOfferLog>();
  // The handlers are given by name, and these names must match the methods registered in
  // InitModuleDevOfferLogPanel.
  SharedState<OfferLogListeners>::Get().links.Replace({
      EventListener::Method(AdAgencyEvent::kRemoveAdContract, log, u"onChangeAdAgencyOffer"),
      EventListener::Method(AdAgencyEvent::kAddAdContract, log, u"onChangeAdAgencyOffer"),
      EventListener::Method(DevPanelAdAgencyOfferEvent::kReplaceContracts, log, u"onManualReplaceContracts"),
  });
  return log;
}

void TDevPanel_AdAgencyOfferLog::Reset() {
  addedAdContractsList = nullptr;
  removedAdContractsList = nullptr;
  addedAdContracts = std::make_shared<TMap>();
  removedAdContracts = std::make_shared<TMap>();
  oldestEntryTime = 0;
}

// The offer panel triggers this event before it removes anything, so the log afterwards holds just
// the changes made by the replacement.
int TDevPanel_AdAgencyOfferLog::onManualReplaceContracts(TEventBase&) {
  Reset();
  return 1;
}

int TDevPanel_AdAgencyOfferLog::onChangeAdAgencyOffer(TEventBase& event) {
  if (ignoreAdAgencyChanges) return 1;
  const auto data = event.GetData();
  const auto contract = data ? data->Get(Value(u"adcontract")).As<TAdContract>() : nullptr;
  if (!contract) return 1;
  // One handler serves both events and picks the map by the trigger; for any other event the map
  // stays null and nothing is logged.
  TMap* map = event.isTrigger(AdAgencyEvent::kRemoveAdContract) ? removedAdContracts.get()
              : event.isTrigger(AdAgencyEvent::kAddAdContract)  ? addedAdContracts.get()
                                                                : nullptr;
  if (!map) return 1;
  // Only the map of this event is touched, so a contract that was added and later removed has an
  // entry in both maps.
  map->Insert(Value(contract->GetGUID()),
              std::make_shared<TAdAgencyOfferLogEntry>()->Init(contract, Time::GetAppTimeGone()));
  addedAdContractsList = nullptr;
  removedAdContractsList = nullptr;
  return 1;
}

void TDevPanel_AdAgencyOfferLog::RemoveOutdated(int64_t maxAge) {
  const int64_t now = Time::GetAppTimeGone();
  oldestEntryTime = -1;
  // Both results are stored before they are combined. Calling DropOutdated directly inside the ||
  // would skip the added map whenever the removed map had dropped something.
  const bool droppedRemoved = DropOutdated(*removedAdContracts, now, maxAge, oldestEntryTime);
  const bool droppedAdded = DropOutdated(*addedAdContracts, now, maxAge, oldestEntryTime);
  if (droppedRemoved || droppedAdded) {
    addedAdContractsList = nullptr;
    removedAdContractsList = nullptr;
  }
}

int64_t TDevPanel_AdAgencyOfferLog::GetAddedTime(StringView guid) const {
  return EntryTime(*addedAdContracts, guid);
}

int64_t TDevPanel_AdAgencyOfferLog::GetRemovedTime(StringView guid) const {
  return EntryTime(*removedAdContracts, guid);
}

int64_t TDevPanel_AdAgencyOfferLog::GetChangedTime(StringView guid) const {
  const int64_t added = GetAddedTime(guid);
  return added != 0 ? added : GetRemovedTime(guid);
}

// Holds 0.4 for about the first second, then falls by a cubic curve to the floor of 0.2. Age 1000:
// f = 0.8, 2 f^3 = 1.024, capped to 1, alpha 0.4. Age 1500: f = 0.7, 2 f^3 = 0.686, alpha about
// 0.27. Age 2500: f = 0.5, 2 f^3 = 0.25, and the resulting 0.1 is raised to 0.2.
float TDevPanel_AdAgencyOfferLog::FlashAlpha(int64_t age) {
  const float f = 1.0f - std::min(1.0f, static_cast<float>(age) / static_cast<float>(kFlashTime));
  return std::max(0.2f, 0.4f * std::min(1.0f, 2.0f * f * f * f));
}

void TDevPanel_AdAgencyOfferLog::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  TDevPanel::Render(x, y, alignment);
  const int64_t now = Time::GetAppTimeGone();
  if (autoRemoveOutdated && oldestEntryTime > 0 && oldestEntryTime + kOutdatedAge < now)
    RemoveOutdated(kOutdatedAge);
  // Sorting happens only after a change has nulled the list; other frames reuse the cached one.
  if (!addedAdContractsList) addedAdContractsList = SortedContracts(*addedAdContracts);
  if (!removedAdContractsList) removedAdContractsList = SortedContracts(*removedAdContracts);

  const SavedDrawingColor saved;
  auto& layer = GetDrawingLayer();
  const int blend = layer.GetBlend();
  const float x0 = OriginX(x), y0 = OriginY(y);
  const int32_t rows = OfferRowsThatFit(*this);
  struct Column {
    // The columns hold references into the members, so lists and maps must not be replaced while
    // the loop below runs.
    const TList& contracts;
    const TMap& log;
    float x;
    int r, g, b;
  };
  // clang-format off
  const Column columns[] = {
      {*addedAdContractsList,   *addedAdContracts,   x0,              0,   255, 0},
      {*removedAdContractsList, *removedAdContracts, x0 + kColumnGap, 255, 235, 20},
  };
  // clang-format on
  for (const Column& column : columns) {
    int index = 0;
    for (const AdContractPtr& contract : NewestRows(column.contracts, column.log, rows)) {
      const float row = y0 + kOfferRowHeight * static_cast<float>(index);
      const int grey = index % 2 == 0 ? 0 : 50;
      layer.SetColor(grey, grey, grey);
      layer.SetAlpha(0.85f * saved.Alpha());
      DrawRowBackground(column.x, row, kOfferRowWidth, kOfferRowBoxHeight);
      // The age comes from GetChangedTime and not from the column's own map, so a contract present
      // in both maps flashes with the same alpha in both columns.
      if (const int64_t changed = GetChangedTime(contract->GetGUID()); changed != 0) {
        layer.SetBlend(LIGHTBLEND);
        layer.SetColor(column.r, column.g, column.b);
        layer.SetAlpha(FlashAlpha(now - changed));
        layer.DrawRect(column.x, row, kOfferRowWidth, kOfferRowBoxHeight);
        // The flash is drawn with additive light, so the earlier blend mode has to return before
        // the text and the next row's background.
        layer.SetBlend(blend);
      }
      // The flash leaves its own colour and alpha behind; both are reset so that they don't affect
      // the row's text.
      layer.SetColor(255, 255, 255);
      layer.SetAlpha(saved.Alpha());
      DrawOfferRow(*this, *contract, column.x, row, TColor::white);
      ++index;
    }
  }
}

// Initialises the modules of the base panel and the contract before registering the types that
// build on them.
void InitModuleDevOfferLogPanel() {
  ZEVRA_INIT_ONCE();
  InitModuleDevPanel();
  InitModuleAdContract();
  using E = TAdAgencyOfferLogEntry;
  RegisterType<E>().Field(u"contract", &E::contract).Field(u"time", &E::time).Method(u"Init", &E::Init);
  using L = TDevPanel_AdAgencyOfferLog;
  RegisterType<L>()
      .Field(u"addedAdContractsList", &L::addedAdContractsList)
      .Field(u"removedAdContractsList", &L::removedAdContractsList)
      .Field(u"addedAdContracts", &L::addedAdContracts)
      .Field(u"removedAdContracts", &L::removedAdContracts)
      .Field(u"oldestEntryTime", &L::oldestEntryTime)
      .Field(u"ignoreAdAgencyChanges", &L::ignoreAdAgencyChanges)
      .Field(u"autoRemoveOutdated", &L::autoRemoveOutdated)
      .Function(u"Create", &L::Create)
      .Method(u"Reset", &L::Reset)
      .Method(u"onManualReplaceContracts", &L::onManualReplaceContracts)
      .Method(u"onChangeAdAgencyOffer", &L::onChangeAdAgencyOffer)
      .Method(u"RemoveOutdated", &L::RemoveOutdated)
      .Method(u"GetAddedTime", &L::GetAddedTime)
      .Method(u"GetRemovedTime", &L::GetRemovedTime)
      .Method(u"GetChangedTime", &L::GetChangedTime)
      .Method(u"Render", &L::Render)
      .Function(u"FlashAlpha", &L::FlashAlpha);
}
