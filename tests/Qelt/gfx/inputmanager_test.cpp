/*
 * Drives the mouse manager, the key manager and the key wrapper through whole press and release
 * sequences on a clock the tests control. Input events go into the polled input, and nothing
 * reaches the managers until a frame advances the clock and updates them, so each expectation
 * depends on the number of frames before it. The managers turn the raw state into stages such as
 * hit, down and up, which are queried between frames. The key wrapper sits on top and decides when
 * a held key is reported again. Further tests cover blocking, suspension, resets and out-of-range
 * indices.
 */
#include "Qelt/gfx/inputmanager.h"

#include "gfxfakes.h"

using namespace InputStatus;

namespace {

class InputManagerTest : public GfxTest {
 protected:
  // The application time starts at 1000 ms: a press time of 0 means "no click series".
  InputManagerTest() { seams.clock->Advance(1000); }

  // One frame after the given milliseconds: the mouse manager first, then the key manager.
  void Frame(int ms = 16) {
    // The clock has to move before the updates, because the managers take the press times from it.
    seams.clock->Advance(ms);
    mouse.Update();
    keys.Update();
  }
  // Frames until the given milliseconds have passed, calling check after each.
  template <class Check>
  void FramesFor(int ms, Check check) {
    // The time is rounded up to whole frames of 16 ms: 96 gives 6 frames, while 500 gives 32
    // frames, or 512 ms.
    for (int gone = 0; gone < ms; gone += 16) {
      Frame();
      check();
    }
  }
  int64_t Now() const { return Time::GetAppTimeGone(); }

  // These references are bound when the fixture is built. A test that resets the input midway asks
  // for the manager again instead of using them.
  PolledInput& input = GetPolledInput();
  TMouseManager& mouse = MouseManager();
  TKeyManager& keys = KeyManager();
};

}  // namespace

TEST_F(InputManagerTest, AClickGoesFromHitToClickedAndIsCountedWhenTheSeriesCloses) {
  input.PressMouse(1);
  Frame();
  const int64_t pressed = Now();
  EXPECT_TRUE(mouse.isHit(1));
  EXPECT_FALSE(mouse.isDown(1));  // not in the update of the press
  FramesFor(96, [&] { EXPECT_TRUE(mouse.isDown(1)); });
  EXPECT_GT(mouse.GetDownTime(1), 90);
  input.ReleaseMouse(1);
  Frame();
  EXPECT_TRUE(mouse.isUp(1));
  Frame();
  // The click shows one update after the release was seen as up, and lasts for that single update.
  EXPECT_TRUE(mouse.isClicked(1));
  EXPECT_TRUE(mouse.isShortClicked(1));
  EXPECT_FALSE(mouse.isLongClicked(1));
  EXPECT_EQ(mouse.GetDownTime(1), 0);
  std::vector<int64_t> singleClicks;
  FramesFor(400, [&] {
    EXPECT_FALSE(mouse.isClicked(1));
    if (mouse.GetClicks(1) != 0) {
      EXPECT_EQ(mouse.GetClicks(1), 1);
      EXPECT_TRUE(mouse.isSingleClicked(1));
      singleClicks.push_back(Now() - pressed);
    }
  });
  ASSERT_EQ(singleClicks.size(), 1u);
  // The series closes in the first frame more than 250 ms after the press. Frames fall on
  // multiples of 16 ms from the press, so that is at 256 ms; the upper bound allows one frame of
  // delay.
  EXPECT_GT(singleClicks[0], 250);
  EXPECT_LE(singleClicks[0], 266);
}

