// TGUISpriteDropDown: a drop-down whose entries show a small sprite before their text, and which
// shows the selected entry's sprite (at 80 %) before its value. TGUISpriteDropDownItem names its
// sprite under "spriteName" in its data record; every item draws it in one shared size (24 x 24
// until SetSpriteDimension sets another), and indents its text by that width + 3 whether the
// sprite exists or not, so that the texts of a list line up.
//
//   auto language = NewWidget<TGUISpriteDropDown>(nullptr, TVec2D::Create(160, 30), u"", 128, u"SYSTEM");
//   auto german = NewWidget<TGUISpriteDropDownItem>(nullptr, nullptr, u"Deutsch");
//   german->data->AddString(u"spriteName", u"gfx_gui_flag_de");
//   language->AddItem(german);
#pragma once

#include <memory>

#include "Qelt/gfx/guidropdown.h"

class TGUISpriteDropDown : public TGUIDropDown {
  ZEVRA_TYPE(TGUISpriteDropDown, TGUIDropDown)

  TGUISpriteDropDown& Create(const VecPtr& position, const VecPtr& dimension, StringView text, int maxLength,
                             StringView limitState = {}) override;

  // The selected sprite item's sprite, then the text after it.
  int DrawInputContent(const VecPtr& position) override;
};

class TGUISpriteDropDownItem : public TGUIDropDownItem {
  ZEVRA_TYPE(TGUISpriteDropDownItem, TGUIDropDownItem)

  // Without a dimension as high as the sprites + 2 (the width from the list); a dimension given
  // is raised to at least the sprite size.
  TGUISpriteDropDownItem& Create(const VecPtr& position, const VecPtr& dimension, StringView value) override;

  // The size every item draws its sprite in.
  static VecPtr GetSpriteDimension();
  // Sets it for all items (a copy) and resizes this item to it.
  virtual int SetSpriteDimension(const VecPtr& dimension);
  // The registry sprite of "spriteName" ("default" without one).
  virtual SpritePtr GetSprite() const;

  // A blue bar while hovered (three quarters of the alpha) or selected (half).
  int DrawBackground() override;
  // The sprite (unless the registry has none of the name), then the text after it.
  int DrawValue() override;
};

void InitModuleGUISpriteDropDown();
