/*
 * Keeps announced network games as short-lived lines in a list. CreateSimple packs an announcement
 * into an entry's data record and sizes it; AddItem then either passes it to the base list or,
 * when the host is already listed, renews the older entry and drops the new one. DrawValue builds
 * the line from the record, not from the entry's value, and DrawContent fades it as its show time
 * runs out.
 */
#include "Qelt/gfx/guigameentrylist.h"

#include <algorithm>

#include "Qelt/core/time.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kLifetimeMs = 30000;
// Outside a list an entry is this wide.
constexpr float kDefaultWidth = 200;
constexpr float kFadeMs = 500;

ColorPtr ColorOr(const TData& record, StringView key, int r, int g, int b) {
  const auto color = record.Get(Value(String(key))).As<TColor>();
  return color ? color : TColor::Create(r, g, b, 1.0f);
}

bool SameHost(const TGUIobject& a, const TGUIobject& b) {
  return a.data->GetInt(u"hostPort", 0) == b.data->GetInt(u"hostPort", 0) &&
         a.data->GetString(u"hostIP") == b.data->GetString(u"hostIP");
}

}  // namespace

// The lists.

TGUIGameList& TGUIGameList::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  TGUISelectList::Create(position, dimension, limitState);
  return *this;
}

TGUIGameEntryList& TGUIGameEntryList::Create(const VecPtr& position, const VecPtr& dimension,
                                             StringView limitState) {
  TGUIGameList::Create(position, dimension, limitState);
  return *this;
}

int TGUIGameEntryList::AddItem(const GUIObjectPtr& item, const Value& extra) {
  if (const auto announcement = std::dynamic_pointer_cast<TGUIGameEntry>(item)) {
    for (const GUIObjectPtr& entry : entries) {
      const auto known = std::dynamic_pointer_cast<TGUIGameEntry>(entry);
      if (!known || !SameHost(*known, *announcement)) continue;
      // Only the lifetime starts anew; the older entry keeps its own record. Create has already
      // put the newcomer under the GUI manager, so it is removed here and not just left out of the
      // list.
      known->SetLifetime(known->initialLifetime);
      announcement->Remove();
      return 0;
    }
  }
  return TGUIGameList::AddItem(item, extra);
}

// The entries.

