// Programme licences: the tradeable right to broadcast one programme. A licence wraps a programme
// data object and adds what belongs to the right: its kind (single, episode, series, collection,
// franchise), the tree of sub-licences of a series or collection, licence flags for trading and
// the return to the pool, broadcast limits and time slots, the owner, planning marks, broadcast
// statistics per owner and the price for a player.
//
//   auto series = std::make_shared<TProgrammeLicence>();
//   series->licenceType = ZVRProgrammeLicenceType::SERIES;
//   series->SetData(header);
//   series->AddSubLicence(episode, 4);          // positions 0 to 3 stay empty
//   GetProgrammeLicenceCollection().AddAutomatic(series, true);
//   series->GetQuality();                       // the episodes' sum / 5 positions
//   series->Buy(1);                             // pays through player 1's book of today
//   series->GiveBackToLicencePool();            // owner -1, pool flags, one event per licence
//
// The single rule: a licence without a filled sub-licence position that has data answers every
// content question from its data (a "single", episodes included); any other licence answers as a
// header from its filled sub-licences, recursively (a licence with neither answers as an empty
// header: sums and counts 0, "any" false, "every" true). Empty positions are skipped everywhere.
// A few operations decide on the number of filled positions alone; their comments say so.
//
// Ownership of the tree: a header holds its sub-licences; a sub-licence names its parent only by
// parentLicenceGUID and finds it through the licence collection. AddSubLicence refuses a licence
// that would hold its own holder, so no tree forms a cycle (walks such as SetOwner end).
//
// Prices are computed in single precision: a header's sum of sub-licence prices is multiplied by
// 0.9f, then by the "price" and "auctionPrice" modifiers and (unless IGNORE_PLAYERDIFFICULTY) the
// player's difficulty factor, and lifted to the grid of TFunctions::RoundToBeautifulValue.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "game/base/gameconstants.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/broadcastmaterialsource.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/content/programmedata.h"

class TProgrammeLicence;
using ProgrammeLicencePtr = std::shared_ptr<TProgrammeLicence>;
using ProgrammeLicenceList = std::vector<ProgrammeLicencePtr>;

class TProgrammeLicence : public TBroadcastMaterialSource {
  ZEVRA_TYPE(TProgrammeLicence, TBroadcastMaterialSource)

  // The share of its sub-licences' prices a header costs.
  static constexpr float HEADER_PRICE_SHARE = 0.9f;

  // Free; read and written only through GetAttractiveness and SetAttractiveness.
  float attractiveness = -1.0f;
  // The programme; for a series or collection the header's own data.
  ProgrammeDataPtr data;
  // Absolute hours (day x 24 + hour) at which the latest planned broadcast ends, as a programme
  // and as a trailer; -1 when not planned.
  int32_t latestPlannedEndHour = -1;
  int32_t latestPlannedTrailerHour = -1;
  // ZVRProgrammeLicenceType.
  int32_t licenceType = 0;
  // The GUID of the parent licence; empty without a parent.
  String parentLicenceGUID;
  // The sub-licences by position; a position may be empty (null).
  ProgrammeLicenceList subLicences;
  // Explicit episode number; 0 or less: derived from the position in the parent.
  int32_t episodeNumber = -1;
  // One statistic per owner number, made on demand.
  std::vector<std::shared_ptr<TBroadcastStatistic>> broadcastStatistics;
  // ZVRProgrammeLicenceFlag bits.
  int32_t licenceFlags = ZVRProgrammeLicenceFlag::TRADEABLE;
  // Free additional values; null when none.
  std::shared_ptr<TData> extra;

  // "broadcastmaterialsource-programmelicence-" + id.
  String GenerateGUID() const override;

  virtual int32_t GetReferenceID() const;
  // Comparators of list sorts (arguments that are no licences sort first). By lower-cased title,
  // equal titles by GUID (1 when a's is greater, else 0); by topicality ascending, then by name;
  // by the data's blocks ascending when both have data, else by name.
  static int32_t SortByName(const Value& a, const Value& b);
  static int32_t SortByTopicality(const Value& a, const Value& b);
  static int32_t SortByBlocks(const Value& a, const Value& b);

