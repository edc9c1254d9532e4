// Records of audience results. TBroadcastStatistic belongs to one programme licence and keeps per
// player and per block of the programme the last and the best result. TDailyBroadcastStatistic keeps
// per game day every player's result of every hour for programmes, news shows and advertisements,
// the day's best programme and news show, and answers averages, bests and rankings over chosen
// players and hours; the ad agency derives its offers from yesterday's.
//
//   auto& day = *GetDailyBroadcastStatistic(GetWorldTime().GetDay(), true);
//   day.SetBroadcastResult(material, 2, 20, result);          // player 2, 20:00
//   day.GetAverageAudienceForHours(-1, {18, 19, 20}, 1);      // mean per player and hour
//   day.GetAudienceRanking(2, 20);                            // places overall and per group
//
// Players are 1 to 4 (arrays by id - 1; an id beyond PLAYER_ID_LIMIT is refused with a logged
// error and the empty answer), hours 0 to 23, blocks from 1; the kind of broadcast is a
// ZVRBroadcastMaterialType (PROGRAMME 2, ADVERTISEMENT 4, NEWSSHOW 16). An hour without a result is
// an empty place: the arrays grow only up to the highest hour (or block) set. Hour lists filter with
// a mode: 0 leaves the listed hours out, 1 takes only them, any other takes every hour.
//
// The tool replaces the collection with its own (InstanceSlot<TDailyBroadcastStatisticCollection>::
// Set), whose statistics override _GetAverageAudience and _GetBestAudience; GetDailyBroadcastStatistic
// goes through the slot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/audienceresult.h"

class TBroadcastMaterial;

using AudienceResultPtr = std::shared_ptr<TAudienceResultBase>;
// Per player (id - 1) the results by block or hour; empty places are null.
using AudienceResultTable = std::vector<std::vector<AudienceResultPtr>>;

class TBroadcastStatistic : public TObject {
  ZEVRA_TYPE(TBroadcastStatistic, TObject)

  // Not used by any operation here.
  std::shared_ptr<TBroadcastMaterial> previousBroadcast;
  AudienceResultTable bestAudienceResult = AudienceResultTable(4);
  AudienceResultTable lastAudienceResult = AudienceResultTable(4);

  // Stores the last result of (player, block) and makes it the best when its audience sum is strictly
  // larger. False for a player id or a block below 1; a missing result is stored as an empty place.
  virtual bool SetAudienceResult(int32_t playerID, int32_t block, const AudienceResultPtr& result);
  // The player's last results become one empty place (a new broadcast begins).
  virtual void RemoveLastAudienceResult(int32_t playerID);
  // block >= 1: the stored best (made empty and stored when missing); block <= 0: the best over all
  // blocks, or a new empty result. A new empty result for player ids below 1.
  virtual AudienceResultPtr GetBestAudienceResult(int32_t playerID, int32_t block);
  // As GetBestAudienceResult; block <= 0 averages the last results of all places, empty ones
  // counted.
  virtual AudienceResultPtr GetLastAudienceResult(int32_t playerID, int32_t block);

 private:
  // The place of (player, block) in the table, grown to hold it.
  static AudienceResultPtr& Place(AudienceResultTable& table, int32_t playerID, int32_t block);
  static std::vector<AudienceResultPtr>& PlayerRow(AudienceResultTable& table, int32_t playerID);
  // The stored result of (player, block), made empty and stored when missing.
  static AudienceResultPtr StoredOrNew(AudienceResultTable& table, int32_t playerID, int32_t block);
};

class TDailyBroadcastStatistic : public TObject {
  ZEVRA_TYPE(TDailyBroadcastStatistic, TObject)

  std::shared_ptr<TBroadcastMaterial> bestBroadcast;
  AudienceResultPtr bestAudienceResult;
  AudienceResultTable allAudienceResults = AudienceResultTable(4);
  AudienceResultTable allAdAudienceResults = AudienceResultTable(4);
  std::shared_ptr<TBroadcastMaterial> bestNewsBroadcast;
  AudienceResultPtr bestNewsAudienceResult;
  AudienceResultTable allNewsAudienceResults = AudienceResultTable(4);

