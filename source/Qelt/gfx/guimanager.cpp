/*
 * Keeps the managed widgets in drawing order, decides which of them are updated, drawn or found at
 * a point, and carries a drop from the dragged widget to its target. List runs from back to front
 * and ListDragged from front to back, so Draw walks the first forwards and the second backwards,
 * while updates and searches by position start at the front. StartUpdates has to come before the
 * Update calls of a round and EndUpdates after them, because EndUpdates judges a click by what was
 * recorded in between. Update and Draw also store the state they are given in currentState, which
 * drop handling uses later. Drops arrive through the listener that Init registers.
 */
#include "Qelt/gfx/guimanager.h"

#include <algorithm>

#include "Qelt/core/localization.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guisimplerect.h"
#include "Qelt/gfx/guitooltipbase.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/renderconfig.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/tooltipbase.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The manager's registration for "guiobject.onDrop" (type-level, replaced by every Init).
struct DropListenerState {
  std::vector<TEventListenerLinkPtr> links;
};

std::vector<TEventListenerLinkPtr>& DropListenerLinks() {
  return SharedState<DropListenerState>::Get().links;
}

// Triggers the event through the event manager and, when asked, hands it back afterwards, so that
// the caller can read whether a listener vetoed it.
void TriggerNow(StringView trigger, const std::shared_ptr<TData>& data, const Value& sender,
                const Value& receiver, std::shared_ptr<TEventSimple>* event = nullptr) {
  auto created = TEventSimple::Create(trigger, data, sender, receiver);
  EventManager().triggerEvent(created.get());
  if (event) *event = std::move(created);
}

}  // namespace

namespace {

// What the drawing order reads of a widget: a sort reads it once per widget, not per comparison.
struct OrderKey {
  const TGUIobject* widget = nullptr;
  bool dragged = false;
  bool focused = false;
  int32_t timeDragged = 0;
  int z = 0;

  // A null widget gives an empty key, which CompareOrderKeys puts behind every real widget.
  static OrderKey Of(const TGUIobject* widget) {
    if (!widget) return {};
    return {widget, widget->isDragged() != 0, widget->hasFocus() != 0, widget->_timeDragged,
            widget->GetZIndex()};
  }
};

// Children of one parent (or two widgets without parent) are never each other's ancestors, which
// spares the walks up the parent chains for the siblings a child list compares.
bool SameParent(const TGUIobject& a, const TGUIobject& b) {
  // Two owners are the same when neither sorts before the other. This also holds for two unset
  // parents, so widgets without a parent count as siblings.
  return !a._parent.owner_before(b._parent) && !b._parent.owner_before(a._parent);
}

// A positive result puts a in front of b. The rules apply in order: ancestry, dragging, focus, z
// index. A focused widget with z 1 therefore lies above an unfocused sibling with z 50, and z
// decides only between widgets that are neither dragged nor focused.
int CompareOrderKeys(const OrderKey& a, const OrderKey& b) {
  if (!b.widget) return a.widget ? 1 : 0;
  if (!a.widget) return -1;
  if (!SameParent(*a.widget, *b.widget)) {
    // A descendant lies in front of its ancestor whatever their focus or z index; otherwise a
    // parent drawn later would cover its own children.
    if (a.widget->HasParent(b.widget)) return 1;
    if (b.widget->HasParent(a.widget)) return -1;
  }
  if (a.dragged && b.dragged) {
    // The earlier drag lies on top.
    if (a.timeDragged < b.timeDragged) return 1;
    if (a.timeDragged > b.timeDragged) return -1;
    return 0;
  }
  if (a.dragged) return 1;
  if (b.dragged) return -1;
  if (a.focused) return 1;
  if (b.focused) return -1;
  return a.z > b.z ? 1 : a.z < b.z ? -1 : 0;
}

}  // namespace

