/*
 * Paints one sprite behind a widget's content and takes layout padding from the same sprite.
 * Drawing and padding queries both go through GetSprite, which caches the sprite by name and marks
 * the box as changed when the real one arrives. Asking for padding can therefore cause that lookup
 * and marking too, unless the box has a padding of its own.
 */
#include "Qelt/gfx/guibackgroundbox.h"

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TGUIBackgroundBox& TGUIBackgroundBox::Create(const VecPtr& position, const VecPtr& dimension,
                                             StringView limitState) {
  CreateBase(position, dimension, limitState);
  zIndex = 0;
  setOption(FLAG_CLICKABLE, 0);
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

SpritePtr TGUIBackgroundBox::GetSprite() {
  // A placeholder named "defaultsprite" does not match spriteBaseName, so the lookup repeats on
  // each call until the real sprite is found. Changing spriteBaseName invalidates the cache the
  // same way.
  if (!sprite || sprite->name != spriteBaseName) {
    sprite = GetSpriteFromRegistry(spriteBaseName);
    // Once the real sprite is there, its padding changes the layout of the box's owner.
    if (sprite && sprite->name != u"defaultsprite") SetAppearanceChanged(1);
  }
  return sprite;
}

std::shared_ptr<TRectangle> TGUIBackgroundBox::PaddingInUse() {
  if (_padding) return _padding;
  const SpritePtr own = GetSprite();
  return own ? own->GetNinePatchContentBorder() : nullptr;
}

std::shared_ptr<TRectangle> TGUIBackgroundBox::GetPadding() {
  const std::shared_ptr<TRectangle> padding = PaddingInUse();
  // Unlike LayoutPadding, which may hand out null, this falls back to the base widget's padding.
  return padding ? padding : TGUIobject::GetPadding();
}

// The rectangle is held by the box or by its sprite.
const TRectangle* TGUIBackgroundBox::LayoutPadding() { return PaddingInUse().get(); }

int TGUIBackgroundBox::DrawBackground() {
  const SavedDrawingColor saved;
  // The factors multiply: a current alpha of 1, a screen alpha of 0.8 and a spriteAlpha of 0.5
  // draw at 0.4.
  GetDrawingLayer().SetAlpha(saved.Alpha() * GetScreenAlpha() * spriteAlpha);
  if (const SpritePtr own = GetSprite()) {
    own->DrawArea(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight(), -1);
  }
  return 0;
}

void InitModuleGUIBackgroundBox() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  RegisterType<TGUIBackgroundBox>()
      .Field(u"sprite", &TGUIBackgroundBox::sprite)
      .Field(u"spriteAlpha", &TGUIBackgroundBox::spriteAlpha)
      .Field(u"spriteBaseName", &TGUIBackgroundBox::spriteBaseName)
      .Method(u"Create", &TGUIBackgroundBox::Create)
      .Method(u"GetSprite", &TGUIBackgroundBox::GetSprite)
      .Method(u"GetPadding", &TGUIBackgroundBox::GetPadding)
      .Method(u"DrawContent", &TGUIBackgroundBox::DrawContent)
      .Method(u"DrawBackground", &TGUIBackgroundBox::DrawBackground);
}
