/*
 * Looks up the button and arrow sprites by name and draws the one centred on the other.
 * DrawContent fetches both through getters that keep the last sprite until the name built from
 * state or direction changes. The button sprite also sets the smallest size, so a change of look
 * can resize the widget in the middle of drawing.
 */
#include "Qelt/gfx/guiarrowbutton.h"

#include <algorithm>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

TGUIArrowButton& TGUIArrowButton::Create(const VecPtr& position, const VecPtr& dimension,
                                         StringView newDirection, StringView limitState) {
  CreateBase(position, dimension, limitState);
  SetDirection(newDirection);
  SetValue(u"");
  // The manager receives the button last, once its base, direction and value are set.
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

int TGUIArrowButton::SetDirection(StringView newDirection) {
  // The direction is stored in one fixed spelling because it becomes part of a sprite name, where
  // "uP" has to end as "Up".
  const String upper = ToUpperText(newDirection);
  if (upper == u"UP") {
    direction = u"Up";
  } else if (upper == u"RIGHT") {
    direction = u"Right";
  } else if (upper == u"DOWN") {
    direction = u"Down";
  } else {
    direction = u"Left";
  }
  return 0;
}

SpritePtr TGUIArrowButton::_GetButtonSprite() {
  const String name = spriteButtonBaseName + state;
  if (!buttonSprite || buttonSprite->name != name) {
    SpritePtr found = GetSpriteFromRegistry(name, Value(spriteButtonBaseName));
    // The registry may answer with the plain sprite when a look has none of its own. Its name then
    // differs from the wanted one and the lookup repeats on each call, but comparing the names
    // here avoids a resize every time.
    if (found && (!buttonSprite || found->name != buttonSprite->name)) {
      // Must be stored before Resize, which calls this method again; with the old sprite still
      // cached, the two would keep calling each other.
      buttonSprite = found;
      Resize(0, 0);
    }
  }
  return buttonSprite;
}

SpritePtr TGUIArrowButton::_GetArrowSprite() {
  const String name = spriteBaseName + direction;
  // A new arrow needs no resize, as the size depends on the button's borders alone.
  if (!arrowSprite || arrowSprite->name != name) arrowSprite = GetSpriteFromRegistry(name);
  return arrowSprite;
}

int TGUIArrowButton::Resize(float w, float h) {
  if (w <= 0) w = rect->GetW();
  if (h <= 0) h = rect->GetH();
  if (const SpritePtr sprite = _GetButtonSprite()) {
    const RectanglePtr& border = sprite->GetNinePatchBorderDimension();
    // The borders form a lower limit: with 10 on the left and 10 on the right, a width of 15
    // becomes 20.
    w = std::max(w, border->GetLeft() + border->GetRight());
    h = std::max(h, border->GetTop() + border->GetBottom());
  }
  return TGUIobject::Resize(w, h);
}

int TGUIArrowButton::DrawContent() {
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  layer.SetColor(255, 255, 255);
  // The layer's alpha carries the half alpha of a disabled button.
  layer.SetAlpha(saved.Alpha() * GetScreenAlpha());
  const float x = GetScreenX(), y = GetScreenY();
  if (const SpritePtr button = _GetButtonSprite())
    button->DrawArea(x, y, GetScreenWidth(), GetScreenHeight(), -1);
  if (const SpritePtr arrow = _GetArrowSprite()) {
    // Halved as an integer, so a width of 25 moves the icon by 12 and not by 12.5.
    arrow->Draw(x + static_cast<float>(TruncToInt(GetScreenWidth()) / 2),
                y + static_cast<float>(TruncToInt(GetScreenHeight()) / 2), -1, ALIGN_CENTER);
  }
  return 0;
}

void InitModuleGUIArrowButton() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  InitModuleRegistrySpriteLoader();
  RegisterType<TGUIArrowButton>()
      .Field(u"direction", &TGUIArrowButton::direction)
      .Field(u"arrowSprite", &TGUIArrowButton::arrowSprite)
      .Field(u"buttonSprite", &TGUIArrowButton::buttonSprite)
      .Field(u"spriteBaseName", &TGUIArrowButton::spriteBaseName)
      .Field(u"spriteButtonBaseName", &TGUIArrowButton::spriteButtonBaseName)
      .Method(u"Create", &TGUIArrowButton::Create)
      .Method(u"SetDirection", &TGUIArrowButton::SetDirection)
      .Method(u"_GetButtonSprite", &TGUIArrowButton::_GetButtonSprite)
      .Method(u"_GetArrowSprite", &TGUIArrowButton::_GetArrowSprite)
      .Method(u"Resize", &TGUIArrowButton::Resize)
      .Method(u"DrawContent", &TGUIArrowButton::DrawContent);
}
