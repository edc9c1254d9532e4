// The game database of the data set and the offers the ad agency draws from it in the tool's
// world: four channels with one antenna each at the capital, image 0, the synthetic statistics.
#include <gtest/gtest.h>

#include "datasettest.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/publicimage.h"
#include "game/content/databaseloader.h"
#include "game/ingame/adagencystock.h"
#include "game/ingame/roomhandler_adagency.h"
#include "game/programming/playerprogrammecollection.h"
#include "tool/devbroadcaststatistic.h"

namespace {

class DataSetOffersTest : public DataSetTest {
 protected:
  DataSetOffersTest() {
    InitModuleDatabaseLoader();
    InitModuleRoomHandlerAdAgency();
    InitModuleDevBroadcastStatistic();
  }

  void LoadDatabase() { loader.LoadDir(base + u"res/database/Default", 0); }

  // The tool's world after start-up: the clock at the first second of 1985, four channels with an
  // antenna at the capital and a public image each, the synthetic statistics, the agency set up.
  TAdAgencyStock& ToolWorld() {
    LoadConfiguration();
    LoadDatabase();
    LoadMap();
    LoadLanguages();
    TWorldTime& clock = GetWorldTime();
    clock.SetStartYear(1984);
    clock.SetTimeGone(clock.MakeTime(1985, 0, 0, 0, 0));
    for (int32_t id = 1; id <= 4; ++id) {
      const auto map = GetStationMap(id, 1);
      map->AddStation(map->GetTemporaryAntennaStation(310, 260), 0);
      GetPlayerProgrammeCollectionCollection().Set(
          id, std::make_shared<TPlayerProgrammeCollection>()->Create(id));
      TPublicImage::Create(id);
    }
    GetStationMapCollection().Update();
    TDevDailyBroadcastStatistic::Initialize();
    InstanceSlot<TDailyBroadcastStatisticCollection>::Set(
        std::make_shared<TDevDailyBroadcastStatisticCollection>());
    SeedRand(49);
    GetRoomHandler_AdAgency().Initialize();
    return GetAdAgencyStock();
  }

  static std::vector<String> LogLinesWith(StringView text) {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      if (line.Text().find(text) != String::npos) lines.push_back(line.Text());
    }
    return lines;
  }

  TDatabaseLoader loader;
};

bool Limited(const AdContractPtr& offer) { return offer->GetBase()->limitedToTargetGroup > 0; }

}  // namespace

TEST_F(DataSetOffersTest, TheRefillFillsEverySlotInBothModesAndPutsLimitedOffersOnTheUpperShelves) {
  auto& agency = ToolWorld();
  int limitedUpper = 0;
  for (const int32_t mode : {1, 2, 1, 1, 1}) {
    agency.refillMode = mode;
    agency.ReFillBlocks(true, 1.0f);
    EXPECT_EQ(agency.GetContractsInStockCount(), 16) << "mode " << mode;
    for (std::size_t position = 0; position < agency.listNormal.size(); ++position) {
      const auto& offer = agency.listNormal[position];
      ASSERT_NE(offer, nullptr);
      if (mode == 1 && Limited(offer)) {
        EXPECT_GE(position, 4u) << "the lowest shelf skips limited offers";
        ++limitedUpper;
      }
    }
    for (const auto& offer : agency.listCheap) {
      ASSERT_NE(offer, nullptr);
      EXPECT_FALSE(Limited(offer)) << "the cheap rack skips limited offers";
    }
  }
  EXPECT_GT(limitedUpper, 0);
  EXPECT_FALSE(LogLinesWith(u"RefillBlocksMode2.").empty()) << "mode 2 ran its own refill";
  EXPECT_EQ(LogLinesWith(u"Not enough contracts"), std::vector<String>());
  EXPECT_EQ(ConsoleLinesWith(u"Population too low"), std::vector<String>());
}
