#include "tool/toolloop.h"

#include <gtest/gtest.h>

#include "Qelt/platform/input.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/ingame/roomhandler_adagency.h"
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
};

TEST_F(ToolLoopTest, TheFirstTurnRefillsEveryOfferInModeOne) {
  ASSERT_EQ(LogCount("RefillBlocksMode1."), 0);
  RunDevToolTurn();
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 1);
  EXPECT_EQ(GetRoomHandler_AdAgency().refillMode, 1);
  EXPECT_FALSE(DevTool().refreshRequested);
  RunDevToolTurn();
  EXPECT_EQ(LogCount("RefillBlocksMode1."), 1) << "nothing pending, no refill";
}

TEST_F(ToolLoopTest, MCyclesTheRefillModeAndEachPressRefreshes) {
  RunDevToolTurn();
  const int mode2 = LogCount("RefillBlocksMode2.");
  TurnWithKey('M');
  EXPECT_EQ(DevTool().refillModeIndex, 1);
  EXPECT_EQ(GetRoomHandler_AdAgency().refillMode, 2);
  EXPECT_EQ(LogCount("RefillBlocksMode2."), mode2 + 1);
  TurnWithKey('M');
  EXPECT_EQ(DevTool().refillModeIndex, 0);
  EXPECT_EQ(GetRoomHandler_AdAgency().refillMode, 1);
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

TEST_F(ToolLoopTest, EachTurnAdvancesTheWorldClockByItsFrameTime) {
  RunDevToolTurn();
  const double before = GetWorldTime().GetTimeGone();
  clock->Advance(33);
  RunDevToolTurn();
  EXPECT_GT(GetWorldTime().GetTimeGone(), before);
}

TEST_F(ToolLoopTest, EscOrACloseRequestEndsTheLoop) {
  struct Case {
    const char* label;
    void (*end)();
  };
  const Case cases[] = {
      {"Esc", [] { GetPolledInput().PressKey(Key::kEscape); }},
      {"close request", [] { GetPolledInput().RequestClose(); }},
  };
  for (const Case& c : cases) {
    c.end();
    RunDevToolLoop();  // returns after the turn
    SUCCEED() << c.label;
    GetPolledInput().ReleaseKey(Key::kEscape);
  }
}

}  // namespace
