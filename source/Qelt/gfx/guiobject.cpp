/*
 * Implements the common behaviour of widgets: a tree in which parents hold their children and
 * children look up to their parent for position, font, z-index, alpha and state limit. In Update
 * the children run before their parent, topmost first, and what one widget takes of the mouse is
 * struck from the GUI manager's per-frame fields, so the order of updates decides who reacts. Draw
 * walks the same tree the other way, bottom to top. Changes of z-index, focus, drag or parent mark
 * child lists as unsorted, and the next AddChild sorts them. Dragging and dropping go through
 * events that listeners can veto.
 */
#include "Qelt/gfx/guiobject.h"

#include <algorithm>

#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/tooltipbase.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Type-level: the id counter and the focused widget.
struct WidgetTypeState {
  WidgetTypeState() = default;
  WidgetTypeState(const WidgetTypeState&) = delete;
  WidgetTypeState& operator=(const WidgetTypeState&) = delete;
  // A widget that outlives the state loses its focus with it, and with that its place among its
  // siblings.
  ~WidgetTypeState() {
    if (focused) focused->OrderKeysChanged(false);
  }
  int32_t lastId = 0;
  GUIObjectPtr focused;
};

int32_t& IdCounter() { return SharedState<WidgetTypeState>::Get().lastId; }

GUIObjectPtr& FocusedWidget() { return SharedState<WidgetTypeState>::Get().focused; }

// The listeners have run when this returns, so callers can read a veto, an acceptance or a
// receiver from the event they get back.
std::shared_ptr<TEventSimple> TriggerNow(StringView trigger, const std::shared_ptr<TData>& data,
                                         const Value& sender, const Value& receiver) {
  auto event = TEventSimple::Create(trigger, data, sender, receiver);
  EventManager().triggerEvent(event.get());
  return event;
}

std::shared_ptr<TData> CoordData(const TGUIobject::VecPtr& coord) {
  auto data = TData::Create();
  data->Add(u"coord", Value(coord));
  return data;
}

std::shared_ptr<TVec2D> MousePosition() { return TVec2D::Create(MouseManager().x, MouseManager().y); }

// Puts child where a stable sort of the list (in order before) with the child appended puts it:
// behind every entry that does not belong after it. The usual new child (no higher z-index than
// its siblings) goes to the end after one comparison.
void InsertInOrder(std::vector<GUIObjectPtr>& list, const GUIObjectPtr& child) {
  const auto belongsBefore = [&](const GUIObjectPtr& entry) {
    return TGUIManager::SortObjects(entry.get(), child.get()) <= 0;
  };
  if (list.empty() || belongsBefore(list.back())) {
    list.push_back(child);
  } else {
    // The binary search relies on the list being in order already, which AddChild checks through
    // _childrenInOrder. If z-index alone decides, a child of 1 joining entries of 1, 1 and 5 lands
    // at index 2: behind its equals, in front of the 5.
    list.insert(std::partition_point(list.begin(), list.end(), belongsBefore), child);
  }
}

void Erase(std::vector<GUIObjectPtr>& list, const TGUIobject* widget) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const GUIObjectPtr& w) { return w.get() == widget; }),
      list.end());
}

}  // namespace

// Ids are counted up before use, so the first widget gets 1. None of the options set here is
// FLAG_DRAGGED, so setOption does not touch the order of a child list.
TGUIobject::TGUIobject() {
  _id = ++IdCounter();
  scale = GUIManager().globalScale;
  for (int32_t option :
       {FLAG_VISIBLE, FLAG_ENABLED, FLAG_CLICKABLE, FLAG_FOCUS_ON_MOUSE_DOWN, FLAG_SORT_ON_ADD_CHILD}) {
    setOption(option, 1);
  }
}

int32_t TGUIobject::LastId() { return IdCounter(); }

std::shared_ptr<TEventSimple> TGUIobject::Fire(StringView trigger, const std::shared_ptr<TData>& eventData,
                                               const Value& receiver) {
  return TriggerNow(trigger, eventData, Value(SelfWidget()), receiver);
}

// A missing position means (0, 0). A missing dimension becomes -1, which the Resize of this class
// takes as "keep the size". An overriding Resize runs here before _limitToState is set, so it must
// not depend on it.
void TGUIobject::CreateBase(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  rect->position->SetXY(position ? position->x : 0, position ? position->y : 0);
  Resize(dimension ? dimension->x : -1, dimension ? dimension->y : -1);
  _limitToState = String(limitState);
}

// Fonts.

int TGUIobject::SetTypeFont(const BitmapFontPtr&) { return 0; }

BitmapFontPtr TGUIobject::GetTypeFont() const { return nullptr; }

int TGUIobject::SetFont(const BitmapFontPtr& font) {
  _font = font;
  return 0;
}

// The widget's own font wins. After that FLAG_FONT_FROM_PARENT decides whether the parent is asked
// before the type's font or after it; the manager's default font is used when there is neither. As
// the parent searches in the same way, a font set high in the tree reaches the widgets below it.
BitmapFontPtr TGUIobject::GetFont() {
  BitmapFontPtr result = _font;
  if (!result) {
    const GUIObjectPtr parent = _parent.lock();
    BitmapFontPtr typeFont = GetTypeFont();
    if (hasOption(FLAG_FONT_FROM_PARENT)) {
      result = parent ? parent->GetFont() : typeFont ? typeFont : GUIManager().GetDefaultFont();
    } else {
      result = typeFont ? typeFont : parent ? parent->GetFont() : GUIManager().GetDefaultFont();
    }
  }
  // The effective font can change without a call on this widget, for example when a parent gets
  // another one. Comparing with the last result notices that here and asks for a new layout; the
  // status test avoids marking the widget twice.
  if (result != _lastFont) {
    _lastFont = result;
    if (!HasStatus(STATUS_APPEARANCE_CHANGED)) SetAppearanceChanged(1);
  }
  return result;
}

// With the manual hover check on, the tooltip depends on being told: Update passes it the widget's
// hover status. A null tooltip takes the present one away.
int TGUIobject::SetTooltip(const std::shared_ptr<TTooltipBase>& tooltip, int followRect) {
  _tooltip = tooltip;
  if (tooltip) {
    if (followRect != 0) tooltip->parentArea = rect;
    tooltip->SetOption(TTooltipBase::OPTION_MANUAL_HOVER_CHECK, 1);
  }
  return 0;
}

int TGUIobject::SetManaged(int managed) {
  if (managed != 0) {
    if (!hasOption(FLAG_MANAGED)) GUIManager().Add(SelfWidget(), 0);
  } else if (hasOption(FLAG_MANAGED)) {
    GUIManager().Remove(SelfWidget());
  }
  return 0;
}

// Takes the widget out of everything that refers to it: listeners, the parent, its children, the
// manager and the focus. The local strong pointer keeps it alive meanwhile, since one of these
// lists may hold the last reference. The focus is dropped directly, without the event that
// setFocusedObject would fire.
int TGUIobject::Remove() {
  const GUIObjectPtr self = SelfWidget();
  EventManager().unregisterListenerByLimit(Value(self), Value(self));
  EventManager().unregisterListenersByLinks(_registeredEventListener);
  _registeredEventListener.clear();
  if (const GUIObjectPtr parent = _parent.lock()) parent->RemoveChild(self);
  if (!_children.empty()) {
    // Each child's Remove calls back into RemoveChild and erases itself from _children, so the
    // loop has to run over a copy.
    const std::vector<GUIObjectPtr> snapshot = _children;
    for (const GUIObjectPtr& child : snapshot) child->Remove();
    _children.clear();
  }
  GUIManager().Remove(self);
  if (FocusedWidget() == self) FocusedWidget().reset();  // the holder would keep the widget
  return 1;
}

