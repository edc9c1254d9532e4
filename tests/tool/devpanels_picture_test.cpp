// The five panels as the tool lays them out, drawn with the data folder's DejaVu fonts on the
// software device at 1000 x 650 over the tool's grey, for a look by eye: the picture goes to
// dev_panels.png next to the test program. The pixels pinned here are the ones the tool's
// end-to-end test samples: each panel's border and inside at a margin.
#include <gtest/gtest.h>

#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "devpanelfixture.h"
#include "game/ingame/adagencytest.h"
#include "tool/devpanels.h"

namespace {

class DevPanelsPictureTest : public DevPanelTest {
 protected:
  DevPanelsPictureTest() {
    InitModuleDevPanels();
    InitModuleRegistryBitmapFontLoader();
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    EXPECT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
    SetBackground(50, 50, 50);
    AdAgencyWorld::Agency().Initialize();
  }
};

TEST_F(DevPanelsPictureTest, ThePanelsShowTheirTintsFramesAndRows) {
  CreateDevPanels();
  GetPublicImageOfPlayer(2)->ImageValues->InitValue(12.5f, 12.5f);
  DevStatisticTables().channelHourQuotes[0][20] = 0.35f;
  const auto soap = Offer(u"Seife Blitzblank", 0.02f), cars = Offer(u"Autohaus Meier", 0.06f);
  const auto beer = Offer(u"Brauerei Hopfengold mit langem Namen", 0.1f);
  for (int i = 0; i < 5; ++i)
    AdAgencyWorld::Agency().AddContract(Offer(u"Angebot " + IntToText(i), 0.01f * (i + 1)));
  const auto& offers = DevPanels().devPanelAdAgencyOffer;
  for (int row : {0, 1}) {
    offers->selectedGUIDs->Insert(
        Value(offers->GetSortedContracts()->ValueAtIndex(row).As<TAdContract>()->GetGUID()), Value(u"1"));
  }
  Announce(u"adagency.removeAdContract", beer);
  Announce(u"adagency.addAdContract", soap);
  seams.clock->Advance(6000);
  Announce(u"adagency.addAdContract", cars);
  seams.clock->Advance(800);
  MoveMouse(806 + 100 + 85 - 6, 161 + 6);  // over the quotes panel's "+"
  Frame();
  LayoutDevPanels();

  // clang-format off
  // Each panel's top left corner and the inside at its bottom right margin.
  struct Probe { const char* panel; int x, y, w, h; uint32_t border; uint32_t inside; };
  const Probe probes[] = {
      {"channel image",    805, 5,   190, 75,  0x230500, 0x41140D},
      {"channel reach",    805, 85,  190, 75,  0x050014, 0x140D2B},
      {"broadcast quotes", 805, 160, 190, 350, 0x051400, 0x142B0D},
      {"ad agency offers", 5,   390, 260, 208, 0x191919, 0x323232},
      {"offer log",        270, 390, 525, 208, 0x0A0A0A, 0x1C1C1C},
  };
  // clang-format on
  for (const Probe& probe : probes) {
    EXPECT_EQ(PixelAt(probe.x, probe.y), probe.border) << probe.panel << ": border";
    EXPECT_EQ(PixelAt(probe.x + probe.w - 1, probe.y + probe.h - 1), probe.border)
        << probe.panel << ": border";
    EXPECT_EQ(PixelAt(probe.x + probe.w - 2, probe.y + probe.h - 2), probe.inside)
        << probe.panel << ": inside";
  }
  // The selected offers' rows, even and odd, left of their text.
  EXPECT_EQ(PixelAt(6, 395), 0x8C7864u);
  EXPECT_EQ(PixelAt(6, 408), 0x786450u);
  // The log's added rows at their left margin: the even row's black and the odd row's grey at 0.85
  // over the panel, each lit green by its age (both older than 5 s: the faint 0.2).
  EXPECT_EQ(PixelAt(271, 392), 0x043704u);
  EXPECT_EQ(PixelAt(271, 404), 0x2F622Fu);

  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, 1000, 650);
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("dev_panels.png"), &error)) << ToUtf8(error);
}

}  // namespace
