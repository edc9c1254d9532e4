// The list base and its items: layout, scroll limits and scrollers, wheel and scroller steps,
// lookups, drops between lists, lifetimes and the type records of every list type.
#include "Qelt/core/reflection.h"
#include "listfixture.h"

namespace {

using L = TGUIListBase;

// The lists made here are managed, so the manager updates and draws them until Remove takes them
// out. Tests that make several in one place remove each before the next.
std::shared_ptr<TGUIListBase> MakeList(float x, float y, float w, float h) {
  return NewWidget<TGUIListBase>(V(x, y), V(w, h), u"");
}

}  // namespace

TEST_F(ListTest, ANewListAcceptsListItemsAndShowsNoScrollers) {
  auto list = MakeList(10, 10, 200, 100);
  EXPECT_EQ(list->_listFlags, L::GUILIST_AUTOSORT_ITEMS | L::GUILIST_SCROLL_TO_BEGIN_WITHOUT_SCROLLERS);
  EXPECT_EQ(list->entriesLimit, -1);
  EXPECT_FALSE(list->ReachedItemLimit());
  EXPECT_TRUE(list->hasOption(TGUIobject::FLAG_ACCEPTS_DROP));
  EXPECT_TRUE(list->hasOption(TGUIobject::FLAG_MANAGED));
  for (const auto& scroller : {list->guiScrollerH, list->guiScrollerV}) {
    EXPECT_FALSE(scroller->IsEnabled());
    EXPECT_FALSE(scroller->IsVisible());
    EXPECT_EQ(scroller->GetParentObject(), list);
  }
  // Without scrollers the panel takes the whole list; it is a child, not a managed widget.
  EXPECT_EQ(list->guiEntriesPanel->GetScreenWidth(), 200);
  EXPECT_EQ(list->guiEntriesPanel->GetScreenHeight(), 100);
  EXPECT_FALSE(list->guiEntriesPanel->hasOption(TGUIobject::FLAG_FOCUS_ON_MOUSE_DOWN));
  // The list is the single entry of the manager: its panel and scrollers are reached through the
  // list.
  EXPECT_EQ(Names(GUIManager().List), std::vector<String>{u""});

  // Null for position and size selects the default size checked next.
  auto item = NewWidget<TGUIListItem>(nullptr, nullptr, u"a");
  EXPECT_EQ(item->GetWidth(), 80);
  EXPECT_EQ(item->GetHeight(), 20);
  EXPECT_TRUE(item->isDragable());
  EXPECT_TRUE(item->HasListItemOption(TGUIListItem::GUILISTITEM_AUTOSIZE_WIDTH));
  EXPECT_EQ(item->valueColor->ToString(), u"0, 0, 0, 1.00000000");
  EXPECT_EQ(list->AddItem(item), 1);
  EXPECT_EQ(item->GetParentObject(), list->guiEntriesPanel);
  EXPECT_EQ(item->GetWidth(), 200);  // the automatic width takes the panel's
  // Being a child of the panel replaces being managed, so the item isn't handled twice, once by
  // each.
  EXPECT_FALSE(item->hasOption(TGUIobject::FLAG_MANAGED));
}

TEST_F(ListTest, TheTypeRecordsNameSuperTypesAndFieldsInDeclarationOrder) {
  struct Case {
    const char16_t* type;
    const char16_t* super;
    std::vector<String> fields;
  };
  // Each case holds just the fields the type declares itself, not the inherited ones.
  // TGUIGameSlotList adds none, so its list is empty.
  const std::vector<Case> cases = {
      {u"TGUIListBase",
       u"TGUIobject",
       {u"guiBackground", u"backgroundColor", u"backgroundColorHovered", u"guiEntriesPanel", u"guiScrollerH",
        u"guiScrollerV", u"entriesDimension", u"_listFlags", u"scrollItemHeightPercentage", u"entries",
        u"entriesLimit", u"_mouseOverArea", u"_dropOnTargetListenerLink", u"_entryDisplacement",
        u"_entriesBlockDisplacement", u"_orientation"}},
      {u"TGUIListItem",
       u"TGUIobject",
       {u"lifetime", u"initialLifetime", u"showtime", u"initialShowtime", u"valueColor", u"positionNumber",
        u"_listItemFlags"}},
      {u"TGUISlotList",
       u"TGUIListBase",
       {u"_slotMinDimension", u"_slotAmount", u"_slots", u"_slotsState", u"_autofillSlots",
        u"_fixedSlotDimension"}},
      {u"TGUIGameListItem",
       u"TGUIListItem",
       {u"assetNameDefault", u"assetNameDragged", u"lastListID", u"inListID", u"asset", u"assetName",
        u"assetDefault", u"assetDragged"}},
      {u"TGUIGameSlotList", u"TGUISlotList", {}},
  };
  for (const Case& c : cases) {
    TTypeId* type = TTypeId::ForName(c.type);
    ASSERT_NE(type, nullptr) << ToUtf8(c.type);
    ASSERT_NE(type->SuperType(), nullptr);
    EXPECT_EQ(type->SuperType()->Name(), c.super);
    std::vector<String> own;
    for (const auto& field : type->Fields()) own.push_back(field->Name());
    EXPECT_EQ(own, c.fields) << ToUtf8(c.type);
    // Creating an object by its type record must work for each of these types and give a widget.
    EXPECT_TRUE(type->NewObject().As<TGUIobject>()) << ToUtf8(c.type);
  }
  EXPECT_NE(TTypeId::ForName(u"TGUIGameSlotList")->FindFunction(u"onDropOnTarget"), nullptr);
  EXPECT_EQ(TTypeId::ForName(u"TGUIListBase")->FindConstant(u"GUILIST_SCROLL_TO_NEXT_ITEM")->GetInt(), 128);
}

