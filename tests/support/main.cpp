#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
  // Honour the user's locale as the program does, so that tests notice locale-dependent code.
  std::setlocale(LC_ALL, "");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
