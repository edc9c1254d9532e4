/*
 * Draws go to a replaceable function while one is set, otherwise to a Mersenne Twister seeded on
 * the first draw that needs it.
 */
#include "Qelt/platform/sysrandom.h"

#include <random>
#include <utility>

namespace {

std::function<int32_t(int32_t, int32_t)>& Slot() {
  static std::function<int32_t(int32_t, int32_t)> slot;
  return slot;
}

}  // namespace

int32_t PlatformRandomInt(int32_t low, int32_t high) {
  // Both sources get ordered bounds; uniform_int_distribution requires low <= high.
  if (low > high) std::swap(low, high);
  if (const auto& source = Slot()) return source(low, high);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(low, high)(engine);
}

void SetPlatformRandom(std::function<int32_t(int32_t, int32_t)> source) { Slot() = std::move(source); }