// Sorts indices instead of the pointers, with the keys read once up front. For z indices 5, 3, 4
// in ascending order, width 1 merges the first two into 3, 5 and leaves 4 alone; width 2 then
// merges 3, 5 with 4 into 3, 4, 5. Descending order turns the test round but keeps equal entries
// in their order as well.
void StableListSort(std::vector<GUIObjectPtr>& list, bool ascending) {
  const std::size_t count = list.size();
  if (count < 2) return;
  std::vector<OrderKey> keys;
  keys.reserve(count);
  for (const GUIObjectPtr& widget : list) keys.push_back(OrderKey::Of(widget.get()));
  std::vector<std::size_t> order(count), buffer(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  // Bottom-up merges of runs of width 1, 2, 4, ...; of two entries the right one goes first only
  // when the ordering puts it before the left one, which keeps equal entries in their order.
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t left = 0; left < count; left += 2 * width) {
      // Both bounds are cut to the count, so a last run that is short or has no partner is simply
      // copied to the buffer.
      const std::size_t mid = std::min(left + width, count);
      const std::size_t end = std::min(left + 2 * width, count);
      std::size_t i = left, j = mid, out = left;
      while (i < mid && j < end) {
        const int compared = CompareOrderKeys(keys[order[i]], keys[order[j]]);
        const bool rightFirst = ascending ? compared > 0 : compared < 0;
        buffer[out++] = rightFirst ? order[j++] : order[i++];
      }
      while (i < mid) buffer[out++] = order[i++];
      while (j < end) buffer[out++] = order[j++];
    }
    // The merged runs become the input of the next width. Every position of the buffer was
    // written, so its old content does not matter.
    order.swap(buffer);
  }
  std::vector<GUIObjectPtr> sorted;
  sorted.reserve(count);
  // Each index occurs exactly once, so no pointer is moved twice. The keys hold raw pointers into
  // these widgets and must not be read after the list is rebuilt.
  for (std::size_t index : order) sorted.push_back(std::move(list[index]));
  list.swap(sorted);
}

TGUIManager::TGUIManager() { Init(); }

std::shared_ptr<TGUIManager> TGUIManager::GetInstance() { return InstanceSlot<TGUIManager>::Get(); }

TGUIManager& GUIManager() { return InstanceSlot<TGUIManager>::Ref(); }

TGUIManager& TGUIManager::Init() {
  // Drops the earlier registration first; with two listeners a single drop would be handled twice.
  EventManager().unregisterListenersByLinks(DropListenerLinks());
  DropListenerLinks().clear();
  // The listener captures nothing: onDrop is static and fetches the manager when a drop comes, so
  // the registration holds no pointer to this object.
  DropListenerLinks().push_back(EventManager().registerListenerFunction(
      GUIObjectEvent::kOnDrop, [](TEventBase& event) { return onDrop(event); }));
  config->AddNumber(u"panelGap", 10);
  const int buttons = MouseManager().GetButtonCount();
  UpdateState_mouseButtonDown.assign(static_cast<std::size_t>(buttons), 0);
  UpdateState_mouseButtonHit.assign(static_cast<std::size_t>(buttons), 0);
  UpdateState_foundHitObject.assign(static_cast<std::size_t>(buttons), nullptr);
  return *this;
}

int TGUIManager::SetDefaultFont(const BitmapFontPtr& font) {
  _defaultfont = font;
  return 0;
}

// Fetched at the first use and then kept. Setting a null default font makes the next call fetch it
// again.
BitmapFontPtr TGUIManager::GetDefaultFont() {
  if (!_defaultfont) _defaultfont = GetBitmapFontManager()->GetDefaultFont();
  return _defaultfont;
}

bool TGUIManager::Holds(const std::vector<GUIObjectPtr>& list, const TGUIobject* widget) {
  return std::any_of(list.begin(), list.end(),
                     [&](const GUIObjectPtr& entry) { return entry.get() == widget; });
}

int TGUIManager::GetDraggedNumber(const TGUIobject* widget) const {
  for (std::size_t i = 0; i < ListDragged.size(); ++i) {
    if (ListDragged[i].get() == widget) return static_cast<int>(i);
  }
  return 0;
}

