/*
 * Exercises the station maps of single players on the toolmap, from adding, buying, selling and
 * removing stations to drawing, copying and reaching them from a player. Stations enter a map
 * inactive, and the collection's Update is what activates them and recomputes the reach where
 * something changed, so tests call it between a change and the check of its effect. Events are
 * caught by an EventLog that has to listen before the action, and reach, money and log text are
 * compared with exact figures. The last test goes through the broadcast link instead of the map.
 */
#include "game/broadcast/stationmap.h"

#include <gtest/gtest.h>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/player.h"
#include "game/base/playerfinance.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/broadcastevents.h"
#include "stationmaptest.h"
#include "support/fieldcopy.h"

namespace {

// 1,007 pixels at 182 people each give 183,274. The share masks take 1,009 pixels for the same
// antenna, so results of GetTotalShareAudience must not be compared with this constant.
constexpr int32_t kCircle = 1007 * 182;  // an antenna's reach on the toolmap

class StationMapOfPlayerTest : public StationMapTest {
 protected:
  StationMapOfPlayerTest() { EXPECT_EQ(Load(u"toolmap.xml"), 1); }
};

}  // namespace

TEST_F(StationMapOfPlayerTest, TheToolsScenarioGivesEveryPlayerOneAntenna) {
  EventLog log;
  log.Listen(
      {StationMapEvent::kAddStation, StationEvent::kOnSetActive, StationMapEvent::kOnRecalculateAudienceSum});
  for (int32_t player = 1; player <= 4; ++player) AddAntenna(player, 310, 260);
  for (int32_t player = 1; player <= 4; ++player) EXPECT_EQ(GetStationMap(player)->GetReach(), 0);
  Maps().Update();
  for (int32_t player = 1; player <= 4; ++player) EXPECT_EQ(GetStationMap(player)->GetReach(), kCircle);
  EXPECT_EQ(Maps().GetAverageReach(), kCircle);
  EXPECT_FLOAT_EQ(GetStationMap(1)->GetCoverage(), static_cast<float>(kCircle / 21840000.0));
  const String recalculated = u"stationmap.onrecalculateaudiencesum@";
  const String reach = u" reach=" + IntToText(kCircle) + u" before=0";
  // The order matters: all four activations come before the first recalculation, so Update handles
  // activation for every map before it sums any audience.
  EXPECT_EQ(log.entries,
            (std::vector<String>{
                u"stationmap.addstation@1", u"stationmap.addstation@2", u"stationmap.addstation@3",
                u"stationmap.addstation@4", u"station.onsetactive@1", u"station.onsetactive@2",
                u"station.onsetactive@3", u"station.onsetactive@4", recalculated + u"1" + reach,
                recalculated + u"2" + reach, recalculated + u"3" + reach, recalculated + u"4" + reach}));
  // A second update without changes recalculates nothing.
  Maps().Update();
  EXPECT_EQ(log.entries.size(), 12u);
  EXPECT_EQ(GetStationMap(1)->stations[0]->name, u"#1");
}

