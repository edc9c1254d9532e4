// Slot lists: slot geometry and layout, additions by slot text, autofill and drop position, the
// replace protocol with its events, drops back onto the own slot, refusals, slot state.
#include "listfixture.h"

namespace {

// Tests a list whose places are numbered slots, each empty or holding one item. The helpers build
// a horizontal list with its top left at (50, 60), so the tests write a screen point as 50 + x, 60
// + y, and read the slots back as names with "-" for an empty one. Items enter through AddItem,
// SetItemToSlot or a simulated drag and drop. The checks then compare slots, children of the
// entries panel, drag state and, in some tests, the order of logged events, since a replace or
// refusal must leave these in agreement.
class SlotListTest : public ListTest {
 protected:
  // A horizontal list of slots of 200 x 140 at (50, 60).
  std::shared_ptr<TGUISlotList> Shelf(int slots, float x = 50, float y = 60) {
    auto list = NewWidget<TGUISlotList>(V(x, y), V(900, 200), u"");
    list->SetOrientation(1);
    list->SetSlotMinDimension(200, 140);
    list->SetItemLimit(slots);
    return list;
  }
  // Builds the extra value that makes AddItem choose the slot by position: a record whose "coord"
  // is a screen point, not one relative to the list.
  std::shared_ptr<TData> DropAt(float x, float y) {
    auto data = TData::Create();
    data->Add(u"coord", Value(V(x, y)));
    return data;
  }
  static std::vector<String> SlotNames(const TGUISlotList& list) { return Names(list._slots); }
};

}  // namespace

TEST_F(SlotListTest, SlotsWithDisplacementGiveTheirPositionsAndTheExtent) {
  auto list = Shelf(4);
  list->SetEntryDisplacement(0, 10, 1);
  list->RecalculateElements();
  EXPECT_FALSE(list->hasListOption(TGUIListBase::GUILIST_AUTOSORT_ITEMS));
  EXPECT_EQ(list->GetSlotAmount(), 4);
  // Each slot moves on by its width of 200 and down by the displacement of 10, so slot 3 starts at
  // (3 * 200, 3 * 10).
  const float expected[4][2] = {{0, 0}, {200, 10}, {400, 20}, {600, 30}};
  for (int i = 0; i < 4; ++i) {
    const auto corner = list->GetSlotCoord(i);
    EXPECT_EQ(corner->x, expected[i][0]) << i;
    EXPECT_EQ(corner->y, expected[i][1]) << i;
    EXPECT_EQ(corner->z, -1) << i;
  }
  // The width counts all four slots, 4 * 200, while the height is just the offset of the last
  // slot, 3 * 10, without any slot height.
  EXPECT_EQ(list->entriesDimension->x, 800);
  EXPECT_EQ(list->entriesDimension->y, 30);
  // Screen points: the probe of a horizontal slot is its width by the list's height.
  struct Case {
    float x, y;
    int slot;
  };
  // Slot 1 covers x 200 to 400 and y 10 to 210, as the list is 200 high. So y 15 hits it and y 5
  // passes above it. Slot 3 ends at x 800 and y 230, both exclusive: (799, 229) is its last point
  // and x 800 is already outside.
  for (const Case& c : std::vector<Case>{{50 + 250, 60 + 15, 1},
                                         {50 + 250, 60 + 5, -1},
                                         {50, 60, 0},
                                         {50 + 799, 60 + 229, 3},
                                         {50 + 800, 60 + 40, -1},
                                         {40, 70, -1}}) {
    EXPECT_EQ(list->GetSlotByCoord(V(c.x, c.y), 1), c.slot) << c.x << ", " << c.y;
  }
  // With 0 as second argument the point is relative to the list: (250, 15) is the screen point
  // (300, 75) from the first case.
  EXPECT_EQ(list->GetSlotByCoord(V(250, 15), 0), 1);

  // A larger item widens its slot, unless the slots have a fixed size.
  auto wide = Item(250, 100, u"wide");
  // Slot 0 grows to 250, which shifts the later slots by 50: the extent becomes 250 + 3 * 200 =
  // 850.
  ASSERT_EQ(list->AddItem(wide, Value(u"0")), 1);
  EXPECT_EQ(list->GetSlotCoord(1)->x, 250);
  EXPECT_EQ(list->entriesDimension->x, 850);
  EXPECT_EQ(list->GetSlotByCoord(V(50 + 240, 60 + 90), 1), 0);  // the item's own rectangle
  // Slot 0 now answers for the item's 250 x 100, so y 120 lies below it, although an empty slot
  // would reach down the whole list height.
  EXPECT_EQ(list->GetSlotByCoord(V(50 + 240, 60 + 120), 1), -1);
  list->_fixedSlotDimension = 1;
  list->RecalculateElements();
  EXPECT_EQ(list->GetSlotCoord(1)->x, 200);
  // This value is built from the minimum slot height of 140, not from the horizontal layout, where
  // the last slot lies just 30 lower.
  EXPECT_EQ(list->GetLastItemY(), 3 * 140);
  EXPECT_EQ(list->GetItemByCoord(V(50 + 10, 60 + 10)), wide);
}

