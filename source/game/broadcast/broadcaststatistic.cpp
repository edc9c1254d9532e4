/*
 * Records how many viewers broadcasts reached and answers for the last, best, average and ranked
 * audiences. TBroadcastStatistic files results by player and block, both counted from 1.
 * TDailyBroadcastStatistic files them by player and hour, the hour counted from 0, in separate
 * tables for programmes, news and ads; its public methods only fix the kind and hand over to the
 * underscore methods. TDailyBroadcastStatisticCollection holds one daily statistic per day in a
 * shared instance. Tables grow when written to, so a row may be short or hold null gaps, and the
 * readers have to cope with both.
 */
#include "game/broadcast/broadcaststatistic.h"

#include <algorithm>
#include <array>

#include "Qelt/platform/console.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerid.h"
#include "game/broadcast/broadcastmaterial.h"

namespace {

// Upper bound for hours when reading a single hour; valid hours are 0 to 23.
constexpr int32_t kHoursPerDay = 24;
// Length of a ranking. Indices 0 to 9 go through ZVRTargetGroup::GetAtIndex, and SortOfGroup must
// know each group that comes back, so a new group needs a case there as well.
constexpr int32_t kRankedGroups = 10;

// A null result or one without an audience counts as 0, which lets the comparisons below work on
// table gaps and on a best result that was not set yet.
float TotalSum(const AudienceResultPtr& result) {
  return result && result->Audience ? result->Audience->GetTotalSum() : 0.0f;
}

// Grows a row to hold the index.
template <class T>
T& Grow(std::vector<T>& row, std::size_t index) {
  // New entries are value-initialised: null for result pointers, empty for rows. The row never
  // shrinks here. The returned reference is only good until the same row grows again, because a
  // resize may move the elements.
  if (row.size() <= index) row.resize(index + 1);
  return row[index];
}

using AudienceSort = int32_t (*)(const ObjectPtr&, const ObjectPtr&);

// The sort of a ranked group: the whole audience, a base group, women or men.
AudienceSort SortOfGroup(int32_t group) {
  // The cases cover the whole audience (0), seven base groups and the two genders. Anything else
  // ends in Throw instead of falling back to a default order, so a group without a sort is noticed
  // at once.
  switch (group) {
    case 0:
      return &TAudience::AllSort;
    case ZVRTargetGroup::CHILDREN:
      return &TAudience::ChildrenSort;
    case ZVRTargetGroup::TEENAGERS:
      return &TAudience::TeenagersSort;
    case ZVRTargetGroup::HOUSEWIVES:
      return &TAudience::HouseWivesSort;
    case ZVRTargetGroup::EMPLOYEES:
      return &TAudience::EmployeesSort;
    case ZVRTargetGroup::UNEMPLOYED:
      return &TAudience::UnemployedSort;
    case ZVRTargetGroup::MANAGER:
      return &TAudience::ManagerSort;
    case ZVRTargetGroup::PENSIONERS:
      return &TAudience::PensionersSort;
    case ZVRTargetGroup::WOMEN:
      return &TAudience::WomenSort;
    case ZVRTargetGroup::MEN:
      return &TAudience::MenSort;
    default:
      Throw(u"unimplemented audiencegroup: " + IntToText(group));
  }
}

// Descending by the sort, equal ones kept in their order (an insertion sort: the sorts compare
// truncated differences, which no ordering of the standard library may be given).
void SortDescending(std::vector<std::shared_ptr<TAudience>>& audiences, AudienceSort sort) {
  // With values 5, 9, 7 the first pass swaps to 9, 5, 7 and the second moves 7 ahead of 5 but not
  // ahead of 9, giving 9, 7, 5. Only a result above 0 swaps, which is what keeps equal entries in
  // place.
  for (std::size_t i = 1; i < audiences.size(); ++i) {
    for (std::size_t j = i; j > 0 && sort(audiences[j], audiences[j - 1]) > 0; --j) {
      std::swap(audiences[j], audiences[j - 1]);
    }
  }
}

}  // namespace

// ---- TBroadcastStatistic ----

std::vector<AudienceResultPtr>& TBroadcastStatistic::PlayerRow(AudienceResultTable& table, int32_t playerID) {
  // Player 1 lives in row 0. The id must be at least 1 before it gets here: 0 would turn into a
  // huge unsigned index.
  return Grow(table, static_cast<std::size_t>(playerID - 1));
}

