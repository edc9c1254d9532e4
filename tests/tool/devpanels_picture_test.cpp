// The five panels as the tool lays them out, drawn with the data folder's DejaVu fonts on the
// software device at 1000 x 650 over the tool's grey, for a look by eye: the picture goes to
// dev_panels.png next to the test program. The pixels pinned here are the ones the tool's
// end-to-end test samples: each panel's border and inside at a margin.
//
// The same panels at their widest values: every text the panels draw fits its box (only offer
// titles may end in an ellipsis, as their column shortens them), no two texts of a panel overlap,
// nor two row backgrounds, and every box lies inside its panel and the window. That picture goes
// to dev_panels_widest.png.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "devpanelfixture.h"
#include "game/ingame/adagencytest.h"
#include "game/ingame/ingameevents.h"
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
    AdAgencyWorld::Stock().Initialize();
  }
};

TEST_F(DevPanelsPictureTest, ThePanelsShowTheirTintsFramesAndRows) {
  CreateDevPanels();
  GetPublicImageOfPlayer(2)->ImageValues->InitValue(12.5f, 12.5f);
  DevStatisticTables().channelHourQuotes[0][20] = 0.35f;
  const auto soap = Offer(u"Seife Blitzblank", 0.02f), cars = Offer(u"Autohaus Meier", 0.06f);
  const auto beer = Offer(u"Brauerei Hopfengold mit langem Namen", 0.1f);
  for (int i = 0; i < 5; ++i)
    AdAgencyWorld::Stock().AddContract(Offer(u"Angebot " + IntToText(i), 0.01f * (i + 1)));
  const auto& offers = DevPanels().devPanelAdAgencyOffer;
  for (int row : {0, 1}) {
    offers->selectedGUIDs->Insert(
        Value(offers->GetSortedContracts()->ValueAtIndex(row).As<TAdContract>()->GetGUID()), Value(u"1"));
  }
  Announce(AdAgencyEvent::kRemoveAdContract, beer);
  Announce(AdAgencyEvent::kAddAdContract, soap);
  seams.clock->Advance(6000);
  Announce(AdAgencyEvent::kAddAdContract, cars);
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

constexpr float kWindowW = 1000, kWindowH = 650;
constexpr int32_t kWidestReach = 9999999;

class DevPanelsLayoutTest : public DevPanelsPictureTest {
 protected:
  DevPanelsLayoutTest() { CreateDevPanels(); }

  // Every channel at 200 % image and the widest reach; every hour's audience of seven digits at a
  // quote of 100 %.
  static void WidestChannels() {
    auto& tables = DevStatisticTables();
    for (int32_t player = 1; player <= 4; ++player) {
      GetPublicImageOfPlayer(player)->ImageValues->InitValue(100, 100);
      GetStationMap(player, 1)->reach = kWidestReach;
      tables.channelHourQuotes[static_cast<std::size_t>(player - 1)].fill(1.0f);
    }
    for (auto& modifier : tables.hourPotentialAudiences) {
      modifier = std::make_shared<TAudience>();
      modifier->InitValue(0.9f, 0.9f);
    }
  }

  // An offer with a long title, the widest minimum audience (seven digits at the widest reach,
  // in red when limited to a target group) and two-digit percentages.
  std::shared_ptr<TAdContract> WidestOffer(int index) {
    const String title = u"Brauerei Hopfengold Nummer " + IntToText(index) + u" mit langem Namen";
    titles.insert(title);
    auto offer = Offer(title, index % 2 == 0 ? 0.45f : 0.1f);
    offer->base->minImage = 0.95f;
    if (index % 4 == 1) offer->base->limitedToTargetGroup = 1;
    return offer;
  }

  // The boxes the panel draws in one render.
  static std::vector<DevPanelBox> RenderedBoxes(TDevPanel& panel) {
    panel.drawnBoxes = std::make_shared<std::vector<DevPanelBox>>();
    panel.Render();
    auto boxes = *panel.drawnBoxes;
    panel.drawnBoxes = nullptr;
    return boxes;
  }

  static bool Inside(const DevPanelBox& box, float x, float y, float w, float h) {
    return box.x >= x && box.y >= y && box.x + box.w <= x + w && box.y + box.h <= y + h;
  }
  static bool Overlap(const DevPanelBox& a, const DevPanelBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
  static std::string Describe(const DevPanelBox& box) {
    return "\"" + ToUtf8(box.text) + "\" at (" + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " +
           std::to_string(box.w) + " x " + std::to_string(box.h) + ")";
  }

  // The checks of the panel's boxes; boxes listed in outside may lie outside the panel (inside the
  // window).
  void ExpectLaidOut(const char* name, TDevPanel& panel, const std::vector<DevPanelBox>& boxes,
                     const std::set<String>& outside = {}) {
    const auto font = TDevPanel::Font();
    const float lineHeight = static_cast<float>(font->GetMaxCharHeight(1));
    const float px = panel.GetScreenX(), py = panel.GetScreenY();
    const float pw = panel.GetScreenWidth(), ph = panel.GetScreenHeight();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const DevPanelBox& box = boxes[i];
      const bool text = !box.text.empty();
      if (text) {
        if (!titles.count(box.text)) {
          EXPECT_LE(font->GetWidth(box.text), box.w) << name << ": too wide for its box: " << Describe(box);
        }
        EXPECT_LE(lineHeight, box.h) << name << ": too low for a line: " << Describe(box);
      }
      EXPECT_TRUE(Inside(box, 0, 0, kWindowW, kWindowH)) << name << ": outside the window: " << Describe(box);
      if (!outside.count(box.text)) {
        EXPECT_TRUE(Inside(box, px, py, pw, ph)) << name << ": outside the panel: " << Describe(box);
      }
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (text == !boxes[j].text.empty() && Overlap(box, boxes[j])) {
          ADD_FAILURE() << name << ": " << Describe(box) << " overlaps " << Describe(boxes[j]);
        }
      }
    }
  }

  static int Count(const std::vector<DevPanelBox>& boxes, bool (*match)(const DevPanelBox&)) {
    int count = 0;
    for (const DevPanelBox& box : boxes) count += match(box) ? 1 : 0;
    return count;
  }

  std::set<String> titles;
};

