// The fixture of the game foundation's tests: the modules initialised, the platform seams replaced
// and every shared state these modules keep reset around each test.
#pragma once

#include <gtest/gtest.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "Qelt/platform/singleton.h"
#include "game/base/basereset.h"
#include "game/base/gameconstants.h"
#include "game/base/gameexception.h"
#include "game/base/gamemodifier.h"
#include "game/base/gameobject.h"
#include "game/base/worldtime.h"
#include "support/seams.h"

// The one place that knows the game foundation's shared state.
inline void ResetGameBaseState() {
  InstanceSlot<TWorldTime>::ResetForTests();
  InstanceSlot<TDeltaTimer>::ResetForTests();
  debugInfoVisible = 0;
  ResetConfigRulesExpressionsAndInformation();
}

// Resets in the constructor, so that members of derived fixtures already see the fresh state.
class GameBaseTest : public testing::Test {
 protected:
  GameBaseTest() {
    InitModuleReflection();
    InitModuleGameObject();
    InitModuleGameException();
    InitModuleGameConstants();
    InitModuleWorldTime();
    InitModuleGameModifier();
    ResetGameBaseState();
  }
  ~GameBaseTest() override { ResetGameBaseState(); }

  ScopedSeams seams;
};