TEST_F(ListTest, TheLayoutPlacesEntriesOneAfterAnother) {
  struct P {
    float x, y;
  };
  struct Case {
    const char* name;
    int orientation;
    bool multiColumn;
    P listSize, block, displacement;
    int step;
    std::vector<P> sizes;
    std::vector<P> positions;
    P extent;
  };
  // The positions follow from running sums. In the first case the entries start at 10, then 10 +
  // 20 = 30 and 30 + 30 = 60, and end at 60 + 40 = 100. In the second the gap of 10 comes after
  // the entries at 0 and 20, so the third starts at 50. With columns, 40 + 5 + 40 = 85 fits into
  // 100, but a third column would end at 130 and starts a new line instead.
  const std::vector<Case> cases = {
      {"one column after the block displacement",
       0,
       false,
       {100, 300},
       {0, 10},
       {0, 0},
       1,
       {{50, 20}, {50, 30}, {50, 40}},
       {{0, 10}, {0, 30}, {0, 60}},
       {0, 100}},
      {"a gap after every second entry, none after the last",
       0,
       false,
       {100, 300},
       {0, 0},
       {0, 10},
       2,
       {{50, 20}, {50, 20}, {50, 20}, {50, 20}},
       {{0, 0}, {0, 20}, {0, 50}, {0, 70}},
       {0, 90}},
      {"columns 5 apart, wrapping at the content width",
       0,
       true,
       {100, 300},
       {0, 0},
       {0, 0},
       1,
       {{40, 20}, {40, 20}, {40, 20}},
       {{0, 0}, {45, 0}, {0, 20}},
       {0, 20}},
      {"one row", 1, false, {300, 100}, {0, 0}, {0, 0}, 1, {{30, 20}, {40, 20}}, {{0, 0}, {30, 0}}, {70, 0}},
      {"rows 5 apart, wrapping at the content height",
       1,
       true,
       {300, 50},
       {0, 0},
       {0, 0},
       1,
       {{20, 20}, {20, 20}, {20, 20}},
       {{0, 0}, {0, 25}, {20, 0}},
       {20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = MakeList(0, 0, c.listSize.x, c.listSize.y);
    list->SetOrientation(c.orientation);
    list->SetEntriesBlockDisplacement(c.block.x, c.block.y);
    list->SetEntryDisplacement(c.displacement.x, c.displacement.y, c.step);
    list->SetMultiColumn(c.multiColumn);
    // The layout settings are in place before the entries go in, so the positions can be read
    // after the last AddItem without a separate recalculation.
    for (const P& size : c.sizes) list->AddItem(Item(size.x, size.y, u"e"));
    std::vector<float> expectedX, expectedY;
    for (const P& p : c.positions) {
      expectedX.push_back(p.x);
      expectedY.push_back(p.y);
    }
    EXPECT_EQ(Xs(*list), expectedX);
    EXPECT_EQ(Ys(*list), expectedY);
    // The extent grows along the orientation and is 0 across it, even though the entries have a
    // size there.
    EXPECT_EQ(list->entriesDimension->x, c.extent.x);
    EXPECT_EQ(list->entriesDimension->y, c.extent.y);
    // The next case puts its list at the same place, so this one must leave the manager first.
    list->Remove();
  }
}

TEST_F(ListTest, ScrollLimitsFollowTheExtentAndTheScrollersComeAndGo) {
  auto list = MakeList(0, 0, 100, 100);
  const auto items = Fill(*list, 5, 60, 30);
  // A reference to the panel the list owns, so the checks below read its current state after each
  // change.
  const TGUIScrollablePanel& panel = *list->guiEntriesPanel;
  EXPECT_TRUE(list->guiScrollerV->IsEnabled());
  EXPECT_TRUE(list->guiScrollerV->IsVisible());
  EXPECT_FALSE(list->guiScrollerH->IsEnabled());
  EXPECT_TRUE(list->hasListOption(L::GUILIST_SCROLLING_ENABLED));
  EXPECT_EQ(panel.GetScreenWidth(), 100 - list->guiScrollerV->GetScreenWidth());
  EXPECT_EQ(panel.scrollLimit->y, -50);  // 150 of entries in a view of 100
  // The scroller's maximum is the whole extent of 5 x 30, not the 50 that can be scrolled.
  EXPECT_EQ(list->guiScrollerV->maxValue, 150);
  // The vertical scroller runs along the right edge, the full height.
  EXPECT_EQ(list->guiScrollerV->rect->GetX(), 100 - list->guiScrollerV->guiButtonMinus->GetScreenWidth());
  EXPECT_EQ(list->guiScrollerV->GetScreenHeight(), 100);

  list->ScrollToLastItem();
  // Positions and limits are negative offsets of the content: the end of the list is reached when
  // the position equals the limit.
  EXPECT_EQ(panel.scrollPosition->y, -50);
  EXPECT_EQ(list->IsAtListBottom(), 1);
  EXPECT_EQ(list->guiScrollerV->GetRelativeValue(), 1);
  // Shrunk to 90: no scroller is needed, both are off and hidden, the view is back at the start.
  list->RemoveItem(items[0]);
  list->RemoveItem(items[1]);
  EXPECT_FALSE(list->guiScrollerV->IsEnabled());
  EXPECT_FALSE(list->guiScrollerV->IsVisible());
  EXPECT_FALSE(list->hasListOption(L::GUILIST_SCROLLING_ENABLED));
  EXPECT_EQ(panel.scrollPosition->y, 0);
  // The three entries left fit into 100, so the position stays at 0 while the limit holds their
  // whole extent.
  EXPECT_EQ(panel.scrollLimit->y, -90);
  EXPECT_EQ(panel.GetScreenWidth(), 100);
  EXPECT_EQ(Ys(*list), (std::vector<float>{0, 30, 60}));
}

TEST_F(ListTest, AHorizontalListTakesTheLastEntryOffItsScrollRangeButNeverScrollsRight) {
  auto list = MakeList(0, 0, 100, 60);
  list->SetOrientation(1);
  const auto items = Fill(*list, 4, 60, 20);
  const TGUIScrollablePanel& panel = *list->guiEntriesPanel;
  EXPECT_TRUE(list->guiScrollerH->IsEnabled());
  // Four entries of 60 make 240. Taking off the view of 100 and the last entry of 60 leaves a
  // range of 80.
  EXPECT_EQ(panel.scrollLimit->x, -(240 - 100 - 60));
  list->ScrollToLastItem();
  EXPECT_EQ(panel.scrollPosition->x, -80);
  // 120 of entries in a view of 100: less than the last entry's width to go, so no range at all.
  list->RemoveItem(items[0]);
  list->RemoveItem(items[1]);
  // Here 120 - 100 - 60 gives -40, which would turn into a positive limit. It is held at 0, so the
  // content can't move to the right of its start.
  EXPECT_EQ(panel.scrollLimit->x, 0);
  list->ScrollToLastItem();
  EXPECT_EQ(panel.scrollPosition->x, 0);
}

TEST_F(ListTest, AutoscrollFollowsTheEndUntilTheUserScrollsAway) {
  auto list = MakeList(0, 0, 100, 100);
  list->SetAutoscroll(1);
  Fill(*list, 5, 60, 30);
  // Each added entry pulled the view along, up to 150 - 100 = 50.
  EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, -50);
  list->ScrollToFirstItem();
  // Sets by hand the flag that scrolling with the wheel sets. It marks that the user has moved the
  // view, and autoscroll then leaves the position alone.
  list->setListOption(L::GUILIST_SCROLLED, 1);
  list->AddItem(Item(60, 30, u"f"));
  EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, 0);  // scrolled away: stays
  list->ScrollToLastItem();
  list->AddItem(Item(60, 30, u"g"));
  // The seventh entry makes the extent 210, so the end lies at 210 - 100 = 110.
  EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, -110);  // at the end: follows
}

