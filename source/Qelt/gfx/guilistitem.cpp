/*
 * Runs a list entry's life: timed removal and hiding, pick-up and put-down by click, and drawing
 * clipped to the list around it. SetLifetime and SetShowtime store points on the clock of
 * Time::GetTimeGone, and Update compares them with the present time, so both act only while the
 * item is being updated. The owning list is not stored; Remove, onClick and Draw find it through
 * the parent chain at each call, so an item moved to another list follows that one.
 */
#include "Qelt/gfx/guilistitem.h"

#include "Qelt/core/time.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guilistbase.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

// Adding to the manager comes last, because Add sorts its list at once and reads the item's z
// index and drag state for that.
TGUIListItem& TGUIListItem::Create(const VecPtr& position, const VecPtr& dimension, StringView text) {
  CreateBase(position, dimension ? dimension : TVec2D::Create(80, 20), u"");
  SetValue(text);
  setOption(FLAG_DRAGABLE, 1);
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

int TGUIListItem::SetValueColor(const std::shared_ptr<TColor>& color) {
  valueColor = color;
  return 0;
}

// At clock 5000 a lifetime of 2000 gives 7000, and the first Update after 7000 removes the item.
int TGUIListItem::SetLifetime(int milliseconds) {
  initialLifetime = milliseconds;
  lifetime = milliseconds == 0 ? 0 : Time::GetTimeGone() + milliseconds;
  return 0;
}

int TGUIListItem::SetShowtime(int milliseconds) {
  initialShowtime = milliseconds;
  showtime = milliseconds == 0 ? 0 : Time::GetTimeGone() + milliseconds;
  return 0;
}

int TGUIListItem::SetListItemOption(int32_t option, int enable) {
  _listItemFlags = enable != 0 ? (_listItemFlags | option) : (_listItemFlags & ~option);
  return 0;
}

int TGUIListItem::DrawValue() {
  const BitmapFontPtr font = GetFont();
  if (!font) return 0;
  const GUIObjectPtr parent = GetParentObject();
  // The room left in the parent beside the item: a content width of 200 and an item at x 10 leave
  // 190, of which 188 go to the font.
  const int maxWidth = TruncToInt(parent ? parent->GetContentScreenWidth() - rect->GetX() : GetScreenWidth());
  const float height = rect->GetH();
  // In an item 20 high, text 12 high starts 2 + 4 = 6 below the item's top.
  font->drawBlock(_valueLayout, value + u" [" + IntToText(_id) + u"]", GetScreenX() + 5,
                  GetScreenY() + 2 + 0.5f * (height - font->GetHeight(value)),
                  static_cast<float>(maxWidth - 2), height, nullptr, valueColor, TBitmapFont::STYLE_NONE, 1,
                  1.0f, 1, 0, -1);
  return 0;
}

int TGUIListItem::Remove() {
  // Self keeps the item alive through the removal, and the parent is read before the base call, so
  // finding the list does not depend on the link surviving it.
  const GUIObjectPtr self = SelfWidget();
  const GUIObjectPtr parent = GetParentObject();
  TGUIobject::Remove();
  const auto list = TGUIListBase::FindGUIListBaseParent(parent);
  if (list && list->HasItem(self)) list->RemoveItem(self);
  return 1;
}

int TGUIListItem::onClick(TEventBase& event) {
  TGUIobject::onClick(event);
  const auto eventData = event.GetData();
  if (!eventData) return 0;
  const auto list = TGUIListBase::FindGUIListBaseParent(GetParentObject());
  // A disabled list blocks clicks on its items: no drag, no drop and no click event.
  if (list && !list->IsEnabled()) return 0;
  if (eventData->GetInt(u"button") != 1) return 0;
  event.setAccepted(1);
  const auto at = MouseManager().GetClickPosition(1);
  if (isDragged()) {
    drop(at);
  } else {
    drag(at);
  }
  TEventSimple::Create(GUIListItemEvent::kOnClick, nullptr, Value(SelfWidget()), event.GetReceiver())
      ->Trigger();
  return 0;
}

int TGUIListItem::onHit(TEventBase&) { return 0; }

// An item with a show time of 3000 ms gets the full 3000 again at each Show; with none the
// deadline stays 0.
int TGUIListItem::Show() {
  SetShowtime(initialShowtime);
  return TGUIobject::Show();
}

int TGUIListItem::onParentResize() {
  if (!HasListItemOption(GUILISTITEM_AUTOSIZE_WIDTH)) return TGUIobject::onParentResize();
  if (const GUIObjectPtr parent = GetParentObject()) Resize(parent->GetContentScreenWidth(), -1);
  return 1;
}

int TGUIListItem::Update() {
  TGUIobject::Update();
  const int64_t now = Time::GetTimeGone();
  if (lifetime != 0 && now > lifetime) return Remove();
  if (showtime != 0 && IsVisible() && now > showtime) Hide();
  return 0;
}

// Inside a list and not dragged, the item is clipped to the list.
int TGUIListItem::Draw() {
  // A dragged item can leave the list's area and would be cut off there if it were clipped.
  const auto list = isDragged() ? nullptr : TGUIListBase::FindGUIListBaseParent(GetParentObject());
  if (!list) return TGUIobject::Draw();
  const int restricted = list->RestrictViewport();
  TGUIobject::Draw();
  // Undoes only a restriction that was made, so set and reset stay paired.
  if (restricted != 0) list->ResetViewport();
  return 0;
}

int TGUIListItem::DrawContent() { return DrawValue(); }

// Ids 3 and 7 give -1; a value that is no widget is left to the base.
int TGUIListItem::Compare(const Value& other) const {
  const auto widget = other.As<TGUIobject>();
  if (!widget) return TGUIobject::Compare(other);
  return _id < widget->_id ? -1 : (_id > widget->_id ? 1 : 0);
}

void InitModuleGUIListItem() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  InitModuleTime();
  InitModuleColor();
  RegisterType<TGUIListItem>()
      .Constant(u"GUILISTITEM_AUTOSIZE_WIDTH", TGUIListItem::GUILISTITEM_AUTOSIZE_WIDTH)
      .Field(u"lifetime", &TGUIListItem::lifetime)
      .Field(u"initialLifetime", &TGUIListItem::initialLifetime)
      .Field(u"showtime", &TGUIListItem::showtime)
      .Field(u"initialShowtime", &TGUIListItem::initialShowtime)
      .Field(u"valueColor", &TGUIListItem::valueColor)
      .Field(u"positionNumber", &TGUIListItem::positionNumber)
      .Field(u"_listItemFlags", &TGUIListItem::_listItemFlags)
      .Method(u"Create", &TGUIListItem::Create)
      .Method(u"SetValueColor", &TGUIListItem::SetValueColor)
      .Method(u"SetLifetime", &TGUIListItem::SetLifetime)
      .Method(u"SetShowtime", &TGUIListItem::SetShowtime)
      .Method(u"HasListItemOption", &TGUIListItem::HasListItemOption)
      .Method(u"SetListItemOption", &TGUIListItem::SetListItemOption)
      .Method(u"DrawValue", &TGUIListItem::DrawValue)
      .Method(u"Remove", &TGUIListItem::Remove)
      .Method(u"OnClick", &TGUIListItem::onClick)
      .Method(u"onHit", &TGUIListItem::onHit)
      .Method(u"Show", &TGUIListItem::Show)
      .Method(u"onParentResize", &TGUIListItem::onParentResize)
      .Method(u"Update", &TGUIListItem::Update)
      .Method(u"Draw", &TGUIListItem::Draw)
      .Method(u"DrawContent", &TGUIListItem::DrawContent);
}
