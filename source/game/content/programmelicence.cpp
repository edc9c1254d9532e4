/*
 * Implements programme licences as a tree. A licence with data and no filled sub-licence answers
 * from its programme data, while a header combines the answers of its sub-licences, which do the
 * same in turn. AnswersFromData makes that choice for many of the getters, and a few shared
 * helpers do the combining as means, any/every tests and merged bits. Links down the tree are
 * pointers, but the link up is a GUID resolved through the licence collection, so walking upwards
 * needs the parent to be filed there. Owner changes and the return to the licence pool run down
 * the whole tree, and buying or selling goes through the player's finance before the owner
 * changes.
 */
#include "game/content/programmelicence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamerules.h"
#include "game/base/playerbase.h"
#include "game/base/playerdifficulty.h"
#include "game/base/playerfinance.h"
#include "game/base/playerid.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/datasheetskinbase.h"
#include "game/content/contentevents.h"
#include "game/content/licencesheet.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/programmelicencefilter.h"

namespace {

using LicenceFlag = ZVRProgrammeLicenceFlag;
using SourceFlag = ZVRBroadcastMaterialSourceFlag;
using MaterialType = ZVRBroadcastMaterialType;

// The flag may be a mask of several bits: enabling sets them together, disabling clears them
// together and leaves the others as they were.
void SetBits(int32_t& bits, int32_t flag, bool enable) { bits = enable ? (bits | flag) : (bits & ~flag); }

// The values of 0 or more that the sub-licences give, ascending, each once.
template <class Values>
std::vector<int32_t> UnionOf(const ProgrammeLicenceList& subLicences, Values values) {
  // The ordered set does both jobs at once: sub-licences giving 7, 3 and 7 yield 3, 7. Negative
  // values stand for "no genre" with the callers and are left out.
  std::set<int32_t> found;
  for (const auto& sub : subLicences) {
    if (!sub) continue;
    for (int32_t value : values(*sub)) {
      if (value >= 0) found.insert(value);
    }
  }
  return {found.begin(), found.end()};
}

// The licence of a sort argument; null for anything else.
ProgrammeLicencePtr LicenceOf(const Value& value) { return value.As<TProgrammeLicence>(); }

}  // namespace

// The GUID rests on the numeric id alone, so it is as unique as the id and can be made before any
// data is set.
String TProgrammeLicence::GenerateGUID() const {
  return u"broadcastmaterialsource-programmelicence-" + IntToText(id);
}

// The switch between leaf and header. Filled sub-licences count, not slots, so a series whose
// positions are all still empty answers from its own data. A header that has data as well is still
// answered by its sub-licences, unless a getter looks at the data itself, as GetGenre and
// GetOutcomeTV do.
bool TProgrammeLicence::AnswersFromData() const { return data && GetSubLicenceCount() == 0; }

// Sums over the filled sub-licences but divides by all slots, so a missing episode pulls the mean
// down: three episodes of 0.6 in four slots give 1.8 / 4 = 0.45.
template <class Getter>
float TProgrammeLicence::MeanPerSlot(Getter value) const {
  // Without slots the division below would be by zero. A licence with neither data nor
  // sub-licences ends here too and gets 0.
  if (subLicences.empty()) return 0.0f;
  float sum = 0;
  for (const auto& sub : subLicences) {
    if (sub) sum += value(*sub);
  }
  return sum / static_cast<float>(subLicences.size());
}

// False when no sub-licence is filled, since empty slots never pass the test.
template <class Test>
bool TProgrammeLicence::AnySubLicence(Test test) const {
  return std::any_of(subLicences.begin(), subLicences.end(),
                     [&](const ProgrammeLicencePtr& sub) { return sub && test(*sub); });
}

// Empty slots count as passing, so a header without a single filled sub-licence answers true.
// Callers for which that would be the wrong answer check GetSubLicenceCount first.
template <class Test>
bool TProgrammeLicence::EverySubLicence(Test test) const {
  return std::all_of(subLicences.begin(), subLicences.end(),
                     [&](const ProgrammeLicencePtr& sub) { return !sub || test(*sub); });
}

// A mean for figures where 0 or less means "not known". Such sub-licences leave both the sum and
// the divisor: four slots, one of them empty, with 10, 0 and 20 give 30 / (4 - 1) = 10.
template <class Getter>
float TProgrammeLicence::PositiveMean(Getter value) const {
  float sum = 0;
  int32_t withoutValue = 0;
  for (const auto& sub : subLicences) {
    if (!sub) continue;
    const float v = value(*sub);
    if (v > 0) {
      sum += v;
    } else {
      ++withoutValue;
    }
  }
  // Empty positions stay in the divisor: only filled ones without a value leave it.
  const int32_t divisor = GetSubLicenceSlots() - withoutValue;
  // The divisor reaches 0 when there are no slots or when every slot is filled without a positive
  // value.
  return divisor > 0 ? sum / static_cast<float>(divisor) : 0.0f;
}

// Calls the given getter on each filled sub-licence and merges the results with OR, so a bit is
// set as soon as one sub-licence has it. As the getters passed here use this helper themselves,
// nested headers are covered as well.
int32_t TProgrammeLicence::BitsOfSubLicences(int32_t (TProgrammeLicence::*bits)() const) const {
  int32_t combined = 0;
  for (const auto& sub : subLicences) {
    if (sub) combined |= ((*sub).*bits)();
  }
  return combined;
}

int32_t TProgrammeLicence::GetReferenceID() const { return id; }

// Compares without regard to case. Titles that match exactly place the greater GUID behind. A
// value that is no licence sorts first, and a missing b is tested before a missing a, so two of
// them give 1.
int32_t TProgrammeLicence::SortByName(const Value& a, const Value& b) {
  const auto first = LicenceOf(a), second = LicenceOf(b);
  if (!second) return 1;
  if (!first) return -1;
  const String titleA = first->GetTitle(), titleB = second->GetTitle();
  if (titleA == titleB) return first->GetGUID() > second->GetGUID() ? 1 : 0;
  const String lowerA = ToLowerText(titleA), lowerB = ToLowerText(titleB);
  if (lowerA > lowerB) return 1;
  if (lowerA < lowerB) return -1;
  return 0;
}

// Ascending topicality. Equal topicalities, and arguments that are no licences, are left to the
// order of names.
int32_t TProgrammeLicence::SortByTopicality(const Value& a, const Value& b) {
  const auto first = LicenceOf(a), second = LicenceOf(b);
  if (first && second) {
    const float topicalityA = first->GetTopicality(), topicalityB = second->GetTopicality();
    if (topicalityA < topicalityB) return -1;
    if (topicalityA > topicalityB) return 1;
  }
  return SortByName(a, b);
}

// Compares the blocks of the programme data directly, not GetBlocks, so a header with data counts
// with its own figure rather than the mean of its episodes. Names decide only when a licence or
// its data is missing, not when the blocks are equal.
int32_t TProgrammeLicence::SortByBlocks(const Value& a, const Value& b) {
  const auto first = LicenceOf(a), second = LicenceOf(b);
  if (first && second && first->data && second->data) {
    return first->data->GetBlocks() - second->data->GetBlocks();
  }
  return SortByName(a, b);
}

