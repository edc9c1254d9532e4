// Things the player drags with the mouse: a moveable block (a rectangle drawn where it is now, a
// home place it belongs to, a start place it returns to when released, and a dragged flag; the
// room board's signs are such blocks) and a drop area (a rectangle with the kind of block it
// accepts and a slot number). Every area made with TDragAndDrop::Create lives in the module's list.
//
//   block->SetCoords(0, 120, 0, 0);                         // only y changes: a 0 keeps a value
//   auto area = TDragAndDrop::Create(10, 20, 100, 50, u"sign");
//   area->CanDrop(110, 70, u"sign");                        // 1: both edges belong to the area
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/rectangle.h"
#include "Qelt/core/vector.h"
#include "game/base/gameobject.h"

class TBlockMoveable : public TOwnedGameObject {
  ZEVRA_TYPE(TBlockMoveable, TOwnedGameObject)

  // Where the block is drawn now.
  std::shared_ptr<TRectangle> rect = std::make_shared<TRectangle>();
  // 1: may be picked up.
  int32_t dragable = 1;
  // 1: follows the mouse.
  int32_t dragged = 0;
  // The block's home place.
  std::shared_ptr<TVec2D> OrigPos = std::make_shared<TVec2D>();
  // The place the block returns to when released.
  std::shared_ptr<TVec2D> StartPos = std::make_shared<TVec2D>();
  // The start place when the current drag began.
  std::shared_ptr<TVec2D> StartPosBackup = std::make_shared<TVec2D>();

  // SwitchCoords, and the two dragged flags are exchanged.
  virtual void SwitchBlock(const std::shared_ptr<TBlockMoveable>& other);
  // Exchanges the rectangles' positions, StartPos and StartPosBackup; OrigPos stays.
  virtual void SwitchCoords(const std::shared_ptr<TBlockMoveable>& other);
  // Whether the whole-pixel point lies in the rectangle at StartPos (not at the current position).
  virtual int containsCoord(int32_t x, int32_t y) const;
  // Writes every non-zero argument: x and y into the rectangle's position, startX and startY into
  // StartPos.
  virtual void SetCoords(int32_t x, int32_t y, int32_t startX, int32_t startY);
  // The rectangle's position and StartPos take pos; nothing for null.
  virtual void SetBasePos(const std::shared_ptr<TVec2D>& pos);
  // The rectangle's position equals StartPos, both rounded.
  virtual int IsAtStartPos() const;
  // 1 when b is no moveable block; else a.dragged * 100 - b.dragged * 100.
  static int32_t SortDragged(const ObjectPtr& a, const ObjectPtr& b);
};

class TDragAndDrop : public TObject {
  ZEVRA_TYPE(TDragAndDrop, TObject)

  // Top-left corner.
  std::shared_ptr<TVec2D> pos = std::make_shared<TVec2D>();
  int32_t w = 0;
  int32_t h = 0;
  // The kind of block accepted.
  String typ;
  int32_t slot = 0;

  // A new area, added to the module's list (ordered by object identity).
  static std::shared_ptr<TDragAndDrop> Create(int32_t x, int32_t y, int32_t w, int32_t h, StringView typ);
  // The first area of the list whose pos equals pos exactly; null for none.
  static std::shared_ptr<TDragAndDrop> FindDragAndDropObject(
      const std::vector<std::shared_ptr<TDragAndDrop>>& list, const std::shared_ptr<TVec2D>& pos);
  // Both edges belong to the area.
  virtual int IsIn(int32_t x, int32_t y) const;
  // IsIn, and typ equals the area's kind exactly.
  virtual int CanDrop(int32_t x, int32_t y, StringView typ) const;

  // The areas made by Create.
  static const std::vector<std::shared_ptr<TDragAndDrop>>& List();
};

// Areas in object-identity order.
void SortByIdentity(std::vector<std::shared_ptr<TDragAndDrop>>& list);

void InitModuleBlockMoveable();