TEST_F(ListTest, TheWheelScrollsByPartOfTheFirstEntry) {
  std::vector<int> amounts;
  EventManager().registerListenerFunction(u"guiobject.onScrollPositionChanged", [&](TEventBase& event) {
    amounts.push_back(event.GetData()->GetInt(u"scrollAmount"));
    return 0;
  });
  auto empty = MakeList(0, 0, 100, 100);
  // The wheel goes to the widget under the mouse, so the mouse has to be over the list and a frame
  // has to run before the wheel turns.
  MoveMouse(50, 50);
  Frame();
  input.ScrollWheel(-1);  // one step down
  Frame();
  // Without a first entry to measure, a step asks for a fixed 25.
  EXPECT_EQ(amounts, std::vector<int>{25});
  EXPECT_EQ(empty->guiEntriesPanel->scrollPosition->y, 0);  // nothing to scroll: ignored
  // The next list lies at the same place under the mouse. With the empty one gone, the wheel
  // events counted below come from the new list.
  empty->Remove();

  auto list = MakeList(0, 0, 100, 100);
  Fill(*list, 5, 60, 30);
  amounts.clear();
  input.ScrollWheel(-1);
  Frame();
  // Half of the first entry's height of 30.
  EXPECT_EQ(amounts, std::vector<int>{15});
  EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, -15);
  EXPECT_TRUE(list->hasListOption(L::GUILIST_SCROLLED));
  EXPECT_EQ(GUIManager().UpdateState_mouseScrollwheelMovement, 0);  // the list took it
  input.ScrollWheel(1);
  Frame();
  EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, 0);
}

