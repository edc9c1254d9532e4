/*
 * Checks the error boxes: how each one is built, the order they are drawn in, and how they close
 * and hold back input. Creating a box files it in two shared lists, one from the oldest to the
 * newest and one reversed; drawing goes oldest first, so the newest lies on top and is also the
 * first to get a click. A closing box stays listed until its window has finished closing, and
 * counts as active until then.
 */
#include "game/ingame/error.h"

#include <gtest/gtest.h>

#include "game/ingame/gamescreen.h"
#include "interfacetest.h"

namespace {

// The ids are counted from 0 in the tests, so each test must start with empty lists and a fresh
// counter.
class ErrorTest : public InterfaceTest {
 protected:
  // The boxes of a list by their ids.
  static std::vector<int> Ids(const TList& list) {
    std::vector<int> ids;
    for (const Value& value : list) ids.push_back(value.As<TError>()->id);
    return ids;
  }
  // Frames of the error update, counting what reaches the code after it.
  void UpdateFrames(int count, int ms = 16) { Ticks(count, update, ms); }

  int clicksAfter = 0, rightClicksAfter = 0, longClicksAfter = 0;
  // Runs the error update first and then counts the clicks that are left, as the rest of a game
  // frame would see them. The counters add up over frames and are not reset within a test.
  const Step update = [this] {
    TError::UpdateErrors();
    clicksAfter += MouseManager().isClicked(1);
    rightClicksAfter += MouseManager().isClicked(2);
    longClicksAfter += MouseManager().isLongClicked(1);
  };
};

TEST_F(ErrorTest, ABoxIsAnUnmanagedGameWindowCentredInTheBuildingView) {
  const auto box = TError::Create(u"Bank", u"There is not enough money.", 0);
  const auto window = std::dynamic_pointer_cast<TGUIGameModalWindow>(box->window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(box->id, 0);
  EXPECT_EQ(box->title, u"Bank");
  EXPECT_EQ(window->rect->GetW(), 400);
  EXPECT_EQ(window->rect->GetH(), 120);
  EXPECT_EQ(window->GetLimitToState(), u"SYSTEM");
  EXPECT_FALSE(IsManaged(window)) << "only the error boxes update and draw it";
  EXPECT_EQ(window->hasOption(TGUIobject::FLAG_MANAGED), 0);
  EXPECT_TRUE(window->buttons.empty());
  EXPECT_EQ(window->guiBackground->spriteBaseName, u"gfx_gui_window");
  ASSERT_NE(window->guiCaptionTextBox, nullptr);
  EXPECT_EQ(window->guiCaptionTextBox->GetValue(), u"Bank");
  EXPECT_EQ(window->guiCaptionTextBox->_font, nullptr) << "the GUI's default font";
  EXPECT_EQ(window->GetValue(), u"There is not enough money.");
  // Type 0 confines a box to the building view of 800 x 385, while type 1 below leaves both areas
  // null. The 400 x 120 window is centred there: (800 - 400) / 2 = 200 and (385 - 120) / 2 =
  // 132.5.
  for (const auto& area : {window->DarkenedArea, window->screenArea}) {
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->SerializeTRectangleToString(), u"0,0,800,385");
  }
  EXPECT_NE(window->DarkenedArea, window->screenArea);
  EXPECT_EQ(window->rect->GetX(), 200);
  EXPECT_EQ(window->rect->GetY(), 132.5f);

  const auto screenWide = TError::Create(u"Note", u"Saved.", 1);
  EXPECT_EQ(screenWide->id, 1);
  EXPECT_EQ(screenWide->window->DarkenedArea, nullptr);
  EXPECT_EQ(screenWide->window->screenArea, nullptr);
  const auto money = TError::CreateNotEnoughMoneyError();
  EXPECT_EQ(money->title, u"ERROR_NOT_ENOUGH_MONEY") << "the key without a language loaded";
  EXPECT_EQ(money->message, u"ERROR_NOT_ENOUGH_MONEY_TEXT");
  // The counter holds the next free id, so it is 3 after the ids 0, 1 and 2.
  EXPECT_EQ(TError::LastID(), 3);
  EXPECT_EQ(Ids(TError::List()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Ids(TError::ListReversed()), (std::vector<int>{2, 1, 0}));

  auto event = TEventSimple::Create(u"guiobject.onClick");
  EXPECT_EQ(TError::onClick(*event), 0);
  EXPECT_EQ(seams.console->lines.back(), u"clicked gui");
}

TEST_F(ErrorTest, TheOldestBoxIsDrawnFirstAlsoByTheGameScreensAndTheNormalCursorShown) {
  TError::Create(u"Older", u"Darkens the building view.", 0);
  TError::Create(u"Newer", u"Darkens the whole screen.", 1);
  // Any value but 0 will do, so that the change to the normal cursor can be seen.
  GetGameBase().cursorstate = 2;
  const auto recorder = Record();
  const auto darkenings = [&] {
    std::vector<String> found;
    for (const DrawCall& call : Rects(*recorder)) {
      // The darkening starts at the screen's corner and the windows do not, so this leaves out
      // other rectangles. Clearing the recording lets the next call see only new draws.
      if (call.args[0] == 0 && call.args[1] == 0) found.push_back(call.ToString());
    }
    recorder->calls.clear();
    return found;
  };
  const std::vector<String> oldestFirst{u"DrawRect 0 0 800 385", u"DrawRect 0 0 1000 650"};
  TError::DrawErrors();
  EXPECT_EQ(darkenings(), oldestFirst);
  EXPECT_EQ(GetGameBase().cursorstate, 0);
  std::make_shared<TGameScreen>()->DrawOverlay(0);
  EXPECT_EQ(darkenings(), oldestFirst) << "every game screen draws them in its overlay step";
}

TEST_F(ErrorTest, AClickClosesTheNewestBoxUnderItAndOpenBoxesSwallowOtherClicks) {
  EXPECT_EQ(TError::hasActiveError(), 0);
  const auto older = TError::Create(u"Older", u"First.", 0);
  const auto newer = TError::Create(u"Newer", u"Second.", 0);  // in the same place
  // Both boxes cover 200 to 600 across and 132.5 to 252.5 down, so the point lies in both and only
  // their order decides.
  ClickWith(400, 190, update);
  EXPECT_EQ(newer->window->IsClosing(), 1);
  EXPECT_EQ(older->window->IsClosing(), 0) << "the click went to the newer box only";
  EXPECT_EQ(clicksAfter, 0) << "and was consumed";

  // The closing box stays in the lists until its window has closed.
  UpdateFrames(3, 200);
  // After three frames of 200 ms the closing box is still listed; the fourth removes it from both
  // lists.
  EXPECT_EQ(TError::hasActiveError(), 1);
  EXPECT_EQ(Ids(TError::List()), (std::vector<int>{0, 1}));
  UpdateFrames(1, 200);
  EXPECT_EQ(Ids(TError::List()), (std::vector<int>{0}));
  EXPECT_EQ(Ids(TError::ListReversed()), (std::vector<int>{0}));

  // Clicks outside, right clicks and long clicks reach nothing while a box is open.
  ClickWith(900, 600, update);
  ClickWith(400, 190, update, 2);
  MoveMouse(900, 600);
  // Held for six frames of 100 ms, long enough to count as a long click.
  input.PressMouse(1);
  UpdateFrames(6, 100);
  input.ReleaseMouse(1);
  UpdateFrames(2);
  EXPECT_EQ(older->window->IsClosing(), 0);
  EXPECT_EQ(rightClicksAfter, 0);
  EXPECT_EQ(longClicksAfter, 0);
  // The counter was still 0 after the first click, so what it holds now came from clicks outside
  // the box.
  EXPECT_GT(clicksAfter, 0) << "a plain click outside is not consumed";

  ClickWith(400, 190, update);
  EXPECT_EQ(older->window->IsClosing(), 1);
  UpdateFrames(3, 200);
  EXPECT_EQ(TError::hasActiveError(), 1) << "until the last closing box has been removed";
  UpdateFrames(1, 200);
  EXPECT_EQ(TError::hasActiveError(), 0);
  // The box gives up its place in the list when it is removed, even though the test still holds
  // the box itself.
  EXPECT_FALSE(older->link.has_value());
}

}  // namespace
