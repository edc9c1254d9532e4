/*
 * Keeps one player's broadcast schedule as arrays of materials indexed by hour, one each for
 * programmes, advertisements and news shows, together with a map of slot locks. A material is
 * stored only at its first hour; the hours its further blocks cover are found by searching
 * backwards from the hour asked for. Slot setters lead to AddObject, which vacates the material's
 * former place, clears the target hours, writes the entry, refreshes the marks on the licence or
 * contract and announces an event, while RemoveObject does the reverse. Nearly every call passes
 * its day and hour through FixDayHour, where -1 stands for the current time. A collection holds
 * the plans by player ID and drops outdated locks when a game day begins.
 */
#include "game/programming/programmeplan.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/content/programmelicence.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmeplaninformationprovider.h"
#include "game/programming/programmingevents.h"

namespace {

using Type = ZVRBroadcastMaterialType;

// Serves the log texts only. Any type other than PROGRAMME is named as advertisements.
String SlotKindName(int32_t slotType) {
  return slotType == Type::PROGRAMME ? u"PROGRAMMES" : u"ADVERTISEMENTS";
}

}  // namespace

// The result doubles as a test of kind: it is null for a null material and for one whose source is
// something else, such as a contract shown in a programme slot.
std::shared_ptr<TProgrammeLicence> ProgrammeLicenceOf(const PlanMaterialPtr& material) {
  return material ? std::dynamic_pointer_cast<TProgrammeLicence>(material->GetSource()) : nullptr;
}

// Null for a trailer, whose source is a licence although it stands in an advertisement slot. Code
// that counts spots therefore has to test this and not just the slot type.
std::shared_ptr<TAdContract> AdContractOf(const PlanMaterialPtr& material) {
  return material ? std::dynamic_pointer_cast<TAdContract>(material->GetSource()) : nullptr;
}

// ---- Plan, time and slot arrays ----

std::shared_ptr<TPlayerProgrammePlan> TPlayerProgrammePlan::Create(int32_t playerID) {
  // The owner is set before the plan is registered, so the collection never hands out a plan
  // without one. A plan already stored under the same ID is replaced.
  owner = playerID;
  auto self = Self<TPlayerProgrammePlan>();
  GetPlayerProgrammePlanCollection().Set(playerID, self);
  return self;
}

void TPlayerProgrammePlan::Initialize() {
  programmes.clear();
  newsShow.clear();
  advertisements.clear();
  // Unlike the hour arrays, which start empty and grow on demand, this list has three entries from
  // the start, each null until filled.
  news = PlanMaterialList(3);
  // -1 means "not computed": the next GetDaysPlanned call reads the arrays again.
  _daysPlanned = -1;
}

// Plan hour that index 0 stands for, one day before the start day. With start day 3 this is 3 * 24
// - 24 = 48, so plan hour 75 lies at index 27.
int32_t TPlayerProgrammePlan::getSkipHoursFromIndex() const { return GetWorldTime().GetStartDay() * 24 - 24; }

// Hours before the first index all fall on index 0: with 48 skipped hours, 75 gives 27, while 48
// and 10 both give 0. The 64-bit result lets callers test an hour near the int32 limit before
// narrowing it.
int64_t TPlayerProgrammePlan::IndexOfHour(int64_t planHour) const {
  return std::max<int64_t>(0, planHour - getSkipHoursFromIndex());
}

int32_t TPlayerProgrammePlan::GetArrayIndex(int32_t planHour) const {
  return static_cast<int32_t>(std::min<int64_t>(IndexOfHour(planHour), INT32_MAX));
}

// Undoes GetArrayIndex only for hours from the first index on. An earlier hour such as 10 was
// mapped to index 0 and comes back as 48.
int32_t TPlayerProgrammePlan::GetHourFromArrayIndex(int32_t index) const {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{index} + getSkipHoursFromIndex(), INT32_MIN, INT32_MAX));
}

// Brings a day and hour into normal form in place. A negative day becomes today, and hour -1 the
// current hour with the day kept. Larger hours are folded into days: day 2, hour 27 becomes day 3,
// hour 3. Callers rely on this to pass "hour + block" across midnight, or a whole plan hour with
// day 0, where hour 75 also becomes day 3, hour 3.
void TPlayerProgrammePlan::FixDayHour(int32_t& day, int32_t& hour) {
  TWorldTime& clock = GetWorldTime();
  if (day < 0) day = clock.GetDay();
  if (hour == -1) {
    hour = clock.GetDayHour();
    return;
  }
  // The day has to be taken from the hour before the modulo below discards it. The sum is 64-bit
  // because a day close to the int32 limit would overflow.
  const int64_t foldedDay = int64_t{day} + hour / 24;
  // Past the last day an int32 holds, the last hour of that day: beyond every plan either way.
  if (foldedDay > INT32_MAX) {
    day = INT32_MAX;
    hour = 23;
    return;
  }
  day = static_cast<int32_t>(foldedDay);
  hour %= 24;
}

// Hours counted from day 0. The arguments are copies, so the caller's values stay as they were.
// Day 3, hour 3 and day 0, hour 75 both give 75, and -1, -1 gives the current hour.
int64_t TPlayerProgrammePlan::PlanHour(int32_t day, int32_t hour) {
  FixDayHour(day, hour);
  return int64_t{day} * 24 + hour;
}

// Points at the member itself, so writes through it change the plan. Other slot types give null,
// which callers taking a type from outside must test. The news list is not reachable here, since
// it is not indexed by hour.
PlanMaterialList* TPlayerProgrammePlan::ArrayOf(int32_t slotType) {
  if (slotType == Type::PROGRAMME) return &programmes;
  if (slotType == Type::ADVERTISEMENT) return &advertisements;
  if (slotType == Type::NEWSSHOW) return &newsShow;
  return nullptr;
}

// Hands out a copy of the list: resizing or overwriting it leaves the plan alone, but its entries
// are the plan's own materials.
PlanMaterialList TPlayerProgrammePlan::GetObjectArray(int32_t slotType) {
  const PlanMaterialList* array = ArrayOf(slotType);
  return array ? *array : PlanMaterialList();
}

// A bare write: a displaced entry keeps its programmedDay and programmedHour, and no marks or
// events follow. AddObject and RemoveObject take care of those around this call. A slot type
// without an array changes no entry but still returns 1.
int32_t TPlayerProgrammePlan::SetObjectArrayEntry(const PlanMaterialPtr& material, int32_t slotType,
                                                  int32_t index) {
  PlanMaterialList* array = ArrayOf(slotType);
  const int32_t length = array ? static_cast<int32_t>(array->size()) : 0;
  // Grows far enough for all blocks of the material, not just its first: three blocks at index 10
  // of an array of 8 give length 13. A null material asks for one entry. The sum has to fit an
  // int32, which AddObject checks beforehand.
  if (index >= length) ResizeObjectArray(slotType, index + (material ? material->GetBlocks(0) : 1));
  if (index < 0) Throw(u"[ERROR] SetObjectArrayEntry: arrayIndex is negative");
  if (array) (*array)[index] = material;
  // The last planned day is read from the entries: any change of them drops it, before the
  // placement's consequences (the licence's planned marks) read it again.
  _daysPlanned = -1;
  return 1;
}