int TGUIManager::AddDragged(const GUIObjectPtr& widget) {
  if (!widget) return 0;
  // The flag and the time have to be set before the sort below, since the order keys read both.
  widget->setOption(TGUIobject::FLAG_DRAGGED, 1);
  widget->_timeDragged = static_cast<int32_t>(static_cast<uint32_t>(Time::GetTimeGone()));
  widget->OrderKeysChanged(false);
  if (Holds(ListDragged, widget.get())) return 0;
  ListDragged.push_back(widget);
  // Descending, so the front widget comes first: of drags begun at 1000 and 1500, the one from
  // 1000.
  StableListSort(ListDragged, false);
  return 1;
}

int TGUIManager::RemoveDragged(const GUIObjectPtr& widget) {
  if (!widget) return 0;
  widget->setOption(TGUIobject::FLAG_DRAGGED, 0);
  widget->_timeDragged = 0;
  ListDragged.erase(std::remove(ListDragged.begin(), ListDragged.end(), widget), ListDragged.end());
  return 1;
}

// Handles a drop whose sender is the dropped widget and whose data holds the point as "coord";
// without either it is ignored, with no veto. The widgets under the point are asked from front to
// back until one accepts, then the target events follow. The result is 1 with the target as the
// event's receiver, or 0 with the event vetoed when the drop found no target or was refused.
int TGUIManager::onDrop(TEventBase& event) {
  const auto dropped = event.GetSender().As<TGUIobject>();
  const auto eventData = event.GetData();
  const auto coord = eventData ? eventData->Get(u"coord").As<TVec2D>() : nullptr;
  if (!dropped || !coord) return 0;
  TGUIManager& gui = GUIManager();
  const auto candidates = gui.GetObjectsByPos(*coord, gui.currentState, 1, TGUIobject::FLAG_ACCEPTS_DROP, 0);
  GUIObjectPtr target = event.GetReceiver().As<TGUIobject>();
  // Read before any target is asked, because taking the widget over can change its parent and the
  // events below have to name the old one.
  const GUIObjectPtr source = dropped->GetParentObject();
  // An event that was already accepted skips the search and keeps the receiver it came with as its
  // target.
  if (!event.isAccepted()) {
    for (const GUIObjectPtr& candidate : candidates) {
      // A veto by a candidate ends the search too, so widgets further back are not asked.
      if (event.isAccepted() || event.isVeto()) break;
      candidate->onDrop(event);
      if (event.isAccepted()) {
        target = candidate;
        eventData->Add(u"dropTarget", Value(candidate));
      }
    }
  }
  // A receiver given by the event still counts as the target when no candidate accepted; only a
  // drop with neither ends here.
  if (!target && !event.isAccepted()) {
    event.setVeto();
    return 0;
  }
  // Builds new data for each event, so an entry that a listener adds to one does not show up in
  // the next.
  auto targetData = [&] {
    auto d = TData::Create();
    d->Add(u"coord", Value(coord));
    d->Add(u"source", Value(source));
    return d;
  };
  std::shared_ptr<TEventSimple> last;
  // The try event lets listeners refuse before the drop on the target is announced. The second
  // trigger replaces the event in last, so the check after it reads the veto of whichever event
  // ran last.
  TriggerNow(GUIObjectEvent::kOnTryDropOnTarget, targetData(), Value(dropped), Value(target), &last);
  if (!last->isVeto())
    TriggerNow(GUIObjectEvent::kOnDropOnTarget, targetData(), Value(dropped), Value(target), &last);
  if (last->isVeto()) {
    event.setVeto();
    TriggerNow(GUIObjectEvent::kOnDropOnTargetDeclined, targetData(), Value(dropped), Value(target));
    return 0;
  }
  std::shared_ptr<TEventSimple> accepted;
  TriggerNow(GUIObjectEvent::kOnDropOnTargetAccepted, targetData(), Value(dropped), Value(target), &accepted);
  // A listener that refuses the drop after the target took the widget sends it back to where it
  // was picked up: the target there takes it again (a slot list by the point).
  if (accepted->isVeto()) target = ReturnToOrigin(dropped);
  // Reached without a target when the way back to the origin failed, or when the event was
  // accepted beforehand but named no receiver.
  if (!target) {
    event.setVeto();
    return 0;
  }
  // After a return to the origin this is the widget there, not the one that first took the drop.
  event._receiver = Value(target);
  return 1;
}

