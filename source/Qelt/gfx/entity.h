// The entity tree: objects of the game world that are positioned, drawn and updated every frame.
// TEntityBase gives identity (id, GUID), TRenderableEntity an area, a name, visibility and child
// entities drawn at offsets (with screen coordinates clipped against the parent), and TEntity a
// velocity that moves it by the delta timer's fixed step scaled by a world speed factor.
//
// Game entities derive from TEntity (or TSpriteEntity), override Update and Render, call the base
// versions for their children and movement, and register their own fields after the base's:
//
//   class TDoor : public TSpriteEntity {
//     ZEVRA_TYPE(TDoor, TSpriteEntity)
//     int doorType = 0;
//     void Update() override { ...; TSpriteEntity::Update(); }
//   };
//   RegisterType<TDoor>().Field(u"doorType", &TDoor::doorType).Method(u"Update", &TDoor::Update);
//
// Children are held by their parent; a child's link to its parent is weak.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/rectangle.h"

class TEntityBase : public TObject {
  ZEVRA_TYPE(TEntityBase, TObject)

  // Takes the next id of the module counter (shared by all entity types; the first is 1).
  TEntityBase();

  int id = 0;
  String GUID;

  virtual int GetID() const { return id; }
  // An empty GUID is first replaced by GenerateGUID.
  virtual String GetGUID();
  // An empty guid means GenerateGUID.
  virtual void SetGUID(StringView guid);
  // "entitybase-" + id; derived types use their own prefix.
  virtual String GenerateGUID() const;
  // Hook for removal; returns 1.
  virtual int Remove() { return 1; }
};

class TRenderableEntity : public TEntityBase {
  ZEVRA_TYPE(TRenderableEntity, TEntityBase)

  static constexpr int OPTION_IGNORE_PARENT_SCREENLIMIT = 1;
  static constexpr int OPTION_IGNORE_PARENT_SCREENCOORDS = 2;

  // Position relative to the parent, and size.
  std::shared_ptr<TRectangle> area = std::make_shared<TRectangle>();
  String name = u"TRenderableEntity";
  // For callers; Render does not consult it.
  int visible = 1;
  std::weak_ptr<TRenderableEntity> parent;
  // Children in drawing order, each drawn at the offset of the same index.
  std::vector<std::shared_ptr<TRenderableEntity>> childEntities;
  std::vector<std::shared_ptr<TVec2D>> childOffsets;
  int _entityOptions = 0;

  String GenerateGUID() const override;
  virtual int hasEntityOption(int option) const { return (_entityOptions & option) ? 1 : 0; }
  virtual void setEntityOption(int option, int enable);
  // Inserts before index (negative or beyond the end: appends); a null offset means (0, 0). A
  // null child adds nothing. Returns 0.
  virtual int AddChild(const std::shared_ptr<TRenderableEntity>& child,
                       const std::shared_ptr<TVec2D>& offset = nullptr, int index = -1);
  // Removes every occurrence; returns 0.
  virtual int RemoveChild(const std::shared_ptr<TRenderableEntity>& child);
  // Negative: the last. 0 when there is no child at the index.
  virtual int RemoveChildAtIndex(int index);
  virtual void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr);
  // Renders as if the position were (x, y).
  virtual void RenderAt(float x, float y, const std::shared_ptr<const TVec2D>& alignment = nullptr);
  virtual void Update();
  virtual void RenderChildren(float x, float y, const std::shared_ptr<const TVec2D>& alignment = nullptr);
  virtual void UpdateChildren();
  // Whether the bounding boxes intersect; 0 for null.
  virtual int Overlaps(const std::shared_ptr<TRenderableEntity>& other);
  virtual std::shared_ptr<TRectangle> GetBoundingBox();
  virtual std::shared_ptr<TRectangle> GetScreenArea();
  virtual std::shared_ptr<TRectangle> GetScreenRect();
  // The parent's screen position and child offset plus the own position, unless there is no parent
  // or OPTION_IGNORE_PARENT_SCREENCOORDS is set.
  virtual float GetScreenX();
  virtual float GetScreenY();
  // The own size, clipped at the parent's right (bottom) edge unless OPTION_IGNORE_PARENT_SCREENLIMIT
  // is set; never negative.
  virtual float GetScreenWidth();
  virtual float GetScreenHeight();
  virtual std::shared_ptr<TVec2D> GetScreenPos();
  // What this entity adds to a child's screen coordinates; 0 here.
  virtual float GetChildX(const std::shared_ptr<TRenderableEntity>& child);
  virtual float GetChildY(const std::shared_ptr<TRenderableEntity>& child);
  virtual void SetParent(const std::shared_ptr<TRenderableEntity>& newParent) { parent = newParent; }
  virtual void SetVisible(int value) { visible = value; }
  virtual int IsVisible() const { return visible; }
  virtual void SetSize(float w, float h) { area->SetWH(w, h); }
  virtual void SetPosition(float x, float y) { area->SetXY(x, y); }
  virtual int HasSize() const { return area->GetW() > 0 && area->GetH() > 0 ? 1 : 0; }
  String ToString() const override { return name; }

 private:
  // The screen extent along one axis (x: width, y: height), clipped at the parent's edge.
  float ClippedExtent(bool horizontal);
};

class TEntity : public TRenderableEntity {
  ZEVRA_TYPE(TEntity, TRenderableEntity)

  TEntity();

  // The position before the last Move.
  std::shared_ptr<TVec2D> oldPosition = std::make_shared<TVec2D>();
  // Pixels per second.
  std::shared_ptr<TVec2D> velocity = std::make_shared<TVec2D>();
  // Below 0: the global factor applies.
  float worldSpeedFactor = -1.0f;

  static inline float globalWorldSpeedFactor = 1.0f;
  static inline float globalWorldSpeedFactorMod = 1.0f;

  String GenerateGUID() const override;
  static float GetGlobalWorldSpeedFactor();
  // Derived types with a speed factor of their own return 1 and give it.
  virtual int HasCustomSpeedFactorFunc() const { return 0; }
  virtual float RunCustomSpeedFactorFunc() { return 0; }
  // The own factor when set, else the custom one, else the global one (all but the global one
  // scaled by globalWorldSpeedFactorMod).
  virtual float GetWorldSpeedFactor();
  virtual void SetVelocity(float x, float y);
  virtual std::shared_ptr<TVec2D> GetVelocity() const { return velocity; }
  virtual float GetSpeed() const;
  // The delta timer's fixed step times the world speed factor.
  virtual float GetDeltaTime();
  // Remembers the position, then moves by velocity x GetDeltaTime.
  virtual void Move();
  // Children first, then Move.
  void Update() override;
};

void InitModuleEntity();
