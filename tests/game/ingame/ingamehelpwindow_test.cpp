/*
 * These tests run the in-game help windows through their collection: showing a tip by its GUID,
 * closing it by mouse and remembering what the player ticked. The fixture adds two tips to the
 * shared collection and logs the show, close and closed events in the order they arrive. Clicks go
 * through real frames in which the collection updates, because closing takes time and its results
 * only arrive with those updates. The choices and counters that decide whether a tip may open
 * again are checked as state on the collection and on the window.
 */
#include "game/ingame/ingamehelpwindow.h"

#include <gtest/gtest.h>

#include "game/ingame/ingameevents.h"
#include "interfacetest.h"
#include "support/fieldcopy.h"

namespace {

class IngameHelpWindowTest : public InterfaceTest {
 protected:
  IngameHelpWindowTest() {
    for (StringView trigger : {InGameHelpEvent::kShowHelpWindow, InGameHelpEvent::kCloseHelpWindow,
                               InGameHelpEvent::kClosedHelpWindow}) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        // An entry reads trigger@GUID, with a dash if the event carries no window. A suffix is
        // added when the sender is not the collection, so each plain entry expected below also
        // proves who sent the event.
        const auto window = event.GetData()->Get(u"window").As<TIngameHelpWindow>();
        const bool fromCollection = event.GetSender().As<TIngameHelpWindowCollection>() == collection;
        events.push_back(event.getTrigger() + u"@" + (window ? window->helpGUID : u"-") +
                         (fromCollection ? u"" : u" (other sender)"));
        return 0;
      });
    }
    // The GUIDs are given in mixed case on purpose; the window stores them in lower case, while
    // lookups accept any spelling.
    tip->Init(u"The news studio", u"Buy the news of the day here.", u"NewsStudio");
    other->Init(u"The archive", u"Old films are kept here.", u"Archive");
    collection->Add(tip);
    collection->Add(other);
  }

  // A click on the widget's centre with the collection updating in every frame.
  void ClickOn(const TGUIobject& widget) {
    ClickWith(static_cast<int>(widget.GetScreenX() + widget.GetScreenWidth() / 2),
              static_cast<int>(widget.GetScreenY() + widget.GetScreenHeight() / 2), update);
  }
  // A click on the check box itself (not its caption).
  void ClickOnBox(TGUICheckBox& box) {
    // Aims at half the box's own size from the widget's corner. The widget also includes the
    // caption, so its centre could miss the box.
    const auto size = box.GetCheckboxDimension();
    ClickWith(static_cast<int>(box.GetScreenX() + size->x / 2),
              static_cast<int>(box.GetScreenY() + size->y / 2), update);
    Ticks(3, update, 100);  // so that the next click starts a click series of its own
  }
  // Frames until the closing window has closed (the modal window takes 650 ms).
  void FinishClosing() { Ticks(8, update, 100); }

  std::shared_ptr<TIngameHelpWindowCollection> collection = IngameHelpWindowCollection();
  std::shared_ptr<TIngameHelpWindow> tip = std::make_shared<TIngameHelpWindow>();
  std::shared_ptr<TIngameHelpWindow> other = std::make_shared<TIngameHelpWindow>();
  std::vector<String> events;
  const Step update = [this] { collection->Update(); };
};

