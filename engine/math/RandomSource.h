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
  // How Value() maps a raw draw: all bits clear give 0, all set give 1.
  static float ToUnit(uint32_t bits) {
    return static_cast<float>(bits >> 8) / static_cast<float>((1u << 24) - 1u);
  }

  Vec3 OnUnitSphere();
  Vec3 InsideUnitSphere();

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace engine
