// The bound of the per-player arrays (game/base/playerid.h), over the foundation's arrays and the
// broadcasting ones: this program links both.
#include "game/base/playerid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "game/base/gamebase.h"
#include "game/base/playerbase.h"
#include "game/base/playerfinancehistory.h"
#include "game/broadcast/broadcasthourtest.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/content/programmelicence.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmeplan.h"

namespace {

using Type = ZVRBroadcastMaterialType;

// gtest builds a new fixture object for each test, so the three module initialisers run again
// before every test body, after the constructor of the base fixture. The collections reached
// through free functions such as GetGameBase() are not members of this class.
class PlayerIDTest : public BroadcastHourTest {
 protected:
  PlayerIDTest() {
    InitModulePlayerBase();
    InitModuleGameBase();
    InitModulePlayerFinanceHistory();
  }

  // Counts the log entries that begin with ERR. The log may already hold errors from earlier
  // steps, so callers take the count before and after a call and compare the difference instead of
  // the total.
  static std::size_t ErrorCount() {
    std::size_t errors = 0;
    for (const String& entry : LogEntries()) errors += entry.starts_with(u"ERR") ? 1 : 0;
    return errors;
  }
};

}  // namespace

// A table of arrays is run against one list of ids, so a new per-player array needs just one more
// row. A row's store function writes a fresh object and reads it back. Refusal therefore means
// that nothing can be read back, whatever the setter itself answers.
TEST_F(PlayerIDTest, EveryPerPlayerArrayTakesTheIDsUpToTheBoundAndRefusesOthersWithOneError) {
  using Material = std::shared_ptr<TBroadcastMaterial>;
  TBroadcastManager& manager = GetBroadcastManager();
  TBroadcastAudiencePrediction prediction;
  // Each array: storing a new entry for the id (whether it was stored) and the array's length.
  struct Array {
    const char* name;
    // Has to answer false for a refused id without reading outside the array. Rows that index the
    // array themselves test the range first for this reason.
    std::function<bool(int32_t)> store;
    std::function<std::size_t()> length;
  };
  // The list comes in by reference and its size is read after set has run, since set may lengthen
  // it. Id 1 lives in slot 0. The range test stands before list[id - 1] because id -5 would
  // otherwise index far outside the list. A new clip per call keeps an entry of an earlier row
  // from passing as this one.
  const auto material = [](int32_t id, auto set, const auto& list) {
    const auto entry = std::make_shared<TTestClip>();
    const bool stored = set(id, entry);
    return stored && id >= 1 && static_cast<std::size_t>(id) <= list.size() && list[id - 1] == entry;
  };
  // clang-format off
  const Array arrays[] = {
      {"players", [](int32_t id) {
         const auto player = std::make_shared<TPlayerBase>();
         GetPlayerBaseCollection().Set(id, player);
         // The single error allowed for a refused id covers Set and Get together, so Get has to
         // stay silent when the id is out of range.
         return GetPlayerBaseCollection().Get(id) == player;
       }, [] { return GetPlayerBaseCollection().players.size(); }},
      {"bankruptcy levels", [](int32_t id) {
         // The && skips the getter when the setter did not answer 1, so a refused id is counted
         // with the setter's error alone.
         return GetGameBase().SetPlayerBankruptLevel(id, 2, 77) == 1 && GetGameBase().GetPlayerBankruptLevel(id) == 2;
       }, [] { return GetGameBase().playerBankruptLevel.size(); }},
      {"finance history, Set", [](int32_t id) {
         const auto list = std::make_shared<TList>();
         auto& collection = GetPlayerFinanceHistoryListCollection();
         collection.Set(id, list);
         // Reads the array directly instead of calling GetPlayerFinanceHistoryList: the next row
         // expects that function to log an error of its own for a refused id, which would make two
         // errors here.
         return id >= 1 && static_cast<std::size_t>(id) <= collection.historyLists.size() &&
                collection.historyLists[id - 1] == list;
       }, [] { return GetPlayerFinanceHistoryListCollection().historyLists.size(); }},
      {"finance history, Get", [](int32_t id) { return GetPlayerFinanceHistoryList(id) != nullptr; },
       [] { return GetPlayerFinanceHistoryListCollection().historyLists.size(); }},
      {"public images", [](int32_t id) {
         const auto image = std::make_shared<TPublicImage>();
         GetPublicImageCollection().Set(id, image);
         return GetPublicImageOfPlayer(id) == image;
       }, [] { return GetPublicImageCollection().entries.size(); }},
      {"station maps, Add", [](int32_t id) {
         const auto map = std::make_shared<TStationMap>();
         // Add takes no id, so the owner set here is what decides the slot and what gets refused.
         map->owner = id;
         return Maps().Add(map) == 1 && Maps().GetMap(id) == map;
       }, [] { return Maps().stationMaps.size(); }},
      {"programme materials", [&](int32_t id) {
         return material(id, [&](int32_t i, const Material& m) { return manager.SetCurrentProgrammeBroadcastMaterial(i, m); },
                         manager.currentProgrammeBroadcastMaterial);
       }, [&] { return manager.currentProgrammeBroadcastMaterial.size(); }},
      {"news show materials", [&](int32_t id) {
         return material(id, [&](int32_t i, const Material& m) { return manager.SetCurrentNewsShowBroadcastMaterial(i, m); },
                         manager.currentNewsShowBroadcastMaterial);
       }, [&] { return manager.currentNewsShowBroadcastMaterial.size(); }},
      {"advertisement materials", [&](int32_t id) {
         return material(id, [&](int32_t i, const Material& m) { return manager.SetCurrentAdvertisementBroadcastMaterial(i, m); },
                         manager.currentAdvertisementBroadcastMaterial);
       }, [&] { return manager.currentAdvertisementBroadcastMaterial.size(); }},
      {"materials by type", [&](int32_t id) {
         // The call's own answer is not used. Returning true leaves the decision to the slot check
         // in material.
         return material(id, [&](int32_t i, const Material& m) { manager.SetCurrentBroadcastMaterial(i, m, Type::NEWSSHOW); return true; },
                         manager.currentNewsShowBroadcastMaterial);
       }, [&] { return manager.currentNewsShowBroadcastMaterial.size(); }},
      {"a malfunction", [&](int32_t id) {  // drops the material the programme materials stored
         manager.SetBroadcastMalfunction(id, Type::PROGRAMME);
         // This row relies on the programme materials row having run before it: the clips stored
         // there make a null slot proof of the drop. The range test comes first because a null for
         // a refused id would otherwise count as taken.
         return id >= 1 && static_cast<std::size_t>(id) <= manager.currentProgrammeBroadcastMaterial.size() &&
                manager.GetCurrentProgrammeBroadcastMaterial(id) == nullptr;
       }, [&] { return manager.currentProgrammeBroadcastMaterial.size(); }},
      {"programme plans", [](int32_t id) {
         const auto plan = std::make_shared<TPlayerProgrammePlan>();
         GetPlayerProgrammePlanCollection().Set(id, plan);
         return GetPlayerProgrammePlanCollection().Get(id) == plan;
       }, [] { return GetPlayerProgrammePlanCollection().plans.size(); }},
      {"programme collections", [](int32_t id) {
         const auto collection = std::make_shared<TPlayerProgrammeCollection>();
         GetPlayerProgrammeCollectionCollection().Set(id, collection);
         return GetPlayerProgrammeCollectionCollection().Get(id) == collection;
       }, [] { return GetPlayerProgrammeCollectionCollection().plans.size(); }},
      {"predicted attractions", [&](int32_t id) {
         const auto attraction = std::make_shared<TAudienceAttraction>();
         prediction.SetAttraction(id, attraction);
         return id >= 1 && static_cast<std::size_t>(id) <= prediction.attractions.size() &&
                prediction.attractions[id - 1] == attraction;
       }, [&] { return prediction.attractions.size(); }},
      {"audience results", [&](int32_t id) {
         const auto result = std::make_shared<TAudienceResult>();
         manager.SetAudienceResult(id, result);
         // PlayerId is not set by this row, so the comparison shows that storing a result also
         // writes the player's id into it.
         return manager.GetAudienceResult(id) == result && result->PlayerId == id;
       }, [&] { return manager.audienceResults.size(); }},
  };
  // clang-format on
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (const Array& array : arrays) {
    // Both edges and both outsides of the range: with a bound of 1000, ids 1, 4 and 1000 are
    // taken, while 0, 1001, the largest int32_t and -5 are refused. The largest value would ask
    // for about two billion slots if an array grew before checking the bound.
    for (const int32_t id : {0, 1, 4, PLAYER_ID_LIMIT, PLAYER_ID_LIMIT + 1, kMax, -5}) {
      SCOPED_TRACE(std::string(array.name) + ", id " + std::to_string(id));
      const bool taken = id >= 1 && id <= PLAYER_ID_LIMIT;
      // Both values are taken right before the store, as rows share arrays and the log keeps
      // growing.
      const std::size_t lengthBefore = array.length(), errorsBefore = ErrorCount();
      EXPECT_EQ(array.store(id), taken);
      EXPECT_EQ(ErrorCount() - errorsBefore, taken ? 0u : 1u);
      if (taken) {
        // At least, not exactly: an earlier row may already have stretched the same array to the
        // bound, as the finance history Set row does for the Get row.
        EXPECT_GE(array.length(), static_cast<std::size_t>(id));
      } else {
        EXPECT_EQ(array.length(), lengthBefore) << "nothing allocated";
      }
    }
  }
  const std::vector<String> entries = LogEntries();
  // Rows and ids run in order, so the first error belongs to the players row with id 0. A new
  // first row or another first id changes the expected text.
  EXPECT_EQ(
      *std::find_if(entries.begin(), entries.end(), [](const String& e) { return e.starts_with(u"ERR"); }),
      u"ERR      | TPLAYERBASECOLLECTION.SET(): Player ID 0 refused: player IDs run from 1 to 1000.");
}

