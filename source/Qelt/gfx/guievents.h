// The event names the graphics layer raises: widgets, lists, windows, the chat and screens. Raisers
// and listeners use these constants, so a misspelt trigger does not compile and a search for a
// constant finds every raiser and listener; the bus matches triggers in any case, the texts stay as
// they are (some listeners wrote a name in another case, as "guiobject.onClick").
//
//   AddEventListener(EventManager().registerListenerFunction(GUIObjectEvent::kOnClick, &onCardClick,
//                                                            Value(card)));
//
// Each line names the sender and the data keys; a widget's own events have the widget as sender.
#pragma once

#include "Qelt/platform/text.h"

namespace GUIObjectEvent {
// "value" (the wheel's turn), "coord"; an accepting listener takes the turn.
inline constexpr StringView kOnScrollwheel = u"guiobject.OnScrollwheel";
// No data.
inline constexpr StringView kOnMouseEnter = u"guiobject.OnMouseEnter";
// "coord".
inline constexpr StringView kOnMouseOver = u"guiobject.OnMouseOver";
// "button".
inline constexpr StringView kOnMouseDown = u"guiobject.OnMouseDown";
// "button", "coord".
inline constexpr StringView kOnClick = u"guiobject.OnClick";
inline constexpr StringView kOnHit = u"guiobject.OnHit";
inline constexpr StringView kOnDoubleClick = u"guiobject.OnDoubleClick";
inline constexpr StringView kOnSingleClick = u"guiobject.OnSingleClick";
// "coord"; a veto of the first two keeps the widget where it is.
inline constexpr StringView kOnTryDrag = u"guiobject.onTryDrag";
inline constexpr StringView kOnDrag = u"guiobject.onDrag";
inline constexpr StringView kOnFinishDrag = u"guiobject.onFinishDrag";
// "coord"; a veto of the first keeps the widget dragged. kOnDrop also returns a widget to its origin.
inline constexpr StringView kOnTryDrop = u"guiobject.onTryDrop";
inline constexpr StringView kOnDrop = u"guiobject.onDrop";
// "coord", receiver the drop's receiver.
inline constexpr StringView kOnDropFailed = u"guiobject.onDropFailed";
inline constexpr StringView kOnFinishDrop = u"guiobject.onFinishDrop";
// Sender the dropped widget, receiver the target; "coord", "source". A veto declines the drop.
inline constexpr StringView kOnTryDropOnTarget = u"guiobject.onTryDropOnTarget";
inline constexpr StringView kOnDropOnTarget = u"guiobject.onDropOnTarget";
inline constexpr StringView kOnDropOnTargetDeclined = u"guiobject.onDropOnTargetDeclined";
inline constexpr StringView kOnDropOnTargetAccepted = u"guiobject.onDropOnTargetAccepted";
// Sender the item, receiver the list it came back to; no data.
inline constexpr StringView kOnDropBack = u"guiobject.onDropBack";
// Sender the list, text area or scroller; "direction", "scrollAmount" (a scroller: its own data).
inline constexpr StringView kOnScrollPositionChanged = u"guiobject.onScrollPositionChanged";
// Sender the widget losing the focus, receiver the one getting it; no data.
inline constexpr StringView kOnRemoveFocus = u"guiobject.onRemoveFocus";
// Sender the widget getting the focus, receiver the one losing it; no data.
inline constexpr StringView kOnSetFocus = u"guiobject.onSetFocus";
// No data.
inline constexpr StringView kOnUpdate = u"guiobject.onUpdate";
inline constexpr StringView kOnDraw = u"guiobject.onDraw";
inline constexpr StringView kOnSelect = u"GUIObject.onSelect";
inline constexpr StringView kOnDeselect = u"GUIObject.onDeselect";
// Sender the input, when an edit ends; "type", "value", "originalValue".
inline constexpr StringView kOnChange = u"guiobject.onChange";
// Sender the scroller or slider; no data.
inline constexpr StringView kOnChangeValue = u"guiobject.onChangeValue";
}  // namespace GUIObjectEvent

namespace GUIButtonEvent {
// The data of the click.
inline constexpr StringView kOnClick = u"guibutton.OnClick";
}  // namespace GUIButtonEvent