int32_t TPlayerProgrammePlan::ResizeObjectArray(int32_t slotType, int32_t length) {
  PlanMaterialList* array = ArrayOf(slotType);
  if (!array) return 0;
  // A shorter length drops the entries beyond it without resetting their recorded places. A
  // negative length empties the array.
  array->resize(std::max(0, length));
  _daysPlanned = -1;
  return 1;
}

// ---- Locks and modifiability ----

String TPlayerProgrammePlan::LockKey(int32_t slotType, int32_t day, int32_t hour, int32_t lockType) const {
  // The absolute hour comes first, so each way of writing the same hour gives the same key, and
  // RemoveObsoleteSlotLocks can read the hour back. Day 3, hour 3, slot type 1 and lock type 2
  // give "75_1_2", just as day 0, hour 75 does.
  return IntToText(PlanHour(day, hour)) + u"_" + IntToText(slotType) + u"_" + IntToText(lockType);
}

namespace {

// The single bits of a lock type other than the type itself (none for type 0 and single bits).
std::vector<int32_t> LockComponents(int32_t lockType) {
  std::vector<int32_t> components;
  for (int32_t bit = 1; bit <= 32; bit <<= 1) {
    // Type 6 yields 2 and 4. Type 4 yields nothing, because the callers that add or remove a lock
    // handle the full type themselves. Bits above 32 are not looked at.
    if ((lockType & bit) != 0 && bit != lockType) components.push_back(bit);
  }
  return components;
}

}  // namespace

// Leaves a single key in place of the weaker ones it replaces: locking with type 6 removes the
// common key and those for 2 and 4, then stores one for 6. When the common type itself is asked
// for, its key is removed first and inserted again at the end. The map serves as a set, so the
// stored values stay empty.
int32_t TPlayerProgrammePlan::LockSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType) {
  lockedSlots->Remove(Value(LockKey(slotType, day, hour, LOCK_TYPE_COMMON)));
  for (int32_t component : LockComponents(lockType)) {
    lockedSlots->Remove(Value(LockKey(slotType, day, hour, component)));
  }
  lockedSlots->Insert(Value(LockKey(slotType, day, hour, lockType)), Value());
  return 0;
}

// Unlocking type 6 removes the keys for 2, 4 and 6. A common lock on the slot stays unless the
// common type is the one passed.
int32_t TPlayerProgrammePlan::UnlockSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType) {
  for (int32_t component : LockComponents(lockType)) {
    lockedSlots->Remove(Value(LockKey(slotType, day, hour, component)));
  }
  lockedSlots->Remove(Value(LockKey(slotType, day, hour, lockType)));
  return 0;
}

bool TPlayerProgrammePlan::IsLockedSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType) {
  // With no locks at all, the key texts below need not be built. Plan checks call this for hour
  // after hour.
  if (lockedSlots->IsEmpty()) return false;
  // A common lock answers for whatever lock type the caller asks about.
  if (lockedSlots->Contains(Value(LockKey(slotType, day, hour, LOCK_TYPE_COMMON)))) return true;
  for (int32_t component : LockComponents(lockType)) {
    if (lockedSlots->Contains(Value(LockKey(slotType, day, hour, component)))) return true;
  }
  return false;
}

// One locked hour locks the whole material that covers it. For three blocks starting at plan hour
// 75, a question about 76 examines 75, 76 and 77. An empty slot is judged by its own hour alone.
bool TPlayerProgrammePlan::BelongsToLockedSlot(int32_t slotType, int32_t day, int32_t hour,
                                               int32_t lockType) {
  if (lockedSlots->IsEmpty()) return false;
  const PlanMaterialPtr material = GetObject(slotType, day, hour);
  if (!material) return IsLockedSlot(slotType, day, hour, lockType);
  const int32_t start = GetObjectStartHour(slotType, day, hour);
  const int32_t blocks = material->GetBlocks(0);
  for (int32_t b = 0; b < blocks; ++b) {
    // The start is a plan hour counted from day 0, hence the day 0 here; the lock key folds it
    // back to the same number.
    if (IsLockedSlot(slotType, 0, start + b, lockType)) return true;
  }
  return false;
}

// Goes by the place and type recorded on the material and not by a lookup in the arrays. Blocks
// past midnight reach the next day: hour 23 with two blocks tests hours 23 and 24, and 24 is
// folded to hour 0 of the following day.
bool TPlayerProgrammePlan::IsLockedBroadcastMaterial(const PlanMaterialPtr& material, int32_t lockType) {
  if (!material || material->programmedDay == -1) return false;
  const int32_t blocks = material->GetBlocks(0);
  for (int32_t b = 0; b < blocks; ++b) {
    if (IsLockedSlot(material->usedAsType, material->programmedDay, material->programmedHour + b, lockType)) {
      return true;
    }
  }
  return false;
}

// Locks are kept for the whole current day, even for hours already over. On day 3 the limit is 72,
// so "71_1_2" goes and "72_1_2" stays. A key without a separator has no readable hour and goes
// too.
int32_t TPlayerProgrammePlan::RemoveObsoleteSlotLocks() {
  const int64_t firstHourOfToday = static_cast<int64_t>(GetWorldTime().GetDay()) * 24;
  // The keys are gathered first because removing them inside the loop would change the map while
  // it is being iterated.
  std::vector<Value> obsolete;
  for (const auto& [key, unused] : *lockedSlots) {
    const String& text = key.Text();
    const std::size_t separator = text.find(u'_');
    if (separator == String::npos || TextToLong(StringView(text).substr(0, separator)) < firstHourOfToday) {
      obsolete.push_back(key);
    }
  }
  for (const Value& key : obsolete) lockedSlots->Remove(key);
  return 1;
}

// Looks at the material covering the hour, so a later block answers like the first one. An empty
// slot gives false.
bool TPlayerProgrammePlan::BelongsToOccupiedSlotWithSourceBroadcastFlags(int32_t slotType, int32_t day,
                                                                         int32_t hour, int32_t flags) {
  const PlanMaterialPtr material = GetObject(slotType, day, hour);
  return material && material->SourceHasBroadcastFlag(flags);
}

// An empty slot counts as free here. IsModifyableSlot uses this to keep every hour of an
// uncontrollable material fixed.
bool TPlayerProgrammePlan::BelongsToOccupiedSlotWithUncontrollableBroadcast(int32_t slotType, int32_t day,
                                                                            int32_t hour) {
  const PlanMaterialPtr material = GetObject(slotType, day, hour);
  return material && !material->IsControllable();
}

// The time test concerns this one hour, while the lock and control tests speak for the whole
// material covering it. Passing -1 for the current day, hour and minute takes them from the game
// clock.
bool TPlayerProgrammePlan::IsModifyableSlot(int32_t slotType, int32_t day, int32_t hour, int32_t lockType,
                                            int32_t currentDay, int32_t currentHour, int32_t currentMinute) {
  return IsUseableTimeSlot(slotType, day, hour, currentDay, currentHour, currentMinute) &&
         !BelongsToLockedSlot(slotType, day, hour, lockType) &&
         !BelongsToOccupiedSlotWithUncontrollableBroadcast(slotType, day, hour);
}

