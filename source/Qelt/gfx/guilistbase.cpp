/*
 * Keeps an ordered vector of entry widgets and shows them inside a scrollable panel flanked by a
 * horizontal and a vertical scroller. Create builds those three children and registers the
 * listeners, so it has to run before entries are added. Adding or removing an entry leads to
 * RecalculateElements, which places the entries and sums their extent in entriesDimension; the
 * scroll limits and the set of active scrollers follow from that extent. Wheel input is turned
 * into the same scroll event the scrollers send, and onScroll applies both to the panel. Option
 * bits in _listFlags steer sorting, wrapping and autoscroll.
 */
#include "Qelt/gfx/guilistbase.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/guiscroller.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr float kMultiColumnGap = 5;

// A stable insertion sort by the entries' own comparison: safe for any comparison, and linear for
// the usual case of one new entry appended to a sorted list.
void SortByCompare(std::vector<GUIObjectPtr>& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // The strict comparison stops at an equal neighbour, so entries that compare equal keep the
    // order in which they were added.
    for (std::size_t j = i; j > 0 && entries[j - 1]->Compare(Value(entries[j])) > 0; --j) {
      std::swap(entries[j - 1], entries[j]);
    }
  }
}

}  // namespace

// Sets one option only. The panel and the scrollers are made in Create, which is why many methods
// test those pointers before use.
TGUIListBase::TGUIListBase() { setOption(FLAG_ACCEPTS_DROP, 1); }

TGUIListBase& TGUIListBase::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  CreateBase(position, dimension, limitState);
  SetZIndex(0);
  const GUIObjectPtr self = SelfWidget();
  guiScrollerH = NewWidget<TGUIScroller>(self);
  guiScrollerV = NewWidget<TGUIScroller>(self);
  guiScrollerH->SetOrientation(1);
  // The scrollers are built first because their thickness is subtracted from the panel's starting
  // size.
  guiEntriesPanel =
      NewWidget<TGUIScrollablePanel>(TVec2D::Create(0, 0),
                                     TVec2D::Create(rect->GetW() - guiScrollerV->GetScreenWidth(),
                                                    rect->GetH() - guiScrollerH->GetScreenHeight()),
                                     u"");
  // The list owns the panel and the panel stores this callback, so a strong pointer here would
  // form a cycle that keeps both alive. Once the list is gone, the panel simply draws all its
  // children.
  guiEntriesPanel->_customDrawChildren =
      [list = std::weak_ptr<TGUIListBase>(Self<TGUIListBase>())](TGUIobject& panel) {
        const auto owner = list.lock();
        return owner ? owner->DrawEntriesInView(panel) : panel.DrawChildren();
      };
  AddChild(guiEntriesPanel);
  AddChild(guiScrollerH);
  AddChild(guiScrollerV);
  // Starts with both scrollers off. The children are already attached at this point, because a
  // change of state calls Resize, which lays them out.
  SetScrollerState(0, 0);
  guiEntriesPanel->setOption(FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  TEventManager& bus = EventManager();
  AddEventListener(
      bus.registerListenerFunction(GUIObjectEvent::kOnScrollwheel, ScrollWheelFunction(), Value(self)));
  // Scroll requests come from either scroller, and also from the list itself, since onScrollWheel
  // raises the same event with the list as its sender.
  for (const GUIObjectPtr& sender : {GUIObjectPtr(guiScrollerH), GUIObjectPtr(guiScrollerV), self}) {
    AddEventListener(bus.registerListenerFunction(GUIObjectEvent::kOnScrollPositionChanged, ScrollFunction(),
                                                  Value(sender)));
  }
  SetAcceptDrop(Value(u"TGUIListItem"));
  GUIManager().Add(self, 0);
  return *this;
}

// Sets or clears just the given bits: flags 5 with option 4 and enable 0 become 1. No layout
// follows, so a caller changing an option that affects placement has to start one, as
// SetMultiColumn does.
int TGUIListBase::setListOption(int32_t option, int enable) {
  _listFlags = enable != 0 ? (_listFlags | option) : (_listFlags & ~option);
  return 0;
}

int TGUIListBase::EmptyList() {
  // Removing an entry erases it from entries, which would invalidate a loop over the vector
  // itself, so the loop runs over a copy. The copy also keeps each entry alive until the manager
  // has let go of it.
  const std::vector<GUIObjectPtr> snapshot = entries;
  for (const GUIObjectPtr& entry : snapshot) {
    entry->Remove();  // a list item takes itself out of the list, with both events
    GUIManager().Remove(entry);
  }
  // Drops whatever did not take itself out in the loop above.
  entries.clear();
  ScrollToFirstItem();
  return 0;
}

// The z component carries step, raised to at least 1 because RecalculateElements takes a remainder
// by it. The new gap shows at the next layout, not at once.
int TGUIListBase::SetEntryDisplacement(float x, float y, int step) {
  _entryDisplacement->SetXYZ(x, y, static_cast<float>(std::max(1, step)));
  return 0;
}

// This offset is where the first entry is placed. It is also added to the view size in
// NeededScrollers and LayoutScrollers, so those methods and the extent have to treat it alike. It
// takes effect at the next layout.
int TGUIListBase::SetEntriesBlockDisplacement(float x, float y) {
  _entriesBlockDisplacement->SetXY(x, y);
  return 0;
}

// 0 stacks the entries downwards and 1 lines them up sideways. Any other value has no layout axes,
// so entry sizes no longer advance the position. Nothing is laid out again here.
int TGUIListBase::SetOrientation(int orientation) {
  _orientation = orientation;
  return 0;
}

int TGUIListBase::SetMultiColumn(int enable) {
  // Both sides are reduced to true or false, so any non-zero enable matches a flag that is already
  // set. The result is 1 only when the mode changed and a new layout was made.
  if ((enable != 0) == (hasListOption(GUILIST_MULTICOLUMN) != 0)) return 0;
  setListOption(GUILIST_MULTICOLUMN, enable);
  RecalculateElements();
  return 1;
}

// Only the flag changes here. Entries already in the list stay where they are until the next
// _AddItem sorts the whole vector.
int TGUIListBase::SetAutosortItems(int enable) {
  if ((enable != 0) != (hasListOption(GUILIST_AUTOSORT_ITEMS) != 0))
    setListOption(GUILIST_AUTOSORT_ITEMS, enable);
  return 0;
}