namespace GUIListEvent {
// Sender the list; "item". The slot list writes the same four names with a capital (kSlot...),
// adds "slot", and asks first (kTryAddItem, kTryRemoveItem: a veto refuses).
inline constexpr StringView kAddItem = u"guiList.addItem";
inline constexpr StringView kAddedItem = u"guiList.addedItem";
inline constexpr StringView kRemoveItem = u"guiList.removeItem";
inline constexpr StringView kRemovedItem = u"guiList.removedItem";
inline constexpr StringView kSlotAddItem = u"guiList.AddItem";
inline constexpr StringView kSlotAddedItem = u"guiList.AddedItem";
inline constexpr StringView kSlotRemoveItem = u"guiList.RemoveItem";
inline constexpr StringView kSlotRemovedItem = u"guiList.RemovedItem";
inline constexpr StringView kTryAddItem = u"guiList.TryAddItem";
inline constexpr StringView kTryRemoveItem = u"guiList.TryRemoveItem";
}  // namespace GUIListEvent

namespace GUISlotListEvent {
// Sender the list; "source", "target", "slot". A veto of the first keeps the slot as it is.
inline constexpr StringView kOnBeginReplaceSlotItem = u"guiSlotList.onBeginReplaceSlotItem";
inline constexpr StringView kOnReplaceSlotItem = u"guiSlotList.onReplaceSlotItem";
}  // namespace GUISlotListEvent

namespace GUIListItemEvent {
// Sender the item, receiver the click's receiver; no data.
inline constexpr StringView kOnClick = u"GUIListItem.onClick";
}  // namespace GUIListItemEvent

namespace GUISelectListEvent {
// Sender the list; "entry".
inline constexpr StringView kOnSelectEntry = u"GUISelectList.onSelectEntry";
}  // namespace GUISelectListEvent

namespace GUIDropDownEvent {
// Sender the drop-down, receiver the entry; no data.
inline constexpr StringView kOnSelectEntry = u"GUIDropDown.onSelectEntry";
}  // namespace GUIDropDownEvent

namespace GUIDropDownItemEvent {
// Sender the item, receiver the click's receiver; "button".
inline constexpr StringView kOnClick = u"GUIDropDownItem.onClick";
}  // namespace GUIDropDownItemEvent

namespace GUICheckBoxEvent {
// "checked" (1 or 0).
inline constexpr StringView kOnSetChecked = u"guiCheckBox.onSetChecked";
}  // namespace GUICheckBoxEvent

namespace GUISliderEvent {
// No data.
inline constexpr StringView kSetValueByMouse = u"guislider.setValueByMouse";
}  // namespace GUISliderEvent

namespace GUIInputEvent {
// "type", "value", "originalValue"; while typing also "previousValue".
inline constexpr StringView kOnChangeValue = u"guiinput.onChangeValue";
}  // namespace GUIInputEvent

namespace GUIModalWindowEvent {
// No sender; the event's data object is the window itself.
inline constexpr StringView kOnCreate = u"guiModalWindow.onCreate";
inline constexpr StringView kOnOpen = u"guiModalWindow.onOpen";
// "closeButton".
inline constexpr StringView kOnClose = u"guiModalWindow.onClose";
}  // namespace GUIModalWindowEvent

namespace ChatEvent {
// Sender the chat; "senderID", "channels", "text".
inline constexpr StringView kOnAddEntry = u"chat.onAddEntry";
}  // namespace ChatEvent

namespace ScreenEvent {
// Sender the screen; "fromScreen", "toScreen" or no data as the line says. A veto of a "Try" name
// stops the change.
inline constexpr StringView kOnBeginEnter = u"screen.onBeginEnter";    // "fromScreen"
inline constexpr StringView kOnFinishEnter = u"screen.onFinishEnter";  // no data
inline constexpr StringView kOnTryLeave = u"screen.onTryLeave";        // "toScreen"
inline constexpr StringView kOnLeave = u"screen.onLeave";              // "toScreen"
inline constexpr StringView kOnTryEnter = u"screen.onTryEnter";        // "fromScreen"
inline constexpr StringView kOnBeginLeave = u"screen.onBeginLeave";    // "toScreen"
inline constexpr StringView kOnFinishLeave = u"screen.onFinishLeave";  // "toScreen"
// Sender the current screen; no data.
inline constexpr StringView kOnDraw = u"screen.onDraw";
inline constexpr StringView kOnUpdate = u"screen.onUpdate";
}  // namespace ScreenEvent
