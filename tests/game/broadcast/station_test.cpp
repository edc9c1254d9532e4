/*
 * Checks what a broadcast station costs, reaches and draws, and when it goes on the air. Some
 * tests give an antenna a reach by hand to follow the prices and building times. Others place
 * stations on the small test map, where reach comes from pixels and sections. The world clock is
 * shared state that the tests move forward themselves, since activation and age are worked out
 * from it. A station must be updated after the clock has moved before a planned activation takes
 * effect.
 */
#include "game/broadcast/station.h"

#include <gtest/gtest.h>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/playercolor.h"
#include "game/broadcast/broadcastevents.h"
#include "stationmaptest.h"

namespace {

using Flag = ZVRStationFlag;

class StationTest : public StationMapTest {
 protected:
  // The assertion is an EXPECT because googletest's ASSERT macros return from the function, which
  // a constructor does not allow.
  StationTest() { EXPECT_EQ(Load(u"toolmap.xml"), 1); }

  // An antenna of player 1 whose reach is taken as given.
  static std::shared_ptr<TStation> WithReach(int32_t reach) {
    // Init is left out, so the station has no place on the map and the reach set here is what the
    // prices are worked out from.
    auto station = std::make_shared<TStation>();
    station->owner = 1;
    station->reach = reach;
    return station;
  }

  static double At(int day, int hour, int minute) {
    return GetWorldTime().MakeTime(1985, day, hour, minute, 0);
  }
};

}  // namespace

// The price is 30,000 for each full 10,000 people, with one step as the least: 123,456 people make
// 12 steps, or 360,000. Very large results stop at the highest 32-bit number. The running costs
// fit 1,500 for each started 50,000 of the price: 360,000 makes 8 parts, or 12,000.
TEST_F(StationTest, PricesSalePricesAndRunningCostsFollowTheReachAndAge) {
  struct Case {
    int32_t reach;
    int32_t price;
    int32_t runningCosts;
  };
  for (const Case& c : {Case{123456, 360000, 12000}, Case{5000, 30000, 1500}, Case{0, 30000, 1500},
                        Case{2100000000, 2147483647, 64425000}}) {
    auto station = WithReach(c.reach);
    EXPECT_EQ(station->GetPrice(true), c.price) << c.reach;
    EXPECT_EQ(station->GetRunningCosts(), c.runningCosts) << c.reach;
  }
  // Sold on the day of purchase 95 %, from the next day on 75 %, in steps of 10,000.
  auto station = WithReach(123456);
  station->GetPrice(true);
  station->built = GetWorldTime().GetTimeGone();
  // 95 % of 360,000 is 342,000, which becomes 340,000. A day later 75 % is exactly 270,000.
  EXPECT_EQ(station->GetSellPrice(), 340000);
  GetWorldTime().SetTimeGone(station->built + 86400);
  EXPECT_EQ(station->GetAge(), 1);
  EXPECT_EQ(station->GetSellPrice(), 270000);
  station->SetFlag(Flag::NO_RUNNING_COSTS, true);
  EXPECT_EQ(station->GetRunningCosts(), 0);
}

TEST_F(StationTest, ActivationIsPlannedAfterTheConstructionTime) {
  GameRules().stationConstructionTime = 2;
  struct Case {
    const char* what;
    int32_t reach;
    int hour, minute;
    double ready;
    int32_t hours;
  };
  // The building time is added first, then the result moves to a fixed point of the hour. 10:02
  // plus two hours is 12:02 and becomes 12:05, while 12:20 is past that point and becomes 13:00.
  // 23:30 runs over midnight to 2:00 on the next day.
  for (const Case& c : {
           Case{"bought in minute 2", 300000, 10, 2, At(2, 12, 5), 2},
           Case{"bought in minute 20", 300000, 10, 20, At(2, 13, 0), 2},
           Case{"large reach", 800000, 10, 20, At(2, 15, 0), 4},
           Case{"late in the day", 300000, 23, 30, At(3, 2, 0), 2},
       }) {
    GetWorldTime().SetTimeGone(At(2, c.hour, c.minute));
    auto station = WithReach(c.reach);
    EXPECT_EQ(station->GetConstructionTime(), c.hours) << c.what;
    station->Buy(1);  // planned even when the payment fails
    EXPECT_EQ(station->GetActivationTime(), c.ready) << c.what;
    EXPECT_FALSE(station->IsActive()) << c.what;
  }
  struct Step {
    int32_t reach;
    int32_t hours;
  };
  // Two hours are added at each of the limits 500,000, 1,000,000, 2,500,000 and 5,000,000. The
  // cases sit just below or on a limit.
  for (const Step& s :
       {Step{499999, 2}, Step{999999, 4}, Step{2499999, 6}, Step{4999999, 8}, Step{5000000, 10}}) {
    EXPECT_EQ(WithReach(s.reach)->GetConstructionTime(), s.hours) << s.reach;
  }
  // A rule of 0 turns building time off altogether, with no extra hours for a large reach.
  GameRules().stationConstructionTime = 0;
  EXPECT_EQ(WithReach(5000000)->GetConstructionTime(), 0);
}