int TGUIobject::AddEventListener(const TEventListenerLinkPtr& link) {
  _registeredEventListener.push_back(link);
  return 0;
}

// Tree.

int TGUIobject::HasParent(const TGUIobject* widget) const {
  if (!widget) return 0;
  for (GUIObjectPtr parent = _parent.lock(); parent; parent = parent->_parent.lock()) {
    if (parent.get() == widget) return 1;
  }
  return 0;
}

GUIObjectPtr TGUIobject::GetUppermostParent() {
  GUIObjectPtr top = SelfWidget();
  while (GUIObjectPtr parent = top->_parent.lock()) top = parent;
  return top;
}

// Without a class name this gives the direct parent, or the widget itself at the top of the tree.
// With a name it climbs one level per call and compares the class names themselves, ignoring case,
// so an ancestor of a derived class does not match its base's name.
GUIObjectPtr TGUIobject::GetParent(StringView parentClassName, int strict) {
  const GUIObjectPtr parent = _parent.lock();
  if (parentClassName.empty()) return parent ? parent : SelfWidget();
  if (parent) {
    if (ToLowerText(parent->GetClassName()) == ToLowerText(parentClassName)) return parent;
    return parent->GetParent(parentClassName, 0);
  }
  return strict != 0 ? nullptr : SelfWidget();
}

int TGUIobject::onFinishDrag(TEventBase&) { return 1; }
int TGUIobject::onFinishDrop(TEventBase&) { return 1; }

int TGUIobject::onDrop(TEventBase& event) {
  if (hasOption(FLAG_ACCEPTS_DROP)) event.setAccepted(1);
  return 0;
}

int TGUIobject::onMouseOver(TEventBase&) { return 0; }
int TGUIobject::onSingleClick(TEventBase&) { return 0; }
int TGUIobject::onDoubleClick(TEventBase&) { return 0; }
int TGUIobject::onClick(TEventBase&) { return 0; }
int TGUIobject::onHit(TEventBase&) { return 0; }

int TGUIobject::AddChild(const GUIObjectPtr& child) {
  // A widget cannot hold itself or one of its ancestors: the tree would never end.
  if (!child || child.get() == this || HasParent(child.get())) return 0;
  // This also covers a child that is here already: it is taken out first and then sorted in again,
  // so it cannot be listed twice.
  if (const GUIObjectPtr oldParent = child->_parent.lock()) oldParent->RemoveChild(child);
  // What follows changes only the child's own keys (its parent, its drag), not those of the
  // children listed already.
  const bool inOrder = _childrenInOrder;
  const GUIObjectPtr self = SelfWidget();
  // setParent marks this widget's list as unsorted, which is why inOrder had to be read before.
  child->setParent(self);
  // From now on the parent updates and draws the child. If it stayed in the manager's list too, it
  // would be handled twice per frame.
  GUIManager().Remove(child);
  if (inOrder) {
    InsertInOrder(_children, child);
  } else {
    _children.push_back(child);
    StableListSort(_children, true);
  }
  _childrenInOrder = true;
  // Sorting the manager's lists for each new child costs time; a container that adds many can
  // switch the option off.
  if (hasOption(FLAG_SORT_ON_ADD_CHILD)) GUIManager().SortLists();
  child->onAddAsChild(self);
  return 0;
}

int TGUIobject::DeleteChild(const GUIObjectPtr& child) { return RemoveChild(child); }

// Taking an entry out cannot disturb the order of the rest, so _childrenInOrder stays as it is.
// The child's _parent is not changed here; AddChild sets the new one right after calling this. A
// null or unknown child is ignored and its hook is not called.
int TGUIobject::RemoveChild(const GUIObjectPtr& child) {
  if (!child) return 0;
  const auto found = std::find(_children.begin(), _children.end(), child);
  if (found == _children.end()) return 0;
  _children.erase(found);
  child->onRemoveAsChild(SelfWidget());
  return 0;
}

GUIObjectPtr TGUIobject::GetChildAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_children.size())) return nullptr;
  return _children[static_cast<std::size_t>(index)];
}

std::vector<GUIObjectPtr> TGUIobject::ChildrenReversed() const {
  return {_children.rbegin(), _children.rend()};
}

// Goes through the drawing order backwards, so that the child drawn last, on top, gets the mouse
// first. The copy keeps the children alive and the walk valid when an update adds or removes some.
int TGUIobject::UpdateChildren() {
  if (_children.empty() || hasOption(FLAG_NO_CHILD_UPDATE)) return 0;
  const std::vector<GUIObjectPtr> snapshot = _children;
  for (auto child = snapshot.rbegin(); child != snapshot.rend(); ++child) (*child)->Update();
  return 0;
}

int TGUIobject::onAddAsChild(const GUIObjectPtr&) { return 0; }
int TGUIobject::onRemoveAsChild(const GUIObjectPtr&) { return 0; }

// A result of 1 means that a drawing state was pushed and has to be taken back with ResetViewport.
// An empty area gives 0 and pushes nothing, so the caller must not reset in that case.
int TGUIobject::RestrictContentViewport() {
  const auto r = GetContentScreenRect();
  if (!(r->GetW() > 0 && r->GetH() > 0)) return 0;
  GUIManager().RestrictViewport(TruncToInt(r->GetX()), TruncToInt(r->GetY()), TruncToInt(r->GetW()),
                                TruncToInt(r->GetH()));
  return 1;
}

// Uses the rectangle already clipped by the parents, so a nested widget does not open an area that
// its parent cuts off. As above, ResetViewport belongs to a result of 1.
int TGUIobject::RestrictViewport() {
  const auto r = GetScreenRect();
  if (!r || !(r->GetW() > 0 && r->GetH() > 0)) return 0;
  GUIManager().RestrictViewport(TruncToInt(r->GetX()), TruncToInt(r->GetY()), TruncToInt(r->GetW()),
                                TruncToInt(r->GetH()));
  return 1;
}

int TGUIobject::ResetViewport() { return GUIManager().ResetViewport(); }

// Focus.

int TGUIobject::setFocusedObject(const GUIObjectPtr& widget) {
  // The old widget still has the focus while its removal event and hook run, and the new one has
  // it by the time setFocus is called. Both are then marked, because the focus counts in the
  // drawing order. Null clears the focus; naming the focused widget again fires the set event once
  // more but no removal.
  const GUIObjectPtr previous = FocusedWidget();
  if (widget != previous && previous) {
    TriggerNow(GUIObjectEvent::kOnRemoveFocus, nullptr, Value(previous), Value(widget));
    previous->removeFocus();
  }
  if (widget) TriggerNow(GUIObjectEvent::kOnSetFocus, nullptr, Value(widget), Value(previous));
  FocusedWidget() = widget;
  if (previous) previous->OrderKeysChanged(false);
  if (widget) widget->OrderKeysChanged(false);
  if (widget) widget->setFocus();
  GUIManager().SortLists();
  return 0;
}

GUIObjectPtr TGUIobject::getFocusedObject() { return FocusedWidget(); }

int TGUIobject::hasFocus() const { return FocusedWidget().get() == this ? 1 : 0; }
int TGUIobject::setFocus() { return 1; }
int TGUIobject::removeFocus() { return 1; }