// The flag is read by ApplyAutoscroll when the limits are next refreshed, so switching it on does
// not scroll by itself.
int TGUIListBase::SetAutoscroll(int enable) {
  if ((enable != 0) != (hasListOption(GUILIST_AUTOSCROLL) != 0)) setListOption(GUILIST_AUTOSCROLL, enable);
  return 0;
}

// The list draws and sizes its background itself, in DrawBackground and Resize, so the widget is
// taken out of the GUI manager. Null leaves the list with its plain background colour. Position
// and size are first set by the next Resize.
int TGUIListBase::SetBackground(const GUIObjectPtr& background) {
  // The former background goes back to the manager before the new one is taken out, so passing the
  // same widget again still ends with it outside the manager.
  if (guiBackground) GUIManager().Add(guiBackground, 0);
  guiBackground = background;
  if (background) {
    background->setParent(SelfWidget());
    GUIManager().Remove(background);
  }
  return 0;
}

// A single link is kept: the former listener is unregistered first, so a second call replaces the
// accepted kind of sender instead of handling one drop twice.
int TGUIListBase::SetAcceptDrop(const Value& accepted) {
  if (_dropOnTargetListenerLink) EventManager().unregisterListenerByLink(_dropOnTargetListenerLink);
  _dropOnTargetListenerLink = EventManager().registerListenerFunction(
      GUIObjectEvent::kOnDropOnTarget, DropOnTargetFunction(), accepted, Value(SelfWidget()));
  return 0;
}

int TGUIListBase::SetItemLimit(int limit) {
  entriesLimit = limit;
  return 0;
}

// A limit below 1 means there is none. With a limit of 3 the result turns to 1 at the third entry.
int TGUIListBase::ReachedItemLimit() const {
  return entriesLimit >= 1 && static_cast<int>(entries.size()) >= entriesLimit ? 1 : 0;
}

// Lookups.

GUIObjectPtr TGUIListBase::GetItemByCoord(const VecPtr& coord) {
  if (!coord) return nullptr;
  // The coordinate is compared with screen rectangles here, so it has to be a screen position;
  // GetItemByListPosition is the counterpart for layout positions.
  const float bottom = GetScreenY() + GetScreenHeight(), right = GetScreenX() + GetScreenWidth();
  for (const GUIObjectPtr& entry : entries) {
    // Entries lie in order: the first one past the list's end ends the search.
    if (entry->GetScreenY() > bottom || entry->GetScreenX() > right) return nullptr;
    const auto area = entry->GetScreenRect();
    if (area && area->ContainsXY(coord->x, coord->y)) return entry;
  }
  return nullptr;
}

GUIObjectPtr TGUIListBase::GetItemByListPosition(const VecPtr& coord) {
  // The coordinate is compared with the positions RecalculateElements gave the entries, so it is
  // relative to the layout and not to the screen.
  if (!coord) return nullptr;
  for (const GUIObjectPtr& entry : entries) {
    if (entry->rect->GetY() > coord->y || entry->rect->GetX() > coord->x) return nullptr;
    if (entry->rect->ContainsXY(coord->x, coord->y)) return entry;
  }
  return nullptr;
}

// Entries are matched by identity, not by their Compare. A value that holds no object gives -1, as
// does an object that is not in the list.
int TGUIListBase::GetItemIndex(const Value& item) const {
  const ObjectPtr& object = item.Object();
  if (!object) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == object) return static_cast<int>(i);
  }
  return -1;
}

GUIObjectPtr TGUIListBase::GetItemAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(index)];
}

// A negative step walks backwards. With five entries, index 3 and step 2 give 5, which is past the
// end: clamp returns the last entry, otherwise the result is null. An entry that is not in the
// list gives null even with clamp. A found index also proves the vector is not empty, so front and
// back may be used.
GUIObjectPtr TGUIListBase::GetItemNextToItem(const GUIObjectPtr& entry, int step, int clamp) const {
  const int index = GetItemIndex(Value(entry));
  if (index < 0) return nullptr;
  const int next = index + step;
  if (next < 0) return clamp != 0 ? entries.front() : nullptr;
  if (next >= static_cast<int>(entries.size())) return clamp != 0 ? entries.back() : nullptr;
  return entries[static_cast<std::size_t>(next)];
}

// Adding and removing.

std::shared_ptr<TEventSimple> TGUIListBase::FireItemEvent(StringView trigger, const GUIObjectPtr& item,
                                                          int slot) {
  auto payload = TData::Create();
  payload->Add(u"item", Value(item));
  // A negative slot means the event has none, and the key is then left out of the payload.
  if (slot >= 0) payload->AddNumber(u"slot", slot);
  return Fire(trigger, payload);
}

// Adds without a layout pass, so a caller can make several changes and lay out once; AddItem is
// the version that lays out. The first event fires while the item is not yet in entries, the
// second when it is in its final, sorted place. Gives 0 for a null item or before the panel
// exists.
int TGUIListBase::_AddItem(const GUIObjectPtr& item, const Value&) {
  if (!item || !guiEntriesPanel) return 0;
  guiEntriesPanel->AddChild(item);
  FireItemEvent(GUIListEvent::kAddItem, item);
  entries.push_back(item);
  // Other entries hear of a parent's size when the list is resized, which need not happen after an
  // add, so the new one is told here, once it is a child of the panel.
  item->onParentResize();
  if (hasListOption(GUILIST_AUTOSORT_ITEMS)) SortByCompare(entries);
  FireItemEvent(GUIListEvent::kAddedItem, item);
  return 1;
}

// The first event fires when the item has left entries but is still a child of the panel, the
// second after it has left the panel too. Pass a pointer held outside entries: item is taken by
// reference and is still used after the erase has moved the vector's elements.
int TGUIListBase::_RemoveItem(const GUIObjectPtr& item) {
  if (!item) return 0;
  const auto found = std::find(entries.begin(), entries.end(), item);
  if (found == entries.end()) {
    GetConsole().WriteLine(u"not able to remove item " + IntToText(item->_id));
    return 0;
  }
  entries.erase(found);
  FireItemEvent(GUIListEvent::kRemoveItem, item);
  if (guiEntriesPanel) guiEntriesPanel->RemoveChild(item);
  FireItemEvent(GUIListEvent::kRemovedItem, item);
  return 1;
}