  // Any bit of flag set in licenceFlags.
  virtual bool hasLicenceFlag(int32_t flag) const;
  virtual void setLicenceFlag(int32_t flag, bool enable);
  virtual void SetData(const ProgrammeDataPtr& value);
  virtual ProgrammeDataPtr GetData() const;
  // The data's modifier; a licence with a parent whose data has none asks the parent.
  virtual std::shared_ptr<TAudience> GetTargetGroupAttractivityMod() const;

  // Tree. Slots count positions, Count the filled ones, CountTotal the leaves (a filled position
  // counts max(1, its own total)).
  virtual int32_t GetSubLicenceSlots() const;
  virtual int32_t GetSubLicenceCount() const;
  virtual int32_t GetSubLicenceCountTotal() const;
  // Without positions the data's release time; otherwise the earliest sub-licence release that is
  // still ahead of the world clock, -1 when none is.
  virtual int64_t GetNextReleaseTime() const;
  // The filled positions in order.
  virtual ProgrammeLicenceList GetSubLicences() const;
  // Null for an empty position or one outside the slots.
  virtual ProgrammeLicencePtr GetSubLicenceAtIndex(int32_t index) const;
  // Makes this licence the parent (and, for a series with data on both sides, the header data the
  // parent of the sub-licence's data). Index -1 appends; an empty position is filled in place; an
  // occupied one (or one beyond the end, after empty positions up to it) is inserted at, moving
  // the later positions back. False, changing nothing, for a null licence, for this licence itself
  // and for a licence that holds this one somewhere in its tree: a tree never holds a cycle.
  virtual bool AddSubLicence(const ProgrammeLicencePtr& licence, int32_t index = -1);
  // The statistic of the owner number (below 0: the current owner, at least 0); made when missing.
  // An owner beyond the player id bound is refused with a logged error and null.
  virtual std::shared_ptr<TBroadcastStatistic> GetBroadcastStatistic(int32_t index = -1);
  // Stores the statistic under the current owner (0 for nobody); true, false for an owner beyond
  // the player id bound (logged).
  virtual bool SetBroadcastStatistic(const std::shared_ptr<TBroadcastStatistic>& statistic);
  // Back to the pool (owner -1) with the pool flags applied: LICENCEPOOL_REMOVES_TRADEABILITY
  // clears TRADEABLE; a used-up limit is refilled with LICENCEPOOL_REFILLS_BROADCASTLIMITS, else
  // TRADEABLE is cleared; LICENCEPOOL_REFILLS_TOPICALITY restores the data's topicality. Then every
  // sub-licence in turn, then "ProgrammeLicence.onGiveBackToLicencePool" (sender: the licence).
  virtual bool GiveBackToLicencePool();
  // False without data, else the data's product type test.
  virtual bool isProgrammeType(int32_t type) const;
  virtual bool isLive() const;
  virtual bool isSeries() const;
  virtual bool isEpisode() const;
  virtual bool isSingle() const;
  virtual bool isCollection() const;
  virtual int32_t GetLicenceType() const;
  // A header: every sub-licence, and at least one.
  virtual bool IsTVDistribution() const;
  virtual bool IsCustomProduction() const;
  // The data's TV outcome is -1 (a header: any sub-licence's).
  virtual bool ContainsUnknownTVOutcome() const;
  // Without filled positions GetBroadcastLimit; else the least / greatest over the leaves.
  virtual int32_t GetSublicenceBroadcastLimitMin() const;
  virtual int32_t GetSublicenceBroadcastLimitMax() const;
  // Without filled positions 0; else the sub-licences exceeding their limit.
  virtual int32_t GetSublicenceExceedingBroadcastLimitCount() const;
  virtual bool IsVisible() const;
  // A single: TRADEABLE, and no custom production that was never broadcast. A header: every
  // sub-licence (its own flag is not consulted).
  virtual bool IsTradeable();
  // Sold through the owner's book of today at the owner's price; then owner -1. False when not
  // tradeable or the owner has no book.
  virtual bool Sell();
  // Paid through the player's book of today, then the player owns the tree. False without a book
  // or when the payment is refused (nothing changes). Tradeability and the current owner are the
  // caller's to check.
  virtual bool Buy(int32_t playerID);
  // Without a parent the licence itself; else the collection's licence of that GUID (null when
  // none).
  virtual ProgrammeLicencePtr GetParentLicence();
  // The first position holding that very licence; -1 when none (and for null).
  virtual int32_t GetSubLicencePosition(const ProgrammeLicencePtr& licence) const;
  // The parent's sub-licence after this one: position p + 1 while p + 1 is below the parent's
  // filled count, else position 0. Null without a parent.
  virtual ProgrammeLicencePtr GetNextSubLicence();
  // The same walk over the parent's positions, the first filled and available one; null when none.
  virtual ProgrammeLicencePtr GetNextAvailableSubLicence();
  // 1 without a parent; else episodeNumber when above 0; else the position in the parent + 1.
  virtual int32_t GetEpisodeNumber();
  // The parent's filled count (the licence's own without a parent).
  virtual int32_t GetEpisodeCount();
  // A header: every sub-licence.
  virtual bool isReleased() const;

