// The widget base's mouse handling through whole frames of the per-frame protocol.
#include "guifixture.h"

namespace {

using W = TGUIobject;

// Logs the mouse events from before the first widget is made. Click and hit entries end in '+' and
// the mouse button, as in "guiobject.onclick@w+1".
class GUIMouseTest : public GUITest {
 protected:
  GUIMouseTest() : log(kMouseEvents) {}

  static constexpr std::initializer_list<const char16_t*> kMouseEvents = {
      u"guiobject.OnMouseEnter", u"guiobject.OnMouseOver",   u"guiobject.OnMouseDown",  u"guiobject.OnClick",
      u"guiobject.OnHit",        u"guiobject.OnSingleClick", u"guiobject.OnDoubleClick"};

  // The entries without the per-frame hover events.
  std::vector<String> Clicks() const {
    std::vector<String> found;
    for (const String& entry : log.entries) {
      // The search text is in lower case because the log stores event names that way. Entering a
      // widget is not repeated each frame, so onmouseenter stays in.
      if (entry.find(u"onmouseover") == String::npos && entry.find(u"onmousedown") == String::npos) {
        found.push_back(entry);
      }
    }
    return found;
  }

  EventLog log;
};

}  // namespace

TEST_F(GUIMouseTest, OnlyTheTopmostOfOverlappingWidgetsGetsHoverAndClicks) {
  auto below = TTestWidget::Make(0, 0, 200, 200, u"below");
  auto above = TTestWidget::Make(100, 100, 200, 200, u"above");
  above->SetZIndex(5);
  // Lies in "below" alone and gives it the hover; 150,150 is later shared by both widgets.
  MoveMouse(50, 50);
  Frame();
  EXPECT_TRUE(below->IsHovered());
  log.Clear();
  MoveMouse(150, 150);
  input.PressMouse(1);
  // Two frames are needed: the first reports the hit, the second takes the press that makes the
  // widget active.
  Frames(2);
  EXPECT_EQ(above->GetState(), u".active");  // the press goes to the topmost widget only
  EXPECT_FALSE(below->mouseIsDown);
  input.ReleaseMouse(1);
  Frames(2);
  EXPECT_TRUE(above->IsHovered());
  EXPECT_TRUE(below->IsHovered());  // keeps the hover bit it had
  EXPECT_EQ(Clicks(), (std::vector<String>{u"guiobject.onmouseenter@above", u"guiobject.onhit@above+1",
                                           u"guiobject.onclick@above+1"}));
  // The log was cleared after the first hover, so any entry of "below" would mean that the mouse
  // got through the upper widget.
  for (const String& entry : log.entries) EXPECT_EQ(entry.find(u"@below"), String::npos) << ToUtf8(entry);
  EXPECT_EQ(above->calls, (std::vector<String>{u"onHit", u"setFocus", u"onClick"}));
}

TEST_F(GUIMouseTest, AClickGivesHitMouseDownClickAndLaterTheSingleClick) {
  auto widget = TTestWidget::Make(0, 0, 100, 100, u"w");
  MoveMouse(10, 10);
  input.PressMouse(1);
  Frame();
  EXPECT_EQ(log.Only(u"guiobject.onhit"), (std::vector<String>{u"guiobject.onhit@w+1"}));
  // The frame of the press raised just the hit. The two frames that follow, with the button still
  // down, raise one onMouseDown each.
  Frames(2);
  EXPECT_EQ(log.Only(u"guiobject.onmousedown").size(), 2u);
  EXPECT_EQ(widget->GetState(), u".active");
  input.ReleaseMouse(1);
  // The click arrives in the second frame after the release.
  Frames(2);
  EXPECT_EQ(log.Only(u"guiobject.onclick"), (std::vector<String>{u"guiobject.onclick@w+1"}));
  EXPECT_TRUE(widget->isClicked());
  EXPECT_EQ(widget->GetState(), u".hover");
  MoveMouse(500, 500);  // the single click still goes to the widget clicked
  // 320 ms pass, so no second click can follow any more and the single click is settled. Until
  // then isClicked() stays set.
  Frames(20);
  EXPECT_EQ(log.Only(u"guiobject.onsingleclick"), (std::vector<String>{u"guiobject.onsingleclick@w+1"}));
  EXPECT_FALSE(widget->isClicked());
  EXPECT_FALSE(widget->IsHovered());
}