int TGUIobject::SetValue(StringView text) {
  value = String(text);
  return 0;
}

// Options and status.

int TGUIobject::setOption(int32_t option, int enable) {
  const int32_t before = _flags;
  // Several bits may be passed at once. The exclusive or below finds the bits that really changed,
  // so setting FLAG_DRAGGED on a widget that is dragged already does not force a new sort.
  _flags = enable != 0 ? (_flags | option) : (_flags & ~option);
  if (((before ^ _flags) & FLAG_DRAGGED) != 0) OrderKeysChanged(false);
  return 0;
}

int TGUIobject::SetStatus(int32_t status, int enable) {
  _status = enable != 0 ? (_status | status) : (_status & ~status);
  return 0;
}

int TGUIobject::SetHovered(int on) { return SetStatus(STATUS_HOVERED, on); }

// The hook and its event come before the status bit changes, so a listener of the selection still
// finds the old IsSelected. Asking for the present status fires nothing.
int TGUIobject::SetSelected(int on) {
  if ((on != 0) == (IsSelected() != 0)) return 1;
  if (on != 0) {
    onSelect();
  } else {
    onDeselect();
  }
  SetStatus(STATUS_SELECTED, on);
  return 1;
}

// Marking spreads to the parent and the children, and from them onwards to relatives not yet
// marked. The widget's own bit is set before that, which stops the recursion from coming back.
// Clearing concerns this widget alone.
int TGUIobject::SetAppearanceChanged(int on) {
  SetStatus(STATUS_APPEARANCE_CHANGED, on);
  // Erasing first keeps the widget from being listed twice when it is marked again, and is the
  // whole clean-up when the mark is cleared.
  Erase(GUIManager().elementsWithChangedAppearance, this);
  if (on != 1) return 0;
  // The own bits: a container that reports its parts' changes as its own must still be marked.
  if (const GUIObjectPtr parent = _parent.lock(); parent && !parent->HasStatus(STATUS_APPEARANCE_CHANGED)) {
    parent->SetAppearanceChanged(1);
  }
  const std::vector<GUIObjectPtr> children = _children;
  for (const GUIObjectPtr& child : children) {
    if (!child->HasStatus(STATUS_APPEARANCE_CHANGED)) child->SetAppearanceChanged(1);
  }
  GUIManager().elementsWithChangedAppearance.push_back(SelfWidget());
  return 0;
}

int TGUIobject::onStatusAppearanceChange() { return 0; }

int TGUIobject::onSelect() {
  Fire(GUIObjectEvent::kOnSelect);
  return 0;
}

int TGUIobject::onDeselect() {
  Fire(GUIObjectEvent::kOnDeselect);
  return 0;
}

int TGUIobject::Show() { return setOption(FLAG_VISIBLE, 1); }
int TGUIobject::Hide() { return setOption(FLAG_VISIBLE, 0); }

int TGUIobject::enable() {
  if (!IsEnabled()) setOption(FLAG_ENABLED, 1);
  return 0;
}

// Update returns at once for a disabled widget and could no longer end a hover or a click, so
// these are cleared here.
int TGUIobject::disable() {
  if (!IsEnabled()) return 0;
  setOption(FLAG_ENABLED, 0);
  mouseIsClicked = nullptr;
  if (IsHovered()) SetHovered(0);
  SetState();
  if (hasFocus()) removeFocus();
  return 0;
}

// Geometry.

int TGUIobject::Resize(float w, float h) {
  // A size of 0 or less leaves that side unchanged. Resize(0, 0) is therefore how callers ask an
  // overriding class for a new layout without changing the size, as SetPadding does.
  if (w > 0) rect->dimension->x = w;
  if (h > 0) rect->dimension->y = h;
  return 0;
}

int TGUIobject::onParentResize() { return 0; }

int TGUIobject::SetPosition(float x, float y) {
  rect->position->SetXY(x, y);
  return 0;
}

int TGUIobject::Move(float dx, float dy) {
  rect->position->AddXY(dx, dy);
  return 0;
}

int TGUIobject::SetHandlePosition(float x, float y) {
  handlePosition = TVec2D::Create(x, y);
  return 0;
}

int TGUIobject::SetContentPosition(float x, float y) {
  contentPosition = TVec2D::Create(x, y);
  return 0;
}

// Two values are relative: 0 means one above the parent and -1 means level with it. Under a parent
// at 10000 a child with 0 gets 10001 and its own child with 0 gets 10002, while -1 gives 10000.
// Without a parent they stand for 0 and -1 themselves.
int TGUIobject::GetZIndex() const {
  if (zIndex != 0 && zIndex != -1) return zIndex;
  const GUIObjectPtr parent = _parent.lock();
  if (zIndex == 0) return parent ? parent->GetZIndex() + 1 : 0;
  return parent ? parent->GetZIndex() : -1;
}

// Descendants may derive their z-index from this one, so their lists are marked too.
int TGUIobject::SetZIndex(int z) {
  zIndex = z;
  OrderKeysChanged(true);
  GUIManager().SortLists();
  return 0;
}

// Marks lists without sorting them; AddChild does the sorting later. The parent's list is marked
// in either case, and with subtree also the lists from this widget downwards, using a stack of its
// own instead of recursion. The raw pointers hold because nothing in the loop changes the tree.
void TGUIobject::OrderKeysChanged(bool subtree) {
  if (const GUIObjectPtr parent = _parent.lock()) parent->_childrenInOrder = false;
  if (!subtree) return;
  std::vector<TGUIobject*> pending{this};
  while (!pending.empty()) {
    TGUIobject* widget = pending.back();
    pending.pop_back();
    widget->_childrenInOrder = false;
    for (const GUIObjectPtr& child : widget->_children) pending.push_back(child.get());
  }
}

// The state is kept with a leading dot, so "hover" becomes ".hover", while an empty state stays
// empty without one.
int TGUIobject::SetState(StringView newState, int) {
  state = newState.empty() ? String() : u"." + String(newState);
  return 0;
}

// The rectangle serves as four side widths here, not as a place and a size. The Resize call lets
// the content be laid out within the new padding.
int TGUIobject::SetPadding(float top, float left, float bottom, float right) {
  if (_padding) {
    _padding->setTLBR(top, left, bottom, right);
  } else {
    _padding = TRectangle::Create(top, left, bottom, right);
  }
  Resize(0, 0);
  return 0;
}

std::shared_ptr<TRectangle> TGUIobject::GetPadding() {
  if (!_padding) _padding = TRectangle::Create(0, 0, 0, 0);
  return _padding;
}

// Sets the upward link alone; the parent's _children are AddChild's business. The subtree is
// marked as well, since z-indexes derived from the parent may change with it.
int TGUIobject::setParent(const GUIObjectPtr& parent) {
  OrderKeysChanged(true);  // the lists of the old parent, which may still hold this widget
  _parent = parent;
  OrderKeysChanged(false);
  return 0;
}

// Asking has a side effect: a click remembered from before the widget lost FLAG_ENABLED is
// forgotten here.
int TGUIobject::isClicked() {
  if (!hasOption(FLAG_ENABLED)) mouseIsClicked = nullptr;
  return mouseIsClicked ? 1 : 0;
}

int TGUIobject::SetLimitToState(StringView limit) {
  _limitToState = String(limit);
  return 0;
}

