/*
 * Pins down how the GUI manager orders widgets and how it routes focus, drags, drops and viewport
 * limits. TTestWidget::Make gives the tests widgets that show up in the list of the manager behind
 * GUIManager(); the tests flag, drag or focus them and then read lists, return values or an
 * EventLog. The list runs from bottom to top: drawing walks it forwards and updating walks it
 * backwards, so what is drawn last reacts first. A pass needs StartUpdates, Update and EndUpdates
 * in this order. A log entry is the event name in lower case, an '@' and the widget's name.
 */
#include "Qelt/gfx/guimanager.h"

#include "guifixture.h"

namespace {

using W = TGUIobject;

class GUIManagerTest : public GUITest {
 protected:
  static std::vector<String> Names(const std::vector<GUIObjectPtr>& list) {
    std::vector<String> names;
    for (const auto& widget : list) names.push_back(widget->value);
    return names;
  }
  // Sets the flag that drag() asks for; a widget without it refuses the drag and returns 0.
  static std::shared_ptr<TTestWidget> Dragable(float x, float y, StringView name) {
    auto widget = TTestWidget::Make(x, y, 40, 20, name);
    widget->setOption(W::FLAG_DRAGABLE, 1);
    return widget;
  }
  // The names of the widgets in the order a pass reaches them.
  std::vector<String> PassOrder(const char16_t* trigger, bool draw) {
    // Has to exist before the pass starts, since it records the events raised from here on.
    EventLog log{trigger};
    if (draw) {
      DrawFrame();
    } else {
      GUIManager().StartUpdates();
      GUIManager().Update(state);
      GUIManager().EndUpdates();
    }
    std::vector<String> names;
    // In "guiobject.ondraw@two" the '@' is at index 16, so the name starts at 17. An entry without
    // '@' would be kept whole, because npos + 1 wraps to 0.
    for (const String& entry : log.entries) names.push_back(entry.substr(entry.find(u'@') + 1));
    return names;
  }
};

}  // namespace

TEST_F(GUIManagerTest, InitKeepsTheDropListenerAndThePerButtonState) {
  TGUIManager& gui = GUIManager();
  EXPECT_EQ(gui.config->GetInt(u"panelGap"), 10);
  EXPECT_EQ(gui.UpdateState_mouseButtonDown.size(), 4u);
  EXPECT_EQ(gui.UpdateState_foundHitObject.size(), 4u);
  // The manager's own drop listener is the one counted here. A second Init that added another
  // would handle each drop twice.
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), 1);
  gui.Init();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), 1);  // replaced, not added
  // Starting a pass leaves three entries in the hit list where Init left four, so index 3 is out
  // of range from here on.
  gui.StartUpdates();
  EXPECT_EQ(gui.UpdateState_foundHitObject.size(), 3u);
}

TEST_F(GUIManagerTest, AddChecksForWidgetsAlreadyManaged) {
  auto widget = TTestWidget::Make(0, 0, 10, 10, u"a");
  widget->setOption(W::FLAG_MANAGED, 0);
  // With 0 as second argument Add looks for an existing entry: the widget is still listed once
  // afterwards, and its managed flag is set again.
  EXPECT_EQ(GUIManager().Add(widget, 0), 1);
  EXPECT_TRUE(widget->hasOption(W::FLAG_MANAGED));
  EXPECT_EQ(GUIManager().List.size(), 1u);
  // With 1 the check is skipped. The widget is now listed twice although the result is 0, so the
  // result does not tell whether the list grew. One Remove takes out both entries.
  EXPECT_EQ(GUIManager().Add(widget, 1), 0);
  EXPECT_EQ(GUIManager().List.size(), 2u);
  EXPECT_EQ(GUIManager().Remove(nullptr), 0);
  EXPECT_EQ(GUIManager().Remove(widget), 1);
  EXPECT_TRUE(GUIManager().List.empty());
}

