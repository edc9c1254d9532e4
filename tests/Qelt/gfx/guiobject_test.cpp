/*
 * Checks the base widget through small scenes: widgets are built, put into a parent and tuned with
 * flags, and the positions, draw order, fonts or events that result are compared with values
 * worked out by hand. A mouse move and an appearance notice need a Frame call before their effect
 * can be compared. The widget manager, event bus, drawing layer and type fonts are shared state,
 * so some tests first read a starting count, clear recorded calls or reset a value before they
 * compare.
 */
#include "Qelt/gfx/guiobject.h"

#include "Qelt/core/reflection.h"
#include "guifixture.h"

namespace {

using W = TGUIobject;

class GUIObjectTest : public GUITest {};

// Widget types for the parent search.
class TTestList : public TTestWidget {
  ZEVRA_TYPE(TTestList, TTestWidget)
};

// A widget that listens to its own clicks (a function that finds the widget from the event) and to
// another widget's pings (its own method), keeping both links as every widget does.
class TListeningWidget : public TTestWidget {
  ZEVRA_TYPE(TListeningWidget, TTestWidget)

  static inline int ownClicks = 0, pings = 0;

  // Needs a widget that a shared_ptr already owns, because Self hands out a shared pointer. It is
  // therefore called after make_shared and not from a constructor. The local self ends with the
  // call and leaves no lasting reference of its own.
  void Listen(const GUIObjectPtr& other) {
    const GUIObjectPtr self = Self<TGUIobject>();
    // The lambda captures nothing and takes the widget from the event's sender. Capturing self
    // here would let the callback own the widget that keeps the link, and the widget could never
    // expire.
    AddEventListener(EventManager().registerListenerFunction(
        u"guiobject.onClick",
        [](TEventBase& event) { return event.GetSender().As<TListeningWidget>() ? ++ownClicks : 0; },
        Value(self)));
    // The method is given by name, so onPing has to be registered for this type before an event
    // arrives. The limit is the other widget: only pings sent by it are meant to count.
    AddEventListener(EventManager().registerListenerMethod(u"test.ping", self, u"onPing", Value(other)));
  }
  int OnPing(TEventBase&) { return ++pings; }
};

}  // namespace

TEST_F(GUIObjectTest, ANewWidgetHasTheDefaultFlagsAndTheNextId) {
  // Ids come from a running counter, so the expected ones are relative to the last id given out
  // before this test.
  const int32_t before = W::LastId();
  auto first = std::make_shared<TGUISimpleRect>();
  auto second = std::make_shared<TGUISimpleRect>();
  EXPECT_EQ(first->_id, before + 1);
  EXPECT_EQ(second->_id, before + 2);
  EXPECT_EQ(first->_flags, 36878);
  ASSERT_TRUE(first->mouseIsDown);
  EXPECT_EQ(first->mouseIsDown->x, -1);
  EXPECT_EQ(first->mouseIsDown->y, -1);
  EXPECT_EQ(first->state, u"");
  EXPECT_EQ(first->rect->GetW(), -1);
  EXPECT_EQ(first->GetClassName(), u"TGUISimpleRect");
  // The scale is taken over while the widget is constructed, so the global value has to be set
  // before make_shared.
  GUIManager().globalScale = 2.0f;
  EXPECT_EQ(std::make_shared<TGUISimpleRect>()->scale, 2.0f);
}

TEST_F(GUIObjectTest, WidgetTypesAreInTheTypeRecordsWithTheirSuperTypes) {
  auto rect = NewWidget<TGUISimpleRect>(nullptr, TVec2D::Create(10, 10));
  TTypeId* type = TTypeId::ForObject(Value(rect));
  ASSERT_TRUE(type);
  EXPECT_TRUE(type->ExtendsType(TTypeId::ForName(u"TGUIobject")));
  // The lower-case name shows that type names are looked up without regard to case.
  EXPECT_TRUE(TTypeId::ForName(u"tguitooltipbase")->ExtendsType(TTypeId::ForName(u"TTooltipBase")));
  ASSERT_TRUE(type->FindField(u"className"));
  EXPECT_EQ(type->FindField(u"className")->Get(rect).Text(), u"TGUISimpleRect");
  // A plain new widget has 36878, as the test above shows; being managed adds 32, which gives
  // 36910.
  EXPECT_EQ(type->FindField(u"_flags")->Get(rect).Text(), u"36910");  // managed
  // A text in place of an object is compared as a type name, and a super type's name matches too:
  // the widget is a TGUISimpleRect, yet TGUIobject counts as equal.
  EXPECT_EQ(TEventManager::ObjectsAreEqual(Value(rect), Value(u"TGUIobject")), 1);
}