// The nearest limit on the way up counts, so a limit on a window holds for its children unless
// they set their own. Empty means that no ancestor has one either.
String TGUIobject::GetLimitToState() const {
  if (!_limitToState.empty()) return _limitToState;
  const GUIObjectPtr parent = _parent.lock();
  return parent ? parent->GetLimitToState() : String();
}

// The alphas multiply up to the top: 0.5 inside a parent of 0.5 shows at 0.25.
float TGUIobject::GetScreenAlpha() const {
  const GUIObjectPtr parent = _parent.lock();
  return parent ? alpha * parent->GetScreenAlpha() : alpha;
}

float TGUIobject::GetScreenWidth() const { return rect->GetW(); }
float TGUIobject::GetScreenHeight() const { return rect->GetH(); }
TGUIobject::VecPtr TGUIobject::GetScreenPos() const { return TVec2D::Create(GetScreenX(), GetScreenY()); }

float TGUIobject::ScreenPosition(bool vertical) const {
  // A dragged widget follows the mouse and ignores its parent. FLAG_IGNORE_DRAG_POSITION switches
  // back to the resting place, which DrawGhost needs.
  if (isDragged() && !hasOption(FLAG_IGNORE_DRAG_POSITION)) {
    const TMouseManager& mouse = MouseManager();
    // For example the third dragged widget has place 2: at 40 x 20, without a handle and with the
    // mouse at (100, 100), it stands at x 100 - 20 + 10 = 90 and y 100 - 10 + 14 = 104.
    const auto place = static_cast<float>(GUIManager().GetDraggedNumber(this));
    // Several dragged widgets fan out by 5 to the right and 7 down per place.
    if (vertical)
      return handle ? mouse.y - handle->y / 2 + place * 7 : mouse.y - GetScreenHeight() / 2 + place * 7;
    return handle ? mouse.x - handle->x + place * 5 : mouse.x - GetScreenWidth() / 2 + place * 5;
  }
  const GUIObjectPtr parent = _parent.lock();
  if (!parent) return vertical ? rect->GetY() : rect->GetX();
  // The callback gives the parent's origin in the form asked for: the corner of its content area
  // when padded, otherwise its outer corner. Both climb the tree in turn, so the result is in
  // screen coordinates.
  return PlacedScreenPosition(vertical, [&](bool padded) {
    if (padded) return vertical ? parent->GetContentScreenY() : parent->GetContentScreenX();
    return vertical ? parent->GetScreenY() : parent->GetScreenX();
  });
}

float TGUIobject::GetScreenX() const { return ScreenPosition(false); }
float TGUIobject::GetScreenY() const { return ScreenPosition(true); }
float TGUIobject::GetScreenX2() const { return GetScreenX() + GetScreenWidth(); }
float TGUIobject::GetScreenY2() const { return GetScreenY() + GetScreenHeight(); }
int TGUIobject::GetX() const { return TruncToInt(rect->GetX()); }
int TGUIobject::GetY() const { return TruncToInt(rect->GetY()); }
int TGUIobject::GetWidth() const { return TruncToInt(rect->GetW()); }
int TGUIobject::GetHeight() const { return TruncToInt(rect->GetH()); }

// LayoutPadding may fetch and cache a sprite, which leaves the widget's geometry as it is.
float TGUIobject::PaddingSide(float (TRectangle::*side)() const) const {
  const TRectangle* padding = const_cast<TGUIobject*>(this)->LayoutPadding();
  return padding ? (padding->*side)() : 0;
}
float TGUIobject::PaddingTop() const { return PaddingSide(&TRectangle::GetTop); }
float TGUIobject::PaddingLeft() const { return PaddingSide(&TRectangle::GetLeft); }
float TGUIobject::PaddingBottom() const { return PaddingSide(&TRectangle::GetBottom); }
float TGUIobject::PaddingRight() const { return PaddingSide(&TRectangle::GetRight); }

float TGUIobject::GetContentX() const { return PaddingLeft(); }
float TGUIobject::GetContentY() const { return PaddingTop(); }
// Starts from the width cut to a whole number, unlike GetContentScreenWidth: a width of 100.7 with
// 10 of padding on both sides gives 80 here and 80.7 there.
float TGUIobject::GetContentWidth() const {
  return static_cast<float>(GetWidth()) - (PaddingLeft() + PaddingRight());
}
float TGUIobject::GetContentHeight(int) const {
  return static_cast<float>(GetHeight()) - (PaddingTop() + PaddingBottom());
}
float TGUIobject::GetContentScreenX() const { return GetScreenX() + PaddingLeft(); }
float TGUIobject::GetContentScreenY() const { return GetScreenY() + PaddingTop(); }
float TGUIobject::GetContentScreenWidth() const {
  return GetScreenWidth() - (PaddingLeft() + PaddingRight());
}
float TGUIobject::GetContentScreenHeight() const {
  return GetScreenHeight() - (PaddingTop() + PaddingBottom());
}

int TGUIobject::SetHandle(const VecPtr& grip) {
  handle = grip;
  return 0;
}

std::shared_ptr<TRectangle> TGUIobject::GetContentScreenRect() const {
  return TRectangle::Create(GetContentScreenX(), GetContentScreenY(), GetContentScreenWidth(),
                            GetContentScreenHeight());
}

