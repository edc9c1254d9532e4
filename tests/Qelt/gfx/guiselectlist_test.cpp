// The select list and the drop-down through whole frames of the mouse and key managers: selection
// by click, by the focus moving to an entry and by the wheel, the list's place below or above the
// drop-down, the ways it closes, and the highlight of the entries on the software device.
#include "formfixture.h"

namespace {

class SelectListTest : public FormTest {
 protected:
  SelectListTest() {
    // Plain sprites without borders: no padding around the lists' entries.
    AddSprite(u"gfx_gui_input.default", 24, 24, 0x2040C0);
  }

  // A managed select list named "list" with entries of 20 pixels at its top.
  static std::shared_ptr<TGUISelectList> List(float x, float y,
                                              std::initializer_list<const char16_t*> names) {
    auto list = NewWidget<TGUISelectList>(V(x, y), V(200, 100));
    list->value = u"list";
    for (const char16_t* name : names)
      list->AddItem(NewWidget<TGUISelectListItem>(nullptr, V(200, 20), name));
    return list;
  }

  // A drop-down at (100, y), 200 x 30, with three entries of 20 pixels in a list of 60.
  static std::shared_ptr<TGUIDropDown> DropDown(float y = 100) {
    auto dropDown = NewWidget<TGUIDropDown>(V(100, y), V(200, 30), u"", -1);
    for (const char16_t* name : {u"Channel 1", u"Channel 2", u"Channel 3"})
      dropDown->AddItem(NewWidget<TGUIDropDownItem>(nullptr, nullptr, name));
    dropDown->SetListContentHeight(60);
    return dropDown;
  }
};

}  // namespace

// The select list.

TEST_F(SelectListTest, ALeftClickSelectsAnEntryAndARightClickDoesNot) {
  auto list = List(100, 100, {u"one", u"two", u"three"});
  FormEventLog log({u"GUISelectList.onSelectEntry"});
  Click(150, 130);
  EXPECT_EQ(log.entries, std::vector<String>{u"guiselectlist.onselectentry@list entry=two"});
  ASSERT_EQ(list->getSelectedEntry(), list->entries[1]);
  EXPECT_TRUE(list->entries[1]->IsSelected());

  log.Clear();
  Click(150, 110, 2);
  auto rightClick = TData::Create();
  rightClick->AddNumber(u"button", 2);
  TEventSimple::Create(u"GUIListItem.onClick", rightClick, Value(list->entries[0]))->Trigger();
  EXPECT_EQ(log.entries, std::vector<String>{});
  EXPECT_EQ(list->getSelectedEntry(), list->entries[1]);

  Frames(20);       // past the double-click time
  Click(150, 110);  // selecting another entry deselects the first
  EXPECT_FALSE(list->entries[1]->IsSelected());
  EXPECT_TRUE(list->entries[0]->IsSelected());
}

TEST_F(SelectListTest, EntriesOfOtherListsAndItemsNotInTheListLeaveTheSelectionAlone) {
  auto mine = List(100, 100, {u"one", u"two"});
  auto other = List(400, 100, {u"other"});
  mine->SelectEntry(mine->entries[0]);
  FormEventLog log({u"GUISelectList.onSelectEntry"});
  Click(450, 110);
  EXPECT_EQ(mine->getSelectedEntry(), mine->entries[0]);
  EXPECT_EQ(other->getSelectedEntry(), other->entries[0]);
  EXPECT_EQ(log.entries.size(), 1u);

  log.Clear();
  auto stray = NewWidget<TGUISelectListItem>(nullptr, nullptr, u"stray");
  EXPECT_EQ(mine->SelectEntry(stray), 0);
  EXPECT_EQ(mine->getSelectedEntry(), mine->entries[0]);
  EXPECT_EQ(log.entries, std::vector<String>{});
  EXPECT_EQ(stray->rect->GetW(), 80);  // a made entry without a size is 80 x 20
  EXPECT_EQ(stray->rect->GetH(), 20);
  EXPECT_FALSE(stray->isDragable());
}

TEST_F(SelectListTest, AHoveredEntryIsHighlightedFullyAndASelectedOneAtHalfAlpha) {
  auto list = List(100, 100, {u"one", u"two", u"three"});
  list->SelectEntry(list->entries[1]);
  const uint32_t highlight = 0xFAD264, half = 0x917D46, background = 0x282828;
  MoveMouse(150, 110);
  Frame();
  DrawFrame();
  EXPECT_EQ(PixelAt(250, 110), highlight) << "hovered";
  EXPECT_EQ(PixelAt(250, 130), half) << "selected";
  EXPECT_EQ(PixelAt(250, 150), background) << "neither";
  MoveMouse(150, 130);
  Frame();
  GetDrawingLayer().Cls();
  DrawFrame();
  EXPECT_EQ(PixelAt(250, 130), highlight) << "hovered and selected";
  EXPECT_EQ(PixelAt(250, 110), background);
}

TEST_F(SelectListTest, RemovingTheListRemovesItsEntriesAndItsListener) {
  GUIManager();  // the manager's own listener
  const int before = EventManager().GetRegisteredListenersCount();
  auto list = List(100, 100, {u"one", u"two"});
  list->SelectEntry(list->entries[0]);
  const auto selected = list->getSelectedEntry();
  list->Remove();
  EXPECT_FALSE(list->getSelectedEntry());
  EXPECT_FALSE(selected->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);
}

// The drop-down.

