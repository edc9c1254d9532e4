// Advertising contracts: a template (TAdContractBase) priced for one player. A contract is made from
// a template and filed in the contract collection, offered by the ad agency with its figures
// computed for whoever looks, signed by a player (which stores the figures for that owner), counts
// its planned and sent spots against a deadline of whole game days, and ends finished (the
// advertiser pays the profit) or failed (the player pays the penalty).
//
//   auto contract = std::make_shared<TAdContract>();
//   contract->Create(base);                                   // filed; the template lists it
//   contract->GetProfitForPlayer(2, false);                   // the price player 2 would get
//   if (contract->Sign(2)) contract->SetSpotsSent(1);         // "adContract.onSetSpotsSent"
//   if (contract->isSuccessful()) contract->Finish(GetWorldTime().GetTimeGone());
//
// Figures and the cache. Every ...ForPlayer(playerID, invalidate) figure returns the value stored at
// signing when the contract's owner is a player, equals playerID and the stored value is >= 0 (and
// invalidate is false); otherwise it computes the value afresh without storing it. The plain forms
// (GetProfit, GetMinAudience, ...) mean the owner for a player id below 0.
//   minimum audience  reach (the player's station map; a player without a map reaches 0; the average
//                     of all maps for ids below 1), narrowed to the target group's population share
//                     unless the total is asked for, x the minimum-audience share, x the developer
//                     factor, each step truncated; the cached forms round it to a readable value.
//   price             fixed price: base x spots. Otherwise a cost per thousand viewers damped above
//                     adContractPricePerSpotMax div (population div 1000), x the total minimum
//                     audience in thousands, capped at adContractPricePerSpotMax, x the developer
//                     and limit multipliers (and the difficulty for profits), rounded readable.
//   profit, penalty   the price of one spot x spots; a fixed price is thus paid spots x spots times.
//   quality           from the template's quality, the minimum audience and the minimum image; the
//                     perceived quality falls with the infomercial topicality.
// Developer factors come from the registry's "DEV_CONFIG" record and from GameRules().devConfig
// (which keys from where: the .cpp's table); missing records and keys mean the defaults.
//
// Broadcasting a spot (ADVERTISEMENT) or the contract as an infomercial (PROGRAMME) runs the
// template's effects: "broadcastFirstTime" once per template (flag BROADCAST_FIRST_TIME), then
// "broadcast"; the finishing hook "broadcastFirstTimeDone" / "broadcastDone"; as an infomercial the
// triggers "...Infomercial..." with the SPECIAL flags.
#pragma once

#include <cstdint>
#include <memory>

#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/broadcastmaterialsource.h"

class TAdContract : public TBroadcastMaterialSource {
  ZEVRA_TYPE(TAdContract, TBroadcastMaterialSource)

  static constexpr int32_t PRICETYPE_PROFIT = 1;
  static constexpr int32_t PRICETYPE_PENALTY = 2;
  static constexpr int32_t PRICETYPE_INFOMERCIALPROFIT = 3;
  static constexpr int32_t STATE_OK = 1;
  static constexpr int32_t STATE_FAILED = 2;

  std::shared_ptr<TAdContractBase> base;
  int32_t spotsSent = 0;
  int32_t spotsPlanned = 0;
  // Game day of signing; -1 while not signed.
  int32_t daySigned = -1;
  // The figures stored for the owner at signing; -1: not stored.
  int32_t profit = -1;
  int32_t penalty = -1;
  int32_t infomercialProfit = -1;
  int32_t minAudience = -1;
  int32_t totalMinAudience = -1;
  // Kept for the computer player.
  float attractiveness = -1.0f;
  // The ad agency's class of the offer; below 0 a cheap offer.
  int32_t adAgencyClassification = 0;
  // Game time at which the contract finished or failed; -1 before.
  int64_t stateTime = -1;
  // 0 running, STATE_OK or STATE_FAILED.
  int32_t state = 0;

  // "broadcastmaterialsource-adcontract-" + id.
  String GenerateGUID() const override;
  // The template forgets this contract (the collection keeps it); 1 when the template listed it.
  int32_t Remove() override;
  // The contract's own texts, else the template's.
  String GetTitle() override;
  String GetDescription() override;
  // The template's availability and the contract's own (NOT_AVAILABLE); false without a template.
  bool IsAvailable() override;
  // Run the template's effects (see above); 1 for an advertisement or a programme, else 0.
  int32_t doBeginBroadcast(int32_t playerID, int32_t broadcastType) override;
  int32_t doFinishBroadcast(int32_t playerID, int32_t broadcastType) override;