std::shared_ptr<TRectangle> TGUIobject::GetScreenRect() const {
  auto own = [this] {
    return TRectangle::Create(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
  };
  // Clipping goes up the tree, because the parent's rectangle has been clipped by its own parents.
  // A child of 50 x 50 at (80, 80) in a parent of 100 x 100 at the origin leaves (80, 80, 20, 20).
  // Dragged widgets and those with FLAG_IGNORE_PARENT_LIMITS keep their full rectangle.
  if (isDragged() || hasOption(FLAG_IGNORE_PARENT_LIMITS)) return own();
  const GUIObjectPtr parent = _parent.lock();
  if (!parent) {
    if (rect) return rect->Copy();
    GetConsole().WriteLine(u"NO SELF RECT");
    return nullptr;
  }
  const auto parentRect = parent->GetScreenRect();
  // The negative size marks an empty area, which RestrictViewport turns down.
  if (!parentRect) return TRectangle::Create(0, 0, -1, -1);
  auto ownRect = own();
  auto clipped = parentRect->IntersectRect(*ownRect);
  if (!clipped) return ownRect;
  clipped->SetXY(std::max(clipped->GetX(), ownRect->GetX()), std::max(clipped->GetY(), ownRect->GetY()));
  return clipped;
}

// Drawing.

int TGUIobject::Draw() {
  // Draws background, content, children and overlay, in that order, so the overlay lies on top.
  // Each step can be replaced by its own function, while _customDraw replaces all four. The
  // enabled status is read once at the start, so that the alpha is restored even if drawing code
  // changes the status.
  if (!IsVisible()) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  const bool enabled = IsEnabled() != 0;
  if (!enabled) layer.SetAlpha(0.5f * oldAlpha);
  if (_customDraw) {
    _customDraw(*this);
  } else {
    _customDrawBackground ? _customDrawBackground(*this) : DrawBackground();
    _customDrawContent ? _customDrawContent(*this) : DrawContent();
    _customDrawChildren ? _customDrawChildren(*this) : DrawChildren();
    _customDrawOverlay ? _customDrawOverlay(*this) : DrawOverlay();
  }
  if (!enabled) layer.SetAlpha(oldAlpha);
  // Managed widgets get their tooltips drawn by the manager, above all widgets.
  if (_tooltip && !hasOption(FLAG_MANAGED) && !isDragged()) _tooltip->Render(0, 0);
  return 0;
}

int TGUIobject::DrawBackground() { return 0; }
int TGUIobject::DrawOverlay() { return 0; }

// Shows the widget at its resting place in half strength while the dragged one follows the mouse.
// Both flags must be cleared afterwards, or the widget would stop following the mouse.
int TGUIobject::DrawGhost() {
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  setOption(FLAG_IGNORE_DRAG_POSITION | FLAG_DRAWING_GHOST, 1);
  layer.SetAlpha(0.5f * oldAlpha);
  Draw();
  layer.SetAlpha(oldAlpha);
  setOption(FLAG_IGNORE_DRAG_POSITION | FLAG_DRAWING_GHOST, 0);
  return 0;
}

// A disabled child is dimmed here and once more in its own Draw: from 1.0 to 0.5 and then to 0.25.
// Doubling at the end restores the value on condition that the child leaves the layer's alpha as
// it found it.
void TGUIobject::DrawChild(TGUIobject& child) {
  DrawingLayer& layer = GetDrawingLayer();
  if (child.IsEnabled()) {
    child.Draw();
    return;
  }
  layer.SetAlpha(layer.GetAlpha() * 0.5f);
  child.Draw();
  layer.SetAlpha(layer.GetAlpha() * 2.0f);
}

int TGUIobject::DrawChildren() { return DrawChildrenExcept(nullptr); }

int TGUIobject::DrawChildrenExcept(const std::function<bool(const TGUIobject&)>& showsNothing) {
  if (_children.empty() || !IsVisible()) return 0;
  // By index, so that a child's drawing code that changes the list cannot invalidate the walk.
  for (std::size_t i = 0; i < _children.size(); ++i) {
    const TGUIobject& next = *_children[i];
    // A dragged child passes this test even when it is hidden or shows nothing, because its ghost
    // still has to be drawn.
    if (!next.isDragged() && (!next.IsVisible() || (showsNothing && showsNothing(next)))) continue;
    // The copy keeps the child alive if its drawing code takes it out of the list.
    const GUIObjectPtr child = _children[i];
    if (child->isDragged()) child->DrawGhost();
    if (child->isDragged() || !child->IsVisible()) continue;
    DrawChild(*child);
  }
  return 0;
}

// A point counts if it also lies in the parents, so parts that stick out of a container cannot be
// hit. A dragged widget floats freely and is tested by its own rectangle alone.
int TGUIobject::containsXY(float x, float y) {
  if (!isDragged()) {
    const GUIObjectPtr parent = _parent.lock();
    if (parent && !parent->containsXY(x, y)) return 0;
  }
  const auto screenRect = GetScreenRect();
  return screenRect && screenRect->ContainsXY(x, y) ? 1 : 0;
}

// The per-frame update.

std::shared_ptr<TData> TGUIobject::ButtonData(int button) const {
  auto eventData = TData::Create();
  eventData->AddNumber(u"button", button);
  eventData->Add(u"coord", Value(MousePosition()));
  return eventData;
}

int TGUIobject::Update() {
  // The children come first, so that a button inside a panel takes a press or a click before the
  // panel is asked. A disabled widget stops here and does not update its children either.
  if (!IsEnabled()) return 0;
  UpdateChildren();
  // This stands before the mouse test, so layouts keep up while the mouse is ignored. The mark is
  // cleared after the hook, which also drops a mark that the hook itself sets on this widget.
  if (IsAppearanceChanged()) {
    onStatusAppearanceChange();
    SetAppearanceChanged(0);
  }
  TGUIManager& gui = GUIManager();
  if (gui._ignoreMouse != 0) return 0;
  // The entry is 0 when the left button is up, and also when a widget updated earlier in this
  // frame has taken the press. In both cases this widget no longer counts as pressed.
  if (gui.UpdateState_mouseButtonDown[1] == 0) {
    mouseIsDown = nullptr;
    SetState();
  }
  TMouseManager& mouse = MouseManager();
  // While a click is reported, the click goes to the widget clicked, wherever the mouse is now.
  auto testPoint = MousePosition();
  const auto clickPosition = mouse.GetClickPosition(1);
  if ((mouse.isClicked(1) || mouse.GetClicks(1) > 0) && clickPosition) testPoint = clickPosition->Copy();
  const bool over = containsXY(testPoint->x, testPoint->y) != 0;
  // As long as something is dragged, other widgets do not react to presses, hover or clicks.
  // UpdateMouseOver is called first in the condition, so they still lose their hover when the
  // mouse leaves.
  if (UpdateMouseOver(over) && (gui.GetDraggedCount() == 0 || isDragged())) {
    UpdatePress(*testPoint);
    UpdateHoverAndClicks();
  }
  // Also when the mouse has left: the tooltip must learn that its widget is no longer hovered.
  if (_tooltip && !hasOption(FLAG_MANAGED) && !isDragged()) {
    _tooltip->SetOption(TTooltipBase::OPTION_MANUALLY_HOVERED, IsHovered());
    _tooltip->Update();
  }
  return 0;
}

// Leaving the widget ends its hover; the wheel goes to the widget under the mouse. False when the
// update of this widget ends here.
bool TGUIobject::UpdateMouseOver(bool over) {
  if (!over && !isDragged()) {
    mouseIsClicked = nullptr;
    SetHovered(0);
    SetState();
    return false;
  }
  TGUIManager& gui = GUIManager();
  // Children have had their turn by now, so the wheel reaches the innermost widget first.
  // Accepting the event sets the movement to 0; if nobody accepts it, the parent and the widgets
  // below are asked as well.
  if (over && gui.UpdateState_mouseScrollwheelMovement != 0) {
    auto eventData = TData::Create();
    eventData->AddNumber(u"value", gui.UpdateState_mouseScrollwheelMovement);
    eventData->Add(u"coord", Value(MousePosition()));
    if (Fire(GUIObjectEvent::kOnScrollwheel, eventData)->isAccepted())
      gui.UpdateState_mouseScrollwheelMovement = 0;
  }
  return true;
}

void TGUIobject::UpdatePress(const TVec2D& testPoint) {
  TGUIManager& gui = GUIManager();
  if (!IsClickable() || gui.UpdateState_mouseButtonDown[1] == 0 || !hasOption(FLAG_ENABLED)) return;
  // The button stays down over many frames, but the focus and the place of the press are taken in
  // the first one alone. mouseIsDown stays set until Update finds the button released or the press
  // taken by another widget.
  if (!mouseIsDown) {
    if (hasOption(FLAG_FOCUS_ON_MOUSE_DOWN)) gui.SetFocus(SelfWidget());
    mouseIsDown = testPoint.Copy();
  }
  // No later widget of this frame sees the press.
  gui.UpdateState_mouseButtonDown[1] = 0;
  gui.UpdateState_mouseButtonHit[1] = 0;
}

void TGUIobject::UpdateHoverAndClicks() {
  TGUIManager& gui = GUIManager();
  // The first widget to get this far in a frame is the hovered one and shuts out those updated
  // later. A dragged widget does not claim that place, which lets further dragged widgets run
  // through here too.
  if (gui.UpdateState_foundHoverObject || !hasOption(FLAG_ENABLED)) return;
  if (!isDragged()) {
    // The hover bit stays set until the mouse leaves, so the enter event comes once per visit,
    // whereas the mouse-over event below comes in each frame.
    if (!IsHovered()) {
      Fire(GUIObjectEvent::kOnMouseEnter);
      SetHovered(1);
    }
    gui.UpdateState_foundHoverObject = SelfWidget();
  }
  auto overData = TData::Create();
  overData->Add(u"coord", Value(MousePosition()));
  auto over = TEventSimple::Create(GUIObjectEvent::kOnMouseOver, overData, Value(SelfWidget()));
  // The widget's own hook runs before the listeners and gets the same event object, so they see
  // what it has changed there.
  onMouseOver(*over);
  EventManager().triggerEvent(over.get());
  // Repeated in each frame while the widget is held down, not just at the moment of the press.
  if (mouseIsDown) {
    SetState(u"active");
    auto downData = TData::Create();
    downData->AddNumber(u"button", 1);
    Fire(GUIObjectEvent::kOnMouseDown, downData);
  } else {
    SetState(u"hover");
  }
  if (!IsClickable()) return;
  UpdateRightClick();
  UpdateLeftClick();
}

// A right click, or a long left click, is one OnClick with button 2.
void TGUIobject::UpdateRightClick() {
  TGUIManager& gui = GUIManager();
  TMouseManager& mouse = MouseManager();
  const bool longClick = mouse.isLongClicked(1) != 0;
  // One widget per frame can take this click; entry 1 of the found widgets records it. The
  // listeners get button 2 in both cases, so a long left click looks like a right click to them.
  if (!(mouse.isClicked(2) || longClick) || gui.UpdateState_foundHitObject[1]) return;
  auto click = TEventSimple::Create(GUIObjectEvent::kOnClick, ButtonData(2), Value(SelfWidget()));
  onClick(*click);
  EventManager().triggerEvent(click.get());
  // Strikes out the physical button that was used: the left one for a long click, otherwise the
  // right one.
  gui.UpdateState_mouseButtonHit[longClick ? 1 : 2] = 0;
  gui.UpdateState_foundHitObject[1] = SelfWidget();
}

void TGUIobject::UpdateLeftClick() {
  TGUIManager& gui = GUIManager();
  TMouseManager& mouse = MouseManager();
  // A long left click has been reported as a right click already and must not count a second time.
  // Entry 0 keeps widgets updated later from handling the same click.
  if (gui.UpdateState_foundHitObject[0] || mouse.isLongClicked(1)) return;
  bool handled = false;
  auto run = [this](StringView trigger, int (TGUIobject::*hook)(TEventBase&)) {
    auto event = TEventSimple::Create(trigger, ButtonData(1), Value(SelfWidget()));
    (this->*hook)(*event);
    EventManager().triggerEvent(event.get());
  };
  // A hit is the moment the button goes down and a click is reported separately below, so both
  // events may come in one frame. Either of them marks the widget as the one that handled the left
  // button.
  if (mouse.isHit(1)) {
    run(GUIObjectEvent::kOnHit, &TGUIobject::onHit);
    handled = true;
  }
  if (mouse.isClicked(1) || mouse.GetClicks(1) > 0) {
    // Remembers the place, which is what makes isClicked answer 1 until the mouse leaves or the
    // widget is disabled.
    mouseIsClicked = mouse.GetClickPosition(1);
    // One event per click is sent, tested from the most specific kind to the least: double,
    // single, and the plain click when the mouse manager reports neither.
    if (mouse.isDoubleClicked(1, 1)) {
      run(GUIObjectEvent::kOnDoubleClick, &TGUIobject::onDoubleClick);
    } else if (mouse.isSingleClicked(1)) {
      run(GUIObjectEvent::kOnSingleClick, &TGUIobject::onSingleClick);
    } else {
      run(GUIObjectEvent::kOnClick, &TGUIobject::onClick);
    }
    // Code updated after the GUI no longer sees this click.
    mouse.ResetClicked(1);
    handled = true;
  }
  if (handled) {
    gui.UpdateState_mouseButtonHit[1] = 0;
    gui.UpdateState_foundHitObject[0] = SelfWidget();
  }
}

// Drag and drop.

int TGUIobject::drag(const VecPtr& coord) {
  // The screen position is saved before dragging starts, because afterwards GetScreenX and
  // GetScreenY follow the mouse. Either of the two events can still veto; the widget joins the
  // dragged ones when both have passed, and that is when the result is 1.
  if (!isDragable() || isDragged()) return 0;
  positionBackup = TVec2D::Create(GetScreenX(), GetScreenY());
  const auto eventData = CoordData(coord);
  if (Fire(GUIObjectEvent::kOnTryDrag, eventData)->isVeto()) return 0;
  if (Fire(GUIObjectEvent::kOnDrag, eventData)->isVeto()) return 0;
  GUIManager().AddDragged(SelfWidget());
  GUIManager().SortLists();
  onFinishDrag(*Fire(GUIObjectEvent::kOnFinishDrag, eventData));
  return 1;
}

// Drops at the place saved by drag, whatever the drop listeners say. Gives 0 if the widget has
// never been dragged.
int TGUIobject::dropBackToOrigin() {
  if (!positionBackup) return 0;
  drop(positionBackup, 1);
  return 1;
}

int TGUIobject::drop(const VecPtr& coord, int force) {
  if (!isDragged()) return 0;
  // An x of -1 stands for the present mouse position; a null coordinate is passed on as it is.
  const VecPtr at = coord && coord->x == -1 ? MousePosition() : coord;
  if (Fire(GUIObjectEvent::kOnTryDrop, CoordData(at))->isVeto()) return 0;
  // The manager's listener looks for the target during this event, and the receiver found there is
  // handed on to the failed or finished event. With force set, a veto here is ignored, but one on
  // the try event above still ends the drop.
  const auto dropEvent = Fire(GUIObjectEvent::kOnDrop, CoordData(at));
  if (force == 0 && dropEvent->isVeto()) {
    Fire(GUIObjectEvent::kOnDropFailed, CoordData(at), dropEvent->GetReceiver());
    return 0;
  }
  // Until this line the widget counts as dragged, so listeners of the drop still find it at the
  // mouse. After a veto it simply stays in the dragged list.
  GUIManager().RemoveDragged(SelfWidget());
  GUIManager().SortLists();
  onFinishDrop(*Fire(GUIObjectEvent::kOnFinishDrop, CoordData(at), dropEvent->GetReceiver()));
  return 1;
}

// The text is dark under the mouse (50), lighter otherwise (100) and lightest when disabled (150),
// which overrides the hover. Null means that no font was found and nothing was drawn.
std::shared_ptr<TVec2D> TGUIobject::DrawBaseFormText(StringView text, float x, float y) {
  int grey = IsHovered() ? 50 : 100;
  if (!IsEnabled()) grey = 150;
  const BitmapFontPtr font = GetFont();
  if (!font) return nullptr;
  return font->drawStyled(text, x, y, std::make_shared<TColor>(grey, grey, grey, 1.0f),
                          TBitmapFont::STYLE_EMBOSS, 1, 0.5f);
}

// Keystrokes to text.

namespace {

// Whether position stands between the two halves of a surrogate pair.
bool SplitsPair(StringView text, int position) {
  // In a letter followed by one surrogate pair, three units in all, position 2 is the one that
  // splits.
  return position > 0 && SplitsSurrogatePair(text, static_cast<std::size_t>(position));
}

// The typed units of this frame without unpaired surrogate halves.
String WholeCharacters(const String& typed) {
  String kept;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char16_t c = typed[i];
    // Both halves of a pair must have arrived in the same frame to be kept. The increment inside
    // substr skips the second half, which the loop would otherwise meet as an unpaired one and
    // drop.
    if (IsHighSurrogate(c) && i + 1 < typed.size() && IsLowSurrogate(typed[i + 1])) {
      kept += typed.substr(i++, 2);
    } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      kept += c;
    }
  }
  return kept;
}