TEST_F(GUIManagerTest, TheListIsInDrawingOrder) {
  // "five" goes in first but ends up last, while the two widgets with z 2 keep the order in which
  // they were added. The sort must be stable for that.
  for (auto [name, z] : {std::pair{u"five", 5}, std::pair{u"two", 2}, std::pair{u"alsoTwo", 2}}) {
    auto widget = TTestWidget::Make(0, 0, 10, 10, name, u"", false);
    // Writing the field sorts nothing by itself, so it has to be set before Add puts the widget in
    // its place.
    widget->zIndex = z;
    GUIManager().Add(widget, 0);
  }
  // The loop keeps no handles; the front entry is "two", the first one added with the lowest z.
  const GUIObjectPtr two = GUIManager().List.front();
  EXPECT_EQ(Names(GUIManager().List), (std::vector<String>{u"two", u"alsoTwo", u"five"}));
  EXPECT_EQ(PassOrder(u"guiobject.onDraw", true), (std::vector<String>{u"two", u"alsoTwo", u"five"}));
  EXPECT_EQ(PassOrder(u"guiobject.onUpdate", false), (std::vector<String>{u"five", u"alsoTwo", u"two"}));
  // Focus moves "two" behind "five" although its z of 2 is lower, so a focus change alters the
  // drawing order as well.
  GUIManager().SetFocus(two);
  EXPECT_EQ(Names(GUIManager().List), (std::vector<String>{u"alsoTwo", u"five", u"two"}));
}

TEST_F(GUIManagerTest, SortingPutsAncestorsFirstAndDraggedWidgetsLast) {
  auto parent = TTestWidget::Make(0, 0, 10, 10, u"parent");
  parent->SetZIndex(50);
  auto child = TTestWidget::Make(0, 0, 10, 10, u"child");
  child->SetZIndex(1);
  parent->AddChild(child);
  // AddChild takes a widget out of the manager's own list. Managing it again puts parent and child
  // into one list, where their order can be compared.
  child->SetManaged(1);
  auto dragged = Dragable(0, 0, u"dragged");
  // By z alone -5 would come first. Being dragged outranks it, even against "top" with z 100,
  // which joins the list later.
  dragged->SetZIndex(-5);
  dragged->drag(TVec2D::Create(0, 0));
  auto top = TTestWidget::Make(0, 0, 10, 10, u"top");
  top->SetZIndex(100);
  // The child has z 1 and its parent z 50, yet the child sorts behind, so that a parent is not
  // painted over its child. Swapping the arguments flips the sign, as a sort needs it.
  EXPECT_EQ(TGUIManager::SortObjects(child.get(), parent.get()), 1);
  EXPECT_EQ(TGUIManager::SortObjects(parent.get(), child.get()), -1);
  EXPECT_EQ(TGUIManager::SortObjects(child.get(), nullptr), 1);
  EXPECT_EQ(Names(GUIManager().List), (std::vector<String>{u"parent", u"child", u"top", u"dragged"}));
}

TEST_F(GUIManagerTest, TheEarliestDragLiesOnTopAndIsUpdatedFirst) {
  auto early = Dragable(0, 0, u"early");
  auto late = Dragable(0, 0, u"late");
  seams.clock->Advance(100);
  early->drag(TVec2D::Create(0, 0));
  // The two drags need different start times. Here "late" starts 100 ms after "early".
  seams.clock->Advance(100);
  late->drag(TVec2D::Create(0, 0));
  EXPECT_EQ(Names(GUIManager().ListDragged), (std::vector<String>{u"early", u"late"}));
  // The number is the index in ListDragged: 0 for "early", 1 for "late". A widget that is not
  // dragged gets 0 too, so 0 alone does not prove a drag.
  EXPECT_EQ(GUIManager().GetDraggedNumber(late.get()), 1);
  EXPECT_EQ(GUIManager().GetDraggedNumber(early.get()), 0);
  auto other = TTestWidget::Make(0, 0, 10, 10, u"other");
  EXPECT_EQ(GUIManager().GetDraggedNumber(other.get()), 0);
  // Drawing takes the dragged widgets in the reverse order of ListDragged, which leaves the oldest
  // drag on top.
  EXPECT_EQ(PassOrder(u"guiobject.onDraw", true), (std::vector<String>{u"other", u"late", u"early"}));
  EXPECT_EQ(PassOrder(u"guiobject.onUpdate", false), (std::vector<String>{u"early", u"late", u"other"}));
  // Also ends the drag on the widget itself: both the dragged state and the start time are reset.
  EXPECT_EQ(GUIManager().RemoveDragged(early), 1);
  EXPECT_FALSE(early->isDragged());
  EXPECT_EQ(early->_timeDragged, 0);
}

