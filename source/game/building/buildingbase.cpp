/*
 * Converts between floor numbers and pixel rows by counting down from the top floor, because y
 * grows downwards while floor numbers grow upwards. GetFloorY is the base formula, and GetFloorY2
 * and the point search build on it, so a change there moves them too. GetFloor divides on its own
 * and must be kept in step by hand.
 */
#include "game/building/buildingbase.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int32_t kTopFloor = TBuildingBase::floorCount - 1;

int32_t ClampFloor(int32_t floor) { return std::clamp(floor, 0, kTopFloor); }

}  // namespace

std::shared_ptr<TBuildingBase> TBuildingBase::GetInstance() { return InstanceSlot<TBuildingBase>::Get(); }

// No slot lies at x 0, so that result cannot be mistaken for a real door position.
int32_t TBuildingBase::GetDoorXFromDoorSlot(int32_t slot) {
  switch (slot) {
    case 1:
      return doorSlot1;
    case 2:
      return doorSlot2;
    case 3:
      return doorSlot3;
    case 4:
      return doorSlot4;
    default:
      return 0;
  }
}

int32_t TBuildingBase::GetTravelDuration(const std::shared_ptr<TEntity>&, float, int32_t) { return 0; }

void TBuildingBase::CenterToFloor(int32_t floor) {
  // The floor's top edge lands 115 pixels above the building's origin: the middle of the view.
  area->SetY(static_cast<float>(floorHeight * (kTopFloor - floor) - 115));
}

// Floor 1 gives 73 * 12 - 6 = 870.
int32_t TBuildingBase::GetFloorY(int32_t floor) { return floorHeight * (kTopFloor - ClampFloor(floor)) - 6; }

int32_t TBuildingBase::GetFloorY2(int32_t floor) { return GetFloorY(floor) + floorHeight; }

// Leaves out the 6 pixel shift of GetFloorY, yet a floor's bottom line still maps back to it: 1016
// / 73 truncates to 13, giving floor 0.
int32_t TBuildingBase::GetFloor(float y) const {
  return ClampFloor(kTopFloor - TruncToInt(y / static_cast<float>(floorHeight)));
}

// Bottom lines shrink as floors rise, so the first match is the lowest floor: y 1000 fails 1016,
// passes 943 and gives 1.
int32_t TBuildingBase::getFloorByPixelExactPoint(const TVec2D& point) {
  for (int32_t floor = 0; floor < floorCount; ++floor) {
    if (static_cast<float>(GetFloorY2(floor)) < point.y) return floor;
  }
  // Reached when y is 67 or less, the top floor's line.
  return -1;
}

// The reference does not keep the object alive, and TBuilding can replace it in the slot.
TBuildingBase& GetBuildingBase() { return *TBuildingBase::GetInstance(); }

void InitModuleBuildingBase() {
  ZEVRA_INIT_ONCE();
  InitModuleEntity();
  using B = TBuildingBase;
  RegisterType<B>()
      .Constant(u"figureOffscreenX", B::figureOffscreenX)
      .Constant(u"leftWallX", B::leftWallX)
      .Constant(u"innerX", B::innerX)
      .Constant(u"innerX2", B::innerX2)
      .Constant(u"doorWidth", B::doorWidth)
      .Constant(u"floorWidth", B::floorWidth)
      .Constant(u"floorHeight", B::floorHeight)
      .Constant(u"floorCount", B::floorCount)
      .Constant(u"uppermostFloorTop", B::uppermostFloorTop)
      .Constant(u"doorSlot0", B::doorSlot0)
      .Constant(u"doorSlot1", B::doorSlot1)
      .Constant(u"doorSlot2", B::doorSlot2)
      .Constant(u"doorSlot3", B::doorSlot3)
      .Constant(u"doorSlot4", B::doorSlot4)
      .Field(u"buildingInner", &B::buildingInner)
      .Function(u"GetInstance", &B::GetInstance)
      .Function(u"GetDoorXFromDoorSlot", &B::GetDoorXFromDoorSlot)
      .Method(u"GetTravelDuration", &B::GetTravelDuration)
      .Method(u"CenterToFloor", &B::CenterToFloor)
      .Function(u"GetFloorY", &B::GetFloorY)
      .Function(u"GetFloorY2", &B::GetFloorY2)
      .Method(u"GetFloor", &B::GetFloor)
      .Function(u"getFloorByPixelExactPoint", &B::getFloorByPixelExactPoint);
}