  // Creation and the template link.
  // SetBase, then files the contract in the contract collection; returns it.
  virtual std::shared_ptr<TAdContract> Create(const std::shared_ptr<TAdContractBase>& base);
  // The old template forgets this contract's GUID, the new one records it.
  virtual void SetBase(const std::shared_ptr<TAdContractBase>& base);

  // Comparisons for sorting lists of contracts (a - b of the key; a missing b gives 1, a missing a
  // -1). Equal names order by the templates' minAudienceBase (1 when a's is larger, else 0); equal
  // keys of the others by the titles (1 when a's sorts after b's, else 0).
  static int32_t SortByName(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t SortByClassification(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t SortByProfit(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t SortByMinAudience(const ObjectPtr& a, const ObjectPtr& b);
  // The minimum audience divided by the target group's population share.
  static int32_t SortByMinAudienceRelative(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t SortByDaysLeft(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t SortBySpotsToSend(const ObjectPtr& a, const ObjectPtr& b);

  // Triggers "adContract.onSetSpotsSent" (at once, no data) when n differs; whether it did.
  virtual bool SetSpotsSent(int32_t n);
  // An infomercial's revenue per viewer: the infomercial revenue / 1000, worn off with the
  // template's topicality down to 10 %; 0 when infomercials are not allowed.
  virtual float GetPerViewerRevenueForPlayer(int32_t playerID);
  virtual float GetPerViewerRevenue();
  virtual int32_t GetBlocks() const;
  // False (changing nothing) when owner already owns it or, unless forced, it is not signable for
  // owner. Otherwise owner, the five figures and the day (-1: today) are stored.
  virtual bool Sign(int32_t owner, int32_t day = -1, bool force = false);
  // Not signed, and the player's average image reaches the minimum image.
  virtual bool IsAvailableToSign(int32_t playerID);
  // A player owns it and it has a signing day.
  virtual bool IsSigned() const;
  virtual bool IsCompleted() const;
  virtual bool IsFailed() const;
  // value (the template's minAudienceBase when not >= 0) x the developer factor, held in 0 .. 1.
  virtual float GetMinAudiencePercentage(float value = -1.0f) const;
  virtual float GetRawQualityForPlayer(int32_t playerID);
  virtual float GetRawQuality();
  virtual float GetQualityForPlayer(int32_t playerID);
  virtual float GetQuality();
  virtual bool IsInfomercialAllowed() const;
  // Fail and Finish book on the owner's finance book of the day of time, set stateTime and the
  // state, and make the template forget the contract. Finish books only while running (so a second
  // Finish pays nothing but releases again); Fail does not look at the state.
  virtual void Fail(int64_t time);
  virtual void Finish(int64_t time);
  virtual int32_t GetProfitForPlayer(int32_t playerID, bool invalidate);
  virtual int32_t GetProfit(int32_t playerID = -1);
  virtual int32_t GetInfomercialProfitForPlayer(int32_t playerID, bool invalidate);
  virtual int32_t GetInfomercialProfit(int32_t playerID = -1);
  virtual int32_t GetPenaltyForPlayer(int32_t playerID, bool invalidate);
  virtual int32_t GetPenalty(int32_t playerID = -1);
  // 0 for a base of 0; a base below the maximum as it is; above it damped towards the maximum by
  // the influence (0 leaves it).
  static double GetCPM(double baseCPM, double maxCPM, double influence);
  // The price of one spot for the player (a fixed price: of all spots); see above.
  virtual int32_t CalculatePricesForPlayer(float baseValue, int32_t playerID, int32_t priceType);
  // audience < 0: the player's reach (the average reach for ids below 1).
  virtual int32_t GetRawMinAudienceForPlayer(int32_t playerID, bool getTotalAudience, int32_t audience = -1);
  virtual int32_t GetRawMinAudience(int32_t playerID = -1, bool getTotalAudience = false);
  virtual int32_t GetMinAudienceForPlayer(int32_t playerID, bool invalidate);
  virtual int32_t GetMinAudience(int32_t playerID = -1);
  virtual int32_t GetTotalRawMinAudienceForPlayer(int32_t playerID);
  virtual int32_t GetTotalRawMinAudience(int32_t playerID = -1);
  virtual int32_t GetTotalMinAudienceForPlayer(int32_t playerID, bool invalidate);
  virtual int32_t GetTotalMinAudience();

  // Deadlines, in game days and game seconds. An unsigned contract counts from today.
  // daysToFinish for an unsigned contract; else daysToFinish + daySigned - currentDay (-1: today):
  // 0 on the last day, negative after it.
  virtual int32_t GetDaysLeft(int32_t currentDay = -1);
  // The start of the day after the last day.
  virtual int64_t GetEndTime();
  // The start of the signing day; now for an unsigned contract.
  virtual int64_t GetStartTime();
  virtual int64_t GetTimeLeft(int64_t time = -1);
  // 0 for an unsigned contract; else the part of the running time gone at time (-1: now).
  virtual float GetTimeGonePercentage(int64_t time = -1);
  virtual std::shared_ptr<TAdContractBase> GetBase() const;
  virtual bool isSuccessful() const;
  // Spots to send / spots; 0 for a contract of no spots.
  virtual float GetSpotsToSendPercentage() const;
  virtual int32_t GetSpotsToSend() const;
  virtual void SetSpotsPlanned(int32_t n);
  virtual int32_t GetSpotsPlanned() const;
  virtual int32_t GetSpotsSent() const;
  virtual int32_t GetSpotCount() const;
  virtual int32_t GetDaysToFinish() const;
  virtual float GetMinImage() const;
  virtual bool IsLimitedToTargetGroup(int32_t mask) const;
  // The template's group, or 0 when the minimum audience share is 0.
  virtual int32_t GetLimitedToTargetGroup() const;
  // Localized names: "TARGETGROUP_NONE" for no group, else the groups' texts joined by ", "; the
  // genre's and the flags' texts ("" for none). A negative argument means the contract's own.
  virtual String GetLimitedToTargetGroupString(int32_t mask = -1) const;
  virtual int32_t GetLimitedToGenre() const;
  virtual String GetLimitedToGenreString(int32_t genre = -1) const;
  virtual int32_t GetLimitedToProgrammeFlag() const;
  virtual String GetLimitedToProgrammeFlagString(int32_t flags = -1) const;

  // The data sheet (adcontractsheet.h). showMode 0 means 4 (advertisement); while an Alt key is
  // held 2 becomes 4 and anything else 2 (infomercial).
  virtual void ShowSheet(int32_t x, int32_t y, int32_t align, int32_t showMode, int32_t forPlayerID);
  virtual void ShowInfomercialSheet(int32_t x, int32_t y, int32_t align, int32_t forPlayerID);
  virtual void ShowAdvertisementSheet(int32_t x, int32_t y, int32_t align, int32_t forPlayerID);

  // Values the computer player weighs contracts by; every division by a count of 0 gives 0.
  virtual float GetAttractiveness() const;
  virtual void SetAttractiveness(float value);
  // (profit + penalty) div spots.
  virtual float GetFinanceWeight();
  // Time left div spots, and div the spots still to send.
  virtual float GetPressure();
  virtual float GetCurrentPressure();
  // 0 after the deadline; else time gone^3 x the share of spots to send x the spots to send.
  virtual float GetAcuteness();
  // The spots to send today to make the deadline: 0 when none remain or the deadline has passed,
  // 1 with three or more days to go, else the spots divided by the days, rounded up.
  virtual int32_t SendMinimalBlocksToday();

 private:
  // The owner for a player id below 0.
  int32_t PlayerOrOwner(int32_t playerID) const { return playerID < 0 ? owner : playerID; }
  // The stored figure when the cache rule allows it, else compute().
  template <class Compute>
  int32_t Cached(int32_t stored, int32_t playerID, bool invalidate, Compute compute);
  // A price multiplied by the spot count, then by the developer factor of GameRules().devConfig
  // when the registry holds "DEV_CONFIG".
  int32_t ScaledPrice(float baseValue, int32_t playerID, int32_t priceType, StringView devKey);
  // Runs the template's effects of the two triggers for a first broadcast (flag) and every one.
  void RunEffects(const std::shared_ptr<TData>& data, bool firstTime, int32_t flag, StringView firstTrigger,
                  StringView trigger);
  // The ending of Finish and Fail: the event, the profit or the penalty booked on the owner's book
  // of the day of time, stateTime and the state.
  void End(int64_t time, StringView trigger, bool finished);
};

using AdContractPtr = std::shared_ptr<TAdContract>;

// Whether a minimum image (a share, 0 .. 1) lies above a channel's average image (0 .. 100) by more
// than float noise: the test of signing and of the sheet's image warning.
bool IsImageBelowMinimum(float minImage, float averageImage);

void InitModuleAdContract();