// True if at least one bit of a mask is set. This reads the licence's own bits, unlike hasFlag and
// hasBroadcastFlag, which ask the sub-licences of a header.
bool TProgrammeLicence::hasLicenceFlag(int32_t flag) const { return (licenceFlags & flag) != 0; }

void TProgrammeLicence::setLicenceFlag(int32_t flag, bool enable) { SetBits(licenceFlags, flag, enable); }

void TProgrammeLicence::SetData(const ProgrammeDataPtr& value) { data = value; }

ProgrammeDataPtr TProgrammeLicence::GetData() const { return data; }

// The nearest modifier wins: the licence's own data first, then each parent upwards, so an episode
// without one takes that of its series. Null if none on the way has one.
std::shared_ptr<TAudience> TProgrammeLicence::GetTargetGroupAttractivityMod() const {
  auto mod = data ? data->GetTargetGroupAttractivityMod() : nullptr;
  if (mod || parentLicenceGUID.empty()) return mod;
  const auto parent = GetProgrammeLicenceCollection().GetByGUID(parentLicenceGUID);
  // The comparison with this stops a licence that names itself as parent from calling itself
  // without end.
  return parent && parent.get() != this ? parent->GetTargetGroupAttractivityMod() : nullptr;
}

// Tree --------------------------------------------------------------------------------------------

int32_t TProgrammeLicence::GetSubLicenceSlots() const { return static_cast<int32_t>(subLicences.size()); }

// Filled positions only. It can be smaller than GetSubLicenceSlots, which also counts the gaps.
int32_t TProgrammeLicence::GetSubLicenceCount() const {
  return static_cast<int32_t>(std::count_if(subLicences.begin(), subLicences.end(),
                                            [](const ProgrammeLicencePtr& sub) { return sub != nullptr; }));
}

// Counts the leaves of the tree. A sub-licence without any of its own gives 0 and is raised to 1:
// a collection holding one film and a series of three episodes gives 1 + 3 = 4.
int32_t TProgrammeLicence::GetSubLicenceCountTotal() const {
  int32_t total = 0;
  for (const auto& sub : subLicences) {
    if (sub) total += std::max(1, sub->GetSubLicenceCountTotal());
  }
  return total;
}

// A licence without slots gives its release time even if that has passed, or -1 without data. A
// header gives the earliest release still ahead: at 500, releases of 400, 900 and 700 give 700. It
// gives -1 when nothing is ahead.
int64_t TProgrammeLicence::GetNextReleaseTime() const {
  if (subLicences.empty()) return data ? data->GetReleaseTime() : -1;
  const double now = GetWorldTime().GetTimeGone();
  int64_t next = -1;
  for (const auto& sub : subLicences) {
    if (!sub) continue;
    const int64_t release = sub->GetNextReleaseTime();
    if (static_cast<double>(release) > now && (next == -1 || release < next)) next = release;
  }
  return next;
}

// The gaps are dropped, so an index into this list need not be the position that
// GetSubLicenceAtIndex and GetSubLicencePosition work with.
ProgrammeLicenceList TProgrammeLicence::GetSubLicences() const {
  ProgrammeLicenceList filled;
  for (const auto& sub : subLicences) {
    if (sub) filled.push_back(sub);
  }
  return filled;
}

// Null both for an index outside the slots and for an empty slot.
ProgrammeLicencePtr TProgrammeLicence::GetSubLicenceAtIndex(int32_t index) const {
  if (index < 0 || index >= GetSubLicenceSlots()) return nullptr;
  return subLicences[static_cast<std::size_t>(index)];
}

// A negative index appends. Otherwise the licence takes that position, and what happens there
// depends on the slot. With slots A, empty, C: index 1 fills the gap, index 0 moves A and C back
// by one, and index 5 first grows the list to five slots and then adds the sixth. False, with
// nothing changed, if the licence is null or the tree would become circular.
bool TProgrammeLicence::AddSubLicence(const ProgrammeLicencePtr& licence, int32_t index) {
  // The tree below the new sub-licence is searched, not the parent links: those pass through the
  // licence collection, where the database reader files a tree only once it has read it.
  if (!licence || licence->HoldsInTree(this)) return false;
  // Only the GUID is kept, so GetParentLicence finds the parent once the collection holds it.
  licence->parentLicenceGUID = GetGUID();
  // For a series the programme data is linked in the same way. A collection leaves the data of its
  // members alone, since these are programmes in their own right.
  if (isSeries() && data && licence->data) licence->data->parentGUID = data->GetGUID();
  if (index < 0) {
    subLicences.push_back(licence);
  } else if (index < GetSubLicenceSlots() && !subLicences[static_cast<std::size_t>(index)]) {
    subLicences[static_cast<std::size_t>(index)] = licence;
  } else {
    // Inserting beyond the end of a vector is undefined, so the gap is filled with empty slots
    // first. An index equal to the size needs no growth and simply appends.
    if (index > GetSubLicenceSlots()) subLicences.resize(static_cast<std::size_t>(index));
    subLicences.insert(subLicences.begin() + index, licence);
  }
  return true;
}

// True for the licence itself and for anything below it. AddSubLicence relies on this to keep the
// tree free of cycles, on which the recursive getters would never come back.
bool TProgrammeLicence::HoldsInTree(const TProgrammeLicence* licence) const {
  if (licence == this) return true;
  return std::any_of(subLicences.begin(), subLicences.end(),
                     [licence](const ProgrammeLicencePtr& sub) { return sub && sub->HoldsInTree(licence); });
}

// A licence without parent is its own parent, so that callers can treat single licences and
// episodes alike. A named parent that the collection does not find gives null, which callers have
// to check.
ProgrammeLicencePtr TProgrammeLicence::GetParentLicence() {
  if (parentLicenceGUID.empty()) return Self<TProgrammeLicence>();
  return GetProgrammeLicenceCollection().GetByGUID(parentLicenceGUID);
}

// The position counts empty slots too and compares pointers, not GUIDs. It is -1 for null or for a
// licence that is not a direct sub-licence.
int32_t TProgrammeLicence::GetSubLicencePosition(const ProgrammeLicencePtr& licence) const {
  if (!licence) return -1;
  const auto found = std::find(subLicences.begin(), subLicences.end(), licence);
  return found == subLicences.end() ? -1 : static_cast<int32_t>(found - subLicences.begin());
}

int32_t TProgrammeLicence::WalkPosition(int32_t p, int32_t i, int32_t n) { return p + i < n ? p + i : 0; }