// Blocks are shifted like players, so player 2, block 1 is row 1, column 0. The same precondition
// holds for block. Calling this creates the place if it is absent, even when the caller only wants
// to read.
AudienceResultPtr& TBroadcastStatistic::Place(AudienceResultTable& table, int32_t playerID, int32_t block) {
  return Grow(PlayerRow(table, playerID), static_cast<std::size_t>(block - 1));
}

// The new empty result is put into the table, so later calls for the same place return the same
// object and changes made to it are kept.
AudienceResultPtr TBroadcastStatistic::StoredOrNew(AudienceResultTable& table, int32_t playerID,
                                                   int32_t block) {
  AudienceResultPtr& stored = Place(table, playerID, block);
  if (!stored) stored = std::make_shared<TAudienceResultBase>();
  return stored;
}

// Updates the last and the best result of one block. With totals of 300, 500 and 400 set in turn,
// the last result ends at 400 and the best at 500. The lower bounds are tested first, so
// AcceptPlayerID only sees ids from 1 upwards.
bool TBroadcastStatistic::SetAudienceResult(int32_t playerID, int32_t block,
                                            const AudienceResultPtr& result) {
  if (playerID < 1 || block < 1 || !AcceptPlayerID(playerID, u"TBroadcastStatistic.SetAudienceResult()")) {
    return false;
  }
  // This reference survives the next line because that one grows a different table.
  AudienceResultPtr& best = Place(bestAudienceResult, playerID, block);
  // The last result is replaced unconditionally; null empties the place.
  Place(lastAudienceResult, playerID, block) = result;
  // The comparison is strict: an equal total keeps the older best, and a total of 0 does not fill
  // an empty best.
  if (result && TotalSum(result) > TotalSum(best)) best = result;
  return true;
}

void TBroadcastStatistic::RemoveLastAudienceResult(int32_t playerID) {
  if (playerID < 1 || !AcceptPlayerID(playerID, u"TBroadcastStatistic.RemoveLastAudienceResult()")) return;
  // Drops the last results of all blocks and leaves a single empty one. The best results are not
  // touched.
  PlayerRow(lastAudienceResult, playerID).assign(1, nullptr);
}

// A block from 1 upwards gives that block's stored best; a lower one asks for the best over all
// blocks. A refused player id gets a fresh result that is not stored, so the caller receives an
// object in each case.
AudienceResultPtr TBroadcastStatistic::GetBestAudienceResult(int32_t playerID, int32_t block) {
  if (playerID < 1 || !AcceptPlayerID(playerID, u"TBroadcastStatistic.GetBestAudienceResult()"))
    return std::make_shared<TAudienceResultBase>();
  if (block >= 1) return StoredOrNew(bestAudienceResult, playerID, block);
  AudienceResultPtr best = std::make_shared<TAudienceResultBase>();
  // Blocks that were never filled are null and skipped. On equal totals the lower block wins.
  for (const auto& result : PlayerRow(bestAudienceResult, playerID)) {
    if (result && TotalSum(result) > TotalSum(best)) best = result;
  }
  return best;
}

// Works like GetBestAudienceResult for a single block, but a block below 1 gives an average over
// the player's row instead of a maximum. The row is passed on as it is, including null places.
AudienceResultPtr TBroadcastStatistic::GetLastAudienceResult(int32_t playerID, int32_t block) {
  if (playerID < 1 || !AcceptPlayerID(playerID, u"TBroadcastStatistic.GetLastAudienceResult()"))
    return std::make_shared<TAudienceResultBase>();
  if (block >= 1) return StoredOrNew(lastAudienceResult, playerID, block);
  return TAudienceResultBase::CreateAverage(PlayerRow(lastAudienceResult, playerID));
}

// ---- TDailyBroadcastStatistic ----

AudienceResultTable& TDailyBroadcastStatistic::GetAudienceArrayToUse(int32_t kind) {
  // Returned by reference, so the setter writes straight into the member table. Each kind other
  // than news and ads lands in the programme table.
  if (kind == ZVRBroadcastMaterialType::NEWSSHOW) return allNewsAudienceResults;
  if (kind == ZVRBroadcastMaterialType::ADVERTISEMENT) return allAdAudienceResults;
  return allAudienceResults;
}