TEST_F(GUIMouseTest, ADoubleClickGivesTwoClicksAndThenTheDoubleClick) {
  TTestWidget::Make(0, 0, 100, 100, u"w");
  // One round takes 4 frames, about 64 ms, so the second click still belongs to the series of the
  // first. Waiting between the rounds would give two single clicks.
  for (int i = 0; i < 2; ++i) {
    MoveMouse(10, 10);
    input.PressMouse(1);
    Frames(2);
    input.ReleaseMouse(1);
    Frames(2);
  }
  // Long enough for a late single click to show up as well; the list below proves that a double
  // click replaces it.
  Frames(20);
  EXPECT_EQ(Clicks(), (std::vector<String>{u"guiobject.onmouseenter@w", u"guiobject.onhit@w+1",
                                           u"guiobject.onclick@w+1", u"guiobject.onhit@w+1",
                                           u"guiobject.onclick@w+1", u"guiobject.ondoubleclick@w+1"}));
}

TEST_F(GUIMouseTest, AHandledClickIsGoneForCodeAfterTheGUI) {
  TTestWidget::Make(0, 0, 100, 100, u"w");
  int seenAfter = 0;
  // Asks the mouse manager after the GUI has finished its frame, which is the place of code that
  // runs later. Counting over all frames finds the click in whichever frame it is reported.
  auto frameWithCheck = [&] {
    Frame();
    seenAfter += MouseManager().isClicked(1);
  };
  MoveMouse(10, 10);
  input.PressMouse(1);
  frameWithCheck();
  frameWithCheck();
  input.ReleaseMouse(1);
  frameWithCheck();
  frameWithCheck();
  EXPECT_EQ(seenAfter, 0);
  EXPECT_EQ(log.Only(u"guiobject.onclick").size(), 1u);
  // Ends the click series, so that the next click is reported at its own position and not at 10,10
  // on the widget.
  Frames(20);
  MoveMouse(500, 500);  // beside the widget the click stays for later code
  input.PressMouse(1);
  frameWithCheck();
  frameWithCheck();
  input.ReleaseMouse(1);
  frameWithCheck();
  frameWithCheck();
  // The counter was still 0, so the click beside the widget is visible in exactly one of the four
  // frames.
  EXPECT_EQ(seenAfter, 1);
}

TEST_F(GUIMouseTest, RightAndLongClicksAreClicksWithButtonTwo) {
  auto widget = TTestWidget::Make(0, 0, 100, 100, u"w");
  // The button is passed on unchanged, hence "+2" in the entry.
  Click(10, 10, 2);
  EXPECT_EQ(log.Only(u"guiobject.onclick"), (std::vector<String>{u"guiobject.onclick@w+2"}));
  Frames(20);
  log.Clear();
  widget->calls.clear();
  MoveMouse(10, 10);
  input.PressMouse(1);
  // The press begins with button 1, as the hit shows, but holding it this long turns the click
  // into one with button 2. No click with button 1 follows the release.
  Frames(30);  // held 480 ms
  input.ReleaseMouse(1);
  Frames(2);
  // Gives a late single or double click time to appear; a long click has neither. The mouse did
  // not leave the widget after the log was cleared, so there is no onmouseenter either.
  Frames(20);
  EXPECT_EQ(Clicks(), (std::vector<String>{u"guiobject.onhit@w+1", u"guiobject.onclick@w+2"}));
  // The long click stays reported to later code, so the end of the frame takes the focus away.
  EXPECT_EQ(widget->calls, (std::vector<String>{u"onHit", u"setFocus", u"onClick", u"removeFocus"}));
}