// Runs a smaller drop at the point stored in positionBackup. Its drop event is only passed to the
// candidates and not triggered, so the manager's own onDrop does not start again from here. Null
// means that no origin is known, that no widget there accepts, or that a listener refused.
GUIObjectPtr TGUIManager::ReturnToOrigin(const GUIObjectPtr& dropped) {
  const auto origin = dropped->positionBackup;
  if (!origin) return nullptr;
  auto data = TData::Create();
  data->Add(u"coord", Value(origin));
  auto returning = TEventSimple::Create(GUIObjectEvent::kOnDrop, data, Value(dropped));
  TGUIManager& gui = GUIManager();
  for (const GUIObjectPtr& candidate :
       gui.GetObjectsByPos(*origin, gui.currentState, 1, TGUIobject::FLAG_ACCEPTS_DROP, 0)) {
    candidate->onDrop(*returning);
    if (!returning->isAccepted()) continue;
    auto targetData = TData::Create();
    targetData->Add(u"coord", Value(origin));
    // The parent the widget has now, after the first target may have taken it over.
    targetData->Add(u"source", Value(dropped->GetParentObject()));
    std::shared_ptr<TEventSimple> back;
    TriggerNow(GUIObjectEvent::kOnDropOnTarget, targetData, Value(dropped), Value(candidate), &back);
    // The first candidate that accepts settles it: after a veto no other widget at the origin is
    // tried.
    return back->isVeto() ? nullptr : candidate;
  }
  return nullptr;
}

// The configuration is pushed even for an empty rectangle, which leaves the viewport as it is.
// Every call therefore needs its ResetViewport, whatever the size was.
int TGUIManager::RestrictViewport(int x, int y, int w, int h) {
  TRenderConfig::Push();
  if (w > 0 && h > 0) GetGraphicsManager().SetViewport(x, y, w, h);
  return 0;
}

int TGUIManager::ResetViewport() {
  TRenderConfig::Pop();
  return 0;
}

// Returns 1 only if the widget was already listed. A caller that skips the check must know that
// the widget is not in the list, or it will be updated and drawn twice.
int TGUIManager::Add(const GUIObjectPtr& widget, int skipCheck) {
  if (!widget) return 0;
  widget->setOption(TGUIobject::FLAG_MANAGED, 1);
  if (skipCheck == 0 && Holds(List, widget.get())) return 1;
  List.push_back(widget);
  SortLists();
  return 0;
}

int TGUIManager::SortObjects(const TGUIobject* a, const TGUIobject* b) {
  return CompareOrderKeys(OrderKey::Of(a), OrderKey::Of(b));
}

int TGUIManager::SortLists() {
  StableListSort(List, true);
  return 0;
}

int TGUIManager::Remove(const GUIObjectPtr& widget) {
  if (!widget) return 0;
  widget->setOption(TGUIobject::FLAG_MANAGED, 0);
  List.erase(std::remove(List.begin(), List.end(), widget), List.end());
  // Without this Update and Draw would still reach the widget through ListDragged.
  RemoveDragged(widget);
  return 1;
}

int TGUIManager::IsState(const TGUIobject& widget, const std::shared_ptr<TLowerString>& state) const {
  if (!state) return 1;
  return state->HasSplitFieldInSplitText(u"|", widget.GetLimitToState(), u"|");
}

