#include "game/broadcast/stationmapsection.h"

#include <gtest/gtest.h>

#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "stationmaptest.h"

namespace {

// The toolmap: 400 x 300, 182 people a pixel, quadrants of 200 x 150.
class StationCoverageTest : public StationMapTest {
 protected:
  StationCoverageTest() { EXPECT_EQ(Load(u"toolmap.xml"), 1); }

  // Activates the added stations and rebuilds the coverage, as the tool's first update does.
  static void Activate() { Maps().Update(); }

  static int32_t Share(const ChannelList& channels, const ChannelList& without) {
    return Maps().GetTotalShareAudience(channels, without);
  }

  // The head count of the pixels (i, j) of the toolmap that the fill of an antenna at (x, y) reaches
  // (its box ends before its right and bottom edges) and that no fill of the others reaches.
  static int32_t ExpectedOnly(int x, int y, const std::vector<std::pair<int, int>>& others) {
    auto inside = [](int i, int j, int cx, int cy) {
      return i >= cx - 18 && i < cx + 18 && j >= cy - 18 && j < cy + 18 &&
             (i - cx) * (i - cx) + (j - cy) * (j - cy) <= 18 * 18 && i >= 0 && j >= 0 && i < 400 && j < 300;
    };
    int32_t people = 0;
    for (int i = x - 18; i <= x + 18; ++i) {
      for (int j = y - 18; j <= y + 18; ++j) {
        if (!inside(i, j, x, y)) continue;
        bool covered = false;
        for (const auto& [ox, oy] : others) covered |= inside(i, j, ox, oy);
        if (!covered) people += 182;
      }
    }
    return people;
  }
};

}  // namespace

TEST_F(StationCoverageTest, OneAntennaReachesItsCircleAndSharesFollowTheMasks) {
  // The raw reach leaves out the pixels at exactly the radius right of and below the centre
  // (1,007 pixels); the coverage map takes them (1,009).
  EXPECT_EQ(Maps().CalculateTotalAntennaStationReach(310, 260, 18), 1007 * 182);
  EXPECT_EQ(Maps().CalculateTotalAntennaStationReach(310, 260, -1), 1007 * 182);
  AddAntenna(1, 310, 260);
  EXPECT_EQ(Share({1}, {}), 0);  // not active yet
  Activate();
  EXPECT_EQ(Share({1}, {}), 1009 * 182);
  EXPECT_EQ(Share({1}, {2, 3, 4}), 1009 * 182);
  EXPECT_EQ(Share({1, 2}, {}), 0);
  EXPECT_EQ(Share({}, {}), 0);
  const auto share = Maps().GetTotalShare({1}, {});
  EXPECT_FLOAT_EQ(share->y, 1009 * 182);
  EXPECT_FLOAT_EQ(share->z, 1.0f);
  EXPECT_EQ(Maps().GetSectionByName(u"southeast")->GetAntennaShareMap()->Count(), 1009);
  EXPECT_EQ(Maps().GetSectionByName(u"northwest")->GetAntennaShareMap()->Count(), 0);
  EXPECT_EQ(GetStationMap(1)->GetReach(), 1007 * 182);

  // Two players at the same point: neither reaches anyone alone.
  AddAntenna(2, 310, 260);
  Activate();
  EXPECT_EQ(Share({1}, {2}), 0);
  EXPECT_EQ(Share({1, 2}, {}), Share({1}, {}));
  EXPECT_FLOAT_EQ(Maps().GetTotalSharePercentage({1, 2}, {}), 1.0f);
  // Player 3 elsewhere: 1 and 2 together reach the first circle, either of them nothing alone.
  AddAntenna(3, 100, 100);
  Activate();
  EXPECT_EQ(Share({3}, {1, 2}), 1009 * 182);
  EXPECT_EQ(Share({1, 3}, {}), 0);
  EXPECT_FLOAT_EQ(Maps().GetTotalSharePercentage({1, 3}, {}), 0.0f);
  EXPECT_FLOAT_EQ(Maps().GetTotalShare({1, 3}, {})->y, 2 * 1009 * 182);
  // Players beyond eight and beyond the masks' 32.
  AddAntenna(12, 50, 250);
  AddAntenna(40, 50, 250);
  Activate();
  EXPECT_EQ(Share({12}, {1}), 1009 * 182);
  EXPECT_EQ(Share({12, 3}, {}), 0);
  EXPECT_EQ(Share({40}, {}), 0);
  EXPECT_EQ(Share({12, 40}, {}), 0);
  EXPECT_EQ(Maps().GetTotalCableNetworkShare({1}, {})->x, 0);
  EXPECT_EQ(Maps().GetTotalSatelliteShare({1}, {})->y, 0);
}

