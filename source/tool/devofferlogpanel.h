// The tool's offer log: side by side the ad agency's offers added and removed since the last reset,
// each row flashing briefly when it changed. It learns of changes from "adagency.addAdContract" and
// "adagency.removeAdContract" (data "adcontract"), which arrive while the agency changes, and
// resets on "TDevPanel_AdAgencyOffer.replaceContracts" (the offer panel's replace button).
//
//   auto log = TDevPanel_AdAgencyOfferLog::Create();   // drops the listeners of an earlier log
//   log->autoRemoveOutdated = false;                   // keep entries until the next Reset
//   log->Reset();                                      // before a refill: log only what it changes
//   log->Render();
//
// Each column shows as many rows as fit the panel's height (16 in the tool's 208 pixels); beyond
// that it leaves out the oldest entries, so that the latest changes stay in view. The maps keep
// every entry until the next reset.
//
// A row's flash: f = 1 - min(1, age / 5000 ms), alpha max(0.2, 0.4 x min(1, 2 f^3)), green in the
// added column and yellow in the removed one; a row 5 s old keeps the faint 0.2. Entries carry the
// application time (Time::GetAppTimeGone).
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/containers.h"
#include "game/broadcast/adcontract.h"
#include "tool/devpanel.h"

class TAdAgencyOfferLogEntry : public TObject {
  ZEVRA_TYPE(TAdAgencyOfferLogEntry, TObject)

  std::shared_ptr<TAdContract> contract;
  int64_t time = 0;

  std::shared_ptr<TAdAgencyOfferLogEntry> Init(const std::shared_ptr<TAdContract>& newContract,
                                               int64_t newTime);
};

class TDevPanel_AdAgencyOfferLog : public TDevPanel {
  ZEVRA_TYPE(TDevPanel_AdAgencyOfferLog, TDevPanel)

  // The contracts of the two maps sorted by their relative minimum audience; null when stale.
  std::shared_ptr<TList> addedAdContractsList = std::make_shared<TList>();
  std::shared_ptr<TList> removedAdContractsList = std::make_shared<TList>();
  // Contract GUID -> TAdAgencyOfferLogEntry.
  std::shared_ptr<TMap> addedAdContracts = std::make_shared<TMap>();
  std::shared_ptr<TMap> removedAdContracts = std::make_shared<TMap>();
  // The oldest entry kept by the last clean-up; 0 after a reset, -1 when that left nothing.
  int64_t oldestEntryTime = 0;
  bool ignoreAdAgencyChanges = false;
  // Entries older than 3000 ms are dropped while rendering.
  bool autoRemoveOutdated = true;

  // A new log listening to the agency's changes and the replace button, after the listeners of the
  // previous log are removed.
  static std::shared_ptr<TDevPanel_AdAgencyOfferLog> Create();

  // Both caches stale, both maps new and empty, oldestEntryTime 0.
  virtual void Reset();
  virtual int onManualReplaceContracts(TEventBase& event);
  // Logs the event's contract as added or removed (replacing an earlier entry of the same GUID),
  // unless ignoreAdAgencyChanges.
  virtual int onChangeAdAgencyOffer(TEventBase& event);
  // Drops the entries whose time + maxAge lies before now, removed map first; oldestEntryTime
  // becomes the oldest time kept (-1 when none).
  virtual void RemoveOutdated(int64_t maxAge);
  // The entry's time, 0 when the GUID is not in the map.
  virtual int64_t GetAddedTime(StringView guid) const;
  virtual int64_t GetRemovedTime(StringView guid) const;
  // The added time when it is not 0, else the removed time.
  virtual int64_t GetChangedTime(StringView guid) const;

  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;

  // The flash alpha of a row changed age ms ago.
  static float FlashAlpha(int64_t age);
};

void InitModuleDevOfferLogPanel();
