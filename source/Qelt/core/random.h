// The framework's seeded random generator: one process-wide MT19937 behind module-level functions.
// Never seeded, it produces the standard sequence of seed 5489. The order of draws defines every
// outcome, so each function consumes a fixed number of draws.
#pragma once

#include <cstdint>

// Seeds the generator; a negative seed raises an error naming it.
void SeedRand(int32_t seed);
// The last seed given to SeedRand (0 before any).
int32_t RandSeed();
// The next raw (tempered) output as a signed int.
int32_t RandNext();
// 0 to limit - 1; a negative limit raises an error. A limit of 0 gives 0 (still one draw).
int32_t RandMax(int32_t limit);
// lo to hi inclusive, the bounds swapped when needed. A span of all 2^32 integers gives the raw draw.
int32_t RandRange(int32_t a, int32_t b);
// b - u^power * (b - a) for a uniform u in [0, 1] in millionths, truncated toward zero.
int32_t RandRangePower(int32_t a, int32_t b, float power);
// Box-Muller normal distribution.
double RandNormal(float mean, float deviation);
// Values clustering around minimum + position * (maximum - minimum), spread by deviation.
double RandNormalRange(double minimum, double maximum, float position, float deviation);
// a to b with the expected position pulled towards weight (0 low end, 0.5 uniform, 1 high end);
// always within a and b, for any bounds, weight and strength.
int32_t RandRangeWeighted(int32_t a, int32_t b, float weight, float strength);

void InitModuleRandom();