// The characters at which ctrl + left and ctrl + right stop.
bool IsWordStop(char16_t c) {
  return c == u' ' || c == u'.' || c == u',' || c == u';' || c == u'[' || c == u']';
}

bool KeyHeld(int left, int right) { return KeyManager().isDown(left) || KeyManager().isDown(right); }

// Stops in front of the separator: in "ab cd" the cursor goes from 5 to 2. If there is no
// separator further left, it stays where it is.
int WordStopLeft(const String& text, int cursor) {
  for (int i = cursor - 1; i >= 0; --i) {
    if (IsWordStop(text[static_cast<std::size_t>(i)])) return i;
  }
  return cursor;
}

// Stops behind the separator: in "ab cd" the cursor goes from 0 to 3. The search starts one unit
// after the cursor, and without a separator the cursor stays.
int WordStopRight(const String& text, int cursor) {
  for (int i = cursor + 1; i < static_cast<int>(text.size()); ++i) {
    if (IsWordStop(text[static_cast<std::size_t>(i)])) return i + 1;
  }
  return cursor;
}

// One editing key; false for Escape.
bool ApplyEditingKey(int key, String& text, int& cursor) {
  const int length = static_cast<int>(text.size());
  const bool ctrl = KeyHeld(Key::kLeftCtrl, Key::kRightCtrl);
  switch (key) {
    case Key::kBackspace:
      if (cursor >= 1) {
        // Goes back by a whole character, so that a surrogate pair is erased as one and no half
        // remains.
        const int start = PreviousCharacter(text, cursor);
        text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(cursor - start));
        cursor = start;
      }
      break;
    case Key::kDelete:
    case Key::kDeleteCharacter:
      // Erases behind the cursor, which therefore keeps its place.
      if (cursor < length) {
        text.erase(static_cast<std::size_t>(cursor),
                   static_cast<std::size_t>(NextCharacter(text, cursor) - cursor));
      }
      break;
    case Key::kEnd:
      cursor = length;
      break;
    case Key::kHome:
      cursor = 0;
      break;
    case Key::kLeft:
      cursor = ctrl ? std::max(0, WordStopLeft(text, cursor)) : PreviousCharacter(text, cursor);
      break;
    case Key::kRight:
      cursor = ctrl ? WordStopRight(text, cursor) : NextCharacter(text, cursor);
      break;
    case Key::kEscape:
      return false;
    default:
      break;
  }
  return true;
}