// A widget takes part only if its whole parent chain does: each one must be visible, lie within
// the z range and fit the state. Both bounds are inclusive and Z_OPEN lifts one. For 10 to 100, a
// widget with z 100 passes and one with 101 does not, nor does a child with z 50 whose parent has
// 200.
int TGUIManager::haveToHandleObject(const TGUIobject& widget, const std::shared_ptr<TLowerString>& state,
                                    int fromZ, int toZ) const {
  if (const GUIObjectPtr parent = widget.GetParentObject();
      parent && !haveToHandleObject(*parent, state, fromZ, toZ)) {
    return 0;
  }
  if (!widget.IsVisible()) return 0;
  const int z = widget.GetZIndex();
  if ((toZ != Z_OPEN && z > toZ) || (fromZ != Z_OPEN && z < fromZ)) return 0;
  // A widget with no state limit belongs to every state, so only a set limit is compared.
  if (state && !widget.GetLimitToState().empty()) return IsState(widget, state);
  return 1;
}

// Returns the hits from front to back. A null state stands for the current one, and a limit of 0
// or less returns every hit.
std::vector<GUIObjectPtr> TGUIManager::GetObjectsByPos(const TVec2D& coord,
                                                       std::shared_ptr<TLowerString> state,
                                                       int includeDragged, int32_t requiredFlags, int limit) {
  if (!state) state = currentState;
  std::vector<GUIObjectPtr> result;
  const std::vector<GUIObjectPtr> snapshot = List;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (limit > 0 && static_cast<int>(result.size()) >= limit) break;
    const TGUIobject& entry = **it;
    if (!haveToHandleObject(entry, state, Z_OPEN, Z_OPEN)) continue;
    if (includeDragged == 0 && entry.isDragged()) continue;
    if ((requiredFlags & TGUIobject::FLAG_ACCEPTS_DROP) != 0 &&
        !entry.hasOption(TGUIobject::FLAG_ACCEPTS_DROP))
      continue;
    const auto screenRect = entry.GetScreenRect();
    if (screenRect && screenRect->ContainsXY(coord.x, coord.y)) result.push_back(*it);
  }
  return result;
}

GUIObjectPtr TGUIManager::GetFirstObjectByPos(const TVec2D& coord, std::shared_ptr<TLowerString> state,
                                              int includeDragged, int32_t requiredFlags) {
  // The limit of 1 ends the walk at the frontmost hit.
  const auto found = GetObjectsByPos(coord, std::move(state), includeDragged, requiredFlags, 1);
  return found.empty() ? nullptr : found.front();
}

int TGUIManager::DisplaceGUIobjects(const std::shared_ptr<TLowerString>& state, int x, int y) {
  for (const GUIObjectPtr& widget : List) {
    // A null state matches every widget, so it moves the whole list.
    if (IsState(*widget, state)) widget->rect->MoveXY(static_cast<float>(x), static_cast<float>(y));
  }
  return 0;
}

int TGUIManager::SetKeystrokeReceiver(const GUIObjectPtr& widget) {
  // A widget without the flag clears the receiver, so moving the focus to it also takes the
  // keystrokes away from the widget that had them.
  const bool receives = widget && widget->hasOption(TGUIobject::FLAG_RECEIVES_KEYSTROKES);
  _keystrokeReceivingObject = receives ? widget : nullptr;
  return 0;
}

GUIObjectPtr TGUIManager::GetFocus() const { return TGUIobject::getFocusedObject(); }

int TGUIManager::SetFocus(const GUIObjectPtr& widget) {
  // Recorded even if the widget already has the focus; otherwise EndUpdates would take a click on
  // the focused widget for a click beside it and drop the focus.
  if (widget) UpdateState_foundFocusObject = widget;
  if (widget == TGUIobject::getFocusedObject()) return 0;
  TGUIobject::setFocusedObject(widget);
  SetKeystrokeReceiver(widget);
  return 1;
}

int TGUIManager::ResetFocus() {
  TGUIobject::setFocusedObject(nullptr);
  SetKeystrokeReceiver(nullptr);
  return 0;
}