TEST_F(ListTest, AClickOnTheScrollersDownButtonScrollsByFifteen) {
  auto list = MakeList(0, 0, 100, 100);
  Fill(*list, 10, 60, 30);
  MoveMouse(0, 0);
  // The frame lets the scroller's buttons settle before their state is read.
  Frame();
  EXPECT_FALSE(list->guiScrollerV->guiButtonMinus->IsEnabled());  // at the top already
  const auto& plus = list->guiScrollerV->guiButtonPlus;
  // The click goes 5 pixels into the button, at its place on the screen, and so takes the whole
  // way through mouse, button and scroller to the list.
  Click(static_cast<int>(plus->GetScreenX()) + 5, static_cast<int>(plus->GetScreenY()) + 5);
  EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, -15);
  // Ten entries of 30 make 300, less the view of 100 leaves 200 to scroll, so 15 is a share of
  // 0.075.
  EXPECT_FLOAT_EQ(list->guiScrollerV->GetRelativeValue(), 15.0f / 200);  // the share of the scroll range
  EXPECT_TRUE(list->guiScrollerV->guiButtonMinus->IsEnabled());
}

TEST_F(ListTest, AHeldScrollerButtonSpeedsTheStepUpAndTheHandleSetsAFraction) {
  auto list = MakeList(0, 0, 100, 100);
  Fill(*list, 10, 60, 30);
  // Sends the list the event its scroller would send and returns the position it leads to. This
  // allows any payload without aiming the mouse at a button or the handle.
  auto request = [&](const GUIObjectPtr& sender,
                     std::initializer_list<std::pair<const char16_t*, const char16_t*>> data) {
    auto payload = TData::Create();
    for (const auto& [key, text] : data) payload->AddString(key, text);
    TEventSimple::Create(u"guiobject.onScrollPositionChanged", payload, Value(sender))->Trigger();
    return list->guiEntriesPanel->scrollPosition->y;
  };
  // The mouse is pressed away from the list, so the press itself scrolls nothing. What counts for
  // the requests is that the button is down and for how long.
  MoveMouse(500, 500);
  input.PressMouse(1);
  Frame();
  seams.clock->Advance(1300);
  // The request names no amount, so the list chooses the step itself, here 10 after 1300 ms of
  // holding.
  EXPECT_EQ(request(list->guiScrollerV, {{u"direction", u"down"}}), -10);
  list->setListOption(L::GUILIST_SCROLL_TO_NEXT_ITEM, 1);
  // The same step of 10 becomes a whole entry of 30, which takes the position from -10 to -40.
  EXPECT_EQ(request(list->guiScrollerV, {{u"direction", u"down"}}), -40);  // rounded up to one entry
  // An amount in the request is taken as it is: 7 isn't rounded to an entry, and -40 + 7 = -33.
  EXPECT_EQ(request(list->guiScrollerV, {{u"direction", u"up"}, {u"scrollAmount", u"7"}}), -33);
  // A percentage sets the position outright, whatever it was before: half of the range of 200 is
  // 100.
  EXPECT_EQ(request(list->guiScrollerV, {{u"changeType", u"percentage"}, {u"percentage", u"0.5"}}), -100);
  EXPECT_EQ(list->guiScrollerV->GetRelativeValue(), 0.5f);
  input.ReleaseMouse(1);
}

