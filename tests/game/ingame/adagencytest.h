// What the ad agency's tests share: the stock's modules, templates and offers, the players'
// programme collections, a day of statistics whose quotes a test chooses, the clock on the first or
// a later game day, and the refill's log messages.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamerules.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/ingame/adagencystock.h"
#include "game/programming/playerprogrammecollection.h"

// An audience whose total a test sets.
class TTotalAudience : public TAudience {
  ZEVRA_TYPE(TTotalAudience, TAudience)
  float total = 0;
  float GetTotalSum() const override { return total; }
};

// A day of statistics answering averages over the day and the prime hours and the best hour per
// player id (-1: all players); a missing entry answers zero (and no best audience).
class TQuoteStatistic : public TDailyBroadcastStatistic {
  ZEVRA_TYPE(TQuoteStatistic, TDailyBroadcastStatistic)

  std::map<int32_t, float> day, prime, best;

  static std::shared_ptr<TAudience> Total(float value) {
    auto audience = std::make_shared<TTotalAudience>();
    audience->total = value;
    return audience;
  }
  std::shared_ptr<TAudience> _GetAverageAudience(int32_t playerID, int32_t, const std::vector<int32_t>& hours,
                                                 int32_t) override {
    const auto& table = hours.size() == 5 ? prime : day;
    const auto found = table.find(playerID);
    return Total(found == table.end() ? 0.0f : found->second);
  }
  std::shared_ptr<TAudience> _GetBestAudience(int32_t playerID, int32_t, const std::vector<int32_t>&,
                                              int32_t) override {
    const auto found = best.find(playerID);
    return found == best.end() ? nullptr : Total(found->second);
  }
};

inline void InitModuleAdAgencyTestTypes() {
  ZEVRA_INIT_ONCE();
  InitModuleAdAgencyStock();
  RegisterType<TTotalAudience>();
  RegisterType<TQuoteStatistic>();
}

class AdAgencyWorld {
 public:
  AdAgencyWorld() {
    InitModuleAdAgencyTestTypes();
    TLogger::ResetForTests();
    SetDay(0);
  }

  static TAdAgencyStock& Stock() { return GetAdAgencyStock(); }

  // A template in the collection; GUIDs sort the draws.
  static std::shared_ptr<TAdContractBase> Template(StringView guid, float minAudience,
                                                   int32_t targetGroup = -1, float minImage = 0) {
    auto base = std::make_shared<TAdContractBase>();
    base->SetGUID(guid);
    base->minAudienceBase = minAudience;
    base->limitedToTargetGroup = targetGroup;
    base->minImage = minImage;
    base->profitBase = base->penaltyBase = 10;
    base->daysToFinish = 3;
    GetAdContractBaseCollection().Add(base);
    return base;
  }
  // count templates "t00", "t01", ... spread over 0.1 % to 20 % of the reach.
  static void Templates(int count) {
    for (int i = 0; i < count; ++i) {
      Template(u"t" + (i < 10 ? String(u"0") : String()) + IntToText(i), 0.001f + 0.2f * i / count);
    }
  }
  // A contract of the template, filed in the contract collection; classification -1 a cheap offer.
  static AdContractPtr Offer(const std::shared_ptr<TAdContractBase>& base, int32_t classification = 0) {
    auto contract = std::make_shared<TAdContract>()->Create(base);
    contract->adAgencyClassification = classification;
    return contract;
  }
  static AdContractPtr Offer(int32_t classification = 0) {
    static int made = 0;
    return Offer(Template(u"offer-" + IntToText(++made), 0.01f), classification);
  }
  // The player's programme collection, made and set.
  static PlayerProgrammeCollectionPtr Collection(int32_t playerID) {
    if (auto existing = GetPlayerProgrammeCollection(playerID)) return existing;
    auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(playerID);
    GetPlayerProgrammeCollectionCollection().Set(playerID, collection);
    return collection;
  }
  // Yesterday's statistics (the clock on a later day first).
  static std::shared_ptr<TQuoteStatistic> Yesterday() {
    auto statistic = std::make_shared<TQuoteStatistic>();
    GetDailyBroadcastStatisticCollection().Add(statistic, GetWorldTime().GetDay() - 1);
    return statistic;
  }
  static void SetReach(int32_t playerID, int32_t reach) { GetStationMap(playerID, 1)->reach = reach; }
  // The clock at 10:00 of the start day + days.
  static void SetDay(int32_t days) {
    TWorldTime& clock = GetWorldTime();
    clock.SetTimeGone(clock.MakeTime(0, clock.GetStartDay() + days, 10, 0, 0));
  }
  // Whether a contract of the template is still about: in the contract collection or remembered.
  static bool InUse(const std::shared_ptr<TAdContractBase>& base) {
    if (base->GetCurrentlyUsedByContractCount() > 0) return true;
    const auto& list = GetAdContractCollection().list;
    return std::any_of(list.begin(), list.end(), [&](const auto& source) {
      const auto contract = std::dynamic_pointer_cast<TAdContract>(source);
      return contract && contract->base == base;
    });
  }

  // The messages of the type ("DBG", "ERR") the log holds under the function, in order. The log
  // writes function names in capitals and blanks a name that repeats the line before, so
  // "AdAgency.RefillBlocks" and "AdAgency.ReFillBlocks" read the same: the type tells them apart.
  static std::vector<String> LogMessages(StringView type = u"DBG",
                                         StringView function = u"AdAgency.RefillBlocks") {
    const String wanted = ToUpperText(function);
    std::vector<String> messages;
    String last;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      const String& text = line.Text();
      const auto bar = text.find(u"| ");
      const auto colon = bar == String::npos ? String::npos : text.find(u": ", bar);
      if (colon == String::npos) continue;
      String name = text.substr(bar + 2, colon - bar - 2);
      if (name.find_first_not_of(u' ') == String::npos) name = last;
      last = name;
      if (name == wanted && text.substr(0, bar).find(type) != String::npos)
        messages.push_back(text.substr(colon + 2));
    }
    return messages;
  }
  static std::vector<String> LogMessagesStartingWith(StringView start) {
    std::vector<String> found;
    for (const String& message : LogMessages()) {
      if (message.compare(0, start.size(), start) == 0) found.push_back(message);
    }
    return found;
  }
};
