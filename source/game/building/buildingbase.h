// The building's geometry: 14 floors of 73 pixels stacked in a vertical strip, floor 0 at the
// bottom and y growing downwards, with five door slots at fixed x positions per floor. Everything
// that places something in the building (figures, doors, the elevator, the room board, sounds)
// converts between floors and pixels here. Coordinates are relative to the building's inner area.
//
//   TBuildingBase::GetFloorY2(0);            // 1016: the line figures on the ground floor stand on
//   GetBuildingBase().GetFloor(figureY);     // the floor at a y, clamped to 0..13
//   TBuildingBase::GetDoorXFromDoorSlot(3);  // 302
//
// The building of the game derives from it and puts itself into the slot in its place.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/entity.h"

class TBuildingBase : public TRenderableEntity {
  ZEVRA_TYPE(TBuildingBase, TRenderableEntity)

  // Pixels.
  static constexpr int32_t figureOffscreenX = -200;
  static constexpr int32_t leftWallX = 127;
  static constexpr int32_t innerX = 40;
  static constexpr int32_t innerX2 = 508;
  static constexpr int32_t doorWidth = 19;
  static constexpr int32_t floorWidth = 469;
  static constexpr int32_t floorHeight = 73;
  static constexpr int32_t floorCount = 14;
  static constexpr int32_t uppermostFloorTop = 0;
  static constexpr int32_t doorSlot0 = -10;
  static constexpr int32_t doorSlot1 = 19;
  static constexpr int32_t doorSlot2 = 116;
  static constexpr int32_t doorSlot3 = 302;
  static constexpr int32_t doorSlot4 = 395;

  // The inner part that holds the floors; null in a new building.
  std::shared_ptr<TRenderableEntity> buildingInner;

  // The one building, made on first use.
  static std::shared_ptr<TBuildingBase> GetInstance();
  // The x of slots 1 to 4; 0 for every other slot (slot 0 included).
  static int32_t GetDoorXFromDoorSlot(int32_t slot);
  // Milliseconds an entity needs to reach x on the floor; 0 here.
  virtual int32_t GetTravelDuration(const std::shared_ptr<TEntity>& entity, float x, int32_t floor);
  // Moves the building so that the floor lies in the middle of the view.
  virtual void CenterToFloor(int32_t floor);
  // The top edge of the floor (clamped to 0..13): -6 for floor 13, 943 for floor 0.
  static int32_t GetFloorY(int32_t floor);
  // The floor's bottom line, where figures stand: 1016 for floor 0.
  static int32_t GetFloorY2(int32_t floor);
  // 13 - the truncated y / 73, clamped to 0..13.
  virtual int32_t GetFloor(float y) const;
  // The first floor from 0 up whose bottom line lies above the point (smaller y); -1 for none. A
  // point on a floor's line gives the floor above it, so only differences of results are used.
  static int32_t getFloorByPixelExactPoint(const TVec2D& point);
};

TBuildingBase& GetBuildingBase();

void InitModuleBuildingBase();