TEST_F(InputManagerTest, PressesWithinTheDoubleClickTimeFormOneSeries) {
  struct Case {
    int presses;
    // How many frames of the whole run each query should answer true in, so 1 also proves that the
    // answer does not linger.
    int single, exactDouble, doubleOrMore;
  };
  for (const Case c : {Case{2, 0, 1, 1}, Case{3, 0, 0, 1}}) {
    // Each case starts from fresh state, so presses of the previous case cannot join its series.
    ResetInputForTests();
    TMouseManager& m = MouseManager();
    int clicks = 0, closed = 0, single = 0, exactDouble = 0, doubleOrMore = 0;
    auto frame = [&] {
      seams.clock->Advance(16);
      m.Update();
      clicks += m.isClicked(1);
      if (m.GetClicks(1) != 0) {
        ++closed;
        EXPECT_EQ(m.GetClicks(1), c.presses);
      }
      single += m.isSingleClicked(1);
      // With 1 as second argument exactly two clicks count; with 0 a series of three counts too.
      exactDouble += m.isDoubleClicked(1, 1);
      doubleOrMore += m.isDoubleClicked(1, 0);
    };
    for (int p = 0; p < c.presses; ++p) {  // a press every 96 ms, held 48 ms
      input.PressMouse(1);
      for (int i = 0; i < 3; ++i) frame();
      input.ReleaseMouse(1);
      for (int i = 0; i < 3; ++i) frame();
    }
    // Thirty idle frames are 480 ms, long enough for the series to close whichever press the time
    // runs from.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(clicks, c.presses);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(single, c.single);
    EXPECT_EQ(exactDouble, c.exactDouble);
    EXPECT_EQ(doubleOrMore, c.doubleOrMore);
    EXPECT_EQ(m.GetAllStatusDoubleClicked(), (std::vector<int>{0, 0, 0, 0}));
  }
}

TEST_F(InputManagerTest, APressHeldLongerThanTheLongClickTimeIsALongClick) {
  input.PressMouse(1);
  FramesFor(500, [] {});
  input.ReleaseMouse(1);
  Frame();
  Frame();
  EXPECT_TRUE(mouse.isLongClicked(1));
  EXPECT_TRUE(mouse.isClicked(1));
  EXPECT_FALSE(mouse.isShortClicked(1));
  // The index in the list is the button number; entry 0 belongs to no updated button.
  EXPECT_EQ(mouse.GetAllStatusLongClicked(), (std::vector<int>{0, 1, 0, 0}));
  // With 0 as second argument just the long-click mark goes and the click stays, so the two must
  // be cleared separately.
  mouse.ResetLongClicked(1, 0);
  EXPECT_FALSE(mouse.isLongClicked(1));
  EXPECT_TRUE(mouse.isClicked(1));
  mouse.ResetClicked(1);
  EXPECT_FALSE(mouse.isClicked(1));
}

TEST_F(InputManagerTest, ADisabledButtonAnswersNoClickQueriesButKeepsItsState) {
  mouse.Disable(1);
  input.PressMouse(1);
  Frame();
  EXPECT_FALSE(mouse.isHit(1));
  // Disabling silences isHit and the click queries, while the raw status, the status list and
  // isDown still follow the button.
  EXPECT_EQ(mouse.GetStatus(1), STATUS_HIT);
  EXPECT_EQ(mouse.GetAllStatusHit(), (std::vector<int>{0, 1, 0, 0}));
  Frame();
  EXPECT_TRUE(mouse.isDown(1));
  input.ReleaseMouse(1);
  Frame();
  Frame();
  EXPECT_FALSE(mouse.isClicked(1));
  EXPECT_FALSE(mouse.isShortClicked(1));
  EXPECT_FALSE(mouse.isLongClicked(1));
  int clicks = 0, single = 0;
  FramesFor(300, [&] {
    clicks += mouse.GetClicks(1);
    single += mouse.isSingleClicked(1) + mouse.isDoubleClicked(1, 0);
  });
  // The series is still counted for a disabled button; isSingleClicked and isDoubleClicked are
  // what hold it back.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(single, 0);
  mouse.Enable(1);
  input.PressMouse(1);
  Frame();
  EXPECT_TRUE(mouse.isHit(1));
}