TEST_F(GUIMouseTest, AnAcceptedWheelEventKeepsTheMovementFromLaterWidgets) {
  auto below = TTestWidget::Make(0, 0, 100, 100, u"below");
  auto above = TTestWidget::Make(0, 0, 100, 100, u"above");
  above->SetZIndex(2);
  std::vector<String> wheel;
  auto link = EventManager().registerListenerFunction(u"guiobject.OnScrollwheel", [&](TEventBase& event) {
    // The event carries the movement with the opposite sign: -2 from the wheel arrives as 2, and 1
    // arrives as -1.
    wheel.push_back(EventLog::NameOf(event.GetSender()) + u":" +
                    IntToText(event.GetData()->GetInt(u"value")));
    return 0;
  });
  MoveMouse(10, 10);
  input.ScrollWheel(-2);
  Frame();
  // Nobody accepted the event, so the widget on top gets it first and the one below gets it too.
  EXPECT_EQ(wheel, (std::vector<String>{u"above:2", u"below:2"}));
  // The last argument limits this listener to events sent by "above". Accepting the event sets the
  // movement left for this frame to 0, and "below" is no longer told.
  EventManager().registerListenerFunction(
      u"guiobject.OnScrollwheel",
      [](TEventBase& event) {
        event.setAccepted();
        return 0;
      },
      Value(above));
  wheel.clear();
  input.ScrollWheel(1);
  Frame();
  EXPECT_EQ(wheel, (std::vector<String>{u"above:-1"}));
  EXPECT_EQ(GUIManager().UpdateState_mouseScrollwheelMovement, 0);
}

TEST_F(GUIMouseTest, WhileAWidgetIsDraggedOnlyItGetsTheMouse) {
  auto target = TTestWidget::Make(0, 0, 200, 200, u"target");
  auto item = TTestWidget::Make(300, 300, 40, 20, u"item");
  item->setOption(W::FLAG_DRAGABLE, 1);
  MoveMouse(50, 50);
  // The item was made at 300,300 but is dragged at 50,50, right over the target, so both compete
  // for the click that follows.
  ASSERT_TRUE(item->drag(TVec2D::Create(50, 50)));
  // Drops what was logged up to the start of the drag; from here on an entry of "target" is an
  // error.
  log.Clear();
  Click(50, 50);
  EXPECT_FALSE(target->IsHovered());
  for (const String& entry : log.entries) EXPECT_EQ(entry.find(u"@target"), String::npos) << ToUtf8(entry);
  EXPECT_FALSE(log.Only(u"guiobject.onclick").empty());
  EXPECT_EQ(log.Only(u"guiobject.onclick").front(), u"guiobject.onclick@item+1");
  EXPECT_EQ(log.Only(u"guiobject.onmouseenter"), std::vector<String>{});  // a dragged widget does not hover
}

TEST_F(GUIMouseTest, AChildTakesTheClickBeforeItsParent) {
  auto parent = TTestWidget::Make(0, 0, 200, 200, u"parent");
  auto child = TTestWidget::Make(10, 10, 50, 50, u"child");
  parent->AddChild(child);
  // The point 20,20 lies in both widgets. The child is reached through its parent, which lets it
  // handle the mouse first, so hover, click and focus all end at the child.
  Click(20, 20);
  EXPECT_EQ(log.Only(u"guiobject.onclick"), (std::vector<String>{u"guiobject.onclick@child+1"}));
  EXPECT_EQ(log.Only(u"guiobject.onmouseenter"), (std::vector<String>{u"guiobject.onmouseenter@child"}));
  EXPECT_EQ(GUIManager().GetFocus(), child);
}

TEST_F(GUIMouseTest, IgnoringTheMouseLastsOneFrame) {
  auto widget = TTestWidget::Make(0, 0, 100, 100, u"w");
  MoveMouse(10, 10);
  // The steps of a frame are run by hand because the flag has to be set between StartUpdates and
  // Update.
  MouseManager().Update();
  GUIManager().StartUpdates();
  GUIManager()._ignoreMouse = 1;
  GUIManager().Update(state);
  GUIManager().EndUpdates();
  EXPECT_FALSE(widget->IsHovered());
  // The test does not clear the flag, yet this frame sees the mouse again.
  Frame();
  EXPECT_TRUE(widget->IsHovered());
}