TEST_F(ListTest, LookupsByPointIndexAndNeighbour) {
  auto list = MakeList(100, 50, 150, 200);
  for (const char16_t* name : {u"a", u"b", u"c"}) list->AddItem(Item(100, 20, name));
  // Screen coordinates: y 75 is 25 below the top of the list at 50, and so within the second
  // entry, which covers 20 to 40.
  EXPECT_EQ(Names({list->GetItemByCoord(V(110, 75))}), std::vector<String>{u"b"});
  EXPECT_EQ(list->GetItemByCoord(V(90, 75)), nullptr);
  // The same kind of lookup with coordinates relative to the list: 45 lies in the third entry,
  // from 40 to 60.
  EXPECT_EQ(Names({list->GetItemByListPosition(V(10, 45))}), std::vector<String>{u"c"});
  EXPECT_EQ(list->GetItemIndex(Value(list->entries[2])), 2);
  EXPECT_EQ(list->GetItemIndex(Value(Item(1, 1, u"x"))), -1);
  // Names writes "-" for null, which is what the index 3, one past the end, gives.
  EXPECT_EQ(
      Names({list->GetFirstItem(), list->GetLastItem(), list->GetItemAtIndex(1), list->GetItemAtIndex(3)}),
      (std::vector<String>{u"a", u"c", u"b", u"-"}));
  // The last entry's top on the screen, not its bottom and not its place within the list.
  EXPECT_EQ(list->GetLastItemY(), 50 + 40);

  struct Case {
    int from, step, clamp;
    const char16_t* expected;
  };
  // A step past either end gives null, or with clamp the entry at that end. From the last entry,
  // one step further is null or "c" itself.
  for (const Case& c : std::vector<Case>{{0, 1, 0, u"b"},
                                         {2, 1, 0, u"-"},
                                         {2, 1, 1, u"c"},
                                         {0, -1, 0, u"-"},
                                         {0, -1, 1, u"a"},
                                         {1, -1, 0, u"a"}}) {
    EXPECT_EQ(
        Names({list->GetItemNextToItem(list->entries[static_cast<std::size_t>(c.from)], c.step, c.clamp)}),
        std::vector<String>{c.expected})
        << c.from << " " << c.step << " " << c.clamp;
  }
  // An item that isn't in the list has no neighbour, and clamping doesn't change that.
  EXPECT_EQ(list->GetItemNextToItem(Item(1, 1, u"x"), 1, 1), nullptr);
}

TEST_F(ListTest, ADropMovesAnItemToAnotherListOrToTheEndOfItsOwn) {
  ListEventLog log{u"guiList.addItem",
                   u"guiList.addedItem",
                   u"guiList.removeItem",
                   u"guiList.removedItem",
                   u"guiobject.onDropOnTargetAccepted",
                   u"guiobject.onDropBack"};
  auto left = MakeList(0, 0, 200, 200);
  auto right = MakeList(300, 0, 200, 200);
  // Without sorting the order of the entries is the order of adding, so an appended item can be
  // told from one put back in its old place.
  left->SetAutosortItems(0);
  auto a = Item(100, 20, u"a");
  auto b = Item(100, 20, u"b");
  left->AddItem(a);
  left->AddItem(b);
  log.Clear();

  ASSERT_EQ(a->drag(V(10, 10)), 1);
  EXPECT_EQ(a->drop(V(350, 50)), 1);
  // The item leaves its old list completely before the new one takes it, so it is never an entry
  // of both. The drop is reported as accepted after both lists have changed.
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"guilist.removeitem:a", u"guilist.removeditem:a", u"guilist.additem:a",
                                 u"guilist.addeditem:a", u"guiobject.ondropontargetaccepted:a"}));
  EXPECT_EQ(Names(left->entries), std::vector<String>{u"b"});
  EXPECT_EQ(Names(right->entries), std::vector<String>{u"a"});
  EXPECT_EQ(a->GetParentObject(), right->guiEntriesPanel);
  EXPECT_FALSE(a->isDragged());
  // The list left behind closes the gap: the second entry moves up from 20 to 0.
  EXPECT_EQ(Ys(*left), std::vector<float>{0});

  // Back onto its own list: the base list has no drop back, so it is taken out and appended.
  right->AddItem(Item(100, 20, u"c"));
  // The first item was made before the new one, so with sorting still on it would return to the
  // front and the move to the end would not show.
  right->SetAutosortItems(0);
  ASSERT_EQ(a->drag(V(310, 10)), 1);
  EXPECT_EQ(a->drop(V(350, 100)), 1);
  EXPECT_EQ(Names(right->entries), (std::vector<String>{u"c", u"a"}));
  EXPECT_EQ(Ys(*right), (std::vector<float>{0, 20}));
}

TEST_F(ListTest, AutomaticSortingKeepsItemsInTheOrderTheyWereMade) {
  auto list = MakeList(0, 0, 200, 200);
  auto first = Item(100, 20, u"first");
  auto second = Item(100, 20, u"second");
  auto third = Item(100, 20, u"third");
  // The order of adding differs from the order of making, so the result can come from sorting
  // alone. The positions are checked too, because the layout has to follow the sorted order.
  for (const auto& item : {third, first, second}) list->AddItem(item);
  EXPECT_EQ(Names(list->entries), (std::vector<String>{u"first", u"second", u"third"}));
  EXPECT_EQ(Ys(*list), (std::vector<float>{0, 20, 40}));
}

