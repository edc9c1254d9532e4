/*
 * Runs a tree of positioned entities: identity, child handling, drawing, screen geometry and
 * movement. Drawing passes x and y down the tree, adding each child's offset, while screen
 * coordinates are worked out the other way, by climbing the weak parent links to the root.
 * Updating goes depth first, and a moving entity steps its own area once its children are done.
 * childEntities and childOffsets are parallel lists, so code that changes one has to change the
 * other at the same index.
 */
#include "Qelt/gfx/entity.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/deltatimer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct EntityTypeState {
  int lastId = 0;  // shared by every entity type
};

// Callers get a reference into the shared state, so the pre-increment in the constructor stores
// the new id as well as returning it.
int& EntityCounter() { return SharedState<EntityTypeState>::Get().lastId; }

}  // namespace

// A virtual call made here would not reach a derived override, so the qualified name states what
// happens: an entity of a derived type also starts with an "entitybase-" GUID.
TEntityBase::TEntityBase() : id(++EntityCounter()) { GUID = TEntityBase::GenerateGUID(); }

String TEntityBase::GetGUID() {
  if (GUID.empty()) GUID = GenerateGUID();
  return GUID;
}

// Here GenerateGUID is dispatched virtually, so clearing the GUID of a TEntity with id 7 gives
// "entity-7".
void TEntityBase::SetGUID(StringView guid) { GUID = guid.empty() ? GenerateGUID() : String(guid); }

String TEntityBase::GenerateGUID() const { return u"entitybase-" + IntToText(id); }

String TRenderableEntity::GenerateGUID() const { return u"renderableentity-" + IntToText(id); }

// option is a bit mask and may combine several flags. With options 1, enabling 2 gives 3, and
// disabling 1 then leaves 2.
void TRenderableEntity::setEntityOption(int option, int enable) {
  _entityOptions = enable ? (_entityOptions | option) : (_entityOptions & ~option);
}

// Needs this entity to be owned by a shared_ptr already, because of shared_from_this, so it cannot
// be called from a constructor. The offset object is held, not copied: changing it later moves
// where the child is drawn.
int TRenderableEntity::AddChild(const std::shared_ptr<TRenderableEntity>& child,
                                const std::shared_ptr<TVec2D>& offset, int index) {
  if (!child) return 0;
  auto position = offset ? offset : std::make_shared<TVec2D>();
  // An index equal to the size falls through to the append.
  if (index >= 0 && index < static_cast<int>(childEntities.size())) {
    childEntities.insert(childEntities.begin() + index, child);
    childOffsets.insert(childOffsets.begin() + index, position);
  } else {
    childEntities.push_back(child);
    childOffsets.push_back(position);
  }
  child->SetParent(std::static_pointer_cast<TRenderableEntity>(shared_from_this()));
  return 0;
}

int TRenderableEntity::RemoveChild(const std::shared_ptr<TRenderableEntity>& child) {
  if (!child) return 0;
  std::size_t i = 0;
  while (i < childEntities.size()) {
    // After a removal the next child slides into slot i, so i stays put; this also catches
    // adjacent duplicates. An override of RemoveChildAtIndex has to shorten the list, or this loop
    // does not end.
    if (childEntities[i] == child) {
      RemoveChildAtIndex(static_cast<int>(i));
    } else {
      ++i;
    }
  }
  return 0;
}

int TRenderableEntity::RemoveChildAtIndex(int index) {
  const int count = static_cast<int>(childEntities.size());
  // Testing for an empty list first keeps count - 1 from becoming -1 below. With three children,
  // index -1 becomes 2.
  if (count == 0 || index >= count) return 0;
  if (index < 0) index = count - 1;
  // The parent link is cleared before the erase, which may drop the last reference to the child.
  if (childEntities[index]) childEntities[index]->SetParent(nullptr);
  childEntities.erase(childEntities.begin() + index);
  // The offset list is public and may be shorter than the child list, hence its own bounds check.
  if (index < static_cast<int>(childOffsets.size())) childOffsets.erase(childOffsets.begin() + index);
  return 1;
}

void TRenderableEntity::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  RenderChildren(x, y, alignment);
}