// Characters the key presses themselves put into the queue; their keys are handled above.
bool IsKeyPressCharacter(int c) {
  return c == Key::kBackspace || c == Key::kEscape || c == Key::kDeleteCharacter;
}

}  // namespace

// Steps over a surrogate pair as one: in a letter followed by a pair, position 1 leads to 3. A
// negative position counts as 0, and the end stays the end.
int NextCharacter(StringView text, int position) {
  const int length = static_cast<int>(text.size());
  if (position >= length) return length;
  const int next = std::max(0, position) + 1;
  return SplitsPair(text, next) ? next + 1 : next;
}

// The way back, from 3 to 1 in the same text. A position beyond the text is first pulled to its
// end.
int PreviousCharacter(StringView text, int position) {
  if (position <= 0) return 0;
  const int previous = std::min(position, static_cast<int>(text.size())) - 1;
  return SplitsPair(text, previous) ? previous - 1 : previous;
}

// Brings a position from outside into the text and off the middle of a pair, moving back: 2
// becomes 1 there.
int CharacterBoundary(StringView text, int position) {
  position = std::clamp(position, 0, static_cast<int>(text.size()));
  return SplitsPair(text, position) ? position - 1 : position;
}

// Two characters of that text take three units. If the text has fewer characters than asked for,
// its full length is the answer.
int UnitsOfCharacters(StringView text, int count) {
  int units = 0;
  for (int i = 0; i < count && units < static_cast<int>(text.size()); ++i) units = NextCharacter(text, units);
  return units;
}

// The cursor counts UTF-16 units, and -1 puts it at the end. Other values are first moved to a
// character boundary, so that the edits below cannot cut a pair in two. The result is 0 for Escape
// and 1 otherwise, even if nothing was typed.
int TGUIobject::ConvertKeystrokesToText(String& text, int& cursor, int ignoreEnter) {
  const int length = static_cast<int>(text.size());
  cursor = cursor == -1 ? length : CharacterBoundary(text, cursor);
  bool edited = false;
  // Several keys can act in one frame, in the order of this list. Escape comes last, so edits by
  // the keys before it are already in the text when 0 is returned; a caller that wants to cancel
  // has to keep the old text itself.
  for (int key : {Key::kBackspace, Key::kDelete, Key::kDeleteCharacter, Key::kHome, Key::kEnd, Key::kLeft,
                  Key::kRight, Key::kEscape}) {
    if (!KeyWrapper().pressedKey(key, -1)) continue;
    edited = true;
    if (!ApplyEditingKey(key, text, cursor)) return 0;
  }
  // In a frame with an editing key the character queue is not read.
  if (edited) return 1;
  PolledInput& input = GetPolledInput();
  String typed;
  // Reads until the queue is empty, since more than one character can arrive in a frame.
  for (int c = input.GetChar(); c > 0; c = input.GetChar()) {
    if (IsKeyPressCharacter(c) || (c == Key::kEnter && ignoreEnter != 0)) continue;
    // The codes are taken as UTF-16 units, so a character outside the basic plane comes as two of
    // them. That is why pairs are checked after the loop, on the collected text.
    typed += static_cast<char16_t>(c);
  }
  typed = WholeCharacters(typed);
  text.insert(static_cast<std::size_t>(cursor), typed);
  cursor += static_cast<int>(typed.size());
  return 1;
}

namespace {

// The reflected write of a field the drawing order depends on (with subtree: the order of the
// widget's own children or its descendants' too), for the next AddChild to sort again.
template <class M>
auto OrderKeyWrite(M TGUIobject::*member, bool subtree) {
  // The field is written first and the lists are marked afterwards; no sorting happens at this
  // point, so several fields can be set in a row at little cost.
  return [member, subtree](TGUIobject& widget, const M& value) {
    widget.*member = value;
    widget.OrderKeysChanged(subtree);
  };
}

}  // namespace

