// TGUIArrowButton: the small square button at the ends of a scroller, an arrow icon centred on a
// nine-patch button sprite. Both sprites are looked up by name when drawn: the button sprite is
// spriteButtonBaseName plus the widget's look (".hover", ".active"), falling back to the plain
// name; the icon is spriteBaseName plus the direction ("gfx_gui_icon_arrowUp", ...). The button
// is never smaller than its sprite's nine-patch borders.
#pragma once

#include "Qelt/gfx/guiobject.h"
#include "Qelt/gfx/sprite.h"

class TGUIArrowButton : public TGUIobject {
  ZEVRA_TYPE(TGUIArrowButton, TGUIobject)

  String direction;  // "Up", "Down", "Left" or "Right"
  SpritePtr arrowSprite;
  SpritePtr buttonSprite;
  String spriteBaseName = u"gfx_gui_icon_arrow";
  String spriteButtonBaseName = u"gfx_gui_button.round";

  // A managed button at the position with the size, pointing in the direction (any case).
  virtual TGUIArrowButton& Create(const VecPtr& position, const VecPtr& dimension, StringView newDirection,
                                  StringView limitState = {});
  // "LEFT", "UP", "RIGHT", "DOWN" in any case give "Left", "Up", "Right", "Down"; anything else
  // "Left".
  virtual int SetDirection(StringView newDirection);
  // The button sprite of the current look; a newly cached sprite resizes the button to its borders.
  virtual SpritePtr _GetButtonSprite();
  virtual SpritePtr _GetArrowSprite();

  // w or h of 0 or less keep the current size; never below the button sprite's borders.
  int Resize(float w = 0, float h = 0) override;
  int DrawContent() override;
};

void InitModuleGUIArrowButton();