TEST_F(SelectListTest, AClickOpensTheListBelowAndAPressOnAnEntrySelectsItAndClosesTheList) {
  auto dropDown = DropDown();
  FormEventLog log({u"GUIDropDown.onSelectEntry"});
  EXPECT_FALSE(dropDown->IsOpen());
  EXPECT_FALSE(dropDown->list->IsVisible());
  Click(150, 115);
  ASSERT_TRUE(dropDown->IsOpen());
  EXPECT_TRUE(dropDown->list->IsVisible());
  EXPECT_EQ(dropDown->list->rect->GetY(), 130);
  EXPECT_EQ(dropDown->list->rect->GetH(), 60);
  // Entries span the list: highlight and text reach its whole width.
  EXPECT_EQ(dropDown->GetEntryByPos(0)->GetScreenWidth(), 200);

  Click(150, 130 + 25);
  EXPECT_EQ(log.entries, std::vector<String>{u"guidropdown.onselectentry@Channel 2 to Channel 2"});
  EXPECT_EQ(dropDown->GetSelectedEntry(), dropDown->GetEntryByPos(1));
  EXPECT_EQ(dropDown->GetValue(), u"Channel 2");
  EXPECT_FALSE(dropDown->IsOpen());
  Click(150, 115);
  EXPECT_TRUE(dropDown->IsOpen());
  Click(150, 115);
  EXPECT_FALSE(dropDown->IsOpen());
}

TEST_F(SelectListTest, AClickOnAnEntryOfAListOpenedByCodeSelectsItThroughBothListeners) {
  auto dropDown = DropDown();
  dropDown->SetOpen(1);
  Frame();
  FormEventLog log({u"GUIDropDown.onSelectEntry"});
  Click(150, 130 + 5);
  EXPECT_EQ(log.entries, (std::vector<String>{u"guidropdown.onselectentry@Channel 1 to Channel 1",
                                              u"guidropdown.onselectentry@Channel 1 to Channel 1"}));
  EXPECT_TRUE(dropDown->list->entries[0]->IsSelected());
  EXPECT_FALSE(dropDown->IsOpen());
}

TEST_F(SelectListTest, TheListOpensAboveWhenItFitsOnlyThere) {
  struct Case {
    float y, contentHeight, listY;
  };
  const Case cases[] = {
      {100, 60, 130},   // room below
      {580, 60, 520},   // 610 + 60 passes the screen's 650: above
      {300, 400, 330},  // fits neither way: below
  };
  for (const Case& c : cases) {
    auto dropDown = DropDown(c.y);
    dropDown->SetListContentHeight(c.contentHeight);
    Click(150, static_cast<int>(c.y) + 15);
    ASSERT_TRUE(dropDown->IsOpen()) << c.y;
    EXPECT_EQ(dropDown->list->rect->GetY(), c.listY) << c.y;
    EXPECT_EQ(dropDown->list->rect->GetX(), 100) << c.y;
    dropDown->Remove();
    Frames(20);  // past the double-click time
  }
}

TEST_F(SelectListTest, TheWheelStepsThroughTheEntriesAndStartsAtTheFirst) {
  // Turning the wheel up (a higher wheel position) selects the previous entry, down the next.
  struct Case {
    std::vector<int> turns;
    int selected;
  };
  const Case cases[] = {{{1}, 0}, {{-1}, 0}, {{-1, -1}, 1}, {{-1, -1, -1, -1}, 2}, {{-1, -1, -1, 1}, 1}};
  for (const Case& c : cases) {
    auto dropDown = DropDown();
    MoveMouse(150, 115);
    for (int turn : c.turns) {
      input.ScrollWheel(turn);
      Frame();
    }
    EXPECT_EQ(dropDown->GetEntryPos(dropDown->GetSelectedEntry()), c.selected) << c.turns.size();
    EXPECT_FALSE(dropDown->IsOpen());
    dropDown->Remove();
  }
}

TEST_F(SelectListTest, EscapeARightClickOrTheFocusMovingAwayCloseTheList) {
  auto other = TTestWidget::Make(500, 300, 50, 50, u"other");
  const std::pair<const char*, std::function<void()>> closers[] = {
      {"Escape", [&] { Press(kEscape); }},
      {"right click", [&] { Click(700, 500, 2); }},
      {"click on nothing", [&] { Click(700, 500); }},
      {"click on a widget", [&] { Click(520, 320); }},
  };
  for (const auto& [name, close] : closers) {
    auto dropDown = DropDown();
    Click(150, 115);
    ASSERT_TRUE(dropDown->IsOpen()) << name;
    close();
    EXPECT_FALSE(dropDown->IsOpen()) << name;
    EXPECT_FALSE(dropDown->list->IsVisible()) << name;
    dropDown->Remove();
    Frames(20);
  }
}

TEST_F(SelectListTest, TypingNeverChangesTheDropDown) {
  auto dropDown = DropDown();
  dropDown->SetSelectedEntryByPos(2);
  Click(150, 115);
  ASSERT_EQ(GUIManager().GetFocus(), dropDown);
  EXPECT_FALSE(GUIManager().GetKeystrokeReceiver());
  Type(u"xyz");
  Press(kEnter);
  EXPECT_EQ(dropDown->GetValue(), u"Channel 3");
  EXPECT_EQ(dropDown->GetCurrentValue(), u"Channel 3");
}

TEST_F(SelectListTest, RemovingTheDropDownRemovesItsListAndListeners) {
  GUIManager();  // the manager's own listener
  const int before = EventManager().GetRegisteredListenersCount();
  auto dropDown = DropDown();
  const auto list = dropDown->list;
  ASSERT_TRUE(list->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_EQ(list->GetZIndex(), TGUIDropDown::LIST_Z_INDEX);
  dropDown->Remove();
  EXPECT_FALSE(list->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_FALSE(dropDown->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);
}
