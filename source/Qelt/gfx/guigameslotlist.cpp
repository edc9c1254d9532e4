/*
 * Moves a dropped item between lists and notes on game items where they came from. onDropOnTarget
 * works out source and target from the event, then goes through their AddItem, so a game slot list
 * updates the ids both for a normal move and for an item it takes back.
 */
#include "Qelt/gfx/guigameslotlist.h"

#include "Qelt/gfx/guigamelistitem.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guipanel.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TGUIGameSlotList& TGUIGameSlotList::Create(const VecPtr& position, const VecPtr& dimension,
                                           StringView limitState) {
  TGUISlotList::Create(position, dimension, limitState);
  return *this;
}

int TGUIGameSlotList::AddItem(const GUIObjectPtr& item, const Value& extra) {
  if (TGUISlotList::AddItem(item, extra) == 0) return 0;
  if (const auto gameItem = std::dynamic_pointer_cast<TGUIGameListItem>(item)) {
    // The old id is saved before it is overwritten: an item with inListID 7 that enters list 9
    // ends up with 7 and 9.
    gameItem->lastListID = gameItem->inListID;
    gameItem->inListID = _id;
  }
  GUIManager().SortLists();
  return 1;
}

int TGUIGameSlotList::onDropOnTarget(TEventBase& event) {
  const auto item = event.GetSender().As<TGUIListItem>();
  if (!item) return 0;
  // Items lie in a list's entries panel: the panel's parent is their list.
  GUIObjectPtr holder = item->GetParentObject();
  if (std::dynamic_pointer_cast<TGUIPanel>(holder)) holder = holder->GetParentObject();
  const auto source = std::dynamic_pointer_cast<TGUIListBase>(holder);
  const auto target = event.GetReceiver().As<TGUIListBase>();
  const auto eventData = event.GetData();
  if (!source || !target || !eventData) return 0;
  // All checks come before this line, so an early return leaves the item where it was. Removal
  // precedes the addition because source and target may be the same list.
  source->RemoveItem(item);
  if (target->AddItem(item, Value(eventData)) != 0) return 1;
  if (source->AddItem(item, Value()) == 0) event.setVeto();
  return 1;
}

void InitModuleGUIGameSlotList() {
  ZEVRA_INIT_ONCE();
  InitModuleGUISlotList();
  InitModuleGUIGameListItem();
  InitModuleGUIPanel();
  RegisterType<TGUIGameSlotList>()
      .Method(u"Create", &TGUIGameSlotList::Create)
      .Method(u"AddItem", &TGUIGameSlotList::AddItem)
      .Function(u"onDropOnTarget", &TGUIGameSlotList::onDropOnTarget);
}