  // 16: the news shows' table, 4: the advertisements', any other: the programmes'.
  virtual AudienceResultTable& GetAudienceArrayToUse(int32_t kind);
  // Stores the result at the hour (false for a negative hour or a player id below 1; a missing result
  // is reported on standard output and stored empty). With a material, a programme or news show
  // result becomes the day's best when its audience sum is strictly larger.
  virtual bool _SetBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID,
                                   int32_t hour, const AudienceResultPtr& result, int32_t kind);
  // The stored result's audience itself; without a result a new empty audience when asked, else null.
  virtual std::shared_ptr<TAudience> _GetAudience(int32_t playerID, int32_t hour, bool createIfMissing,
                                                  int32_t kind);
  // The stored result of a player 1 .. 4 and an hour 0 .. 23; otherwise a new empty result when
  // asked, else null.
  virtual AudienceResultPtr _GetAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing,
                                               int32_t kind);
  // The mean audience of the taken results of the player (all four for ids below 1); zeros when
  // none is taken.
  virtual std::shared_ptr<TAudience> _GetAverageAudience(int32_t playerID, int32_t kind,
                                                         const std::vector<int32_t>& hours,
                                                         int32_t hoursMode);
  static bool InIntArray(int32_t value, const std::vector<int32_t>& array);
  // The hour filter of the averages and bests: mode 0 leaves the listed hours out, 1 takes only
  // them, any other takes every hour.
  static bool HourTaken(int32_t hour, const std::vector<int32_t>& hours, int32_t hoursMode);
  // The audience of _GetBestAudienceResult, or a new empty audience.
  virtual std::shared_ptr<TAudience> _GetBestAudience(int32_t playerID, int32_t kind,
                                                      const std::vector<int32_t>& hours, int32_t hoursMode);
  // The taken result of the player with the largest audience sum (the earliest hour of equal ones),
  // or null; a new empty result for player ids below 1.
  virtual AudienceResultPtr _GetBestAudienceResult(int32_t playerID, int32_t kind,
                                                   const std::vector<int32_t>& hours, int32_t hoursMode);
  // The player's places (1-based; 0 when absent) among the four players at the hour: overall, then in
  // each of the nine groups. Audiences without an id (below 1) get their player's id, the stored
  // ones included.
  virtual std::vector<int32_t> _GetAudienceRanking(int32_t playerID, int32_t hour, int32_t kind);

  // The public forms: programmes (kind 2), news shows (16), advertisements (4).
  // clang-format off
  virtual bool SetBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID, int32_t hour, const AudienceResultPtr& result);
  virtual bool SetNewsBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID, int32_t hour, const AudienceResultPtr& result);
  virtual bool SetAdBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID, int32_t hour, const AudienceResultPtr& result);
  virtual std::shared_ptr<TAudience> GetAudience(int32_t playerID, int32_t hour, bool createIfMissing = false);
  virtual std::shared_ptr<TAudience> GetNewsAudience(int32_t playerID, int32_t hour, bool createIfMissing = false);
  virtual std::shared_ptr<TAudience> GetAdAudience(int32_t playerID, int32_t hour, bool createIfMissing = false);
  virtual AudienceResultPtr GetAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing = false);
  virtual AudienceResultPtr GetNewsAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing = false);
  virtual AudienceResultPtr GetAdAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing = false);
  virtual std::shared_ptr<TAudience> GetBestAudience(int32_t playerID);
  virtual std::shared_ptr<TAudience> GetBestNewsAudience(int32_t playerID);
  virtual std::shared_ptr<TAudience> GetBestAdAudience(int32_t playerID);
  // The listed hours are left out.
  virtual std::shared_ptr<TAudience> GetBestAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours);
  virtual std::shared_ptr<TAudience> GetBestNewsAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours);
  virtual std::shared_ptr<TAudience> GetBestAdAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours);
  virtual AudienceResultPtr GetBestAudienceResult(int32_t playerID);
  virtual AudienceResultPtr GetBestNewsAudienceResult(int32_t playerID);
  virtual AudienceResultPtr GetBestAdAudienceResult(int32_t playerID);
  virtual std::shared_ptr<TAudience> GetAverageAudience(int32_t playerID);
  virtual std::shared_ptr<TAudience> GetAverageNewsAudience(int32_t playerID);
  virtual std::shared_ptr<TAudience> GetAverageAdAudience(int32_t playerID);
  virtual std::shared_ptr<TAudience> GetAverageAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours, int32_t hoursMode);
  virtual std::shared_ptr<TAudience> GetAverageNewsAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours, int32_t hoursMode);
  virtual std::shared_ptr<TAudience> GetAverageAdAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours, int32_t hoursMode);
  virtual std::vector<int32_t> GetAudienceRanking(int32_t playerID, int32_t hour);
  virtual std::vector<int32_t> GetNewsAudienceRanking(int32_t playerID, int32_t hour);
  virtual std::vector<int32_t> GetAdAudienceRanking(int32_t playerID, int32_t hour);
  // clang-format on

 private:
  // Calls visit(result) for every taken result of the players, in player and hour order.
  template <class Visit>
  void ForTakenResults(int32_t playerID, int32_t kind, const std::vector<int32_t>& hours, int32_t hoursMode,
                       Visit visit);
};

class TDailyBroadcastStatisticCollection : public TObject {
  ZEVRA_TYPE(TDailyBroadcastStatisticCollection, TObject)

  // The day number as decimal text -> the day's statistic.
  std::shared_ptr<TMap> statistics = std::make_shared<TMap>();
  int32_t minShowDay = 0;

  // The one collection (the slot's; a new one starts initialised).
  static std::shared_ptr<TDailyBroadcastStatisticCollection> GetInstance();

  // Empties the map, minShowDay 0; returns the collection.
  virtual TDailyBroadcastStatisticCollection& Initialize();
  // Stores the statistic under the day, replacing one there.
  virtual void Add(const std::shared_ptr<TDailyBroadcastStatistic>& statistic, int32_t day);
  // minShowDay = day; removes the days before it; how many it removed.
  virtual int32_t RemoveBeforeDay(int32_t day);
  // The day's statistic; when missing a new one added under the day if asked, else null.
  virtual std::shared_ptr<TDailyBroadcastStatistic> Get(int32_t day, bool createIfMissing = false);
};

TDailyBroadcastStatisticCollection& GetDailyBroadcastStatisticCollection();
// GetDailyBroadcastStatisticCollection().Get(day, createIfMissing).
std::shared_ptr<TDailyBroadcastStatistic> GetDailyBroadcastStatistic(int32_t day,
                                                                     bool createIfMissing = false);

void InitModuleBroadcastStatistic();