// The sibling after this one; the last one leads back to the first. In a series of three without
// gaps, position 1 leads to 2, and position 2 to 0. Null without a parent, as a top licence has no
// siblings.
ProgrammeLicencePtr TProgrammeLicence::GetNextSubLicence() {
  if (parentLicenceGUID.empty()) return nullptr;
  const auto parent = GetParentLicence();
  if (!parent) return nullptr;
  const int32_t p = parent->GetSubLicencePosition(Self<TProgrammeLicence>());
  return parent->GetSubLicenceAtIndex(WalkPosition(p, 1, parent->GetSubLicenceCount()));
}

ProgrammeLicencePtr TProgrammeLicence::GetNextAvailableSubLicence() {
  if (parentLicenceGUID.empty()) return nullptr;
  const auto parent = GetParentLicence();
  if (!parent) return nullptr;
  const int32_t p = parent->GetSubLicencePosition(Self<TProgrammeLicence>());
  const int32_t n = parent->GetSubLicenceCount();
  for (int32_t i = 1; i <= n; ++i) {
    const auto sub = parent->GetSubLicenceAtIndex(WalkPosition(p, i, n));
    if (sub && sub->IsAvailable()) return sub;
  }
  return nullptr;
}

// A number set on the licence wins over its place in the parent. Otherwise the position counts
// from 1, and 0 means that the parent was not found or does not hold this licence. Without a
// parent the answer is 1, even if a number is set.
int32_t TProgrammeLicence::GetEpisodeNumber() {
  if (parentLicenceGUID.empty()) return 1;
  if (episodeNumber > 0) return episodeNumber;
  const auto parent = GetParentLicence();
  return parent ? parent->GetSubLicencePosition(Self<TProgrammeLicence>()) + 1 : 0;
}

// Asked of an episode, this counts its siblings and itself. Asked of a licence without parent, it
// counts that licence's own sub-licences, because GetParentLicence then gives the licence itself.
int32_t TProgrammeLicence::GetEpisodeCount() {
  const auto parent = GetParentLicence();
  return parent ? parent->GetSubLicenceCount() : 0;
}

// Broadcast statistics ------------------------------------------------------------------------------

std::shared_ptr<TBroadcastStatistic> TProgrammeLicence::GetBroadcastStatistic(int32_t index) {
  // A negative index means the current owner, and a negative owner in turn uses position 0.
  if (index < 0) index = std::max(0, owner);
  if (!AcceptOwnerID(index, u"TProgrammeLicence.GetBroadcastStatistic()")) return nullptr;
  const auto at = static_cast<std::size_t>(index);
  // The list grows only as far as it is needed, and statistics are made on first request. An
  // accepted index therefore does not give null.
  if (broadcastStatistics.size() <= at) broadcastStatistics.resize(at + 1);
  if (!broadcastStatistics[at]) broadcastStatistics[at] = std::make_shared<TBroadcastStatistic>();
  return broadcastStatistics[at];
}

// Files the statistic under the current owner, so the owner has to be set first. What was stored
// there is replaced, and a null statistic makes GetBroadcastStatistic start a new one.
bool TProgrammeLicence::SetBroadcastStatistic(const std::shared_ptr<TBroadcastStatistic>& statistic) {
  if (!AcceptOwnerID(std::max(0, owner), u"TProgrammeLicence.SetBroadcastStatistic()")) return false;
  const auto at = static_cast<std::size_t>(std::max(0, owner));
  if (broadcastStatistics.size() <= at) broadcastStatistics.resize(at + 1);
  broadcastStatistics[at] = statistic;
  return true;
}

// Kinds and content tests ---------------------------------------------------------------------------

bool TProgrammeLicence::isProgrammeType(int32_t type) const { return data && data->isType(type); }

// One live sub-licence makes the whole header live.
bool TProgrammeLicence::isLive() const {
  if (AnswersFromData()) return data->IsLive();
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.isLive(); });
}

bool TProgrammeLicence::isSeries() const { return licenceType == ZVRProgrammeLicenceType::SERIES; }
bool TProgrammeLicence::isEpisode() const { return licenceType == ZVRProgrammeLicenceType::EPISODE; }
bool TProgrammeLicence::isSingle() const { return licenceType == ZVRProgrammeLicenceType::SINGLE; }
bool TProgrammeLicence::isCollection() const { return licenceType == ZVRProgrammeLicenceType::COLLECTION; }
int32_t TProgrammeLicence::GetLicenceType() const { return licenceType; }

bool TProgrammeLicence::IsTVDistribution() const {
  if (AnswersFromData()) return data->IsTVDistribution();
  // The count is needed because EverySubLicence is true for no sub-licences at all, which would
  // make an empty header a TV production.
  return GetSubLicenceCount() > 0 &&
         EverySubLicence([](const TProgrammeLicence& sub) { return sub.IsTVDistribution(); });
}

bool TProgrammeLicence::IsCustomProduction() const {
  if (AnswersFromData()) return data->isCustomProduction();
  return GetSubLicenceCount() > 0 &&
         EverySubLicence([](const TProgrammeLicence& sub) { return sub.IsCustomProduction(); });
}

// The value -1 in the data marks a TV outcome that is not known yet. One such episode is enough
// for a header.
bool TProgrammeLicence::ContainsUnknownTVOutcome() const {
  if (AnswersFromData()) return data->GetOutcomeTV() == -1.0f;
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.ContainsUnknownTVOutcome(); });
}

bool TProgrammeLicence::IsVisible() const {
  if (AnswersFromData()) return data->IsVisible();
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.IsVisible(); });
}

// A header counts as released only when every filled sub-licence is. With none filled it counts as
// released.
bool TProgrammeLicence::isReleased() const {
  if (AnswersFromData()) return data->isReleased();
  return EverySubLicence([](const TProgrammeLicence& sub) { return sub.isReleased(); });
}

// Broadcast limits ----------------------------------------------------------------------------------

int32_t TProgrammeLicence::GetBroadcastLimit() const {
  // The licence's own limit counts from 1 upwards. At 0 or below, the limit of the programme data
  // is given instead.
  if (AnswersFromData()) return broadcastLimit >= 1 ? broadcastLimit : data->GetBroadcastLimit();
  int32_t greatest = 0;
  for (const auto& sub : subLicences) {
    if (sub) greatest = std::max(greatest, sub->GetBroadcastLimit());
  }
  return greatest;
}

int32_t TProgrammeLicence::GetBroadcastLimitMax() const {
  // Starts from the licence's own maximum, so that of a header takes part beside those of its
  // sub-licences.
  int32_t greatest = broadcastLimitMax;
  for (const auto& sub : subLicences) {
    if (sub) greatest = std::max(greatest, sub->GetBroadcastLimitMax());
  }
  return greatest;
}

bool TProgrammeLicence::HasBroadcastLimit() const {
  if (GetSubLicenceCount() == 0) return hasBroadcastFlag(SourceFlag::HAS_BROADCAST_LIMIT);
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.HasBroadcastLimit(); });
}

