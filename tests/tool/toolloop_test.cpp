#include "tool/toolloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/softwarerenderer.h"
#include "Qelt/platform/typerecord.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/publicimage.h"
#include "game/content/newsevent.h"
#include "game/ingame/adagencystock.h"
#include "game/news/newsagency.h"
#include "game/news/newseventsportcollection.h"
#include "tool/devpanels.h"
#include "tool/toolstartup.h"
#include "tool/toolstartupfixture.h"

namespace {

class ToolLoopTest : public ToolTest {
 protected:
  ToolLoopTest() { StartDevTool(); }

  // A turn with the key pressed and released before it, then the turns in which the key manager
  // sees it up again, so that the next press is a new hit.
  static void TurnWithKey(int key) {
    GetPolledInput().PressKey(key);
    GetPolledInput().ReleaseKey(key);
    for (int turn = 0; turn < 3; ++turn) RunDevToolTurn();
  }
  // A left click at (x, y), then the pointer parked in the window's top left corner.
  static void ClickAt(int x, int y) {
    GetPolledInput().MoveMouse(x, y);
    GetPolledInput().PressMouse(1);
    RunDevToolTurn();
    GetPolledInput().ReleaseMouse(1);
    GetPolledInput().MoveMouse(0, 0);
    for (int turn = 0; turn < 2; ++turn) RunDevToolTurn();
  }

  // The auto-refresh status line (805, 565) as one render draws it on the software device, after a
  // red drawing colour was left behind.
  static std::vector<uint32_t> RenderedStatusLine() {
    DrawingLayer& layer = GetDrawingLayer();
    layer.SetColor(255, 0, 0);
    AppRender();
    return StatusLinePixels();
  }
  // The text alone in white with the base font over the tool's grey.
  static std::vector<uint32_t> ExpectedStatusLine(const char16_t* text) {
    DrawingLayer& layer = GetDrawingLayer();
    layer.SetClsColor(50, 50, 50);
    layer.Cls();
    GetBitmapFontManager()->baseFont->draw(text, 805, 565, TColor::Create(255, 255, 255));
    return StatusLinePixels();
  }
  static std::vector<uint32_t> StatusLinePixels() {
    const auto picture = GetDrawingLayer().GrabPixmap(805, 565, 190, 14);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture->Height(); ++y) {
      for (int x = 0; x < picture->Width(); ++x) pixels.push_back(picture->ReadPixel(x, y));
    }
    return pixels;
  }
  static void UseSoftwareDevice() {
    GetDrawingLayer().SetGraphicsDriver(SoftwareGraphicsDriver());
    ASSERT_TRUE(GetDrawingLayer().OpenGraphics(1000, 650));
  }
};

TEST_F(ToolLoopTest, TheFirstTurnRefillsEveryOfferInModeOneAndClearsTheOfferLog) {
  ASSERT_EQ(LogCount("RefillBlocksMode1."), 0);
  const auto& log = DevPanels().devPanelAdAgencyOfferLog;
  log->addedAdContracts->Insert(Value(u"earlier-offer"), Value(std::make_shared<TAdAgencyOfferLogEntry>()));
  const auto startUpFill = GetAdAgencyStock().GetContractsInStock();
  ASSERT_FALSE(startUpFill.empty());

  RunDevToolTurn();
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 1);
  EXPECT_EQ(GetAdAgencyStock().refillMode, 1);
  EXPECT_FALSE(DevTool().refreshRequested);
  EXPECT_FALSE(log->addedAdContracts->Contains(Value(u"earlier-offer")));
  // Every offer may be replaced: the log holds what this refill took away and put in.
  EXPECT_GT(log->removedAdContracts->Count(), 0);
  EXPECT_GT(log->addedAdContracts->Count(), 0);
  for (const auto& offer : GetAdAgencyStock().GetContractsInStock()) {
    EXPECT_TRUE(log->addedAdContracts->Contains(Value(offer->GetGUID())) ||
                std::find(startUpFill.begin(), startUpFill.end(), offer) != startUpFill.end());
  }
  RunDevToolTurn();
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 1) << "nothing pending, no refill";
}

TEST_F(ToolLoopTest, MCyclesTheRefillModeAndEachPressRefreshes) {
  RunDevToolTurn();
  const int mode2 = LogCount("RefillBlocksMode2.");
  TurnWithKey('M');
  EXPECT_EQ(DevTool().refillModeIndex, 1);
  EXPECT_EQ(GetAdAgencyStock().refillMode, 2);
  EXPECT_EQ(LogCount("RefillBlocksMode2."), mode2 + 1);
  TurnWithKey('M');
  EXPECT_EQ(DevTool().refillModeIndex, 0);
  EXPECT_EQ(GetAdAgencyStock().refillMode, 1);
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 2);
}

TEST_F(ToolLoopTest, WithoutAutoRefreshAPanelChangeWaitsForSpace) {
  RunDevToolTurn();
  UseSoftwareDevice();
  const auto on = ExpectedStatusLine(u"[A] Auto-Refresh an"),
             off = ExpectedStatusLine(u"[A] Auto-Refresh aus");
  ASSERT_NE(on, off);
  EXPECT_EQ(RenderedStatusLine(), on);
  TurnWithKey('A');
  EXPECT_EQ(RenderedStatusLine(), off);

  // The "+" of player 1's image.
  const float image = GetPublicImageOfPlayer(1)->GetAverageImage();
  ClickAt(955, 27);
  EXPECT_GT(GetPublicImageOfPlayer(1)->GetAverageImage(), image) << "the panel changed the image";
  EXPECT_TRUE(DevTool().refreshRequested);
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 1) << "only the first turn's refill";
  TurnWithKey(Key::kSpace);
  EXPECT_FALSE(DevTool().refreshRequested);
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 2);
}