TEST_F(StationMapOfPlayerTest, TheOnlyStationIsNotSoldButCanBeRemovedByForce) {
  EventLog log;
  log.Listen({StationMapEvent::kOnTrySellLastStation, StationMapEvent::kRemoveStation});
  const auto station = AddAntenna(1, 310, 260);
  Maps().Update();
  const auto map = GetStationMap(1);
  // Index 0 is refused as the last station and fires the event, while index 5 matches no station
  // and leaves no event; the log below holds just one such entry.
  EXPECT_EQ(map->SellStation(0), 0);
  EXPECT_EQ(map->SellStation(5), 0);
  EXPECT_EQ(map->GetStationCount(), 1);
  EXPECT_EQ(map->RemoveStation(station, 0, 1), 1);
  EXPECT_EQ(map->GetStationCount(), 0);
  // No Update runs after the removal, so the removal itself has to be enough to bring both the
  // reach and the shared coverage down to 0.
  EXPECT_EQ(map->GetReach(), 0);
  EXPECT_EQ(Maps().GetTotalShareAudience({1}, {}), 0);
  EXPECT_EQ(map->RemoveStation(station, 0, 1), 0);  // not on this map any more
  EXPECT_EQ(map->RemoveStation(nullptr, 0, 1), 0);
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"stationmap.ontryselllaststation@1", u"stationmap.removestation@1"}));
  bool logged = false;
  // A substring search over all entries keeps the check independent of the entry's position and of
  // any text around it. The reach in the message is the one from before the removal.
  for (const String& entry : LogEntries()) {
    logged |= entry.find(u"Player1 trashes broadcasting station for 0 Euro (had a reach of " +
                         IntToText(kCircle) + u")") != String::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(StationMapOfPlayerTest, AddedStationsCountOnceActiveAndAreNamedByTheirTypeCount) {
  const auto map = GetStationMap(1, 1);
  const auto first = AddAntenna(1, 100, 100);
  const auto second = AddAntenna(1, 300, 100);
  EXPECT_EQ(map->GetReach(), 0);
  Maps().Update();
  // The centres are 200 pixels apart and the radius is 18, so the circles share no pixel and the
  // reach is the plain sum.
  EXPECT_EQ(map->GetReach(), 2 * kCircle);
  EXPECT_TRUE(first->HasFlag(ZVRStationFlag::PAID));
  EXPECT_EQ(map->RemoveStation(first, 0, 0), 1);  // sellable and not the only one
  EXPECT_EQ(map->GetReach(), kCircle);
  // The number comes from a running count of antennas added, not from the stations present: one of
  // two is gone, yet the next is the third. Removal closes the gap in the list, so it sits at
  // index 1.
  EXPECT_EQ(AddAntenna(1, 100, 200)->name, u"#3");
  EXPECT_EQ(map->GetStationAtIndex(1)->name, u"#3");
  EXPECT_EQ(map->GetStationsByXY(300, 100), (std::vector<StationPtr>{second}));
  EXPECT_EQ(map->GetStation(second->GetGUID()), second);
  EXPECT_FALSE(map->GetStation(u"station-antenna-0"));
  EXPECT_EQ(map->GetStationsBySectionName(u"northeast", 0).size(), 0u);  // no name asked yet
  // The lookup compares the section name a station has stored, and this call works it out and
  // stores it. At (300, 100) the station lies in the northeast quadrant, which starts at x = 200.
  second->GetSectionName();
  EXPECT_EQ(map->GetStationsBySectionName(u"northeast", 0), (std::vector<StationPtr>{second}));
  EXPECT_EQ(map->GetStationsBySectionName(u"northeast", ZVRStationType::CABLE_NETWORK).size(), 0u);
  // 540,000 / 50,000 is 10.8, rounded up to 11, and 11 x 1,500 makes 16,500. The third antenna has
  // not been activated yet but already costs.
  EXPECT_EQ(map->CalculateStationCosts(), 2 * 16500);  // 540,000 each: 11 started 50,000s

  // A cable network per section at most.
  EXPECT_EQ(map->AddStation(map->GetTemporaryCableNetworkStation(u"southwest"), 0), 1);
  EXPECT_EQ(map->AddStation(map->GetTemporaryCableNetworkStation(u"southwest"), 0), 0);
  EXPECT_EQ(map->AddStation(map->GetTemporaryCableNetworkStation(u"nowhere"), 0), 0);
  // Numbering runs per station type, so the first cable network is #1 although the antennas have
  // reached #3.
  EXPECT_EQ(map->GetCableNetworkBySectionName(u"southwest")->name, u"#1");
  EXPECT_EQ(map->GetStationCount(), 3);
  // Cable and satellite shares are 0, so a cable network adds nothing to the reach.
  Maps().Update();
  EXPECT_EQ(map->GetReach(), 2 * kCircle);
}

TEST_F(StationMapOfPlayerTest, FullCoverageAndAnEmptyCountry) {
  const auto map = GetStationMap(3, 1);
  EXPECT_EQ(map->CheatMaxAudience(), 1);
  EXPECT_EQ(map->GetReach(), 21840000);
  // A recalculation has to keep the full figure rather than fall back to the sum over this map's
  // stations, of which there are none.
  EXPECT_EQ(map->RecalculateAudienceSum(), 21840000);
  EXPECT_FLOAT_EQ(map->GetCoverage(), 1.0f);

  ASSERT_EQ(Load(u"transparent.xml"), 1);
  // With a population of 0 a reach of 500 would divide by zero; the coverage has to come out as 0.
  map->reach = 500;
  EXPECT_EQ(map->GetCoverage(), 0.0f);
  EXPECT_EQ(map->RecalculateAudienceSum(), 0);
}

TEST_F(StationMapOfPlayerTest, ShownPlayersFollowTheMapArrayAndDrawBackgroundsFirst) {
  const auto map = GetStationMap(1, 1);  // the array has two entries
  map->Update();
  EXPECT_EQ(map->showStations, (std::vector<int32_t>{1, 1, 1}));
  for (int32_t player = 2; player <= 5; ++player) GetStationMap(player, 1);
  map->Update();
  EXPECT_EQ(map->showStations, (std::vector<int32_t>(6, 1)));
  // Player ids start at 1 and use flag id - 1, so with six flags id 0 falls before the list and id
  // 7 behind it. Reading either gives 0.
  EXPECT_EQ(map->GetShowStation(0), 0);
  EXPECT_EQ(map->GetShowStation(7), 0);
  map->SetShowStation(7, 0);
  map->SetShowStation(2, 0);
  EXPECT_EQ(map->GetShowStation(2), 0);

  AddAntenna(1, 100, 100);
  AddAntenna(2, 200, 200);  // not shown
  GetStationMap(3)->AddStation(GetStationMap(3)->GetTemporaryCableNetworkStation(u"northwest"), 0);
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
  map->Draw();
  std::vector<String> calls;
  for (const DrawCall& call : recorder->calls) {
    // Only ovals keep their arguments, as these carry the geometry: centre 100 and radius 18 give
    // a box at 82 of width 36, and a radius of 16 gives 84 and 32. The rest is compared by name
    // and order.
    calls.push_back(call.name == u"DrawOval" ? call.ToString() : call.name);
  }
  // Player 3's section shape, then player 1's circles and icon, then player 3's icon.
  EXPECT_EQ(calls, (std::vector<String>{u"DrawSubImageRect", u"DrawOval 82 82 36 36", u"DrawOval 84 84 32 32",
                                        u"DrawSubImageRect", u"DrawSubImageRect"}));
}

TEST_F(StationMapOfPlayerTest, BuyingPaysThePriceAndSellingCreditsTheSalePrice) {
  EventLog log;
  log.Listen({PlayerFinanceEvent::kOnTransactionFailed, StationMapEvent::kAddStation,
              StationMapEvent::kRemoveStation});
  const auto map = GetStationMap(1, 1);
  GetPlayerFinance(1)->CheatMoney(1000000);
  EXPECT_EQ(map->BuyAntennaStation(310, 260), 1);
  const auto bought = map->GetStationAtIndex(0);
  EXPECT_EQ(GetPlayerFinance(1)->GetMoney(), 1000000 - 540000);
  EXPECT_EQ(GetPlayerFinance(1)->expense_stations, 540000);
  EXPECT_EQ(bought->owner, 1);
  EXPECT_TRUE(bought->HasFlag(ZVRStationFlag::PAID));
  EXPECT_EQ(bought->GetActivationTime(), GetWorldTime().MakeTime(1985, 2, 10, 5, 0));  // bought at 10:00
  EXPECT_FALSE(bought->IsActive());
  // Not enough money for a second one: nothing is added.
  EXPECT_EQ(map->BuyAntennaStation(100, 100), 0);
  EXPECT_EQ(map->GetStationCount(), 1);
  EXPECT_EQ(GetPlayerFinance(1)->GetMoney(), 460000);
  // The activation counts it once its time has passed.
  Maps().Update();
  EXPECT_EQ(map->GetReach(), 0);
  // The earlier Update ran before the activation time and had to leave the reach at 0, so the
  // clock is moved past that time first.
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 2, 11, 1, 0));
  Maps().Update();
  EXPECT_EQ(map->GetReach(), kCircle);

  // Sold on the day of purchase: 95 % of the price, in 10,000s.
  map->AddStation(map->GetTemporaryAntennaStation(100, 100), 0);
  EXPECT_EQ(map->SellStation(0), 1);
  EXPECT_EQ(bought->owner, 0);
  EXPECT_EQ(GetPlayerFinance(1)->GetMoney(), 460000 + 510000);
  EXPECT_EQ(GetPlayerFinance(1)->income_stations, 510000);
  // Players without books neither buy nor sell.
  const auto noPlayer = std::make_shared<TStationMap>();
  EXPECT_EQ(noPlayer->AddStation(noPlayer->GetTemporaryAntennaStation(50, 50), 1), 0);
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"stationmap.addstation@1", u"playerfinance.ontransactionfailed",
                                 u"stationmap.addstation@1", u"stationmap.removestation@1"}));
  bool logged = false;
  for (const String& entry : LogEntries()) {
    logged |= entry.find(u"Player1 sells broadcasting station for 510000 Euro (had a reach of " +
                         IntToText(kCircle) + u")") != String::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(StationMapOfPlayerTest, MapsAndStationsCopyThroughTheirRegisteredFields) {
  const auto map = GetStationMap(2, 1);
  const auto antenna = AddAntenna(2, 310, 260);
  antenna->SetFlag(ZVRStationFlag::NO_AGING, true);
  map->CheatMaxAudience();
  map->SetShowStation(3, 0);
  const auto mapCopy = CopyByFields(map);
  ASSERT_TRUE(mapCopy);
  EXPECT_EQ(mapCopy->owner, 2);
  EXPECT_EQ(mapCopy->reach, 21840000);
  EXPECT_EQ(mapCopy->cheatedMaxReach, 1);
  EXPECT_EQ(mapCopy->showStations, (std::vector<int32_t>{1, 1, 0, 1}));
  EXPECT_EQ(mapCopy->stationsAdded, (std::vector<int32_t>{0, 1, 0, 0}));
  // Equal pointers: the copied map refers to the same station objects instead of holding copies.
  EXPECT_EQ(mapCopy->stations, map->stations);

  const auto copy = CopyByFields(std::static_pointer_cast<TStation>(antenna));
  ASSERT_TRUE(copy);
  for (const auto& [name, value] : std::vector<std::pair<const char*, bool>>{
           {"pos", copy->pos->x == 310 && copy->pos->y == 260},
           {"values", copy->reach == antenna->reach && copy->reachIncrease == antenna->reachIncrease &&
                          copy->reachDecrease == antenna->reachDecrease && copy->price == antenna->price},
           {"times", copy->built == antenna->built && copy->activationTime == antenna->activationTime},
           {"kind", copy->name == u"#1" && copy->stationType == 1 && copy->_flags == antenna->_flags &&
                        copy->radius == 18 && copy->owner == 2},
           {"icons", copy->listSpriteNameOn == antenna->listSpriteNameOn &&
                         copy->listSpriteNameOff == antenna->listSpriteNameOff},
       }) {
    EXPECT_TRUE(value) << name;
  }
  auto satellite = std::make_shared<TStationSatellite>();
  satellite->sectionsCovered = {u"northwest"};
  EXPECT_EQ(CopyByFields(satellite)->sectionsCovered, satellite->sectionsCovered);

  const auto section = Maps().sections[1];
  const auto sectionCopy = CopyByFields(section);
  EXPECT_EQ(sectionCopy->rect->ToString(), section->rect->ToString());
  EXPECT_EQ(sectionCopy->name, u"northeast");
  EXPECT_EQ(sectionCopy->spriteName, u"toolmap_ne");
  EXPECT_EQ(sectionCopy->population, 200 * 150 * 182);
  EXPECT_EQ(sectionCopy->populationAntennaShare, 1.0f);
}

TEST_F(StationMapOfPlayerTest, PlayersReachTheirStationMapsThroughTheBroadcastLink) {
  InitModulePlayer();
  for (int32_t id : {2, 3}) {
    auto player = std::make_shared<TPlayer>();
    player->playerID = id;
    GetPlayerCollection().Set(id, player);
  }
  AddAntenna(2, 310, 260);
  Maps().Update();
  const ObjectPtr map = GetPlayer(2)->GetStationMap();
  EXPECT_EQ(map, GetStationMap(2));
  EXPECT_EQ(GetPlayer(2)->GetMaxAudience(), kCircle);
  // A player without a map gets one.
  EXPECT_FALSE(Maps().FindMap(3));
  const ObjectPtr made = GetPlayer(3)->GetStationMap();
  ASSERT_TRUE(made);
  EXPECT_EQ(made, GetStationMap(3));
  EXPECT_EQ(GetStationMap(3)->owner, 3);
  EXPECT_EQ(GetPlayer(3)->GetMaxAudience(), 0);
  // An id below 1 raises the collection's own error.
  String message;
  try {
    GetBroadcastLink().GetStationMap(0);
  } catch (const Exception& error) {
    message = error.Message();
  }
  EXPECT_EQ(message, u"GetStationMapCollection().GetMap: channelNumber \"0\" is out of bounds.");

  // What the achievements read of an event's sender.
  BroadcastLink& link = GetBroadcastLink();
  const ObjectPtr station = GetStationMap(2)->stations[0];
  EXPECT_TRUE(link.IsStationMap(map));
  EXPECT_FALSE(link.IsStationMap(station));
  EXPECT_FALSE(link.IsStationMap(nullptr));
  EXPECT_EQ(link.GetStationMapOwner(map), 2);
  // The station sits on player 2's map, yet the answer is 0 because only a station map's owner is
  // reported.
  EXPECT_EQ(link.GetStationMapOwner(station), 0);
  EXPECT_EQ(link.GetReach(map), kCircle);
  EXPECT_EQ(link.GetReach(station), 0);
  EXPECT_FLOAT_EQ(link.GetCoverage(map), static_cast<float>(kCircle / 21840000.0));
  EXPECT_EQ(link.GetCoverage(station), 0.0f);
}