// A z-index of 0 means the parent's plus one (7 + 1 = 8) and -1 means the parent's own (7). Other
// values are taken as they are, even when they lie below the parent, as 3 does here. Without a
// parent there is nothing to inherit, so 0 and -1 come back unchanged.
TEST_F(GUIObjectTest, ZIndexInheritsFromTheParent) {
  auto parent = TTestWidget::Make(0, 0, 100, 100);
  auto child = TTestWidget::Make(0, 0, 10, 10);
  parent->zIndex = 7;
  parent->AddChild(child);
  EXPECT_EQ(child->GetZIndex(), 8);
  child->zIndex = -1;
  EXPECT_EQ(child->GetZIndex(), 7);
  child->zIndex = 3;
  EXPECT_EQ(child->GetZIndex(), 3);
  auto alone = TTestWidget::Make(0, 0, 10, 10);
  EXPECT_EQ(alone->GetZIndex(), 0);
  alone->zIndex = -1;
  EXPECT_EQ(alone->GetZIndex(), -1);
}

TEST_F(GUIObjectTest, StateTextAndPadding) {
  auto widget = TTestWidget::Make(0, 0, 50, 40);
  widget->SetState(u"hover", 0);
  // GetState puts a dot before the state's name, but an empty state stays empty and does not
  // become a lone dot.
  EXPECT_EQ(widget->GetState(), u".hover");
  widget->SetState(u"", 1);
  EXPECT_EQ(widget->GetState(), u"");
  // The order is top, left, bottom, right. So the content starts at x 3 and y 2, its width loses 3
  // + 5 = 8 and its height loses 2 + 4 = 6.
  widget->SetPadding(2, 3, 4, 5);
  EXPECT_EQ(widget->GetContentX(), 3);
  EXPECT_EQ(widget->GetContentY(), 2);
  EXPECT_EQ(widget->GetContentWidth(), 50 - 8);
  EXPECT_EQ(widget->GetContentHeight(), 40 - 6);
  EXPECT_EQ(widget->GetContentScreenRect()->GetW(), 42);
}

// The normal position adds up the parent's position, its padding and the child's own offset: 100 +
// 4 + 10 = 114 and 50 + 2 + 10 = 62. Ignoring the padding leaves 110 and 60, and ignoring the
// parent's position leaves the bare 10 and 10.
TEST_F(GUIObjectTest, AChildIsPlacedInItsParentsContentAreaUnlessItIgnoresIt) {
  auto parent = TTestWidget::Make(100, 50, 200, 100);
  parent->SetPadding(2, 4, 0, 0);
  auto child = TTestWidget::Make(10, 10, 20, 20);
  parent->AddChild(child);
  struct Case {
    int32_t flags;
    float x, y;
  };
  for (const Case c : {Case{0, 114, 62}, Case{W::FLAG_IGNORE_PARENT_PADDING, 110, 60},
                       Case{W::FLAG_IGNORE_PARENT_POSITION, 10, 10}}) {
    // The same child serves all cases, so both flags are cleared first; otherwise the flag of one
    // case would still act in the next.
    child->setOption(W::FLAG_IGNORE_PARENT_PADDING | W::FLAG_IGNORE_PARENT_POSITION, 0);
    child->setOption(c.flags, 1);
    EXPECT_EQ(child->GetScreenX(), c.x) << c.flags;
    EXPECT_EQ(child->GetScreenY(), c.y) << c.flags;
  }
}