TEST_F(InputManagerTest, ButtonsAreIndependentAndPositionsAreKept) {
  input.MoveMouse(100, 50);
  input.PressMouse(2);
  Frame();
  EXPECT_TRUE(mouse.isHit(2));
  EXPECT_FALSE(mouse.isHit(1));
  EXPECT_FALSE(mouse.isHit(3));
  ASSERT_TRUE(mouse.GetHitPosition(2));
  EXPECT_EQ(mouse.GetHitPosition(2)->x, 100);
  // Moving between press and release separates the two positions: the hit position was taken at
  // (100, 50), the click position comes from the release at (120, 60).
  input.MoveMouse(120, 60);
  input.ReleaseMouse(2);
  Frame();
  Frame();
  ASSERT_TRUE(mouse.GetClickPosition(2));
  EXPECT_EQ(mouse.GetClickPosition(2)->y, 60);
  EXPECT_EQ(mouse.GetPosition()->x, 120);
  EXPECT_EQ(mouse.x, 120);
  mouse.ResetKey(2);
  EXPECT_FALSE(mouse.GetClickPosition(2));
  EXPECT_FALSE(mouse.isClicked(2));
}

TEST_F(InputManagerTest, TheMouseIsReadInDesignedCoordinates) {
  auto driver = OpenDevice(1920, 1080, 1000, 650);
  input.MoveMouse(10, 540);  // in the left bar
  Frame();
  // The scale is the smaller of 1920 / 1000 and 1080 / 650, about 1.66, which leaves bars of some
  // 129 pixels left and right. Device x 10 lies in a bar and is clamped to 0; y becomes 540 / 1.66
  // = 325.
  EXPECT_EQ(mouse.x, 0);
  EXPECT_NEAR(mouse.y, 325, 1e-3);
}

TEST_F(InputManagerTest, WheelMovementIsTheChangeOfTheWheelPosition) {
  input.ScrollWheel(-1);
  Frame();
  // The movement is the old wheel position minus the new one, so going from 0 to -1 counts as +1.
  EXPECT_EQ(mouse.GetScrollwheelMovement(), 1);
  Frame();
  EXPECT_EQ(mouse.GetScrollwheelMovement(), 0);
  input.ScrollWheel(3);  // from -1 to 2: scrolled up
  Frame();
  EXPECT_EQ(mouse.GetScrollwheelMovement(), -3);
}

TEST_F(InputManagerTest, ASuspensionDropsThePressesThatBeganBeforeIt) {
  input.PressMouse(1);
  input.ScrollWheel(2);
  Frame();
  input.SetSuspended(true);
  Frame();
  EXPECT_TRUE(mouse.isNormal(1));
  EXPECT_EQ(mouse.GetScrollwheelMovement(), 0);
  input.SetSuspended(false);
  // The release arrives after the suspension has ended, yet it must not complete the press that
  // began before it.
  input.ReleaseMouse(1);
  int clicks = 0;
  FramesFor(300, [&] { clicks += mouse.isClicked(1) + mouse.GetClicks(1); });
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputManagerTest, IgnoringTheFirstClickSwallowsOneReleaseUntilTheMouseMovesAway) {
  mouse._ignoreFirstClick = 1;
  auto click = [&] {
    input.PressMouse(1);
    Frame();
    Frame();
    const bool down = mouse.isDown(1);
    input.ReleaseMouse(1);
    Frame();
    Frame();
    const bool clicked = mouse.isClicked(1);
    // The wait lets the click series close, so the next call does not continue it.
    FramesFor(300, [] {});
    return std::pair{down, clicked};
  };
  EXPECT_EQ(click(), (std::pair{false, false}));  // swallowed
  EXPECT_EQ(click(), (std::pair{true, true}));
  input.MoveMouse(50, 50);  // farther than 10 from the last press: armed again
  // The manager notices the distance in an update, so the move needs its own frame before the next
  // press.
  Frame();
  EXPECT_EQ(click(), (std::pair{false, false}));
}

