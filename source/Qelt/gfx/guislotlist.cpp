/*
 * Keeps items in numbered slots, where an empty slot still takes up room, so an item's place is
 * its index and not its order of arrival. AddItem picks a slot from text, the first free one or a
 * drop coordinate, then hands over to SetItemToSlot, which pushes out a draggable occupant and
 * stores through _SetSlot, the step that fires the slot events. RecalculateElements and
 * GetSlotOrCoord walk the slots with the same steps, so both must change together for hit tests to
 * match the layout. The slot and state vectors share their index and are sized together.
 */
#include "Qelt/gfx/guislotlist.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Both replace events carry this payload: "source" is the incoming item, "target" the one being
// pushed out of the slot.
std::shared_ptr<TData> ReplaceData(const GUIObjectPtr& item, const GUIObjectPtr& occupant, int slot) {
  auto payload = TData::Create();
  payload->Add(u"source", Value(item));
  payload->Add(u"target", Value(occupant));
  payload->AddNumber(u"slot", slot);
  return payload;
}

// An item can name a parent whose child list does not hold it, so the parent pointer alone does
// not tell how to put the item back.
bool HoldsChild(const TGUIobject& parent, const GUIObjectPtr& child) {
  return std::find(parent._children.begin(), parent._children.end(), child) != parent._children.end();
}

// Where an item was before the entries panel took it, so that a refused addition can put it back.
struct Placement {
  // Must run before the panel's AddChild, which would overwrite what is recorded here. Members are
  // initialised in declaration order, so parent has to stay declared ahead of wasChild, which
  // reads it.
  explicit Placement(const GUIObjectPtr& item)
      : item(item),
        parent(item->GetParentObject()),
        wasChild(parent && HoldsChild(*parent, item)),
        wasManaged(item->hasOption(TGUIobject::FLAG_MANAGED) != 0) {}
  void Restore(TGUIobject& panel) const {
    // The item already belonged to the panel, as when it is moved between slots; removing it here
    // would take a legitimate child away.
    if (parent.get() == &panel) return;
    panel.RemoveChild(item);
    if (wasChild) {
      parent->AddChild(item);
    } else {
      // The item only pointed at this parent, or had none, so just the pointer is put back and no
      // child entry is created.
      item->setParent(parent);
    }
    if (wasManaged) GUIManager().Add(item, 0);
  }
  GUIObjectPtr item;
  GUIObjectPtr parent;
  bool wasChild;
  bool wasManaged;
};

}  // namespace

TGUISlotList& TGUISlotList::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  TGUIListBase::Create(position, dimension, limitState);
  // Places are chosen by slot number, so automatic sorting of the items is switched off.
  setListOption(GUILIST_AUTOSORT_ITEMS, 0);
  return *this;
}

// Slot state and lookups.

int TGUISlotList::ClearSlotsState() {
  // assign also brings the state vector to the length of the slot vector, besides zeroing it.
  _slotsState.assign(_slots.size(), 0);
  return 0;
}

// Returns -1 for an index out of range, which reads the same as a stored state of -1. SetSlotState
// reports a bad index with 0 instead.
int TGUISlotList::GetSlotState(int slot) const {
  return slot >= 0 && slot < static_cast<int>(_slotsState.size())
             ? _slotsState[static_cast<std::size_t>(slot)]
             : -1;
}

int TGUISlotList::SetSlotState(int slot, int state) {
  if (slot < 0 || slot >= static_cast<int>(_slotsState.size())) return 0;
  _slotsState[static_cast<std::size_t>(slot)] = state;
  return 1;
}

int TGUISlotList::GetUnusedSlotAmount() const {
  return static_cast<int>(
      std::count_if(_slots.begin(), _slots.end(), [](const GUIObjectPtr& item) { return !!item; }));
}

int TGUISlotList::SetAutofillSlots(int enable) {
  _autofillSlots = enable;
  return 0;
}

