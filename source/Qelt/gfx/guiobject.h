// TGUIobject, the base of every widget: a rectangle relative to its parent's content area, a
// widget tree (children in drawing order, a weak link to the parent), a text value, a look text
// (".hover", ".active"), option and status bits, a font, an optional tooltip, the GUI states it
// belongs to and five replaceable drawing hooks; and the per-frame update that turns the mouse
// manager's states into hover, press, click, wheel, focus and drag-and-drop events for the topmost
// widget under the mouse.
//
// Widgets are shared objects made with NewWidget<W>(...), which calls their Create; a concrete
// widget supplies DrawContent and a Create that calls CreateBase and then GUIManager().Add(widget,
// 0). See docs/gui.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/core/vector.h"
#include "Qelt/gfx/bitmapfont.h"

class TTooltipBase;
class TGUIobject;

using GUIObjectPtr = std::shared_ptr<TGUIobject>;

class TGUIobject : public TObject {
  ZEVRA_TYPE(TGUIobject, TObject)

  // Option bits (_flags).
  static constexpr int32_t FLAG_DRAGGED = 1;
  static constexpr int32_t FLAG_VISIBLE = 2;
  static constexpr int32_t FLAG_ENABLED = 4;
  static constexpr int32_t FLAG_CLICKABLE = 8;
  static constexpr int32_t FLAG_DRAGABLE = 16;
  static constexpr int32_t FLAG_MANAGED = 32;
  static constexpr int32_t FLAG_IGNORE_PARENT_POSITION = 64;
  static constexpr int32_t FLAG_IGNORE_DRAG_POSITION = 128;
  static constexpr int32_t FLAG_IGNORE_PARENT_PADDING = 256;
  static constexpr int32_t FLAG_IGNORE_PARENT_LIMITS = 512;
  static constexpr int32_t FLAG_ACCEPTS_DROP = 1024;
  static constexpr int32_t FLAG_RECEIVES_KEYSTROKES = 2048;
  static constexpr int32_t FLAG_FOCUS_ON_MOUSE_DOWN = 4096;
  static constexpr int32_t FLAG_DRAWING_GHOST = 8192;
  static constexpr int32_t FLAG_FONT_FROM_PARENT = 16384;
  static constexpr int32_t FLAG_SORT_ON_ADD_CHILD = 32768;
  static constexpr int32_t FLAG_NO_CHILD_UPDATE = 65536;
  // Status bits (_status).
  static constexpr int32_t STATUS_HOVERED = 1;
  static constexpr int32_t STATUS_SELECTED = 2;
  static constexpr int32_t STATUS_APPEARANCE_CHANGED = 4;

  // A replacement drawing step; an empty function means "not replaced".
  using DrawHook = std::function<int(TGUIobject& widget)>;
  using VecPtr = std::shared_ptr<TVec2D>;

  std::shared_ptr<TRectangle> rect = TRectangle::Create(-1, -1, -1, -1);
  int32_t zIndex = 0;
  VecPtr positionBackup;
  std::shared_ptr<TData> data = TData::Create();
  float scale = 1.0f;
  float alpha = 1.0f;
  VecPtr handlePosition = TVec2D::Create(0, 0);
  VecPtr contentPosition = TVec2D::Create(0.5f, 0.5f);
  String state;
  String value;
  VecPtr mouseIsClicked;
  VecPtr mouseIsDown = TVec2D::Create(-1, -1);
  std::shared_ptr<TTooltipBase> _tooltip;
  // Drawing order, ascending by TGUIManager::SortObjects (see AddChild); the update order is the
  // reverse (ChildrenReversed).
  std::vector<GUIObjectPtr> _children;
  int32_t _id = 0;
  std::shared_ptr<TRectangle> _padding;  // top, left, bottom, right; made on first need
  int32_t _flags = 0;
  int32_t _status = 0;
  BitmapFontPtr _font;
  BitmapFontPtr _lastFont;
  int32_t _timeDragged = 0;
  std::weak_ptr<TGUIobject> _parent;
  String _limitToState;
  std::vector<TEventListenerLinkPtr> _registeredEventListener;
  VecPtr handle;
  DrawHook _customDraw;
  DrawHook _customDrawBackground;
  DrawHook _customDrawContent;
  DrawHook _customDrawChildren;
  DrawHook _customDrawOverlay;
  // The wrapped lines of the value as last drawn, kept for the next frame (see TextBlockLayout).
  TextBlockLayout _valueLayout;