TEST_F(SlotListTest, AnUnknownOrientationIsLoggedAndFindsNoSlot) {
  auto list = Shelf(2);
  list->SetOrientation(5);
  EXPECT_EQ(list->GetSlotByCoord(V(60, 70), 1), -1);
  EXPECT_EQ(LogEntries().back(), u"ERR|unknown orientation : 5");
  // The console line also names the place of the error, which the log entry above, compared as a
  // whole, does not contain.
  EXPECT_NE(seams.console->lines.back().find(u"TGUISLOTLIST.GETSLOTORCOORD"), String::npos);
}

TEST_F(SlotListTest, AddItemTakesATextSlotTheFirstFreeSlotOrTheDropPosition) {
  auto list = Shelf(4);
  auto a = Item(100, 50, u"a"), b = Item(100, 50, u"b"), c = Item(100, 50, u"c"), d = Item(100, 50, u"d");
  EXPECT_EQ(list->AddItem(a, Value(u"2")), 1);  // slots 0 and 1 are free
  // "-1" asks for the first free slot, here 0.
  EXPECT_EQ(list->AddItem(b, Value(u"-1")), 1);
  // 610 from the list's left edge falls into slot 3, which covers 600 to 800.
  EXPECT_EQ(list->AddItem(c, Value(DropAt(50 + 610, 60 + 20))), 1);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"b", u"-", u"a", u"c"}));
  EXPECT_EQ(a->GetParentObject(), list->guiEntriesPanel);
  EXPECT_EQ(a->rect->GetX(), 400);
  EXPECT_EQ(list->getSlot(c), 3);
  // No slot: nothing given, a drop outside every slot, a slot number outside the list.
  for (const Value& extra : {Value(), Value(DropAt(10, 10)), Value(u"4"), Value(u"-3")}) {
    EXPECT_EQ(list->AddItem(d, extra), 0) << ToUtf8(extra.ToString());
  }
  EXPECT_TRUE(d->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_EQ(d->GetParentObject(), nullptr);
  EXPECT_EQ(list->guiEntriesPanel->_children.size(), 3u);
  // With autofill the given slot is ignored.
  list->SetAutofillSlots(1);
  // Slot 3 is taken by c. Without autofill this call would be a replace; with it, d goes to slot
  // 1, the last free one.
  EXPECT_EQ(list->AddItem(d, Value(u"3")), 1);
  EXPECT_EQ(list->getSlot(d), 1);
  EXPECT_EQ(list->getFreeSlot(), -1);
  EXPECT_EQ(Names({list->GetFirstItem(), list->GetLastItem()}), (std::vector<String>{u"b", u"c"}));
  // Twelve slots with four items make the counts of held and free slots differ, 4 against 8, so
  // the result shows which one is returned.
  list->SetItemLimit(12);
  EXPECT_EQ(list->GetUnusedSlotAmount(), 4);  // the slots that hold an item
}