// The least limit found among the leaves below, or the licence's own when it has none below.
int32_t TProgrammeLicence::GetSublicenceBroadcastLimitMin() const {
  if (GetSubLicenceCount() == 0) return GetBroadcastLimit();
  // The start value never gets out: at least one sub-licence is filled here and replaces it.
  int32_t least = std::numeric_limits<int32_t>::max();
  for (const auto& sub : subLicences) {
    if (sub) least = std::min(least, sub->GetSublicenceBroadcastLimitMin());
  }
  return least;
}

int32_t TProgrammeLicence::GetSublicenceBroadcastLimitMax() const {
  if (GetSubLicenceCount() == 0) return GetBroadcastLimit();
  int32_t greatest = std::numeric_limits<int32_t>::min();
  for (const auto& sub : subLicences) {
    if (sub) greatest = std::max(greatest, sub->GetSublicenceBroadcastLimitMax());
  }
  return greatest;
}

// Looks at the direct sub-licences only. A nested header counts as one, and only if all of its own
// sub-licences are used up.
int32_t TProgrammeLicence::GetSublicenceExceedingBroadcastLimitCount() const {
  return static_cast<int32_t>(
      std::count_if(subLicences.begin(), subLicences.end(),
                    [](const ProgrammeLicencePtr& sub) { return sub && sub->isExceedingBroadcastLimit(); }));
}

// A leaf is used up if its data says so, or if no broadcasts are left while the flag says that it
// is limited. Without the flag, a limit of 0 does not use it up. A header is used up only when
// each filled sub-licence is.
bool TProgrammeLicence::isExceedingBroadcastLimit() const {
  if (AnswersFromData()) {
    return data->isExceedingBroadcastLimit() || (GetBroadcastLimit() <= 0 && HasBroadcastLimit());
  }
  return EverySubLicence([](const TProgrammeLicence& sub) { return sub.isExceedingBroadcastLimit(); });
}

// Counts down the licence's own limit after a programme broadcast. Trailers use nothing up, and
// the count stops at 0. The player does not matter here, and the result is 1 in every case.
int32_t TProgrammeLicence::doFinishBroadcast(int32_t, int32_t broadcastType) {
  if (broadcastType == MaterialType::PROGRAMME && broadcastLimit > 0) --broadcastLimit;
  return 1;
}

// Time slots and scheduling ------------------------------------------------------------------------

int32_t TProgrammeLicence::GetBroadcastTimeSlotStart() const {
  // -1 means that the licence sets no hour of its own and the data's hour applies. Start and end
  // are settled separately, so a licence can override just one of them.
  return broadcastTimeSlotStart != -1 || !data ? broadcastTimeSlotStart : data->GetBroadcastTimeSlotStart();
}

int32_t TProgrammeLicence::GetBroadcastTimeSlotEnd() const {
  return broadcastTimeSlotEnd != -1 || !data ? broadcastTimeSlotEnd : data->GetBroadcastTimeSlotEnd();
}

bool TProgrammeLicence::HasBroadcastTimeSlot() const {
  if (AnswersFromData()) {
    return data->HasBroadcastTimeSlot() || broadcastTimeSlotStart != -1 || broadcastTimeSlotEnd != -1;
  }
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.HasBroadcastTimeSlot(); });
}

// Only programmes are bound to hours; a trailer may run at any time. The time slot is tested
// first, then the release of live programmes.
bool TProgrammeLicence::CanBroadcastAtTime(int32_t broadcastType, int32_t day, int32_t hour) {
  if (broadcastType != MaterialType::PROGRAMME) return true;
  if (HasBroadcastTimeSlot()) {
    const int32_t start = GetBroadcastTimeSlotStart(), end = GetBroadcastTimeSlotEnd();
    if (start >= 0 && start > hour) return false;
    // The last block must start no later than the end hour.
    if (end >= 0 && end < hour + GetBlocks(broadcastType) - 1) return false;
  }
  if (data && data->IsLive()) {
    const auto& clock = GetWorldTime();
    const double release = static_cast<double>(data->GetReleaseTime());
    const int32_t releaseDay = clock.GetDay(release), releaseHour = clock.GetDayHour(release);
    // Under this game rule a live programme fits only the very day and hour of its release.
    // Without it, later times are allowed too.
    if (GameRules().onlyExactLiveProgrammeTimeAllowedInProgrammePlan) {
      return releaseHour == hour && releaseDay == day;
    }
    // Never before the release.
    if (releaseDay > day || (releaseDay == day && releaseHour > hour)) return false;
  }
  return true;
}

// Availability --------------------------------------------------------------------------------------

bool TProgrammeLicence::IsAvailable() {
  if (data && !data->IsAvailable()) return false;
  if (isExceedingBroadcastLimit()) return false;
  // The flags of a header are merged from its sub-licences, so a single one marked as not
  // available makes the whole header unavailable.
  return !hasBroadcastFlag(SourceFlag::NOT_AVAILABLE);
}

bool TProgrammeLicence::IsControllable() const {
  // As with availability, the flag is merged for a header: one sub-licence that cannot be
  // controlled settles it.
  if (hasBroadcastFlag(SourceFlag::NOT_CONTROLLABLE)) return false;
  return !data || data->IsControllable();
}

bool TProgrammeLicence::IsNewBroadcastPossible() {
  // A header is never broadcast itself.
  if (GetSubLicenceCount() > 0) return false;
  return IsControllable() && IsAvailable();
}

// Planning marks ------------------------------------------------------------------------------------

void TProgrammeLicence::setPlanned(int32_t latestHour) {
  // The mark only moves forward: after 30, a call with 25 leaves 30. A negative hour clears it, so
  // to move it back, clear it first and set the remaining hours again.
  latestPlannedEndHour = latestHour < 0 ? -1 : std::max(latestPlannedEndHour, latestHour);
}

void TProgrammeLicence::setTrailerPlanned(int32_t latestHour) {
  // Follows the same rule as setPlanned but is kept apart, so clearing the programme's mark leaves
  // the trailer's.
  latestPlannedTrailerHour = latestHour < 0 ? -1 : std::max(latestPlannedTrailerHour, latestHour);
}

bool TProgrammeLicence::isPlanned() const { return isProgrammePlanned() || isTrailerPlanned(); }

// A header's own mark is not read: it counts as planned when a sub-licence is.
bool TProgrammeLicence::isProgrammePlanned() const {
  if (AnswersFromData()) return latestPlannedEndHour >= 0;
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.isProgrammePlanned(); });
}

bool TProgrammeLicence::isTrailerPlanned() const {
  if (AnswersFromData()) return latestPlannedTrailerHour >= 0;
  return AnySubLicence([](const TProgrammeLicence& sub) { return sub.isTrailerPlanned(); });
}

// Genres and flags ----------------------------------------------------------------------------------

int32_t TProgrammeLicence::GetGenre() const {
  if (AnswersFromData()) return data->GetGenre();
  if (data && data->GetGenre() >= 0) return data->GetGenre();
  std::map<int32_t, int32_t> counts;  // ascending genres: the first of the highest count wins ties
  for (const auto& sub : subLicences) {
    if (!sub) continue;
    const int32_t genre = sub->GetGenre();
    if (genre >= 0) ++counts[genre];
  }
  // Only a strictly higher count replaces the best. Genres 5, 3, 5, 3 give two votes each, and 3,
  // met first, stays. Without any vote the genre is 0.
  int32_t best = 0, bestCount = 0;
  for (const auto& [genre, count] : counts) {
    if (count > bestCount) {
      best = genre;
      bestCount = count;
    }
  }
  return best;
}

