#include "Qelt/core/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"

namespace {

constexpr int kStateSize = 624;
constexpr int kNeverSeeded = kStateSize + 1;
constexpr int64_t kSlack = int64_t{1} << 32;

struct Twister {
  uint32_t words[kStateSize];
  int index = kNeverSeeded;
  int32_t lastSeed = 0;

  void Seed(uint32_t seed) {
    words[0] = seed;
    for (int i = 1; i < kStateSize; ++i) {
      words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    index = kStateSize;
  }

  void Twist() {
    constexpr uint32_t kUpper = 0x80000000u, kLower = 0x7FFFFFFFu, kMatrix = 0x9908B0DFu;
    for (int i = 0; i < kStateSize; ++i) {
      const uint32_t y = (words[i] & kUpper) | (words[(i + 1) % kStateSize] & kLower);
      words[i] = words[(i + 397) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    index = 0;
  }

  uint32_t Next() {
    if (index == kNeverSeeded) Seed(5489u);
    if (index >= kStateSize) Twist();
    uint32_t y = words[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
};

Twister& Generator() { return SharedState<Twister>::Get(); }

uint32_t Next() { return Generator().Next(); }

[[noreturn]] void RaiseNegative(const char16_t* what, int32_t value) {
  Throw(String(what) + u" \"" + IntToText(value) + u"\". not allowed.");
}

// lo + the next output modulo (hi - lo + 1), for lo <= hi: for bounds that fit an int32 the number
// RandRange draws.
int64_t DrawBetween(int64_t lo, int64_t hi) {
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1u;
  return lo + static_cast<int64_t>(Next() % span);
}

double Uniform(uint32_t steps) { return (Next() % steps) / 1000000.0; }

// cos(360 degrees * u2) * sqrt(-2 ln u1): the Box-Muller transform.
double BoxMuller(double u1, double u2) {
  return std::cos(2.0 * std::numbers::pi * u2) * std::sqrt(-2.0 * std::log(u1));
}

}  // namespace

void SeedRand(int32_t seed) {
  if (seed < 0) RaiseNegative(u"SeedRand got passed a negative seed", seed);
  Generator().lastSeed = seed;
  Generator().Seed(static_cast<uint32_t>(seed));
}

int32_t RandSeed() { return Generator().lastSeed; }

int32_t RandNext() { return static_cast<int32_t>(Next()); }

int32_t RandMax(int32_t limit) {
  if (limit < 0) RaiseNegative(u"RandMax got passed a negative limit", limit);
  const uint32_t draw = Next();
  return limit == 0 ? 0 : static_cast<int32_t>(draw % static_cast<uint32_t>(limit));
}

int32_t RandRange(int32_t a, int32_t b) {
  if (b < a) std::swap(a, b);
  // Unsigned arithmetic: the span of a full 32-bit range wraps to 0, which gives the raw draw.
  const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
  const uint32_t draw = Next();
  if (span == 0) return static_cast<int32_t>(draw);
  return static_cast<int32_t>(static_cast<uint32_t>(a) + draw % span);
}

int32_t RandRangePower(int32_t a, int32_t b, float power) {
  const double u = Uniform(1000001u);
  return TruncToInt(b - std::pow(u, static_cast<double>(power)) * (static_cast<double>(b) - a));
}

double RandNormal(float mean, float deviation) {
  const double u1 = (Next() % 999998u + 1u) / 1000000.0;
  const double u2 = (Next() % 999998u + 1u) / 1000000.0;
  return mean + deviation * BoxMuller(u1, u2);
}

double RandNormalRange(double minimum, double maximum, float position, float deviation) {
  const double u1 = Uniform(1000001u);
  const double u2 = Uniform(1000001u);
  const double z = BoxMuller(u1, u2);
  return minimum + std::fabs(deviation * z + 1) * (maximum - minimum) * position;
}

int32_t RandRangeWeighted(int32_t a, int32_t b, float weight, float strength) {
  if (b < a) std::swap(a, b);
  // Shifted to start at 0, a range of 2^31 integers or more no longer fits an int32: the shifted
  // bounds and the window are int64.
  const int64_t shift = a < 0 ? -static_cast<int64_t>(a) : 0;
  const int64_t lo = a + shift;
  const int64_t hi = b + shift;
  int64_t result;
  if (weight == 0.5f) {
    result = DrawBetween(lo, hi);
  } else if (weight <= 0.0f) {
    result = lo;
  } else if (weight >= 1.0f) {
    result = hi;
  } else {
    const float p = 2.0f * std::fabs(0.5f - weight);
    const float r = static_cast<float>(Next() % 100000u) / 100000.0f;
    if (r >= p) {
      result = DrawBetween(lo, hi);
    } else {
      const float centre = 0.5f * (static_cast<float>(lo) + static_cast<float>(hi));
      const int64_t half = TruncToLong(0.5f * (static_cast<float>(hi) - static_cast<float>(lo)));
      const float pull = std::pow(std::fabs(1.0f - 2.0f * weight), strength);
      float target;
      int64_t window;
      if (weight > 0.5f) {
        target = centre + pull * static_cast<float>(half);
        window = TruncToLong(static_cast<float>(hi) - target);
      } else {
        target = centre - pull * static_cast<float>(half);
        window = TruncToLong(target - static_cast<float>(lo));
      }
      // Single precision rounds the window's bounds beyond 2^24, so the window can overhang an end
      // by a few units: a draw beyond the end takes that end. A strength below 0 (or NaN) throws
      // the window anywhere; held within 2^32 of the range, its span stays defined.
      const auto bound = [&](float value) {
        return std::clamp(TruncToLong(value), lo - kSlack, hi + kSlack);
      };
      const int64_t from = bound(target - static_cast<float>(window));
      const int64_t to = bound(target + static_cast<float>(window));
      result = std::clamp(DrawBetween(std::min(from, to), std::max(from, to)), lo, hi);
    }
  }
  return static_cast<int32_t>(result - shift);
}

void InitModuleRandom() { ZEVRA_INIT_ONCE(); }