TEST_F(InputManagerTest, OutOfRangeButtonsGiveZero) {
  for (int b : {-1, 4, 99}) {
    EXPECT_EQ(mouse.GetStatus(b), 0);
    // An invalid index must not pass for an idle button, so even isNormal gives 0.
    EXPECT_EQ(mouse.isNormal(b), 0);
    EXPECT_EQ(mouse.isHit(b) + mouse.isDown(b) + mouse.isUp(b) + mouse.isClicked(b), 0);
    EXPECT_EQ(mouse.GetClicks(b), 0);
    EXPECT_EQ(mouse.GetDownTime(b), 0);
    EXPECT_FALSE(mouse.GetHitPosition(b));
    EXPECT_EQ(mouse.ResetKey(b) + mouse.UpdateKey(b) + mouse.Disable(b), 0);
  }
  EXPECT_EQ(mouse.isNormal(0), 1);  // the never-updated entry
  EXPECT_EQ(mouse.GetButtonCount(), 4);
}

TEST_F(InputManagerTest, KeysGoThroughHitDownUpAndNormal) {
  input.PressKey(32);
  Frame();
  EXPECT_TRUE(keys.isHit(32));
  EXPECT_FALSE(keys.isDown(32));
  Frame();
  EXPECT_TRUE(keys.isDown(32));
  input.ReleaseKey(32);
  Frame();
  EXPECT_TRUE(keys.isUp(32));
  Frame();
  EXPECT_TRUE(keys.isNormal(32));
  // A tap between two updates is still seen once.
  input.PressKey(65);
  // Both events come before one update. The press is kept for that update and the release shows in
  // the next, with no down stage between.
  input.ReleaseKey(65);
  Frame();
  EXPECT_TRUE(keys.isHit(65));
  Frame();
  EXPECT_TRUE(keys.isUp(65));
}

TEST_F(InputManagerTest, ABlockedKeyIsFrozenUntilTheBlockEnds) {
  input.PressKey(32);
  Frame();
  Frame();
  keys.blockKey(32, 500);
  EXPECT_TRUE(keys.isBlocked(32));
  // Blocking adds a bit to the frozen status instead of replacing it, so the earlier stage can be
  // read but isDown no longer matches.
  EXPECT_EQ(keys.getStatus(32), STATUS_DOWN | STATUS_BLOCKED);
  const int64_t blocked = Now();
  while (Now() < blocked + 500) {
    EXPECT_FALSE(keys.isDown(32));
    Frame();
  }
  EXPECT_TRUE(keys.isDown(32));  // still held: it goes on as held

  // Blocked in the update of its press, released meanwhile: back as normal, no late press.
  input.ReleaseKey(32);
  Frame();
  Frame();
  input.PressKey(13);
  Frame();
  keys.blockKey(13, 100);
  input.ReleaseKey(13);
  input.PressKey(13);
  input.ReleaseKey(13);  // a tap during the block
  // Seven frames are 112 ms, so the block of 100 ms ends within the loop and the check also covers
  // the update that ends it.
  FramesFor(112, [&] { EXPECT_FALSE(keys.isHit(13)); });
  EXPECT_TRUE(keys.isNormal(13));
  // One more update shows that the tap made during the block does not come through late.
  Frame();
  EXPECT_TRUE(keys.isNormal(13));
}

TEST_F(InputManagerTest, ResetKeyReportsAHeldKeyAgainAfterTwoUpdates) {
  input.PressKey(40);
  Frame();
  Frame();
  // The reset acts on the reported stage, not on the key itself. As the key is still held, it
  // passes through up and normal and is then taken for a new press.
  keys.resetKey(40);
  EXPECT_TRUE(keys.isUp(40));
  Frame();
  EXPECT_TRUE(keys.isNormal(40));
  Frame();
  EXPECT_TRUE(keys.isHit(40));
}

