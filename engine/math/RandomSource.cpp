/*
 * Keeps a 64-bit state that NextUInt advances, and derives the integer, float and sphere draws
 * from its 32-bit output, so the number and order of calls decide what later draws give.
 */
#include "engine/math/RandomSource.h"

#include <cmath>

namespace engine {

void RandomSource::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  increment_ = (seed << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t RandomSource::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // For rot 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw;
  // With a span of 3 the limit is 4294967295, so just the one top value is drawn again.
  do {
    draw = NextUInt();
  } while (draw >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

// 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 1 reachable.
float RandomSource::Value() { return ToUnit(NextUInt()); }

float RandomSource::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Rounding may step past an end; keep draws inside the bounds.
  float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 RandomSource::OnUnitSphere() {
  // A uniform height gives uniform area on a sphere.
  float z = Range(-1.0f, 1.0f);
  float angle = Range(0.0f, 6.2831853f);
  float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

// Volume grows with the cube of the radius, hence the cube root.
Vec3 RandomSource::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

}  // namespace engine
