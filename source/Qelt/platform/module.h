// Module initialisation: every module has one InitModule... function that runs once, first runs
// those of the modules it imports, then registers its types and creates its state.
#pragma once

// First statement of an InitModule... function: returns at once on every call after the first.
#define ZEVRA_INIT_ONCE()                       \
  static bool zevra_module_initialised = false; \
  if (zevra_module_initialised) return;         \
  zevra_module_initialised = true