TEST_F(ListTest, ALifetimeRemovesTheItemWithBothEventsAndAShowtimeHidesIt) {
  ListEventLog log{u"guiList.removeItem", u"guiList.removedItem"};
  auto list = MakeList(0, 0, 200, 200);
  auto mortal = Item(100, 20, u"mortal");
  auto shy = Item(100, 20, u"shy");
  list->AddItem(mortal);
  list->AddItem(shy);
  // Both times run from here, at 0. The frames below advance the clock by the given milliseconds,
  // to 400, 600, 950, 1050 and 1150.
  mortal->SetLifetime(1000);
  shy->SetShowtime(500);
  EXPECT_EQ(mortal->initialLifetime, 1000);
  Frame(400);
  EXPECT_TRUE(shy->IsVisible());
  Frame(200);
  // At 600 the show time of 500 is over. The item is hidden but remains an entry.
  EXPECT_FALSE(shy->IsVisible());
  shy->Show();  // showing starts the show time again: it ends at 1100
  Frame(350);
  // At 950 the item shows although 500 has long passed, because the show time began again at 600.
  // The lifetime still has 50 to go.
  EXPECT_TRUE(shy->IsVisible());
  EXPECT_EQ(list->HasItem(mortal), 1);
  EXPECT_TRUE(log.entries.empty());
  Frame(100);  // 1050
  EXPECT_EQ(list->HasItem(mortal), 0);
  EXPECT_EQ(log.entries, (std::vector<String>{u"guilist.removeitem:mortal", u"guilist.removeditem:mortal"}));
  EXPECT_TRUE(shy->IsVisible());
  Frame(100);
  EXPECT_FALSE(shy->IsVisible());
  // The expired item has left the panel as well as the entries. The hidden one is still a child
  // there.
  EXPECT_EQ(list->guiEntriesPanel->_children.size(), 1u);
  // The remaining entry has moved up into the place of the removed one, although it is hidden.
  EXPECT_EQ(Ys(*list), std::vector<float>{0});
  // Zero is stored as it is in both fields and not as a time that ends now.
  mortal->SetLifetime(0);
  EXPECT_EQ(mortal->lifetime, 0);
  EXPECT_EQ(mortal->initialLifetime, 0);
}

TEST_F(ListTest, EmptyingAndRemovingAListEndEveryEntryWithItsEvents) {
  ListEventLog log{u"guiList.removeItem", u"guiList.removedItem"};
  auto list = MakeList(0, 0, 200, 200);
  for (const char16_t* name : {u"a", u"b"}) list->AddItem(Item(100, 20, name));
  // Each entry is finished with both its events before the next one begins, in the order of the
  // entries.
  list->EmptyList();
  EXPECT_TRUE(list->entries.empty());
  EXPECT_EQ(log.entries, (std::vector<String>{u"guilist.removeitem:a", u"guilist.removeditem:a",
                                              u"guilist.removeitem:b", u"guilist.removeditem:b"}));
  EXPECT_TRUE(list->guiEntriesPanel->_children.empty());

  // Counted while the first list exists, so its listeners are part of the number and the second
  // list alone has to bring the count back.
  const int listeners = EventManager().GetRegisteredListenersCount();
  auto other = MakeList(0, 0, 200, 200);
  other->AddItem(Item(100, 20, u"c"));
  log.Clear();
  // Remove ends the entries too, with the same events as emptying the list.
  other->Remove();
  EXPECT_EQ(log.entries, (std::vector<String>{u"guilist.removeitem:c", u"guilist.removeditem:c"}));
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);  // its own and its scrollers' listeners
  EXPECT_EQ(Names(GUIManager().List), std::vector<String>{u""});       // only the first list is left
  // Removing an item that is no entry is refused with a console line.
  EXPECT_EQ(list->RemoveItem(Item(1, 1, u"stranger")), 0);
  // Only the fixed beginning of the message is compared: its first 24 characters, up to the space
  // before whatever names the item.
  EXPECT_EQ(seams.console->lines.back().substr(0, 24), u"not able to remove item ");
}

// Lists and slot lists listen to their own events, their scrollers' and their buttons': none of
// those listeners keeps the widgets, so a list the program forgets to Remove is freed with its
// scrollers, and its listeners leave the bus.
TEST_F(ListTest, AListDroppedWithoutRemoveIsFreedWithItsScrollers) {
  GUIManager();  // with its drop listener, which stays
  const int listeners = EventManager().GetRegisteredListenersCount();
  // Weak pointers watch the widgets without keeping them alive, which shared ones would do.
  std::vector<std::weak_ptr<TGUIobject>> gone;
  {
    // Four entries of 20 need 80 in a height of 60, so the vertical scroller is in use when the
    // list is dropped.
    auto list = MakeList(0, 0, 200, 60);
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) list->AddItem(Item(100, 20, name));
    ASSERT_TRUE(list->guiScrollerV->IsEnabled());
    auto slots = NewWidget<TGUISlotList>(V(0, 100), V(200, 60), u"");
    gone = {list, list->guiScrollerV, list->guiEntriesPanel, list->GetItemAtIndex(0), slots};
    // The two local pointers are now the last owners the test knows of. They end with the block,
    // so anything still alive after it is held by a listener or by a cycle among the widgets.
    GUIManager().List.clear();  // the manager no longer holds them; nobody calls Remove
  }
  for (std::size_t i = 0; i < gone.size(); ++i) EXPECT_TRUE(gone[i].expired()) << i;
  // One event of each kind follows, so that a listener left behind would be called after its
  // widget is gone. The count at the end shows that none remained.
  TEventSimple::Create(u"guiobject.onScrollPositionChanged")->Trigger();
  TEventSimple::Create(u"guiobject.OnScrollwheel")->Trigger();
  TEventSimple::Create(u"guiobject.onDropOnTarget")->Trigger();
  TEventSimple::Create(u"guiobject.onClick")->Trigger();
  TEventSimple::Create(u"guiobject.onMouseDown")->Trigger();
  TEventSimple::Create(u"guislider.setValueByMouse")->Trigger();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);
}

