// TGUISlotList: a list with a fixed number of numbered slots (0-based) instead of a growing
// sequence. Every item sits in one slot, empty slots keep their place and take their minimum size
// in the layout, and an item dropped onto an occupied slot pushes the occupant out into the
// mouse's hand (it is then dragged). The number of slots is set with SetItemLimit; the entries of
// the list base stay empty.
//
// Events (sender the list, payload "item" and "slot"): "guiList.TryAddItem" and
// "guiList.TryRemoveItem" (a veto refuses), "guiList.AddItem", "guiList.AddedItem",
// "guiList.RemoveItem", "guiList.RemovedItem"; around a push-out "guiSlotList.onBeginReplaceSlotItem"
// (a veto keeps the occupant and refuses the new item) and "guiSlotList.onReplaceSlotItem"
// (payload "source" the new item, "target" the occupant, "slot").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/guilistbase.h"

class TGUISlotList : public TGUIListBase {
  ZEVRA_TYPE(TGUISlotList, TGUIListBase)

  VecPtr _slotMinDimension = TVec2D::Create(0, 0);
  int32_t _slotAmount = -1;
  std::vector<GUIObjectPtr> _slots;  // the item of each slot, null when empty
  std::vector<int32_t> _slotsState;  // a free number per slot for users of the list
  int32_t _autofillSlots = 0;        // 1: an added item always goes into the first free slot
  int32_t _fixedSlotDimension = 0;   // 1: every slot is exactly _slotMinDimension

  // The list base's creation without automatic sorting.
  TGUISlotList& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {}) override;

  virtual int ClearSlotsState();
  // -1 for a slot outside the list.
  virtual int GetSlotState(int slot) const;
  virtual int SetSlotState(int slot, int state);
  virtual int GetSlotAmount() const { return _slotAmount; }
  // The number of slots that hold an item.
  virtual int GetUnusedSlotAmount() const;
  virtual int SetAutofillSlots(int enable);
  virtual int SetSlotMinDimension(float w, float h);
  // The slot holding that very item, -1 when none.
  virtual int getSlot(const GUIObjectPtr& item) const;
  // The lowest empty slot, -1 when all are full.
  virtual int getFreeSlot() const;
  // Without a coordinate: (x, y) of the slot's top left relative to the list (scroll offset
  // included), z -1. With one (relative to the list): z is the slot under it, -1 for none.
  virtual std::shared_ptr<TVec3D> GetSlotOrCoord(int slot, const VecPtr& coord = nullptr);
  virtual std::shared_ptr<TVec3D> GetSlotCoord(int slot);
  // The slot under the point (a screen point with isScreenPoint), -1 for none.
  virtual int GetSlotByCoord(const VecPtr& point, int isScreenPoint = 1);
  virtual int GetPreviousUsedSlot(int slot) const;
  virtual int GetNextUsedSlot(int slot) const;
  virtual GUIObjectPtr GetItemBySlot(int slot) const;
  // Stores the item (null: empties the slot) with the add or remove events; 0 when nothing changed.
  virtual int _SetSlot(int slot, const GUIObjectPtr& item);
  // Moves the item into the slot, pushing a draggable occupant out into the mouse's hand.
  virtual int SetItemToSlot(const GUIObjectPtr& item, int slot);

  int EmptyList() override;
  // Sets the number of slots: kept items and states stay in their slots, new slots are empty.
  int SetItemLimit(int limit) override;
  GUIObjectPtr GetItemByCoord(const VecPtr& coord) override;
  // extra: a slot number as text ("-1" the first free slot), or a TData with the drop "coord".
  int AddItem(const GUIObjectPtr& item, const Value& extra = Value()) override;
  int RemoveItem(const GUIObjectPtr& item) override;
  int HasItem(const GUIObjectPtr& item) const override;
  std::shared_ptr<TGUIListItem> GetFirstItem() const override;
  std::shared_ptr<TGUIListItem> GetLastItem() const override;
  int GetLastItemY() const override;
  int RecalculateElements() override;
  // A drop onto the item's own slot.
  int HandleDropBack(TEventBase& event) override;
  int DrawDebug() override;

 private:
  int SlotCount() const { return static_cast<int>(_slots.size()); }
  bool ValidSlot(int slot) const { return slot >= 0 && slot < SlotCount(); }
  // The width and height slot i takes (whole pixels).
  TVec2D SlotSize(int slot) const;
  // Pushes the occupant of the slot out into the mouse's hand; false when it must stay.
  bool PushOutOccupant(const GUIObjectPtr& item, int slot);
};

void InitModuleGUISlotList();