// All blocks of the covering material must be changeable, because it can only be removed whole. If
// three blocks began at plan hour 75 and it is now 76, the answer for 77 is false although that
// hour is still ahead. An empty slot needs only its own hour to be free.
bool TPlayerProgrammePlan::BelongsToModifiyableSlot(int32_t slotType, int32_t day, int32_t hour,
                                                    int32_t lockType) {
  const PlanMaterialPtr material = GetObject(slotType, day, hour);
  if (!material) return IsModifyableSlot(slotType, day, hour, lockType, -1, -1, -1);
  const int32_t start = GetObjectStartHour(slotType, day, hour);
  const int32_t blocks = material->GetBlocks(0);
  for (int32_t b = 0; b < blocks; ++b) {
    if (!IsModifyableSlot(slotType, 0, start + b, lockType, -1, -1, -1)) return false;
  }
  return true;
}

// Past hours are closed and future ones open; only the current hour depends on the minute and slot
// type.
bool TPlayerProgrammePlan::IsUseableTimeSlot(int32_t slotType, int32_t day, int32_t hour, int32_t currentDay,
                                             int32_t currentHour, int32_t currentMinute) {
  // The day and hour are resolved by PlanHour below, but the minute has no such step and needs its
  // own replacement for -1.
  if (currentMinute == -1) currentMinute = GetWorldTime().GetDayMinute();
  const int64_t planHour = PlanHour(day, hour);
  const int64_t currentPlanHour = PlanHour(currentDay, currentHour);
  if (planHour != currentPlanHour) return planHour > currentPlanHour;
  if (slotType == Type::NEWSSHOW) return currentMinute < 1;
  // A programme slot can still be changed at minute 4 but not at minute 5; an advertisement slot
  // stays open up to minute 54, and a news show only during minute 0.
  if (slotType == Type::PROGRAMME) return currentMinute < 5;
  if (slotType == Type::ADVERTISEMENT) return currentMinute < 55;
  return true;
}

// ---- Covering materials ----

PlanMaterialPtr TPlayerProgrammePlan::EntryAt(int32_t slotType, int64_t index) {
  // Takes any 64-bit index and gives null outside the array. The -1 that CoveringIndex returns for
  // "nothing there" can therefore be passed straight in.
  const PlanMaterialList* array = ArrayOf(slotType);
  if (!array || index < 0 || index >= static_cast<int64_t>(array->size())) return nullptr;
  return (*array)[index];
}

// Finds only a material that starts at this index. An hour covered by a later block gives null
// here, while GetObject finds its material.
PlanMaterialPtr TPlayerProgrammePlan::GetObjectAtIndex(int32_t slotType, int32_t index) {
  return EntryAt(slotType, index);
}

// Returns the index where the material covering the hour starts, or -1. The other lookups by hour
// build on this, so a material must stand at its first hour only and must not overlap the next
// one; AddObject ensures that by clearing all target hours.
int64_t TPlayerProgrammePlan::CoveringIndex(int32_t slotType, int64_t planHour) {
  const PlanMaterialList* array = ArrayOf(slotType);
  if (!array || array->empty()) return -1;
  const int64_t index = IndexOfHour(planHour);
  // Bounds the backward search too: for index 40 in an array of 28 entries, it begins at 27, since
  // a long material near the end may reach beyond the array.
  const int64_t length = static_cast<int64_t>(array->size());
  if (index < length && (*array)[index]) return index;
  // Only the nearest earlier entry can cover the hour.
  for (int64_t j = std::min(index, length) - 1; j >= 0; --j) {
    const PlanMaterialPtr& entry = (*array)[j];
    if (!entry) continue;
    // An entry at 27 with three blocks ends at 29, so it covers index 29 but not 30. If it falls
    // short, the search stops, because earlier entries end before this one begins.
    return j + entry->GetBlocks(0) - 1 >= index ? j : -1;
  }
  return -1;
}

// The result is a plan hour counted from day 0, not an hour of the day; callers pass it on with
// day 0. -1 means that nothing covers the hour.
int32_t TPlayerProgrammePlan::GetObjectStartHour(int32_t slotType, int32_t day, int32_t hour) {
  const int64_t start = CoveringIndex(slotType, PlanHour(day, hour));
  return start == -1 ? -1 : GetHourFromArrayIndex(static_cast<int32_t>(start));
}

PlanMaterialPtr TPlayerProgrammePlan::GetObject(int32_t slotType, int32_t day, int32_t hour) {
  return EntryAt(slotType, CoveringIndex(slotType, PlanHour(day, hour)));
}

// ---- Placing and removing ----

void TPlayerProgrammePlan::Announce(StringView trigger, const std::shared_ptr<TData>& data) {
  TEventSimple::Create(trigger, data, Value(Self()))->Trigger();
}

// The material's own record is not proof enough: it may belong to another plan or be out of date.
// The lookup has to lead back to this same object. The material must not be null.
bool TPlayerProgrammePlan::StandsInPlan(const PlanMaterialPtr& material) {
  return material->IsProgrammed() &&
         GetObject(material->usedAsType, material->programmedDay, material->programmedHour) == material;
}

// Gives the block's offset from the material's start, or -1 if all blocks can be changed. The
// material must have a valid recorded place, as -1 there would be read as the current time.
int32_t TPlayerProgrammePlan::FirstFixedBlock(const PlanMaterialPtr& material, int32_t slotType) {
  const int32_t blocks = material->GetBlocks(0);
  for (int32_t b = 0; b < blocks; ++b) {
    if (!IsModifyableSlot(slotType, material->programmedDay, material->programmedHour + b, LOCK_TYPE_COMMON,
                          -1, -1, -1)) {
      return b;
    }
  }
  return -1;
}

// Result codes: 0 for no material or a foreign owner, -1 when the source may not be broadcast at
// this time, -2 when a needed hour is occupied, 1 when all is free. The material itself standing
// in one of the hours also counts as occupied.
int32_t TPlayerProgrammePlan::ObjectPlaceable(const PlanMaterialPtr& material, int32_t slotType, int32_t day,
                                              int32_t hour) {
  if (!material || !material->IsOwner(owner)) return 0;
  FixDayHour(day, hour);
  const auto source = material->GetSource();
  if (source && !source->CanBroadcastAtTime(slotType, day, hour)) return -1;
  const int32_t blocks = material->GetBlocks(0);
  for (int32_t b = 0; b < blocks; ++b) {
    if (GetObject(slotType, day, hour + b)) return -2;
  }
  return 1;
}

