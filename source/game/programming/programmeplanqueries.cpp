// The read-only side of the programme plan: spans, counts, spot numbers, audience texts, the dump.
#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/platform/console.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/programming/programmeplan.h"

namespace {

using Type = ZVRBroadcastMaterialType;

// One entry per hour: a longer span (over a century of game hours) is refused rather than let
// fill the memory.
constexpr int64_t kMaxSlotSpanHours = 1000000;

}  // namespace

// Counts blocks from 1: with a start at hour 44, hour 46 is in block 46 - 44 + 1 = 3. Gives -1 if
// nothing covers the hour.
int32_t TPlayerProgrammePlan::GetObjectBlock(int32_t slotType, int32_t day, int32_t hour) {
  const int32_t start = GetObjectStartHour(slotType, day, hour);
  if (start == -1) return -1;
  return static_cast<int32_t>(PlanHour(day, hour) - start + 1);
}

// Turns a span of days and hours into array indices, both ends included. The last index is not
// limited to the array, so callers cut it to the size before looping; a first beyond last simply
// gives them an empty loop.
void TPlayerProgrammePlan::SpanIndices(int32_t slotType, int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                       int32_t hourEnd, bool extendBack, int64_t& first, int64_t& last) {
  const int64_t startHour = PlanHour(dayStart, hourStart);
  first = IndexOfHour(startHour);
  // An entry is stored at its starting hour. A broadcast that began before the span and still runs
  // into it is reached only by moving the first index back to that start.
  if (extendBack) {
    const int64_t covering = CoveringIndex(slotType, startHour);
    if (covering != -1) first = covering;
  }
  last = IndexOfHour(PlanHour(dayEnd, hourEnd));
}

PlanMaterialList TPlayerProgrammePlan::GetObjectsInTimeSpan(int32_t slotType, int32_t dayStart,
                                                            int32_t hourStart, int32_t dayEnd,
                                                            int32_t hourEnd, bool includeStartingEarlier,
                                                            bool onlyOwnMaterialType) {
  PlanMaterialList result;
  const PlanMaterialList* array = ArrayOf(slotType);
  if (!array) return result;
  int64_t first = 0;
  int64_t last = 0;
  SpanIndices(slotType, dayStart, hourStart, dayEnd, hourEnd, includeStartingEarlier, first, last);
  // The array may end before the span does. For an empty array this gives -1, and the loop does
  // not run.
  last = std::min(last, static_cast<int64_t>(array->size()) - 1);
  for (int64_t i = first; i <= last; ++i) {
    const PlanMaterialPtr& entry = (*array)[i];
    // A broadcast appears once here, however many hours it lasts. The type filter drops material
    // used in a foreign slot, such as a trailer among the advertisements.
    if (entry && (!onlyOwnMaterialType || entry->materialType == slotType)) result.push_back(entry);
  }
  return result;
}

// Unlike GetObjectsInTimeSpan, this returns an entry for each hour of the span, so position i
// belongs to hour first + i and a three-hour programme inside the span appears three times.
PlanMaterialList TPlayerProgrammePlan::GetObjectSlotsInTimeSpan(int32_t slotType, int32_t dayStart,
                                                                int32_t hourStart, int32_t dayEnd,
                                                                int32_t hourEnd) {
  PlanMaterialList result;
  const int64_t first = PlanHour(dayStart, hourStart);
  const int64_t last = PlanHour(dayEnd, hourEnd);
  // The span counts both ends, so a difference of 999999 is exactly 1000000 hours and still
  // passes; one hour more is logged and gives an empty list.
  if (last - first >= kMaxSlotSpanHours) {
    TLogger::Log(u"TPlayerProgrammePlan.GetObjectSlotsInTimeSpan",
                 u"Failed: the span of " + IntToText(last - first + 1) + u" hours is too long.", LOG_ERROR);
    return result;
  }
  for (int64_t planHour = first; planHour <= last; ++planHour) {
    result.push_back(EntryAt(slotType, CoveringIndex(slotType, planHour)));
  }
  return result;
}

