// TGUIBackgroundBox: a widget that draws a nine-patch sprite (by default "gfx_gui_panel", looked up
// by name when drawn, so a sprite loaded later is picked up) over its whole area and lends the
// sprite's content border as its padding. Panels and windows carry one as their background.
#pragma once

#include <memory>

#include "Qelt/gfx/guiobject.h"
#include "Qelt/gfx/sprite.h"

class TGUIBackgroundBox : public TGUIobject {
  ZEVRA_TYPE(TGUIBackgroundBox, TGUIobject)

  SpritePtr sprite;
  float spriteAlpha = 1.0f;  // an extra alpha factor for the sprite
  String spriteBaseName = u"gfx_gui_panel";

  // Managed and not clickable.
  TGUIBackgroundBox& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  // The sprite of spriteBaseName, looked up again while the cached one has another name.
  SpritePtr GetSprite();
  // The own padding when one is set, else the sprite's nine-patch content border.
  std::shared_ptr<TRectangle> GetPadding() override;
  const TRectangle* LayoutPadding() override;
  int DrawContent() override { return 0; }
  int DrawBackground() override;

 private:
  // The own padding, else the sprite's content border; null without either.
  std::shared_ptr<TRectangle> PaddingInUse();
};

void InitModuleGUIBackgroundBox();
