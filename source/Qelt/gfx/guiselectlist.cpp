/*
 * Adds single selection to the list base and supplies a text entry that shows it. Create
 * subscribes the list to item clicks; a click that passes the checks in onClickOnEntry goes to
 * SelectEntry, which moves the selected flag from the old entry to the new one and then fires the
 * selection event. The entry reads that flag again when its background is drawn, so selecting
 * needs no drawing call.
 */
#include "Qelt/gfx/guiselectlist.h"

#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kLeftButton = 1;

}  // namespace

// The list.

TGUISelectList& TGUISelectList::Create(const VecPtr& position, const VecPtr& dimension,
                                       StringView limitState) {
  TGUIListBase::Create(position, dimension, limitState);
  RegisterListeners();
  return *this;
}

int TGUISelectList::RegisterListeners() {
  // The registration names no sender, so clicks from other lists arrive too; onClickOnEntry has to
  // sort them out.
  AddEventListener(
      EventManager().registerListenerMethod(GUIListItemEvent::kOnClick, SelfWidget(), u"onClickOnEntry"));
  return 0;
}

int TGUISelectList::onClickOnEntry(TEventBase& event) {
  const auto item = event.GetSender().As<TGUIListItem>();
  if (!item || !guiEntriesPanel || item->GetParentObject() != guiEntriesPanel) return 0;
  const auto eventData = event.GetData();
  // Click data that is missing, or has no "button", counts as a left click.
  if ((eventData ? eventData->GetInt(u"button", kLeftButton) : kLeftButton) != kLeftButton) return 0;
  return SelectEntry(item);
}

int TGUISelectList::SelectEntry(const GUIObjectPtr& item) {
  if (HasItem(item) == 0) return 0;
  // The old entry must be cleared before selectedEntry is overwritten, or it would stay
  // highlighted. Selecting the same entry again clears and sets its flag and fires once more.
  DeselectEntry();
  selectedEntry = item;
  item->SetSelected(1);
  auto payload = TData::Create();
  payload->Add(u"entry", Value(item));
  // Fired last, so a listener that calls getSelectedEntry already gets the new entry.
  Fire(GUISelectListEvent::kOnSelectEntry, payload);
  return 1;
}

int TGUISelectList::DeselectEntry() {
  // A null pointer fails the cast as well, so calling this without a selection returns 0. Clearing
  // fires no selection event.
  if (!std::dynamic_pointer_cast<TGUIListItem>(selectedEntry)) return 0;
  selectedEntry->SetSelected(0);
  selectedEntry = nullptr;
  return 1;
}

int TGUISelectList::Remove() {
  TGUIListBase::Remove();
  if (selectedEntry) selectedEntry->Remove();
  selectedEntry = nullptr;
  return 1;
}

// Its entries.

TGUISelectListItem& TGUISelectListItem::Create(const VecPtr& position, const VecPtr& dimension,
                                               StringView text) {
  CreateBase(position, dimension ? dimension : TVec2D::Create(80, 20), u"");
  SetValue(text);
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

int TGUISelectListItem::DrawValue() {
  const BitmapFontPtr font = GetFont();
  if (!font) return 0;
  const float x = static_cast<float>(TruncToInt(GetScreenX() + 5));
  // The 2 pixels are added to the centring: a 20 pixel high entry with 12 pixel high text starts
  // it 2 + 4 = 6 pixels below its top. Truncation puts the text on whole pixels.
  const float y =
      static_cast<float>(TruncToInt(GetScreenY() + 2 + 0.5f * (rect->GetH() - font->GetHeight(value))));
  font->draw(value, x, y, valueColor);
  return 0;
}

void TGUISelectListItem::DrawHighlight(float width) {
  DrawingLayer& layer = GetDrawingLayer();
  const bool hovered = IsHovered() != 0;
  if (!hovered && IsSelected() == 0) return;
  // Kept for the reset below: a selected entry drawn at alpha 0.8 gets a bar at 0.4, and its text
  // is then drawn at 0.8 again.
  const float alpha = layer.GetAlpha();
  if (!hovered) layer.SetAlpha(alpha * 0.5f);
  layer.SetColor(250, 210, 100);
  layer.DrawRect(GetScreenX(), GetScreenY(), width, GetScreenHeight());
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(alpha);
}

int TGUISelectListItem::DrawBackground() {
  const SavedDrawingColor saved;
  DrawHighlight(static_cast<float>(TruncToInt(GetScreenWidth())));
  return 0;
}

void InitModuleGUISelectList() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIList();
  RegisterType<TGUISelectList>()
      .Field(u"selectedEntry", &TGUISelectList::selectedEntry)
      .Method(u"Create", &TGUISelectList::Create)
      .Method(u"RegisterListeners", &TGUISelectList::RegisterListeners)
      .Method(u"onClickOnEntry", &TGUISelectList::onClickOnEntry)
      .Method(u"SelectEntry", &TGUISelectList::SelectEntry)
      .Method(u"DeselectEntry", &TGUISelectList::DeselectEntry)
      .Method(u"getSelectedEntry", &TGUISelectList::getSelectedEntry)
      .Method(u"Remove", &TGUISelectList::Remove);
  RegisterType<TGUISelectListItem>()
      .Method(u"Create", &TGUISelectListItem::Create)
      .Method(u"DrawValue", &TGUISelectListItem::DrawValue)
      .Method(u"DrawContent", &TGUISelectListItem::DrawContent)
      .Method(u"DrawBackground", &TGUISelectListItem::DrawBackground);
}
