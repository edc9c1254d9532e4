// The one reset of the building folder's shared state, so that tests do not share it: the world
// (with its weather, lighting and effects) and the world's type-wide configuration; the building's
// geometry and clock; the room, door and figure collections with the listeners their first
// instances register; the elevator with its listener, and its sound source; the hotspots; the
// building's module state (soft-drink machine, painted-picture flag, listener links); the drop
// areas and the room board with its listeners.
#pragma once

#include "Qelt/platform/singleton.h"
#include "game/building/blockmoveable.h"
#include "game/building/building.h"
#include "game/building/buildingbase.h"
#include "game/building/buildingsound.h"
#include "game/building/buildingtime.h"
#include "game/building/elevator.h"
#include "game/building/figurebase.h"
#include "game/building/hotspot.h"
#include "game/building/roombase.h"
#include "game/building/roomboard.h"
#include "game/building/roomdoorbase.h"
#include "game/building/world.h"

inline void ResetBuildingStateForTests() {
  TWorld::ResetForTests();
  InstanceSlot<TBuildingBase>::ResetForTests();
  InstanceSlot<TBuildingTime>::ResetForTests();
  TRoomBaseCollection::ResetForTests();
  InstanceSlot<TRoomDoorBaseCollection>::ResetForTests();
  TFigureBaseCollection::ResetForTests();
  TElevator::ResetForTests();
  InstanceSlot<TElevatorSoundSource>::ResetForTests();
  THotspot::ResetForTests();
  TBuilding::ResetForTests();
  TDragAndDrop::ResetForTests();
  TRoomBoard::ResetForTests();
}