int TGUISlotList::SetSlotMinDimension(float w, float h) {
  _slotMinDimension->SetXY(w, h);
  return 0;
}

int TGUISlotList::getSlot(const GUIObjectPtr& item) const {
  // Empty slots hold null, so without this check a null item would match the first empty slot.
  if (!item) return -1;
  for (int i = 0; i < SlotCount(); ++i) {
    if (_slots[static_cast<std::size_t>(i)] == item) return i;
  }
  return -1;
}

int TGUISlotList::getFreeSlot() const {
  for (int i = 0; i < SlotCount(); ++i) {
    if (!_slots[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

GUIObjectPtr TGUISlotList::GetItemBySlot(int slot) const {
  return ValidSlot(slot) ? _slots[static_cast<std::size_t>(slot)] : nullptr;
}

// The argument itself need not be a valid slot, only the one before it: passing the slot count
// searches from the last slot down. In the same way GetNextUsedSlot accepts -1 to search from the
// first.
int TGUISlotList::GetPreviousUsedSlot(int slot) const {
  if (!ValidSlot(slot - 1)) return -1;
  for (int i = slot - 1; i >= 0; --i) {
    if (_slots[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

int TGUISlotList::GetNextUsedSlot(int slot) const {
  if (!ValidSlot(slot + 1)) return -1;
  for (int i = slot + 1; i < SlotCount(); ++i) {
    if (_slots[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

int TGUISlotList::HasItem(const GUIObjectPtr& item) const { return getSlot(item) >= 0 ? 1 : 0; }

// Looks only at the first occupied slot: if its item is not a TGUIListItem the result is null, and
// later slots are not tried.
std::shared_ptr<TGUIListItem> TGUISlotList::GetFirstItem() const {
  for (const GUIObjectPtr& item : _slots) {
    if (item) return std::dynamic_pointer_cast<TGUIListItem>(item);
  }
  return nullptr;
}

std::shared_ptr<TGUIListItem> TGUISlotList::GetLastItem() const {
  for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
    if (*it) return std::dynamic_pointer_cast<TGUIListItem>(*it);
  }
  return nullptr;
}

int TGUISlotList::GetLastItemY() const {
  if (_fixedSlotDimension != 0) return (SlotCount() - 1) * TruncToInt(_slotMinDimension->y);
  const auto last = GetLastItem();
  return last ? TruncToInt(last->GetScreenY()) : 0;
}

// Geometry.

TVec2D TGUISlotList::SlotSize(int slot) const {
  // The caller must pass a valid slot, as the index is not checked. Without fixed slots an item
  // can enlarge its slot but not shrink it, and sizes are cut to whole numbers: a minimum of 40 x
  // 40 with an item of 50.7 x 30 gives 50 x 40.
  int w = TruncToInt(_slotMinDimension->x);
  int h = TruncToInt(_slotMinDimension->y);
  const GUIObjectPtr& item = _slots[static_cast<std::size_t>(slot)];
  if (item && _fixedSlotDimension == 0) {
    w = TruncToInt(std::max(static_cast<float>(w), item->rect->GetW()));
    h = TruncToInt(std::max(static_cast<float>(h), item->rect->GetH()));
  }
  TVec2D size;
  size.SetXY(static_cast<float>(w), static_cast<float>(h));
  return size;
}

// Walks the slots with one running corner and serves two lookups. With a slot number, x and y are
// that slot's corner, scroll included and relative to the list, and z is -1. With slot -1 and a
// coordinate, z is the slot hit, or -1. A slot number beyond the end yields the corner just past
// the last slot.
std::shared_ptr<TVec3D> TGUISlotList::GetSlotOrCoord(int slot, const VecPtr& coord) {
  const float scrollX = guiEntriesPanel ? guiEntriesPanel->scrollPosition->x : 0;
  const float scrollY = guiEntriesPanel ? guiEntriesPanel->scrollPosition->y : 0;
  TVec2D corner;
  corner.SetXY(_entriesBlockDisplacement->x + scrollX, _entriesBlockDisplacement->y + scrollY);
  const auto at = [&corner](int found) {
    return TVec3D::Create(corner.x, corner.y, static_cast<float>(found));
  };
  const std::optional<ListAxes> axes = LayoutAxes();
  if (!axes) {
    TLogger::Log(u"TGUISlotList.GetSlotOrCoord", u"unknown orientation : " + IntToText(_orientation),
                 LOG_ERROR);
    return at(-1);
  }
  // An empty slot is hit in its minimum size; without fixed slots it spans the list across.
  TVec2D probe = *_slotMinDimension;
  if (_fixedSlotDimension == 0) {
    TVec2D screen;
    screen.SetXY(GetScreenWidth(), GetScreenHeight());
    axes->Cross(probe) = axes->Cross(screen);
  }
  // The extra displacement comes after each group of this many slots; the lower bound of 1 keeps
  // the modulo below from dividing by zero.
  const int step = std::max(1, TruncToInt(_entryDisplacement->z));
  for (int i = 0; i < SlotCount(); ++i) {
    if (slot >= 0 && i == slot) return at(-1);
    if (coord) {
      const GUIObjectPtr& item = _slots[static_cast<std::size_t>(i)];
      // An item's rect is stored without the scroll, so the scroll is taken off the coordinate;
      // the probe branch compares with a corner that already includes it. The probe's far edges
      // are exclusive, so a point on the border of two touching slots belongs to the later one.
      const bool hit = item && _fixedSlotDimension == 0
                           ? item->rect->ContainsXY(coord->x - scrollX, coord->y - scrollY) != 0
                           : corner.x <= coord->x && coord->x < corner.x + probe.x && corner.y <= coord->y &&
                                 coord->y < corner.y + probe.y;
      if (hit) return at(i);
    }
    axes->Main(corner) += axes->Main(SlotSize(i));
    // No displacement follows the last slot. With slots 40 long, a displacement of 5 along the
    // list after every slot and a start at 0, the corners lie at 0, 45 and 90.
    if ((i + 1) % step == 0 && i < SlotCount() - 1)
      corner.AddXY(_entryDisplacement->x, _entryDisplacement->y);
  }
  return at(-1);
}

std::shared_ptr<TVec3D> TGUISlotList::GetSlotCoord(int slot) { return GetSlotOrCoord(slot, nullptr); }

int TGUISlotList::GetSlotByCoord(const VecPtr& point, int isScreenPoint) {
  if (!point) return -1;
  // The shift to list coordinates is made on a copy, so the caller's point keeps its value.
  auto local = point->Copy();
  if (isScreenPoint != 0) local->SubtractXY(GetScreenX(), GetScreenY());
  return TruncToInt(GetSlotOrCoord(-1, local)->z);
}

GUIObjectPtr TGUISlotList::GetItemByCoord(const VecPtr& coord) {
  return GetItemBySlot(GetSlotByCoord(coord, 1));
}

// Writes each item's position, without scroll, and sums the content size that the scroll limits
// are then updated from. It has to run after any change of slots or item sizes, since hit tests on
// occupied slots rely on these positions.
int TGUISlotList::RecalculateElements() {
  entriesDimension->SetXY(_entriesBlockDisplacement->x, _entriesBlockDisplacement->y);
  TVec2D cursor = *_entriesBlockDisplacement;
  const int step = std::max(1, TruncToInt(_entryDisplacement->z));
  const std::optional<ListAxes> axes = LayoutAxes();
  for (int i = 0; i < SlotCount(); ++i) {
    const TVec2D size = SlotSize(i);
    if (const GUIObjectPtr& item = _slots[static_cast<std::size_t>(i)])
      item->rect->position->SetXY(cursor.x, cursor.y);
    if (axes) {
      axes->Main(cursor) += axes->Main(size);
      axes->Main(*entriesDimension) += axes->Main(size);
    }
    // Must match the condition in GetSlotOrCoord. With a group of 3, six slots get one
    // displacement, after the third, while seven get a second after the sixth.
    if ((i + 1) % step == 0 && i < SlotCount() - 1) {
      cursor.AddXY(_entryDisplacement->x, _entryDisplacement->y);
      entriesDimension->AddXY(_entryDisplacement->x, _entryDisplacement->y);
    }
  }
  UpdateLimitsAndScrollerState();
  return 0;
}

// Adding, moving and removing.

int TGUISlotList::SetItemLimit(int limit) {
  TGUIListBase::SetItemLimit(limit);
  _slotAmount = limit;
  // A negative limit is kept as it is in _slotAmount but gives zero slots here. Growing the list
  // adds empty slots with state 0 and leaves the existing ones in place.
  const auto count = static_cast<std::size_t>(std::max(0, limit));
  _slots.resize(count);
  _slotsState.resize(count, 0);
  return 0;
}

// Changes the slot and fires its events, but touches neither the panel's children nor the layout;
// callers do that. Returns 0 with no event for a bad slot or when an empty slot is emptied again.
// Storing over an occupant fires no removal event for it, which is why SetItemToSlot clears the
// slot first.
int TGUISlotList::_SetSlot(int slot, const GUIObjectPtr& item) {
  if (!ValidSlot(slot)) return 0;
  GUIObjectPtr& place = _slots[static_cast<std::size_t>(slot)];
  if (!item && !place) return 0;
  // place is a reference that is overwritten below, so this copy keeps the old item alive for the
  // removed event.
  const GUIObjectPtr old = place;
  // Fired while the slot still has its old content. The result is not looked at, so listeners
  // cannot stop the change here; vetoes are asked for in AddItem, RemoveItem and PushOutOccupant.
  FireItemEvent(item ? GUIListEvent::kSlotAddItem : GUIListEvent::kSlotRemoveItem, item ? item : old, slot);
  place = item;
  if (item) {
    item->onParentResize();
    FireItemEvent(GUIListEvent::kSlotAddedItem, item, slot);
  } else {
    FireItemEvent(GUIListEvent::kSlotRemovedItem, old, slot);
  }
  return 1;
}

bool TGUISlotList::PushOutOccupant(const GUIObjectPtr& item, int slot) {
  // The slot must be occupied, since the occupant is used without a null check. Both refusals come
  // before anything is changed, so false means the occupant is still in place.
  const GUIObjectPtr occupant = GetItemBySlot(slot);
  if (!occupant->isDragable()) return false;
  if (Fire(GUISlotListEvent::kOnBeginReplaceSlotItem, ReplaceData(item, occupant, slot))->isVeto())
    return false;
  if (const GUIObjectPtr parent = occupant->GetParentObject()) parent->RemoveChild(occupant);
  occupant->drag(nullptr);  // it now hangs on the mouse
  _SetSlot(slot, nullptr);
  Fire(GUISlotListEvent::kOnReplaceSlotItem, ReplaceData(item, occupant, slot));
  return true;
}

int TGUISlotList::SetItemToSlot(const GUIObjectPtr& item, int slot) {
  if (!item || !ValidSlot(slot)) return 0;
  const int from = getSlot(item);
  // Already there: counts as success, without events or a new layout.
  if (from == slot) return 1;
  // Comes before the item leaves its old slot, so that a refused replacement leaves it where it
  // was.
  if (GetItemBySlot(slot) && !PushOutOccupant(item, slot)) return 0;
  // Clearing the old slot first keeps an item from standing in two slots, where getSlot would find
  // only the lower one.
  if (from >= 0) _SetSlot(from, nullptr);
  _SetSlot(slot, item);
  if (guiEntriesPanel) guiEntriesPanel->AddChild(item);
  RecalculateElements();
  return 1;
}

int TGUISlotList::AddItem(const GUIObjectPtr& item, const Value& extra) {
  if (!item || !guiEntriesPanel) return 0;
  int slot = -1;
  const bool textSlot = extra.IsText() && !extra.Text().empty();
  if (textSlot) slot = TextToInt(extra.Text());
  // Autofill overrides a slot given as text, and the text "-1" asks for the first free slot. With
  // every slot taken this gives -1, and the drop coordinate below decides: a drop over slot 2 then
  // tries to replace its occupant.
  if (_autofillSlots != 0 || (textSlot && slot == -1)) slot = getFreeSlot();
  if (slot < 0) {
    const auto dropData = extra.As<TData>();
    const auto coord = dropData ? dropData->Get(u"coord").As<TVec2D>() : nullptr;
    if (!coord) return 0;
    slot = GetSlotByCoord(coord, 1);
  }
  // A slot outside the list takes nothing.
  if (!ValidSlot(slot)) return 0;
  if (FireItemEvent(GUIListEvent::kTryAddItem, item, slot)->isVeto()) return 0;
  const GUIObjectPtr occupant = GetItemBySlot(slot);
  if (occupant && !occupant->isDragable()) return 0;
  // The panel takes the item first, so that the item sizes itself to it when it gets the slot.
  const Placement before(item);
  guiEntriesPanel->AddChild(item);
  // Can still fail here, when a listener vetoes the replacement of the occupant; the item then
  // goes back to where it was before the panel took it.
  if (SetItemToSlot(item, slot) != 0) return 1;
  before.Restore(*guiEntriesPanel);
  return 0;
}

int TGUISlotList::RemoveItem(const GUIObjectPtr& item) {
  const int slot = getSlot(item);
  if (slot < 0) return 0;
  if (FireItemEvent(GUIListEvent::kTryRemoveItem, item, slot)->isVeto()) return 0;
  if (guiEntriesPanel) guiEntriesPanel->RemoveChild(item);
  _SetSlot(slot, nullptr);
  RecalculateElements();
  return 1;
}

int TGUISlotList::EmptyList() {
  TGUIListBase::EmptyList();
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    // The local pointer keeps the item alive during Remove. The sizes are checked again afterwards
    // because Remove may run code that shortens the vectors.
    if (const GUIObjectPtr item = _slots[i]) item->Remove();
    if (i < _slots.size()) _slots[i] = nullptr;
    if (i < _slotsState.size()) _slotsState[i] = 0;
  }
  return 0;
}

// Returns 1 when the sender is dropped over the slot it already occupies, so the drop would not
// move it. A point outside all slots gives -1 and is ruled out first, because a sender not in the
// list also has slot -1.
int TGUISlotList::HandleDropBack(TEventBase& event) {
  const auto eventData = event.GetData();
  const auto coord = eventData ? eventData->Get(u"coord").As<TVec2D>() : nullptr;
  const auto sender = event.GetSender().As<TGUIobject>();
  if (!coord || !sender) return 0;
  const int slot = GetSlotByCoord(coord, 1);
  return slot >= 0 && slot == getSlot(sender) ? 1 : 0;
}

// The GUI manager has no debug switch: this draws whenever it is called (nothing in the framework
// calls it).
int TGUISlotList::DrawDebug() {
  if (!guiEntriesPanel) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  DrawDebugPanelArea();
  layer.SetColor(255, 255, 255);
  const BitmapFontPtr font = GetFont();
  if (font) {
    const TGUIScrollablePanel& panel = *guiEntriesPanel;
    const float x = GetScreenX(), y = GetScreenY();
    font->draw(u"Slot: " + IntToText(GetSlotByCoord(TVec2D::Create(MouseManager().x, MouseManager().y), 1)),
               x, y - 48);
    font->draw(u"ID:" + IntToText(_id), x, y - 36);
    font->draw(u"scr:" + panel.scrollPosition->ToString() + u"/" + panel.scrollLimit->ToString(), x, y - 24);
    font->draw(u"entrDim:" + entriesDimension->ToString(), x, y - 12);
  }
  // With no viewport set there is nothing to draw into or to reset, so the slot outlines are
  // skipped.
  if (RestrictViewport() == 0) return 0;
  for (int i = 0; i < SlotCount(); ++i) {
    const TVec2D size = SlotSize(i);
    const auto corner = GetSlotCoord(i);
    // GetSlotCoord already includes the scroll, so only the list's screen position is added.
    const float sx = GetScreenX() + corner->x, sy = GetScreenY() + corner->y;
    layer.SetAlpha(0.5f);
    DrawOutline(sx, sy, size.x, size.y);
    layer.SetAlpha(1.0f);
    if (font) font->draw(IntToText(i), sx + 2, sy + 2);
  }
  ResetViewport();
  return 0;
}

// Sets up the list and logger modules before the type is registered, as this class builds on
// TGUIListBase and logs through TLogger. The registered names are strings, so renaming a member in
// C++ does not change them.
void InitModuleGUISlotList() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIList();
  InitModuleLogger();
  RegisterType<TGUISlotList>()
      .Field(u"_slotMinDimension", &TGUISlotList::_slotMinDimension)
      .Field(u"_slotAmount", &TGUISlotList::_slotAmount)
      .Field(u"_slots", &TGUISlotList::_slots)
      .Field(u"_slotsState", &TGUISlotList::_slotsState)
      .Field(u"_autofillSlots", &TGUISlotList::_autofillSlots)
      .Field(u"_fixedSlotDimension", &TGUISlotList::_fixedSlotDimension)
      .Method(u"ClearSlotsState", &TGUISlotList::ClearSlotsState)
      .Method(u"GetSlotState", &TGUISlotList::GetSlotState)
      .Method(u"SetSlotState", &TGUISlotList::SetSlotState)
      .Method(u"GetSlotAmount", &TGUISlotList::GetSlotAmount)
      .Method(u"GetUnusedSlotAmount", &TGUISlotList::GetUnusedSlotAmount)
      .Method(u"SetAutofillSlots", &TGUISlotList::SetAutofillSlots)
      .Method(u"SetSlotMinDimension", &TGUISlotList::SetSlotMinDimension)
      .Method(u"getSlot", &TGUISlotList::getSlot)
      .Method(u"getFreeSlot", &TGUISlotList::getFreeSlot)
      .Method(u"GetSlotOrCoord", &TGUISlotList::GetSlotOrCoord)
      .Method(u"GetSlotCoord", &TGUISlotList::GetSlotCoord)
      .Method(u"GetSlotByCoord", &TGUISlotList::GetSlotByCoord)
      .Method(u"GetPreviousUsedSlot", &TGUISlotList::GetPreviousUsedSlot)
      .Method(u"GetNextUsedSlot", &TGUISlotList::GetNextUsedSlot)
      .Method(u"GetItemBySlot", &TGUISlotList::GetItemBySlot)
      .Method(u"_SetSlot", &TGUISlotList::_SetSlot)
      .Method(u"SetItemToSlot", &TGUISlotList::SetItemToSlot)
      .Method(u"Create", &TGUISlotList::Create)
      .Method(u"EmptyList", &TGUISlotList::EmptyList)
      .Method(u"SetItemLimit", &TGUISlotList::SetItemLimit)
      .Method(u"GetItemByCoord", &TGUISlotList::GetItemByCoord)
      .Method(u"AddItem", &TGUISlotList::AddItem)
      .Method(u"RemoveItem", &TGUISlotList::RemoveItem)
      .Method(u"HasItem", &TGUISlotList::HasItem)
      .Method(u"GetFirstItem", &TGUISlotList::GetFirstItem)
      .Method(u"GetLastItem", &TGUISlotList::GetLastItem)
      .Method(u"GetLastItemY", &TGUISlotList::GetLastItemY)
      .Method(u"RecalculateElements", &TGUISlotList::RecalculateElements)
      .Method(u"HandleDropBack", &TGUISlotList::HandleDropBack)
      .Method(u"DrawDebug", &TGUISlotList::DrawDebug);
}
