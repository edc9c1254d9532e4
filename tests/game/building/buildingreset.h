// The one reset of the building folder's shared state, so that tests do not share it: the world
// (with its weather, lighting and effects) and the world's type-wide configuration.
#pragma once

#include "game/building/world.h"

inline void ResetBuildingStateForTests() { TWorld::ResetForTests(); }