void InitModuleGUIObject() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleEventManager();
  InitModuleRectangle();
  InitModuleInput();
  InitModuleTooltipBase();
  InitModuleBitmapFont();
  // Four of these fields can change the drawing order and so have a setter that marks the lists:
  // zIndex and _children for the whole subtree, _flags and _timeDragged for the widget's own place
  // among its siblings. A new field that SortObjects reads would need the same.
  RegisterType<TGUIobject>()
      .Constant(u"FLAG_DRAGGED", TGUIobject::FLAG_DRAGGED)
      .Constant(u"FLAG_VISIBLE", TGUIobject::FLAG_VISIBLE)
      .Constant(u"FLAG_ENABLED", TGUIobject::FLAG_ENABLED)
      .Constant(u"FLAG_CLICKABLE", TGUIobject::FLAG_CLICKABLE)
      .Constant(u"FLAG_DRAGABLE", TGUIobject::FLAG_DRAGABLE)
      .Constant(u"FLAG_MANAGED", TGUIobject::FLAG_MANAGED)
      .Constant(u"FLAG_IGNORE_PARENT_POSITION", TGUIobject::FLAG_IGNORE_PARENT_POSITION)
      .Constant(u"FLAG_IGNORE_DRAG_POSITION", TGUIobject::FLAG_IGNORE_DRAG_POSITION)
      .Constant(u"FLAG_IGNORE_PARENT_PADDING", TGUIobject::FLAG_IGNORE_PARENT_PADDING)
      .Constant(u"FLAG_IGNORE_PARENT_LIMITS", TGUIobject::FLAG_IGNORE_PARENT_LIMITS)
      .Constant(u"FLAG_ACCEPTS_DROP", TGUIobject::FLAG_ACCEPTS_DROP)
      .Constant(u"FLAG_RECEIVES_KEYSTROKES", TGUIobject::FLAG_RECEIVES_KEYSTROKES)
      .Constant(u"FLAG_FOCUS_ON_MOUSE_DOWN", TGUIobject::FLAG_FOCUS_ON_MOUSE_DOWN)
      .Constant(u"FLAG_DRAWING_GHOST", TGUIobject::FLAG_DRAWING_GHOST)
      .Constant(u"FLAG_FONT_FROM_PARENT", TGUIobject::FLAG_FONT_FROM_PARENT)
      .Constant(u"FLAG_SORT_ON_ADD_CHILD", TGUIobject::FLAG_SORT_ON_ADD_CHILD)
      .Constant(u"FLAG_NO_CHILD_UPDATE", TGUIobject::FLAG_NO_CHILD_UPDATE)
      .Constant(u"STATUS_HOVERED", TGUIobject::STATUS_HOVERED)
      .Constant(u"STATUS_SELECTED", TGUIobject::STATUS_SELECTED)
      .Constant(u"STATUS_APPEARANCE_CHANGED", TGUIobject::STATUS_APPEARANCE_CHANGED)
      .Field(u"rect", &TGUIobject::rect)
      .Field(u"zIndex", &TGUIobject::zIndex, OrderKeyWrite(&TGUIobject::zIndex, true))
      .Field(u"positionBackup", &TGUIobject::positionBackup)
      .Field(u"data", &TGUIobject::data)
      .Field(u"scale", &TGUIobject::scale)
      .Field(u"alpha", &TGUIobject::alpha)
      .Field(u"handlePosition", &TGUIobject::handlePosition)
      .Field(u"contentPosition", &TGUIobject::contentPosition)
      .Field(u"state", &TGUIobject::state)
      .Field(u"value", &TGUIobject::value)
      .Field(u"mouseIsClicked", &TGUIobject::mouseIsClicked)
      .Field(u"mouseIsDown", &TGUIobject::mouseIsDown)
      .Field(u"_tooltip", &TGUIobject::_tooltip)
      .Field(u"_children", &TGUIobject::_children, OrderKeyWrite(&TGUIobject::_children, true), u"NoClone")
      .Field(
          u"_childrenReversed", &TGUIobject::ChildrenReversed,
          [](TGUIobject& widget, const std::vector<GUIObjectPtr>& children) {
            // The list arrives topmost first and is stored the other way round: C, B, A becomes A,
            // B, C. The given order need not fit the sorting rules, so the list is marked as
            // unsorted.
            widget._children.assign(children.rbegin(), children.rend());
            widget.OrderKeysChanged();
          },
          u"NoClone")
      .Field(u"_id", &TGUIobject::_id)
      .Field(u"_padding", &TGUIobject::_padding)
      .Field(u"_flags", &TGUIobject::_flags, OrderKeyWrite(&TGUIobject::_flags, false))
      .Field(u"_status", &TGUIobject::_status)
      .Field(u"_font", &TGUIobject::_font, u"CloneUseReference")
      .Field(u"_lastFont", &TGUIobject::_lastFont, u"NoClone")
      .Field(u"_timeDragged", &TGUIobject::_timeDragged, OrderKeyWrite(&TGUIobject::_timeDragged, false))
      .Field(u"_parent", &TGUIobject::_parent, u"CloneUseReference")
      .Field(u"_limitToState", &TGUIobject::_limitToState)
      .Field(u"_registeredEventListener", &TGUIobject::_registeredEventListener, u"NoClone nosave")
      .Field(u"handle", &TGUIobject::handle)
      .Field(
          u"className", [](const TGUIobject& widget) { return widget.GetClassName(); },
          [](TGUIobject&, const String&) {}, u"nosave")
      .Method(u"GetClassName", &TGUIobject::GetClassName)
      .Method(u"SetFont", &TGUIobject::SetFont)
      .Method(u"GetFont", &TGUIobject::GetFont)
      .Method(u"DrawBaseFormText", &TGUIobject::DrawBaseFormText)
      .Method(u"Remove", &TGUIobject::Remove)
      .Method(u"onFinishDrag", &TGUIobject::onFinishDrag)
      .Method(u"onFinishDrop", &TGUIobject::onFinishDrop)
      .Method(u"onDrop", &TGUIobject::onDrop)
      .Method(u"onMouseOver", &TGUIobject::onMouseOver)
      .Method(u"onSingleClick", &TGUIobject::onSingleClick)
      .Method(u"onDoubleClick", &TGUIobject::onDoubleClick)
      .Method(u"onClick", &TGUIobject::onClick)
      .Method(u"onHit", &TGUIobject::onHit)
      .Method(u"AddChild", &TGUIobject::AddChild)
      .Method(u"RemoveChild", &TGUIobject::RemoveChild)
      .Method(u"GetChildAtIndex", &TGUIobject::GetChildAtIndex)
      .Method(u"GetValue", &TGUIobject::GetValue)
      .Method(u"SetValue", &TGUIobject::SetValue)
      .Method(u"hasOption", &TGUIobject::hasOption)
      .Method(u"setOption", &TGUIobject::setOption)
      .Method(u"IsVisible", &TGUIobject::IsVisible)
      .Method(u"IsEnabled", &TGUIobject::IsEnabled)
      .Method(u"Show", &TGUIobject::Show)
      .Method(u"Hide", &TGUIobject::Hide)
      .Method(u"enable", &TGUIobject::enable)
      .Method(u"disable", &TGUIobject::disable)
      .Method(u"Resize", &TGUIobject::Resize)
      .Method(u"SetPosition", &TGUIobject::SetPosition)
      .Method(u"Move", &TGUIobject::Move)
      .Method(u"GetZIndex", &TGUIobject::GetZIndex)
      .Method(u"SetZIndex", &TGUIobject::SetZIndex)
      .Method(u"SetLimitToState", &TGUIobject::SetLimitToState)
      .Method(u"GetLimitToState", &TGUIobject::GetLimitToState)
      .Method(u"GetScreenX", &TGUIobject::GetScreenX)
      .Method(u"GetScreenY", &TGUIobject::GetScreenY)
      .Method(u"GetScreenWidth", &TGUIobject::GetScreenWidth)
      .Method(u"GetScreenHeight", &TGUIobject::GetScreenHeight)
      .Method(u"GetScreenRect", &TGUIobject::GetScreenRect)
      .Method(u"Draw", &TGUIobject::Draw)
      .Method(u"Update", &TGUIobject::Update)
      .Function(u"getFocusedObject", &TGUIobject::getFocusedObject)
      .Function(u"setFocusedObject", &TGUIobject::setFocusedObject);
}