// A leaf gives its one genre as it is, even a negative one. For a header without a genre of its
// own, the sub-licences' genres are joined, not voted on as in GetGenre.
std::vector<int32_t> TProgrammeLicence::GetGenres() const {
  if (AnswersFromData()) return {GetGenre()};
  if (data && data->GetGenre() >= 0) return {data->GetGenre()};
  return UnionOf(subLicences, [](const TProgrammeLicence& sub) { return sub.GetGenres(); });
}

// A header with sub-genres in its own data gives those alone; only if it has none are those of the
// sub-licences collected.
std::vector<int32_t> TProgrammeLicence::GetSubGenres() const {
  if (AnswersFromData()) return data->subGenres;
  if (data && !data->subGenres.empty()) return data->subGenres;
  return UnionOf(subLicences, [](const TProgrammeLicence& sub) { return sub.GetSubGenres(); });
}

// The argument is not used: the name is always that of GetGenre. Without data there is nothing to
// look the name up with, and the text is empty.
String TProgrammeLicence::GetGenreString(int32_t) const {
  return data ? data->GetGenreString(GetGenre()) : String();
}

// The main genre, followed by the culture mark in italics and the sub-genres. It is set in bold
// only when something follows, as in "|b|Drama|/b|, |i|Culture|/i|, Comedy"; alone it stays plain.
String TProgrammeLicence::GetGenresLine() const {
  const String main = GetGenreString(-1);
  std::vector<String> extras;
  if (HasDataFlag(ZVRProgrammeDataFlag::CULTURE)) {
    extras.push_back(u"|i|" + GetLocale(u"PROGRAMME_FLAG_CULTURE") + u"|/i|");
  }
  const int32_t genre = GetGenre();
  for (int32_t subGenre : GetSubGenres()) {
    // Without this test a sub-genre equal to the main genre would be named twice.
    if (subGenre != genre) extras.push_back(TProgrammeData::_GetGenreString(subGenre));
  }
  if (extras.empty()) return main;
  return u"|b|" + main + u"|/b|, " + JoinText(extras, u", ");
}

bool TProgrammeLicence::HasDataFlag(int32_t flag) const { return (GetDataFlags() & flag) != 0; }

// A header's own flags are not part of the answer, so setting a flag on a header does not show
// here. The broadcast and data flags below work the same way.
int32_t TProgrammeLicence::GetFlags() const {
  if (AnswersFromData()) return flags;
  return BitsOfSubLicences(&TProgrammeLicence::GetFlags);
}

int32_t TProgrammeLicence::GetBroadcastFlags() const {
  if (AnswersFromData()) return broadcastFlags;
  return BitsOfSubLicences(&TProgrammeLicence::GetBroadcastFlags);
}

int32_t TProgrammeLicence::GetDataFlags() const {
  if (AnswersFromData()) return data->flags;
  return BitsOfSubLicences(&TProgrammeLicence::GetDataFlags);
}

bool TProgrammeLicence::hasFlag(int32_t flag) const { return (GetFlags() & flag) != 0; }

bool TProgrammeLicence::hasBroadcastFlag(int32_t flag) const { return (GetBroadcastFlags() & flag) != 0; }

// Content figures -----------------------------------------------------------------------------------

float TProgrammeLicence::GetQuality() {
  // A programme's figure comes straight from its data. For a header, each empty slot weighs in as
  // 0.
  if (AnswersFromData()) return data->GetQuality();
  return MeanPerSlot([](TProgrammeLicence& sub) { return sub.GetQuality(); });
}

float TProgrammeLicence::GetQualityRaw() {
  if (AnswersFromData()) return data->GetQualityRaw();
  return MeanPerSlot([](TProgrammeLicence& sub) { return sub.GetQualityRaw(); });
}

float TProgrammeLicence::GetTopicality() {
  if (AnswersFromData()) return data->GetTopicality();
  return MeanPerSlot([](TProgrammeLicence& sub) { return sub.GetTopicality(); });
}

float TProgrammeLicence::GetMaxTopicality() {
  if (AnswersFromData()) return data->GetMaxTopicality();
  return MeanPerSlot([](TProgrammeLicence& sub) { return sub.GetMaxTopicality(); });
}

// For a header this is the mean of the ratios, not the ratio of the means. Topicalities of 0.5 out
// of 1.0 and 0.4 out of 0.4 give (0.5 + 1.0) / 2 = 0.75, where the means would give 0.45 / 0.7,
// about 0.64.
float TProgrammeLicence::GetRelativeTopicality() {
  if (AnswersFromData()) {
    const float maximum = GetMaxTopicality();
    // A programme worn down to no topicality at all has none relative to it either.
    return maximum > 0 ? GetTopicality() / maximum : 0.0f;
  }
  return MeanPerSlot([](TProgrammeLicence& sub) { return sub.GetRelativeTopicality(); });
}

float TProgrammeLicence::GetAdTopicality() {
  if (AnswersFromData()) return data->GetTrailerTopicality();
  return MeanPerSlot([](TProgrammeLicence& sub) { return sub.GetAdTopicality(); });
}

float TProgrammeLicence::GetSpeed() const {
  if (GetSubLicenceCount() == 0) return data ? data->GetSpeed() : 0.0f;
  return MeanPerSlot([](const TProgrammeLicence& sub) { return sub.GetSpeed(); });
}

float TProgrammeLicence::GetReview() const {
  if (GetSubLicenceCount() == 0) return data ? data->GetReview() : 0.0f;
  return MeanPerSlot([](const TProgrammeLicence& sub) { return sub.GetReview(); });
}

float TProgrammeLicence::GetOutcome() const {
  if (GetSubLicenceCount() == 0) return data ? data->GetOutcome() : 0.0f;
  // Sub-licences without an outcome are left out here, so that they do not lower the figure of the
  // others.
  return PositiveMean([](const TProgrammeLicence& sub) { return sub.GetOutcome(); });
}

float TProgrammeLicence::GetOutcomeTV() const {
  if (GetSubLicenceCount() == 0) return data ? data->GetOutcomeTV() : 0.0f;
  // An outcome known for the header itself comes first, and 0 counts as known. Only a negative one
  // leads on to the sub-licences, where those with -1 or 0 are left out.
  if (data && data->GetOutcomeTV() >= 0) return data->GetOutcomeTV();
  return PositiveMean([](const TProgrammeLicence& sub) { return sub.GetOutcomeTV(); });
}