// Returns 1 when the material stands at the requested place afterwards, 0 when refused. The time,
// lock and ownership tests come before the first change. Without checkModifyable, only the time
// and lock tests are skipped; the owner, the control and the availability of the source are still
// required.
int32_t TPlayerProgrammePlan::AddObject(const PlanMaterialPtr& material, int32_t slotType, int32_t day,
                                        int32_t hour, bool checkModifyable) {
  // The pair is folded first because it is later stored on the material, and other code compares
  // it with a normal day and an hour from 0 to 23.
  FixDayHour(day, hour);
  const int64_t planHour = int64_t{day} * 24 + hour;
  if (!material || material->GetOwner() != owner || !material->IsControllable()) return 0;
  const auto source = material->GetSource();
  if (source && !source->IsAvailable()) return 0;
  const int32_t blocks = material->GetBlocks(slotType);
  // The placement has to end within the plan hours and slot indices an int32 holds.
  if (planHour + blocks > INT32_MAX || IndexOfHour(planHour) + blocks > INT32_MAX) return 0;
  const int32_t index = static_cast<int32_t>(IndexOfHour(planHour));
  // This very object already starts here, so nothing is rewritten and no event is sent.
  if (GetObjectAtIndex(slotType, index) == material) return 1;

  // A material standing elsewhere in this plan moves: it leaves its former place first, which
  // must be modifiable too, so that it has one place only.
  const bool moves = StandsInPlan(material);
  if (checkModifyable) {
    // The material covering the first hour may have begun earlier and would be removed whole, so
    // all its blocks are tested here. The loop below then tests each hour the new material needs,
    // including empty ones.
    if (!BelongsToModifiyableSlot(slotType, day, hour, LOCK_TYPE_COMMON)) return 0;
    for (int32_t b = 0; b < blocks; ++b) {
      if (!IsModifyableSlot(slotType, day, hour + b, LOCK_TYPE_COMMON, -1, -1, -1)) return 0;
    }
    // Tested ahead of the removal, so a move that is not allowed leaves the plan as it was.
    if (moves && FirstFixedBlock(material, material->usedAsType) != -1) return 0;
  }
  // Has to run before the new place is recorded, because RemoveObject finds the material by its
  // recorded place and resets it to -1. A move therefore announces a removal first and then an
  // addition.
  if (moves && !RemoveObject(material, material->usedAsType, material->programmedDay,
                             material->programmedHour, checkModifyable)) {
    return 0;
  }

  auto removedObjects = std::make_shared<TList>();
  for (int32_t b = 0; b < blocks; ++b) {
    // A null material makes RemoveObject look up whatever covers the hour. Once a longer one is
    // gone, its other hours are empty and it is not listed twice: three new blocks over a
    // two-block and a one-block programme give a list of two.
    if (PlanMaterialPtr removed = RemoveObject(nullptr, slotType, day, hour + b, checkModifyable)) {
      removedObjects->AddLast(Value(removed));
    }
  }

  // Only the first hour holds the pointer. The recorded place must follow before the marks below
  // are refreshed, since GetDaysPlanned reads it from the last entry.
  SetObjectArrayEntry(material, slotType, index);
  material->programmedDay = day;
  material->programmedHour = hour;
  // StandsInPlan and the lock test search the array of this recorded type later, so it has to
  // match the array just written.
  material->setUsedAsType(slotType);

  if (const auto licence = ProgrammeLicenceOf(material)) {
    licence->setPlanned(static_cast<int32_t>(planHour + blocks));
    // Derives the marks from the placements between now and the last planned day, so adding an
    // early showing does not hide a later one.
    RecalculatePlannedProgramme(material, -1, -1);
  }
  // A trailer also stands in these slots, but has no contract and changes no spot count. A
  // contract placed in a programme slot is not counted as a spot either.
  if (slotType == Type::ADVERTISEMENT) {
    if (const auto contract = AdContractOf(material)) {
      contract->SetSpotsPlanned(GetAdvertisementsPlanned(contract, -1, -1, true));
    }
  }

  auto data = TData::Create();
  data->Add(Value(u"object"), Value(material))
      .Add(Value(u"removedObjects"), Value(removedObjects))
      .AddNumber(Value(u"slotType"), slotType)
      .AddNumber(Value(u"day"), day)
      .AddNumber(Value(u"hour"), hour);
  // Sent last, when the entry, the recorded place and the marks already agree with each other.
  Announce(ProgrammePlanEvent::kAddObject, data);
  return 1;
}

// Returns the removed material, or null if there was none or it could not be removed. A given
// material is removed from its recorded place; day and hour then appear only in the log text.
// Passing null removes whatever covers that hour. The parameter is a copy of the pointer, which
// keeps the material alive after its entry is cleared.
PlanMaterialPtr TPlayerProgrammePlan::RemoveObject(PlanMaterialPtr material, int32_t slotType, int32_t day,
                                                   int32_t hour, bool checkModifyable) {
  if (!material) material = GetObject(slotType, day, hour);
  if (!material || !material->IsControllable()) return nullptr;

  if (!material->IsProgrammed()) {
    TLogger::Log(u"PlayerProgrammePlan.RemoveObject()",
                 u"Plan #" + IntToText(owner) + u" SKIPPED removal of object \"" + material->GetTitle() +
                     u"\" (owner=" + IntToText(material->GetOwner()) + u") from " + SlotKindName(slotType) +
                     u" - not programmed.",
                 LOG_DEBUG);
    // Nothing needs removing, so this counts as success and callers do not take it for a refusal.
    return material;
  }
  // Kept aside because the fields are reset before the event that reports them is built.
  const int32_t formerDay = material->programmedDay;
  const int32_t formerHour = material->programmedHour;
  // Also catches a wrong slotType: the material is then not found in that array, and nothing is
  // changed.
  if (GetObject(slotType, formerDay, formerHour) != material) {
    TLogger::Log(u"TPlayerProgrammePlan.RemoveObject",
                 u"Failed with programmedDay and programmedHour being invalid.", LOG_ERROR);
    return nullptr;
  }
  if (const int32_t b = checkModifyable ? FirstFixedBlock(material, slotType) : -1; b != -1) {
    TLogger::Log(u"TPlayerProgrammePlan.RemoveObject",
                 u"Failed: slot (type=" + IntToText(slotType) + u", day=" + IntToText(day) + u", hour=" +
                     IntToText(hour) + u", block=" + IntToText(b) + u", blockHour=" +
                     IntToText(int64_t{hour} + b) + u") cannot get modified - is in the past or locked",
                 LOG_INFO);
    return nullptr;
  }

  // The index comes from the start of the covering entry, since the lookup above also succeeds
  // when the recorded hour is one of the later blocks.
  SetObjectArrayEntry(nullptr, slotType, GetArrayIndex(GetObjectStartHour(slotType, formerDay, formerHour)));
  material->programmedDay = -1;
  material->programmedHour = -1;
  // Marks are refreshed only after the entry and the recorded place are cleared, so the removed
  // placement no longer enters the result.
  if (ProgrammeLicenceOf(material)) {
    RecalculatePlannedProgramme(material, -1, -1);
  }
  if (const auto contract = AdContractOf(material)) {
    contract->SetSpotsPlanned(GetAdvertisementsPlanned(contract, -1, -1, true));
  }

  auto data = TData::Create();
  data->Add(Value(u"object"), Value(material))
      .AddNumber(Value(u"slotType"), slotType)
      .AddNumber(Value(u"day"), formerDay)
      .AddNumber(Value(u"hour"), formerHour);
  Announce(ProgrammePlanEvent::kRemoveObject, data);
  return material;
}

// The index must be the one where the material starts; otherwise there is no entry and the result
// is false.
bool TPlayerProgrammePlan::RemoveInstanceAt(int32_t slotType, int32_t index, bool checkModifyable) {
  const PlanMaterialPtr entry = GetObjectAtIndex(slotType, index);
  return entry && RemoveObject(entry, slotType, 0, GetHourFromArrayIndex(index), checkModifyable) != nullptr;
}