TEST_F(SlotListTest, ADropOntoAnOccupiedSlotPushesTheOccupantIntoTheHand) {
  ListEventLog log{u"guiList.TryAddItem",
                   u"guiList.TryRemoveItem",
                   u"guiList.AddItem",
                   u"guiList.AddedItem",
                   u"guiList.RemoveItem",
                   u"guiList.RemovedItem",
                   u"guiSlotList.onBeginReplaceSlotItem",
                   u"guiSlotList.onReplaceSlotItem"};
  auto from = Shelf(2, 50, 400);
  auto to = Shelf(4);
  auto a = Item(100, 50, u"a"), b = Item(100, 50, u"b");
  from->AddItem(a, Value(u"0"));
  to->AddItem(b, Value(u"1"));
  // Drops the events of the two additions above, so that the comparison below starts with the
  // drag.
  log.Clear();
  ASSERT_EQ(a->drag(V(60, 410)), 1);
  EXPECT_EQ(a->drop(V(50 + 210, 60 + 20)), 1);
  // The item leaves its old list before the new one is asked. The occupant b gets no
  // TryRemoveItem: a listener that wants to keep it must veto onBeginReplaceSlotItem, which comes
  // before its removal. The new item is added last, when the slot is already empty. Entries read
  // item:slot, or newcomer>occupant:slot for a replace.
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"guilist.tryremoveitem:a:0", u"guilist.removeitem:a:0",
                                 u"guilist.removeditem:a:0", u"guilist.tryadditem:a:1",
                                 u"guislotlist.onbeginreplaceslotitem:a>b:1", u"guilist.removeitem:b:1",
                                 u"guilist.removeditem:b:1", u"guislotlist.onreplaceslotitem:a>b:1",
                                 u"guilist.additem:a:1", u"guilist.addeditem:a:1"}));
  EXPECT_EQ(SlotNames(*to), (std::vector<String>{u"-", u"a", u"-", u"-"}));
  EXPECT_EQ(SlotNames(*from), (std::vector<String>{u"-", u"-"}));
  EXPECT_TRUE(b->isDragged());  // hangs on the mouse
  EXPECT_FALSE(a->isDragged());
  EXPECT_EQ(to->guiEntriesPanel->_children, std::vector<GUIObjectPtr>{a});
  // Where the pushed-out item lands is the next drop's affair.
  EXPECT_EQ(b->drop(V(50 + 410, 60 + 20)), 1);
  EXPECT_EQ(SlotNames(*to), (std::vector<String>{u"-", u"a", u"b", u"-"}));
}

TEST_F(SlotListTest, AVetoedReplaceKeepsTheOccupantAndAddsNothing) {
  auto list = Shelf(2);
  auto occupant = Item(100, 50, u"occupant");
  list->AddItem(occupant, Value(u"0"));
  // The link is kept because the listener vetoes every replace until it is unregistered further
  // down.
  auto veto =
      EventManager().registerListenerFunction(u"guiSlotList.onBeginReplaceSlotItem", [](TEventBase& event) {
        event.setVeto();
        return 0;
      });
  auto newcomer = Item(100, 50, u"newcomer");
  EXPECT_EQ(list->AddItem(newcomer, Value(u"0")), 0);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"occupant", u"-"}));
  EXPECT_FALSE(occupant->isDragged());
  EXPECT_EQ(list->guiEntriesPanel->_children, std::vector<GUIObjectPtr>{occupant});
  EXPECT_EQ(newcomer->GetParentObject(), nullptr);
  EXPECT_TRUE(newcomer->hasOption(TGUIobject::FLAG_MANAGED));
  // Moving within the list is refused the same way and leaves the item where it was.
  auto other = Item(100, 50, u"other");
  list->AddItem(other, Value(u"1"));
  EXPECT_EQ(list->SetItemToSlot(other, 0), 0);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"occupant", u"other"}));
  EventManager().unregisterListenerByLink(veto);
  // The same call as the refused one, now without the listener: slot 1 is emptied by the move and
  // the occupant goes to the hand.
  EXPECT_EQ(list->SetItemToSlot(other, 0), 1);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"other", u"-"}));
  EXPECT_TRUE(occupant->isDragged());
}

TEST_F(SlotListTest, RefusalsLeaveSlotsAndChildrenAlone) {
  auto list = Shelf(2);
  auto fixed = Item(100, 50, u"fixed");
  list->AddItem(fixed, Value(u"0"));
  // The flag is cleared after the addition; it matters for the replace, which would have to put
  // this item into the hand.
  fixed->setOption(TGUIobject::FLAG_DRAGABLE, 0);
  auto item = Item(100, 50, u"item");
  EXPECT_EQ(list->AddItem(item, Value(u"0")), 0);  // a non-draggable occupant stays
  auto link = EventManager().registerListenerFunction(u"guiList.TryAddItem", [](TEventBase& event) {
    event.setVeto();
    return 0;
  });
  // Slot 1 is free, so nothing but the veto can refuse this addition.
  EXPECT_EQ(list->AddItem(item, Value(u"1")), 0);
  EventManager().unregisterListenerByLink(link);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"fixed", u"-"}));
  EXPECT_EQ(list->guiEntriesPanel->_children.size(), 1u);

  link = EventManager().registerListenerFunction(u"guiList.TryRemoveItem", [](TEventBase& event) {
    event.setVeto();
    return 0;
  });
  EXPECT_EQ(list->RemoveItem(fixed), 0);
  EventManager().unregisterListenerByLink(link);
  EXPECT_EQ(list->RemoveItem(item), 0);  // not in the list
  // Being non-draggable protects an item from being replaced, not from a direct removal.
  EXPECT_EQ(list->RemoveItem(fixed), 1);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"-", u"-"}));
  EXPECT_TRUE(list->guiEntriesPanel->_children.empty());
}