TEST_F(DevPanelsLayoutTest, EveryTextFitsItsBoxWithoutOverlapInsideItsPanelAtTheWidestValues) {
  WidestChannels();
  for (int i = 0; i < 16; ++i) AdAgencyWorld::Stock().AddContract(WidestOffer(i));
  // A refresh: 16 offers removed and 16 added, then one removed later (a card taken into the
  // suitcase): 17 removed rows.
  DevPanels().devPanelAdAgencyOfferLog->Reset();
  for (int i = 16; i < 32; ++i) {
    const auto offer = WidestOffer(i);
    Announce(AdAgencyEvent::kRemoveAdContract, offer);
    Announce(AdAgencyEvent::kAddAdContract, WidestOffer(i + 16));
  }
  seams.clock->Advance(1000);
  Announce(AdAgencyEvent::kRemoveAdContract, WidestOffer(48));
  LayoutDevPanels();
  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, 1000, 650);
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("dev_panels_widest.png"), &error)) << ToUtf8(error);
  auto& set = DevPanels();

  // The premises: the widest values are what the panels draw.
  const auto image = RenderedBoxes(*set.devPanelChannelImage);
  EXPECT_EQ(image.front().text, u"|b|Senderimage:|/b| (\u00D8 200.00%)");
  EXPECT_EQ(Count(image, [](const DevPanelBox& b) { return b.text == u"200.00%"; }), 4);
  const auto reach = RenderedBoxes(*set.devPanelChannelReach);
  EXPECT_EQ(reach.front().text, u"|b|Senderreichweite:|/b| (\u00D8 9.999.999)");
  EXPECT_EQ(Count(reach, [](const DevPanelBox& b) { return b.text == u"9.999.999"; }), 4);
  ExpectLaidOut("channel image", *set.devPanelChannelImage, image);
  ExpectLaidOut("channel reach", *set.devPanelChannelReach, reach);

  for (int32_t channel = 0; channel < 4; ++channel) {
    set.devPanelBroadcastQuotes->channelIndex = channel;
    const auto quotes = RenderedBoxes(*set.devPanelBroadcastQuotes);
    EXPECT_EQ(Count(quotes, [](const DevPanelBox& b) { return b.text == u"100.00%"; }), 24);
    EXPECT_EQ(Count(quotes, [](const DevPanelBox& b) { return b.text.size() == 9 && b.text[1] == u'.'; }), 24)
        << "seven-digit hour audiences";
    ExpectLaidOut("broadcast quotes", *set.devPanelBroadcastQuotes, quotes);
  }

  const auto offers = RenderedBoxes(*set.devPanelAdAgencyOffer);
  EXPECT_EQ(Count(offers, [](const DevPanelBox& b) { return b.text.empty(); }), 16) << "rows";
  EXPECT_GE(Count(offers, [](const DevPanelBox& b) { return b.text.size() == 7 && b.text[1] != u'.'; }), 8)
      << "seven-digit minimum audiences";
  // The replace button lies below the panel, whose rows fill its height.
  ExpectLaidOut("ad agency offers", *set.devPanelAdAgencyOffer, offers, {u"Ausgewaehlte Vertraege ersetzen"});

  const auto log = RenderedBoxes(*set.devPanelAdAgencyOfferLog);
  EXPECT_EQ(Count(log, [](const DevPanelBox& b) { return b.text.empty(); }), 32) << "16 rows in each column";
  ExpectLaidOut("offer log", *set.devPanelAdAgencyOfferLog, log);
}

}  // namespace
