#include <gtest/gtest.h>

#include <clocale>

#include "Qelt/platform/sharedstate.h"

namespace {

// Every test starts from initialised modules and leaves nothing behind: the shared state that the
// modules registered (sharedstate.h) is reset before each test and again after it, so that what a
// test made is freed before the next one and before the program ends.
class SharedStateReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetSharedState(); }
  void OnTestEnd(const testing::TestInfo&) override { ResetSharedState(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Honour the user's locale as the program does, so that tests notice locale-dependent code.
  std::setlocale(LC_ALL, "");
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new SharedStateReset);
  return RUN_ALL_TESTS();
}
