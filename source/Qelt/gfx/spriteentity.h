// A sprite entity: an entity drawn with a sprite whose frame the current frame animation of its
// collection chooses ("walkLeft", "standFront", ...). Figures, doors and building elements derive
// from it and switch animations by name; entity trees can also be built from configuration
// records (InitFromConfig), as the "spriteEntity" loader does.
#pragma once

#include <memory>

#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/spriteframeanimation.h"

class TSpriteEntity : public TEntity {
  ZEVRA_TYPE(TSpriteEntity, TEntity)

  TSpriteEntity();

  std::shared_ptr<TSprite> sprite;
  // Created empty on first GetFrameAnimations.
  std::shared_ptr<TSpriteFrameAnimationCollection> frameAnimations;

  // The sprite at (x + screen x, y + screen y): whole without animations, else the current
  // animation's frame (nothing without a current animation or for a frame below 0); then the
  // children.
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
  // The animations advance by the entity's delta time, then children and movement.
  void Update() override;
  virtual TSpriteEntity& Init(const std::shared_ptr<TSprite>& newSprite);
  // An entity tree from a record: "name", "x", "y", "w", "h", "sprite" (a sprite object),
  // "frameAnimations" (a record), and "childrenData" (records of children, drawn at their
  // "offsetLeft", "offsetTop"). Null for a null record or when a child fails (logged).
  static std::shared_ptr<TSpriteEntity> InitFromConfig(const std::shared_ptr<TData>& data);
  // Stores the sprite and takes its size (0 x 0 for none).
  virtual void SetSprite(const std::shared_ptr<TSprite>& newSprite);
  // Renders at (x, y) with the named animation (the name as given, not lower-cased) in place of the
  // current one; the animations themselves are not changed.
  virtual void RenderAnimationAt(float x, float y, StringView animationName,
                                 const std::shared_ptr<const TVec2D>& alignment = nullptr);
  virtual std::shared_ptr<TSpriteFrameAnimationCollection> GetFrameAnimations();
};

void InitModuleSpriteEntity();