TEST_F(InputManagerTest, ASuspensionReleasesTheHeldKeys) {
  input.PressKey(65);
  input.TypeChar(u'a');
  Frame();
  input.SetSuspended(true);
  Frame();
  // The suspension also discards typed characters that nobody has fetched. A held key goes to up
  // first, unlike a mouse button, which is normal at once.
  EXPECT_EQ(input.GetChar(), 0);
  EXPECT_TRUE(keys.isUp(65));
}

TEST_F(InputManagerTest, OutOfRangeKeysGiveZero) {
  for (int k : {-1, 256, 100000}) {
    EXPECT_EQ(keys.getStatus(k) + keys.isNormal(k) + keys.isHit(k) + keys.isBlocked(k), 0);
    // These two calls return nothing to compare; they must simply leave the key tables alone for
    // an index outside 0 to 255.
    keys.blockKey(k, 100);
    keys.resetKey(k);
    EXPECT_EQ(KeyWrapper().pressedKey(k, STATUS_HIT) + KeyWrapper().allowKey(k, 3, 1, 1), 0);
  }
}

TEST_F(InputManagerTest, TheKeyWrapperRepeatsAHeldKeyAfter600MsEvery100Ms) {
  input.PressKey(37);
  std::vector<int64_t> reports;
  const int64_t start = Now();
  for (int i = 0; i < 60; ++i) {  // one second at 60 updates per second
    seams.clock->SetMilliSecs(static_cast<int32_t>(start + (i * 1000 + 30) / 60));
    keys.Update();
    if (KeyWrapper().pressedKey(37)) reports.push_back(Now() - start);
  }
  // A repeat comes in the first update strictly later than the wait. The update at 600 ms is too
  // early, so 617 reports; 617 + 100 = 717 is again an update time and too early, so 733 follows,
  // then 850 and 967.
  EXPECT_EQ(reports, (std::vector<int64_t>{0, 617, 733, 850, 967}));
}

TEST_F(InputManagerTest, TheKeyWrapperFollowsTheRules) {
  TKeyWrapper& wrapper = KeyWrapper();
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_NORMAL) + wrapper.pressedKey(50, STATUS_UP), 0);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_HIT | STATUS_BLOCKED), 0);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_HIT), 1);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_DOWN), 0);  // the hold delay runs
  // After the reset neither a hit nor a hold of 1000 ms is reported, although that is past the
  // default delay of 600 ms. The allowKey call below makes the key report again.
  wrapper.resetKey(50);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_HIT), 0);
  seams.clock->Advance(1000);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_DOWN), 0);
  wrapper.allowKey(50, TKeyWrapper::RULE_HOLD, 0, 200);  // repeats only, no press report
  EXPECT_EQ(wrapper.hitKey(50, STATUS_HIT), 0);
  // Without the hit rule hitKey stays silent, but pressedKey still reports through the hold rule,
  // as no wait is running. That report starts the wait of 200 ms.
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_HIT), 1);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_DOWN), 0);
  seams.clock->Advance(201);
  EXPECT_EQ(wrapper.pressedKey(50, STATUS_DOWN), 1);
}

TEST_F(InputManagerTest, TheInstancesAreRegisteredSingletons) {
  EXPECT_TRUE(TMouseManager::StaticType().IsRegistered());
  EXPECT_TRUE(TKeyManager::StaticType().IsRegistered());
  EXPECT_TRUE(TKeyWrapper::StaticType().IsRegistered());
  EXPECT_EQ(&MouseManager(), &MouseManager());
  // A key's entry holds the rule bits, the delay before the first repeat and the time between
  // repeats, the last two in milliseconds.
  EXPECT_EQ(KeyWrapper()._keySet[255][0], TKeyWrapper::RULE_HIT | TKeyWrapper::RULE_HOLD);
  EXPECT_EQ(KeyWrapper()._keySet[0][1], 600);
  EXPECT_EQ(KeyWrapper()._keySet[0][2], 100);
}
