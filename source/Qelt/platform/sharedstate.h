// Process-wide state and the one point that resets it for tests.
//
// Every piece of state that outlives a call (instance slots, counters, type-level fonts, the
// registry's defaults, the clock's base) registers once how it returns to the state its module's
// initialisation left. The test program runs every registered reset before and after each test
// (tests/support/main.cpp), so a test starts from initialised modules without knowing which of
// them hold state. Registering is one line per state:
//
//   struct ShelfState { int created = 0; std::vector<ShelfPtr> open; };
//   ShelfState& State() { return SharedState<ShelfState>::Get(); }   // made anew: ShelfState{}
//
//   InstanceSlot<TShelfManager>::Get();                                 // registers itself
//
//   void InitModuleShelf() {                                            // a reset of its own
//     ZEVRA_INIT_ONCE();
//     RegisterStateReset([] { TShelf::typeFont = nullptr; });
//   }
//
// Resets run in the order they were registered. Lower modules register first, so the event bus
// drops its listeners (which may point into a finished test) before the widgets that would
// trigger events while they are freed; a state freed later that touches a lower one finds it made
// afresh.
#pragma once

#include <memory>

// Registers a reset. Registering the same function again adds nothing.
void RegisterStateReset(void (*reset)());
// Registers the reset of the state at the address; registering any reset of that state again adds
// nothing. For the resets of templates, which each shared library instantiates at an address of its
// own (functions bind within their library), while the state they reset is one.
void RegisterStateReset(void (*reset)(), const void* state);
// Runs every registered reset; for tests only.
void ResetSharedState();

// A module's private state, made with T's default constructor on first use; ResetSharedState
// makes it anew. The old state is destroyed after the new one is in place, so a destructor that
// reads the state sees the fresh one.
template <class T>
class SharedState {
 public:
  static T& Get() {
    if (!state_) Make();
    return *state_;
  }

 private:
  static void Make() {
    RegisterStateReset(&Reset, &state_);
    state_ = std::make_unique<T>();
  }
  static void Reset() {
    if (!state_) return;
    std::unique_ptr<T> old = std::move(state_);
    state_ = std::make_unique<T>();
    old.reset();
  }

  static inline std::unique_ptr<T> state_;
};
