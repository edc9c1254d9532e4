/*
 * Keeps one process-wide count of live scopes, so nested module initialisations still report as
 * running until the outermost ends.
 */
#include "Qelt/platform/module.h"

namespace {

int& Depth() {
  static int depth = 0;
  return depth;
}

}  // namespace

ModuleInitialisationScope::ModuleInitialisationScope() { ++Depth(); }

ModuleInitialisationScope::~ModuleInitialisationScope() { --Depth(); }

bool InModuleInitialisation() { return Depth() > 0; }
