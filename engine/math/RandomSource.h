// RandomSource: a small seeded generator (PCG32). The same seed gives the
// same draws on every machine, which is what makes headless runs repeatable.
#pragma once
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextUInt();

  // min included, max excluded; min when the range is empty.
  int Range(int min, int max);
  // Both ends included.
  float Range(float min, float max);
  float Value();  // 0..1, both ends included

  Vec3 OnUnitSphere();
  Vec3 InsideUnitSphere();

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace engine
