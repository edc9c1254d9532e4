// Every player's programme plan: for each hour of the game which programme runs (minutes 5 to 54),
// which advertisement runs (minutes 55 to 59) and which news show runs (minutes 0 to 4), the three
// news slots from which the hour's news show is made, slot locks, and the hourly broadcast cycle
// that runs the plan through the broadcast manager.
//
//   auto plan = std::make_shared<TPlayerProgrammePlan>()->Create(1);   // stored in the collection
//   plan->AddObject(programme, ZVRBroadcastMaterialType::PROGRAMME, 10, 22, true);  // day 10, 22:00
//   plan->GetProgramme(11, 0);           // a three-block programme still runs at day 11, 0:00
//   plan->GetObjectStartHour(ZVRBroadcastMaterialType::PROGRAMME, 11, 0);           // 10 * 24 + 22
//
// Time. A plan hour is day x 24 + hour. Operations taking (day, hour) normalise it with FixDayHour
// first: a day below 0 is today, an hour of -1 the current hour, any other hour folds into the
// day (25 is the next day's hour 1). The arrays start at the first hour of the day before the
// start day (GetArrayIndex / GetHourFromArrayIndex), and a material stands only at the index of
// its first hour: the later hours it covers (its GetBlocks) hold no entry. Any int32 day and hour
// is answered: plan hours are computed in 64 bits, a day folded past the last int32 day becomes
// that day's hour 23, hours after the plan's end hold nothing, a placement must end within the
// int32 plan hours, and a slot list (GetObjectSlotsInTimeSpan) of more than a million hours is
// refused with an error.
//
// Placing (AddObject, SetProgrammeSlot, SetAdvertisementSlot) checks the owner, control, the
// source's availability and, when asked, that every covered hour is still modifiable: in the
// future, or the current hour while its phase has not begun (news show before minute 1,
// programme before minute 5, advertisement before minute 55), not locked (a type 0 lock or a lock
// of a component bit), and not covered by an uncontrollable material. What the placement covers
// is removed first and announced in "removedObjects" of "programmeplan.addObject". A material that
// stands elsewhere in the plan moves: its old entry goes first (with "programmeplan.removeObject"),
// and with the check its former place must be modifiable as well. A programme's licence keeps its
// planned-until marks, an advertisement's contract its planned spots, in step with every
// placement and removal. The events (the plan as sender): "programmeplan.addObject",
// "programmeplan.removeObject", "programmeplan.removeObjectInstances", "programmeplan.SetNews",
// "programmeplan.RemoveNews".
//
// A programme is a material whose source is a programme licence, an advertisement one whose source
// is an ad contract (ProgrammeLicenceOf, AdContractOf); placed in the other kind's slot they run
// as a trailer and as an infomercial.
//
// The broadcast cycle: for each game minute, LogInCurrentBroadcast on every player's plan, then
// CalculateCurrentBroadcastAudience once, then InformCurrentBroadcast on every plan. Only the
// minutes 0, 4, 5, 54, 55 and 59 do anything; each phase ends in one event with the data
// "broadcastMaterial", "broadcastedAsType", "day", "hour", "minute":
//
//   minute  kind  event ("(e)": also for an empty slot)
//   0       16    broadcasting.common.BeginBroadcasting
//   4       16    broadcasting.common.FinishBroadcasting
//   5       2     broadcasting.common.BeginBroadcasting (first block, e), ...ContinueBroadcasting
//   54      2     broadcast.common.FinishBroadcasting (last block, e), broadcast.common.BreakBroadcasting
//   55      4     broadcasting.common.BeginBroadcasting (first block, e), ...ContinueBroadcasting
//   59      4     broadcast.common.FinishBroadcasting (last block, e), broadcast.common.BreakBroadcasting
//
// InitModuleProgrammePlan installs BroadcastLink::GetProgrammePlan (game/base/worldlinks.h) and the
// information providers "programmeplan", "worldtime" and "stationmap".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/containers.h"

class TAdContract;
class TBroadcastMaterial;
class TBroadcastMaterialSource;
class TProgrammeLicence;

using PlanMaterialPtr = std::shared_ptr<TBroadcastMaterial>;
using PlanMaterialList = std::vector<PlanMaterialPtr>;