// Takes copies of the mouse state, so changes made to them during the updates leave the mouse
// manager alone, and forgets the widgets found in the round before.
int TGUIManager::StartUpdates() {
  const TMouseManager& mouse = MouseManager();
  UpdateState_mouseScrollwheelMovement = mouse.GetScrollwheelMovement();
  UpdateState_mouseButtonDown = mouse.GetAllStatusDown();
  UpdateState_mouseButtonHit = mouse.GetAllStatusHit();
  UpdateState_foundFocusObject = nullptr;
  UpdateState_foundHitObject.assign(3, nullptr);
  UpdateState_foundHoverObject = nullptr;
  return 0;
}

int TGUIManager::EndUpdates() {
  // A click of button 1 for which no widget was given to SetFocus since StartUpdates takes the
  // focus away.
  if (MouseManager().isClicked(1) && !UpdateState_foundFocusObject && GetFocus()) ResetFocus();
  _ignoreMouse = 0;
  return 0;
}

int TGUIManager::UpdateElementswithChangedAppearance() {
  if (elementsWithChangedAppearance.empty()) return 0;
  // Walks a copy, because a handler may cause more widgets to be listed; those wait for the next
  // call.
  const std::vector<GUIObjectPtr> snapshot = elementsWithChangedAppearance;
  for (const GUIObjectPtr& widget : snapshot) {
    if (!widget->IsAppearanceChanged()) continue;
    widget->onStatusAppearanceChange();
    // Cleared after the handler, so a change the handler marks on its own widget does not start
    // another round.
    widget->SetAppearanceChanged(0);
  }
  return 0;
}

void TGUIManager::UpdateWidget(TGUIobject& widget, bool withTooltip) {
  widget.Update();
  if (withTooltip) {
    if (const auto tooltip = widget.GetTooltip()) {
      // Set after the widget's own update, so the tooltip sees the hover state of this round.
      tooltip->SetOption(TTooltipBase::OPTION_MANUALLY_HOVERED, widget.IsHovered());
      tooltip->Update();
    }
  }
  TriggerNow(GUIObjectEvent::kOnUpdate, nullptr, Value(widget.Self<TGUIobject>()), Value());
}

int TGUIManager::Update(const std::shared_ptr<TLowerString>& state, int fromZ, int toZ, int updateTypes) {
  currentState = state;
  UpdateElementswithChangedAppearance();
  // This copy decides membership for the whole call. A widget put down during the first pass is
  // not updated again in the second, and one picked up there is not left out. The copies also keep
  // alive a widget that removes itself in its Update, as list items do when their lifetime ends.
  const std::vector<GUIObjectPtr> dragged = ListDragged;
  if ((updateTypes & PASS_DRAGGED) != 0) {
    for (const GUIObjectPtr& widget : dragged) {
      if (widget && haveToHandleObject(*widget, state, fromZ, toZ)) UpdateWidget(*widget, false);
    }
  }
  if ((updateTypes & PASS_UNDRAGGED) != 0) {
    const std::vector<GUIObjectPtr> snapshot = List;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
      if (Holds(dragged, it->get()) || !haveToHandleObject(**it, state, fromZ, toZ)) continue;
      UpdateWidget(**it, true);
    }
  }
  return 0;
}

// With both passes asked for, the order is undragged widgets, their tooltips, dragged widgets. A
// caller can also ask for the passes one at a time and draw something of its own in between.
int TGUIManager::Draw(const std::shared_ptr<TLowerString>& state, int fromZ, int toZ, int drawTypes) {
  currentState = state;
  UpdateElementswithChangedAppearance();
  if ((drawTypes & PASS_UNDRAGGED) != 0) {
    std::vector<std::shared_ptr<TTooltipBase>> tooltips;
    // By index: drawing code must not change the list, and if it does the walk stays defined.
    for (std::size_t i = 0; i < List.size(); ++i) {
      const GUIObjectPtr widget = List[i];
      if (Holds(ListDragged, widget.get()) || !haveToHandleObject(*widget, state, fromZ, toZ) ||
          !widget->IsVisible()) {
        continue;
      }
      widget->Draw();
      // Collected here and rendered after the loop, since widgets later in the list would
      // otherwise cover the tooltip. Widgets that are not enabled show none.
      if (widget->GetTooltip() && widget->hasOption(TGUIobject::FLAG_ENABLED))
        tooltips.push_back(widget->GetTooltip());
      TriggerNow(GUIObjectEvent::kOnDraw, nullptr, Value(widget), Value());
    }
    // Tooltips lie above every widget that is not dragged.
    for (const auto& tooltip : tooltips) tooltip->Render(0, 0);
  }
  if ((drawTypes & PASS_DRAGGED) != 0) {
    const std::vector<GUIObjectPtr> dragged = ListDragged;
    // Backwards, so the front widget is drawn last and ends up on top.
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
      if (!haveToHandleObject(**it, state, fromZ, toZ)) continue;
      (*it)->Draw();
      TriggerNow(GUIObjectEvent::kOnDraw, nullptr, Value(*it), Value());
    }
  }
  return 0;
}