TEST_F(StationTest, ActivationRaisesItsEventsOnce) {
  EventLog log;
  log.Listen({StationEvent::kOnSetActive, StationEvent::kOnSetInactive});
  auto station = WithReach(1000);
  station->Update();  // no planned time (-1) lies before any time: active at once
  EXPECT_TRUE(station->IsActive());
  EXPECT_EQ(station->GetActivationTime(), GetWorldTime().GetTimeGone());
  // Repeating the state a station already has must not raise a second event. The same goes for the
  // second SetInactive below.
  station->SetActive();
  station->SetInactive();
  station->SetInactive();
  station->SetActivationTime(GetWorldTime().GetTimeGone() + 60);
  station->Update();
  EXPECT_FALSE(station->IsActive());
  // One second past the planned minute, so the update now activates the station and raises the
  // third and last event.
  GetWorldTime().SetTimeGone(GetWorldTime().GetTimeGone() + 61);
  station->Update();
  station->SetActivationTime(GetWorldTime().GetTimeGone() - 1);  // already past: at once
  EXPECT_EQ(log.entries, (std::vector<String>{u"station.onsetactive@1", u"station.onsetinactive@1",
                                              u"station.onsetactive@1"}));
}

TEST_F(StationTest, ReachChangesOfAntennasNeedAPlayer) {
  seams.console->lines.clear();
  auto orphan = std::make_shared<TStation>();
  // The price of -1 asks for a computed one and the owner 0 is no player. The reach is 1007 * 182
  // = 183,274 people, hence 18 price steps.
  orphan->Init(TVec2D::Create(310, 260), -1, 0);
  EXPECT_EQ(orphan->GetReach(), 1007 * 182);
  EXPECT_EQ(orphan->GetPrice(), 18 * 30000);
  EXPECT_EQ(orphan->GetReachIncrease(true), 0);
  EXPECT_EQ(orphan->GetReachDecrease(true), 0);
  EXPECT_EQ(seams.console->lines, (std::vector<String>{u"getReachIncrease: owner is not a player.",
                                                       u"getReachIncrease: owner is not a player.",
                                                       u"getReachDecrease: owner is not a player."}));
  EXPECT_EQ(orphan->GetSectionName(), u"southeast");
  EXPECT_TRUE(orphan->HasFlag(Flag::SELLABLE));
  EXPECT_FALSE(orphan->HasFlag(Flag::FIXED_PRICE));
  EXPECT_EQ(orphan->stationType, ZVRStationType::ANTENNA);
  EXPECT_EQ(orphan->GetGUID(), u"station-antenna-" + IntToText(orphan->id));

  const auto station = GetStationMap(1, 1)->GetTemporaryAntennaStation(310, 260);
  // It would be the player's first station, so its whole reach is new and the relative increase is
  // 1. Once it is on the map, its area is already covered and both figures drop to 0.
  EXPECT_EQ(station->GetReachIncrease(), 1007 * 182);
  EXPECT_EQ(station->GetRelativeReachIncrease(), 1);
  GetStationMap(1)->AddStation(station, 0);
  EXPECT_EQ(station->GetReachIncrease(true), 0);
  EXPECT_EQ(station->GetRelativeReachIncrease(), 0);
  const auto fixed = std::make_shared<TStation>();
  // A price passed to Init is kept as it is, even below the smallest computed price of 30,000.
  fixed->Init(TVec2D::Create(10, 10), 5000, 1);
  EXPECT_TRUE(fixed->HasFlag(Flag::FIXED_PRICE));
  EXPECT_EQ(fixed->GetPrice(), 5000);
}