TEST_F(GUIObjectTest, AChildsScreenRectIsClippedAtTheParentsEdge) {
  auto parent = TTestWidget::Make(100, 100, 100, 50);
  auto child = TTestWidget::Make(80, 10, 40, 20);  // 20 beyond the right edge
  parent->AddChild(child);
  // The child spans x 180 to 220 on the screen and the parent ends at 200, so 20 of its 40 pixels
  // remain. The height fits and stays 20.
  auto r = child->GetScreenRect();
  EXPECT_EQ(r->GetX(), 180);
  EXPECT_EQ(r->GetY(), 110);
  EXPECT_EQ(r->GetW(), 20);
  EXPECT_EQ(r->GetH(), 20);
  EXPECT_FALSE(child->containsXY(205, 115));  // the part outside the parent does not count
  EXPECT_TRUE(child->containsXY(185, 115));
  child->setOption(W::FLAG_IGNORE_PARENT_LIMITS, 1);
  EXPECT_EQ(child->GetScreenRect()->GetW(), 40);
  child->setOption(W::FLAG_IGNORE_PARENT_LIMITS, 0);
  child->SetPosition(300, 300);  // wholly outside: its own rectangle
  r = child->GetScreenRect();
  EXPECT_EQ(r->GetX(), 400);
  EXPECT_EQ(r->GetW(), 40);
  // The full rectangle reported above is no hit area: the point lies inside it but outside the
  // parent, so it still does not count.
  EXPECT_FALSE(child->containsXY(410, 410));
}

// A dragged widget is centred on the mouse: 500 - 40 / 2 = 480 and 300 - 20 / 2 = 290. The second
// one is shifted by a further 5 and 7 pixels, so that widgets dragged together do not cover each
// other completely.
TEST_F(GUIObjectTest, DraggedWidgetsFollowTheMouseAndFanOut) {
  MoveMouse(500, 300);
  Frame();
  auto first = TTestWidget::Make(0, 0, 40, 20);
  auto second = TTestWidget::Make(0, 0, 40, 20);
  first->setOption(W::FLAG_DRAGABLE, 1);
  second->setOption(W::FLAG_DRAGABLE, 1);
  ASSERT_TRUE(first->drag(TVec2D::Create(500, 300)));
  // Time moves on between the two drags, so the second one starts later than the first.
  seams.clock->Advance(5);
  ASSERT_TRUE(second->drag(TVec2D::Create(500, 300)));
  EXPECT_EQ(first->GetScreenX(), 480);
  EXPECT_EQ(first->GetScreenY(), 290);
  EXPECT_EQ(second->GetScreenX(), 485);
  EXPECT_EQ(second->GetScreenY(), 297);
  first->SetHandle(TVec2D::Create(10, 10));
  // The handle shifts the dragged position: 480 + 10 = 490, and for y 290 + 10 / 2 = 295.
  EXPECT_EQ(first->GetScreenX(), 490);
  EXPECT_EQ(first->GetScreenY(), 295);  // the handle's y counts half
  first->setOption(W::FLAG_IGNORE_DRAG_POSITION, 1);
  // The widget is still being dragged, but with this flag its own x of 0 counts again.
  EXPECT_EQ(first->GetScreenX(), 0);
}

