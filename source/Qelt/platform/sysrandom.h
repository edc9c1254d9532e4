// The platform's uniform random integer (apart from the framework's seeded generator), behind a
// seam that tests replace to make random choices predictable.
#pragma once

#include <cstdint>
#include <functional>

// A uniform integer from low to high inclusive (the bounds may come in either order).
int32_t PlatformRandomInt(int32_t low, int32_t high);

// Replaces the source; an empty function restores the default generator.
void SetPlatformRandom(std::function<int32_t(int32_t low, int32_t high)> source);
