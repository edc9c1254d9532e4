#include "Qelt/platform/sharedstate.h"

#include <gtest/gtest.h>

#include <vector>

#include "Qelt/platform/object.h"
#include "Qelt/platform/singleton.h"

namespace {

std::vector<char>& Order() {
  static std::vector<char> order;
  return order;
}
void ResetA() { Order().push_back('A'); }
void ResetB() { Order().push_back('B'); }

std::vector<char>& Copies() {
  static std::vector<char> copies;
  return copies;
}
void ResetFirstCopy() { Copies().push_back('1'); }
void ResetSecondCopy() { Copies().push_back('2'); }

struct Counters {
  int made = 0;
};

// A state whose destructor reads the state (while the test listens): during a reset it must find
// the fresh one.
struct Reading {
  static inline std::vector<int>* seen = nullptr;
  int value = 0;
  ~Reading() {
    if (seen) seen->push_back(SharedState<Reading>::Get().value);
  }
};

class TSlotted : public TObject {
  ZEVRA_TYPE(TSlotted, TObject)
  int value = 0;
};

}  // namespace

TEST(SharedState, ResetsRunOnceEachInTheOrderTheyWereRegistered) {
  Order().clear();
  RegisterStateReset(&ResetA);
  RegisterStateReset(&ResetB);
  RegisterStateReset(&ResetA);  // again: no second entry
  RegisterStateReset(nullptr);
  ResetSharedState();
  EXPECT_EQ(Order(), (std::vector<char>{'A', 'B'}));
}

TEST(SharedState, AStateIsResetOnceWhicheverCopyOfItsResetRegisters) {
  // Each shared library has its own copy of a template's reset; the state they reset is one.
  static int state = 0;
  Copies().clear();
  RegisterStateReset(&ResetFirstCopy, &state);
  RegisterStateReset(&ResetSecondCopy, &state);
  ResetSharedState();
  EXPECT_EQ(Copies(), (std::vector<char>{'1'}));
}

TEST(SharedState, AStateIsMadeOnFirstUseAndMadeAnewByTheReset) {
  SharedState<Counters>::Get().made = 3;
  SharedState<Reading>::Get().value = 7;
  ResetSharedState();
  EXPECT_EQ(SharedState<Counters>::Get().made, 0);
  EXPECT_EQ(SharedState<Reading>::Get().value, 0);
  // The old Reading dies after the new one is in place.
  SharedState<Reading>::Get().value = 9;
  std::vector<int> seen;
  Reading::seen = &seen;
  ResetSharedState();
  Reading::seen = nullptr;
  EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(SharedState, AnInstanceSlotRegistersItsResetWhenFirstFilled) {
  InstanceSlot<TSlotted>::Get()->value = 5;
  ResetSharedState();
  EXPECT_FALSE(InstanceSlot<TSlotted>::Exists());
  InstanceSlot<TSlotted>::Set(std::make_shared<TSlotted>());
  ResetSharedState();
  EXPECT_FALSE(InstanceSlot<TSlotted>::Exists());
  EXPECT_EQ(InstanceSlot<TSlotted>::Get()->value, 0);
}
