/*
 * Draws a drop-down whose entries carry a sprite, and repeats the chosen entry's sprite in the
 * closed input field. An entry looks its sprite up by name on every draw, while the sprite size is
 * one shared state that the entry's creation, its drawing and the input field all read. The text
 * part stays with the base drop-down, which is handed a position moved to the right.
 */
#include "Qelt/gfx/guispritedropdown.h"

#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The selected entry's sprite is shown at this scale, the text this far after it.
constexpr float kSelectedSpriteScale = 0.8f;
constexpr float kTextGap = 3;
constexpr float kDefaultSpriteSize = 24;

struct SpriteItemState {
  TGUIobject::VecPtr spriteDimension;  // shared by every item; null: the default
};

bool IsPlaceholder(const SpritePtr& sprite) { return !sprite || sprite->name == u"defaultsprite"; }

}  // namespace

// The drop-down.

TGUISpriteDropDown& TGUISpriteDropDown::Create(const VecPtr& position, const VecPtr& dimension,
                                               StringView text, int maxLength, StringView limitState) {
  TGUIDropDown::Create(position, dimension, text, maxLength, limitState);
  return *this;
}

int TGUISpriteDropDown::DrawInputContent(const VecPtr& position) {
  const auto item = std::dynamic_pointer_cast<TGUISpriteDropDownItem>(selectedEntry);
  const BitmapFontPtr font = GetFont();
  if (!item || !position || !font) return TGUIDropDown::DrawInputContent(position);
  const SpritePtr sprite = item->GetSprite();
  if (IsPlaceholder(sprite)) return TGUIDropDown::DrawInputContent(position);
  const VecPtr size = TGUISpriteDropDownItem::GetSpriteDimension();
  const float w = kSelectedSpriteScale * size->x, h = kSelectedSpriteScale * size->y;
  // Centres the sprite on the text, one pixel higher: with a text height of 16 and a sprite of 0.8
  // * 24 = 19.2 this gives -1 - 1.6, cut to -2.
  const int top = TruncToInt(-1 + 0.5f * (font->GetHeight(value) - h));
  sprite->DrawArea(position->x, position->y + static_cast<float>(top), w, h);
  return TGUIDropDown::DrawInputContent(TVec2D::Create(position->x + w + kTextGap, position->y));
}

// Its entries.

TGUISpriteDropDownItem& TGUISpriteDropDownItem::Create(const VecPtr& position, const VecPtr& dimension,
                                                       StringView text) {
  const VecPtr sprite = GetSpriteDimension();
  VecPtr size = dimension;
  if (!size) {
    size = TVec2D::Create(-1, sprite->y + 2);
  } else {
    // Raises the caller's own vector in place, since size points to the same object: (10, 30)
    // becomes (24, 30) with the default sprite.
    size->SetXY(std::max(size->x, sprite->x), std::max(size->y, sprite->y));
  }
  TGUIDropDownItem::Create(position, size, text);
  return *this;
}

// Once a size is set, the shared object itself is returned, so changing the result would change
// every item; the default is a fresh vector on each call.
TGUIobject::VecPtr TGUISpriteDropDownItem::GetSpriteDimension() {
  const VecPtr& shared = SharedState<SpriteItemState>::Get().spriteDimension;
  return shared ? shared : TVec2D::Create(kDefaultSpriteSize, kDefaultSpriteSize);
}

int TGUISpriteDropDownItem::SetSpriteDimension(const VecPtr& dimension) {
  if (!dimension) return 0;
  // The copy keeps later changes to the caller's vector away from the shared size. Other existing
  // items draw with the new size but are not resized here.
  SharedState<SpriteItemState>::Get().spriteDimension = dimension->Copy();
  return Resize(dimension->x, dimension->y);
}

SpritePtr TGUISpriteDropDownItem::GetSprite() const {
  return GetSpriteFromRegistry(data->GetString(u"spriteName", u"default"));
}

int TGUISpriteDropDownItem::DrawBackground() {
  const bool hovered = IsHovered() != 0;
  if (!hovered && IsSelected() == 0) return 0;
  DrawClipped([this, hovered] {
    DrawingLayer& layer = GetDrawingLayer();
    // Scales the alpha already set, and hovering wins over selection: from 0.8 it becomes 0.6
    // hovered, 0.4 selected.
    layer.SetAlpha(layer.GetAlpha() * (hovered ? 0.75f : 0.5f));
    layer.SetColor(125, 160, 215);
    layer.DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), rect->GetH());
  });
  return 0;
}

int TGUISpriteDropDownItem::DrawValue() {
  const BitmapFontPtr font = GetFont();
  const VecPtr size = GetSpriteDimension();
  const auto x = static_cast<float>(TruncToInt(GetScreenX()));
  const SpritePtr sprite = GetSprite();
  if (!IsPlaceholder(sprite)) sprite->DrawArea(x, GetScreenY() + 1, size->x, size->y);
  if (!font) return 0;
  // Centres the text in the row, two pixels lower: a row of 26 and a text height of 16 give 2 + 5
  // = 7 below the top.
  const auto y =
      static_cast<float>(TruncToInt(GetScreenY() + 2 + 0.5f * (rect->GetH() - font->GetHeight(value))));
  font->draw(value, x + size->x + kTextGap, y, valueColor);
  return 0;
}

void InitModuleGUISpriteDropDown() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIDropDown();
  InitModuleRegistrySpriteLoader();
  RegisterType<TGUISpriteDropDown>()
      .Method(u"Create", &TGUISpriteDropDown::Create)
      .Method(u"DrawInputContent", &TGUISpriteDropDown::DrawInputContent);
  RegisterType<TGUISpriteDropDownItem>()
      .Method(u"Create", &TGUISpriteDropDownItem::Create)
      .Function(u"GetSpriteDimension", &TGUISpriteDropDownItem::GetSpriteDimension)
      .Method(u"SetSpriteDimension", &TGUISpriteDropDownItem::SetSpriteDimension)
      .Method(u"DrawBackground", &TGUISpriteDropDownItem::DrawBackground)
      .Method(u"DrawValue", &TGUISpriteDropDownItem::DrawValue);
}