TEST_F(PlayerIDTest, AStationMapIsMadeForAnIDUpToTheBoundOnly) {
  EXPECT_NE(GetStationMap(PLAYER_ID_LIMIT, 1), nullptr);
  // One slot more than the bound, so 1000 gives a length of 1001. The other arrays in these tests
  // that are indexed directly use id - 1 instead.
  EXPECT_EQ(Maps().stationMaps.size(), static_cast<std::size_t>(PLAYER_ID_LIMIT) + 1);
  for (const int32_t id : {PLAYER_ID_LIMIT + 1, std::numeric_limits<int32_t>::max()}) {
    const std::size_t errorsBefore = ErrorCount();
    EXPECT_EQ(GetStationMap(id, 1), nullptr) << id;
    EXPECT_EQ(ErrorCount() - errorsBefore, 1u) << id;
  }
  // Neither refused id may have lengthened the array, so the length is still that of the first
  // call.
  EXPECT_EQ(Maps().stationMaps.size(), static_cast<std::size_t>(PLAYER_ID_LIMIT) + 1);
  EXPECT_THROW(GetStationMap(0, 1), Exception) << "ids below 1 raise, as they always did";
}

// Arrays whose ids below 1 have an answer of their own (slot 0 of an owner's counts, the empty
// result of no player) keep it; ids beyond the bound are refused there too.
TEST_F(PlayerIDTest, ArraysByOwnerKeepTheirAnswerBelowOneAndRefuseIDsBeyondTheBound) {
  TBroadcastMaterialSource source;
  TProgrammeLicence licence;
  TBroadcastStatistic statistic;
  TDailyBroadcastStatistic day;
  struct Array {
    const char* name;
    bool ownerSlot;  // ids below 1 land in slot 0 (else they are not stored)
    std::function<bool(int32_t)> store;
    std::function<std::size_t()> length;
  };
  // clang-format off
  const Array arrays[] = {
      {"broadcast counts", true, [&](int32_t id) {
         source.SetTimesBroadcasted(7, id);
         // Ids below 1 are read back from slot 0, so -5 becomes 0. For 1001 the getter must answer
         // something other than 7 and must not log, because one error is expected for both calls.
         return source.GetTimesBroadcasted(std::max(id, 0)) == 7;
       }, [&] { return source.timesBroadcasted.size(); }},
      {"licence statistics", true, [&](int32_t id) { return licence.GetBroadcastStatistic(std::max(id, 0)) != nullptr; },
       [&] { return licence.broadcastStatistics.size(); }},
      {"results per block", false, [&](int32_t id) {
         return statistic.SetAudienceResult(id, 1, std::make_shared<TAudienceResultBase>());
       }, [&] { return statistic.lastAudienceResult.size(); }},
      {"results per hour", false, [&](int32_t id) {
         return day.SetBroadcastResult(nullptr, id, 20, std::make_shared<TAudienceResultBase>());
       }, [&] { return day.allAudienceResults.size(); }},
  };
  // clang-format on
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (const Array& array : arrays) {
    for (const int32_t id : {0, 1, 4, PLAYER_ID_LIMIT, PLAYER_ID_LIMIT + 1, kMax, -5}) {
      SCOPED_TRACE(std::string(array.name) + ", id " + std::to_string(id));
      const bool beyond = id > PLAYER_ID_LIMIT;
      const std::size_t lengthBefore = array.length(), errorsBefore = ErrorCount();
      // Worked through: -5 is stored in the counts, which have an owner slot, and not in the
      // results per hour, which have none. 1001 is stored in neither.
      EXPECT_EQ(array.store(id), !beyond && (id >= 1 || array.ownerSlot));
      // Ids below 1 stay silent in all four rows, even where they are not stored. An error is
      // expected just for ids above the bound.
      EXPECT_EQ(ErrorCount() - errorsBefore, beyond ? 1u : 0u);
      if (beyond) {
        EXPECT_EQ(array.length(), lengthBefore) << "nothing allocated";
      }
    }
  }
}
