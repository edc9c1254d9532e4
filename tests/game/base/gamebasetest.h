// The fixture of the game foundation's tests: the modules initialised and the platform seams
// replaced (the shared reset of tests gives each test the state the modules' initialisation left).
#pragma once

#include <gtest/gtest.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "Qelt/platform/singleton.h"
#include "game/base/gameconfig.h"
#include "game/base/gameconstants.h"
#include "game/base/gameexception.h"
#include "game/base/gameinformation.h"
#include "game/base/gamemodifier.h"
#include "game/base/gameobject.h"
#include "game/base/gamerules.h"
#include "game/base/scriptexpression.h"
#include "game/base/worldtime.h"
#include "support/seams.h"

class GameBaseTest : public testing::Test {
 protected:
  GameBaseTest() {
    InitModuleReflection();
    InitModuleGameObject();
    InitModuleGameException();
    InitModuleGameConstants();
    InitModuleWorldTime();
    InitModuleGameModifier();
    InitModuleGameConfig();
    InitModuleGameRules();
    InitModuleScriptExpression();
    InitModuleGameInformation();
  }

  ScopedSeams seams;
};