// Moves the area itself instead of passing x and y to Render, so screen coordinates read while
// drawing, by children too, follow the temporary position. The old position is put back
// afterwards.
void TRenderableEntity::RenderAt(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  const float oldX = area->GetX(), oldY = area->GetY();
  area->SetXY(x, y);
  Render(0, 0, alignment);
  area->SetXY(oldX, oldY);
}

void TRenderableEntity::Update() { UpdateChildren(); }

void TRenderableEntity::RenderChildren(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  // By index, holding each child: a child's drawing may change the tree.
  for (std::size_t i = 0; i < childEntities.size(); ++i) {
    const auto child = childEntities[i];
    if (!child) continue;
    // A missing or null offset counts as (0, 0).
    const auto offset = i < childOffsets.size() ? childOffsets[i] : nullptr;
    child->Render(x + (offset ? offset->x : 0), y + (offset ? offset->y : 0), alignment);
  }
}

void TRenderableEntity::UpdateChildren() {
  for (std::size_t i = 0; i < childEntities.size(); ++i) {
    if (const auto child = childEntities[i]) child->Update();
  }
}

// Compares screen boxes, so with the default GetBoundingBox any part clipped at a parent's edge
// does not count as overlapping.
int TRenderableEntity::Overlaps(const std::shared_ptr<TRenderableEntity>& other) {
  if (!other) return 0;
  return GetBoundingBox()->Intersects(*other->GetBoundingBox());
}

std::shared_ptr<TRectangle> TRenderableEntity::GetBoundingBox() { return GetScreenArea(); }

