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
  // The instance as Get gives it, without the shared pointer's count going up and down: for the
  // accessors called many times per frame. Nothing is held: as with *Get(), the reference is good
  // until the slot is set or emptied.
  static T& Ref() {
    if (!slot_) Fill(std::make_shared<T>());
    return *slot_;
  }
  // Whether an instance exists, without creating one.
  static bool Exists() { return static_cast<bool>(slot_); }
  // Puts another instance (mostly of a subclass) into the slot.
  static void Set(std::shared_ptr<T> instance) { Fill(std::move(instance)); }
  // The instance as a Derived, for a subclass whose accessor shares the slot with T's: an instance
  // that is no Derived (a plain T made earlier through T's accessor) gives way to a new Derived that
  // takes over its T part (its fields, by T's assignment), and both accessors return that object
  // from then on. Callers fetch the instance for each use and keep none across the upgrade, which
  // drops the earlier object.
  template <class Derived>
  static std::shared_ptr<Derived> Upgrade() {
    if (auto derived = std::dynamic_pointer_cast<Derived>(slot_)) return derived;
    auto upgraded = std::make_shared<Derived>();
    if (slot_) static_cast<T&>(*upgraded) = *slot_;
    Fill(upgraded);
    return upgraded;
  }
  // Empties the slot; registered with the shared reset on the slot's first filling. For tests only.
  static void ResetForTests() { slot_.reset(); }

 private:
  static void Fill(std::shared_ptr<T> instance) {
    RegisterStateReset(&ResetForTests, &slot_);
    slot_ = std::move(instance);
  }

  static inline std::shared_ptr<T> slot_;
};
