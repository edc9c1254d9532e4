// The finance history: one entry per booking of a player's money (what kind, the amount, the object
// it concerned, when), kept per player in one list, newest first. Entries of the same world time
// stay in booking order, the later one first, so that the list reads the same in every run.
//
//   auto entry = std::make_shared<TPlayerFinanceHistoryEntry>();
//   entry->Init(ZVRPlayerFinanceEntryType::PAY_RENT, -1500, room, -1).AddTo(playerID);  // -1: now
//   for (const Value& item : *GetPlayerFinanceHistoryList(playerID)) ...                 // newest first
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"

class TPlayerFinanceHistoryEntry : public TObject {
  ZEVRA_TYPE(TPlayerFinanceHistoryEntry, TObject)

  // A ZVRPlayerFinanceEntryType constant.
  int32_t typeID = 0;
  // The licence, contract, script, news or room the booking concerned; null when none.
  ObjectPtr obj;
  // Positive for income, negative for payments.
  int64_t money = 0;
  double worldTime = 0;

  // Stores the values; a world time of exactly -1 means now. Returns the entry.
  virtual TPlayerFinanceHistoryEntry& Init(int32_t typeID, int64_t money, const ObjectPtr& obj,
                                           double worldTime);
  // Files the entry in the player's list before every entry of the same or an earlier time.
  virtual void AddTo(int32_t playerID);
  // Against another entry: 1 when the other is later, -1 when earlier; equal times (and other
  // objects) order by identity; 0 only for the entry itself.
  int Compare(const Value& other) const override;
  virtual int64_t GetMoney() const { return money; }
  virtual int32_t GetTypeID() const { return typeID; }
  // ZVRPlayerFinanceEntryType::GetGroup of the type.
  virtual int32_t GetTypeGroup() const;
  // The localised text of the entry type, "%TITLE%" replaced by the object's title (or a fallback
  // such as "unknown licence") for the types that name an object.
  virtual String GetDescription() const;
};

class TPlayerFinanceHistoryListCollection : public TObject {
  ZEVRA_TYPE(TPlayerFinanceHistoryListCollection, TObject)

  // Player id - 1 -> that player's list of entries (null until asked for).
  std::vector<std::shared_ptr<TList>> historyLists;

  static std::shared_ptr<TPlayerFinanceHistoryListCollection> GetInstance();

  virtual void Initialize() { historyLists.clear(); }
  // Stores the list for the player. Here and in Get an id outside 1 .. PLAYER_ID_LIMIT (playerid.h)
  // is refused (logged).
  virtual void Set(int32_t playerID, const std::shared_ptr<TList>& list);
  // The player's list, made empty when there is none; null for a refused id.
  virtual std::shared_ptr<TList> Get(int32_t playerID);
};

TPlayerFinanceHistoryListCollection& GetPlayerFinanceHistoryListCollection();
std::shared_ptr<TList> GetPlayerFinanceHistoryList(int32_t playerID);

void InitModulePlayerFinanceHistory();