  // The id is drawn from the type-level counter, scale taken from the manager's globalScale, and
  // the default options set (VISIBLE, ENABLED, CLICKABLE, FOCUS_ON_MOUSE_DOWN, SORT_ON_ADD_CHILD).
  TGUIobject();

  // Creation: position (null: 0, 0) and size (null: -1, -1) and the state limit.
  virtual void CreateBase(const VecPtr& position, const VecPtr& dimension, StringView limitState);

  // Fonts. The type font is shared by all widgets of a type: a widget type with one overrides
  // both (the base keeps none).
  virtual int SetTypeFont(const BitmapFontPtr& font);
  virtual BitmapFontPtr GetTypeFont() const;
  virtual int SetFont(const BitmapFontPtr& font);
  // The own font, else (by FLAG_FONT_FROM_PARENT) the parent's or the type font, else the GUI's
  // default font. A change of the result marks the appearance as changed.
  virtual BitmapFontPtr GetFont();

  virtual int SetTooltip(const std::shared_ptr<TTooltipBase>& tooltip, int followRect = 1);
  virtual std::shared_ptr<TTooltipBase> GetTooltip() const { return _tooltip; }
  virtual int SetManaged(int managed);
  // The end of a widget: its listeners, its place in its parent and its subtree leave the GUI.
  virtual int Remove();
  // A listener link removed together with the widget.
  virtual int AddEventListener(const TEventListenerLinkPtr& link);
  virtual String GetClassName() const { return Type().Name(); }

  // Tree.
  virtual int HasParent(const TGUIobject* widget) const;
  virtual GUIObjectPtr GetUppermostParent();
  // Without a name: the parent, or this widget without one. With a name: the nearest ancestor of
  // that type (any case); without such an ancestor the topmost one, and null only for a widget
  // without parent asked strictly.
  virtual GUIObjectPtr GetParent(StringView parentClassName = {}, int strict = 0);
  GUIObjectPtr GetParentObject() const { return _parent.lock(); }

  // Hooks of drag and drop and of the mouse; see Update.
  virtual int onFinishDrag(TEventBase& event);
  virtual int onFinishDrop(TEventBase& event);
  virtual int onDrop(TEventBase& event);
  virtual int onMouseOver(TEventBase& event);
  virtual int onSingleClick(TEventBase& event);
  virtual int onDoubleClick(TEventBase& event);
  virtual int onClick(TEventBase& event);
  virtual int onHit(TEventBase& event);

  // Keeps the children in their order by inserting the child where a stable sort of them would
  // put it, so that adding n children costs n insertions; they are sorted whole only when a key of
  // the order changed since (see OrderKeysChanged).
  virtual int AddChild(const GUIObjectPtr& child);
  virtual int DeleteChild(const GUIObjectPtr& child);
  virtual int RemoveChild(const GUIObjectPtr& child);
  virtual GUIObjectPtr GetChildAtIndex(int index) const;
  // The children in update order: the drawing order reversed, so that the topmost is asked first.
  std::vector<GUIObjectPtr> ChildrenReversed() const;
  virtual int UpdateChildren();
  virtual int onAddAsChild(const GUIObjectPtr& parent);
  virtual int onRemoveAsChild(const GUIObjectPtr& parent);

  virtual int RestrictContentViewport();
  virtual int RestrictViewport();
  virtual int ResetViewport();

  // Focus: at most one widget of the GUI has it.
  static int setFocusedObject(const GUIObjectPtr& widget);
  static GUIObjectPtr getFocusedObject();
  virtual int hasFocus() const;
  virtual int setFocus();
  virtual int removeFocus();

  virtual String GetValue() const { return value; }
  virtual int SetValue(StringView text);