TEST_F(IngameHelpWindowTest, AShownWindowIsBuiltInItsAreaAndShowingItAgainDoesNothing) {
  EXPECT_EQ(tip->helpGUID, u"newsstudio");
  EXPECT_EQ(tip->state->orig, u"INGAMEHELP_newsstudio");
  EXPECT_EQ(tip->area->SerializeTRectangleToString(), u"100,20,600,350");
  EXPECT_EQ(collection->Get(u"NEWSSTUDIO"), tip) << "any case";
  EXPECT_EQ(collection->ShowByHelpGUID(u"NewsStudio"), 1);
  EXPECT_EQ(events, (std::vector<String>{u"ingamehelp.showhelpwindow@newsstudio"}));
  EXPECT_EQ(collection->GetCurrent(), tip);
  EXPECT_EQ(tip->active, 1);
  EXPECT_EQ(tip->shownTimes, 1);

  const auto& window = *tip->modalDialogue;
  // The window is 30 pixels lower than its area of 350, and half of that is added to the area's
  // top: 20 + 15 = 35. The button is placed the same way: (600 - 180) / 2 = 210.
  EXPECT_EQ(window.rect->SerializeTRectangleToString(), u"100,35,600,320") << "centred in the area";
  EXPECT_EQ(window.GetLimitToState(), tip->state->orig);
  ASSERT_EQ(window.buttons.size(), 1u);
  EXPECT_EQ(window.buttons[0]->GetValue(), u"OK");
  EXPECT_EQ(window.buttons[0]->rect->GetW(), 180);
  EXPECT_EQ(window.buttons[0]->rect->GetX(), 210) << "centred";
  EXPECT_EQ(window.guiCaptionTextBox->GetValue(), u"The news studio");
  const auto& text = *tip->guiTextArea;
  EXPECT_EQ(text.rect->SerializeTRectangleToString(), u"0,0,532,188");
  EXPECT_EQ(text.GetValue(), u"Buy the news of the day here.");
  EXPECT_EQ(text._wordwrap, 1);
  EXPECT_EQ(text.GetParentObject(), window.guiContent);
  ASSERT_NE(tip->checkboxHideThis, nullptr);
  EXPECT_EQ(tip->checkboxHideThis->GetValue(), u"DO_NOT_SHOW_AGAIN");
  // The text is 188 high, so the boxes start 2 pixels below it. The second box stands 20 pixels to
  // the right of the first one's full width, caption included.
  EXPECT_EQ(tip->checkboxHideThis->rect->GetY(), 190);
  EXPECT_EQ(tip->checkboxHideAll->GetValue(), u"DO_NOT_SHOW_ANY_TIPS");
  EXPECT_EQ(tip->checkboxHideAll->rect->GetX(),
            static_cast<int>(tip->checkboxHideThis->GetScreenWidth() + 20));
  // One listener for each box. The next test finds a single one when only one box is built.
  EXPECT_EQ(tip->_eventListeners.size(), 2u);

  // A repeated request for the open tip is refused without an event and without counting as
  // another showing.
  EXPECT_EQ(collection->ShowByHelpGUID(u"newsSTUDIO"), 0);
  EXPECT_EQ(events.size(), 1u) << "the active window is shown already";
  EXPECT_EQ(tip->shownTimes, 1);

  // A GUID without a window clears the current one.
  const auto built = tip->modalDialogue;
  // The call returns 0 and still has an effect: the open window is dropped. Its dialogue was kept
  // in a variable beforehand so that its removal from the GUI can be checked.
  EXPECT_EQ(collection->ShowByHelpGUID(u"Nowhere"), 0);
  EXPECT_EQ(collection->GetCurrent(), nullptr);
  EXPECT_EQ(tip->active, 0);
  EXPECT_FALSE(IsManaged(built)) << "removed from the GUI";
  EXPECT_TRUE(tip->_eventListeners.empty());
}

