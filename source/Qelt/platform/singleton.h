// The instance slot of a single-instance type: created on first use, taken over by a subclass where
// the application replaces the instance, and reset by tests so that they do not share state.
#pragma once

#include <memory>

template <class T>
class InstanceSlot {
 public:
  // The instance, created with T's default constructor when the slot is empty.
  static std::shared_ptr<T> Get() {
    if (!slot_) slot_ = std::make_shared<T>();
    return slot_;
  }
  // Whether an instance exists, without creating one.
  static bool Exists() { return static_cast<bool>(slot_); }
  // Puts another instance (mostly of a subclass) into the slot.
  static void Set(std::shared_ptr<T> instance) { slot_ = std::move(instance); }
  // Empties the slot; for tests only.
  static void ResetForTests() { slot_.reset(); }

 private:
  static inline std::shared_ptr<T> slot_;
};