TGUIGameEntry& TGUIGameEntry::Create(const VecPtr& position, const VecPtr& dimension, StringView) {
  // The text argument is ignored, so the address and port reach the entry through its record
  // alone.
  CreateBase(position, dimension, u"");
  SetLifetime(kLifetimeMs);
  // The entry draws its announcement; the value only stands in for it.
  SetValue(u":D");
  SetValueColor(TColor::Create(0, 0, 0, 1.0f));
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

std::shared_ptr<TGUIGameEntry> TGUIGameEntry::CreateSimple(StringView hostIP, int hostPort,
                                                           StringView hostName, StringView gameTitle,
                                                           int slotsUsed, int slotsMax) {
  auto entry = NewWidget<TGUIGameEntry>(nullptr, nullptr, String(hostIP) + u":" + IntToText(hostPort));
  entry->data->AddString(u"hostIP", String(hostIP));
  entry->data->AddNumber(u"hostPort", hostPort);
  entry->data->AddString(u"hostName", String(hostName));
  entry->data->AddString(u"gameTitle", String(gameTitle));
  entry->data->AddNumber(u"slotsUsed", slotsUsed);
  entry->data->AddNumber(u"slotsMax", slotsMax);
  // Gives the entry a size before a list takes it. No panel holds it yet, so the width is 200
  // until a later measurement finds one.
  entry->Measure();
  return entry;
}

TGUIobject::VecPtr TGUIGameEntry::Measure() {
  const auto panel = std::dynamic_pointer_cast<TGUIScrollablePanel>(GetParent(u"TGUIScrollablePanel"));
  const float width = panel ? panel->GetContentScreenWidth() : kDefaultWidth;
  const BitmapFontPtr& font = GetBitmapFontManager()->baseFont;
  const float lineHeight = font ? static_cast<float>(font->GetMaxCharHeight(1)) : 0;
  // One line plus both paddings: a font 12 high gives 12 + 2 + 3 = 17, and without a font only the
  // 5 of padding remain.
  const float height = lineHeight + static_cast<float>(paddingTop + paddingBottom);
  // GetDimension comes through here on each read, so Resize is left for a size that really
  // differs.
  if (width != rect->GetW() || height != rect->GetH()) Resize(width, height);
  return TVec2D::Create(width, height);
}

// Measuring only caches the entry's size, as reading a size would.
TGUIobject::VecPtr TGUIGameEntry::GetDimension() const { return const_cast<TGUIGameEntry*>(this)->Measure(); }

int TGUIGameEntry::DrawValue() {
  const BitmapFontPtr& font = GetBitmapFontManager()->baseFontBold;
  if (!font) return 0;
  const TData& announcement = *data;
  const float x = GetScreenX(), y = GetScreenY() + static_cast<float>(paddingTop);
  // Each part starts where the one before it ends, by the width that drawStyled returns in x:
  // after a title 60 wide and a host part 40 wide, the slots start at x + 100.
  const float titleWidth = font->drawStyled(announcement.GetString(u"gameTitle", u"#unknowngametitle#"), x, y,
                                            ColorOr(announcement, u"gameTitleColor", 150, 80, 50),
                                            TBitmapFont::STYLE_SHADOW, 1, 0.5f)
                               ->x;
  const float hostWidth =
      font->drawStyled(u" by " + announcement.GetString(u"hostName", u"#unknownhostname#"), x + titleWidth,
                       y + 1, ColorOr(announcement, u"hostNameColor", 50, 50, 150), TBitmapFont::STYLE_NONE,
                       1, -1.0f)
          ->x;
  const String slots = u" (" + IntToText(announcement.GetInt(u"slotsUsed", 1)) + u"/" +
                       IntToText(announcement.GetInt(u"slotsMax", 4)) + u")";
  // The slots share the host name's colour key but fall back to black, so a host colour in the
  // record tints both.
  font->drawStyled(slots, x + titleWidth + hostWidth, y + 1, ColorOr(announcement, u"hostNameColor", 0, 0, 0),
                   TBitmapFont::STYLE_NONE, 1, -1.0f);
  return 0;
}

int TGUIGameEntry::DrawContent() {
  const SavedDrawingColor saved;
  if (showtime != 0) {
    // The show time counts in Time::GetTimeGone, as every list item's does.
    const auto left = static_cast<float>(showtime - Time::GetTimeGone());
    // Scales the alpha found on entry, so a list that is itself half faded stays so. With 2000 ms
    // left the factor is clamped to 1, with 250 ms it is 250 / 500 = 0.5, and past the end it
    // stays at 0.
    GetDrawingLayer().SetAlpha(saved.Alpha() * std::clamp(left / kFadeMs, 0.0f, 1.0f));
  }
  return TGUISelectListItem::DrawContent();
}

void InitModuleGUIGameEntryList() {
  ZEVRA_INIT_ONCE();
  InitModuleGUISelectList();
  InitModuleTime();
  RegisterType<TGUIGameList>().Method(u"Create", &TGUIGameList::Create);
  RegisterType<TGUIGameEntryList>()
      .Method(u"Create", &TGUIGameEntryList::Create)
      .Method(u"AddItem", &TGUIGameEntryList::AddItem);
  RegisterType<TGUIGameEntry>()
      .Field(u"paddingBottom", &TGUIGameEntry::paddingBottom)
      .Field(u"paddingTop", &TGUIGameEntry::paddingTop)
      .Method(u"Create", &TGUIGameEntry::Create)
      .Function(u"CreateSimple", &TGUIGameEntry::CreateSimple)
      .Method(u"getDimension", &TGUIGameEntry::GetDimension)
      .Method(u"DrawValue", &TGUIGameEntry::DrawValue)
      .Method(u"DrawContent", &TGUIGameEntry::DrawContent);
}