int TGUIListBase::AddItem(const GUIObjectPtr& item, const Value& extra) {
  // A refused item leaves the layout untouched; only a successful add pays for placing all entries
  // again.
  if (!_AddItem(item, extra)) return 0;
  RecalculateElements();
  return 1;
}

int TGUIListBase::RemoveItem(const GUIObjectPtr& item) {
  if (!_RemoveItem(item)) return 0;
  RecalculateElements();
  return 1;
}

int TGUIListBase::HasItem(const GUIObjectPtr& item) const {
  return item && std::find(entries.begin(), entries.end(), item) != entries.end() ? 1 : 0;
}

// Less than one pixel from the limit counts as the bottom: limit -300 and position -299.4 differ
// by 0.6, which floors to 0.
int TGUIListBase::IsAtListBottom() {
  if (!guiEntriesPanel) return 0;
  const TGUIScrollablePanel& panel = *guiEntriesPanel;
  int atBottom = std::floor(std::fabs(panel.scrollLimit->y - panel.scrollPosition->y)) < 1 ? 1 : 0;
  // An unscrolled panel with a limit smaller than its height needs another test. For a content 100
  // high in a view of 400, RefreshListLimits sets the limit to -100, so the distance above says
  // "not at the bottom" although all is visible. What decides here is whether the last entry
  // starts below the panel's lower edge.
  if (std::fabs(panel.scrollLimit->y) < panel.GetScreenHeight() && panel.scrollPosition->y == 0) {
    const auto last = GetLastItem();
    atBottom = last && panel.GetScreenY() + panel.GetScreenHeight() < last->GetScreenY() ? 0 : 1;
  }
  return atBottom;
}

// Null comes back both for an empty list and when the first entry is not a TGUIListItem, so it
// does not prove that the list is empty. GetLastItem works the same way.
std::shared_ptr<TGUIListItem> TGUIListBase::GetFirstItem() const {
  return entries.empty() ? nullptr : std::dynamic_pointer_cast<TGUIListItem>(entries.front());
}

std::shared_ptr<TGUIListItem> TGUIListBase::GetLastItem() const {
  return entries.empty() ? nullptr : std::dynamic_pointer_cast<TGUIListItem>(entries.back());
}

// A fraction of a pixel is cut off. 0 stands for a missing last item as well as for one at the top
// of the screen.
int TGUIListBase::GetLastItemY() const {
  const auto last = GetLastItem();
  return last ? TruncToInt(last->GetScreenY()) : 0;
}

// Layout.

std::optional<ListAxes> TGUIListBase::LayoutAxes() const {
  // Without axes RecalculateElements still visits the entries, but only the displacement moves
  // them apart.
  if (_orientation != 0 && _orientation != 1) return std::nullopt;
  return ListAxes{_orientation == 1};
}

// Entries follow each other along the main axis; in a multi-column list they fill a line across
// the content first and wrap into the next one, 5 pixels apart. The extent grows along the main
// axis by each entry, or (multi-column) by the entry that wraps.
int TGUIListBase::RecalculateElements() {
  // The position and the extent both begin at the block displacement, so that offset is counted as
  // part of the content.
  const TVec2D start = *_entriesBlockDisplacement;
  TVec2D cursor = start;
  entriesDimension->SetXY(start.x, start.y);
  const std::optional<ListAxes> axes = LayoutAxes();
  const bool multiColumn = hasListOption(GUILIST_MULTICOLUMN) != 0;
  TVec2D content;
  content.SetXY(GetContentScreenWidth(), GetContentScreenHeight());
  const int step = std::max(1, TruncToInt(_entryDisplacement->z));
  const GUIObjectPtr last = GetLastItem();
  int counter = 1;
  // In a single column with entries 20 high, a displacement of 0, 5 and step 1, three entries land
  // at 0, 25 and 50, and the extent is 70 high because no gap follows the last. Null entries are
  // passed over and do not count towards step.
  for (const GUIObjectPtr& entry : entries) {
    if (!entry) continue;
    TVec2D itemPos = cursor;
    if (axes) {
      const float along = axes->Main(*entry->rect->dimension), across = axes->Cross(*entry->rect->dimension);
      if (!multiColumn) {
        axes->Main(cursor) += along;
        axes->Main(*entriesDimension) += along;
      } else {
        // The gap behind the last entry of a line does not count. With a content width of 100 and
        // entries 30 wide, three fit at 0, 35 and 70, since 70 + 30 is not more than 100; the
        // fourth would start at 105 and wraps.
        if (axes->Cross(itemPos) + across > axes->Cross(content)) {
          axes->Cross(itemPos) = axes->Cross(start);
          axes->Main(itemPos) += along;
          axes->Main(*entriesDimension) += along;
        }
        cursor = itemPos;
        axes->Cross(cursor) += across + kMultiColumnGap;
      }
    }
    // The displacement opens a gap after every step-th entry, never after the last.
    if (counter % step == 0 && entry != last) {
      cursor.AddXY(_entryDisplacement->x, _entryDisplacement->y);
      // A negative displacement pulls the following entries closer together but does not shrink
      // the extent. With step 2 the gap comes after the second, fourth and so on.
      entriesDimension->AddXY(std::max(0.0f, _entryDisplacement->x), std::max(0.0f, _entryDisplacement->y));
    }
    entry->rect->position->SetXY(itemPos.x, itemPos.y);
    ++counter;
  }
  UpdateLimitsAndScrollerState();
  return 0;
}

int TGUIListBase::UpdateLimitsAndScrollerState() {
  if (!guiEntriesPanel) return 0;
  guiEntriesPanel->Resize(entriesDimension->x, entriesDimension->y);
  RefreshListLimits();
  bool horizontal = false, vertical = false;
  NeededScrollers(horizontal, vertical);
  // A change of scrollers calls Resize, which enters this method again and redoes the limits for
  // the new panel size. Keep this as the last step, since the limits set above may by then have
  // been replaced.
  SetScrollerState(horizontal ? 1 : 0, vertical ? 1 : 0);
  return 0;
}