TEST_F(IngameHelpWindowTest, AForcedShowIgnoresTheChoicesAndASwitchedOffTipOffersNoHideThis) {
  collection->showHelp = 0;
  EXPECT_EQ(collection->ShowByHelpGUID(u"newsstudio"), 0) << "tips are off";
  EXPECT_EQ(tip->active, 0);
  EXPECT_EQ(collection->ShowByHelpGUID(u"newsstudio", 1), 1);
  EXPECT_EQ(tip->active, 1);

  collection->showHelp = 1;
  // The second call differs only in case and must not add another entry. The spelling of the first
  // call is the one that stays.
  collection->EnableHelpGUID(u"ARCHIVE", 0);
  collection->EnableHelpGUID(u"archive", 0);
  EXPECT_EQ(collection->disabledHelpGUIDs, (std::vector<String>{u"ARCHIVE"})) << "once, as written";
  EXPECT_EQ(collection->IsDisabledHelpGUID(u"Archive"), 1);
  // The current window is changed before the tip's own setting is looked at, so even a refused
  // show takes the other window down.
  EXPECT_EQ(collection->ShowByHelpGUID(u"archive"), 0) << "this tip is off";
  EXPECT_EQ(tip->active, 0) << "the archive's window became current all the same";
  EXPECT_EQ(collection->ShowByHelpGUID(u"archive", 1), 1);
  // A tip that is already switched off needs no box for itself, so the box for all tips moves to
  // the left edge.
  EXPECT_EQ(other->checkboxHideThis, nullptr);
  ASSERT_NE(other->checkboxHideAll, nullptr);
  EXPECT_EQ(other->checkboxHideAll->rect->GetX(), 0);
  EXPECT_EQ(other->_eventListeners.size(), 1u);
  collection->EnableHelpGUID(u"Archive", 1);
  EXPECT_TRUE(collection->disabledHelpGUIDs.empty());
  // Two entries for four show calls: a refused show raises no event.
  EXPECT_EQ(events, (std::vector<String>{u"ingamehelp.showhelpwindow@newsstudio",
                                         u"ingamehelp.showhelpwindow@archive"}));
}

TEST_F(IngameHelpWindowTest, ClosingWithABoxCheckedSwitchesThatTipOrAllTipsOff) {
  struct Case {
    const char* what;
    bool hideThis, hideAll;
    int hideFlag;
    std::vector<String> disabled;
    int showHelp;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing checked",  false, false, 0, {},               1},
      {"this tip off",     true,  false, 1, {u"newsstudio"},  1},
      {"all tips off",     false, true,  2, {},               0},
      {"both: all off",    true,  true,  2, {},               0},
  };
  // clang-format on
  for (const Case& c : cases) {
    events.clear();
    // Each case leaves choices behind that would make the next show decline, so all three are
    // reset before it.
    collection->showHelp = 1;
    collection->disabledHelpGUIDs.clear();
    tip->hideFlag = 0;
    ASSERT_EQ(collection->ShowByHelpGUID(u"newsstudio"), 1) << c.what;
    // Without this frame the widgets have no final positions, and the clicks computed from them
    // could miss.
    Tick(update);  // the window finds its layout
    if (c.hideThis) ClickOnBox(*tip->checkboxHideThis);
    if (c.hideAll) ClickOnBox(*tip->checkboxHideAll);
    EXPECT_EQ(tip->hideFlag, c.hideFlag) << c.what;
    ClickOn(*tip->modalDialogue->buttons[0]);
    EXPECT_EQ(tip->IsClosing(), 1) << c.what;
    Tick(update);
    FinishClosing();
    EXPECT_EQ(events, (std::vector<String>{u"ingamehelp.showhelpwindow@newsstudio",
                                           u"ingamehelp.closehelpwindow@newsstudio",
                                           u"ingamehelp.closedhelpwindow@newsstudio"}))
        << c.what;
    EXPECT_EQ(collection->GetCurrent(), nullptr) << c.what;
    EXPECT_EQ(tip->active, 0) << c.what;
    EXPECT_EQ(collection->disabledHelpGUIDs, c.disabled) << c.what;
    EXPECT_EQ(collection->showHelp, c.showHelp) << c.what;
  }
  // The last case switched all tips off, so even this tip, which was never disabled itself, does
  // not open.
  EXPECT_EQ(collection->ShowByHelpGUID(u"archive"), 0) << "a later show without force declines";
}

TEST_F(IngameHelpWindowTest, AShowLimitOfNLetsTheWindowOpenNPlusOneTimes) {
  tip->showLimit = 2;
  std::vector<int> shown;
  // The window is asked directly, so the collection's check for an already open tip does not
  // apply. With a limit of 2 it opens at counts 0, 1 and 2 and declines at 3; the refused call is
  // not counted.
  for (int i = 0; i < 4; ++i) shown.push_back(tip->Show());
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(tip->shownTimes, 3);
  EXPECT_EQ(tip->Show(1), 1) << "forced";
  tip->showLimit = 0;
  EXPECT_EQ(tip->Show(), 1) << "no limit";
}