// The tree is panel, then list, then item, with other as a second child of the panel. A search by
// type climbs from the widget and ignores the case of the name. If no type matches, it ends at the
// topmost ancestor. For a widget without a parent the second argument decides: 1 gives null, 0
// gives the widget itself.
TEST_F(GUIObjectTest, ParentSearchChildIndexAndManagedState) {
  auto panel = TTestWidget::Make(0, 0, 300, 300);
  auto list = std::make_shared<TTestList>();
  list->CreateBase(nullptr, TVec2D::Create(100, 100), u"");
  auto item = TTestWidget::Make(0, 0, 10, 10);
  panel->AddChild(list);
  list->AddChild(item);
  EXPECT_EQ(item->GetParent(u"ttestlist", 1), list);
  EXPECT_EQ(item->GetParent(), list);
  EXPECT_EQ(panel->GetParent(u"TTestList", 1), nullptr);
  EXPECT_EQ(panel->GetParent(u"TTestList", 0), panel);
  auto other = TTestWidget::Make(0, 0, 10, 10);
  panel->AddChild(other);
  EXPECT_EQ(other->GetParent(u"TTestList", 1), panel);  // no list above: the topmost ancestor
  EXPECT_EQ(item->GetUppermostParent(), panel);
  EXPECT_EQ(panel->GetChildAtIndex(0), list);
  EXPECT_EQ(panel->GetChildAtIndex(1), other);
  // An index past the end or below zero gives null, so callers can probe without knowing the
  // number of children.
  EXPECT_EQ(panel->GetChildAtIndex(2), nullptr);
  EXPECT_EQ(panel->GetChildAtIndex(-1), nullptr);
  EXPECT_FALSE(other->hasOption(W::FLAG_MANAGED));
  other->SetManaged(1);
  EXPECT_TRUE(other->hasOption(W::FLAG_MANAGED));
  EXPECT_EQ(GUIManager().List.back(), other);
  other->SetManaged(0);
  EXPECT_EQ(std::count(GUIManager().List.begin(), GUIManager().List.end(), other), 0);
  // A widget as its own child, or an ancestor as a child, would close a loop in the parent chain,
  // and a climb to the topmost parent would have no end.
  EXPECT_EQ(panel->AddChild(panel), 0);
  list->AddChild(panel);  // an ancestor cannot become a child
  EXPECT_FALSE(panel->GetParentObject());
}

TEST_F(GUIObjectTest, DisablingClearsHoverAndStateAndDrawsAtReducedAlpha) {
  auto widget = TTestWidget::Make(10, 10, 50, 50);
  MoveMouse(20, 20);
  Frame();
  ASSERT_TRUE(widget->IsHovered());
  EXPECT_EQ(widget->GetState(), u".hover");
  widget->disable();
  EXPECT_FALSE(widget->IsHovered());
  EXPECT_EQ(widget->GetState(), u"");
  widget->enable();
  auto child = TTestWidget::Make(0, 0, 10, 10);
  widget->AddChild(child);
  child->disable();
  widget->disable();
  std::vector<float> alphas;
  // The hook notes the layer's alpha at the moment the content is drawn, which is the only time
  // the reduced value can be seen. Draw puts the old alpha back, as the last check shows.
  auto record = [&](TGUIobject&) {
    alphas.push_back(GetDrawingLayer().GetAlpha());
    return 0;
  };
  widget->_customDrawContent = record;
  child->_customDrawContent = record;
  GetDrawingLayer().SetAlpha(1.0f);
  widget->Draw();
  // The parent is drawn at 1.0 * 0.5 = 0.5 and the child at 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_EQ(alphas, (std::vector<float>{0.5f, 0.125f}));  // the disabled child is halved twice more
  EXPECT_EQ(GetDrawingLayer().GetAlpha(), 1.0f);
}

TEST_F(GUIObjectTest, DrawRunsTheFourPartsOrTheirHooks) {
  auto widget = TTestWidget::Make(0, 0, 10, 10);
  std::vector<String> order;
  // A hook has to return a number, so the comma operator records the name first and then yields 0.
  widget->_customDrawBackground = [&](TGUIobject&) { return order.push_back(u"background"), 0; };
  widget->_customDrawOverlay = [&](TGUIobject&) { return order.push_back(u"overlay"), 0; };
  widget->Draw();
  // Only the content has no hook, so it is the only part that still reaches the widget's own
  // recorded method.
  EXPECT_EQ(widget->calls, (std::vector<String>{u"DrawContent"}));
  EXPECT_EQ(order, (std::vector<String>{u"background", u"overlay"}));
  // This hook replaces the whole drawing: neither the two part hooks nor DrawContent run again, so
  // calls stays at one entry.
  widget->_customDraw = [&](TGUIobject&) { return order.push_back(u"all"), 0; };
  widget->Draw();
  EXPECT_EQ(order.back(), u"all");
  EXPECT_EQ(widget->calls.size(), 1u);
  widget->Hide();
  widget->Draw();
  // The three entries are background, overlay and all. A hidden widget runs not even its
  // _customDraw hook, so no fourth is added.
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(GUIObjectTest, RemoveTakesTheSubtreeAndItsListenersAway) {
  auto root = TTestWidget::Make(0, 0, 100, 100, u"root");
  auto child = TTestWidget::Make(0, 0, 10, 10, u"child");
  auto grandchild = TTestWidget::Make(0, 0, 5, 5, u"grandchild");
  root->AddChild(child);
  child->AddChild(grandchild);
  grandchild->SetManaged(1);
  int heard = 0;
  auto count = [&](TEventBase&) { return ++heard, 0; };
  // Four ways to register: limited to the grandchild as sender, limited to the child by the last
  // argument, without a limit but handed to the child to keep, and limited to a type by its name.
  // The first three are tied to a widget in the removed tree and go with it, 5 - 3 = 2. The type
  // limit belongs to no single widget.
  EventManager().registerListenerFunction(u"test.event", count, Value(grandchild));
  EventManager().registerListenerFunction(u"test.event", count, Value(), Value(child));
  child->AddEventListener(EventManager().registerListenerFunction(u"test.event", count));
  EventManager().registerListenerFunction(u"test.event", count, Value(u"TTestWidget"));
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), 5);  // with the manager's drop listener
  EXPECT_EQ(root->Remove(), 1);
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), 2);  // the type limit stays
  EXPECT_TRUE(GUIManager().List.empty());
  EXPECT_FALSE(grandchild->hasOption(W::FLAG_MANAGED));
  EXPECT_EQ(root->GetChildAtIndex(0), nullptr);
}