// Stores the result for one player and hour, then lets it compete for the best of the day. That
// best is shared by all players, unlike _GetBestAudienceResult, which searches the rows of one
// player.
bool TDailyBroadcastStatistic::_SetBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material,
                                                   int32_t playerID, int32_t hour,
                                                   const AudienceResultPtr& result, int32_t kind) {
  if (hour < 0 || playerID < 1 ||
      !AcceptPlayerID(playerID, u"TDailyBroadcastStatistic.SetBroadcastResult()")) {
    return false;
  }
  // A missing result is logged and replaced by an empty one. The hour then counts as filled, which
  // matters to the averages, since they divide by the number of filled hours.
  AudienceResultPtr stored = result;
  if (!stored) {
    GetConsole().WriteLine(u"DailyBroadcastStaticic: _SetBroadcastResult without valid audienceResult.");
    stored = std::make_shared<TAudienceResultBase>();
  }
  auto& row = Grow(GetAudienceArrayToUse(kind), static_cast<std::size_t>(playerID - 1));
  // Hours start at 0 and need no shift, unlike the player id above.
  Grow(row, static_cast<std::size_t>(hour)) = stored;
  // The best result and the best broadcast always change as a pair, so a result without material
  // is stored but cannot become the best.
  if (!material) return true;
  // Only news and programmes keep a running best; ads have none. On equal totals the earlier
  // broadcast stays.
  if (kind == ZVRBroadcastMaterialType::NEWSSHOW) {
    if (TotalSum(stored) > TotalSum(bestNewsAudienceResult)) {
      bestNewsAudienceResult = stored;
      bestNewsBroadcast = material;
    }
  } else if (kind == ZVRBroadcastMaterialType::PROGRAMME) {
    if (TotalSum(stored) > TotalSum(bestAudienceResult)) {
      bestAudienceResult = stored;
      bestBroadcast = material;
    }
  }
  return true;
}

// Reads without growing the table: a player or hour outside the stored range simply counts as
// missing. A result made for createIfMissing is not stored, so changes to it are lost, unlike in
// TBroadcastStatistic::StoredOrNew.
AudienceResultPtr TDailyBroadcastStatistic::_GetAudienceResult(int32_t playerID, int32_t hour,
                                                               bool createIfMissing, int32_t kind) {
  const auto& table = GetAudienceArrayToUse(kind);
  AudienceResultPtr result;
  if (playerID >= 1 && static_cast<std::size_t>(playerID) <= table.size() && hour >= 0 &&
      hour < kHoursPerDay) {
    const auto& row = table[static_cast<std::size_t>(playerID - 1)];
    if (static_cast<std::size_t>(hour) < row.size()) result = row[static_cast<std::size_t>(hour)];
  }
  if (!result && createIfMissing) result = std::make_shared<TAudienceResultBase>();
  return result;
}

std::shared_ptr<TAudience> TDailyBroadcastStatistic::_GetAudience(int32_t playerID, int32_t hour,
                                                                  bool createIfMissing, int32_t kind) {
  // Asks without creating, since an empty result would be of no use here: the audience itself is
  // created below if it is missing, also when a result exists but carries no audience.
  const auto result = _GetAudienceResult(playerID, hour, false, kind);
  std::shared_ptr<TAudience> audience = result ? result->Audience : nullptr;
  if (!audience && createIfMissing) audience = std::make_shared<TAudience>();
  return audience;
}

bool TDailyBroadcastStatistic::InIntArray(int32_t value, const std::vector<int32_t>& array) {
  return std::find(array.begin(), array.end(), value) != array.end();
}

// Decides whether an hour takes part. Mode 0 leaves out the listed hours, mode 1 takes only the
// listed ones, and other modes ignore the list. With hours 20 and 21 listed, hour 20 is refused in
// mode 0 and taken in mode 1; hour 19 is the reverse. An empty list in mode 0 therefore takes
// every hour.
bool TDailyBroadcastStatistic::HourTaken(int32_t hour, const std::vector<int32_t>& hours, int32_t hoursMode) {
  if (hoursMode != 0 && hoursMode != 1) return true;
  return InIntArray(hour, hours) == (hoursMode == 1);
}