// The view is the panel's area, which each scroller that is on narrows by its thickness. A
// scroller is needed where the extent exceeds the view without it, or where the other scroller,
// needed on its own account, narrows the view below the extent. Where each scroller would only be
// needed because of the other, the content fits and neither is.
void TGUIListBase::NeededScrollers(bool& horizontal, bool& vertical) const {
  // The view is worked out from the content area and not from the panel's present size. The answer
  // therefore does not depend on which scrollers happen to be on now, which is what lets a second
  // pass reach the same decision.
  const float viewW = GetContentScreenWidth() + _entriesBlockDisplacement->x;
  const float viewH = GetContentScreenHeight() + _entriesBlockDisplacement->y;
  const float verticalBar = guiScrollerV ? guiScrollerV->GetScreenWidth() : 0;
  const float horizontalBar = guiScrollerH ? guiScrollerH->GetScreenHeight() : 0;
  const TVec2D& extent = *entriesDimension;
  // With a view of 200 by 100, scrollers 16 thick and an extent of 190 by 150, the content is too
  // high, and the vertical scroller leaves 184, less than 190, so the horizontal one is needed as
  // well. An extent of 190 by 90 needs neither.
  const bool wide = viewW < extent.x, high = viewH < extent.y;
  horizontal = wide || (high && viewW - verticalBar < extent.x);
  vertical = high || (wide && viewH - horizontalBar < extent.y);
}

// Follows new entries to the end unless the user has scrolled away: GUILIST_SCROLLED is set by
// onScroll, and from then on the list jumps only if it already stood at the end. The caller has to
// measure atEnd before it sets new limits.
void TGUIListBase::ApplyAutoscroll(bool atEnd) {
  if (hasListOption(GUILIST_AUTOSCROLL) && (!hasListOption(GUILIST_SCROLLED) || atEnd)) ScrollToLastItem();
}

int TGUIListBase::RefreshListLimits() {
  if (!guiEntriesPanel) return 0;
  TGUIScrollablePanel& panel = *guiEntriesPanel;
  const float width = panel.GetScreenWidth(), height = panel.GetScreenHeight();
  const TVec2D extent = *entriesDimension;
  if (_orientation == 0) {
    // Measured against the old limits; after SetLimits the distance would be to the new end, and a
    // list that stood at the bottom would seem to have left it.
    const bool atBottom = IsAtListBottom() != 0;
    // The limit is the hidden part as a negative number: an extent of 500 in a view of 200 gives
    // -300.
    if (extent.y > height) {
      const bool noLast = !GetLastItem() && GetLastItemY() == 0;
      panel.SetLimits(0, noLast ? 0 : -(extent.y - height));
      ApplyAutoscroll(atBottom);
    } else {
      // A content that fits still gets a limit other than 0, which the second test in
      // IsAtListBottom allows for.
      panel.SetLimits(0, -extent.y);
    }
  } else if (_orientation == 1) {
    const bool atEnd = std::floor(std::fabs(panel.scrollLimit->x - panel.scrollPosition->x)) < 1;
    if (extent.x >= width) {
      // For an extent of 500, a view of 200 and a last entry 50 wide the limit is -250. For an
      // extent of 230 the formula would give +20, which is held to 0.
      const auto last = GetLastItem();
      // The last entry's width is taken off the range; a content narrower than view and last entry
      // together scrolls nowhere (the scroll position stays 0 or negative).
      panel.SetLimits(last ? std::min(0.0f, -(extent.x - width - last->GetScreenWidth())) : 0, 0);
      ApplyAutoscroll(atEnd);
    } else {
      panel.SetLimits(-extent.x, 0);
    }
  }
  if (guiScrollerH) guiScrollerH->SetValueRange(0, extent.x);
  if (guiScrollerV) guiScrollerV->SetValueRange(0, extent.y);
  return 0;
}

// FLAG_ENABLED is the record of whether a scroller is on. A missing scroller counts as off, so
// callers may use the scroller after a non-zero answer.
int TGUIListBase::ScrollerEnabled(const std::shared_ptr<TGUIScrollerBase>& scroller) const {
  return scroller && scroller->hasOption(FLAG_ENABLED) ? 1 : 0;
}

int TGUIListBase::SetScrollerState(int horizontalOn, int verticalOn) {
  const bool hOn = horizontalOn != 0, vOn = verticalOn != 0;
  setListOption(GUILIST_SCROLLING_ENABLED, hOn || vOn ? 1 : 0);
  // Has to be worked out before the loop below overwrites the flags. It also ends the round trip
  // between Resize and UpdateLimitsAndScrollerState: when the wanted set is already in place, no
  // further Resize is made.
  const bool changed = (guiScrollerH && hOn != (ScrollerEnabled(guiScrollerH) != 0)) ||
                       (guiScrollerV && vOn != (ScrollerEnabled(guiScrollerV) != 0));
  // With both scrollers off, onScroll refuses requests, so a list left in the middle could not be
  // scrolled back by the user. Lists with this option return to the start.
  if (changed && hasListOption(GUILIST_SCROLL_TO_BEGIN_WITHOUT_SCROLLERS) &&
      !hasListOption(GUILIST_SCROLLING_ENABLED)) {
    ScrollToFirstItem();
  }
  // The flags are written before the Resize that follows, because it reads them to decide how much
  // room the panel loses.
  for (const auto& [scroller, on] : {std::pair{guiScrollerH, hOn}, std::pair{guiScrollerV, vOn}}) {
    if (!scroller) continue;
    scroller->setOption(FLAG_ENABLED, on ? 1 : 0);
    scroller->setOption(FLAG_VISIBLE, on ? 1 : 0);
  }
  // The new set's layout decides the same set again, so this lays out once.
  if (changed) Resize(0, 0);
  return 0;
}

// The base class goes first so that the content size used afterwards is the new one. Scrollers are
// then laid out in their present state, and the limits may change that state and run this method
// once more from inside.
int TGUIListBase::Resize(float w, float h) {
  TGUIobject::Resize(w, h);
  LayoutScrollers(ScrollerEnabled(guiScrollerH), ScrollerEnabled(guiScrollerV));
  if (guiBackground) {
    const auto padding = GetPadding();
    // Shifted back by the padding and given the full size, the background covers the padding too:
    // a left padding of 5 puts it at -5.
    guiBackground->SetPosition(-padding->GetLeft(), -padding->GetTop());
    guiBackground->Resize(rect->GetW(), rect->GetH());
  }
  UpdateLimitsAndScrollerState();
  // Loops over a copy, so an entry that changes the list while reacting does not invalidate the
  // loop.
  for (const GUIObjectPtr& entry : std::vector<GUIObjectPtr>(entries)) entry->onParentResize();
  return 0;
}