TEST_F(GUIObjectTest, AWidgetsListenersNeverKeepItAndEndWithItOrItsRemove) {
  // The method listener is found by this name, so it has to be registered before the first ping.
  RegisterType<TListeningWidget>().Method(u"onPing", &TListeningWidget::OnPing);
  TListeningWidget::ownClicks = TListeningWidget::pings = 0;
  auto other = TTestWidget::Make(0, 0, 10, 10, u"other", {}, false);
  auto fire = [](StringView trigger, const GUIObjectPtr& sender) {
    TEventSimple::Create(trigger, nullptr, Value(sender))->Trigger();
  };
  // The call creates the manager if no earlier code did. If it came into being only later, its
  // drop listener would be missing from the starting count and the comparisons would be off by
  // one.
  GUIManager();  // with its drop listener, which stays
  const int before = EventManager().GetRegisteredListenersCount();
  // One round ends the links through Remove, the other merely lets the last shared pointer go.
  // Both must lead back to the starting count.
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "with Remove" : "dropped without Remove");
    auto widget = std::make_shared<TListeningWidget>();
    widget->Listen(other);
    fire(u"guiobject.onClick", widget);
    fire(u"test.ping", other);
    EXPECT_EQ(TListeningWidget::ownClicks, 1);
    EXPECT_EQ(TListeningWidget::pings, 1);
    EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before + 2);
    if (removed) {
      widget->Remove();
      EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);  // at once
    }
    // A weak pointer does not keep the widget, so after the reset it tells whether anything else
    // still holds it.
    const std::weak_ptr<TListeningWidget> weak = widget;
    widget.reset();
    EXPECT_TRUE(weak.expired()) << "the bus kept the widget";
    // Both triggers are fired once more before counting, so the bus has come past both listeners
    // of the gone widget. The counter staying at 1 shows that no callback ran for it.
    fire(u"test.ping", other);
    fire(u"guiobject.onClick", other);
    EXPECT_EQ(TListeningWidget::pings, 1);
    EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);  // the gone ones left the bus
    TListeningWidget::ownClicks = TListeningWidget::pings = 0;
  }
}

TEST_F(GUIObjectTest, RemoveEndsTheFocusOfTheRemovedWidget) {
  auto widget = TTestWidget::Make(0, 0, 10, 10);
  GUIManager().SetFocus(widget);
  ASSERT_EQ(W::getFocusedObject(), widget);
  // The test still holds the widget, so it is Remove that ends the focus and not the widget's
  // destruction.
  widget->Remove();
  EXPECT_EQ(W::getFocusedObject(), nullptr);
  EXPECT_EQ(widget->hasFocus(), 0);
}