TEST_F(SlotListTest, ADropOntoTheOwnSlotIsADropBackAndOntoAnotherSlotAMove) {
  ListEventLog log{u"guiList.AddItem", u"guiList.RemoveItem", u"guiobject.onDropBack"};
  auto list = Shelf(4);
  auto item = Item(100, 50, u"item");
  list->AddItem(item, Value(u"0"));
  log.Clear();
  ASSERT_EQ(item->drag(V(60, 70)), 1);
  EXPECT_EQ(item->drop(V(50 + 50, 60 + 20)), 1);  // onto the item in its own slot
  // The list is not touched at all: the item neither leaves nor enters it, so listeners see a
  // single drop back.
  EXPECT_EQ(log.entries, std::vector<String>{u"guiobject.ondropback:item"});
  EXPECT_EQ(list->getSlot(item), 0);
  EXPECT_FALSE(item->isDragged());

  log.Clear();
  ASSERT_EQ(item->drag(V(60, 70)), 1);
  EXPECT_EQ(item->drop(V(50 + 450, 60 + 10)), 1);
  // A move within the list reports a removal from the old slot and an addition to the new one: x
  // 450 lies in slot 2, from 400 to 600.
  EXPECT_EQ(log.entries, (std::vector<String>{u"guilist.removeitem:item:0", u"guilist.additem:item:2"}));
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"-", u"-", u"item", u"-"}));
  EXPECT_EQ(item->rect->GetX(), 400);
}

TEST_F(SlotListTest, TheSlotCountStateAndNeighboursOfSlots) {
  auto list = Shelf(4);
  auto a = Item(100, 50, u"a"), b = Item(100, 50, u"b");
  list->AddItem(a, Value(u"1"));
  list->AddItem(b, Value(u"3"));
  struct Case {
    int slot, previous, next;
  };
  // Items sit in slots 1 and 3. The start slot itself is not counted, and it may lie just outside
  // the list: from 4 the previous one is 3, from -1 the next one is 1.
  for (const Case& c :
       std::vector<Case>{{0, -1, 1}, {1, -1, 3}, {2, 1, 3}, {3, 1, -1}, {4, 3, -1}, {-1, -1, 1}}) {
    EXPECT_EQ(list->GetPreviousUsedSlot(c.slot), c.previous) << c.slot;
    EXPECT_EQ(list->GetNextUsedSlot(c.slot), c.next) << c.slot;
  }
  EXPECT_EQ(list->SetSlotState(2, 7), 1);
  EXPECT_EQ(list->SetSlotState(4, 7), 0);
  EXPECT_EQ(list->GetSlotState(2), 7);
  EXPECT_EQ(list->GetSlotState(-1), -1);
  // Cut to two slots: the item of slot 3 leaves the slots but stays a child of the panel.
  list->SetItemLimit(2);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"-", u"a"}));
  EXPECT_EQ(b->GetParentObject(), list->guiEntriesPanel);
  EXPECT_EQ(list->GetSlotState(2), -1);
  list->SetItemLimit(3);
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"-", u"a", u"-"}));
  // The state 7 set before the cut is gone; a slot that comes back starts with 0, and without its
  // former item.
  EXPECT_EQ(list->GetSlotState(2), 0);
  list->SetSlotState(1, 5);
  list->ClearSlotsState();
  EXPECT_EQ(list->_slotsState, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(list->HasItem(a), 1);
  EXPECT_EQ(list->GetItemBySlot(-1), nullptr);
  EXPECT_EQ(list->GetItemBySlot(3), nullptr);
}

TEST_F(SlotListTest, EmptyListRemovesEveryItemAndClearsTheStates) {
  ListEventLog log{u"guiList.RemovedItem"};
  auto list = Shelf(3);
  auto a = Item(100, 50, u"a"), b = Item(100, 50, u"b");
  list->AddItem(a, Value(u"0"));
  list->AddItem(b, Value(u"2"));
  list->SetSlotState(2, 4);
  list->EmptyList();
  EXPECT_EQ(SlotNames(*list), (std::vector<String>{u"-", u"-", u"-"}));
  EXPECT_EQ(list->_slotsState, (std::vector<int32_t>{0, 0, 0}));
  // The items are removed in slot order, each reported with the slot it held.
  EXPECT_EQ(log.entries, (std::vector<String>{u"guilist.removeditem:a:0", u"guilist.removeditem:b:2"}));
  // Unlike an item that AddItem refused, an item removed by emptying the list does not stay
  // managed.
  EXPECT_FALSE(a->hasOption(TGUIobject::FLAG_MANAGED));
  EXPECT_TRUE(list->guiEntriesPanel->_children.empty());
}