// The panel takes the content area less the scrollers that are on; the scrollers run along the
// bottom and the right edge.
void TGUIListBase::LayoutScrollers(int hOn, int vOn) {
  // The flags have to come from ScrollerEnabled, which is 0 for a missing scroller; the pointers
  // are used below on the strength of them.
  const float blockX = _entriesBlockDisplacement->x, blockY = _entriesBlockDisplacement->y;
  const float contentWidth = GetContentScreenWidth(), contentHeight = GetContentScreenHeight();
  if (guiEntriesPanel) {
    const float width = contentWidth + blockX - (vOn != 0 ? guiScrollerV->GetScreenWidth() : 0);
    const float height = contentHeight + blockY - (hOn != 0 ? guiScrollerH->GetScreenHeight() : 0);
    // The view size is also kept as the minimum, because UpdateLimitsAndScrollerState passes the
    // entries' extent to the same Resize, and that may be smaller than the view.
    guiEntriesPanel->minSize->SetXY(width, height);
    guiEntriesPanel->Resize(width, height);
  }
  // A scroller that ignores its parent's position is neither moved nor resized here, though while
  // it is on its thickness is still taken off the panel above.
  if (guiScrollerH && !guiScrollerH->hasOption(FLAG_IGNORE_PARENT_POSITION)) {
    guiScrollerH->SetPosition(blockX,
                              contentHeight + blockY - guiScrollerH->guiButtonMinus->GetScreenHeight());
    guiScrollerH->Resize(vOn != 0 ? GetScreenWidth() - guiScrollerV->GetScreenWidth() : GetScreenWidth(), 0);
  }
  if (guiScrollerV && !guiScrollerV->hasOption(FLAG_IGNORE_PARENT_POSITION)) {
    guiScrollerV->SetPosition(contentWidth + blockX - guiScrollerV->guiButtonMinus->GetScreenWidth(), blockY);
    guiScrollerV->Resize(0, hOn != 0 ? contentHeight - guiScrollerH->GetScreenHeight() - 3 : contentHeight);
  }
}

// Drops and scrolling.

int TGUIListBase::DrawEntriesInView(TGUIobject& panel) {
  // A list item draws clipped to its list's screen rectangle (TGUIListItem::Draw), so one whose
  // rectangle lies outside it draws nothing there and is left out before its text is laid out;
  // not so one with a tooltip, which may show elsewhere.
  const auto area = GetScreenRect();
  // Without a usable list rectangle, or for some other panel, nothing can be ruled out, so all
  // children are drawn.
  if (&panel != guiEntriesPanel.get() || !area || !(area->GetW() > 0 && area->GetH() > 0)) {
    return panel.DrawChildren();
  }
  // Position and size are cut to whole pixels separately: x 10.7 and width 100.6 give a right edge
  // of 110, whereas cutting their sum would give 111.
  const auto left = static_cast<float>(TruncToInt(area->GetX()));
  const auto top = static_cast<float>(TruncToInt(area->GetY()));
  const float right = left + static_cast<float>(TruncToInt(area->GetW()));
  const float bottom = top + static_cast<float>(TruncToInt(area->GetH()));
  // These origins are the same for all children of the panel, so they are read once and handed to
  // each child's position calculation, which asks for either the padded or the plain one.
  const float screenX = panel.GetScreenX(), screenY = panel.GetScreenY();
  const float contentX = panel.GetContentScreenX(), contentY = panel.GetContentScreenY();
  return panel.DrawChildrenExcept([&](const TGUIobject& child) {
    // Returning true leaves a child out. The exact type is compared first to spare the common case
    // a dynamic_cast, which is still needed for derived items; children of other kinds are drawn
    // regardless.
    if (child._tooltip ||
        (typeid(child) != typeid(TGUIListItem) && !dynamic_cast<const TGUIListItem*>(&child))) {
      return false;
    }
    const float w = child.GetScreenWidth(), h = child.GetScreenHeight();
    if (!(w > 0 && h > 0)) return false;  // such a rectangle does not tell where the item draws
    const float x =
        child.PlacedScreenPosition(false, [&](bool padded) { return padded ? contentX : screenX; });
    const float y =
        child.PlacedScreenPosition(true, [&](bool padded) { return padded ? contentY : screenY; });
    // Touching an edge is not overlap: with a top of 100, an item at 80 with height 20 ends
    // exactly there and is left out, while one pixel more would have it drawn.
    return x >= right || y >= bottom || x + w <= left || y + h <= top;
  });
}

// The search starts at the widget itself, so a list finds itself, and with nested lists the
// nearest one wins.
std::shared_ptr<TGUIListBase> TGUIListBase::FindGUIListBaseParent(const GUIObjectPtr& widget) {
  for (GUIObjectPtr current = widget; current; current = current->GetParentObject()) {
    if (auto list = std::dynamic_pointer_cast<TGUIListBase>(current)) return list;
  }
  return nullptr;
}

// 0 means the drop was not dealt with. onDropOnTarget then removes the item and adds it again,
// which moves it to the end unless autosort places it elsewhere.
int TGUIListBase::HandleDropBack(TEventBase&) { return 0; }

int TGUIListBase::onDropOnTarget(TEventBase& event) {
  const auto item = event.GetSender().As<TGUIListItem>();
  if (!item) return 0;
  // Looked up before anything is removed, because RemoveItem detaches the item from the panel that
  // leads to its list. It is null for an item that comes from no list.
  const auto source = FindGUIListBaseParent(item->GetParentObject());
  const auto target = event.GetReceiver().As<TGUIListBase>();
  const auto eventData = event.GetData();
  if (!target || !eventData) return 0;
  if (source == target && target->HandleDropBack(event) != 0) {
    TEventSimple::Create(GUIObjectEvent::kOnDropBack, nullptr, Value(item), Value(target))->Trigger();
    return 1;
  }
  // Removal comes before adding, so the item is not held by two lists at once; the local pointer
  // keeps it alive in between. If the target refuses, the source appends it anew and its former
  // place is not restored.
  if (source) source->RemoveItem(item);
  if (target->AddItem(item, Value(eventData)) != 0) return 1;
  // The target refused: back into the list it came from, else the drop fails.
  if (source && source->AddItem(item, Value()) != 0) return 1;
  event.setVeto();
  return 0;
}