TEST_F(StationTest, CableNetworksAndSatellitesReachWholeSections) {
  const auto map = GetStationMap(2, 1);
  // The section is found whatever the case of its name, and the station takes over the section's
  // own spelling. It stands at the centre of a section 200 wide and 150 high.
  const auto cable = map->GetTemporaryCableNetworkStation(u"NorthEast");
  ASSERT_TRUE(cable);
  EXPECT_EQ(cable->sectionName, u"northeast");
  EXPECT_EQ(cable->pos->x, 300);
  EXPECT_EQ(cable->pos->y, 75);
  EXPECT_EQ(cable->GetReach(), 200 * 150 * 182);
  EXPECT_EQ(cable->GetReachIncrease(), 200 * 150 * 182);
  EXPECT_EQ(cable->GetPrice(), 546 * 30000);
  EXPECT_EQ(cable->GetGUID(), u"station-cablenetwork-" + IntToText(cable->id));
  EXPECT_FALSE(map->GetTemporaryCableNetworkStation(u"atlantis"));
  map->AddStation(cable, 0);
  // The first network already covers the section, so a second one there would win nobody new.
  EXPECT_EQ(map->GetTemporaryCableNetworkStation(u"northeast")->GetReachIncrease(), 0);

  const auto satellite = std::dynamic_pointer_cast<TStationSatellite>(map->GetTemporarySatelliteStation(0));
  EXPECT_EQ(satellite->GetReach(), 0);
  // The unknown name adds nothing, which leaves two sections of 200 * 150 pixels with 182 people
  // each.
  satellite->sectionsCovered = {u"northwest", u"southwest", u"nowhere"};
  EXPECT_EQ(satellite->GetReach(true), 2 * 200 * 150 * 182);
  EXPECT_EQ(satellite->GetReachIncrease(true), 2 * 200 * 150 * 182);
}

TEST_F(StationTest, ACableNetworkFindsAnOpaquePixelOrStaysAtTheCentre) {
  // A section whose only opaque pixel is (3, 5), and one without any.
  auto spriteOf = [](int opaqueX, int opaqueY) {
    auto image = TImage::Create(40, 30, 1, 0);
    if (opaqueX >= 0) image->Lock(0, true, true)->WritePixel(opaqueX, opaqueY, 0xFFFFFFFFu);
    auto sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(image, u"shape", 0);
    return sprite;
  };
  GetRegistry()->Set(u"one_pixel", spriteOf(3, 5));
  GetRegistry()->Set(u"no_pixel", spriteOf(-1, -1));
  TVec2D corner;
  corner.SetXY(20, 10);
  Maps().AddSection(TStationMapSection::Create(corner, u"dot", u"one_pixel"));
  Maps().AddSection(TStationMapSection::Create(corner, u"void", u"no_pixel"));
  TStationCableNetwork cable;
  cable.SetSectionName(u"dot");
  // The pixel is relative to the section's corner: 20 + 3 = 23 and 10 + 5 = 15. Without a pixel,
  // the middle of the 40 by 30 image is used, at 20 + 20 = 40 and 10 + 15 = 25.
  EXPECT_EQ(cable.pos->x, 23);
  EXPECT_EQ(cable.pos->y, 15);
  // Clears earlier lines so that the warning below is the only entry.
  TLogger::ResetForTests();
  cable.SetSectionName(u"void");
  EXPECT_EQ(cable.pos->x, 40);
  EXPECT_EQ(cable.pos->y, 25);
  EXPECT_EQ(cable.sectionName, u"void");
  ASSERT_EQ(LogEntries().size(), 1u);
  EXPECT_EQ(LogEntries()[0],
            u"WRN      | TSTATIONCABLENETWORK.SETSECTIONNAME(): section \"void\" has no opaque "
            u"pixel; the station stays at its centre.");
}

TEST_F(StationTest, StationsDrawTheirCirclesAndIconsAndRestoreTheDrawState) {
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
  // Unusual values on purpose: drawing uses an alpha of its own, and only a proper restore brings
  // 10, 20, 30 and 0.5 back.
  GetDrawingLayer().SetColor(10, 20, 30);
  GetDrawingLayer().SetAlpha(0.5f);
  const auto antenna = GetStationMap(1, 1)->GetTemporaryAntennaStation(310, 260);
  antenna->Draw(false);
  std::vector<String> ovals;
  for (const DrawCall& call : recorder->calls) {
    if (call.name == u"DrawOval")
      ovals.push_back(call.ToString() + u" alpha " + FloatToText(call.state.alpha));
  }
  // Both circles are centred on the station at 310, 260: 292 + 18 and 294 + 16 both give 310. The
  // inner one is two pixels smaller on each side.
  EXPECT_EQ(ovals, (std::vector<String>{u"DrawOval 292 242 36 36 alpha 0.200000003",
                                        u"DrawOval 294 244 32 32 alpha 0.200000003"}));
  EXPECT_EQ(recorder->calls.back().name, u"DrawSubImageRect");  // the icon last
  int r = 0, g = 0, b = 0;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 60);
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 0.5f);
  // Tooltips draw too, with or without fonts.
  antenna->DrawInfoTooltip();
  antenna->DrawActivationTooltip();
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 0.5f);
}
