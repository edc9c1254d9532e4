/*
 * Turns a read-only input into a choice box by tying it to a separate select list. The focus
 * moving to an entry, the list's selection event and the wheel all end in SetSelectedEntry, which
 * stores the entry, shows its value and fires the selection event. Create registers the listeners
 * for these routes, so it has to run before they work. The open flag and the list's visibility
 * change together in SetOpen, while Update watches the screen position and has
 * MoveListIntoPosition bring the list along. Entries find the list that holds them through their
 * parents and draw clipped to its content area.
 */
#include "Qelt/gfx/guidropdown.h"

#include <algorithm>

#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guibackgroundbox.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kKeyEscape = 27;
// How long Escape stays blocked after closing the list, so that nothing else takes it.
constexpr int kEscapeBlockMs = 250;
// Used for the input and for the list's background, so that both share one look.
constexpr char16_t kBoxSpriteName[] = u"gfx_gui_input.default";

}  // namespace

// The drop-down.

TGUIDropDown& TGUIDropDown::Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                                   int maxLength, StringView limitState) {
  // Comes first because the settings below change what the input's Create has set up, and the list
  // takes its width from the finished rect.
  TGUIinput::Create(position, dimension, text, maxLength, limitState);
  setOption(FLAG_RECEIVES_KEYSTROKES, 0);
  spriteName = kBoxSpriteName;
  SetOverlayPosition(u"right");
  SetOverlay(Value(u"gfx_gui_icon_arrowDown"), u"");
  SetEditable(0);

  // A repeated Create replaces the list, and the former one would otherwise stay behind as a
  // widget of its own.
  if (list) list->Remove();
  list = NewWidget<TGUISelectList>(TVec2D::Create(0, rect->GetH()),
                                   TVec2D::Create(rect->GetW(), static_cast<float>(listHeight)), u"");
  // Has to follow the list's creation: without a list SetOpen only stores the flag and hides
  // nothing.
  SetOpen(0);
  list->setOption(FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  list->setOption(FLAG_IGNORE_PARENT_LIMITS, 1);
  // Entries keep the order in which they were added, which the positions used by the wheel and
  // SetSelectedEntryByPos follow.
  list->SetAutosortItems(0);
  list->SetZIndex(LIST_Z_INDEX);
  auto background = NewWidget<TGUIBackgroundBox>(nullptr, nullptr);
  background->spriteBaseName = kBoxSpriteName;
  list->SetBackground(background);
  // The list takes over the background's padding, so that the entries stay inside its frame.
  // SetPadding expects top, left, bottom, right.
  const auto padding = background->GetPadding();
  list->SetPadding(padding->GetTop(), padding->GetLeft(), padding->GetBottom(), padding->GetRight());

  const Value self(SelfWidget());
  TEventManager& bus = EventManager();
  // Handlers are given by name, so the strings for this widget must match those registered in
  // InitModuleGUIDropDown.
  AddEventListener(
      bus.registerListenerMethod(GUIObjectEvent::kOnRemoveFocus, SelfWidget(), u"onRemoveFocus", self));
  // The handler here is the list's own, not the drop-down's, and no sender is given, unlike with
  // the other listeners.
  AddEventListener(bus.registerListenerMethod(GUIDropDownItemEvent::kOnClick, list, u"onClickOnEntry"));
  AddEventListener(
      bus.registerListenerFunction(GUIObjectEvent::kOnScrollwheel, &TGUIDropDown::onScrollWheel, self));
  AddEventListener(bus.registerListenerMethod(GUISelectListEvent::kOnSelectEntry, SelfWidget(),
                                              u"onSelectEntry", Value(list)));
  return *this;
}

int TGUIDropDown::onRemoveFocus(TEventBase& event) {
  if (open == 0 || !list) return 0;
  const auto receiver = event.GetReceiver().As<TGUIobject>();
  // Entries are tested before the general case below: they lie inside the list too, and would
  // otherwise leave it open without being selected.
  if (receiver && list->HasItem(receiver) != 0) {
    SetSelectedEntry(receiver);
    // Clears the button before the list disappears, so that the same press is not read again as a
    // click. This route closes the list whatever closeOnSelect is.
    MouseManager().ResetKey(kLeftButton);
    SetOpen(0);
    return 1;
  }
  // Focus on the drop-down itself must not close the list, or the onClick of the same press would
  // find it closed and open it again. Without a receiver the list closes.
  const bool staysInside =
      receiver && (receiver.get() == this || receiver == list || receiver->HasParent(list.get()) != 0);
  if (!staysInside) SetOpen(0);
  return 1;
}

int TGUIDropDown::onSelectEntry(TEventBase& event) {
  const auto eventData = event.GetData();
  const auto entry = eventData ? eventData->Get(u"entry").As<TGUIDropDownItem>() : nullptr;
  // An entry that is not a TGUIDropDownItem ends here too and leaves the selection unchanged.
  if (!entry) return 0;
  SetSelectedEntry(entry);
  if (closeOnSelect != 0) SetOpen(0);
  return 1;
}

int TGUIDropDown::onScrollWheel(TEventBase& event) {
  // The method is static, so the drop-down to change comes from the event's sender.
  const auto dropDown = event.GetSender().As<TGUIDropDown>();
  const auto eventData = event.GetData();
  const int turn = eventData ? eventData->GetInt(u"value", 0) : 0;
  if (!dropDown || turn == 0) return 0;
  // Without a selection the current place is -1, so either way selects the first entry.
  const int current = dropDown->GetEntryPos(dropDown->GetSelectedEntry());
  const int count = static_cast<int>(dropDown->GetEntries().size());
  // The ends hold the selection: with three entries, a further turn at place 2 gives min(2, 3) =
  // 2. That entry is then selected again and its event fires again.
  dropDown->SetSelectedEntryByPos(turn < 0 ? std::max(0, current - 1) : std::min(count - 1, current + 1));
  // Accepted even at either end, so that the turn does not go on to scroll something else.
  event.setAccepted(1);
  return 1;
}

// Null clears the selection: the value becomes empty and the event still fires, with a null
// receiver. The entry is not checked against the list; for a foreign one GetEntryPos gives -1, and
// the wheel then starts at the first entry.
int TGUIDropDown::SetSelectedEntry(const GUIObjectPtr& entry) {
  selectedEntry = entry;
  SetValue(entry ? entry->GetValue() : String());
  Fire(GUIDropDownEvent::kOnSelectEntry, nullptr, Value(entry));
  return 1;
}

int TGUIDropDown::SetSelectedEntryByPos(int index) {
  const GUIObjectPtr entry = GetEntryByPos(index);
  // Without an entry at the index the present selection stays and the result is 0.
  return entry ? SetSelectedEntry(entry) : 0;
}

GUIObjectPtr TGUIDropDown::GetEntryByPos(int index) const {
  return list ? list->GetItemAtIndex(index) : nullptr;
}

int TGUIDropDown::GetEntryPos(const GUIObjectPtr& entry) const {
  return list ? list->GetItemIndex(Value(entry)) : -1;
}

// Returns a copy of the vector, so adding to or erasing from it does not change the list, though
// the entries themselves are shared.
std::vector<GUIObjectPtr> TGUIDropDown::GetEntries() const {
  return list ? list->entries : std::vector<GUIObjectPtr>();
}

int TGUIDropDown::SetListContentHeight(float height) {
  if (!list) return 0;
  const auto padding = list->GetPadding();
  // A height of 60 with paddings of 8 above and below makes the list 76 high.
  return list->Resize(list->rect->GetW(), height + padding->GetTop() + padding->GetBottom());
}

int TGUIDropDown::SetOpen(int isOpen) {
  // Callers should pass 0 or 1, because onClick toggles with 1 - IsOpen(): a stored 2 would become
  // -1, which still counts as open.
  open = isOpen;
  if (!list) return 0;
  return open != 0 ? list->Show() : list->Hide();
}

int TGUIDropDown::AddItem(const GUIObjectPtr& item) { return list ? list->AddItem(item, Value()) : 0; }

int TGUIDropDown::MoveListIntoPosition() {
  if (!list) return 0;
  const float top = GetScreenY(), listScreenHeight = list->GetScreenHeight();
  int y = TruncToInt(top + GetScreenHeight());
  // At a graphics height of 600, a drop-down at y 500 and 30 high would put a list of 100 at 530
  // to 630; as 100 is less than 500, it goes to 400 instead. A list that fits neither way stays
  // below.
  if (static_cast<float>(y) + listScreenHeight > static_cast<float>(GetGraphicsManager().GetHeight()) &&
      listScreenHeight < top) {
    y = TruncToInt(top - listScreenHeight);
  }
  return list->SetPosition(GetScreenX(), static_cast<float>(y));
}

int TGUIDropDown::Resize(float w, float h) {
  TGUIinput::Resize(w, h);
  // Reads the width from rect after the input's Resize rather than from w, whose default is 0.
  if (list) list->Resize(rect->GetW(), list->rect->GetH());
  return 0;
}

int TGUIDropDown::Remove() {
  TGUIobject::Remove();
  // The list is a widget of its own, so it has to be removed explicitly.
  if (list) list->Remove();
  return 1;
}

int TGUIDropDown::onClick(TEventBase& event) {
  const auto eventData = event.GetData();
  if (!eventData || eventData->GetInt(u"button") != kLeftButton) return 0;
  MouseManager().ResetKey(kLeftButton);
  return SetOpen(1 - IsOpen());
}

int TGUIDropDown::onStatusAppearanceChange() { return MoveListIntoPosition(); }

void TGUIDropDown::CloseAndResetFocus() {
  // Closed before the focus is reset, so that an onRemoveFocus raised by the reset finds the list
  // closed and returns at once.
  SetOpen(0);
  GUIManager().ResetFocus();
}

int TGUIDropDown::Update() {
  TGUIinput::Update();
  if (open != 0) {
    TMouseManager& mouse = MouseManager();
    if (KeyManager().isHit(kKeyEscape) != 0) {
      KeyManager().blockKey(kKeyEscape, kEscapeBlockMs);
      CloseAndResetFocus();
    } else if (mouse.isClicked(kRightButton) != 0 || mouse.isLongClicked(kLeftButton) != 0) {
      CloseAndResetFocus();
      // Clears the right click that closed the list, so that it does not also act elsewhere.
      mouse.ResetKey(kRightButton);
    }
  }
  const VecPtr position = GetScreenPos();
  // Runs while closed as well, so that the list is already in place when it opens. The first pass
  // has no last position and therefore places it.
  if (!lastPosition || lastPosition->x != position->x || lastPosition->y != position->y) {
    lastPosition = position;
    MoveListIntoPosition();
  }
  return 0;
}

// Its entries.

TGUIDropDownItem& TGUIDropDownItem::Create(const VecPtr& position, const VecPtr& dimension, StringView text) {
  TGUISelectListItem::Create(position, dimension, text);
  return *this;
}

std::shared_ptr<TGUIListBase> TGUIDropDownItem::GetRestrictingViewPortObject() const {
  // The search starts at the parent, so the item itself is not considered.
  return TGUIListBase::FindGUIListBaseParent(GetParentObject());
}

float TGUIDropDownItem::GetScreenWidth() const {
  if (const auto holder = GetRestrictingViewPortObject(); holder && holder->guiEntriesPanel)
    return holder->guiEntriesPanel->GetContentScreenWidth();
  if (const GUIObjectPtr parent = GetParentObject()) return parent->GetScreenWidth();
  return TGUISelectListItem::GetScreenWidth();
}

int TGUIDropDownItem::onClick(TEventBase& event) {
  TGUISelectListItem::onClick(event);
  const auto eventData = event.GetData();
  if (!eventData || eventData->GetInt(u"button") != kLeftButton) return 0;
  auto payload = TData::Create();
  payload->AddNumber(u"button", kLeftButton);
  // Create has connected this event to the list's onClickOnEntry. The result is 0 even after a
  // left click.
  Fire(GUIDropDownItemEvent::kOnClick, payload, event.GetReceiver());
  return 0;
}

void TGUIDropDownItem::DrawClipped(const std::function<void()>& drawing) {
  const SavedDrawingColor saved;
  GetDrawingLayer().SetAlpha(saved.Alpha() * GetScreenAlpha());
  const auto holder = GetRestrictingViewPortObject();
  // Stays 0 without a holding list, so the viewport is reset only where it was restricted and
  // holder is not null.
  const int restricted = holder ? holder->RestrictContentViewport() : 0;
  drawing();
  if (restricted != 0) holder->ResetViewport();
}

int TGUIDropDownItem::DrawBackground() {
  if (IsHovered() == 0 && IsSelected() == 0) return 0;
  DrawClipped([this] { DrawHighlight(GetScreenWidth()); });
  return 0;
}

int TGUIDropDownItem::DrawValue() {
  const BitmapFontPtr font = GetFont();
  if (!font) return 0;
  // Starts 2 pixels in and takes 4 off the width, which leaves 2 on each side: an item at x 10 and
  // 160 wide has its text between 12 and 168.
  font->drawBlock(_valueLayout, value, GetScreenX() + 2, GetScreenY(), GetScreenWidth() - 4,
                  GetScreenHeight(), ALIGN_CENTER_LEFT, valueColor, TBitmapFont::STYLE_NONE, 1, 1.0f, 1, 0,
                  -1);
  return 0;
}

int TGUIDropDownItem::DrawContent() {
  // DrawValue neither clips nor sets the alpha itself, so it is run through DrawClipped.
  DrawClipped([this] { DrawValue(); });
  return 0;
}

void InitModuleGUIDropDown() {
  ZEVRA_INIT_ONCE();
  // These modules come first because the types below derive from the input and the select list
  // item, Create makes a background box, and MoveListIntoPosition asks the graphics manager for
  // its height.
  InitModuleGUIInput();
  InitModuleGUISelectList();
  InitModuleGUIBackgroundBox();
  InitModuleGraphicsManager();
  RegisterType<TGUIDropDown>()
      .Constant(u"LIST_Z_INDEX", TGUIDropDown::LIST_Z_INDEX)
      .Field(u"lastPosition", &TGUIDropDown::lastPosition)
      .Field(u"open", &TGUIDropDown::open)
      .Field(u"closeOnSelect", &TGUIDropDown::closeOnSelect)
      .Field(u"selectedEntry", &TGUIDropDown::selectedEntry)
      .Field(u"list", &TGUIDropDown::list)
      .Field(u"listHeight", &TGUIDropDown::listHeight)
      .Method(u"Create", &TGUIDropDown::Create)
      .Method(u"onRemoveFocus", &TGUIDropDown::onRemoveFocus)
      .Method(u"onSelectEntry", &TGUIDropDown::onSelectEntry)
      .Function(u"onScrollWheel", &TGUIDropDown::onScrollWheel)
      .Method(u"SetSelectedEntry", &TGUIDropDown::SetSelectedEntry)
      .Method(u"GetSelectedEntry", &TGUIDropDown::GetSelectedEntry)
      .Method(u"SetSelectedEntryByPos", &TGUIDropDown::SetSelectedEntryByPos)
      .Method(u"GetEntryByPos", &TGUIDropDown::GetEntryByPos)
      .Method(u"GetEntryPos", &TGUIDropDown::GetEntryPos)
      .Method(u"GetEntries", &TGUIDropDown::GetEntries)
      .Method(u"SetListContentHeight", &TGUIDropDown::SetListContentHeight)
      .Method(u"SetOpen", &TGUIDropDown::SetOpen)
      .Method(u"IsOpen", &TGUIDropDown::IsOpen)
      .Method(u"AddItem", &TGUIDropDown::AddItem)
      .Method(u"MoveListIntoPosition", &TGUIDropDown::MoveListIntoPosition)
      .Method(u"Resize", &TGUIDropDown::Resize)
      .Method(u"Remove", &TGUIDropDown::Remove)
      .Method(u"onClick", &TGUIDropDown::onClick)
      .Method(u"onStatusAppearanceChange", &TGUIDropDown::onStatusAppearanceChange)
      .Method(u"Update", &TGUIDropDown::Update);
  RegisterType<TGUIDropDownItem>()
      .Method(u"Create", &TGUIDropDownItem::Create)
      .Method(u"GetRestrictingViewPortObject", &TGUIDropDownItem::GetRestrictingViewPortObject)
      .Method(u"GetScreenWidth", &TGUIDropDownItem::GetScreenWidth)
      .Method(u"OnClick", &TGUIDropDownItem::onClick)
      .Method(u"DrawBackground", &TGUIDropDownItem::DrawBackground)
      .Method(u"DrawValue", &TGUIDropDownItem::DrawValue)
      .Method(u"DrawContent", &TGUIDropDownItem::DrawContent);
}