// A first item 40 high with a percentage of 0.5 gives 20 pixels. Without a first list item the
// step is 25.
int TGUIListBase::WheelStep() const {
  const auto first = GetFirstItem();
  return first ? TruncToInt(first->rect->GetH() * scrollItemHeightPercentage) : 25;
}

// Only the sign of the wheel value matters; the distance comes from WheelStep. The list does not
// scroll here but sends itself a scroll request, so wheel and scroller buttons pass the same
// checks in onScroll.
int TGUIListBase::onScrollWheel(TEventBase& event) {
  const auto list = event.GetSender().As<TGUIListBase>();
  const auto eventData = event.GetData();
  const int value = eventData ? eventData->GetInt(u"value", 0) : 0;
  if (!list || value == 0) return 0;
  const bool horizontal = list->_orientation == 1;
  const char16_t* direction = horizontal ? (value < 0 ? u"left" : u"right") : (value < 0 ? u"up" : u"down");
  auto request = TData::Create();
  request->AddString(u"direction", direction);
  request->AddNumber(u"scrollAmount", list->WheelStep());
  TEventSimple::Create(GUIObjectEvent::kOnScrollPositionChanged, request, Value(list))->Trigger();
  event.setAccepted(1);
  return 1;
}

// Holding a scroller button speeds scrolling up from 2 to 20 pixels per step; with
// GUILIST_SCROLL_TO_NEXT_ITEM the step is rounded up to whole entry heights.
int TGUIListBase::HeldButtonStep() const {
  // The first 500 of the held time do not count: 1500 gives 2 + 1000 / 100 = 12, and from 2300 on
  // the step stays at 20.
  const double held = static_cast<double>(std::max<int64_t>(0, MouseManager().GetDownTime(1) - 500));
  int step = TruncToInt(std::min(20.0, 2 + held / 100));
  const auto first = GetFirstItem();
  if (hasListOption(GUILIST_SCROLL_TO_NEXT_ITEM) && first) {
    int itemHeight = TruncToInt(std::max(first->rect->GetH(), first->GetScreenHeight()));
    // Keeps the divisor below from being zero.
    if (itemHeight == 0) itemHeight = 20;
    // A step of 12 becomes 40 for entries 40 high, and 16 for entries 8 high, as 1.5 entries round
    // up to 2.
    step = itemHeight * static_cast<int>(std::ceil(static_cast<double>(step) / itemHeight));
  }
  return step;
}

// The sender may be a scroller or the list itself; the walk up the parents finds the list in both
// cases. A request without scrollAmount falls back to the step for a held button.
int TGUIListBase::onScroll(TEventBase& event) {
  const auto sender = event.GetSender().As<TGUIobject>();
  const auto list = FindGUIListBaseParent(sender);
  const auto request = event.GetData();
  if (!list || !request || !list->hasListOption(GUILIST_SCROLLING_ENABLED)) return 0;
  const auto amount = static_cast<float>(request->GetInt(u"scrollAmount", list->HeldButtonStep()));
  const String direction = request->GetString(u"direction");
  // The scroll position runs from 0 at the start to a negative limit, so going up or left adds to
  // it and going down or right subtracts.
  if (direction == u"up") list->ScrollEntries(0, amount);
  if (direction == u"down") list->ScrollEntries(0, -amount);
  if (direction == u"left") list->ScrollEntries(amount, 0);
  if (direction == u"right") list->ScrollEntries(-amount, 0);
  if (request->GetString(u"changeType") == u"percentage") {
    // Which axis is meant follows from the scroller that sent the request, so a percentage sent by
    // the list itself moves nothing.
    const float percentage = request->GetFloat(u"percentage");
    if (sender == list->guiScrollerH) list->SetScrollPercentageX(percentage);
    if (sender == list->guiScrollerV) list->SetScrollPercentageY(percentage);
  }
  // Remembers that scrolling was requested, which ApplyAutoscroll reads before it jumps to the
  // end.
  list->setListOption(GUILIST_SCROLLED, 1);
  return 1;
}

int TGUIListBase::ScrollEntries(float dx, float dy) {
  if (!guiEntriesPanel) return 0;
  // The panel moves first and the scrollers are then set from the percentage it reports, so they
  // show where it really ended up and not the distance asked for. An axis with no movement leaves
  // its scroller alone.
  guiEntriesPanel->ScrollBy(dx, dy);
  if (dx != 0 && guiScrollerH) guiScrollerH->SetRelativeValue(GetScrollPercentageX());
  if (dy != 0 && guiScrollerV) guiScrollerV->SetRelativeValue(GetScrollPercentageY());
  return 0;
}

float TGUIListBase::GetScrollPercentageY() const {
  return guiEntriesPanel ? guiEntriesPanel->GetScrollPercentageY() : 0;
}

float TGUIListBase::GetScrollPercentageX() const {
  return guiEntriesPanel ? guiEntriesPanel->GetScrollPercentageX() : 0;
}

float TGUIListBase::SetScrollPercentageX(float percentage) {
  if (guiScrollerH) guiScrollerH->SetRelativeValue(percentage);
  return guiEntriesPanel ? guiEntriesPanel->SetScrollPercentageX(percentage) : 0;
}

float TGUIListBase::SetScrollPercentageY(float percentage) {
  if (guiScrollerV) guiScrollerV->SetRelativeValue(percentage);
  return guiEntriesPanel ? guiEntriesPanel->SetScrollPercentageY(percentage) : 0;
}

int TGUIListBase::ScrollToFirstItem() {
  ScrollAlongEntries(0);
  return 0;
}

// 100 is held to the end by both the panel and the scroller.
int TGUIListBase::ScrollToLastItem() {
  ScrollAlongEntries(100);
  return 0;
}

// A vertical list scrolls down, any other across.
void TGUIListBase::ScrollAlongEntries(float percentage) {
  if (!guiEntriesPanel) return;
  const bool vertical = _orientation == 0;
  const auto& scroller = vertical ? guiScrollerV : guiScrollerH;
  if (vertical) {
    guiEntriesPanel->SetScrollPercentageY(percentage);
  } else {
    guiEntriesPanel->SetScrollPercentageX(percentage);
  }
  if (scroller) scroller->SetRelativeValue(percentage);
}