// Matches by reference ID and not by object, because one object has only one place and repeated
// showings are separate objects. Returns 1, and sends the event, only if at least one placement
// really went.
int32_t TPlayerProgrammePlan::RemoveObjectInstances(const PlanMaterialPtr& material, int32_t slotType,
                                                    double time, bool removeCurrentRunning) {
  PlanMaterialList* array = ArrayOf(slotType);
  if (!material || !array) return 0;
  TWorldTime& clock = GetWorldTime();
  int64_t hour = clock.GetHour(time);
  // From minute 55 on the hour's programme is over: the next hour's, which has not begun, is the
  // current placement of the programme slots.
  const bool nextHour = slotType == Type::PROGRAMME && clock.GetDayMinute(time) >= 55;
  if (nextHour) ++hour;
  TLogger::Log(u"PlayerProgrammePlan.RemoveObjectInstances()",
               u"Plan #" + IntToText(owner) + u" removes all instances of object \"" + material->GetTitle() +
                   u"\" (owner=" + IntToText(material->GetOwner()) + u") from " + SlotKindName(slotType) +
                   u".",
               LOG_DEBUG);

  const int32_t blocks = material->GetBlocks(0);
  // Starts one material length early, since a placement still running now may have begun before
  // the current hour.
  const int64_t start = IndexOfHour(hour - blocks);
  const int64_t current = IndexOfHour(hour);
  const int32_t referenceID = material->GetReferenceID();
  // What has not begun goes: the placements after the current hour, and the current one when it
  // is the next hour's programme; with removeCurrentRunning also the one still running.
  const int32_t reach = removeCurrentRunning ? blocks : (nextHour ? 1 : 0);
  bool removedAny = false;
  // A removal sets the entry to null and keeps the array length, so stepping on to the next index
  // skips nothing.
  for (int64_t i = start; i < static_cast<int64_t>(array->size()); ++i) {
    const PlanMaterialPtr& entry = (*array)[i];
    if (!entry || entry->GetReferenceID() != referenceID) continue;
    // Take current index 30 and three blocks. Normally reach is 0, and 31 is the first index to
    // go. With removeCurrentRunning it is 3: index 28 gives 31 and goes, as it still covers 30,
    // while 27 gives 30 and stays. From minute 55 on in programme slots it is 1, so 30 itself goes
    // and 29 stays.
    if (i + reach <= current) continue;
    // Only the placement found here goes: the hours after its start may hold other materials.
    removedAny = RemoveInstanceAt(slotType, static_cast<int32_t>(i), !removeCurrentRunning) || removedAny;
  }
  if (!removedAny) return 0;

  auto data = TData::Create();
  data->Add(Value(u"object"), Value(material))
      .AddNumber(Value(u"slotType"), slotType)
      .AddNumber(Value(u"removeCurrentRunning"), removeCurrentRunning ? 1 : 0);
  Announce(ProgrammePlanEvent::kRemoveObjectInstances, data);
  return 1;
}

// Looks from the current hour on for entries whose recorded place does not fit their index. It
// returns how many such materials were collected; extra entries of the same object are cleared
// without being counted.
int32_t TPlayerProgrammePlan::RemoveBrokenObjects() {
  TWorldTime& clock = GetWorldTime();
  const int32_t current = GetArrayIndex(clock.GetDay() * 24 + clock.GetDayHour());
  PlanMaterialList collected;

  for (int32_t i = current; i < static_cast<int32_t>(programmes.size()); ++i) {
    const PlanMaterialPtr entry = programmes[i];
    if (!entry) continue;
    const int32_t slotHour = GetHourFromArrayIndex(i);
    const int32_t slotDay = slotHour / 24;
    const int32_t slotDayHour = slotHour % 24;
    if (entry->programmedDay != -1 && entry->programmedDay == slotDay &&
        entry->programmedHour == slotDayHour) {
      continue;
    }
    // The same object at an earlier index makes this entry a duplicate. The search covers the
    // whole array before it, including hours already past.
    const bool standsEarlier =
        std::find(programmes.begin(), programmes.begin() + i, entry) != programmes.begin() + i;
    if (standsEarlier) {
      // Written directly because RemoveObject works from the object's single recorded place and
      // could clear the other entry instead.
      SetObjectArrayEntry(nullptr, Type::PROGRAMME, i);
      continue;
    }
    // The place is corrected to where the entry really stands, because RemoveObject refuses a
    // material whose recorded place does not lead back to it.
    entry->programmedDay = slotDay;
    entry->programmedHour = slotDayHour;
    collected.push_back(entry);
  }
  for (int32_t i = current; i < static_cast<int32_t>(advertisements.size()); ++i) {
    const PlanMaterialPtr entry = advertisements[i];
    // Advertisements are collected only when they have no recorded day at all; a differing place
    // is not compared as it is for programmes.
    if (!entry || entry->programmedDay != -1) continue;
    const int32_t slotHour = GetHourFromArrayIndex(i);
    entry->programmedDay = slotHour / 24;
    entry->programmedHour = slotHour % 24;
    collected.push_back(entry);
  }

  // The collected materials' places were rewritten, which the last planned day is read from.
  if (!collected.empty()) _daysPlanned = -1;
  // Runs after both scans, since each removal changes entries and sends an event.
  for (const PlanMaterialPtr& material : collected) {
    const String place =
        u" from day=" + IntToText(material->programmedDay) + u" hour=" + IntToText(material->programmedHour);
    if (AdContractOf(material)) {
      RemoveAdvertisement(material, -1, -1);
      TLogger::Log(u"PlayerProgrammePlan",
                   u"RemoveBrokenObjects() had to remove BROKEN ad \"" + material->GetTitle() + u"\"" +
                       place + u":55.",
                   LOG_ERROR);
    } else if (ProgrammeLicenceOf(material)) {
      RemoveProgramme(material, -1, -1);
      TLogger::Log(u"PlayerProgrammePlan",
                   u"RemoveBrokenObjects() had to remove BROKEN programme \"" + material->GetTitle() + u"\"" +
                       place + u":00.",
                   LOG_ERROR);
    }
  }
  return static_cast<int32_t>(collected.size());
}

// Gives the latest day reached by programmes or advertisements; news shows do not count. The
// result is cached until an entry changes. An empty plan gives -1, which is also the mark for "not
// computed", so it is searched again on each call.
int32_t TPlayerProgrammePlan::GetDaysPlanned() {
  if (_daysPlanned != -1) return _daysPlanned;
  int32_t daysPlanned = -1;
  const auto lastDayOf = [&](const PlanMaterialList& array, int32_t slotType) {
    const auto last =
        std::find_if(array.rbegin(), array.rend(), [](const PlanMaterialPtr& m) { return m != nullptr; });
    if (last == array.rend()) return;
    int32_t day = (*last)->programmedDay;
    // The hour after the last block decides the day: day 3, hour 22 with three blocks gives hour
    // 25, which folds to day 4. A single block at hour 23 also counts for the following day.
    int32_t hour = (*last)->programmedHour + (*last)->GetBlocks(slotType);
    FixDayHour(day, hour);
    daysPlanned = std::max(daysPlanned, day);
  };
  lastDayOf(programmes, Type::PROGRAMME);
  lastDayOf(advertisements, Type::ADVERTISEMENT);
  _daysPlanned = daysPlanned;
  return _daysPlanned;
}

