// Fresh shared state of the configuration, rules, expression and information modules for each
// test: the modules initialised once, their instances and the parser state made anew.
#pragma once

#include "Qelt/platform/singleton.h"
#include "game/base/gameconfig.h"
#include "game/base/gameinformation.h"
#include "game/base/gamerules.h"
#include "game/base/scriptexpression.h"

inline void ResetConfigRulesExpressionsAndInformation() {
  InitModuleGameConfig();
  InitModuleGameRules();
  InitModuleScriptExpression();
  InitModuleGameInformation();
  InstanceSlot<TGameConfig>::ResetForTests();
  InstanceSlot<TGameRules>::ResetForTests();
  TScriptExpression::ResetForTests();
  InstanceSlot<TGameInformationCollection>::ResetForTests();
}
