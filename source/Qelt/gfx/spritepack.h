// TSpritePack: a sheet image and the named sprites cut from it. Lookups never fail: an unknown
// name, id or position gives the pack's first sprite (null only for an empty pack).
//
// Ownership: a sprite holds its pack (it needs the sheet to draw), while the pack lists its sprites
// weakly, so that a sprite made from a single image keeps its own pack alive without a cycle. The
// sprites live as long as the registry or another holder refers to them; an expired entry is
// skipped by the lookups.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/image.h"

class TSprite;

class TSpritePack : public TObject {
  ZEVRA_TYPE(TSpritePack, TObject)

  ImagePtr image;  // the sheet; never persisted
  String name;
  std::vector<std::weak_ptr<TSprite>> sprites;  // in insertion order

  TSpritePack& Init(const ImagePtr& sheet, StringView packName);
  // The first sprite named so (case-insensitively), else the first sprite.
  std::shared_ptr<TSprite> GetSprite(StringView spriteName) const;
  // The sprite at the index (0 .. count - 1), else the first sprite.
  std::shared_ptr<TSprite> GetSpriteByPosition(int index) const;
  // The first sprite with the id, else the first sprite.
  std::shared_ptr<TSprite> GetSpriteByID(int id) const;
  // 1 when a sprite of the same name (case-insensitively) is in the pack.
  int HasSprite(const TSprite& sprite) const;
  // Appends the sprite and makes this pack its parent, unless HasSprite; returns 1 either way.
  int AddSprite(const std::shared_ptr<TSprite>& sprite);
  // Draws frame 0 of the whole sheet at (x, y).
  void Render(float x, float y) const;

  // The sprites still alive, in insertion order.
  std::vector<std::shared_ptr<TSprite>> LiveSprites() const;

 private:
  std::shared_ptr<TSprite> FirstSprite() const;
};

using SpritePackPtr = std::shared_ptr<TSpritePack>;

// Registers the pack type; InitModuleSprite runs it.
void InitModuleSpritePack();