  // Planning marks of the programme plan: a value below 0 resets, others raise the mark.
  virtual void setPlanned(int32_t latestHour);
  virtual void setTrailerPlanned(int32_t latestHour);
  virtual bool isPlanned() const;
  // A header: any sub-licence.
  virtual bool isProgrammePlanned() const;
  virtual bool isTrailerPlanned() const;

  // The main genre; a header without a data genre of 0 or more takes the genre most sub-licences
  // have (ties to the lower value, 0 without sub-licences).
  virtual int32_t GetGenre() const;
  // Ascending, each once (see the header's rule in the source).
  virtual std::vector<int32_t> GetGenres() const;
  virtual std::vector<int32_t> GetSubGenres() const;
  // "" without data; else the data's text of GetGenre (the argument is not used; callers pass -1).
  virtual String GetGenreString(int32_t genre = -1) const;
  // The line under the title of the data sheet: the genre, in bold when the culture flag or other
  // sub-genres follow it, comma-separated.
  virtual String GetGenresLine() const;
  virtual bool HasDataFlag(int32_t flag) const;
  // A single: the licence's own flags and broadcast flags and the data's flags; a header: the OR
  // over its sub-licences.
  virtual int32_t GetFlags() const;
  virtual int32_t GetBroadcastFlags() const;
  virtual int32_t GetDataFlags() const;

  // Content figures: a header's value is the sub-licences' sum / slots (0 without positions).
  virtual float GetQuality();
  virtual float GetQualityRaw();
  // Decided on the filled count: the data's value (0 without data), else the sub-licences' sum /
  // slots.
  virtual float GetSpeed() const;
  virtual float GetReview() const;
  // Decided on the filled count: the mean of the sub-licences' values above 0 (0 when none is).
  virtual float GetOutcome() const;
  // The same, but a header whose data has a TV outcome of 0 or more answers with it.
  virtual float GetOutcomeTV() const;
  // Blocks of one broadcast: 1 for an advertisement; a header the rounded mean per leaf.
  virtual int32_t GetBlocks(int32_t broadcastType = 0) const;
  // Blocks of all broadcasts: 1 for an advertisement; a header the sub-licences' sum.
  virtual int32_t GetBlocksTotal(int32_t broadcastType = 0) const;
  virtual float GetRelativeTopicality();

  // The price for the player (see the opening comment); GetPrice gives the same.
  virtual int32_t GetPriceForPlayer(int32_t playerID);
  virtual int32_t GetPrice(int32_t playerID);
  // The same on the data's old price.
  virtual int32_t GetPriceForPlayerOld(int32_t playerID);
  virtual int32_t GetPriceOld(int32_t playerID);
  virtual float GetAttractiveness() const;
  virtual void SetAttractiveness(float value);
  // The owner's price divided by the total blocks (at least 1); broadcastType 0 is PROGRAMME.
  virtual int32_t GetPricePerBlock(int32_t broadcastType = 0);
  // 1 to 5 from the data's quality; a header the sub-licences' levels summed and divided by the
  // slots (1 without positions).
  virtual int32_t GetQualityLevel();