TEST_F(IngameHelpWindowTest, TheLockKeepsTheCurrentWindowUntilItCloses) {
  ASSERT_EQ(collection->ShowByHelpGUID(u"newsstudio"), 1);
  // The lock is set through a static call and concerns whichever window is current. It stops both
  // ways of changing it, showing another tip and setting the current one directly.
  TIngameHelpWindowCollection::LockCurrent();
  EXPECT_EQ(collection->ShowByHelpGUID(u"archive"), 0);
  EXPECT_EQ(collection->SetCurrent(other), 0);
  EXPECT_EQ(collection->GetCurrent(), tip);
  EXPECT_EQ(tip->active, 1);

  Tick(update);
  ClickOn(*tip->modalDialogue->buttons[0]);
  // The lock lasts through the closing animation, so the other tip is requested only once that has
  // run out.
  FinishClosing();
  EXPECT_EQ(collection->ShowByHelpGUID(u"archive"), 1) << "the lock ends with the closing";
  EXPECT_EQ(collection->GetCurrent(), other);
}

TEST_F(IngameHelpWindowTest, SwitchingTheHideOptionOffGivesTheBoxesRoomToTheTextOnce) {
  ASSERT_EQ(tip->Show(), 1);
  const auto& text = *tip->guiTextArea;
  const float room = tip->checkboxHideAll->GetScreenHeight();
  ASSERT_GT(room, 0);
  struct Call {
    int enable;
    float height;
  };
  // Only the first switch-off adds the boxes' height to the text. Switching on returns the text to
  // 188, though the boxes stay hidden, and a later switch-off adds nothing more.
  for (const Call& call : {Call{0, 188 + room}, Call{1, 188}, Call{1, 188}, Call{0, 188}}) {
    tip->EnableHideOption(call.enable);
    EXPECT_EQ(text.rect->GetH(), call.height) << call.enable;
    EXPECT_EQ(tip->checkboxHideAll->IsVisible(), 0) << "never shown again";
    EXPECT_EQ(tip->checkboxHideThis->IsVisible(), 0);
    EXPECT_EQ(text.rect->GetW(), 532);
  }
  // Built without the option: the text takes the whole height at once.
  ASSERT_EQ(other->Show(), 1);
  EXPECT_EQ(other->guiTextArea->rect->GetH(), 188);
  other->EnableHideOption(0);
  // The window is built anew here, this time with the option off, so the text gets 210 at once
  // instead of growing from 188.
  ASSERT_EQ(other->Show(), 1);
  EXPECT_EQ(other->guiTextArea->rect->GetH(), 210);
  EXPECT_EQ(other->checkboxHideAll->IsVisible(), 0);
}

TEST_F(IngameHelpWindowTest, ThePlayersChoicesAndShowCountsAreRegisteredFields) {
  // The values set in this test differ from those of a fresh object, so a field left out of the
  // copy would show.
  collection->showHelp = 0;
  collection->EnableHelpGUID(u"archive", 0);
  const auto copy = CopyByFields(collection);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->showHelp, 0);
  EXPECT_EQ(copy->disabledHelpGUIDs, collection->disabledHelpGUIDs);
  tip->shownTimes = 4;
  tip->showLimit = 5;
  tip->hideFlag = 1;
  tip->showHideOption = 0;
  const auto window = CopyByFields(tip);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(
      (std::vector<int>{window->shownTimes, window->showLimit, window->hideFlag, window->showHideOption}),
      (std::vector<int>{4, 5, 1, 0}));
  EXPECT_EQ(window->helpGUID, u"newsstudio");
  EXPECT_EQ(window->title, u"The news studio");
  EXPECT_EQ(window->content, u"Buy the news of the day here.");
  // State and area are compared as pointers: the copy refers to the same objects as the original
  // and does not clone them.
  EXPECT_EQ(window->state, tip->state);
  EXPECT_EQ(window->area, tip->area);
}

}  // namespace