// Calls visit for each stored result that passes the hour filter, by ascending player and then
// hour. Null gaps are skipped, so visit gets no null result.
template <class Visit>
void TDailyBroadcastStatistic::ForTakenResults(int32_t playerID, int32_t kind,
                                               const std::vector<int32_t>& hours, int32_t hoursMode,
                                               Visit visit) {
  const auto& table = GetAudienceArrayToUse(kind);
  // A player id below 1 means all players. Player 3 gives first 2 and last 3, which is just row 2;
  // if the table has only two rows, the size check in the loop ends it before the first step.
  const std::size_t first = playerID >= 1 ? static_cast<std::size_t>(playerID - 1) : 0;
  const std::size_t last = playerID >= 1 ? first + 1 : table.size();
  for (std::size_t player = first; player < last && player < table.size(); ++player) {
    const auto& row = table[player];
    for (std::size_t hour = 0; hour < row.size(); ++hour) {
      if (row[hour] && HourTaken(static_cast<int32_t>(hour), hours, hoursMode)) visit(row[hour]);
    }
  }
}

// Averages over the hours that hold a result, not over 24: three filled hours with 100, 200 and
// 300 viewers give 200. A player id below 1 averages over the entries of all players.
std::shared_ptr<TAudience> TDailyBroadcastStatistic::_GetAverageAudience(int32_t playerID, int32_t kind,
                                                                         const std::vector<int32_t>& hours,
                                                                         int32_t hoursMode) {
  // The sum is an object of its own, so adding and dividing leave the stored audiences unchanged.
  auto sum = std::make_shared<TAudience>();
  sum->InitValue(0, 0);
  int32_t count = 0;
  ForTakenResults(playerID, kind, hours, hoursMode, [&](const AudienceResultPtr& result) {
    sum->Add(result->Audience);
    ++count;
  });
  // Without any result the zero sum is returned as it is, which avoids a division by 0.
  if (count > 0) sum->DivideFloat(static_cast<float>(count));
  return sum;
}

// The outcome for "nothing found" differs: a player id below 1 gets an empty result, while a valid
// player without matching results gets null.
AudienceResultPtr TDailyBroadcastStatistic::_GetBestAudienceResult(int32_t playerID, int32_t kind,
                                                                   const std::vector<int32_t>& hours,
                                                                   int32_t hoursMode) {
  if (playerID < 1) return std::make_shared<TAudienceResultBase>();
  AudienceResultPtr best;
  ForTakenResults(playerID, kind, hours, hoursMode, [&](const AudienceResultPtr& result) {
    // The first result is taken whatever its total, so an hour with 0 viewers can still be the
    // best one. After that only a higher total wins, and the earliest hour keeps a tie.
    if (!best || TotalSum(result) > TotalSum(best)) best = result;
  });
  return best;
}

std::shared_ptr<TAudience> TDailyBroadcastStatistic::_GetBestAudience(int32_t playerID, int32_t kind,
                                                                      const std::vector<int32_t>& hours,
                                                                      int32_t hoursMode) {
  if (playerID >= 1) {
    const auto best = _GetBestAudienceResult(playerID, kind, hours, hoursMode);
    // Hands out the stored audience itself, so changes by the caller reach the table. The fallback
    // below is a new object.
    if (best && best->Audience) return best->Audience;
  }
  return std::make_shared<TAudience>();
}

// Gives the player's place, counted from 1, in each of the ten groups; the position in the
// returned list is the group index, not the group id. If a group sorts the players as 2, 3, 1,
// player 3 gets place 2 there.
std::vector<int32_t> TDailyBroadcastStatistic::_GetAudienceRanking(int32_t playerID, int32_t hour,
                                                                   int32_t kind) {
  // Only players with a row in this kind's table compete. Those without a result at this hour take
  // part with an empty audience.
  const auto players = static_cast<int32_t>(GetAudienceArrayToUse(kind).size());
  std::vector<std::shared_ptr<TAudience>> audiences;
  for (int32_t player = 1; player <= players; ++player) {
    auto audience = _GetAudience(player, hour, false, kind);
    if (!audience) audience = std::make_shared<TAudience>();
    // Sorting separates an audience from its player number, so the Id is what identifies it
    // afterwards. An Id already set is kept. For a stored audience this writes into the shared
    // object.
    if (audience->Id < 1) audience->Id = player;
    audiences.push_back(std::move(audience));
  }
  // 0 stands for no place and remains when no audience carries the player's Id, for example when
  // the table has no row for that player.
  std::vector<int32_t> places(kRankedGroups, 0);
  for (int32_t index = 0; index < kRankedGroups; ++index) {
    // The same list is sorted again for each group, so players who tie in one group stay in the
    // order the previous group left them in.
    SortDescending(audiences, SortOfGroup(ZVRTargetGroup::GetAtIndex(index)));
    for (std::size_t place = 0; place < audiences.size(); ++place) {
      if (audiences[place]->Id == playerID) {
        places[static_cast<std::size_t>(index)] = static_cast<int32_t>(place) + 1;
        break;
      }
    }
  }
  return places;
}