// The licence behind a programme (also one run as a trailer); none for any other material.
std::shared_ptr<TProgrammeLicence> ProgrammeLicenceOf(const PlanMaterialPtr& material);
// The contract behind an advertisement (also one run as an infomercial); none for any other.
std::shared_ptr<TAdContract> AdContractOf(const PlanMaterialPtr& material);

class TPlayerProgrammePlan : public TObject {
  ZEVRA_TYPE(TPlayerProgrammePlan, TObject)

  static constexpr int32_t LOCK_TYPE_COMMON = 0;
  static constexpr int32_t LOCK_TYPE_TEMPORARY = 1;
  static constexpr int32_t LOCK_TYPE_THIRDPARTY = 2;
  static constexpr int32_t LOCK_TYPE_BOSS = 4;
  static constexpr int32_t LOCK_TYPE_GOVERNMENT = 8;
  static constexpr int32_t LOCK_TYPE_COUNT = 5;

  // Slots by array index; empty entries are null.
  PlanMaterialList programmes;
  // News slots 0, 1, 2.
  PlanMaterialList news = PlanMaterialList(3);
  PlanMaterialList newsShow;
  PlanMaterialList advertisements;
  // Lock keys ("planHour_slotType_lockType") to nothing.
  std::shared_ptr<TMap> lockedSlots = std::make_shared<TMap>();
  int32_t owner = 0;
  // The last planned day, -1 when it is to be computed (not saved).
  int32_t _daysPlanned = -1;

  // ---- Plan, time and slot arrays ----
  // Sets the owner and stores the plan in the collection under that id; returns the plan.
  virtual std::shared_ptr<TPlayerProgrammePlan> Create(int32_t playerID);
  // Empties the three slot arrays, gives three empty news slots; locks stay.
  virtual void Initialize();
  virtual int32_t getSkipHoursFromIndex() const;
  virtual int32_t GetArrayIndex(int32_t planHour) const;
  virtual int32_t GetHourFromArrayIndex(int32_t index) const;
  // The plan on the console, one line per hour with a programme or an advertisement.
  virtual void printOverview();
  static void FixDayHour(int32_t& day, int32_t& hour);
  // The slot array of the kind; a new empty array for any other kind.
  virtual PlanMaterialList GetObjectArray(int32_t slotType);
  // Stores the material (none clears) at the index, the array grown to index + its blocks; a
  // negative index raises "[ERROR] SetObjectArrayEntry: arrayIndex is negative".
  virtual int32_t SetObjectArrayEntry(const PlanMaterialPtr& material, int32_t slotType, int32_t index);
  virtual int32_t ResizeObjectArray(int32_t slotType, int32_t length);

