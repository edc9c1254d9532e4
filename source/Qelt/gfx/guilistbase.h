// TGUIListBase, the widget base of every scrolling list: a scrollable entries panel holding the
// entries, a horizontal and a vertical scroller, an optional background widget and the entries in
// display order. It lays the entries out one after another (down or across, in one line or
// wrapped), keeps the scroll limits and the scrollers in step with the entries' extent, scrolls by
// wheel, scroller buttons and handles, takes list items dropped onto it, and announces every
// addition and removal on the event bus ("guiList.addItem", "guiList.addedItem",
// "guiList.removeItem", "guiList.removedItem"; payload "item").
//
//   auto list = NewWidget<TGUIListBase>(TVec2D::Create(10, 10), TVec2D::Create(200, 300), u"SYSTEM");
//   list->AddItem(NewWidget<TGUIListItem>(nullptr, TVec2D::Create(200, 20), u"first"), Value());
//
// Entries are children of the entries panel, not of the list. See "Lists" in docs/gui.md.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guiobject.h"

class TGUIListItem;
class TGUIScrollablePanel;
class TGUIScrollerBase;

// The axes of a list's layout: entries follow each other along the main axis (down in a vertical
// list, to the right in a horizontal one) and wrap along the cross axis. A layout written with them
// serves both orientations.
struct ListAxes {
  bool horizontal = false;
  float& Main(TVec2D& v) const { return horizontal ? v.x : v.y; }
  float Main(const TVec2D& v) const { return horizontal ? v.x : v.y; }
  float& Cross(TVec2D& v) const { return horizontal ? v.y : v.x; }
  float Cross(const TVec2D& v) const { return horizontal ? v.y : v.x; }
};

class TGUIListBase : public TGUIobject {
  ZEVRA_TYPE(TGUIListBase, TGUIobject)

  // List options (_listFlags).
  static constexpr int32_t GUILIST_AUTOSCROLL = 1;
  static constexpr int32_t GUILIST_SCROLLER_HOVER_TOGGLE = 2;
  static constexpr int32_t GUILIST_MULTICOLUMN = 4;
  static constexpr int32_t GUILIST_AUTOSORT_ITEMS = 8;
  static constexpr int32_t GUILIST_SCROLLED = 16;
  static constexpr int32_t GUILIST_SCROLLING_ENABLED = 32;
  static constexpr int32_t GUILIST_SCROLL_TO_BEGIN_WITHOUT_SCROLLERS = 64;
  static constexpr int32_t GUILIST_SCROLL_TO_NEXT_ITEM = 128;

  GUIObjectPtr guiBackground;
  std::shared_ptr<TColor> backgroundColor = TColor::Create(0, 0, 0, 0);
  std::shared_ptr<TColor> backgroundColorHovered = TColor::Create(0, 0, 0, 0);
  std::shared_ptr<TGUIScrollablePanel> guiEntriesPanel;
  std::shared_ptr<TGUIScrollerBase> guiScrollerH;
  std::shared_ptr<TGUIScrollerBase> guiScrollerV;
  VecPtr entriesDimension = TVec2D::Create(0, 0);
  int32_t _listFlags = GUILIST_AUTOSORT_ITEMS | GUILIST_SCROLL_TO_BEGIN_WITHOUT_SCROLLERS;
  float scrollItemHeightPercentage = 0.5f;
  std::vector<GUIObjectPtr> entries;
  int32_t entriesLimit = -1;
  int32_t _mouseOverArea = 0;
  TEventListenerLinkPtr _dropOnTargetListenerLink;
  std::shared_ptr<TVec3D> _entryDisplacement = TVec3D::Create(0, 0, 1);
  VecPtr _entriesBlockDisplacement = TVec2D::Create(0, 0);
  int32_t _orientation = 0;

  // Sets FLAG_ACCEPTS_DROP.
  TGUIListBase();

  // Makes the scrollers and the entries panel, the wheel and scroll listeners, accepts dropped
  // TGUIListItem objects and adds the list to the GUI manager.
  virtual TGUIListBase& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  virtual int hasListOption(int32_t option) const { return (_listFlags & option) != 0 ? 1 : 0; }
  virtual int setListOption(int32_t option, int enable = 1);
  // Removes every entry (each with its events) and scrolls back to the start.
  virtual int EmptyList();
  // An extra offset (x, y) after every step-th entry (never after the last); no relayout.
  virtual int SetEntryDisplacement(float x, float y, int step = 1);
  // Where the first entry sits inside the panel; no relayout.
  virtual int SetEntriesBlockDisplacement(float x, float y);
  // 0: entries run downwards, 1: to the right; no relayout.
  virtual int SetOrientation(int orientation);
  virtual int SetMultiColumn(int enable);
  virtual int SetAutosortItems(int enable);
  virtual int SetAutoscroll(int enable);
  // The widget drawn instead of the plain background (null: none); only the list draws it.
  virtual int SetBackground(const GUIObjectPtr& background);
  // Accepts drops of objects that match the limit: a type name (its subtypes too) or an object.
  virtual int SetAcceptDrop(const Value& accepted);
  virtual int SetItemLimit(int limit);
  virtual int ReachedItemLimit() const;