// Finds the first or, with fromEnd, the last entry in the span that shares the material's
// reference ID. The result may therefore be a different object than the one passed in, namely
// another broadcast of the same thing.
PlanMaterialPtr TPlayerProgrammePlan::ObjectPlannedInTimeSpan(const PlanMaterialPtr& material,
                                                              int32_t slotType, int32_t dayStart,
                                                              int32_t hourStart, int32_t dayEnd,
                                                              int32_t hourEnd, bool fromEnd) {
  const PlanMaterialList* array = ArrayOf(slotType);
  if (!material || !array || array->empty()) return nullptr;
  int64_t first = 0;
  int64_t last = 0;
  // Extends backwards, so a broadcast already running when the span begins counts as planned in
  // it.
  SpanIndices(slotType, dayStart, hourStart, dayEnd, hourEnd, true, first, last);
  last = std::min(last, static_cast<int64_t>(array->size()) - 1);
  const int32_t referenceID = material->GetReferenceID();
  const auto matches = [&](int64_t i) { return (*array)[i] && (*array)[i]->GetReferenceID() == referenceID; };
  if (fromEnd) {
    for (int64_t i = last; i >= first; --i) {
      if (matches(i)) return (*array)[i];
    }
  } else {
    for (int64_t i = first; i <= last; ++i) {
      if (matches(i)) return (*array)[i];
    }
  }
  return nullptr;
}

// The result counts hours from day 0: day 2, hour 5 gives 2 * 24 + 5 = 53. It can lie before the
// span, since a broadcast running into the span is found as well. Without a match it is -1.
int32_t TPlayerProgrammePlan::GetObjectLatestStartHour(const PlanMaterialPtr& material, int32_t slotType,
                                                       int32_t dayStart, int32_t hourStart, int32_t dayEnd,
                                                       int32_t hourEnd) {
  const PlanMaterialPtr found =
      ObjectPlannedInTimeSpan(material, slotType, dayStart, hourStart, dayEnd, hourEnd, true);
  return found ? found->programmedDay * 24 + found->programmedHour : -1;
}

int32_t TPlayerProgrammePlan::GetBroadcastMaterialSourceProgrammedCountInTimeSpan(
    const ObjectPtr& source, int32_t slotType, int32_t dayStart, int32_t hourStart, int32_t dayEnd,
    int32_t hourEnd) {
  const PlanMaterialList* array = ArrayOf(slotType);
  if (!source || !array) return 0;
  int64_t first = 0;
  int64_t last = 0;
  SpanIndices(slotType, dayStart, hourStart, dayEnd, hourEnd, true, first, last);
  last = std::min(last, static_cast<int64_t>(array->size()) - 1);
  int32_t count = 0;
  for (int64_t i = first; i <= last; ++i) {
    const PlanMaterialPtr& entry = (*array)[i];
    // Compares the source object itself, not a reference ID, and counts a broadcast of several
    // blocks once.
    if (entry && entry->GetSource() == source) ++count;
  }
  return count;
}

// ---- Programme forms ----

int32_t TPlayerProgrammePlan::GetProgrammeStartHour(int32_t day, int32_t hour) {
  return GetObjectStartHour(Type::PROGRAMME, day, hour);
}

int32_t TPlayerProgrammePlan::GetProgrammeBlock(int32_t day, int32_t hour) {
  return GetObjectBlock(Type::PROGRAMME, day, hour);
}

// The provider of programme plan information asks this for the programme whose genre it counts.
PlanMaterialPtr TPlayerProgrammePlan::GetProgramme(int32_t day, int32_t hour) {
  return GetObject(Type::PROGRAMME, day, hour);
}

// "Real" means that the material's own type is PROGRAMME, so an advertisement sent in a programme
// slot is left out; GetProgrammesInTimeSpan keeps it.
PlanMaterialList TPlayerProgrammePlan::GetRealProgrammesInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                                   int32_t dayEnd, int32_t hourEnd,
                                                                   bool includeStartingEarlier) {
  return GetObjectsInTimeSpan(Type::PROGRAMME, dayStart, hourStart, dayEnd, hourEnd, includeStartingEarlier,
                              true);
}

PlanMaterialList TPlayerProgrammePlan::GetProgrammesInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                               int32_t dayEnd, int32_t hourEnd,
                                                               bool includeStartingEarlier) {
  return GetObjectsInTimeSpan(Type::PROGRAMME, dayStart, hourStart, dayEnd, hourEnd, includeStartingEarlier,
                              false);
}

PlanMaterialList TPlayerProgrammePlan::GetProgrammeSlotsInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                                   int32_t dayEnd, int32_t hourEnd) {
  return GetObjectSlotsInTimeSpan(Type::PROGRAMME, dayStart, hourStart, dayEnd, hourEnd);
}

int32_t TPlayerProgrammePlan::ProgrammePlannedInTimeSpan(const PlanMaterialPtr& material, int32_t dayStart,
                                                         int32_t hourStart, int32_t dayEnd, int32_t hourEnd) {
  // A programme can also run as a trailer in an advertisement slot, so both arrays are searched.
  // The more likely one comes first, which affects the speed but not the answer.
  for (int32_t slotType :
       {static_cast<int32_t>(Type::PROGRAMME), static_cast<int32_t>(Type::ADVERTISEMENT)}) {
    if (ObjectPlannedInTimeSpan(material, slotType, dayStart, hourStart, dayEnd, hourEnd, false)) return 1;
  }
  return 0;
}