// The GUI manager has no debug switch: this draws whenever it is called (nothing in the framework
// calls it).
void TGUIListBase::DrawOutline(float x, float y, float w, float h) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.DrawLine(x, y, x + w, y, false);
  layer.DrawLine(x + w, y, x + w, y + h, false);
  layer.DrawLine(x + w, y + h, x, y + h, false);
  layer.DrawLine(x, y + h, x, y, false);
}

// Uses the panel without a test; DrawDebug returns early when there is none.
void TGUIListBase::DrawDebugPanelArea() {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetAlpha(0.2f);
  layer.DrawRect(guiEntriesPanel->GetScreenX(), guiEntriesPanel->GetScreenY(),
                 guiEntriesPanel->GetScreenWidth(), guiEntriesPanel->GetScreenHeight());
  layer.SetAlpha(1.0f);
}

int TGUIListBase::DrawDebug() {
  if (!guiEntriesPanel) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  DrawDebugPanelArea();
  layer.SetColor(255, 0, 0);
  DrawOutline(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
  layer.SetColor(255, 255, 255);
  const BitmapFontPtr font = GetFont();
  for (const GUIObjectPtr& entry : entries) {
    if (!std::dynamic_pointer_cast<TGUIListItem>(entry)) continue;
    layer.SetAlpha(0.5f);
    DrawOutline(entry->GetScreenX(), entry->GetScreenY(), entry->GetScreenWidth(), entry->GetScreenHeight());
    layer.SetAlpha(1.0f);
    if (font) font->draw(IntToText(entry->_id), entry->GetScreenX() + 2, entry->GetScreenY() + 2);
  }
  return 0;
}

// The widget's own overrides.

int TGUIListBase::Remove() {
  TGUIobject::Remove();
  // The drop listener is held in its own field and not passed to AddEventListener, so it is
  // unregistered here by hand. Clearing the link keeps a later SetAcceptDrop from unregistering it
  // a second time.
  EventManager().unregisterListenerByLink(_dropOnTargetListenerLink);
  _dropOnTargetListenerLink = nullptr;
  if (guiEntriesPanel) guiEntriesPanel->Remove();
  if (guiScrollerH) guiScrollerH->Remove();
  if (guiScrollerV) guiScrollerV->Remove();
  // The panel pointer is still set at this point, so entries can detach from it as they are
  // removed.
  EmptyList();
  return 1;
}

// Only marks the event as accepted; moving the item between lists is the work of onDropOnTarget.
int TGUIListBase::onDrop(TEventBase& event) {
  event.setAccepted(1);
  return 1;
}

// Goes through the whole layout again, including scrollers, limits and entries.
int TGUIListBase::onStatusAppearanceChange() { return Resize(-1, -1); }

int TGUIListBase::DrawBackground() {
  // A background widget replaces the plain colour entirely, hover colour included.
  if (guiBackground) return guiBackground->Draw();
  if (!guiEntriesPanel) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  (_mouseOverArea != 0 ? backgroundColorHovered : backgroundColor)->setRGBA();
  // Tested only after the colour has been set, as the colour brings its own alpha. A fully
  // transparent one draws nothing.
  if (layer.GetAlpha() > 0) {
    // The smaller of the two sizes is filled, so a panel larger than the list does not paint
    // beyond the list's size.
    layer.DrawRect(guiEntriesPanel->GetScreenX(), guiEntriesPanel->GetScreenY(),
                   std::min(GetScreenWidth(), guiEntriesPanel->GetScreenWidth()),
                   std::min(GetScreenHeight(), guiEntriesPanel->GetScreenHeight()));
  }
  return 0;
}

int TGUIListBase::Update() {
  TGUIobject::Update();
  if (guiEntriesPanel) {
    // A scroller that is off is left alone. For one that is on, the button leading towards a limit
    // already reached is switched off.
    if (ScrollerEnabled(guiScrollerH)) {
      guiScrollerH->SetButtonStates(!guiEntriesPanel->ReachedLeftLimit(),
                                    !guiEntriesPanel->ReachedRightLimit());
    }
    if (ScrollerEnabled(guiScrollerV)) {
      guiScrollerV->SetButtonStates(!guiEntriesPanel->ReachedTopLimit(),
                                    !guiEntriesPanel->ReachedBottomLimit());
    }
  }
  const auto area = GetScreenRect();
  // Refreshed at each update and read by DrawBackground, so the hover colour follows the last
  // Update. A missing rectangle counts as not hovered.
  _mouseOverArea = area ? THelper::MouseInRect(*area) : 0;
  if (hasListOption(GUILIST_SCROLLER_HOVER_TOGGLE)) {
    for (const auto& scroller : {guiScrollerH, guiScrollerV}) {
      if (!scroller) continue;
      _mouseOverArea != 0 ? scroller->Hide() : scroller->Show();
    }
  }
  return 0;
}

void InitModuleGUIList() {
  // The guard stands ahead of the other modules' initialisers, so a call that comes back here from
  // one of them finds it already passed. Those initialisers in turn run before this type, whose
  // fields and methods refer to theirs, is registered.
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  InitModuleColor();
  InitModuleHelper();
  InitModuleGUIScroller();
  InitModuleGUIScrollablePanel();
  InitModuleGUIListItem();
  // Members that need an instance are registered with Method. The event handlers registered with
  // Function have none and find their list through the event's sender or receiver.
  RegisterType<TGUIListBase>()
      .Constant(u"GUILIST_AUTOSCROLL", TGUIListBase::GUILIST_AUTOSCROLL)
      .Constant(u"GUILIST_SCROLLER_HOVER_TOGGLE", TGUIListBase::GUILIST_SCROLLER_HOVER_TOGGLE)
      .Constant(u"GUILIST_MULTICOLUMN", TGUIListBase::GUILIST_MULTICOLUMN)
      .Constant(u"GUILIST_AUTOSORT_ITEMS", TGUIListBase::GUILIST_AUTOSORT_ITEMS)
      .Constant(u"GUILIST_SCROLLED", TGUIListBase::GUILIST_SCROLLED)
      .Constant(u"GUILIST_SCROLLING_ENABLED", TGUIListBase::GUILIST_SCROLLING_ENABLED)
      .Constant(u"GUILIST_SCROLL_TO_BEGIN_WITHOUT_SCROLLERS",
                TGUIListBase::GUILIST_SCROLL_TO_BEGIN_WITHOUT_SCROLLERS)
      .Constant(u"GUILIST_SCROLL_TO_NEXT_ITEM", TGUIListBase::GUILIST_SCROLL_TO_NEXT_ITEM)
      .Field(u"guiBackground", &TGUIListBase::guiBackground)
      .Field(u"backgroundColor", &TGUIListBase::backgroundColor)
      .Field(u"backgroundColorHovered", &TGUIListBase::backgroundColorHovered)
      .Field(u"guiEntriesPanel", &TGUIListBase::guiEntriesPanel)
      .Field(u"guiScrollerH", &TGUIListBase::guiScrollerH)
      .Field(u"guiScrollerV", &TGUIListBase::guiScrollerV)
      .Field(u"entriesDimension", &TGUIListBase::entriesDimension)
      .Field(u"_listFlags", &TGUIListBase::_listFlags)
      .Field(u"scrollItemHeightPercentage", &TGUIListBase::scrollItemHeightPercentage)
      .Field(u"entries", &TGUIListBase::entries)
      .Field(u"entriesLimit", &TGUIListBase::entriesLimit)
      .Field(u"_mouseOverArea", &TGUIListBase::_mouseOverArea)
      .Field(u"_dropOnTargetListenerLink", &TGUIListBase::_dropOnTargetListenerLink, u"NoClone nosave")
      .Field(u"_entryDisplacement", &TGUIListBase::_entryDisplacement)
      .Field(u"_entriesBlockDisplacement", &TGUIListBase::_entriesBlockDisplacement)
      .Field(u"_orientation", &TGUIListBase::_orientation)
      .Method(u"Create", &TGUIListBase::Create)
      .Method(u"hasListOption", &TGUIListBase::hasListOption)
      .Method(u"setListOption", &TGUIListBase::setListOption)
      .Method(u"EmptyList", &TGUIListBase::EmptyList)
      .Method(u"SetEntryDisplacement", &TGUIListBase::SetEntryDisplacement)
      .Method(u"SetEntriesBlockDisplacement", &TGUIListBase::SetEntriesBlockDisplacement)
      .Method(u"SetOrientation", &TGUIListBase::SetOrientation)
      .Method(u"SetMultiColumn", &TGUIListBase::SetMultiColumn)
      .Method(u"SetAutosortItems", &TGUIListBase::SetAutosortItems)
      .Method(u"SetAutoscroll", &TGUIListBase::SetAutoscroll)
      .Method(u"SetBackground", &TGUIListBase::SetBackground)
      .Method(u"SetAcceptDrop", &TGUIListBase::SetAcceptDrop)
      .Method(u"SetItemLimit", &TGUIListBase::SetItemLimit)
      .Method(u"ReachedItemLimit", &TGUIListBase::ReachedItemLimit)
      .Method(u"GetItemByCoord", &TGUIListBase::GetItemByCoord)
      .Method(u"GetItemByListPosition", &TGUIListBase::GetItemByListPosition)
      .Method(u"GetItemIndex", &TGUIListBase::GetItemIndex)
      .Method(u"GetItemAtIndex", &TGUIListBase::GetItemAtIndex)
      .Method(u"GetItemNextToItem", &TGUIListBase::GetItemNextToItem)
      .Method(u"_AddItem", &TGUIListBase::_AddItem)
      .Method(u"_RemoveItem", &TGUIListBase::_RemoveItem)
      .Method(u"AddItem", &TGUIListBase::AddItem)
      .Method(u"RemoveItem", &TGUIListBase::RemoveItem)
      .Method(u"HasItem", &TGUIListBase::HasItem)
      .Method(u"IsAtListBottom", &TGUIListBase::IsAtListBottom)
      .Method(u"GetFirstItem", &TGUIListBase::GetFirstItem)
      .Method(u"GetLastItem", &TGUIListBase::GetLastItem)
      .Method(u"GetLastItemY", &TGUIListBase::GetLastItemY)
      .Method(u"RecalculateElements", &TGUIListBase::RecalculateElements)
      .Method(u"UpdateLimitsAndScrollerState", &TGUIListBase::UpdateLimitsAndScrollerState)
      .Method(u"RefreshListLimits", &TGUIListBase::RefreshListLimits)
      .Method(u"SetScrollerState", &TGUIListBase::SetScrollerState)
      .Function(u"FindGUIListBaseParent", &TGUIListBase::FindGUIListBaseParent)
      .Method(u"HandleDropBack", &TGUIListBase::HandleDropBack)
      .Function(u"onDropOnTarget", &TGUIListBase::onDropOnTarget)
      .Function(u"onScrollWheel", &TGUIListBase::onScrollWheel)
      .Function(u"onScroll", &TGUIListBase::onScroll)
      .Method(u"ScrollEntries", &TGUIListBase::ScrollEntries)
      .Method(u"GetScrollPercentageY", &TGUIListBase::GetScrollPercentageY)
      .Method(u"GetScrollPercentageX", &TGUIListBase::GetScrollPercentageX)
      .Method(u"SetScrollPercentageX", &TGUIListBase::SetScrollPercentageX)
      .Method(u"SetScrollPercentageY", &TGUIListBase::SetScrollPercentageY)
      .Method(u"ScrollToFirstItem", &TGUIListBase::ScrollToFirstItem)
      .Method(u"ScrollToLastItem", &TGUIListBase::ScrollToLastItem)
      .Method(u"DrawDebug", &TGUIListBase::DrawDebug)
      .Method(u"Remove", &TGUIListBase::Remove)
      .Method(u"onDrop", &TGUIListBase::onDrop)
      .Method(u"onStatusAppearanceChange", &TGUIListBase::onStatusAppearanceChange)
      .Method(u"Resize", &TGUIListBase::Resize)
      .Method(u"DrawContent", &TGUIListBase::DrawContent)
      .Method(u"DrawBackground", &TGUIListBase::DrawBackground)
      .Method(u"Update", &TGUIListBase::Update);
}