namespace {
constexpr int32_t kProgramme = ZVRBroadcastMaterialType::PROGRAMME;
constexpr int32_t kNews = ZVRBroadcastMaterialType::NEWSSHOW;
constexpr int32_t kAd = ZVRBroadcastMaterialType::ADVERTISEMENT;
// Passed together with mode 0, where an empty list excludes nothing.
const std::vector<int32_t> kNoHours;
}  // namespace

// clang-format off
bool TDailyBroadcastStatistic::SetBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID, int32_t hour, const AudienceResultPtr& result) { return _SetBroadcastResult(material, playerID, hour, result, kProgramme); }
// The setters differ only in the kind, which picks the table and decides whether a best of the day
// is tracked.
bool TDailyBroadcastStatistic::SetNewsBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID, int32_t hour, const AudienceResultPtr& result) { return _SetBroadcastResult(material, playerID, hour, result, kNews); }
bool TDailyBroadcastStatistic::SetAdBroadcastResult(const std::shared_ptr<TBroadcastMaterial>& material, int32_t playerID, int32_t hour, const AudienceResultPtr& result) { return _SetBroadcastResult(material, playerID, hour, result, kAd); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAudience(int32_t playerID, int32_t hour, bool createIfMissing) { return _GetAudience(playerID, hour, createIfMissing, kProgramme); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetNewsAudience(int32_t playerID, int32_t hour, bool createIfMissing) { return _GetAudience(playerID, hour, createIfMissing, kNews); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAdAudience(int32_t playerID, int32_t hour, bool createIfMissing) { return _GetAudience(playerID, hour, createIfMissing, kAd); }
AudienceResultPtr TDailyBroadcastStatistic::GetAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing) { return _GetAudienceResult(playerID, hour, createIfMissing, kProgramme); }
AudienceResultPtr TDailyBroadcastStatistic::GetNewsAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing) { return _GetAudienceResult(playerID, hour, createIfMissing, kNews); }
AudienceResultPtr TDailyBroadcastStatistic::GetAdAudienceResult(int32_t playerID, int32_t hour, bool createIfMissing) { return _GetAudienceResult(playerID, hour, createIfMissing, kAd); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetBestAudience(int32_t playerID) { return _GetBestAudience(playerID, kProgramme, kNoHours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetBestNewsAudience(int32_t playerID) { return _GetBestAudience(playerID, kNews, kNoHours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetBestAdAudience(int32_t playerID) { return _GetBestAudience(playerID, kAd, kNoHours, 0); }
// The three best-for-hours methods pass mode 0, so hours names the hours to leave out. The average
// methods further down let the caller choose the mode.
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetBestAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours) { return _GetBestAudience(playerID, kProgramme, hours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetBestNewsAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours) { return _GetBestAudience(playerID, kNews, hours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetBestAdAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours) { return _GetBestAudience(playerID, kAd, hours, 0); }
AudienceResultPtr TDailyBroadcastStatistic::GetBestAudienceResult(int32_t playerID) { return _GetBestAudienceResult(playerID, kProgramme, kNoHours, 0); }
AudienceResultPtr TDailyBroadcastStatistic::GetBestNewsAudienceResult(int32_t playerID) { return _GetBestAudienceResult(playerID, kNews, kNoHours, 0); }
AudienceResultPtr TDailyBroadcastStatistic::GetBestAdAudienceResult(int32_t playerID) { return _GetBestAudienceResult(playerID, kAd, kNoHours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAverageAudience(int32_t playerID) { return _GetAverageAudience(playerID, kProgramme, kNoHours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAverageNewsAudience(int32_t playerID) { return _GetAverageAudience(playerID, kNews, kNoHours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAverageAdAudience(int32_t playerID) { return _GetAverageAudience(playerID, kAd, kNoHours, 0); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAverageAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours, int32_t hoursMode) { return _GetAverageAudience(playerID, kProgramme, hours, hoursMode); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAverageNewsAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours, int32_t hoursMode) { return _GetAverageAudience(playerID, kNews, hours, hoursMode); }
std::shared_ptr<TAudience> TDailyBroadcastStatistic::GetAverageAdAudienceForHours(int32_t playerID, const std::vector<int32_t>& hours, int32_t hoursMode) { return _GetAverageAudience(playerID, kAd, hours, hoursMode); }
std::vector<int32_t> TDailyBroadcastStatistic::GetAudienceRanking(int32_t playerID, int32_t hour) { return _GetAudienceRanking(playerID, hour, kProgramme); }
std::vector<int32_t> TDailyBroadcastStatistic::GetNewsAudienceRanking(int32_t playerID, int32_t hour) { return _GetAudienceRanking(playerID, hour, kNews); }
std::vector<int32_t> TDailyBroadcastStatistic::GetAdAudienceRanking(int32_t playerID, int32_t hour) { return _GetAudienceRanking(playerID, hour, kAd); }
// clang-format on

// ---- TDailyBroadcastStatisticCollection ----

std::shared_ptr<TDailyBroadcastStatisticCollection> TDailyBroadcastStatisticCollection::GetInstance() {
  return InstanceSlot<TDailyBroadcastStatisticCollection>::Get();
}

TDailyBroadcastStatisticCollection& GetDailyBroadcastStatisticCollection() {
  return *TDailyBroadcastStatisticCollection::GetInstance();
}

// Shortcut to the shared collection. With createIfMissing the new statistic is also filed under
// the day.
std::shared_ptr<TDailyBroadcastStatistic> GetDailyBroadcastStatistic(int32_t day, bool createIfMissing) {
  return GetDailyBroadcastStatisticCollection().Get(day, createIfMissing);
}

// Empties the existing map instead of replacing it, and returns the collection for chained calls.
TDailyBroadcastStatisticCollection& TDailyBroadcastStatisticCollection::Initialize() {
  statistics->Clear();
  minShowDay = 0;
  return *this;
}

void TDailyBroadcastStatisticCollection::Add(const std::shared_ptr<TDailyBroadcastStatistic>& statistic,
                                             int32_t day) {
  // The key is the day number as text. Get and RemoveBeforeDay rely on this form, so all three
  // must change together.
  statistics->Insert(Value(IntToText(day)), statistic);
}

// Removes days strictly below the given one and returns how many went. With days 8, 9 and 10
// stored, day 9 removes one entry and keeps two. minShowDay moves even if nothing is removed.
int32_t TDailyBroadcastStatisticCollection::RemoveBeforeDay(int32_t day) {
  minShowDay = day;
  int32_t removed = 0;
  auto& entries = statistics->Items();
  for (auto it = entries.begin(); it != entries.end();) {
    // The key is turned back into a number because text compares differently: "10" would come
    // before "9".
    if (TextToInt(it->first.Text()) < day) {
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
      // advances by itself only in the other branch.
      it = entries.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

std::shared_ptr<TDailyBroadcastStatistic> TDailyBroadcastStatisticCollection::Get(int32_t day,
                                                                                  bool createIfMissing) {
  auto statistic = statistics->ValueForKey(Value(IntToText(day))).As<TDailyBroadcastStatistic>();
  if (!statistic && createIfMissing) {
    statistic = std::make_shared<TDailyBroadcastStatistic>();
    // Storing the new statistic makes later calls for this day return the same object, so results
    // recorded in it are kept.
    Add(statistic, day);
  }
  return statistic;
}

// Sets up the modules this one builds on before registering its own types. The registered names
// are looked up as text, so renaming a member in C++ does not require changing its string here.
void InitModuleBroadcastStatistic() {
  ZEVRA_INIT_ONCE();
  InitModuleGameConstants();
  InitModuleAudience();
  InitModuleAudienceResult();
  InitModuleBroadcastMaterial();
  using S = TBroadcastStatistic;
  RegisterType<S>()
      .Field(u"previousBroadcast", &S::previousBroadcast)
      .Field(u"bestAudienceResult", &S::bestAudienceResult)
      .Field(u"lastAudienceResult", &S::lastAudienceResult)
      .Method(u"SetAudienceResult", &S::SetAudienceResult)
      .Method(u"RemoveLastAudienceResult", &S::RemoveLastAudienceResult)
      .Method(u"GetBestAudienceResult", &S::GetBestAudienceResult)
      .Method(u"GetLastAudienceResult", &S::GetLastAudienceResult);
  using D = TDailyBroadcastStatistic;
  // InIntArray and HourTaken are registered with Function like GetInstance, as they need no
  // object. ForTakenResults and GetAudienceArrayToUse are internal helpers and are not registered.
  RegisterType<D>()
      .Field(u"bestBroadcast", &D::bestBroadcast)
      .Field(u"bestAudienceResult", &D::bestAudienceResult)
      .Field(u"allAudienceResults", &D::allAudienceResults)
      .Field(u"allAdAudienceResults", &D::allAdAudienceResults)
      .Field(u"bestNewsBroadcast", &D::bestNewsBroadcast)
      .Field(u"bestNewsAudienceResult", &D::bestNewsAudienceResult)
      .Field(u"allNewsAudienceResults", &D::allNewsAudienceResults)
      .Method(u"_SetBroadcastResult", &D::_SetBroadcastResult)
      .Method(u"_GetAudience", &D::_GetAudience)
      .Method(u"_GetAudienceResult", &D::_GetAudienceResult)
      .Method(u"_GetAverageAudience", &D::_GetAverageAudience)
      .Function(u"InIntArray", &D::InIntArray)
      .Function(u"HourTaken", &D::HourTaken)
      .Method(u"_GetBestAudience", &D::_GetBestAudience)
      .Method(u"_GetBestAudienceResult", &D::_GetBestAudienceResult)
      .Method(u"_GetAudienceRanking", &D::_GetAudienceRanking)
      .Method(u"SetBroadcastResult", &D::SetBroadcastResult)
      .Method(u"SetNewsBroadcastResult", &D::SetNewsBroadcastResult)
      .Method(u"SetAdBroadcastResult", &D::SetAdBroadcastResult)
      .Method(u"GetAudience", &D::GetAudience)
      .Method(u"GetNewsAudience", &D::GetNewsAudience)
      .Method(u"GetAdAudience", &D::GetAdAudience)
      .Method(u"GetAudienceResult", &D::GetAudienceResult)
      .Method(u"GetNewsAudienceResult", &D::GetNewsAudienceResult)
      .Method(u"GetAdAudienceResult", &D::GetAdAudienceResult)
      .Method(u"GetBestAudience", &D::GetBestAudience)
      .Method(u"GetBestNewsAudience", &D::GetBestNewsAudience)
      .Method(u"GetBestAdAudience", &D::GetBestAdAudience)
      .Method(u"GetBestAudienceForHours", &D::GetBestAudienceForHours)
      .Method(u"GetBestNewsAudienceForHours", &D::GetBestNewsAudienceForHours)
      .Method(u"GetBestAdAudienceForHours", &D::GetBestAdAudienceForHours)
      .Method(u"GetBestAudienceResult", &D::GetBestAudienceResult)
      .Method(u"GetBestNewsAudienceResult", &D::GetBestNewsAudienceResult)
      .Method(u"GetBestAdAudienceResult", &D::GetBestAdAudienceResult)
      .Method(u"GetAverageAudience", &D::GetAverageAudience)
      .Method(u"GetAverageNewsAudience", &D::GetAverageNewsAudience)
      .Method(u"GetAverageAdAudience", &D::GetAverageAdAudience)
      .Method(u"GetAverageAudienceForHours", &D::GetAverageAudienceForHours)
      .Method(u"GetAverageNewsAudienceForHours", &D::GetAverageNewsAudienceForHours)
      .Method(u"GetAverageAdAudienceForHours", &D::GetAverageAdAudienceForHours)
      .Method(u"GetAudienceRanking", &D::GetAudienceRanking)
      .Method(u"GetNewsAudienceRanking", &D::GetNewsAudienceRanking)
      .Method(u"GetAdAudienceRanking", &D::GetAdAudienceRanking);
  using C = TDailyBroadcastStatisticCollection;
  RegisterType<C>()
      .Field(u"statistics", &C::statistics)
      .Field(u"minShowDay", &C::minShowDay)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Add", &C::Add)
      .Method(u"RemoveBeforeDay", &C::RemoveBeforeDay)
      .Method(u"Get", &C::Get);
}