  // The data sheet (licencesheet.h) of the licence used as broadcastType (0: PROGRAMME): the
  // programme card, or for ADVERTISEMENT the trailer card; while an Alt key is held the two swap.
  // playerID -1 is the owner. Other types draw nothing.
  virtual void ShowSheet(int32_t x, int32_t y, int32_t align, int32_t broadcastType, int32_t playerID,
                         const std::shared_ptr<TData>& extraData);
  // Both return 0.
  virtual int32_t ShowProgrammeSheet(int32_t x, int32_t y, int32_t align, int32_t playerID,
                                     const std::shared_ptr<TData>& extraData);
  virtual int32_t ShowTrailerSheet(int32_t x, int32_t y, int32_t align, int32_t playerID,
                                   const std::shared_ptr<TData>& extraData);

  // The owner of the whole tree; a change drops the old owner's trailer bonus of the data.
  void SetOwner(int32_t value) override;
  // The licence's own text when it has one (or no data), else the data's.
  String GetTitle() override;
  String GetDescription() override;
  // On GetFlags and GetBroadcastFlags: any bit of flag.
  bool hasFlag(int32_t flag) const override;
  bool hasBroadcastFlag(int32_t flag) const override;
  // The data's count; a header the sub-licences' sum / filled count, rounded up.
  int32_t GetTimesBroadcasted(int32_t playerID = -1) const override;
  // For programmes: within the time slot (the last block starting by its end) and, for a live
  // programme, at its release hour (the exact-live rule on) or not before it (off).
  bool CanBroadcastAtTime(int32_t broadcastType, int32_t day, int32_t hour) override;
  // The greatest of its own maximum and the sub-licences'.
  int32_t GetBroadcastLimitMax() const override;
  // A single: its own limit when 1 or more, else the data's; a header: the sub-licences' greatest.
  int32_t GetBroadcastLimit() const override;
  // Without filled positions the HAS_BROADCAST_LIMIT flag; else any sub-licence.
  bool HasBroadcastLimit() const override;
  // A single: the data exceeds its limit, or no broadcasts left under a limit. A header: every
  // sub-licence exceeds.
  bool isExceedingBroadcastLimit() const override;
  // The licence's own bound when set (or without data), else the data's.
  int32_t GetBroadcastTimeSlotStart() const override;
  int32_t GetBroadcastTimeSlotEnd() const override;
  // A single: its own or the data's slot; a header: any sub-licence.
  bool HasBroadcastTimeSlot() const override;
  float GetMaxTopicality() override;
  // The data's trailer topicality (0 without data).
  float GetAdTopicality() override;
  float GetTopicality() override;
  // Never for a header; else controllable and available.
  bool IsNewBroadcastPossible() override;
  // False when the data is unavailable or the limit exceeded; else not NOT_AVAILABLE.
  bool IsAvailable() override;
  // False with NOT_CONTROLLABLE; else true without data, or the data's answer.
  bool IsControllable() const override;
  // A programme broadcast uses up one of the broadcasts left. Returns 1.
  int32_t doFinishBroadcast(int32_t playerID, int32_t broadcastType) override;

 private:
  // Neither a filled position nor data; see the single rule.
  bool AnswersFromData() const;
  // The price from a single's data price or a header's sub-licence prices (old or current).
  int32_t ComputePrice(int32_t playerID, bool old);
  // The sum over the filled positions of value, divided by the slots (0 without slots).
  template <class Getter>
  float MeanPerSlot(Getter value) const;
  // Whether any / every filled sub-licence passes.
  template <class Test>
  bool AnySubLicence(Test test) const;
  template <class Test>
  bool EverySubLicence(Test test) const;
  // The mean of the sub-licences' positive values as the outcomes count it.
  template <class Getter>
  float PositiveMean(Getter value) const;
  // The OR of the filled sub-licences' bit sets.
  int32_t BitsOfSubLicences(int32_t (TProgrammeLicence::*bits)() const) const;
  // Position p + i of the parent's walk (p + i while below n, else 0).
  static int32_t WalkPosition(int32_t p, int32_t i, int32_t n);
  // Whether licence is this one or lies below it.
  bool HoldsInTree(const TProgrammeLicence* licence) const;
};

// Registers TProgrammeLicence; then the filters and the licence collection.
void InitModuleProgrammeLicence();