// An advertisement takes one block whatever the length of the programme. For a header this is the
// typical length of a leaf, rounded half up: 5 blocks over 3 leaves are 1.67 and give 2.
int32_t TProgrammeLicence::GetBlocks(int32_t broadcastType) const {
  if (broadcastType == MaterialType::ADVERTISEMENT) return 1;
  if (GetSubLicenceCount() == 0) return data ? data->GetBlocks() : 0;
  // The divisor is at least 1, as each filled sub-licence counts for one leaf or more.
  const double perLeaf = static_cast<double>(GetBlocksTotal(broadcastType)) / GetSubLicenceCountTotal();
  return TruncToInt(std::floor(perLeaf + 0.5));
}

// The sum of all leaves, where GetBlocks gives their average.
int32_t TProgrammeLicence::GetBlocksTotal(int32_t broadcastType) const {
  if (broadcastType == MaterialType::ADVERTISEMENT) return 1;
  if (GetSubLicenceCount() == 0) return data ? data->GetBlocks() : 0;
  int32_t total = 0;
  for (const auto& sub : subLicences) {
    if (sub) total += sub->GetBlocksTotal(broadcastType);
  }
  return total;
}

int32_t TProgrammeLicence::GetTimesBroadcasted(int32_t playerID) const {
  const int32_t filled = GetSubLicenceCount();
  if (filled == 0) return data ? data->GetTimesBroadcasted(playerID) : 0;
  int64_t sum = 0;
  for (const auto& sub : subLicences) {
    if (sub) sum += sub->GetTimesBroadcasted(playerID);
  }
  // Rounded up, so that a header shows at least 1 as soon as one episode has run: 4 broadcasts
  // over 3 episodes give 2. The divisor is the number of filled sub-licences, not of slots.
  return static_cast<int32_t>(std::ceil(static_cast<double>(sum) / filled));
}

int32_t TProgrammeLicence::GetQualityLevel() {
  if (AnswersFromData()) {
    // The quality is cut to whole per cent before it is compared, and the bounds themselves belong
    // to the lower level: 0.155 becomes 15 and gives level 3, while 16 would give 4.
    const int32_t q = TruncToInt(data->GetQuality() * 100);
    if (q > 20) return 5;
    if (q > 15) return 4;
    if (q > 10) return 3;
    if (q > 5) return 2;
    return 1;
  }
  if (subLicences.empty()) return 1;
  int32_t sum = 0;
  for (const auto& sub : subLicences) {
    if (sub) sum += sub->GetQualityLevel();
  }
  // A whole-number division over all slots: levels 5 and 2 give 7 / 2 = 3, and an empty slot adds
  // nothing but still counts.
  return sum / GetSubLicenceSlots();
}

// Texts ---------------------------------------------------------------------------------------------

String TProgrammeLicence::GetTitle() {
  // A title set on the licence itself goes before that of the data. GetDescription follows the
  // same rule on its own, so a licence can override one and inherit the other.
  if (title || !data) return TBroadcastMaterialSource::GetTitle();
  return data->GetTitle();
}

String TProgrammeLicence::GetDescription() {
  if (description || !data) return TBroadcastMaterialSource::GetDescription();
  return data->GetDescription();
}

// Price ---------------------------------------------------------------------------------------------

int32_t TProgrammeLicence::ComputePrice(int32_t playerID, bool old) {
  float value = 0;
  if (AnswersFromData()) {
    value = static_cast<float>(old ? data->GetPriceOld(playerID) : data->GetPrice(playerID));
  } else {
    // The sum is 64 bits wide so that many high prices cannot overflow it. Each sub-licence gives
    // its finished price, with its own modifiers and rounding already in it, and the header then
    // takes its share of the total.
    int64_t sum = 0;
    for (const auto& sub : subLicences) {
      if (sub) sum += old ? sub->GetPriceForPlayerOld(playerID) : sub->GetPriceForPlayer(playerID);
    }
    value = static_cast<float>(sum) * HEADER_PRICE_SHARE;
  }
  value *= GetModifier(u"price");
  value *= GetModifier(u"auctionPrice");
  // The flag is merged for a header, so one sub-licence carrying it also frees the header's own
  // step from the difficulty factor.
  if (!hasBroadcastFlag(SourceFlag::IGNORE_PLAYERDIFFICULTY)) {
    value *= GetPlayerDifficulty(IntToText(playerID))->programmePriceMod;
  }
  return TruncToInt(static_cast<float>(TFunctions::RoundToBeautifulValue(value)));
}

int32_t TProgrammeLicence::GetPriceForPlayer(int32_t playerID) { return ComputePrice(playerID, false); }
int32_t TProgrammeLicence::GetPrice(int32_t playerID) { return GetPriceForPlayer(playerID); }
int32_t TProgrammeLicence::GetPriceForPlayerOld(int32_t playerID) { return ComputePrice(playerID, true); }
int32_t TProgrammeLicence::GetPriceOld(int32_t playerID) { return GetPriceForPlayerOld(playerID); }

// The price is always the current owner's. Type 0 is read as programme, and for an advertisement
// the divisor is 1, so the full price comes back. The division drops the remainder.
int32_t TProgrammeLicence::GetPricePerBlock(int32_t broadcastType) {
  if (broadcastType == 0) broadcastType = MaterialType::PROGRAMME;
  // The database can give a programme no blocks at all: it then counts as one.
  return GetPriceForPlayer(owner) / std::max(1, GetBlocksTotal(broadcastType));
}

float TProgrammeLicence::GetAttractiveness() const { return attractiveness; }

void TProgrammeLicence::SetAttractiveness(float value) { attractiveness = value; }

// Trade and pool ------------------------------------------------------------------------------------

bool TProgrammeLicence::IsTradeable() {
  if (AnswersFromData()) {
    if (!hasLicenceFlag(LicenceFlag::TRADEABLE)) return false;
    // A custom production can be sold only once it was broadcast.
    return !(data->GetTimesBroadcasted(-1) < 1 && data->isCustomProduction());
  }
  return EverySubLicence([](TProgrammeLicence& sub) { return sub.IsTradeable(); });
}

// The owner changes only after the payment went through. If the player has no finance or it
// refuses, nothing changes and the answer is false.
bool TProgrammeLicence::Buy(int32_t playerID) {
  const auto finance = GetPlayerFinance(playerID, -1);
  if (!finance || !finance->PayProgrammeLicence(GetPriceForPlayer(playerID), Self<TProgrammeLicence>())) {
    return false;
  }
  SetOwner(playerID);
  return true;
}

// Everything that can fail is checked before money moves.
bool TProgrammeLicence::Sell() {
  if (!IsTradeable()) return false;
  const auto finance = GetPlayerFinance(owner, -1);
  if (!finance) return false;
  // The seller gets what the licence costs the seller; the book's answer does not matter.
  finance->SellProgrammeLicence(GetPriceForPlayer(owner), Self<TProgrammeLicence>());
  // This has to stay behind the sale, because both the price and the finance are looked up through
  // the current owner.
  SetOwner(OWNER_NOBODY);
  return true;
}