  virtual int hasOption(int32_t option) const { return (_flags & option) != 0 ? 1 : 0; }
  virtual int setOption(int32_t option, int enable = 1);
  virtual int HasStatus(int32_t status) const { return (_status & status) != 0 ? 1 : 0; }
  virtual int SetStatus(int32_t status, int enable = 1);
  virtual int IsHovered() const { return HasStatus(STATUS_HOVERED); }
  virtual int SetHovered(int on);
  virtual int IsSelected() const { return HasStatus(STATUS_SELECTED); }
  virtual int SetSelected(int on);
  virtual int IsAppearanceChanged() const { return HasStatus(STATUS_APPEARANCE_CHANGED); }
  // The mark spreads to the whole tree; each marked widget gets onStatusAppearanceChange once.
  virtual int SetAppearanceChanged(int on);
  virtual int onStatusAppearanceChange();
  virtual int onSelect();
  virtual int onDeselect();

  virtual int isDragable() const { return hasOption(FLAG_DRAGABLE); }
  virtual int isDragged() const { return hasOption(FLAG_DRAGGED); }
  virtual int IsClickable() const { return hasOption(FLAG_CLICKABLE); }
  virtual int IsVisible() const { return hasOption(FLAG_VISIBLE); }
  virtual int IsEnabled() const { return hasOption(FLAG_ENABLED); }
  virtual int Show();
  virtual int Hide();
  virtual int enable();
  virtual int disable();

  // Geometry.
  virtual int Resize(float w = 0, float h = 0);
  virtual int onParentResize();
  virtual int SetPosition(float x, float y);
  virtual int Move(float dx, float dy);
  virtual int SetHandlePosition(float x, float y);
  virtual int SetContentPosition(float x, float y);
  // 0 inherits the parent's z-index + 1, -1 the parent's.
  virtual int GetZIndex() const;
  // A key of the drawing order changed: the children of its parent are sorted again on the next
  // AddChild, and with subtree those of this widget and its descendants too (their inherited
  // z-index follows this widget's). SetZIndex, setOption (FLAG_DRAGGED), setParent, the manager's
  // drags, the focus and the reflected fields call it; C++ code that writes zIndex, _flags,
  // _timeDragged or _children directly calls it as well.
  void OrderKeysChanged(bool subtree = true);
  virtual int SetZIndex(int z);
  // Stores "." + the state, or the empty text.
  virtual int SetState(StringView newState = {}, int forceSet = 0);
  virtual String GetState() const { return state; }
  virtual int SetPadding(float top, float left, float bottom, float right);
  virtual std::shared_ptr<TRectangle> GetPadding();
  // The padding the content geometry keeps, null while there is none (so reading the geometry never
  // makes an empty padding). A widget that lends its padding from elsewhere (a panel from its
  // background, a background box from its sprite) overrides it together with GetPadding.
  virtual const TRectangle* LayoutPadding() { return _padding.get(); }

  // Drag and drop.
  virtual int drag(const VecPtr& coord);
  virtual int dropBackToOrigin();
  // A coord with x -1 is the mouse position; a null coord finds no target.
  virtual int drop(const VecPtr& coord, int force = 0);

  virtual int setParent(const GUIObjectPtr& parent);
  virtual int isClicked();
  virtual int SetLimitToState(StringView limit);
  // The own limit, else the parent's; empty: every state.
  virtual String GetLimitToState() const;
  virtual float GetScreenAlpha() const;
  virtual float GetScreenWidth() const;
  virtual float GetScreenHeight() const;
  virtual VecPtr GetScreenPos() const;
  virtual float GetScreenX() const;
  virtual float GetScreenY() const;
  virtual float GetScreenX2() const;
  virtual float GetScreenY2() const;
  virtual int GetX() const;
  virtual int GetY() const;
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  // Content: the area inside the padding.
  virtual float GetContentX() const;
  virtual float GetContentY() const;
  virtual float GetContentWidth() const;
  virtual float GetContentHeight(int unused = 0) const;
  virtual float GetContentScreenX() const;
  virtual float GetContentScreenY() const;
  virtual float GetContentScreenWidth() const;
  virtual float GetContentScreenHeight() const;
  virtual int SetHandle(const VecPtr& grip);
  virtual VecPtr GetHandle() const { return handle; }
  // The rectangle itself, not a copy.
  virtual std::shared_ptr<TRectangle> GetRect() const { return rect; }
  virtual VecPtr GetDimension() const { return rect->dimension; }
  virtual std::shared_ptr<TRectangle> GetContentScreenRect() const;
  // The own area clipped to the visible area of all ancestors (a new rectangle).
  virtual std::shared_ptr<TRectangle> GetScreenRect() const;