// The change is set on the innermost widget and marks its ancestors up to the root at once. The
// three entries show that each widget is listed a single time. The second Frame is there to catch
// a notice that would be repeated.
TEST_F(GUIObjectTest, AnAppearanceChangeReachesTheWholeTreeOnce) {
  auto root = TTestWidget::Make(0, 0, 100, 100);
  auto a = TTestWidget::Make(0, 0, 10, 10);
  auto b = TTestWidget::Make(0, 0, 10, 10);
  root->AddChild(a);
  a->AddChild(b);
  b->SetAppearanceChanged(1);
  EXPECT_TRUE(root->IsAppearanceChanged());
  EXPECT_TRUE(a->IsAppearanceChanged());
  EXPECT_EQ(GUIManager().elementsWithChangedAppearance.size(), 3u);
  Frame();
  Frame();
  for (const auto& widget : {root, a, b}) {
    EXPECT_EQ(std::count(widget->calls.begin(), widget->calls.end(), u"onStatusAppearanceChange"), 1);
    EXPECT_FALSE(widget->IsAppearanceChanged());
  }
  EXPECT_TRUE(GUIManager().elementsWithChangedAppearance.empty());
}

TEST_F(GUIObjectTest, SelectionRaisesItsEventsOnChangesOnly) {
  EventLog log{u"GUIObject.onSelect", u"GUIObject.onDeselect"};
  auto widget = TTestWidget::Make(0, 0, 10, 10, u"w");
  widget->SetSelected(1);
  widget->SetSelected(1);
  widget->SetSelected(0);
  // The second SetSelected(1) changes nothing and leaves no entry. The log writes names in lower
  // case, with the value of the sender after the @.
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.onselect@w", u"guiobject.ondeselect@w"}));
}

namespace {

// A widget type with a font of its own type.
class TTypeFontWidget : public TTestWidget {
  ZEVRA_TYPE(TTypeFontWidget, TTestWidget)
  static BitmapFontPtr& TypeFont() {
    // One font for the whole type, shared by its widgets. It outlives a single test, which is why
    // the test below sets it back to null.
    static BitmapFontPtr font;
    return font;
  }
  int SetTypeFont(const BitmapFontPtr& font) override {
    TypeFont() = font;
    return 0;
  }
  BitmapFontPtr GetTypeFont() const override { return TypeFont(); }
};

}  // namespace

// The order of precedence is the widget's own font, the type's font, the parent's font and then
// the GUI's default. FLAG_FONT_FROM_PARENT puts the parent's font before the type's, but the
// widget's own still wins.
TEST_F(GUIObjectTest, FontsComeFromTheWidgetItsTypeItsParentOrTheGUI) {
  const BitmapFontPtr base = GetBitmapFontManager()->GetDefaultFont();
  const BitmapFontPtr big = GetBitmapFont(u"default", 20, -1);
  const BitmapFontPtr typeFont = GetBitmapFont(u"default", 14, -1);
  auto parent = TTestWidget::Make(0, 0, 100, 100);
  auto child = std::make_shared<TTypeFontWidget>();
  parent->AddChild(child);
  EXPECT_EQ(child->GetFont(), base);  // nothing set: the GUI's default font
  EXPECT_EQ(GUIManager().GetDefaultFont(), base);
  parent->SetFont(big);
  EXPECT_EQ(child->GetFont(), big);
  child->SetTypeFont(typeFont);
  EXPECT_EQ(child->GetFont(), typeFont);  // the type font before the parent's
  child->setOption(W::FLAG_FONT_FROM_PARENT, 1);
  EXPECT_EQ(child->GetFont(), big);
  child->SetFont(base);
  EXPECT_EQ(child->GetFont(), base);
  child->SetTypeFont(nullptr);
  // A new font marks the appearance as changed, once per change.
  Frame();
  // The Frame before has dealt with the earlier font changes, so after clearing only the new
  // change can be counted.
  child->calls.clear();
  child->SetFont(big);
  child->GetFont();
  child->GetFont();
  Frame();
  EXPECT_EQ(std::count(child->calls.begin(), child->calls.end(), u"onStatusAppearanceChange"), 1);
}