TEST_F(GUIManagerTest, StatesAndZRangesSelectTheWidgetsOfAPass) {
  auto both = TTestWidget::Make(0, 0, 10, 10, u"both", u"adagency|SYSTEM");
  auto free = TTestWidget::Make(0, 0, 10, 10, u"free");
  auto parent = TTestWidget::Make(0, 0, 10, 10, u"parent", u"adagency");
  auto child = TTestWidget::Make(0, 0, 10, 10, u"child");
  parent->AddChild(child);
  TGUIManager& gui = GUIManager();
  const auto system = TLowerString::Create(u"SYSTEM");
  const auto adAgency = TLowerString::Create(u"AdAgency");
  // Both sides may be lists split by '|', and one common part is enough whatever its case:
  // "office|sYsTeM" meets "adagency|SYSTEM" in "system". A null state matches as well.
  EXPECT_EQ(gui.IsState(*both, system), 1);
  EXPECT_EQ(gui.IsState(*both, adAgency), 1);
  EXPECT_EQ(gui.IsState(*both, TLowerString::Create(u"office|sYsTeM")), 1);
  EXPECT_EQ(gui.IsState(*both, TLowerString::Create(u"office")), 0);
  EXPECT_EQ(gui.IsState(*both, nullptr), 1);
  // A widget without a state limit is handled in either state.
  EXPECT_EQ(gui.haveToHandleObject(*free, system, -1000, -1000), 1);
  EXPECT_EQ(gui.haveToHandleObject(*free, adAgency, -1000, -1000), 1);
  // The child has no limit of its own but is bound by its parent's "adagency", so it drops out of
  // a "SYSTEM" pass.
  EXPECT_EQ(gui.haveToHandleObject(*child, system, -1000, -1000), 0);
  EXPECT_EQ(gui.haveToHandleObject(*child, adAgency, -1000, -1000), 1);
  EXPECT_EQ(gui.haveToHandleObject(*child, nullptr, -1000, -1000), 1);
  // The last two arguments are the lowest and the highest z, and -1000 leaves that end open. With
  // a lower bound of 3, z 2 is out and z 100 is in; an upper bound of 99 shuts z 100 out again.
  free->zIndex = 2;
  EXPECT_EQ(gui.haveToHandleObject(*free, system, 3, -1000), 0);
  free->zIndex = 100;
  EXPECT_EQ(gui.haveToHandleObject(*free, system, 3, -1000), 1);
  EXPECT_EQ(gui.haveToHandleObject(*free, system, -1000, 99), 0);
  free->Hide();
  EXPECT_EQ(gui.haveToHandleObject(*free, system, -1000, -1000), 0);
  // Moves the widgets that belong to the state: "both" goes from x 0 to 5, while "parent" is
  // limited to "adagency" and stays.
  gui.DisplaceGUIobjects(system, 5, 7);
  EXPECT_EQ(both->GetX(), 5);
  EXPECT_EQ(parent->GetY(), 0);
}

TEST_F(GUIManagerTest, ObjectsByPositionAreTheManagedOnesUnderThePointTopmostFirst) {
  auto low = TTestWidget::Make(0, 0, 100, 100, u"low");
  auto high = TTestWidget::Make(50, 50, 100, 100, u"high");
  high->SetZIndex(3);
  // Inside "high" the child starts at 50,50 and so covers the point 60,60 too. It is missing from
  // the results because a child is not in the manager's own list.
  auto child = TTestWidget::Make(0, 0, 20, 20, u"child");
  high->AddChild(child);
  const auto point = TVec2D::Create(60, 60);
  EXPECT_EQ(Names(GUIManager().GetObjectsByPos(*point, state)), (std::vector<String>{u"high", u"low"}));
  EXPECT_EQ(GUIManager().GetFirstObjectByPos(*point, state), high);
  // The last argument is a flag that a result must carry. New test widgets do not accept drops, so
  // nothing is left until "low" gets the flag, and "high" is then skipped although it lies on top.
  EXPECT_TRUE(GUIManager().GetObjectsByPos(*point, state, 1, W::FLAG_ACCEPTS_DROP).empty());
  low->setOption(W::FLAG_ACCEPTS_DROP, 1);
  EXPECT_EQ(Names(GUIManager().GetObjectsByPos(*point, state, 1, W::FLAG_ACCEPTS_DROP)),
            (std::vector<String>{u"low"}));
  EXPECT_EQ(GUIManager().GetFirstObjectByPos(*TVec2D::Create(500, 500), state), nullptr);
}