TEST_F(ToolLoopTest, WithoutAutoRefreshARequestWaitsForSpace) {
  RunDevToolTurn();
  TurnWithKey('A');
  EXPECT_FALSE(DevTool().autoRefresh);
  TurnWithKey('M');
  RunDevToolTurn();
  EXPECT_TRUE(DevTool().refreshRequested) << "pending";
  EXPECT_EQ(LogCount("RefillBlocksMode2."), 1) << "only the start-up fill";
  TurnWithKey(Key::kSpace);
  EXPECT_FALSE(DevTool().refreshRequested);
  EXPECT_EQ(LogCount("RefillBlocksMode2."), 2);
  // Space refreshes without a request as well.
  TurnWithKey(Key::kSpace);
  EXPECT_EQ(LogCount("RefillBlocksMode2."), 3);
}

TEST_F(ToolLoopTest, TabFlipsTheDeveloperOverlay) {
  ASSERT_EQ(debugInfoVisible, 0);
  TurnWithKey(Key::kTab);
  EXPECT_EQ(debugInfoVisible, 1);
  TurnWithKey(Key::kTab);
  EXPECT_EQ(debugInfoVisible, 0);
}

TEST_F(ToolLoopTest, EachTurnAdvancesTheWorldClockByFourGameSecondsWhateverTimePassed) {
  RunDevToolTurn();
  for (int64_t realTime : {0, 16, 250}) {
    const double before = GetWorldTime().GetTimeGone();
    clock->Advance(realTime);
    RunDevToolTurn();
    EXPECT_DOUBLE_EQ(GetWorldTime().GetTimeGone() - before, 4.0) << realTime << " ms";
  }
}

TEST_F(ToolLoopTest, TheToolsTypesAndTheNewsAgencyAreThereButNothingStepsTheNews) {
  // clang-format off
  const char16_t* const types[] = {
      u"TDevDailyBroadcastStatisticCollection", u"TDevDailyBroadcastStatistic", u"TDevPanel",
      u"TDevPanel_ChannelImage", u"TDevPanel_ChannelReach", u"TDevPanel_BroadcastQuotes",
      u"TDevPanel_AdAgencyOffer", u"TDevPanel_AdAgencyOfferLog", u"TAdAgencyOfferLogEntry",
      u"TNewsAgency", u"TNewsEventSportCollection", u"TNewsEventSport_Soccer",
      u"TNewsEventSport_IceHockey",
  };
  // clang-format on
  for (const char16_t* type : types) EXPECT_TRUE(TypeRecord::Find(type)) << ToUtf8(type);

  for (int turn = 0; turn < 30; ++turn) RunDevToolTurn();
  // The agency has its providers but never ran: no genre has a due time and no news was made.
  const TNewsAgency& agency = GetNewsAgency();
  EXPECT_EQ(agency.newsProviders.size(), 2u);
  for (double due : agency.NextEventTimes) EXPECT_EQ(due, 0.0);
  EXPECT_TRUE(GetNewsEventCollection().allNewsEvents->IsEmpty());
  // No sport has leagues or played a match.
  EXPECT_TRUE(GetNewsEventSportCollection().leagues->IsEmpty());
  EXPECT_TRUE(GetNewsEventSportCollection().matches->IsEmpty());
}

// The program's whole run (start-up, loop, exit code) in a child process: the tool is not started
// in the test's own process.
class ToolEndTest : public ToolTest {
 protected:
  // The turn in whose render the loop's end comes, and what ends it.
  static constexpr int kEndTurn = 3;
  static inline int turns = 0;
  static inline void (*endTheLoop)() = nullptr;

  // Counts the turns by their draw event; ends the loop in turn kEndTurn, and the child with exit
  // code 2 when the loop runs on.
  static int OnDraw(TEventBase&) {
    if (++turns == kEndTurn) endTheLoop();
    if (turns > kEndTurn) {
      std::fprintf(stderr, "the loop ran on\n");
      std::_Exit(2);
    }
    return 1;
  }
};

TEST_F(ToolEndTest, EscOrACloseRequestEndsTheLoop) {
  struct Case {
    const char* label;
    void (*end)();
  };
  const Case cases[] = {
      {"Esc", [] { GetPolledInput().PressKey(Key::kEscape); }},
      {"close request", [] { GetPolledInput().RequestClose(); }},
  };
  for (const Case& c : cases) {
    endTheLoop = c.end;
    // As the program's main: the exit code is what the tool's start returns after its loop.
    EXPECT_EXIT(
        {
          const auto link = EventManager().registerListenerFunction(u"screen.onDraw", &OnDraw);
          const int code = InitModuleDevTool();
          std::fprintf(stderr, "ended after %d turns\n", turns);
          std::exit(code);
        },
        testing::ExitedWithCode(0), "ended after " + std::to_string(kEndTurn) + " turns")
        << c.label;
  }
}

}  // namespace