TEST_F(GUIObjectTest, BaseFormTextIsGreyByTheLook) {
  auto widget = TTestWidget::Make(0, 0, 100, 100);
  // Draws one letter on an empty layer and reads a single pixel that lies within a stroke of it.
  // For a grey the colour channels are equal, so the lowest byte is enough.
  auto greyAt = [&](int x, int y) {
    GetDrawingLayer().Cls();
    widget->DrawBaseFormText(u"M", static_cast<float>(x), static_cast<float>(y));
    return static_cast<int>(GetDrawingLayer().GrabPixmap(x + 2, y + 5, 1, 1)->ReadPixel(0, 0) & 0xFF);
  };
  EXPECT_EQ(greyAt(200, 200), 100);
  widget->SetHovered(1);
  EXPECT_EQ(greyAt(200, 200), 50);
  // The widget was hovered until now; the disabled look of 150 replaces the hover look of 50.
  widget->disable();
  EXPECT_EQ(greyAt(200, 200), 150);
  const auto size = widget->DrawBaseFormText(u"MM", 0, 0);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->x, 14);
}

TEST_F(GUIObjectTest, ChildrenKeepTheOrderOfSortingAllSiblingsAfterEveryAdd) {
  // The reference: every add appends (prepends) the child and sorts all siblings again, stably,
  // with the keys as they are at that moment.
  std::vector<GUIObjectPtr> drawOrder, updateOrder;
  // Equal keys keep their order because the sort is stable. In the draw order a newer child
  // therefore comes after its equals. The update order sorts the other way round and starts from a
  // prepended child, so there the newer one comes first.
  const auto sortAll = [&] {
    std::stable_sort(drawOrder.begin(), drawOrder.end(), [](const GUIObjectPtr& a, const GUIObjectPtr& b) {
      return TGUIManager::SortObjects(a.get(), b.get()) < 0;
    });
    std::stable_sort(updateOrder.begin(), updateOrder.end(),
                     [](const GUIObjectPtr& a, const GUIObjectPtr& b) {
                       return TGUIManager::SortObjects(a.get(), b.get()) > 0;
                     });
  };
  auto parent = TTestWidget::Make(0, 0, 100, 100, u"parent");
  std::vector<std::shared_ptr<TTestWidget>> children;
  std::vector<String> drawn;
  // z-indices in a shuffled order: 0 inherits the parent's + 1, -1 the parent's.
  const int zs[] = {2, 0, 5, -1, 1, 0, 5, 2, -1, 1, 0, 3, 2, 5, 0, 1};
  const auto add = [&](int i) {
    auto child = TTestWidget::Make(0, 0, 100, 100, u"c" + IntToText(i), {}, false);
    if (zs[i] != 0) child->SetZIndex(zs[i]);
    // Each child records its value when drawn, which lets the end of the test compare the real
    // drawing with the reference.
    child->_customDraw = [&drawn](TGUIobject& w) { return drawn.push_back(w.GetValue()), 0; };
    children.push_back(child);
    parent->AddChild(child);
    drawOrder.push_back(child);
    updateOrder.insert(updateOrder.begin(), child);
    sortAll();
    EXPECT_EQ(parent->_children, drawOrder) << "after adding c" << i;
    EXPECT_EQ(parent->ChildrenReversed(), updateOrder) << "after adding c" << i;
  };
  for (int i = 0; i < 6; ++i) add(i);
  children[2]->SetZIndex(-1);  // keys of listed children change between adds
  add(6);
  parent->SetZIndex(4);  // the inherited ones move past the explicit 2 and 3
  add(7);
  add(8);
  // Focus, and the drag below, are changed between adds because the sort key may depend on them;
  // the reference calls SortObjects at the same moment and so sees the same state.
  TGUIobject::setFocusedObject(children[3]);
  add(9);
  GUIManager().AddDragged(children[1]);
  add(10);
  add(11);
  GUIManager().RemoveDragged(children[1]);
  add(12);
  TGUIobject::setFocusedObject(nullptr);
  add(13);
  children[0]->SetZIndex(1);
  add(14);
  add(15);

  parent->DrawChildren();
  std::vector<String> expected;
  for (const GUIObjectPtr& child : drawOrder) expected.push_back(child->GetValue());
  EXPECT_EQ(drawn, expected);
}