TEST_F(GUIManagerTest, KeystrokeReceiverNeedsTheFlag) {
  auto plain = TTestWidget::Make(0, 0, 10, 10);
  auto input = TTestWidget::Make(0, 0, 10, 10);
  input->setOption(W::FLAG_RECEIVES_KEYSTROKES, 1);
  GUIManager().SetKeystrokeReceiver(input);
  EXPECT_EQ(GUIManager().GetKeystrokeReceiver(), input);
  // A widget without the flag does not leave the old receiver in place; it clears it.
  GUIManager().SetKeystrokeReceiver(plain);
  EXPECT_EQ(GUIManager().GetKeystrokeReceiver(), nullptr);
  // The result tells whether the focus changed, hence 0 for the second call. Focusing also makes
  // the widget the keystroke receiver, and ResetFocus clears both.
  EXPECT_EQ(GUIManager().SetFocus(input), 1);
  EXPECT_EQ(GUIManager().SetFocus(input), 0);
  EXPECT_EQ(GUIManager().GetKeystrokeReceiver(), input);
  GUIManager().ResetFocus();
  EXPECT_EQ(GUIManager().GetFocus(), nullptr);
  EXPECT_EQ(GUIManager().GetKeystrokeReceiver(), nullptr);
}

TEST_F(GUIManagerTest, FocusEventsNameTheOldAndTheNewWidget) {
  EventLog log{u"guiobject.onSetFocus", u"guiobject.onRemoveFocus"};
  std::vector<String> receivers;
  // The sender gains the focus and the receiver is the widget that had it before, or "-" in the
  // log when there was none.
  EventManager().registerListenerFunction(u"guiobject.onSetFocus", [&](TEventBase& event) {
    receivers.push_back(EventLog::NameOf(event.GetReceiver()));
    return 0;
  });
  auto a = TTestWidget::Make(0, 0, 10, 10, u"a");
  auto b = TTestWidget::Make(0, 0, 10, 10, u"b");
  GUIManager().SetFocus(a);
  GUIManager().SetFocus(b);
  TGUIobject::setFocusedObject(b);  // directly: raised again, without a removal
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.onsetfocus@a", u"guiobject.onremovefocus@a",
                                              u"guiobject.onsetfocus@b", u"guiobject.onsetfocus@b"}));
  // First nobody had the focus, then "a" had it, and the direct call finds "b" already focused, so
  // "b" is sender and receiver at once.
  EXPECT_EQ(receivers, (std::vector<String>{u"-", u"a", u"b"}));
  EXPECT_EQ(a->calls, (std::vector<String>{u"setFocus", u"removeFocus"}));
}