// Counts the broadcasts with this reference ID that start on one day. A day of -1 means today, and
// without wholeDay today is counted just up to and including the current hour.
int32_t TPlayerProgrammePlan::GetBroadcastMaterialInPlanCount(int32_t referenceID, int32_t day, bool wholeDay,
                                                              bool includeYesterday, int32_t slotType) {
  TWorldTime& clock = GetWorldTime();
  const int32_t today = clock.GetDay();
  if (day == -1) day = today;
  const int32_t lastHour = day == today && !wholeDay ? clock.GetDayHour() : 23;
  int32_t count = 0;
  int32_t firstHour = 0;
  if (includeYesterday && (slotType == Type::PROGRAMME || slotType == Type::ADVERTISEMENT)) {
    // The day before, where every negative day is today (and day - 1 cannot overflow).
    const int32_t dayBefore = day > 0 ? day - 1 : -1;
    // Hour 23 of the day before shows what was on air last. It is counted here because its entry
    // sits on that earlier day, where the loop below does not look.
    const PlanMaterialPtr running = GetObject(slotType, dayBefore, 23);
    if (running && running->GetReferenceID() == referenceID && running->GetBlocks(slotType) > 1) {
      ++count;
      // Continues after the end of that broadcast. Started at hour 46 (day 1, 22:00) with 4 blocks
      // it ends at 50, and 50 % 24 = 2, so the loop begins at 02:00.
      firstHour = (GetObjectStartHour(slotType, dayBefore, 23) + running->GetBlocks(slotType)) % 24;
    }
  }
  // The product is taken in 64 bits, so a large day does not overflow before it becomes an index.
  const int64_t dayIndex = IndexOfHour(int64_t{day} * 24);
  for (int32_t hour = firstHour; hour <= lastHour; ++hour) {
    const PlanMaterialPtr entry = EntryAt(slotType, dayIndex + hour);
    if (entry && entry->GetReferenceID() == referenceID) ++count;
  }
  return count;
}

// ---- Advertisement forms ----

int32_t TPlayerProgrammePlan::GetAdvertisementStartHour(int32_t day, int32_t hour) {
  return GetObjectStartHour(Type::ADVERTISEMENT, day, hour);
}

int32_t TPlayerProgrammePlan::GetAdvertisementBlock(int32_t day, int32_t hour) {
  return GetObjectBlock(Type::ADVERTISEMENT, day, hour);
}

PlanMaterialPtr TPlayerProgrammePlan::GetAdvertisement(int32_t day, int32_t hour) {
  return GetObject(Type::ADVERTISEMENT, day, hour);
}

// Null for an empty slot as well as for material without a contract, such as a trailer.
PlanMaterialPtr TPlayerProgrammePlan::GetRealAdvertisement(int32_t day, int32_t hour) {
  PlanMaterialPtr material = GetAdvertisement(day, hour);
  return AdContractOf(material) ? material : nullptr;
}

PlanMaterialList TPlayerProgrammePlan::GetRealAdvertisementsInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                                       int32_t dayEnd, int32_t hourEnd,
                                                                       bool includeStartingEarlier) {
  return GetObjectsInTimeSpan(Type::ADVERTISEMENT, dayStart, hourStart, dayEnd, hourEnd,
                              includeStartingEarlier, true);
}

PlanMaterialList TPlayerProgrammePlan::GetAdvertisementSlotsInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                                       int32_t dayEnd, int32_t hourEnd) {
  return GetObjectSlotsInTimeSpan(Type::ADVERTISEMENT, dayStart, hourStart, dayEnd, hourEnd);
}

PlanMaterialList TPlayerProgrammePlan::GetAdvertisementsInTimeSpan(int32_t dayStart, int32_t hourStart,
                                                                   int32_t dayEnd, int32_t hourEnd,
                                                                   bool includeStartingEarlier) {
  return GetObjectsInTimeSpan(Type::ADVERTISEMENT, dayStart, hourStart, dayEnd, hourEnd,
                              includeStartingEarlier, false);
}