  // Lookups. Coordinates are screen points, or points in the panel for GetItemByListPosition.
  virtual GUIObjectPtr GetItemByCoord(const VecPtr& coord);
  virtual GUIObjectPtr GetItemByListPosition(const VecPtr& coord);
  virtual int GetItemIndex(const Value& item) const;
  virtual GUIObjectPtr GetItemAtIndex(int index) const;
  // The entry step places after (before) the given one; out of range: null, or with clamp the
  // first or last entry.
  virtual GUIObjectPtr GetItemNextToItem(const GUIObjectPtr& entry, int step, int clamp = 0) const;

  // Adding and removing without and with the relayout.
  virtual int _AddItem(const GUIObjectPtr& item, const Value& extra);
  virtual int _RemoveItem(const GUIObjectPtr& item);
  virtual int AddItem(const GUIObjectPtr& item, const Value& extra = Value());
  virtual int RemoveItem(const GUIObjectPtr& item);
  virtual int HasItem(const GUIObjectPtr& item) const;
  virtual int IsAtListBottom();
  virtual std::shared_ptr<TGUIListItem> GetFirstItem() const;
  virtual std::shared_ptr<TGUIListItem> GetLastItem() const;
  virtual int GetLastItemY() const;

  // Layout and scroll state.
  virtual int RecalculateElements();
  virtual int UpdateLimitsAndScrollerState();
  virtual int RefreshListLimits();
  virtual int SetScrollerState(int horizontalOn, int verticalOn);

  // The widget itself when it is a list, else its nearest ancestor that is one; null when there
  // is none.
  static std::shared_ptr<TGUIListBase> FindGUIListBaseParent(const GUIObjectPtr& widget);
  // A drop of the own item back onto this list that needs no move; the base has none.
  virtual int HandleDropBack(TEventBase& event);
  // Listener functions: a drop of an item onto the list (receiver), a wheel turn over the list,
  // a scroll request of the list or its scrollers.
  static int onDropOnTarget(TEventBase& event);
  static int onScrollWheel(TEventBase& event);
  static int onScroll(TEventBase& event);
  virtual int ScrollEntries(float dx, float dy);
  virtual float GetScrollPercentageY() const;
  virtual float GetScrollPercentageX() const;
  virtual float SetScrollPercentageX(float percentage);
  virtual float SetScrollPercentageY(float percentage);
  virtual int ScrollToFirstItem();
  virtual int ScrollToLastItem();
  // The panel area, the list's rectangle and a frame with the id per list item.
  virtual int DrawDebug();
  // The entries panel's children, without the list items lying outside the list (the panel draws
  // its children with it).
  int DrawEntriesInView(TGUIobject& panel);

  int Remove() override;
  // Accepts any drop onto the list itself.
  int onDrop(TEventBase& event) override;
  int onStatusAppearanceChange() override;
  int Resize(float w = 0, float h = 0) override;
  int DrawContent() override { return 0; }
  int DrawBackground() override;
  int Update() override;

 protected:
  using ListenerFunction = int (*)(TEventBase& event);
  // The listener functions of the list's own type, which its listeners call: a list type with an
  // own onDropOnTarget (onScrollWheel, onScroll) returns it here.
  virtual ListenerFunction DropOnTargetFunction() const { return &TGUIListBase::onDropOnTarget; }
  virtual ListenerFunction ScrollWheelFunction() const { return &TGUIListBase::onScrollWheel; }
  virtual ListenerFunction ScrollFunction() const { return &TGUIListBase::onScroll; }
  // The axes of the orientation; none for an orientation other than 0 and 1 (its entries stay at the
  // start).
  std::optional<ListAxes> LayoutAxes() const;
  // Triggers the list event now with the payload "item" (and "slot" when slot >= 0).
  std::shared_ptr<TEventSimple> FireItemEvent(StringView trigger, const GUIObjectPtr& item, int slot = -1);
  // Parts of the debug drawing: the panel's area at alpha 0.2, and a rectangle's outline.
  void DrawDebugPanelArea();
  static void DrawOutline(float x, float y, float w, float h);

 private:
  void LayoutScrollers(int horizontalOn, int verticalOn);
  // The scrollers the entries' extent needs in the list's view, decided at once.
  void NeededScrollers(bool& horizontal, bool& vertical) const;
  // Scrolls the panel and its scroller along the entries to the percentage.
  void ScrollAlongEntries(float percentage);
  int ScrollerEnabled(const std::shared_ptr<TGUIScrollerBase>& scroller) const;
  void ApplyAutoscroll(bool atEnd);
  int WheelStep() const;
  int HeldButtonStep() const;
};

void InitModuleGUIList();