TEST_F(StationCoverageTest, ExclusiveAudienceNeverExcludesPlayerFour) {
  AddAntenna(2, 310, 260);
  AddAntenna(4, 310, 260);
  AddAntenna(1, 50, 50);
  Activate();
  EXPECT_EQ(Maps().GetTotalChannelExclusiveAudience(2), 1009 * 182);
  AddAntenna(3, 310, 260);
  Activate();
  EXPECT_EQ(Maps().GetTotalChannelExclusiveAudience(2), 0);
  EXPECT_EQ(Maps().GetTotalChannelExclusiveAudience(1), 1009 * 182);
}

TEST_F(StationCoverageTest, FullCoverageReachesEveryOpaquePixel) {
  GetStationMap(2, 1)->CheatMaxAudience();
  EXPECT_EQ(GetStationMap(2)->GetReach(), 21840000);
  EXPECT_EQ(Share({2}, {}), 21840000);
  EXPECT_EQ(Share({1}, {}), 0);

  ASSERT_EQ(Load(u"outside.xml"), 1);  // the hole in the east section is in no section
  EXPECT_EQ(Share({2}, {}), 37300224 - 23244);
}

TEST_F(StationCoverageTest, RepeatedShareRequestsGiveTheCachedResultUntilTheNextRebuild) {
  AddAntenna(1, 310, 260);
  Activate();
  const auto section = Maps().GetSectionByName(u"southeast");
  const auto first = section->GetAntennaShare({1, 3}, {2});
  EXPECT_EQ(section->GetAntennaShare({1, 3}, {2}), first);
  EXPECT_NE(section->GetAntennaShare({1}, {2}), first);
  EXPECT_NE(section->GetAntennaShare({}, {}), section->GetAntennaShare({}, {}));  // not cached
  EXPECT_EQ(TStationMapSection::ShareCacheKey({1, 3}, {2}), u"_1_3_without__2");
  EXPECT_EQ(TStationMapSection::ShareCacheKey({4}, {}), u"_4");

  // A change is seen only after the rebuild.
  AddAntenna(3, 310, 260);
  GetStationMap(3)->stations[0]->SetActive();
  EXPECT_FLOAT_EQ(section->GetAntennaShare({1}, {})->x, 1009 * 182);
  EXPECT_FLOAT_EQ(section->GetAntennaShare({1}, {3})->x, 1009 * 182);
  Maps().GenerateAntennaShareMaps();
  const auto rebuilt = section->GetAntennaShare({1, 3}, {2});
  EXPECT_NE(rebuilt, first);
  EXPECT_FLOAT_EQ(rebuilt->x, 1009 * 182);
  EXPECT_FLOAT_EQ(section->GetAntennaShare({1}, {3})->x, 0);
}

TEST_F(StationCoverageTest, IncreaseAndDecreaseCountActiveAndInactiveAntennas) {
  const auto map = GetStationMap(1, 1);
  const auto active = AddAntenna(1, 310, 260);
  Activate();
  const auto planned = AddAntenna(1, 330, 260);  // bought, not active yet
  ASSERT_TRUE(active->IsActive());
  ASSERT_FALSE(planned->IsActive());
  struct Case {
    const char* what;
    int x, y;
    int32_t people;
  };
  for (const Case& c : {
           Case{"on the active one", 310, 260, 0},
           Case{"on the planned one", 330, 260, 0},
           Case{"between both", 320, 240, ExpectedOnly(320, 240, {{310, 260}, {330, 260}})},
           Case{"far away", 100, 100, 1007 * 182},
           // Centred outside every section's pixels but within the radius of the map's edge.
           Case{"over the east edge", 405, 100, ExpectedOnly(405, 100, {})},
       }) {
    EXPECT_EQ(map->CalculateAntennaAudienceIncrease(static_cast<float>(c.x), static_cast<float>(c.y), 0),
              c.people)
        << c.what;
  }
  EXPECT_GT(ExpectedOnly(405, 100, {}), 0);
  EXPECT_EQ(map->CalculateAntennaAudienceDecrease(active), ExpectedOnly(310, 260, {{330, 260}}));
  EXPECT_EQ(map->CalculateAntennaAudienceDecrease(planned), ExpectedOnly(330, 260, {{310, 260}}));
  EXPECT_EQ(active->GetReachDecrease(true), ExpectedOnly(310, 260, {{330, 260}}));
  // The antenna audience counts the active antenna only, each pixel once.
  EXPECT_EQ(Maps().GetAntennaAudienceSum(map->stations), 1007 * 182);
  planned->SetActive();
  const auto twice = GetStationMap(1)->GetTemporaryAntennaStation(310, 260);
  twice->SetActive();
  auto stations = map->stations;
  stations.push_back(twice);
  EXPECT_EQ(Maps().GetAntennaAudienceSum(stations), 1007 * 182 + ExpectedOnly(330, 260, {{310, 260}}));
  EXPECT_EQ(map->CalculateAntennaAudienceDecrease(nullptr), 0);
}