TEST_F(ListTest, ScrollerSetsThatAskForEachOtherSettleWithoutScrollers) {
  auto list = MakeList(0, 0, 200, 200);
  const auto items = Fill(*list, 4, 50, 40);
  // Wide but low content: only the horizontal scroller.
  list->SetEntryDisplacement(84, -10, 1);
  list->RecalculateElements();
  // The columns shift by 3 x 84 = 252, which is more than 200, while the heights of 4 x 40 = 160
  // fit.
  ASSERT_TRUE(list->guiScrollerH->IsEnabled());
  ASSERT_FALSE(list->guiScrollerV->IsEnabled());
  // 180 x 180 in a 200 x 200 list: either scroller alone makes the other one necessary, both
  // together are not needed.
  for (const auto& item : items) item->Resize(50, 45);
  list->SetEntryDisplacement(60, -10, 1);
  list->RecalculateElements();
  // Three shifts of 60, and below it four heights of 45. The list still has the horizontal
  // scroller on from the step before when it decides again.
  EXPECT_EQ(list->entriesDimension->x, 180);
  EXPECT_EQ(list->entriesDimension->y, 180);
  EXPECT_FALSE(list->guiScrollerH->IsEnabled());
  EXPECT_FALSE(list->guiScrollerV->IsEnabled());
  // The panel has the full size back, so neither scroller takes room from it any more.
  EXPECT_EQ(list->guiEntriesPanel->GetScreenWidth(), 200);
  EXPECT_EQ(list->guiEntriesPanel->GetScreenHeight(), 200);
}

// The scrollers are decided from the extent and the view alone, not from the set shown before.
TEST_F(ListTest, ScrollersThatWouldOnlyNeedEachOtherGoAlsoWhenBothWereOn) {
  auto list = MakeList(0, 0, 200, 200);
  const auto items = Fill(*list, 4, 50, 40);
  list->SetEntryDisplacement(84, 40, 1);  // 252 x 280: both scrollers
  list->RecalculateElements();
  // The opposite start to the test above: both scrollers are on and both have to go in one
  // recalculation.
  ASSERT_TRUE(list->guiScrollerH->IsEnabled());
  ASSERT_TRUE(list->guiScrollerV->IsEnabled());
  for (const auto& item : items) item->Resize(50, 45);
  // Judged by the view that is left beside the scrollers, 180 would seem too large in both
  // directions. Judged by the full 200 it fits.
  list->SetEntryDisplacement(60, -10, 1);  // 180 x 180: fits once neither is on
  list->RecalculateElements();
  EXPECT_FALSE(list->guiScrollerH->IsEnabled());
  EXPECT_FALSE(list->guiScrollerV->IsEnabled());
  EXPECT_EQ(list->guiEntriesPanel->GetScreenWidth(), 200);
}

TEST_F(ListTest, EntriesDrawTheirValueClippedToTheList) {
  auto list = MakeList(100, 100, 120, 40);
  // The height of 40 holds two of the three entries, so the third has to be cut off by the list.
  for (const char16_t* name : {u"a", u"b", u"c"}) {
    auto item = Item(120, 20, name);
    // Items have black text by default, which could not be found on the black background used
    // here.
    item->SetValueColor(TColor::Create(255, 255, 255));
    list->AddItem(item);
  }
  Layer().SetClsColor(0, 0, 0);
  Layer().Cls();
  DrawFrame();
  // Pixels of the value's colour in the rows of an entry, left of the scroller.
  auto whiteIn = [&](int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      // The columns stop at 190, well before the list's right edge at 220 where the scroller is
      // drawn, so its pixels can't be counted as text.
      for (int x = 100; x < 190; ++x)
        count += (driver->BackBuffer()->ReadPixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
    }
    return count;
  };
  EXPECT_GT(whiteIn(100, 120), 0);
  EXPECT_GT(whiteIn(120, 140), 0);
  EXPECT_EQ(whiteIn(140, 160), 0);  // the third entry lies below the list
  // The column just before the start of the text, in the middle of the first entry's height, still
  // shows the background.
  EXPECT_EQ(driver->BackBuffer()->ReadPixel(104, 110) & 0xFFFFFFu, 0u);  // the value starts 5 in
}

