// The instance slot of a single-instance type: created on first use, taken over by a subclass where
// the application replaces the instance, and emptied by the shared reset of tests (sharedstate.h)
// so that tests do not share state.
#pragma once

#include <memory>

#include "Qelt/platform/sharedstate.h"

template <class T>
class InstanceSlot {
 public:
  // The instance, created with T's default constructor when the slot is empty.
  static std::shared_ptr<T> Get() {
    if (!slot_) Fill(std::make_shared<T>());
    return slot_;
  }
  // Whether an instance exists, without creating one.
  static bool Exists() { return static_cast<bool>(slot_); }
  // Puts another instance (mostly of a subclass) into the slot.
  static void Set(std::shared_ptr<T> instance) { Fill(std::move(instance)); }
  // Empties the slot; registered with the shared reset on the slot's first filling. For tests only.
  static void ResetForTests() { slot_.reset(); }

 private:
  static void Fill(std::shared_ptr<T> instance) {
    RegisterStateReset(&ResetForTests);
    slot_ = std::move(instance);
  }

  static inline std::shared_ptr<T> slot_;
};
