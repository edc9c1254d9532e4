/*
 * Keeps a list of sprites that share one sheet image and finds them by name, id or position.
 * AddSprite fills the list and points the sprite back at the pack; the list itself holds weak
 * references, so a lookup locks an entry first and passes over one whose sprite is gone. When
 * nothing matches, the lookups fall back to the first live sprite, so a caller who must know
 * whether a name exists asks HasSprite instead.
 */
#include "Qelt/gfx/spritepack.h"

#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/unicase.h"

namespace {

// Compares unit by unit, so texts of different length never match, and equal units skip the
// lowercase conversion.
bool SameTextIgnoringCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && LowerCaseUnit(a[i]) != LowerCaseUnit(b[i])) return false;
  }
  return true;
}

}  // namespace

TSpritePack& TSpritePack::Init(const ImagePtr& sheet, StringView packName) {
  image = sheet;
  name = String(packName);
  return *this;
}

std::vector<std::shared_ptr<TSprite>> TSpritePack::LiveSprites() const {
  std::vector<std::shared_ptr<TSprite>> live;
  live.reserve(sprites.size());
  for (const auto& entry : sprites) {
    if (auto sprite = entry.lock()) live.push_back(std::move(sprite));
  }
  return live;
}

std::shared_ptr<TSprite> TSpritePack::FirstSprite() const {
  for (const auto& entry : sprites) {
    if (auto sprite = entry.lock()) return sprite;
  }
  return nullptr;
}

std::shared_ptr<TSprite> TSpritePack::GetSprite(StringView spriteName) const {
  for (const auto& entry : sprites) {
    auto sprite = entry.lock();
    if (sprite && SameTextIgnoringCase(sprite->name, spriteName)) return sprite;
  }
  return FirstSprite();
}

// The index counts entries, not live sprites, and AddSprite drops expired entries: with A, an
// expired entry and C, position 1 gives A, but after D is added it gives C.
std::shared_ptr<TSprite> TSpritePack::GetSpriteByPosition(int index) const {
  if (index >= 0 && index < static_cast<int>(sprites.size())) {
    if (auto sprite = sprites[index].lock()) return sprite;
  }
  return FirstSprite();
}

std::shared_ptr<TSprite> TSpritePack::GetSpriteByID(int id) const {
  for (const auto& entry : sprites) {
    auto sprite = entry.lock();
    if (sprite && sprite->id == id) return sprite;
  }
  return FirstSprite();
}

int TSpritePack::HasSprite(const TSprite& sprite) const {
  for (const auto& entry : sprites) {
    auto listed = entry.lock();
    if (listed && SameTextIgnoringCase(listed->name, sprite.name)) return 1;
  }
  return 0;
}

int TSpritePack::AddSprite(const std::shared_ptr<TSprite>& sprite) {
  // Null is caught first, because HasSprite takes a reference; it also gives 1.
  if (!sprite || HasSprite(*sprite)) return 1;
  std::erase_if(sprites, [](const std::weak_ptr<TSprite>& entry) { return entry.expired(); });
  sprite->parent = Self<TSpritePack>();
  sprites.push_back(sprite);
  return 1;
}

void TSpritePack::Render(float x, float y) const {
  if (image) GetDrawingLayer().DrawImage(*image, x, y, 0);
}

void InitModuleSpritePack() {
  ZEVRA_INIT_ONCE();
  InitModuleDrawingLayer();
  RegisterType<TSpritePack>()
      .Field(u"image", &TSpritePack::image, u"nosave")
      .Field(u"name", &TSpritePack::name)
      .Field(u"sprites", &TSpritePack::sprites)
      .Method(u"Init", &TSpritePack::Init)
      .Method(u"GetSprite", &TSpritePack::GetSprite)
      .Method(u"GetSpriteByPosition", &TSpritePack::GetSpriteByPosition)
      .Method(u"GetSpriteByID", &TSpritePack::GetSpriteByID)
      .Method(u"HasSprite", &TSpritePack::HasSprite)
      .Method(u"AddSprite", &TSpritePack::AddSprite)
      .Method(u"Render", &TSpritePack::Render);
}