  // ---- Locks and modifiability ----
  virtual int32_t LockSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType);
  virtual int32_t UnlockSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType);
  virtual bool BelongsToLockedSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType);
  virtual bool BelongsToModifiyableSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType);
  virtual bool IsLockedSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType);
  virtual bool IsLockedBroadcastMaterial(const PlanMaterialPtr& material, int32_t lockType);
  // Removes the keys of hours before today (and keys without "_"); 1.
  virtual int32_t RemoveObsoleteSlotLocks();
  virtual bool BelongsToOccupiedSlotWithSourceBroadcastFlags(int32_t slotType, int32_t day, int32_t hour,
                                                             int32_t flags);
  virtual bool BelongsToOccupiedSlotWithUncontrollableBroadcast(int32_t slotType, int32_t day, int32_t hour);
  virtual bool IsModifyableSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType,
                                int32_t currentDay, int32_t currentHour, int32_t currentMinute);
  static bool IsUseableTimeSlot(int32_t slotType, int32_t day, int32_t hour, int32_t currentDay,
                                int32_t currentHour, int32_t currentMinute);

  // ---- Covering materials ----
  virtual PlanMaterialPtr GetObjectAtIndex(int32_t slotType, int32_t index);
  // The material covering the hour, none when nothing does.
  virtual PlanMaterialPtr GetObject(int32_t slotType, int32_t day, int32_t hour);
  // The block (from 1) of the covering material the hour is; -1 when nothing covers it.
  virtual int32_t GetObjectBlock(int32_t slotType, int32_t day, int32_t hour);
  // The materials whose first hour lies in the span (both ends inclusive), in time order; with
  // includeStartingEarlier the one covering the start too; with onlyOwnMaterialType only materials
  // of the slot's own kind.
  virtual PlanMaterialList GetObjectsInTimeSpan(int32_t slotType, int32_t dayStart, int32_t hourStart,
                                                int32_t dayEnd, int32_t hourEnd, bool includeStartingEarlier,
                                                bool onlyOwnMaterialType);
  // One entry per hour of the span: the covering material or null.
  virtual PlanMaterialList GetObjectSlotsInTimeSpan(int32_t slotType, int32_t dayStart, int32_t hourStart,
                                                    int32_t dayEnd, int32_t hourEnd);
  // The first (last with fromEnd) entry of the span with the material's reference id.
  virtual PlanMaterialPtr ObjectPlannedInTimeSpan(const PlanMaterialPtr& material, int32_t slotType,
                                                  int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                                  int32_t hourEnd, bool fromEnd);
  virtual int32_t GetObjectLatestStartHour(const PlanMaterialPtr& material, int32_t slotType,
                                           int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                           int32_t hourEnd);
  virtual int32_t GetBroadcastMaterialSourceProgrammedCountInTimeSpan(const ObjectPtr& source,
                                                                      int32_t slotType, int32_t dayStart,
                                                                      int32_t hourStart, int32_t dayEnd,
                                                                      int32_t hourEnd);
  // The plan hour at which the covering material starts; -1 when nothing covers the hour.
  virtual int32_t GetObjectStartHour(int32_t slotType, int32_t day, int32_t hour);

  // ---- Placing and removing ----
  virtual int32_t AddObject(const PlanMaterialPtr& material, int32_t slotType, int32_t day, int32_t hour,
                            bool checkModifyable);
  // The removed material, or none; no material: the one covering the hour.
  virtual PlanMaterialPtr RemoveObject(PlanMaterialPtr material, int32_t slotType, int32_t day, int32_t hour,
                                       bool checkModifyable);
  // Removes every placement of the material's reference from the present on (time -1: now).
  virtual int32_t RemoveObjectInstances(const PlanMaterialPtr& material, int32_t slotType, double time,
                                        bool removeCurrentRunning);
  // 1 placeable, 0 none or not the owner's, -1 not at that time, -2 occupied.
  virtual int32_t ObjectPlaceable(const PlanMaterialPtr& material, int32_t slotType, int32_t day,
                                  int32_t hour);
  // Repairs entries whose own place does not match their slot, from the current hour on.
  virtual int32_t RemoveBrokenObjects();
  virtual int32_t GetDaysPlanned();

  // ---- Programmes ----
  virtual int32_t GetProgrammeStartHour(int32_t day, int32_t hour);
  virtual int32_t GetProgrammeBlock(int32_t day, int32_t hour);
  virtual bool RemoveProgramme(const PlanMaterialPtr& material, int32_t day, int32_t hour);
  virtual bool ForceRemoveProgramme(const PlanMaterialPtr& material, int32_t day, int32_t hour);
  virtual bool _RemoveProgramme(PlanMaterialPtr material, int32_t day, int32_t hour, bool force);
  virtual int32_t RemoveProgrammeInstancesByLicence(const std::shared_ptr<TProgrammeLicence>& licence,
                                                    bool removeCurrentRunning);
  virtual int32_t RemoveProgrammeInstances(const PlanMaterialPtr& material, bool removeCurrentRunning);
  // The licence's planned-until marks from the plan.
  virtual int32_t RecalculatePlannedProgramme(const PlanMaterialPtr& programme, int32_t day, int32_t hour);
  virtual PlanMaterialPtr GetProgramme(int32_t day, int32_t hour);
  virtual PlanMaterialList GetRealProgrammesInTimeSpan(int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                                       int32_t hourEnd, bool includeStartingEarlier);
  virtual PlanMaterialList GetProgrammesInTimeSpan(int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                                   int32_t hourEnd, bool includeStartingEarlier);
  virtual PlanMaterialList GetProgrammeSlotsInTimeSpan(int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                                       int32_t hourEnd);
  virtual int32_t ProgrammePlannedInTimeSpan(const PlanMaterialPtr& material, int32_t dayStart,
                                             int32_t hourStart, int32_t dayEnd, int32_t hourEnd);
  virtual int32_t SetProgrammeSlot(const PlanMaterialPtr& material, int32_t day, int32_t hour);
  virtual int32_t ProgrammePlaceable(const PlanMaterialPtr& material, int32_t day, int32_t hour);
  // The placements of the reference that start on the day (-1: today; up to the current hour
  // without wholeDay); with includeYesterday one still running from yesterday counts too.
  virtual int32_t GetBroadcastMaterialInPlanCount(int32_t referenceID, int32_t day, bool wholeDay,
                                                  bool includeYesterday, int32_t slotType);

  // ---- Advertisements ----
  virtual int32_t GetAdvertisementStartHour(int32_t day, int32_t hour);
  virtual int32_t GetAdContractLatestStartHour(const ObjectPtr& contract, int32_t dayStart, int32_t hourStart,
                                               int32_t dayEnd, int32_t hourEnd);
  virtual int32_t GetAdvertisementBlock(int32_t day, int32_t hour);
  virtual int32_t GetAdvertisementsSent(const std::shared_ptr<TAdContract>& contract, int32_t day,
                                        int32_t hour, bool flag);
  virtual int32_t GetAdvertisementsPlanned(const std::shared_ptr<TAdContract>& contract, int32_t fromHour,
                                           int32_t toHour, bool includeSent);
  virtual int32_t GetAdvertisementsCount(const std::shared_ptr<TAdContract>& contract, int32_t day,
                                         int32_t hour, bool excludeFailed, bool countAll);
  virtual bool RemoveAdvertisement(PlanMaterialPtr material, int32_t day, int32_t hour);
  virtual int32_t RemoveAdvertisementInstances(const PlanMaterialPtr& material, bool removeCurrentRunning);
  virtual PlanMaterialPtr GetAdvertisement(int32_t day, int32_t hour);
  // The covering advertisement, none for a trailer.
  virtual PlanMaterialPtr GetRealAdvertisement(int32_t day, int32_t hour);
  virtual PlanMaterialList GetRealAdvertisementsInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                           int32_t dayEnd, int32_t hourEnd,
                                                           bool includeStartingEarlier);
  virtual PlanMaterialList GetAdvertisementSlotsInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                           int32_t dayEnd, int32_t hourEnd);
  virtual PlanMaterialList GetAdvertisementsInTimeSpan(int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                                       int32_t hourEnd, bool includeStartingEarlier);
  virtual int32_t AdvertisementPlannedInTimeSpan(const PlanMaterialPtr& material, int32_t dayStart,
                                                 int32_t hourStart, int32_t dayEnd, int32_t hourEnd);
  virtual int32_t SetAdvertisementSlot(const PlanMaterialPtr& material, int32_t day, int32_t hour);
  virtual int32_t AdvertisementPlaceable(const PlanMaterialPtr& material, int32_t day, int32_t hour);
  virtual int32_t GetNextAdvertisementSpotNumber(const std::shared_ptr<TAdContract>& contract);

  // ---- News slots and the news show ----
  virtual int32_t SetNewsByGUID(StringView guid, int32_t slot);
  // Pays for the news and stores it in the slot (0 to 2), taking it out of the player's collection.
  virtual int32_t SetNews(const PlanMaterialPtr& newsMaterial, int32_t slot);
  virtual int32_t RemoveNewsBySlot(int32_t slot, bool returnToCollection);
  virtual int32_t RemoveNewsByGUID(StringView guid, bool returnToCollection);
  // Clears the slot (slot below 0: the first holding the news), giving a news back to the
  // collection when asked; 0 for an empty slot.
  virtual int32_t RemoveNews(const PlanMaterialPtr& newsMaterial, int32_t slot, bool returnToCollection);
  // Whether a news in a slot belongs to the news event (an object, or its GUID as text).
  virtual bool HasNewsEvent(const Value& newsEvent);
  // Whether a slot holds the material (an object, or its GUID as text).
  virtual bool HasNews(const Value& newsMaterial);
  virtual PlanMaterialPtr GetNews(StringView guid);
  virtual PlanMaterialList GetNewsArray();
  virtual PlanMaterialPtr GetNewsAtIndex(int32_t slot);
  // A news show of the three slots, placed in the current hour.
  virtual PlanMaterialPtr ProduceNewsShow();
  // The news show covering the hour; produced when missing in the current hour.
  virtual PlanMaterialPtr GetNewsShow(int32_t day, int32_t hour);
  virtual int32_t GetAdvertisementSpotNumber(const PlanMaterialPtr& advertisement, int32_t slotType);

  // ---- The hourly cycle ----
  // The material of the phase beginning at the minute (0, 5, 55) given to the broadcast manager.
  virtual PlanMaterialPtr LogInCurrentBroadcast(int32_t day, int32_t hour, int32_t minute);
  // The manager computes the news show's (minute 0) or the programme's (minute 5) audience.
  static int32_t CalculateCurrentBroadcastAudience(int32_t day, int32_t hour, int32_t minute);
  // The player's material begins, continues, breaks or finishes; statistics, limits, contracts.
  virtual int32_t InformCurrentBroadcast(int32_t day, int32_t hour, int32_t minute);
  // The audience now on air: "0" without a result; the quote in percent, 0 without one.
  virtual String GetFormattedAudience();
  virtual float GetAudiencePercentage();

 private:
  // The slot array of the kind, null for any other.
  PlanMaterialList* ArrayOf(int32_t slotType);
  // The plan hour of the pair after FixDayHour, in 64 bits so that any int32 pair has one.
  static int64_t PlanHour(int32_t day, int32_t hour);
  // GetArrayIndex in 64 bits.
  int64_t IndexOfHour(int64_t planHour) const;
  // The entry at the index, none outside the array.
  PlanMaterialPtr EntryAt(int32_t slotType, int64_t index);
  // The index of the entry covering the plan hour, -1 when none does.
  int64_t CoveringIndex(int32_t slotType, int64_t planHour);
  String LockKey(int32_t slotType, int32_t day, int32_t hour, int32_t lockType) const;
  // The span's first and last array index, the start extended back to the material covering it
  // when asked.
  void SpanIndices(int32_t slotType, int32_t dayStart, int32_t hourStart, int32_t dayEnd, int32_t hourEnd,
                   bool extendBack, int64_t& first, int64_t& last);
  // Whether the material stands at its own place in the array of its usedAsType.
  bool StandsInPlan(const PlanMaterialPtr& material);
  // The first block of the placed material whose hour in the slot kind cannot be modified now
  // (past, running, locked), -1 when every one can.
  int32_t FirstFixedBlock(const PlanMaterialPtr& material, int32_t slotType);
  // Removes the entry at the index (a placement of the reference found there) for
  // RemoveObjectInstances; whether something was removed.
  bool RemoveInstanceAt(int32_t slotType, int32_t index, bool checkModifyable);
  // Raises one of the plan's events with the plan as sender.
  void Announce(StringView trigger, const std::shared_ptr<TData>& data);
  // The phase's event of the cycle.
  void AnnounceBroadcast(StringView trigger, const PlanMaterialPtr& material, int32_t kind, int32_t day,
                         int32_t hour, int32_t minute);
  void InformNewsShowPhase(int32_t day, int32_t hour, int32_t minute);
  void InformProgrammePhase(int32_t day, int32_t hour, int32_t minute);
  void InformAdvertisementPhase(int32_t day, int32_t hour, int32_t minute);
  // A licence over its broadcast limit after its last block: sold or removed, its future gone.
  void HandleExceedingBroadcastLimit(const std::shared_ptr<TProgrammeLicence>& licence);
};

class TPlayerProgrammePlanCollection : public TObject {
  ZEVRA_TYPE(TPlayerProgrammePlanCollection, TObject)

  // Index player id - 1.
  std::vector<std::shared_ptr<TPlayerProgrammePlan>> plans;

  // The one collection; its first creation listens to "Game.OnDay".
  static std::shared_ptr<TPlayerProgrammePlanCollection> GetInstance();
  // The array grows to the id; an id outside 1 .. PLAYER_ID_LIMIT is refused with a logged error.
  virtual void Set(int32_t playerID, const std::shared_ptr<TPlayerProgrammePlan>& plan);
  // None outside 1 .. length.
  virtual std::shared_ptr<TPlayerProgrammePlan> Get(int32_t playerID) const;
  virtual void InitializeAll();
  // A new day: every plan drops its obsolete locks.
  static int onGameDay(TEventBase& event);
};

TPlayerProgrammePlanCollection& GetPlayerProgrammePlanCollection();
std::shared_ptr<TPlayerProgrammePlan> GetPlayerProgrammePlan(int32_t playerID);

void InitModuleProgrammePlan();