TEST_F(StationCoverageTest, AntennasAcrossSectionEdgesAndFarOutsideStayClipped) {
  // An antenna on the corner of all four quadrants reaches into each of them.
  AddAntenna(1, 200, 150);
  Activate();
  for (const char16_t* name : {u"northwest", u"northeast", u"southwest", u"southeast"}) {
    EXPECT_GT(Maps().GetSectionByName(name)->GetChannelAudience(1), 0) << ToUtf8(name);
  }
  EXPECT_EQ(Share({1}, {}), 1009 * 182);
  struct Case {
    const char* what;
    float x, y;
    int32_t radius;
    int32_t people;
  };
  for (const Case& c : {
           Case{"far outside", 1e9f, -1e9f, 18, 0},
           Case{"huge radius", 200, 150, 2000000000, 21840000},
           Case{"zero radius", 10, 10, 0, 0},
           Case{"radius 1: the centre, left and top", 10, 10, 1, 3 * 182},
       }) {
    EXPECT_EQ(Maps().CalculateTotalAntennaStationReach(c.x, c.y, c.radius), c.people) << c.what;
  }
  const auto map = GetStationMap(1);
  EXPECT_EQ(map->CalculateAntennaAudienceIncrease(1e9f, 1e9f, 18), 0);
  EXPECT_EQ(map->CalculateAntennaAudienceIncrease(200, 150, 2000000000), 21840000 - 1007 * 182);

  // Stations far outside the map or with a negative radius in the coverage.
  const auto stray = AddAntenna(2, -1e9f, 3e9f);
  std::dynamic_pointer_cast<TStationAntenna>(AddAntenna(2, 100, 100))->radius = -5;
  Activate();
  EXPECT_TRUE(stray->IsActive());
  EXPECT_EQ(GetStationMap(2)->GetReach(), 0);
  // The coverage uses the collection's radius for every antenna.
  EXPECT_EQ(Share({2}, {}), 1009 * 182);
}

TEST_F(StationCoverageTest, ThePictureShowsTheCoverageOfEveryPlayer) {
  AddAntenna(1, 310, 260);
  AddAntenna(2, 322, 260);
  AddAntenna(3, 316, 250);
  AddAntenna(4, 90, 80);
  Activate();
  // The whole map on a dark ground with every section's coverage picture on it.
  auto composed = [] {
    auto picture = TPixmap::Create(400, 300, PF_RGBA8888);
    picture->ClearPixels(0xFF202020u);
    for (const auto& section : Maps().sections) {
      const auto image = section->GetAntennaShareMapImage();
      EXPECT_EQ(section->GetAntennaShareMapImage(), image);  // made again only after a rebuild
      const TPixmap& pixels = *image->FramePixmap(0);
      for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
          const uint32_t argb = pixels.ReadPixel(x, y);
          if (argb >> 24)
            picture->WritePixel(section->rect->GetIntX() + x, section->rect->GetIntY() + y, argb);
        }
      }
    }
    return picture;
  };
  const auto picture = composed();
  SetFileSystem(nullptr);
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("toolmap_coverage.png"), &error)) << ToUtf8(error);
  SetFileSystem(seams.files);
  // Antennas: red by the mask (60 a unit), green where player 3 is among them.
  struct Case {
    int x, y;
    uint32_t argb;
  };
  for (const Case& c : {Case{300, 260, 0xFF3C0000u},     // player 1
                        Case{330, 262, 0xFF780000u},     // player 2
                        Case{316, 236, 0xFFF05000u},     // player 3
                        Case{316, 258, 0xFFFF5000u},     // players 1, 2 and 3
                        Case{90, 80, 0xFFFF0000u},       // player 4
                        Case{200, 100, 0xFF202020u}}) {  // nobody
    EXPECT_EQ(picture->ReadPixel(c.x, c.y), c.argb) << c.x << "," << c.y;
  }
  // Full coverage merged last: grey, 30 a mask unit.
  GetStationMap(4)->CheatMaxAudience();
  const auto covered = composed();
  EXPECT_EQ(covered->ReadPixel(200, 100), 0xFFF0F0F0u);
  EXPECT_EQ(covered->ReadPixel(316, 258), 0xFFFFFFFFu);
}