// ---- Programmes ----

bool TPlayerProgrammePlan::RemoveProgramme(const PlanMaterialPtr& material, int32_t day, int32_t hour) {
  return _RemoveProgramme(material, day, hour, false);
}

// Forcing lifts the time and lock tests only. RemoveObject still refuses an uncontrollable
// material.
bool TPlayerProgrammePlan::ForceRemoveProgramme(const PlanMaterialPtr& material, int32_t day, int32_t hour) {
  return _RemoveProgramme(material, day, hour, true);
}

bool TPlayerProgrammePlan::_RemoveProgramme(PlanMaterialPtr material, int32_t day, int32_t hour, bool force) {
  if (!material) material = GetProgramme(day, hour);
  if (!material) return false;
  // A material without a place is already in the wanted state, which counts as success, whereas
  // finding no material at all gives false.
  if (!material->IsProgrammed()) return true;
  return RemoveObject(material, Type::PROGRAMME, day, hour, !force) != nullptr;
}

// A licence with sub-licences only passes the call down to each of them. The result is 1 in that
// case and also when no placement is found, so it does not prove that something was removed.
int32_t TPlayerProgrammePlan::RemoveProgrammeInstancesByLicence(
    const std::shared_ptr<TProgrammeLicence>& licence, bool removeCurrentRunning) {
  if (!licence) return 0;
  if (licence->GetSubLicenceSlots() >= 1) {
    for (const auto& subLicence : licence->GetSubLicences()) {
      RemoveProgrammeInstancesByLicence(subLicence, removeCurrentRunning);
    }
    return 1;
  }
  TWorldTime& clock = GetWorldTime();
  const int32_t currentPlanHour = clock.GetDay() * 24 + clock.GetDayHour();
  const int32_t referenceID = licence->GetReferenceID();
  for (int32_t slotType :
       {static_cast<int32_t>(Type::PROGRAMME), static_cast<int32_t>(Type::ADVERTISEMENT)}) {
    const PlanMaterialList& array = *ArrayOf(slotType);
    // Steps back by the licence's length so that a showing already under way is found as well.
    const int32_t start = std::max(0, GetArrayIndex(currentPlanHour - licence->GetBlocks(slotType)));
    for (int32_t i = start; i < static_cast<int32_t>(array.size()); ++i) {
      if (array[i] && array[i]->GetReferenceID() == referenceID) {
        // A copy is needed: the removal sets this array entry to null, and a reference to it would
        // turn null while still in use.
        const PlanMaterialPtr found = array[i];
        // Returning at the first match is enough, as the call clears both slot types for the same
        // reference ID.
        return RemoveProgrammeInstances(found, removeCurrentRunning);
      }
    }
  }
  return 1;
}

int32_t TPlayerProgrammePlan::RemoveProgrammeInstances(const PlanMaterialPtr& material,
                                                       bool removeCurrentRunning) {
  TWorldTime& clock = GetWorldTime();
  const int32_t minute = clock.GetDayMinute();
  PlanMaterialPtr running;
  // Remembered before the removal, because afterwards the lookup would no longer find it. Outside
  // minutes 5 to 54 no programme is treated as running.
  if (minute >= 5 && minute <= 54) running = GetProgramme(-1, -1);
  const bool removedProgrammes =
      RemoveObjectInstances(material, Type::PROGRAMME, -1, removeCurrentRunning) != 0;
  // Only a running programme that left the plan fails; one that stays (its later placements
  // went) runs on.
  if (removedProgrammes && running && running == material && !running->IsProgrammed()) {
    GetBroadcastManager().SetBroadcastMalfunction(owner, Type::PROGRAMME);
    running->AbortBroadcasting(clock.GetDay(), clock.GetDayHour(), minute, nullptr);
  }
  // The same source standing in advertisement slots is a trailer. This runs whatever the first
  // call returned, so both kinds are cleared.
  const bool removedTrailers =
      RemoveObjectInstances(material, Type::ADVERTISEMENT, -1, removeCurrentRunning) != 0;
  return removedProgrammes || removedTrailers ? 1 : 0;
}

int32_t TPlayerProgrammePlan::RecalculatePlannedProgramme(const PlanMaterialPtr& programme, int32_t day,
                                                          int32_t hour) {
  const auto licence = ProgrammeLicenceOf(programme);
  if (!licence) return 0;
  FixDayHour(day, hour);
  // Upper limit of the search below; it reads the arrays anew if an entry has changed since the
  // last call.
  const int32_t last = GetDaysPlanned();
  // A licence without an owning player cannot be planned, so both marks are cleared without
  // searching.
  if (licence->GetOwner() <= 0) {
    licence->setPlanned(-1);
    licence->setTrailerPlanned(-1);
    return 1;
  }
  const auto endOfLatest = [&](int32_t slotType) {
    const PlanMaterialPtr found = ObjectPlannedInTimeSpan(programme, slotType, day, hour, last, 23, true);
    // The mark is the first plan hour after the placement: day 3, hour 3 with three blocks gives
    // 72 + 3 + 3 = 78. -1 means that none was found.
    return found ? found->programmedDay * 24 + found->programmedHour + found->GetBlocks(slotType) : -1;
  };
  const int32_t trailer = endOfLatest(Type::ADVERTISEMENT);
  const int32_t planned = endOfLatest(Type::PROGRAMME);
  licence->setPlanned(planned);
  licence->setTrailerPlanned(trailer);
  return 1;
}

// A null material clears the slot. Only -1 is refused here: an occupied slot (-2) is fine because
// AddObject replaces what stands there, and ownership is tested there again.
int32_t TPlayerProgrammePlan::SetProgrammeSlot(const PlanMaterialPtr& material, int32_t day, int32_t hour) {
  if (!material) return RemoveObject(nullptr, Type::PROGRAMME, day, hour, true) ? 1 : 0;
  if (ProgrammePlaceable(material, day, hour) == -1) return 0;
  return AddObject(material, Type::PROGRAMME, day, hour, true);
}

int32_t TPlayerProgrammePlan::ProgrammePlaceable(const PlanMaterialPtr& material, int32_t day, int32_t hour) {
  return ObjectPlaceable(material, Type::PROGRAMME, day, hour);
}

// ---- Advertisements ----

bool TPlayerProgrammePlan::RemoveAdvertisement(PlanMaterialPtr material, int32_t day, int32_t hour) {
  if (!material) material = GetAdvertisement(day, hour);
  if (!material) return false;
  // There is no forced variant for advertisements: spots that have begun or are locked stay.
  return RemoveObject(material, Type::ADVERTISEMENT, day, hour, true) != nullptr;
}