// The counterpart of ProgrammePlannedInTimeSpan: an advertisement can also fill a programme slot
// as an infomercial, so the programmes are searched second.
int32_t TPlayerProgrammePlan::AdvertisementPlannedInTimeSpan(const PlanMaterialPtr& material,
                                                             int32_t dayStart, int32_t hourStart,
                                                             int32_t dayEnd, int32_t hourEnd) {
  for (int32_t slotType :
       {static_cast<int32_t>(Type::ADVERTISEMENT), static_cast<int32_t>(Type::PROGRAMME)}) {
    if (ObjectPlannedInTimeSpan(material, slotType, dayStart, hourStart, dayEnd, hourEnd, false)) return 1;
  }
  return 0;
}

// ---- Contract counts ----

int32_t TPlayerProgrammePlan::GetAdvertisementsCount(const std::shared_ptr<TAdContract>& contract,
                                                     int32_t day, int32_t hour, bool excludeFailed,
                                                     bool countAll) {
  if (!contract) return 0;
  const int64_t entries = static_cast<int64_t>(advertisements.size());
  // One day of margin before the signing: for daySigned 3 the search starts at hour 3 * 24 - 24 =
  // 48.
  const int64_t first = IndexOfHour(int64_t{contract->daySigned} * 24 - 24);
  // With day -1 the hour is an offset from the last entry, so hour 0 covers the whole array and
  // hour -1 leaves out its final entry.
  int64_t last = day == -1 ? hour + (entries - 1) : IndexOfHour(int64_t{day} * 24 + hour);
  // Keeps the index inside the array. The inner max is needed because clamp demands that the upper
  // bound is not below the lower one, which an empty array would violate.
  last = std::clamp<int64_t>(last, 0, std::max<int64_t>(0, entries - 1));
  if (entries == 0 || last < first) return 0;
  int32_t count = 0;
  for (int64_t i = first; i <= last; ++i) {
    const PlanMaterialPtr& entry = advertisements[i];
    if (!entry || AdContractOf(entry) != contract) continue;
    if (excludeFailed && entry->isState(TBroadcastMaterial::STATE_FAILED)) continue;
    // Without countAll, spots still in the normal state are skipped, which leaves those whose
    // state has been changed by a result.
    if (!countAll && entry->isState(TBroadcastMaterial::STATE_NORMAL)) continue;
    ++count;
  }
  return count;
}

int32_t TPlayerProgrammePlan::GetAdvertisementsSent(const std::shared_ptr<TAdContract>& contract, int32_t day,
                                                    int32_t hour, bool) {
  // Skips failed spots and those in the normal state. The last parameter has no name because its
  // value does not affect the count.
  return GetAdvertisementsCount(contract, day, hour, true, false);
}

// Takes hours counted from day 0 instead of day and hour pairs. A fromHour of -1 starts a day
// before the signing, and a negative toHour runs to the end of the array.
int32_t TPlayerProgrammePlan::GetAdvertisementsPlanned(const std::shared_ptr<TAdContract>& contract,
                                                       int32_t fromHour, int32_t toHour, bool includeSent) {
  if (!contract) return 0;
  const int64_t from = fromHour == -1 ? int64_t{contract->daySigned} * 24 - 24 : fromHour;
  int64_t last = static_cast<int64_t>(advertisements.size()) - 1;
  if (toHour >= 0) last = std::min(last, IndexOfHour(toHour));
  int32_t count = 0;
  for (int64_t i = IndexOfHour(from); i <= last; ++i) {
    const PlanMaterialPtr& entry = advertisements[i];
    if (!entry || AdContractOf(entry) != contract) continue;
    if (entry->isState(TBroadcastMaterial::STATE_FAILED)) continue;
    // Spots in the OK state count only with includeSent; failed ones are left out either way.
    if (!includeSent && entry->isState(TBroadcastMaterial::STATE_OK)) continue;
    ++count;
  }
  return count;
}

int32_t TPlayerProgrammePlan::GetNextAdvertisementSpotNumber(const std::shared_ptr<TAdContract>& contract) {
  // Day -1 with hour 0 covers the whole array, planned spots included. Two sent, one planned and
  // one failed spot give 3 + 1 = 4, so a failed spot's number is used again.
  return GetAdvertisementsCount(contract, -1, 0, true, true) + 1;
}

int32_t TPlayerProgrammePlan::GetAdvertisementSpotNumber(const PlanMaterialPtr& advertisement,
                                                         int32_t slotType) {
  const auto contract = AdContractOf(advertisement);
  if (!contract) return 0;
  // A spot already placed is numbered by its position; one not placed, or asked about for another
  // slot type, gets the next free number. A negative slotType accepts whichever use the spot has.
  if (advertisement->IsProgrammed() && (slotType < 0 || slotType == advertisement->usedAsType)) {
    // Counts up to the hour before this spot and adds one for the spot itself. For day 2, hour 5
    // the count ends at hour 52; at hour 0 the -1 leads to hour 47, the last of the previous day.
    return GetAdvertisementsCount(contract, advertisement->programmedDay, advertisement->programmedHour - 1,
                                  true, true) +
           1;
  }
  return GetNextAdvertisementSpotNumber(contract);
}