TEST_F(GUIManagerTest, EndUpdatesClearsTheFocusAfterALeftClickNoFocusWidgetTook) {
  auto field = TTestWidget::Make(0, 0, 100, 30, u"field");
  auto label = TTestWidget::Make(0, 100, 100, 30, u"label");
  // Two ways of not taking the focus: the label leaves the click unhandled, so it is still there
  // when EndUpdates looks; the button uses the click up, and the focus survives.
  label->setOption(W::FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  label->setOption(W::FLAG_CLICKABLE, 0);
  auto button = TTestWidget::Make(0, 200, 100, 30, u"button");
  button->setOption(W::FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  MoveMouse(10, 10);
  input.PressMouse(1);
  Frame();
  EXPECT_EQ(GUIManager().GetFocus(), nullptr);  // the mouse manager reports a hit, not yet a press
  Frame();
  EXPECT_EQ(GUIManager().GetFocus(), field);  // in the first frame the button is held
  input.ReleaseMouse(1);
  Frames(2);
  EXPECT_EQ(GUIManager().GetFocus(), field);
  // Each click starts a new click series (a series reports the position of its first click).
  Click(10, 210);  // a clickable widget takes the click: the focus stays
  EXPECT_EQ(GUIManager().GetFocus(), field);
  // 20 frames of 16 ms are 320 ms, enough to end the click series. In the same series the next
  // click would be reported at 10,210 and reach the button again.
  Frames(20);
  Click(10, 110);  // a widget that takes no click
  EXPECT_EQ(GUIManager().GetFocus(), nullptr);
  Frames(20);
  Click(10, 10);
  EXPECT_EQ(GUIManager().GetFocus(), field);
  Frames(20);
  Click(500, 500);  // beside every widget
  EXPECT_EQ(GUIManager().GetFocus(), nullptr);
}

TEST_F(GUIManagerTest, ADropFindsTheTopmostTargetThatAccepts) {
  // The declined and failed events are logged as well, so that the exact comparison below proves
  // they were not raised.
  EventLog log{u"guiobject.onTryDropOnTarget",      u"guiobject.onDropOnTarget",
               u"guiobject.onDropOnTargetAccepted", u"guiobject.onDropOnTargetDeclined",
               u"guiobject.onFinishDrop",           u"guiobject.onDropFailed"};
  auto shelf = TTestWidget::Make(0, 0, 200, 200, u"shelf");
  shelf->setOption(W::FLAG_ACCEPTS_DROP, 1);
  auto slot = TTestWidget::Make(10, 10, 50, 50, u"slot");
  slot->setOption(W::FLAG_ACCEPTS_DROP, 1);
  slot->SetZIndex(2);
  auto item = Dragable(300, 300, u"item");
  // Starts with a value so that the null check below fails if the accepted event never arrives.
  Value receiver, dropTarget, source = Value(u"unset");
  EventManager().registerListenerFunction(u"guiobject.onFinishDrop", [&](TEventBase& event) {
    receiver = event.GetReceiver();
    return 0;
  });
  EventManager().registerListenerFunction(u"guiobject.onDropOnTargetAccepted", [&](TEventBase& event) {
    source = event.GetData()->Get(u"source");
    return 0;
  });
  ASSERT_TRUE(item->drag(TVec2D::Create(300, 300)));
  EventManager().registerListenerFunction(u"guiobject.onDrop", [&](TEventBase& event) {
    dropTarget = event.GetData()->Get(u"dropTarget");
    return 0;
  });
  // The point 20,20 lies in the shelf (0 to 200) and in the slot (10 to 60); the slot wins with z
  // 2.
  EXPECT_EQ(item->drop(TVec2D::Create(20, 20)), 1);
  EXPECT_FALSE(item->isDragged());
  EXPECT_EQ(receiver.As<TGUIobject>(), slot);
  EXPECT_EQ(dropTarget.As<TGUIobject>(), slot);
  EXPECT_TRUE(source.IsNull());
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"guiobject.ontrydropontarget@item", u"guiobject.ondropontarget@item",
                                 u"guiobject.ondropontargetaccepted@item", u"guiobject.onfinishdrop@item"}));
  EXPECT_EQ(item->calls, (std::vector<String>{u"onFinishDrag", u"onFinishDrop"}));
}

TEST_F(GUIManagerTest, ADropWithoutTargetIsVetoedAndTheWidgetStaysDragged) {
  EventLog log{u"guiobject.onTryDropOnTarget", u"guiobject.onDropFailed", u"guiobject.onFinishDrop"};
  auto item = Dragable(300, 300, u"item");
  TTestWidget::Make(0, 0, 100, 100, u"plain");  // under the point, but no drop target
  ASSERT_TRUE(item->drag(TVec2D::Create(300, 300)));
  EXPECT_EQ(item->drop(TVec2D::Create(20, 20)), 0);
  EXPECT_TRUE(item->isDragged());
  // No onTryDropOnTarget here: without a widget that accepts drops there is no target to ask
  // about.
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.ondropfailed@item"}));
  log.Clear();
  EXPECT_EQ(item->dropBackToOrigin(), 1);  // forced: succeeds without a target
  EXPECT_FALSE(item->isDragged());
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.onfinishdrop@item"}));
}

