// TGUIGameListItem: a list item shown as a sprite from the resource registry by name, with a second
// sprite while it is dragged and a half-transparent ghost of the normal sprite where it was picked
// up. The item takes the size of the sprite it shows. lastListID and inListID are the widget ids of
// the game slot lists that held it before and hold it now (set by TGUIGameSlotList.AddItem).
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/sprite.h"

class TGUIGameListItem : public TGUIListItem {
  ZEVRA_TYPE(TGUIGameListItem, TGUIListItem)

  String assetNameDefault = u"gfx_movie_undefined";
  String assetNameDragged = u"gfx_movie_undefined";
  int32_t lastListID = 0;
  int32_t inListID = 0;
  SpritePtr asset;   // the sprite drawn now
  String assetName;  // the name asset was set under
  SpritePtr assetDefault;
  SpritePtr assetDragged;

  // The list item's creation, then the sprites of the current names.
  TGUIGameListItem& Create(const VecPtr& position, const VecPtr& dimension, StringView value) override;

  // Sets the names (an empty one keeps the current name), looks both sprites up and shows the
  // normal one. A name missing from the registry gives the registry's default sprite.
  virtual int InitAssets(StringView nameDefault, StringView nameDragged);
  // The dragged or the normal name; the first argument is for derived items.
  virtual String GetAssetName(int ignored = -1, int dragged = 0) const;
  // Shows the sprite (null: the normal one) under the name (empty: the normal name) and takes its
  // size; nothing happens when both are unchanged.
  virtual int SetAsset(const SpritePtr& sprite, StringView name);
  // The sprite shown; looked up again by the normal name when missing or set under another name.
  virtual SpritePtr GetAsset();

  // While dragged the item shows the dragged sprite.
  int Update() override;
  // The ghost always shows the normal sprite, at half the alpha.
  int DrawGhost() override;
  // The sprite; brightened while hovered.
  int DrawContent() override;
};

void InitModuleGUIGameListItem();