// Gives the latest start of one of the contract's spots, as hours counted from day 0, or -1 if
// there is none or the object is not a contract.
int32_t TPlayerProgrammePlan::GetAdContractLatestStartHour(const ObjectPtr& contractObject, int32_t dayStart,
                                                           int32_t hourStart, int32_t dayEnd,
                                                           int32_t hourEnd) {
  const auto contract = std::dynamic_pointer_cast<TAdContract>(contractObject);
  if (!contract || advertisements.empty()) return -1;
  int64_t from = static_cast<int64_t>(advertisements.size()) - 1;
  // If either end value is -1 the search begins at the last entry of the array.
  if (dayEnd != -1 && hourEnd != -1) from = std::min(from, IndexOfHour(PlanHour(dayEnd, hourEnd)));
  const int64_t to = IndexOfHour(PlanHour(dayStart, hourStart));
  // Going backwards makes the first match the latest one. An end before the start gives an empty
  // loop and so -1.
  for (int64_t i = from; i >= to; --i) {
    const PlanMaterialPtr& entry = advertisements[i];
    if (entry && AdContractOf(entry) == contract) return entry->programmedDay * 24 + entry->programmedHour;
  }
  return -1;
}

// ---- Audience texts and the dump ----

String TPlayerProgrammePlan::GetFormattedAudience() {
  const auto result = GetBroadcastManager().GetAudienceResult(owner);
  // Without a result for the owner, or with one lacking its audience, the text is a plain "0".
  if (!result || !result->Audience) return u"0";
  return TFunctions::convertValue(result->Audience->GetTotalSum(), 2, 0, u",");
}

float TPlayerProgrammePlan::GetAudiencePercentage() {
  const auto result = GetBroadcastManager().GetAudienceResult(owner);
  return result ? result->GetAudienceQuotePercentage(-1) : 0.0f;
}

void TPlayerProgrammePlan::printOverview() {
  Console& console = GetConsole();
  TWorldTime& clock = GetWorldTime();
  console.WriteLine(u"=== AD/PROGRAMME PLAN PLAYER " + IntToText(owner) + u" ===");
  // The two arrays may differ in length; the longer one decides, so that no trailing entries are
  // lost.
  const std::size_t length = std::max(programmes.size(), advertisements.size());
  for (std::size_t i = 0; i < length; ++i) {
    // An array index need not equal a plan hour, so it is converted first. The total hour is then
    // passed together with day 0 in the lookups below.
    const int32_t planHour = GetHourFromArrayIndex(static_cast<int32_t>(i));
    const PlanMaterialPtr programme = GetObject(Type::PROGRAMME, 0, planHour);
    const PlanMaterialPtr advertisement = GetObject(Type::ADVERTISEMENT, 0, planHour);
    // Hours with neither a programme nor an advertisement get no line, so the printed indices can
    // have gaps.
    if (!programme && !advertisement) continue;
    // Shows the block on air out of the total: a three-block programme started at hour 45 reads
    // [2/3] at hour 46. The material must not be null, which is why both calls below test it
    // first.
    const auto blockText = [&](const PlanMaterialPtr& material, int32_t slotType) {
      const int32_t block = planHour - GetObjectStartHour(slotType, 0, planHour) + 1;
      return material->GetTitle() + u" [" + IntToText(block) + u"/" +
             IntToText(material->GetBlocks(slotType)) + u"]";
    };
    // If just one of the two is there, the other side of the line shows a fixed word for the gap.
    const String programmeText = programme ? blockText(programme, Type::PROGRAMME) : u"SENDEAUSFALL";
    const String advertisementText =
        advertisement ? u" -> " + blockText(advertisement, Type::ADVERTISEMENT) : u" -> WERBEAUSFALL";
    // The hour's time in game seconds; the clock reads 0 as "now", so hour 0 of year 0 is taken
    // one second in.
    const double time = std::max(1.0, static_cast<double>(planHour) * TWorldTime::HOURLENGTH);
    console.WriteLine(u"[" + IntToText(static_cast<int64_t>(i)) + u"] " + IntToText(clock.GetYear(time)) +
                      u" " + IntToText(clock.GetDayOfYear(time)) + u".Tag " +
                      IntToText(clock.GetDayHour(time)) + u":00 : " + programmeText + advertisementText);
  }
  console.WriteLine(u"=== ----------------------- ===");
}
