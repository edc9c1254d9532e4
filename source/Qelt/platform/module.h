// Module initialisation: every module has one InitModule... function that runs once, first runs
// those of the modules it imports, then registers its types and creates its state.
//
// While any InitModule... function runs, InModuleInitialisation() is true. Registries that tests
// reset between tests use it to keep what the modules registered (a module initialises once per
// process, so its registrations cannot be made again) and drop only what a test added.
#pragma once

// Marks the run of an InitModule... function; nests.
class ModuleInitialisationScope {
 public:
  ModuleInitialisationScope();
  ~ModuleInitialisationScope();
  ModuleInitialisationScope(const ModuleInitialisationScope&) = delete;
  ModuleInitialisationScope& operator=(const ModuleInitialisationScope&) = delete;
};

// Whether an InitModule... function is running.
bool InModuleInitialisation();

// First statement of an InitModule... function: returns at once on every call after the first.
#define ZEVRA_INIT_ONCE()                       \
  static bool zevra_module_initialised = false; \
  if (zevra_module_initialised) return;         \
  zevra_module_initialised = true;              \
  const ::ModuleInitialisationScope zevra_module_scope