// Brings up the modules the manager relies on before its type is registered, and the widget
// modules after it.
void InitModuleGUIManager() {
  ZEVRA_INIT_ONCE();
  InitModuleSprite();
  InitModuleBitmapFont();
  InitModuleInput();
  InitModuleLocalization();
  InitModuleRegistry();
  InitModuleRegistrySpriteLoader();
  InitModuleLowerString();
  InitModuleEventManager();
  InitModuleTime();
  InitModuleTooltipBase();
  InitModuleRenderConfig();
  InitModuleGraphicsManager();
  RegisterType<TGUIManager>()
      .Constant(u"PASS_DRAGGED", TGUIManager::PASS_DRAGGED)
      .Constant(u"PASS_UNDRAGGED", TGUIManager::PASS_UNDRAGGED)
      .Field(u"globalScale", &TGUIManager::globalScale)
      .Field(u"currentState", &TGUIManager::currentState)
      .Field(u"config", &TGUIManager::config)
      .Field(u"List", &TGUIManager::List, u"nosave NoClone")
      .Field(u"ListDragged", &TGUIManager::ListDragged, u"nosave NoClone")
      .Field(u"UpdateState_mouseButtonDown", &TGUIManager::UpdateState_mouseButtonDown, u"nosave")
      .Field(u"UpdateState_mouseButtonHit", &TGUIManager::UpdateState_mouseButtonHit, u"nosave")
      .Field(u"UpdateState_mouseScrollwheelMovement", &TGUIManager::UpdateState_mouseScrollwheelMovement,
             u"nosave")
      .Field(u"_defaultfont", &TGUIManager::_defaultfont)
      .Field(u"_ignoreMouse", &TGUIManager::_ignoreMouse)
      .Method(u"SetDefaultFont", &TGUIManager::SetDefaultFont)
      .Method(u"GetDefaultFont", &TGUIManager::GetDefaultFont)
      .Method(u"Add", &TGUIManager::Add)
      .Method(u"Remove", &TGUIManager::Remove)
      .Method(u"SortLists", &TGUIManager::SortLists)
      .Method(u"GetFocus", &TGUIManager::GetFocus)
      .Method(u"SetFocus", &TGUIManager::SetFocus)
      .Method(u"ResetFocus", &TGUIManager::ResetFocus)
      .Method(u"GetKeystrokeReceiver", &TGUIManager::GetKeystrokeReceiver)
      .Method(u"SetKeystrokeReceiver", &TGUIManager::SetKeystrokeReceiver)
      .Method(u"StartUpdates", &TGUIManager::StartUpdates)
      .Method(u"EndUpdates", &TGUIManager::EndUpdates)
      .Method(u"Update", &TGUIManager::Update)
      .Method(u"Draw", &TGUIManager::Draw)
      .Function(u"GetInstance", &TGUIManager::GetInstance);
  InitModuleGUIObject();
  InitModuleGUISimpleRect();
  InitModuleGUITooltipBase();
  // Fetched last: the manager's constructor runs Init, which needs the event and mouse managers,
  // and from then on drops are listened for.
  GUIManager();
}