bool TProgrammeLicence::GiveBackToLicencePool() {
  // SetOwner already covers the sub-licences. The call further down repeats it for each of them
  // without a change of owner.
  SetOwner(OWNER_NOBODY);
  if (hasLicenceFlag(LicenceFlag::LICENCEPOOL_REMOVES_TRADEABILITY))
    setLicenceFlag(LicenceFlag::TRADEABLE, false);
  // The header is tested before its sub-licences are handed back below. The order matters: they
  // may refill their limits there, and the header would no longer see that one was used up.
  if (GetBroadcastLimitMax() > 0 &&
      (isExceedingBroadcastLimit() || GetSublicenceExceedingBroadcastLimitCount() > 0)) {
    if (hasLicenceFlag(LicenceFlag::LICENCEPOOL_REFILLS_BROADCASTLIMITS)) {
      // Refills from the licence's own maximum, not from the greatest in the tree that
      // GetBroadcastLimitMax gives.
      SetBroadcastLimit(broadcastLimitMax);
    } else {
      // A used-up licence is never offered again.
      setLicenceFlag(LicenceFlag::TRADEABLE, false);
    }
  }
  if (hasLicenceFlag(LicenceFlag::LICENCEPOOL_REFILLS_TOPICALITY) && data) {
    data->SetTopicality(data->GetMaxTopicality());
  }
  // Each sub-licence follows its own pool flags and triggers its own event, so listeners hear of
  // the sub-licences before the header.
  for (const auto& sub : subLicences) {
    if (sub) sub->GiveBackToLicencePool();
  }
  TEventSimple::Create(ProgrammeLicenceEvent::kOnGiveBackToLicencePool, TData::Create(),
                       Value(Self<TProgrammeLicence>()))
      ->Trigger();
  return true;
}

// Hands the licence and everything below it to the new owner.
void TProgrammeLicence::SetOwner(int32_t value) {
  // The trailer effect belongs to the previous owner, so it has to go before the base class
  // overwrites owner. Setting the same owner again keeps it.
  if (value != owner && data) data->RemoveTrailerMod(owner);
  TBroadcastMaterialSource::SetOwner(value);
  for (const auto& sub : subLicences) {
    if (sub) sub->SetOwner(value);
  }
}

// Module --------------------------------------------------------------------------------------------

// Data sheets ------------------------------------------------------------------------------------

void TProgrammeLicence::ShowSheet(int32_t x, int32_t y, int32_t align, int32_t broadcastType,
                                  int32_t playerID, const std::shared_ptr<TData>& extraData) {
  using Type = ZVRBroadcastMaterialType;
  // -1 stands for the owner, and type 0 for the programme sheet.
  if (playerID == -1) playerID = owner;
  if (broadcastType == 0) broadcastType = Type::PROGRAMME;
  // Alt shows the other card (left and right Alt).
  if (KeyManager().isDown(164) || KeyManager().isDown(165)) {
    // Any type other than programme turns into the programme card here. Without Alt, a type that
    // is neither programme nor advertisement draws nothing.
    broadcastType = broadcastType == Type::PROGRAMME ? Type::ADVERTISEMENT : Type::PROGRAMME;
  }
  if (broadcastType == Type::PROGRAMME) ShowProgrammeSheet(x, y, align, playerID, extraData);
  if (broadcastType == Type::ADVERTISEMENT) ShowTrailerSheet(x, y, align, playerID, extraData);
}

int32_t TProgrammeLicence::ShowProgrammeSheet(int32_t x, int32_t y, int32_t align, int32_t playerID,
                                              const std::shared_ptr<TData>& extraData) {
  DrawProgrammeLicenceSheet(*this, x, y, align, playerID, extraData);
  return 0;
}

int32_t TProgrammeLicence::ShowTrailerSheet(int32_t x, int32_t y, int32_t align, int32_t playerID,
                                            const std::shared_ptr<TData>& extraData) {
  DrawTrailerLicenceSheet(*this, x, y, align, playerID, extraData);
  return 0;
}