  // Drawing: background, content, children, overlay, each replaceable by its hook.
  virtual int Draw();
  virtual int DrawContent() = 0;
  virtual int DrawBackground();
  virtual int DrawOverlay();
  virtual int DrawGhost();
  virtual int DrawChildren();
  // DrawChildren leaving out the children (never a dragged one) that showsNothing says would draw
  // nothing, before any of their drawing code runs.
  int DrawChildrenExcept(const std::function<bool(const TGUIobject&)>& showsNothing);
  // The screen position of the widget, not dragged, in a parent whose screen position (padded
  // false) or content position (padded true) parentAt(padded) gives.
  template <class ParentAt>
  float PlacedScreenPosition(bool vertical, const ParentAt& parentAt) const {
    const float own = vertical ? rect->GetY() : rect->GetX();
    if (hasOption(FLAG_IGNORE_PARENT_POSITION)) return own;
    return own + parentAt(!hasOption(FLAG_IGNORE_PARENT_PADDING));
  }
  virtual int containsXY(float x, float y);
  // The per-frame update: children first, then the mouse handling of this widget.
  virtual int Update();
  // The text in the widget's font, embossed, grey by the look (hovered darker, disabled lighter);
  // the drawn size.
  virtual std::shared_ptr<TVec2D> DrawBaseFormText(StringView text, float x, float y);

  // Applies this frame's editing keys and typed characters to the text; 0 when Escape was pressed.
  // The cursor counts code units but moves, deletes and inserts by whole characters (a surrogate
  // pair is one), so the text never holds half a character.
  static int ConvertKeystrokesToText(String& text, int& cursor, int ignoreEnter = 0);

  // The number the next widget's id follows.
  static int32_t LastId();

 protected:
  // A shared pointer to this widget (every widget is made by std::make_shared).
  GUIObjectPtr SelfWidget() { return Self<TGUIobject>(); }
  // Trigger an event with this widget as sender, created with the data (null: empty).
  std::shared_ptr<TEventSimple> Fire(StringView trigger, const std::shared_ptr<TData>& eventData = nullptr,
                                     const Value& receiver = Value());

 private:
  // Parts of Update.
  bool UpdateMouseOver(bool over);
  void UpdatePress(const TVec2D& testPoint);
  void UpdateHoverAndClicks();
  void UpdateRightClick();
  void UpdateLeftClick();
  std::shared_ptr<TData> ButtonData(int button) const;
  // Draws the child at half alpha when it is disabled.
  static void DrawChild(TGUIobject& child);
  float ScreenPosition(bool vertical) const;
  // The sides of LayoutPadding, 0 while there is none.
  float PaddingSide(float (TRectangle::*side)() const) const;
  float PaddingTop() const;
  float PaddingLeft() const;
  float PaddingBottom() const;
  float PaddingRight() const;

  // Whether _children is in order for the keys as they are.
  bool _childrenInOrder = false;
};

// A new widget of type W, made by its Create with the arguments. Widgets are always shared objects
// because their creation uses the shared pointer (Create adds the widget to the GUI manager, makes
// its parts and registers its listeners):
//   auto ok = NewWidget<TGUIButton>(TVec2D::Create(10, 10), nullptr, u"OK", u"SYSTEM");
template <class W, class... Args>
std::shared_ptr<W> NewWidget(Args&&... args) {
  auto widget = std::make_shared<W>();
  widget->Create(std::forward<Args>(args)...);
  return widget;
}

// Text edited by whole characters: a surrogate pair is one character, so a caret, a deletion or a
// cut never falls between its halves. Positions count code units.
// The position after the character at position (the length at the end).
int NextCharacter(StringView text, int position);
// The position of the character before position (0 at the start).
int PreviousCharacter(StringView text, int position);
// The position, limited to the text and moved back to the start of a pair it would split.
int CharacterBoundary(StringView text, int position);
// How many code units the first count characters take.
int UnitsOfCharacters(StringView text, int count);

void InitModuleGUIObject();