TEST_F(GUIManagerTest, AVetoOfTheTargetEventsDeclinesTheDrop) {
  EventLog log{u"guiobject.onDropOnTarget", u"guiobject.onDropOnTargetDeclined",
               u"guiobject.onDropOnTargetAccepted", u"guiobject.onDropFailed"};
  auto shelf = TTestWidget::Make(0, 0, 200, 200, u"shelf");
  shelf->setOption(W::FLAG_ACCEPTS_DROP, 1);
  auto item = Dragable(300, 300, u"item");
  ASSERT_TRUE(item->drag(TVec2D::Create(300, 300)));
  auto link = EventManager().registerListenerFunction(u"guiobject.onTryDropOnTarget", [](TEventBase& event) {
    event.setVeto();
    return 0;
  });
  EXPECT_EQ(item->drop(TVec2D::Create(20, 20)), 0);
  EXPECT_TRUE(item->isDragged());
  // The veto comes before onDropOnTarget, which is therefore not raised. The decline is reported
  // first and the failed drop after it.
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"guiobject.ondropontargetdeclined@item", u"guiobject.ondropfailed@item"}));
  EventManager().unregisterListenerByLink(link);
  log.Clear();
  MoveMouse(20, 20);
  // The mouse manager has to run once to pick up the new position. Taken literally, -1,0 would
  // miss the shelf, so the accepted drop shows that 20,20 was used.
  Frame();
  EXPECT_EQ(item->drop(TVec2D::Create(-1, 0)), 1);  // x -1: at the mouse
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.ondropontarget@item",
                                              u"guiobject.ondropontargetaccepted@item"}));
}

TEST_F(GUIManagerTest, DragsCanBeRefusedAndVetoed) {
  EventLog log{u"guiobject.onTryDrag", u"guiobject.onDrag", u"guiobject.onFinishDrag"};
  auto fixed = TTestWidget::Make(10, 10, 40, 20, u"fixed");
  // A widget that cannot be dragged is turned away before onTryDrag, hence the empty log.
  EXPECT_EQ(fixed->drag(TVec2D::Create(0, 0)), 0);
  EXPECT_TRUE(log.entries.empty());
  auto item = Dragable(10, 10, u"item");
  auto link = EventManager().registerListenerFunction(u"guiobject.onTryDrag", [](TEventBase& event) {
    event.setVeto();
    return 0;
  });
  EXPECT_EQ(item->drag(TVec2D::Create(0, 0)), 0);
  EXPECT_FALSE(item->isDragged());
  // The position is saved before onTryDrag is raised, so a backup can exist although the drag was
  // vetoed.
  ASSERT_TRUE(item->positionBackup);
  EXPECT_EQ(item->positionBackup->x, 10);
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.ontrydrag@item"}));
  EventManager().unregisterListenerByLink(link);
  EXPECT_EQ(item->drag(TVec2D::Create(0, 0)), 1);
  EXPECT_EQ(item->drag(TVec2D::Create(0, 0)), 0);  // already dragged
  EXPECT_EQ(log.Only(u"guiobject.onfinishdrag").size(), 1u);
}

TEST_F(GUIManagerTest, RestrictViewportPushesTheStateEvenWithoutASize) {
  TGUIManager& gui = GUIManager();
  // A width of 0 leaves the viewport at its full 1000, but the state is pushed all the same. Each
  // RestrictViewport therefore needs its ResetViewport, here two of each.
  gui.RestrictViewport(10, 20, 0, 50);
  EXPECT_EQ(TRenderConfig::Stack().size(), 1u);
  int x, y, w, h;
  GetGraphicsManager().GetViewport(x, y, w, h);
  EXPECT_EQ(w, 1000);
  gui.RestrictViewport(10, 20, 30, 40);
  GetGraphicsManager().GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 30, 40}));
  gui.ResetViewport();
  gui.ResetViewport();
  EXPECT_TRUE(TRenderConfig::Stack().empty());
  GetGraphicsManager().GetViewport(x, y, w, h);
  EXPECT_EQ(w, 1000);
  auto widget = TTestWidget::Make(100, 100, 50, 40);
  widget->SetPadding(5, 5, 5, 5);
  EXPECT_EQ(widget->RestrictContentViewport(), 1);
  GetGraphicsManager().GetViewport(x, y, w, h);
  // Padding shrinks the area from both sides: x is 100 + 5, the width 50 - 5 - 5 and the height 40
  // - 5 - 5.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{105, 105, 40, 30}));
  widget->ResetViewport();
  widget->Resize(10, 10);
  widget->SetPadding(5, 5, 5, 5);
  // 10 - 5 - 5 leaves no content area. Unlike the manager's method this one then pushes nothing,
  // so a caller may reset the viewport only after a result of 1.
  EXPECT_EQ(widget->RestrictContentViewport(), 0);
  EXPECT_TRUE(TRenderConfig::Stack().empty());
}