// The modules this one builds on come first, then the type itself is registered, and the licence
// filter and collection follow once the licence type is known.
void InitModuleProgrammeLicence() {
  ZEVRA_INIT_ONCE();
  InitModuleBitmapFont();
  InitModuleRegistrySpriteLoader();
  InitModuleGameObject();
  InitModuleBroadcastMaterial();
  InitModuleBroadcastMaterialSource();
  InitModuleProgrammeDataCollection();
  InitModulePlayerBase();
  InitModuleBroadcastStatistic();
  InitModuleDatasheetSkinBase();
  InitModuleLicenceSheet();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleGameFunctions();
  InitModuleGameRules();
  InitModulePlayerDifficulty();
  InitModulePlayerFinance();
  InitModuleWorldTime();
  // Methods registered with this tag are marked for Lua. Others, such as Buy, Sell, SetOwner and
  // setPlanned, are registered without it, so adding the tag to a method is a decision about what
  // scripts may call.
  constexpr StringView kScript = u"_exposeToLua";
  using L = TProgrammeLicence;
  // The names are plain strings beside the member pointers: renaming a method in C++ leaves its
  // registered name as it was, and code that looks members up by name depends on these spellings.
  RegisterType<L>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"attractiveness", &L::attractiveness)
      .Field(u"data", &L::data)
      .Field(u"latestPlannedEndHour", &L::latestPlannedEndHour)
      .Field(u"latestPlannedTrailerHour", &L::latestPlannedTrailerHour)
      .Field(u"licenceType", &L::licenceType)
      .Field(u"parentLicenceGUID", &L::parentLicenceGUID)
      .Field(u"subLicences", &L::subLicences)
      .Field(u"episodeNumber", &L::episodeNumber)
      .Field(u"broadcastStatistics", &L::broadcastStatistics)
      .Field(u"licenceFlags", &L::licenceFlags)
      .Field(u"extra", &L::extra)
      .Method(u"GetReferenceID", &L::GetReferenceID, kScript)
      .Function(u"SortByName", &L::SortByName)
      .Function(u"SortByTopicality", &L::SortByTopicality)
      .Function(u"SortByBlocks", &L::SortByBlocks)
      .Method(u"hasLicenceFlag", &L::hasLicenceFlag, kScript)
      .Method(u"setLicenceFlag", &L::setLicenceFlag)
      .Method(u"SetData", &L::SetData)
      .Method(u"GetData", &L::GetData, kScript)
      .Method(u"GetTargetGroupAttractivityMod", &L::GetTargetGroupAttractivityMod)
      .Method(u"GetSubLicenceSlots", &L::GetSubLicenceSlots, kScript)
      .Method(u"GetSubLicenceCount", &L::GetSubLicenceCount, kScript)
      .Method(u"GetSubLicenceCountTotal", &L::GetSubLicenceCountTotal, kScript)
      .Method(u"GetNextReleaseTime", &L::GetNextReleaseTime, kScript)
      .Method(u"GetSubLicences", &L::GetSubLicences, kScript)
      .Method(u"GetSubLicenceAtIndex", &L::GetSubLicenceAtIndex, kScript)
      .Method(u"AddSubLicence", &L::AddSubLicence)
      .Method(u"GetBroadcastStatistic", &L::GetBroadcastStatistic)
      .Method(u"SetBroadcastStatistic", &L::SetBroadcastStatistic)
      .Method(u"GiveBackToLicencePool", &L::GiveBackToLicencePool)
      .Method(u"isProgrammeType", &L::isProgrammeType, kScript)
      .Method(u"isLive", &L::isLive, kScript)
      .Method(u"isSeries", &L::isSeries, kScript)
      .Method(u"isEpisode", &L::isEpisode, kScript)
      .Method(u"isSingle", &L::isSingle, kScript)
      .Method(u"isCollection", &L::isCollection, kScript)
      .Method(u"GetLicenceType", &L::GetLicenceType)
      .Method(u"IsTVDistribution", &L::IsTVDistribution, kScript)
      .Method(u"IsCustomProduction", &L::IsCustomProduction, kScript)
      .Method(u"ContainsUnknownTVOutcome", &L::ContainsUnknownTVOutcome, kScript)
      .Method(u"GetSublicenceBroadcastLimitMin", &L::GetSublicenceBroadcastLimitMin, kScript)
      .Method(u"GetSublicenceBroadcastLimitMax", &L::GetSublicenceBroadcastLimitMax, kScript)
      .Method(u"GetSublicenceExceedingBroadcastLimitCount", &L::GetSublicenceExceedingBroadcastLimitCount,
              kScript)
      .Method(u"IsVisible", &L::IsVisible)
      .Method(u"IsTradeable", &L::IsTradeable)
      .Method(u"Sell", &L::Sell)
      .Method(u"Buy", &L::Buy)
      .Method(u"GetParentLicence", &L::GetParentLicence, kScript)
      .Method(u"GetSubLicencePosition", &L::GetSubLicencePosition, kScript)
      .Method(u"GetNextSubLicence", &L::GetNextSubLicence, kScript)
      .Method(u"GetNextAvailableSubLicence", &L::GetNextAvailableSubLicence, kScript)
      .Method(u"GetEpisodeNumber", &L::GetEpisodeNumber, kScript)
      .Method(u"GetEpisodeCount", &L::GetEpisodeCount, kScript)
      .Method(u"isReleased", &L::isReleased, kScript)
      .Method(u"setPlanned", &L::setPlanned)
      .Method(u"setTrailerPlanned", &L::setTrailerPlanned)
      .Method(u"isPlanned", &L::isPlanned, kScript)
      .Method(u"isProgrammePlanned", &L::isProgrammePlanned, kScript)
      .Method(u"isTrailerPlanned", &L::isTrailerPlanned, kScript)
      .Method(u"GetGenre", &L::GetGenre, kScript)
      .Method(u"GetGenres", &L::GetGenres, kScript)
      .Method(u"GetSubGenres", &L::GetSubGenres, kScript)
      .Method(u"GetGenreString", &L::GetGenreString)
      .Method(u"GetGenresLine", &L::GetGenresLine)
      .Method(u"HasDataFlag", &L::HasDataFlag, kScript)
      .Method(u"GetFlags", &L::GetFlags, kScript)
      .Method(u"GetBroadcastFlags", &L::GetBroadcastFlags, kScript)
      .Method(u"GetDataFlags", &L::GetDataFlags, kScript)
      .Method(u"GetQuality", &L::GetQuality, kScript)
      .Method(u"GetQualityRaw", &L::GetQualityRaw, kScript)
      .Method(u"GetBlocks", &L::GetBlocks, kScript)
      .Method(u"GetBlocksTotal", &L::GetBlocksTotal, kScript)
      .Method(u"GetSpeed", &L::GetSpeed, kScript)
      .Method(u"GetReview", &L::GetReview, kScript)
      .Method(u"GetOutcome", &L::GetOutcome, kScript)
      .Method(u"GetOutcomeTV", &L::GetOutcomeTV, kScript)
      .Method(u"GetRelativeTopicality", &L::GetRelativeTopicality, kScript)
      .Method(u"ShowSheet", &L::ShowSheet)
      .Method(u"ShowProgrammeSheet", &L::ShowProgrammeSheet)
      .Method(u"ShowTrailerSheet", &L::ShowTrailerSheet)
      .Method(u"GetPriceForPlayer", &L::GetPriceForPlayer)
      .Method(u"GetPrice", &L::GetPrice, kScript)
      .Method(u"GetPriceForPlayerOld", &L::GetPriceForPlayerOld)
      .Method(u"GetPriceOld", &L::GetPriceOld, kScript)
      .Method(u"GetAttractiveness", &L::GetAttractiveness, kScript)
      .Method(u"SetAttractiveness", &L::SetAttractiveness, kScript)
      .Method(u"GetPricePerBlock", &L::GetPricePerBlock, kScript)
      .Method(u"GetQualityLevel", &L::GetQualityLevel, kScript)
      // Overrides, under the spelling of the sources' slots.
      .Method(u"GenerateGUID", &L::GenerateGUID)
      .Method(u"SetOwner", &L::SetOwner)
      .Method(u"GetTitle", &L::GetTitle, kScript)
      .Method(u"GetDescription", &L::GetDescription, kScript)
      .Method(u"hasFlag", &L::hasFlag, kScript)
      .Method(u"hasBroadcastFlag", &L::hasBroadcastFlag, kScript)
      .Method(u"GetTimesBroadcasted", &L::GetTimesBroadcasted)
      .Method(u"CanBroadcastAtTime", &L::CanBroadcastAtTime, kScript)
      .Method(u"GetBroadcastLimitMax", &L::GetBroadcastLimitMax, kScript)
      .Method(u"GetBroadcastLimit", &L::GetBroadcastLimit, kScript)
      .Method(u"HasBroadcastLimit", &L::HasBroadcastLimit, kScript)
      .Method(u"isExceedingBroadcastLimit", &L::isExceedingBroadcastLimit, kScript)
      .Method(u"GetBroadcastTimeSlotStart", &L::GetBroadcastTimeSlotStart)
      .Method(u"GetBroadcastTimeSlotEnd", &L::GetBroadcastTimeSlotEnd)
      .Method(u"HasBroadcastTimeSlot", &L::HasBroadcastTimeSlot)
      .Method(u"GetMaxTopicality", &L::GetMaxTopicality, kScript)
      .Method(u"GetAdTopicality", &L::GetAdTopicality, kScript)
      .Method(u"GetTopicality", &L::GetTopicality, kScript)
      .Method(u"IsNewBroadcastPossible", &L::IsNewBroadcastPossible, kScript)
      .Method(u"IsAvailable", &L::IsAvailable, kScript)
      .Method(u"IsControllable", &L::IsControllable, kScript)
      .Method(u"doFinishBroadcast", &L::doFinishBroadcast);
  InitModuleProgrammeLicenceFilter();
  InitModuleProgrammeLicenceCollection();
}
