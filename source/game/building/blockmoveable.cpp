/*
 * Moves draggable blocks between their places and keeps the program-wide list of drop areas. A
 * block is drawn at its rectangle but hit-tested at StartPos, so the two places drift apart during
 * a drag and agree again once IsAtStartPos holds. Exchanges copy coordinates between the vectors
 * and leave the vector objects with their owners. Drop areas enter the list through Create, which
 * keeps it sorted by object address.
 */
#include "game/building/blockmoveable.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Qelt/gfx/helper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// InstanceSlot is chosen by type, so the list gets a struct of its own.
struct DragAndDropList {
  std::vector<std::shared_ptr<TDragAndDrop>> areas;
};

std::vector<std::shared_ptr<TDragAndDrop>>& Areas() { return InstanceSlot<DragAndDropList>::Get()->areas; }

// Whoever holds a pointer to one of these vectors keeps it and sees the new numbers.
void SwapValues(TVec2D& a, TVec2D& b) {
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
}

}  // namespace

void TBlockMoveable::SwitchBlock(const std::shared_ptr<TBlockMoveable>& other) {
  if (!other) return;
  SwitchCoords(other);
  std::swap(dragged, other->dragged);
}

void TBlockMoveable::SwitchCoords(const std::shared_ptr<TBlockMoveable>& other) {
  if (!other) return;
  SwapValues(*rect->position, *other->rect->position);
  SwapValues(*StartPos, *other->StartPos);
  SwapValues(*StartPosBackup, *other->StartPosBackup);
}

int TBlockMoveable::containsCoord(int32_t x, int32_t y) const {
  // StartPos is cut to whole pixels, so 12.9 counts as 12. The size comes from rect, as StartPos
  // carries none.
  return THelper::IsIn(x, y, static_cast<int>(StartPos->x), static_cast<int>(StartPos->y),
                       static_cast<int>(rect->GetW()), static_cast<int>(rect->GetH()));
}

void TBlockMoveable::SetCoords(int32_t x, int32_t y, int32_t startX, int32_t startY) {
  // Because 0 means keep, a block cannot be sent to column or row 0 here; SetBasePos can do that.
  if (x != 0) rect->position->SetX(static_cast<float>(x));
  if (y != 0) rect->position->SetY(static_cast<float>(y));
  if (startX != 0) StartPos->SetX(static_cast<float>(startX));
  if (startY != 0) StartPos->SetY(static_cast<float>(startY));
}

void TBlockMoveable::SetBasePos(const std::shared_ptr<TVec2D>& pos) {
  if (!pos) return;
  rect->position->SetXY(pos->x, pos->y);
  StartPos->SetXY(pos->x, pos->y);
}

int TBlockMoveable::IsAtStartPos() const {
  // Positions 10.4 and 9.6 both round to 10 and match, while 10.4 and 10.6 do not.
  return std::lround(rect->GetX()) == std::lround(StartPos->x) &&
         std::lround(rect->GetY()) == std::lround(StartPos->y);
}

int32_t TBlockMoveable::SortDragged(const ObjectPtr& a, const ObjectPtr& b) {
  auto blockA = std::dynamic_pointer_cast<TBlockMoveable>(a);
  auto blockB = std::dynamic_pointer_cast<TBlockMoveable>(b);
  if (!blockB) return 1;
  // A dragged block against a resting one gives 100 - 0 = 100 and sorts behind it. An a that is no
  // block counts as resting.
  return (blockA ? blockA->dragged * 100 : 0) - blockB->dragged * 100;
}

std::shared_ptr<TDragAndDrop> TDragAndDrop::Create(int32_t x, int32_t y, int32_t w, int32_t h,
                                                   StringView typ) {
  auto area = std::make_shared<TDragAndDrop>();
  area->pos->SetXY(static_cast<float>(x), static_cast<float>(y));
  area->w = w;
  area->h = h;
  area->typ = String(typ);
  Areas().push_back(area);
  // List order follows addresses, not the order of creation.
  SortByIdentity(Areas());
  return area;
}

std::shared_ptr<TDragAndDrop> TDragAndDrop::FindDragAndDropObject(
    const std::vector<std::shared_ptr<TDragAndDrop>>& list, const std::shared_ptr<TVec2D>& pos) {
  if (!pos) return nullptr;
  for (const auto& area : list) {
    // The comparison is exact, without rounding, so pos must carry the very same float values as
    // the area.
    if (area && area->pos->x == pos->x && area->pos->y == pos->y) return area;
  }
  return nullptr;
}

int TDragAndDrop::IsIn(int32_t x, int32_t y) const {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return pos->x <= fx && fx <= pos->x + static_cast<float>(w) && pos->y <= fy &&
         fy <= pos->y + static_cast<float>(h);
}

int TDragAndDrop::CanDrop(int32_t x, int32_t y, StringView kind) const { return IsIn(x, y) && kind == typ; }

const std::vector<std::shared_ptr<TDragAndDrop>>& TDragAndDrop::List() { return Areas(); }

void SortByIdentity(std::vector<std::shared_ptr<TDragAndDrop>>& list) {
  // std::less orders pointers to unrelated objects consistently, which the built-in < does not
  // promise.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return std::less<TDragAndDrop*>()(a.get(), b.get()); });
}

void InitModuleBlockMoveable() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleRectangle();
  InitModuleVector();
  InitModuleHelper();
  using B = TBlockMoveable;
  RegisterType<B>()
      .Field(u"rect", &B::rect)
      .Field(u"dragable", &B::dragable)
      .Field(u"dragged", &B::dragged)
      .Field(u"OrigPos", &B::OrigPos)
      .Field(u"StartPos", &B::StartPos)
      .Field(u"StartPosBackup", &B::StartPosBackup)
      .Method(u"SwitchBlock", &B::SwitchBlock)
      .Method(u"SwitchCoords", &B::SwitchCoords)
      .Method(u"containsCoord", &B::containsCoord)
      .Method(u"SetCoords", &B::SetCoords)
      .Method(u"SetBasePos", &B::SetBasePos)
      .Method(u"IsAtStartPos", &B::IsAtStartPos)
      .Function(u"SortDragged", &B::SortDragged);
  using D = TDragAndDrop;
  RegisterType<D>()
      .Field(u"pos", &D::pos)
      .Field(u"w", &D::w)
      .Field(u"h", &D::h)
      .Field(u"typ", &D::typ)
      .Field(u"slot", &D::slot)
      .Function(u"Create", &D::Create)
      .Method(u"IsIn", &D::IsIn)
      .Method(u"CanDrop", &D::CanDrop);
}