// A contract can stand in programme slots as an infomercial as well as in advertisement slots.
// Both calls are made before the results are combined, so a success in one does not skip the
// other.
int32_t TPlayerProgrammePlan::RemoveAdvertisementInstances(const PlanMaterialPtr& material,
                                                           bool removeCurrentRunning) {
  const bool removedInfomercials =
      RemoveObjectInstances(material, Type::PROGRAMME, -1, removeCurrentRunning) != 0;
  const bool removedSpots =
      RemoveObjectInstances(material, Type::ADVERTISEMENT, -1, removeCurrentRunning) != 0;
  return removedInfomercials || removedSpots ? 1 : 0;
}

// Follows the same rules as SetProgrammeSlot: null clears, a forbidden time is refused, and an
// occupied slot is taken over.
int32_t TPlayerProgrammePlan::SetAdvertisementSlot(const PlanMaterialPtr& material, int32_t day,
                                                   int32_t hour) {
  if (!material) return RemoveObject(nullptr, Type::ADVERTISEMENT, day, hour, true) ? 1 : 0;
  if (AdvertisementPlaceable(material, day, hour) == -1) return 0;
  return AddObject(material, Type::ADVERTISEMENT, day, hour, true);
}

int32_t TPlayerProgrammePlan::AdvertisementPlaceable(const PlanMaterialPtr& material, int32_t day,
                                                     int32_t hour) {
  return ObjectPlaceable(material, Type::ADVERTISEMENT, day, hour);
}

// ---- The collection ----

std::shared_ptr<TPlayerProgrammePlanCollection> TPlayerProgrammePlanCollection::GetInstance() {
  // Has to be asked before Get(), after which a first use could no longer be told from a later
  // one.
  const bool existed = InstanceSlot<TPlayerProgrammePlanCollection>::Exists();
  auto collection = InstanceSlot<TPlayerProgrammePlanCollection>::Get();
  // The day listener is registered once per bus (the shared reset makes both anew).
  if (!existed) {
    RunListeners<TPlayerProgrammePlanCollection>::RegisterOnce(
        {{GameEvent::kOnDay, &TPlayerProgrammePlanCollection::onGameDay}});
  }
  return collection;
}

void TPlayerProgrammePlanCollection::Set(int32_t playerID,
                                         const std::shared_ptr<TPlayerProgrammePlan>& plan) {
  if (!AcceptPlayerID(playerID, u"TPlayerProgrammePlanCollection.Set()")) return;
  // Player IDs start at 1 and map to index ID - 1. Setting player 3 first gives length 3 and
  // leaves null entries for players 1 and 2, so loops over the plans must test for null.
  if (plans.size() < static_cast<std::size_t>(playerID)) plans.resize(playerID);
  plans[playerID - 1] = plan;
}

// An ID outside the list and a player without a plan both give null, which callers have to expect.
std::shared_ptr<TPlayerProgrammePlan> TPlayerProgrammePlanCollection::Get(int32_t playerID) const {
  if (playerID < 1 || static_cast<std::size_t>(playerID) > plans.size()) return nullptr;
  return plans[playerID - 1];
}

void TPlayerProgrammePlanCollection::InitializeAll() {
  for (const auto& plan : plans) {
    if (plan) plan->Initialize();
  }
}

// Needs nothing from the event itself. Being static, it fetches the collection anew and so works
// on the current instance.
int TPlayerProgrammePlanCollection::onGameDay(TEventBase&) {
  for (const auto& plan : GetPlayerProgrammePlanCollection().plans) {
    if (plan) plan->RemoveObsoleteSlotLocks();
  }
  return 1;
}

// Dereferences a temporary shared pointer, so the reference is valid only as long as another owner
// keeps the collection alive.
TPlayerProgrammePlanCollection& GetPlayerProgrammePlanCollection() {
  return *TPlayerProgrammePlanCollection::GetInstance();
}

std::shared_ptr<TPlayerProgrammePlan> GetPlayerProgrammePlan(int32_t playerID) {
  return GetPlayerProgrammePlanCollection().Get(playerID);
}

// ---- Module ----