std::shared_ptr<TRectangle> TRenderableEntity::GetScreenArea() {
  return TRectangle::Create(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
}

std::shared_ptr<TRectangle> TRenderableEntity::GetScreenRect() { return GetScreenArea(); }

// Recurses up to the root or to the first entity that ignores its parent's coordinates. A parent
// that no longer exists counts as none. With a root at 100 and a child area at 20, the child gets
// 120.
float TRenderableEntity::GetScreenX() {
  auto owner = parent.lock();
  if (!owner || hasEntityOption(OPTION_IGNORE_PARENT_SCREENCOORDS)) return area->GetX();
  return owner->GetScreenX() +
         owner->GetChildX(std::static_pointer_cast<TRenderableEntity>(shared_from_this())) + area->GetX();
}

float TRenderableEntity::GetScreenY() {
  auto owner = parent.lock();
  if (!owner || hasEntityOption(OPTION_IGNORE_PARENT_SCREENCOORDS)) return area->GetY();
  return owner->GetScreenY() +
         owner->GetChildY(std::static_pointer_cast<TRenderableEntity>(shared_from_this())) + area->GetY();
}

// Only the far edge is clipped. With a parent at 100 of width 50 and a child starting at 130 with
// width 40, the end is cut from 170 to 150 and the result is 20. A child starting at 160 would
// give -10, raised to 0. The parent's extent is itself clipped by its own parent, so limits carry
// down the tree.
float TRenderableEntity::ClippedExtent(bool horizontal) {
  const float own = horizontal ? area->GetW() : area->GetH();
  auto owner = parent.lock();
  // A negative parent size means no limit; the own size is then returned with its fraction kept.
  if (!owner || hasEntityOption(OPTION_IGNORE_PARENT_SCREENLIMIT) ||
      (horizontal ? owner->area->GetW() : owner->area->GetH()) < 0) {
    return std::max(0.0f, own);
  }
  if (own < 0) return 0;
  const float start = horizontal ? GetScreenX() : GetScreenY();
  const float ownerEnd = horizontal ? owner->GetScreenX() + owner->GetScreenWidth()
                                    : owner->GetScreenY() + owner->GetScreenHeight();
  const float end = std::min(start + own, ownerEnd);
  // Both ends become integers before subtracting, so a clipped extent is a whole number; 64 bits
  // keep the difference of distant ends from overflowing.
  return static_cast<float>(std::max<int64_t>(0, int64_t{TruncToInt(end)} - TruncToInt(start)));
}

float TRenderableEntity::GetScreenWidth() { return ClippedExtent(true); }

float TRenderableEntity::GetScreenHeight() { return ClippedExtent(false); }

std::shared_ptr<TVec2D> TRenderableEntity::GetScreenPos() {
  return TVec2D::Create(GetScreenX(), GetScreenY());
}

// Being 0 here, it keeps childOffsets out of the screen coordinates: those offsets affect drawing
// only, unless a derived type overrides this.
float TRenderableEntity::GetChildX(const std::shared_ptr<TRenderableEntity>&) { return 0; }

float TRenderableEntity::GetChildY(const std::shared_ptr<TRenderableEntity>&) { return 0; }

TEntity::TEntity() { name = u"TEntity"; }

String TEntity::GenerateGUID() const { return u"entity-" + IntToText(id); }

float TEntity::GetGlobalWorldSpeedFactor() { return globalWorldSpeedFactor * globalWorldSpeedFactorMod; }

// An own factor of 0 is valid and stops the entity, hence >= 0. The global branch is not
// multiplied again, since GetGlobalWorldSpeedFactor already includes the modifier. An own factor
// of 0.5 with a modifier of 2 gives 1.
float TEntity::GetWorldSpeedFactor() {
  if (worldSpeedFactor >= 0) return worldSpeedFactor * globalWorldSpeedFactorMod;
  if (!HasCustomSpeedFactorFunc()) return GetGlobalWorldSpeedFactor();
  return RunCustomSpeedFactorFunc() * globalWorldSpeedFactorMod;
}

// Changes the existing vector in place, so holders of the pointer from GetVelocity see the new
// values.
void TEntity::SetVelocity(float x, float y) {
  if (!velocity) velocity = std::make_shared<TVec2D>();
  velocity->Init(x, y);
}

// Length of the velocity vector, before any world speed factor: (3, 4) gives 5.
float TEntity::GetSpeed() const {
  if (!velocity) return 0;
  return std::sqrt(velocity->x * velocity->x + velocity->y * velocity->y);
}

float TEntity::GetDeltaTime() { return GetDeltaTimer()->GetDelta() * GetWorldSpeedFactor(); }

// The old position is stored before the velocity check, so an entity without a velocity ends up
// with oldPosition equal to its position. With velocity 60, a timer step of 0.02 and a factor of
// 0.5, x grows by 0.6.
void TEntity::Move() {
  if (!oldPosition) oldPosition = std::make_shared<TVec2D>();
  oldPosition->Init(area->GetX(), area->GetY());
  if (!velocity) return;
  const float dt = GetDeltaTime();
  area->MoveXY(dt * velocity->x, dt * velocity->y);
}

// Children update while this entity is still at its position from before the step.
void TEntity::Update() {
  UpdateChildren();
  Move();
}

void InitModuleEntity() {
  ZEVRA_INIT_ONCE();
  InitModuleRectangle();
  InitModuleDeltaTimer();
  // Puts both global factors back to 1; the id counter is not touched by this callback.
  RegisterStateReset([] { TEntity::globalWorldSpeedFactor = TEntity::globalWorldSpeedFactorMod = 1.0f; });
  constexpr StringView kScript = u"_exposeToLua";
  // Base types are registered before the types derived from them. Of the three types here, only
  // this one passes the script tag, and just for the id and GUID fields and their getters.
  RegisterType<TEntityBase>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"id", &TEntityBase::id, kScript)
      .Field(u"GUID", &TEntityBase::GUID, kScript)
      .Method(u"GetID", &TEntityBase::GetID, kScript)
      .Method(u"GetGUID", &TEntityBase::GetGUID, kScript)
      .Method(u"SetGUID", &TEntityBase::SetGUID)
      .Method(u"GenerateGUID", &TEntityBase::GenerateGUID)
      .Method(u"Remove", &TEntityBase::Remove);
  RegisterType<TRenderableEntity>()
      .Constant(u"OPTION_IGNORE_PARENT_SCREENLIMIT", TRenderableEntity::OPTION_IGNORE_PARENT_SCREENLIMIT)
      .Constant(u"OPTION_IGNORE_PARENT_SCREENCOORDS", TRenderableEntity::OPTION_IGNORE_PARENT_SCREENCOORDS)
      .Field(u"area", &TRenderableEntity::area)
      .Field(u"name", &TRenderableEntity::name)
      .Field(u"visible", &TRenderableEntity::visible)
      .Field(u"parent", &TRenderableEntity::parent)
      .Field(u"childEntities", &TRenderableEntity::childEntities)
      .Field(u"childOffsets", &TRenderableEntity::childOffsets)
      .Field(u"_entityOptions", &TRenderableEntity::_entityOptions)
      .Method(u"GenerateGUID", &TRenderableEntity::GenerateGUID)
      .Method(u"hasEntityOption", &TRenderableEntity::hasEntityOption)
      .Method(u"setEntityOption", &TRenderableEntity::setEntityOption)
      .Method(u"AddChild", &TRenderableEntity::AddChild)
      .Method(u"RemoveChild", &TRenderableEntity::RemoveChild)
      .Method(u"RemoveChildAtIndex", &TRenderableEntity::RemoveChildAtIndex)
      .Method(u"Render", &TRenderableEntity::Render)
      .Method(u"RenderAt", &TRenderableEntity::RenderAt)
      .Method(u"Update", &TRenderableEntity::Update)
      .Method(u"RenderChildren", &TRenderableEntity::RenderChildren)
      .Method(u"UpdateChildren", &TRenderableEntity::UpdateChildren)
      .Method(u"Overlaps", &TRenderableEntity::Overlaps)
      .Method(u"GetBoundingBox", &TRenderableEntity::GetBoundingBox)
      .Method(u"GetScreenArea", &TRenderableEntity::GetScreenArea)
      .Method(u"GetScreenRect", &TRenderableEntity::GetScreenRect)
      .Method(u"GetScreenX", &TRenderableEntity::GetScreenX)
      .Method(u"GetScreenY", &TRenderableEntity::GetScreenY)
      .Method(u"GetScreenWidth", &TRenderableEntity::GetScreenWidth)
      .Method(u"GetScreenHeight", &TRenderableEntity::GetScreenHeight)
      .Method(u"GetScreenPos", &TRenderableEntity::GetScreenPos)
      .Method(u"GetChildX", &TRenderableEntity::GetChildX)
      .Method(u"GetChildY", &TRenderableEntity::GetChildY)
      .Method(u"SetParent", &TRenderableEntity::SetParent)
      .Method(u"SetVisible", &TRenderableEntity::SetVisible)
      .Method(u"IsVisible", &TRenderableEntity::IsVisible)
      .Method(u"SetSize", &TRenderableEntity::SetSize)
      .Method(u"SetPosition", &TRenderableEntity::SetPosition)
      .Method(u"HasSize", &TRenderableEntity::HasSize)
      .Method(u"ToString", &TRenderableEntity::ToString);
  // The static getter goes in through Function rather than Method, as it needs no instance. The
  // two global factors themselves are not registered as fields.
  RegisterType<TEntity>()
      .Field(u"oldPosition", &TEntity::oldPosition)
      .Field(u"velocity", &TEntity::velocity)
      .Field(u"worldSpeedFactor", &TEntity::worldSpeedFactor)
      .Method(u"GenerateGUID", &TEntity::GenerateGUID)
      .Function(u"GetGlobalWorldSpeedFactor", &TEntity::GetGlobalWorldSpeedFactor)
      .Method(u"HasCustomSpeedFactorFunc", &TEntity::HasCustomSpeedFactorFunc)
      .Method(u"RunCustomSpeedFactorFunc", &TEntity::RunCustomSpeedFactorFunc)
      .Method(u"GetWorldSpeedFactor", &TEntity::GetWorldSpeedFactor)
      .Method(u"SetVelocity", &TEntity::SetVelocity)
      .Method(u"GetVelocity", &TEntity::GetVelocity)
      .Method(u"GetSpeed", &TEntity::GetSpeed)
      .Method(u"GetDeltaTime", &TEntity::GetDeltaTime)
      .Method(u"Move", &TEntity::Move)
      .Method(u"Update", &TEntity::Update);
}