TEST_F(GUIMouseTest, FramesOfTheProtocolRaiseTheirEventsInOrder) {
  // A log of its own with updates and draws included, so that one list shows how the mouse events
  // fall between the passes.
  EventLog passes{u"guiobject.onUpdate", u"guiobject.onDraw",  u"guiobject.OnMouseEnter",
                  u"guiobject.OnHit",    u"guiobject.OnClick", u"guiobject.onSetFocus"};
  auto panel = TTestWidget::Make(0, 0, 300, 300, u"panel", u"adagency|SYSTEM");
  auto button = TTestWidget::Make(50, 50, 100, 30, u"button", u"SYSTEM");
  button->SetZIndex(3);
  auto other = TTestWidget::Make(0, 400, 50, 50, u"other", u"office");
  // One turn of the frame loop: update step, then render step.
  auto turn = [&] {
    Frame();
    DrawFrame();
  };
  MoveMouse(60, 60);
  turn();
  input.PressMouse(1);
  turn();
  turn();
  input.ReleaseMouse(1);
  turn();
  turn();
  // Updates run from the top down and draws from the bottom up, so the button with z 3 comes first
  // in one and last in the other.
  const std::vector<String> update = {u"guiobject.onupdate@button", u"guiobject.onupdate@panel"};
  const std::vector<String> draw = {u"guiobject.ondraw@panel", u"guiobject.ondraw@button"};
  std::vector<String> expected;
  auto add = [&](std::vector<String> part) { expected.insert(expected.end(), part.begin(), part.end()); };
  // Within a turn the mouse and focus events come before the onUpdate events, since each widget's
  // mouse handling is done first.
  add({u"guiobject.onmouseenter@button"});
  add(update), add(draw);  // hovering
  add({u"guiobject.onhit@button+1"});
  add(update), add(draw);  // the press: a hit
  add({u"guiobject.onsetfocus@button"});
  add(update), add(draw);  // held: the press is taken and focuses the button
  add(update), add(draw);  // released
  add({u"guiobject.onclick@button+1"});
  add(update), add(draw);  // the click
  EXPECT_EQ(passes.entries, expected);
  EXPECT_EQ(GUIManager().GetFocus(), button);
  EXPECT_EQ(other->calls, std::vector<String>{});  // never handled in "SYSTEM"
}

namespace {

class KeystrokeTest : public GUITest {
 protected:
  // Presses the keys for one frame with the text typed, then converts.
  int Convert(String& text, int& cursor, std::initializer_list<int> keys, StringView typed = {},
              int ignoreEnter = 0) {
    for (int key : keys) input.PressKey(key);
    Frame();
    input.TypeText(typed);
    const int result = TGUIobject::ConvertKeystrokesToText(text, cursor, ignoreEnter);
    for (int key : keys) input.ReleaseKey(key);
    Frames(2);
    input.FlushKeys();
    return result;
  }
};

}  // namespace