void InitModuleProgrammePlan() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on are set up before its own types are registered.
  InitModuleWorldTime();
  InitModuleEventManager();
  InitModuleBroadcastMaterial();
  InitModuleBroadcastManager();
  InitModuleBroadcastStatistic();
  InitModuleAdContract();
  InitModuleProgrammeLicence();
  InitModulePlayerProgrammeCollection();
  InitModuleNews();
  InitModuleNewsShow();
  // Tag given to individual members, the plan type being marked "selected". Queries and some
  // removals such as RemoveProgramme carry it, while AddObject, LockSlot and the slot setters are
  // registered without it.
  constexpr StringView lua = u"_exposeToLua";
  using P = TPlayerProgrammePlan;
  // clang-format off
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"LOCK_TYPE_COMMON", P::LOCK_TYPE_COMMON)
      .Constant(u"LOCK_TYPE_TEMPORARY", P::LOCK_TYPE_TEMPORARY)
      .Constant(u"LOCK_TYPE_THIRDPARTY", P::LOCK_TYPE_THIRDPARTY)
      .Constant(u"LOCK_TYPE_BOSS", P::LOCK_TYPE_BOSS)
      .Constant(u"LOCK_TYPE_GOVERNMENT", P::LOCK_TYPE_GOVERNMENT)
      .Constant(u"LOCK_TYPE_COUNT", P::LOCK_TYPE_COUNT)
      .Field(u"programmes", &P::programmes)
      .Field(u"news", &P::news)
      .Field(u"newsShow", &P::newsShow)
      .Field(u"advertisements", &P::advertisements)
      .Field(u"lockedSlots", &P::lockedSlots)
      .Field(u"owner", &P::owner)
      .Field(u"_daysPlanned", &P::_daysPlanned, u"nosave")
      .Method(u"Create", &P::Create)
      .Method(u"Initialize", &P::Initialize)
      .Method(u"getSkipHoursFromIndex", &P::getSkipHoursFromIndex)
      .Method(u"GetArrayIndex", &P::GetArrayIndex)
      .Method(u"GetHourFromArrayIndex", &P::GetHourFromArrayIndex)
      .Method(u"printOverview", &P::printOverview)
      .Function(u"FixDayHour", [](int32_t day, int32_t hour) { P::FixDayHour(day, hour); return std::vector<int32_t>{day, hour}; })
      .Method(u"GetObjectArray", &P::GetObjectArray)
      .Method(u"SetObjectArrayEntry", &P::SetObjectArrayEntry)
      .Method(u"ResizeObjectArray", &P::ResizeObjectArray)
      .Method(u"LockSlot", &P::LockSlot)
      .Method(u"UnlockSlot", &P::UnlockSlot)
      .Method(u"BelongsToLockedSlot", &P::BelongsToLockedSlot)
      .Method(u"BelongsToModifiyableSlot", &P::BelongsToModifiyableSlot)
      .Method(u"IsLockedSlot", &P::IsLockedSlot)
      .Method(u"IsLockedBroadcastMaterial", &P::IsLockedBroadcastMaterial)
      .Method(u"RemoveObsoleteSlotLocks", &P::RemoveObsoleteSlotLocks)
      .Method(u"BelongsToOccupiedSlotWithSourceBroadcastFlags", &P::BelongsToOccupiedSlotWithSourceBroadcastFlags)
      .Method(u"BelongsToOccupiedSlotWithUncontrollableBroadcast", &P::BelongsToOccupiedSlotWithUncontrollableBroadcast)
      .Method(u"IsModifyableSlot", &P::IsModifyableSlot)
      .Function(u"IsUseableTimeSlot", &P::IsUseableTimeSlot)
      .Method(u"GetObjectAtIndex", &P::GetObjectAtIndex)
      .Method(u"GetObject", &P::GetObject)
      .Method(u"GetObjectBlock", &P::GetObjectBlock, lua)
      .Method(u"GetObjectsInTimeSpan", &P::GetObjectsInTimeSpan, lua)
      .Method(u"GetObjectSlotsInTimeSpan", &P::GetObjectSlotsInTimeSpan, lua)
      .Method(u"ObjectPlannedInTimeSpan", &P::ObjectPlannedInTimeSpan, lua)
      .Method(u"GetObjectLatestStartHour", &P::GetObjectLatestStartHour, lua)
      .Method(u"GetBroadcastMaterialSourceProgrammedCountInTimeSpan", &P::GetBroadcastMaterialSourceProgrammedCountInTimeSpan, lua)
      .Method(u"GetObjectStartHour", &P::GetObjectStartHour, lua)
      .Method(u"AddObject", &P::AddObject)
      .Method(u"RemoveObject", &P::RemoveObject)
      .Method(u"RemoveObjectInstances", &P::RemoveObjectInstances)
      .Method(u"ObjectPlaceable", &P::ObjectPlaceable)
      .Method(u"RemoveBrokenObjects", &P::RemoveBrokenObjects)
      .Method(u"GetDaysPlanned", &P::GetDaysPlanned)
      .Method(u"GetProgrammeStartHour", &P::GetProgrammeStartHour, lua)
      .Method(u"GetProgrammeBlock", &P::GetProgrammeBlock, lua)
      .Method(u"RemoveProgramme", &P::RemoveProgramme, lua)
      .Method(u"ForceRemoveProgramme", &P::ForceRemoveProgramme, lua)
      .Method(u"_RemoveProgramme", &P::_RemoveProgramme)
      .Method(u"RemoveProgrammeInstancesByLicence", &P::RemoveProgrammeInstancesByLicence)
      .Method(u"RemoveProgrammeInstances", &P::RemoveProgrammeInstances)
      .Method(u"RecalculatePlannedProgramme", &P::RecalculatePlannedProgramme)
      .Method(u"GetProgramme", &P::GetProgramme, lua)
      .Method(u"GetRealProgrammesInTimeSpan", &P::GetRealProgrammesInTimeSpan, lua)
      .Method(u"GetProgrammesInTimeSpan", &P::GetProgrammesInTimeSpan, lua)
      .Method(u"GetProgrammeSlotsInTimeSpan", &P::GetProgrammeSlotsInTimeSpan, lua)
      .Method(u"ProgrammePlannedInTimeSpan", &P::ProgrammePlannedInTimeSpan, lua)
      .Method(u"SetProgrammeSlot", &P::SetProgrammeSlot)
      .Method(u"ProgrammePlaceable", &P::ProgrammePlaceable)
      .Method(u"GetBroadcastMaterialInPlanCount", &P::GetBroadcastMaterialInPlanCount, lua)
      .Method(u"GetAdvertisementStartHour", &P::GetAdvertisementStartHour, lua)
      .Method(u"GetAdContractLatestStartHour", &P::GetAdContractLatestStartHour, lua)
      .Method(u"GetAdvertisementBlock", &P::GetAdvertisementBlock, lua)
      .Method(u"GetAdvertisementsSent", &P::GetAdvertisementsSent, lua)
      .Method(u"GetAdvertisementsPlanned", &P::GetAdvertisementsPlanned, lua)
      .Method(u"GetAdvertisementsCount", &P::GetAdvertisementsCount)
      .Method(u"RemoveAdvertisement", &P::RemoveAdvertisement, lua)
      .Method(u"RemoveAdvertisementInstances", &P::RemoveAdvertisementInstances)
      .Method(u"GetAdvertisement", &P::GetAdvertisement, lua)
      .Method(u"GetRealAdvertisement", &P::GetRealAdvertisement, lua)
      .Method(u"GetRealAdvertisementsInTimeSpan", &P::GetRealAdvertisementsInTimeSpan, lua)
      .Method(u"GetAdvertisementSlotsInTimeSpan", &P::GetAdvertisementSlotsInTimeSpan, lua)
      .Method(u"GetAdvertisementsInTimeSpan", &P::GetAdvertisementsInTimeSpan, lua)
      .Method(u"AdvertisementPlannedInTimeSpan", &P::AdvertisementPlannedInTimeSpan, lua)
      .Method(u"SetAdvertisementSlot", &P::SetAdvertisementSlot)
      .Method(u"AdvertisementPlaceable", &P::AdvertisementPlaceable)
      .Method(u"GetNextAdvertisementSpotNumber", &P::GetNextAdvertisementSpotNumber, lua)
      .Method(u"SetNewsByGUID", &P::SetNewsByGUID, lua)
      .Method(u"SetNews", &P::SetNews, lua)
      .Method(u"RemoveNewsBySlot", &P::RemoveNewsBySlot, lua)
      .Method(u"RemoveNewsByGUID", &P::RemoveNewsByGUID, lua)
      .Method(u"RemoveNews", &P::RemoveNews, lua)
      .Method(u"HasNewsEvent", &P::HasNewsEvent, lua)
      .Method(u"HasNews", &P::HasNews, lua)
      .Method(u"GetNews", &P::GetNews, lua)
      .Method(u"GetNewsArray", &P::GetNewsArray, lua)
      .Method(u"GetNewsAtIndex", &P::GetNewsAtIndex, lua)
      .Method(u"ProduceNewsShow", &P::ProduceNewsShow)
      .Method(u"GetNewsShow", &P::GetNewsShow, lua)
      .Method(u"GetAdvertisementSpotNumber", &P::GetAdvertisementSpotNumber, lua)
      .Method(u"LogInCurrentBroadcast", &P::LogInCurrentBroadcast)
      .Function(u"CalculateCurrentBroadcastAudience", &P::CalculateCurrentBroadcastAudience)
      .Method(u"InformCurrentBroadcast", &P::InformCurrentBroadcast)
      .Method(u"GetFormattedAudience", &P::GetFormattedAudience, lua)
      .Method(u"GetAudiencePercentage", &P::GetAudiencePercentage, lua);
  // clang-format on
  using C = TPlayerProgrammePlanCollection;
  RegisterType<C>()
      .Field(u"plans", &C::plans)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Set", &C::Set)
      .Method(u"Get", &C::Get)
      .Method(u"InitializeAll", &C::InitializeAll)
      .Function(u"onGameDay", &C::onGameDay);
  InitModuleProgrammePlanInformationProvider();
  // Lets code that knows only the link fetch a plan as a plain object pointer, without depending
  // on the plan type. The result is null for a player without a plan.
  InstallLink<BroadcastLink>([](BroadcastLink& link) {
    link.GetProgrammePlan = [](int32_t playerID) -> ObjectPtr { return GetPlayerProgrammePlan(playerID); };
  });
}
