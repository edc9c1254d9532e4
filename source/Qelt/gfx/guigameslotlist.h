// TGUIGameSlotList: a slot list that records in each TGUIGameListItem which list held it before and
// which holds it now (lastListID, inListID: the lists' widget ids), and that moves an item from the
// list it lies in to this one when the item is dropped onto it. A drop this list refuses returns
// the item to its source; only when the source refuses too is the drop vetoed (and fails).
#pragma once

#include <memory>

#include "Qelt/gfx/guislotlist.h"

class TGUIGameSlotList : public TGUISlotList {
  ZEVRA_TYPE(TGUIGameSlotList, TGUISlotList)

  TGUIGameSlotList& Create(const VecPtr& position, const VecPtr& dimension,
                           StringView limitState = {}) override;

  // The slot list's addition; on success the item's list identities follow and the GUI manager
  // re-sorts its lists.
  int AddItem(const GUIObjectPtr& item, const Value& extra = Value()) override;
  // The listener of "guiobject.onDropOnTarget" with the list as receiver.
  static int onDropOnTarget(TEventBase& event);

 protected:
  ListenerFunction DropOnTargetFunction() const override { return &TGUIGameSlotList::onDropOnTarget; }
};

void InitModuleGUIGameSlotList();
