/*
 * Draws an entity's sprite with the frame its animations select, and builds whole entity trees
 * from configuration records. Update moves the current animation on, and Render later reads the
 * frame it stands on, so drawing does not change the playback state. Both then hand over to the
 * base class for the children. InitFromConfig calls itself for each child record and gives up the
 * whole tree as soon as one child fails.
 */
#include "Qelt/gfx/spriteentity.h"

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr StringView kUnknownEntity = u"unknownSpriteEntity";

// The offset a child record asks for; null for none.
std::shared_ptr<TVec2D> ChildOffset(const TData& child) {
  const int left = child.GetInt(u"offsetLeft"), top = child.GetInt(u"offsetTop");
  if (left == 0 && top == 0) return nullptr;
  return TVec2D::Create(static_cast<float>(left), static_cast<float>(top));
}

}  // namespace

TSpriteEntity::TSpriteEntity() { name = u"TSpriteEntity"; }

void TSpriteEntity::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  if (sprite) {
    int frame = -1;
    bool draw = true;
    // A collection without a usable animation hides the sprite, whereas having no collection draws
    // it with frame -1.
    if (frameAnimations) {
      auto current = frameAnimations->GetCurrent();
      frame = current ? current->GetCurrentImageFrame() : -1;
      draw = current && frame >= 0;
    }
    if (draw) sprite->Draw(x + GetScreenX(), y + GetScreenY(), frame, alignment, 1.0f);
  }
  // Children get the caller's x and y, not this entity's screen position, and are drawn even when
  // the sprite is skipped.
  RenderChildren(x, y, alignment);
}

void TSpriteEntity::Update() {
  if (frameAnimations) frameAnimations->Update(GetDeltaTime());
  TEntity::Update();
}

TSpriteEntity& TSpriteEntity::Init(const std::shared_ptr<TSprite>& newSprite) {
  SetSprite(newSprite);
  return *this;
}

std::shared_ptr<TSpriteEntity> TSpriteEntity::InitFromConfig(const std::shared_ptr<TData>& data) {
  if (!data) return nullptr;
  auto entity = std::make_shared<TSpriteEntity>();
  entity->name = data->GetString(u"name", String(kUnknownEntity));
  entity->area->Init(static_cast<float>(data->GetInt(u"x")), static_cast<float>(data->GetInt(u"y")),
                     static_cast<float>(data->GetInt(u"w")), static_cast<float>(data->GetInt(u"h")));
  // Comes after the area so that the sprite's size, set by SetSprite, is applied later than the
  // record's "w" and "h".
  if (auto configured = data->Get(u"sprite").As<TSprite>()) entity->SetSprite(configured);
  if (auto animations = data->GetData(u"frameAnimations")) {
    entity->frameAnimations = std::make_shared<TSpriteFrameAnimationCollection>();
    entity->frameAnimations->InitFromData(animations);
  }
  for (const auto& childData : DataRecordsOf(data->Get(u"childrenData"))) {
    auto child = InitFromConfig(childData);
    // An element of "childrenData" that is not a record arrives as null and ends up here. Each
    // level above logs its own line, so the messages trace the path from the failed child to the
    // root.
    if (!child) {
      const String childName =
          childData ? childData->GetString(u"name", String(kUnknownEntity)) : String(kUnknownEntity);
      TLogger::Log(u"TSpriteEntity.InitFromConfig()",
                   u"Child \"" + childName + u"\" of \"" + entity->name + u"\" failed to load.", LOG_ERROR);
      return nullptr;
    }
    entity->AddChild(child, ChildOffset(*childData), -1);
  }
  return entity;
}

void TSpriteEntity::SetSprite(const std::shared_ptr<TSprite>& newSprite) {
  sprite = newSprite;
  if (sprite) {
    SetSize(static_cast<float>(sprite->GetWidth(1)), static_cast<float>(sprite->GetHeight(1)));
  } else {
    SetSize(0, 0);
  }
}

void TSpriteEntity::RenderAnimationAt(float x, float y, StringView animationName,
                                      const std::shared_ptr<const TVec2D>& alignment) {
  if (animationName.empty() || !frameAnimations) {
    RenderAt(x, y, alignment);
    return;
  }
  const String previous = frameAnimations->currentAnimationName;
  // Written directly because SetCurrent would also reset and start the animation. The named
  // animation shows the frame it last stood on, and the name must be in lower case to match a
  // filed one.
  frameAnimations->currentAnimationName = String(animationName);
  RenderAt(x, y, alignment);
  frameAnimations->currentAnimationName = previous;
}

std::shared_ptr<TSpriteFrameAnimationCollection> TSpriteEntity::GetFrameAnimations() {
  // From this call on the entity counts as animated, so Render skips its sprite until an animation
  // is filed.
  if (!frameAnimations) frameAnimations = std::make_shared<TSpriteFrameAnimationCollection>();
  return frameAnimations;
}

void InitModuleSpriteEntity() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleEntity();
  InitModuleSprite();
  InitModuleSpriteFrameAnimation();
  RegisterType<TSpriteEntity>()
      .Field(u"sprite", &TSpriteEntity::sprite)
      .Field(u"frameAnimations", &TSpriteEntity::frameAnimations)
      .Method(u"Render", &TSpriteEntity::Render)
      .Method(u"Update", &TSpriteEntity::Update)
      .Method(u"Init", &TSpriteEntity::Init)
      .Function(u"InitFromConfig", &TSpriteEntity::InitFromConfig)
      .Method(u"SetSprite", &TSpriteEntity::SetSprite)
      .Method(u"RenderAnimationAt", &TSpriteEntity::RenderAnimationAt)
      .Method(u"GetFrameAnimations", &TSpriteEntity::GetFrameAnimations);
}