TEST_F(ListTest, EntriesOutOfViewAreLeftOutAndTheListLooksTheSame) {
  auto list = MakeList(100, 100, 120, 60);
  std::vector<String> drawn;
  std::vector<std::shared_ptr<TGUIListItem>> items;
  for (int i = 0; i < 30; ++i) {
    items.push_back(Item(100, 20, u"entry " + IntToText(i)));
    items.back()->SetValueColor(TColor::Create(255, 255, 255));
    // The overlay hook runs when an item is drawn, so it records the names in drawing order.
    items.back()->_customDrawOverlay = [&drawn](TGUIobject& item) { return drawn.push_back(item.value), 0; };
    list->AddItem(items.back());
  }
  // Thirty entries of 20 make 600, less the view of 60 leaves 540, and half of that is 270. The
  // view covers 270 to 330: entry 13 ends at 280 and entry 16 starts at 320, so both are partly
  // visible.
  list->SetScrollPercentageY(0.5f);   // scrolled by 270: entries 14 and 15 in view, 13 and 16 cut
  GUIManager().AddDragged(items[2]);  // a dragged entry draws its ghost wherever it is
  // Draws one frame from a cleared record and a black layer, then returns the pixels of an area
  // that contains the whole list and a margin around it, where a badly clipped entry would show.
  const auto frame = [&] {
    drawn.clear();
    Layer().SetClsColor(0, 0, 0);
    Layer().Cls();
    DrawFrame();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) pixels.push_back(driver->BackBuffer()->ReadPixel(x, y));
    }
    return pixels;
  };
  const std::vector<uint32_t> leftOut = frame();
  // A copy, because the second frame clears the record.
  const std::vector<String> inView = drawn;
  // The panel's hook for drawing its children is what leaves entries out. Without it all the
  // children are drawn.
  list->guiEntriesPanel->_customDrawChildren = nullptr;  // every entry drawn
  const std::vector<uint32_t> all = frame();
  EXPECT_EQ(drawn.size(), 30u + 1);  // the dragged one twice: the ghost and the dragged entry
  // The dragged entry comes first as a ghost, in its place among the entries, and again at the
  // end, when the dragged items are drawn over the list.
  EXPECT_EQ(inView, (std::vector<String>{u"entry 2", u"entry 13", u"entry 14", u"entry 15", u"entry 16",
                                         u"entry 2"}));
  // Leaving entries out must not change a single pixel compared with drawing all of them.
  EXPECT_TRUE(leftOut == all);
  GUIManager().RemoveDragged(items[2]);
}

TEST_F(ListTest, TheBackgroundIsTheListsOwnOrAColourUnderThePanel) {
  auto list = MakeList(100, 100, 50, 40);
  auto background = TTestWidget::Make(0, 0, 10, 10, u"bg");
  list->SetPadding(4, 6, 0, 0);
  list->SetBackground(background);
  // The new size makes the list lay out its background again, now with the padding set above.
  list->Resize(60, 40);
  EXPECT_FALSE(background->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_EQ(background->GetParentObject(), list);
  // The background is moved back by the left padding of 6 and the top padding of 4, so it begins
  // at the list's own corner. It also takes the list's width of 60 instead of keeping its own 10.
  EXPECT_EQ(background->rect->GetX(), -6);
  EXPECT_EQ(background->rect->GetY(), -4);
  EXPECT_EQ(background->GetWidth(), 60);
  background->calls.clear();
  DrawFrame();
  // Drawn exactly once: by the list, and not a second time as an ordinary child or by the manager.
  EXPECT_EQ(background->calls, std::vector<String>{u"DrawContent"});
  list->SetBackground(nullptr);
  EXPECT_TRUE(background->hasOption(TGUIobject::FLAG_MANAGED));  // handed back to the manager
  // Being managed again, it would be drawn in the frames below if it stayed.
  background->Remove();

  // A plain colour fills the panel's area, the hovered one while the mouse is over the list.
  list->backgroundColor = TColor::Create(200, 0, 0, 1.0f);
  list->backgroundColorHovered = TColor::Create(0, 200, 0, 1.0f);
  // A known drawing colour, set so that the end of the test can tell whether the list restored it.
  Layer().SetColor(255, 255, 255);
  Layer().Cls();
  DrawFrame();
  const TPixmap& screen = *driver->BackBuffer();
  // The list covers x 100 to 160, so 110 shows the background colour, with 200 as 0xC8, and 170
  // lies outside and stays black.
  EXPECT_EQ(screen.ReadPixel(110, 110), 0xFFC80000u);
  EXPECT_EQ(screen.ReadPixel(170, 110), 0xFF000000u);
  MoveMouse(120, 120);
  // The hovered colour depends on the mouse state that this frame updates. Drawing alone would
  // still use the old one.
  Frame();
  DrawFrame();
  EXPECT_EQ(screen.ReadPixel(110, 110), 0xFF00C800u);
  int r = 0, g = 0, b = 0;
  Layer().GetColor(r, g, b);
  // No part can exceed 255, so the sum of 765 is reached only if all three are 255.
  EXPECT_EQ(r + g + b, 3 * 255);  // the drawing colour is back
}