TEST_F(KeystrokeTest, EditingKeysChangeTheTextAndTheCursor) {
  // A cursor of -1 or one past the end, such as 9 in "abc", counts as the end of the text:
  // backspace then gives "ab" with the cursor at 2. Positions are UTF-16 units, so "a" with
  // U+1F600 has length 3, and backspace at its end removes two units and leaves the cursor at 1.
  struct Case {
    const char16_t* text;
    int cursor;
    int key;
    const char16_t* result;
    int cursorAfter;
  };
  // The last rows: a surrogate pair (U+1F600 is D83D DE00, U+20000 is D840 DC00) is one character
  // for backspace, delete, left and right, and a cursor inside a pair stands before it.
  // clang-format off
  const Case cases[] = {
      {u"abc", -1, 8, u"ab", 2},  {u"abc", 0, 8, u"abc", 0},  {u"abc", 1, 46, u"ac", 1},
      {u"abc", 3, 46, u"abc", 3}, {u"abc", 1, 127, u"ac", 1}, {u"abc", 1, 35, u"abc", 3},
      {u"abc", 2, 36, u"abc", 0}, {u"abc", 1, 37, u"abc", 0}, {u"abc", 0, 37, u"abc", 0},
      {u"abc", 2, 39, u"abc", 3}, {u"abc", 3, 39, u"abc", 3}, {u"abc", 9, 8, u"ab", 2},
      {u"a\U0001F600", -1, 8, u"a", 1},          {u"\U0001F600b", 0, 46, u"b", 0},
      {u"\U00020000", -1, 37, u"\U00020000", 0}, {u"\U00020000x", 0, 39, u"\U00020000x", 2},
      {u"\U0001F600", 1, 8, u"\U0001F600", 0},   {u"a\U0001F600", 2, 46, u"a", 1},
      {u"a\U0001F600", 3, 37, u"a\U0001F600", 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    String text = c.text;
    int cursor = c.cursor;
    // The result is 1 even where nothing changes, as with backspace at position 0. It does not
    // mean that the text was edited.
    EXPECT_EQ(Convert(text, cursor, {c.key}), 1);
    EXPECT_EQ(text, c.result) << ToUtf8(c.text) << " key " << c.key;
    EXPECT_EQ(cursor, c.cursorAfter) << ToUtf8(c.text) << " key " << c.key;
  }
  String text = u"abc";
  int cursor = 1;
  // Escape gives 0, and the "x" typed with it is dropped.
  EXPECT_EQ(Convert(text, cursor, {27}, u"x"), 0);
  EXPECT_EQ(text, u"abc");
}

TEST_F(KeystrokeTest, TypedCharactersAreInsertedAtTheCursorAsTyped) {
  String text;
  int cursor = -1;
  Convert(text, cursor, {}, u"a.b$#%'");
  EXPECT_EQ(text, u"a.b$#%'");
  EXPECT_EQ(cursor, 7);
  text = u"ab";
  cursor = 1;
  Convert(text, cursor, {}, u"\u00fc\u00df");
  EXPECT_EQ(text, u"a\u00fc\u00dfb");
  EXPECT_EQ(cursor, 3);
  text = u"x";
  cursor = -1;
  // The last argument decides about Enter: 1 drops the "\r", 0 inserts it like any other
  // character.
  Convert(text, cursor, {}, u"\r", 1);
  EXPECT_EQ(text, u"x");
  Convert(text, cursor, {}, u"\r", 0);
  EXPECT_EQ(text, u"x\r");
  text = u"";
  cursor = 0;
  // The explicit String makes each '+' append a character; on a plain literal it would move the
  // pointer. Here 27 is a typed character and no pressed key, so it is skipped without cancelling
  // the input.
  Convert(text, cursor, {}, String(u"a") + char16_t(8) + char16_t(27) + char16_t(127) + u"b");
  EXPECT_EQ(text, u"ab");  // the characters of key presses are no text
}

// U+1F600 is the pair D83D DE00, U+20000 the pair D840 DC00.
TEST_F(KeystrokeTest, TypingKeepsSurrogatePairsWhole) {
  String text = u"\U00020000";
  int cursor = -1;
  // Left from the end goes from 2 to 0 in one step. Stopping at 1 would let the "x" split the
  // pair.
  Convert(text, cursor, {37});
  Convert(text, cursor, {}, u"x");
  EXPECT_EQ(text, u"x\U00020000");
  text = u"ab";
  cursor = 1;
  Convert(text, cursor, {}, u"\U0001F600");
  EXPECT_EQ(text, u"a\U0001F600b");
  // The pair counts as two units, so the cursor moves from 1 to 3.
  EXPECT_EQ(cursor, 3);
  Convert(text, cursor, {}, u"\xD83Dz\xDE00");  // halves without their partner are no characters
  EXPECT_EQ(text, u"a\U0001F600zb");
}

TEST_F(KeystrokeTest, ControlWithLeftAndRightJumpToWordStops) {
  struct Case {
    const char16_t* text;
    int cursor;
    int key;
    int cursorAfter;
  };
  // Left stops on the separator: in "one two" that is the space at 3. Right starts looking one
  // place after the cursor and stops behind the separator: in "x;y[z]" from 1 it finds '[' at 3
  // and goes to 4. Without a match the cursor stays, as in "onetwo".
  const Case cases[] = {
      {u"one two", 7, 37, 3}, {u"onetwo", 6, 37, 6}, {u"a.b,c", 5, 37, 3},
      {u"a.b c", 0, 39, 2},   {u"a b", 1, 39, 1},    {u"x;y[z]", 1, 39, 4},
  };
  for (const Case& c : cases) {
    String text = c.text;
    int cursor = c.cursor;
    input.PressKey(162);
    Frames(2);  // ctrl held
    Convert(text, cursor, {c.key});
    // Each case presses the key anew, so it has to be up again before the next one.
    input.ReleaseKey(162);
    Frames(2);
    EXPECT_EQ(cursor, c.cursorAfter) << ToUtf8(c.text);
  }
}
