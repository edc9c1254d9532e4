/*
 * Implements a button whose face is a sprite chosen by state and whose caption is a label kept
 * outside the manager. Because the manager does not handle that label, the button passes on
 * updates, appearance changes, placement and drawing itself. Size changes go through Resize, which
 * fills open dimensions from the auto-size modes and then places the caption again. The type font
 * and the type caption colour are shared state, used by all buttons.
 */
#include "Qelt/gfx/guibutton.h"

#include <algorithm>

#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Type-level: the font of every button and the colour new captions share.
struct ButtonTypeState {
  BitmapFontPtr font;
  ColorPtr captionColor;
};

BitmapFontPtr& ButtonTypeFont() { return SharedState<ButtonTypeState>::Get().font; }

ColorPtr& TypeCaptionColor() { return SharedState<ButtonTypeState>::Get().captionColor; }

}  // namespace

TGUIButton& TGUIButton::Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                               StringView limitState) {
  CreateBase(position, dimension, limitState);
  // This runs SetCaption, so a created button has a caption even when the text is empty.
  SetValue(text);
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

int TGUIButton::SetTypeFont(const BitmapFontPtr& font) {
  ButtonTypeFont() = font;
  return 0;
}

BitmapFontPtr TGUIButton::GetTypeFont() const { return ButtonTypeFont(); }

int TGUIButton::SetTypeCaptionColor(const ColorPtr& color) {
  // The copy shields the stored colour from later edits by the caller. Captions, however, point to
  // the stored object itself; setting a new type colour replaces that object and leaves existing
  // captions on the old one until their next SetCaption. Null clears the type colour.
  TypeCaptionColor() = color ? color->Copy() : nullptr;
  return 0;
}

int TGUIButton::onClick(TEventBase& event) {
  TGUIobject::onClick(event);
  // The veto is read after the base handler has run, so a veto set in there also stops this event.
  if (!event.isVeto()) Fire(GUIButtonEvent::kOnClick, event.GetData());
  return 0;
}

String TGUIButton::GetValue() const { return caption ? caption->GetValue() : value; }

int TGUIButton::SetValue(StringView text) { return SetCaption(text, nullptr); }

int TGUIButton::SetAppearanceChanged(int on) {
  TGUIobject::SetAppearanceChanged(on);
  // Only a set flag is passed on; clearing the button's flag leaves the caption's flag as it is.
  if (on == 1 && caption) caption->SetAppearanceChanged(1);
  return 0;
}

// Negative sizes ask Resize to work out both dimensions again. With both modes at AUTOSIZE_NONE, a
// button that already has a size keeps it.
int TGUIButton::onStatusAppearanceChange() { return Resize(-1, -1); }

int TGUIButton::Resize(float w, float h) {
  if (w <= 0) {
    if (autoSizeModeWidth == AUTOSIZE_TEXT) {
      // The caption's text: SetValue gives the caption the text, not the button.
      const BitmapFontPtr font = GetFont();
      // A caption 60 pixels wide gives a button width of 68. Without a font only the 8 pixels
      // remain.
      w = (font ? font->GetWidth(GetValue()) : 0) + 8;
    } else if (autoSizeModeWidth == AUTOSIZE_SPRITE) {
      const SpritePtr sprite = GetSprite();
      w = static_cast<float>(sprite ? sprite->GetWidth(0) : 0);
    }
  }
  if (h <= 0) {
    h = rect->GetH();
    // A stored height of -1 means the button was never sized, so the sprite's height is looked up
    // even with AUTOSIZE_NONE.
    if (autoSizeModeHeight != AUTOSIZE_NONE || rect->GetH() == -1) {
      if (autoSizeModeHeight == AUTOSIZE_TEXT) {
        const BitmapFontPtr font = GetFont();
        h = static_cast<float>(font ? font->GetMaxCharHeight(1) : 0);
      }
      const SpritePtr sprite = GetSprite();
      // The larger value wins: a font height of 14 with a sprite height of 20 gives 20. With
      // AUTOSIZE_SPRITE the current height takes part in the comparison, so a button 40 high stays
      // at 40.
      h = std::max(h, static_cast<float>(sprite ? sprite->GetHeight(0) : 0));
    }
  }
  // Values that are still zero or negative are not stored, so a missing sprite or an unset mode
  // leaves the old dimension in place.
  if (w > 0) rect->dimension->x = w;
  if (h > 0) rect->dimension->y = h;
  RepositionCaption();
  return 0;
}

SpritePtr TGUIButton::GetSprite() {
  // The placeholder never matches spriteName, so each call asks the registry again until the real
  // sprite is loaded. From then on the cached one is returned without another lookup.
  if (!_sprite || _sprite->name != spriteName) {
    _sprite = GetSpriteFromRegistry(spriteName);
    // Once the real sprite is there, the automatic sizes must follow it.
    if (_sprite && _sprite->name != u"defaultsprite") SetAppearanceChanged(1);
  }
  return _sprite;
}

int TGUIButton::DrawContent() {
  const VecPtr position = GetScreenPos();
  const SavedDrawingColor saved;
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(saved.Alpha() * GetScreenAlpha());
  SpritePtr sprite = GetSprite();
  // The look is found by appending the state: "gfx_gui_button.default" with ".active" asks for
  // "gfx_gui_button.default.active". The plain sprite goes along as the fallback, which the name
  // test below detects.
  if (!state.empty()) sprite = GetSpriteFromRegistry(GetSpriteName() + state, Value(sprite));
  if (sprite) {
    // Without a sprite of its own for the pressed look, the face sinks by one pixel.
    const bool sinks =
        state == u".active" && (sprite->name == spriteName || sprite->name == u"defaultsprite");
    const float shift = sinks ? 1.0f : 0.0f;
    sprite->DrawArea(position->x + shift, position->y + shift, GetScreenWidth(), GetScreenHeight(), -1);
  }
  // The caption comes after the face so that it lies on top.
  DrawButtonContent(position);
  return 0;
}

int TGUIButton::Update() {
  TGUIobject::Update();
  if (caption) caption->Update();
  return 0;
}

int TGUIButton::RepositionCaption() {
  if (!caption) return 0;
  // An offset of -1 counts as 0, and a width or height that is not positive reaches to the
  // button's edge. For a button of 100 by 30 and an offset of 10, 4, the caption gets 90 by 26.
  if (captionArea) {
    const float x = captionArea->GetX() == -1 ? 0 : captionArea->GetX();
    const float y = captionArea->GetY() == -1 ? 0 : captionArea->GetY();
    const float w = captionArea->GetW() > 0 ? captionArea->GetW() : rect->GetW() - x;
    const float h = captionArea->GetH() > 0 ? captionArea->GetH() : rect->GetH() - y;
    caption->rect->setXYWH(x, y, w, h);
  } else {
    caption->rect->setXYWH(0, 0, rect->GetW(), rect->GetH());
  }
  caption->Resize(0, 0);  // forgets the caption's measured size
  return 0;
}

int TGUIButton::SetAutoSizeMode(int widthMode, int heightMode) {
  // Both modes are stored before the one Resize, so it never measures with a mix of old and new
  // modes.
  autoSizeModeWidth = widthMode;
  autoSizeModeHeight = heightMode;
  return Resize(-1, -1);
}

int TGUIButton::SetCaption(StringView text, const ColorPtr& color) {
  if (!caption) {
    caption = NewWidget<TGUILabel>(nullptr, text, color);
    caption->SetContentPosition(0.5f, 0.5f);
    // The label asks its parent for the font, which makes the button's own font or the type font
    // apply to it.
    caption->setOption(FLAG_FONT_FROM_PARENT, 1);
    // Drawn and updated only through the button; not one of its children.
    GUIManager().Remove(caption);
    RepositionCaption();
    caption->setParent(SelfWidget());
  } else if (caption->GetValue() != text) {
    caption->SetValue(text);
  }
  // SetValue passes no colour, so once a type colour is set, changing the text also replaces a
  // colour given to the caption earlier.
  const ColorPtr& captionColor = color ? color : TypeCaptionColor();
  if (captionColor) caption->color = captionColor;
  return 0;
}

int TGUIButton::SetCaptionOffset(int x, int y) {
  if (!captionArea) captionArea = TRectangle::Create(0, 0, 0, 0);
  // Only the stored area changes here; the caption moves at the next RepositionCaption, which
  // Resize also runs.
  captionArea->SetXY(static_cast<float>(x), static_cast<float>(y));
  return 0;
}

int TGUIButton::SetCaptionAlign(StringView horizontal, StringView) {
  // The alignment is kept in the caption alone, so a call made before there is one has no effect.
  if (!caption) return 0;
  const String side = ToUpperText(horizontal);
  const float x = side == u"CENTER" ? 0.5f : side == u"RIGHT" ? 1.0f : 0.0f;
  caption->SetContentPosition(x, caption->contentPosition->y);
  return 0;
}

int TGUIButton::DrawButtonContent(const VecPtr&) {
  if (!caption || !caption->IsVisible()) return 0;
  const bool pressed = state == u".active";
  // The shift is taken back right after drawing, otherwise the caption would wander by a pixel
  // with each frame. Unlike the face, the caption shifts even when the pressed look has its own
  // sprite.
  if (pressed) caption->rect->position->AddXY(1, 1);
  caption->Draw();
  if (pressed) caption->rect->position->AddXY(-1, -1);
  return 0;
}

void InitModuleGUIButton() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  InitModuleGUILabel();
  RegisterType<TGUIButton>()
      .Constant(u"AUTOSIZE_NONE", TGUIButton::AUTOSIZE_NONE)
      .Constant(u"AUTOSIZE_TEXT", TGUIButton::AUTOSIZE_TEXT)
      .Constant(u"AUTOSIZE_SPRITE", TGUIButton::AUTOSIZE_SPRITE)
      .Field(u"manualState", &TGUIButton::manualState)
      .Field(u"spriteName", &TGUIButton::spriteName)
      .Field(u"_sprite", &TGUIButton::_sprite)
      .Field(u"caption", &TGUIButton::caption)
      .Field(u"captionArea", &TGUIButton::captionArea)
      .Field(u"autoSizeModeWidth", &TGUIButton::autoSizeModeWidth)
      .Field(u"autoSizeModeHeight", &TGUIButton::autoSizeModeHeight)
      .Method(u"onClick", &TGUIButton::onClick)
      .Method(u"GetValue", &TGUIButton::GetValue)
      .Method(u"SetValue", &TGUIButton::SetValue)
      .Method(u"SetAppearanceChanged", &TGUIButton::SetAppearanceChanged)
      .Method(u"onStatusAppearanceChange", &TGUIButton::onStatusAppearanceChange)
      .Method(u"Resize", &TGUIButton::Resize)
      .Method(u"DrawContent", &TGUIButton::DrawContent)
      .Method(u"Update", &TGUIButton::Update)
      .Method(u"Create", &TGUIButton::Create)
      .Method(u"RepositionCaption", &TGUIButton::RepositionCaption)
      .Method(u"SetAutoSizeMode", &TGUIButton::SetAutoSizeMode)
      .Method(u"GetSprite", &TGUIButton::GetSprite)
      .Method(u"SetCaption", &TGUIButton::SetCaption)
      .Method(u"SetCaptionOffset", &TGUIButton::SetCaptionOffset)
      .Method(u"GetSpriteName", &TGUIButton::GetSpriteName)
      .Method(u"SetCaptionAlign", &TGUIButton::SetCaptionAlign)
      .Method(u"DrawButtonContent", &TGUIButton::DrawButtonContent)
      .Function(u"SetTypeFont",
                [](const BitmapFontPtr& font) {
                  // SetTypeFont is a virtual member and needs a button; this registered function
                  // works without one by writing the shared state directly.
                  ButtonTypeFont() = font;
                  return 0;
                })
      .Function(u"GetTypeFont", [] { return ButtonTypeFont(); })
      .Function(u"SetTypeCaptionColor", &TGUIButton::SetTypeCaptionColor);
}
