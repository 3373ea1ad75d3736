// Random: the shared random source of the game. --seed sets its state, so
// every draw of a headless run repeats with the same seed.
#pragma once
#include <cstdint>

#include "engine/math/RandomSource.h"

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed) { Shared().Seed(seed); }
  // min included, max excluded.
  static int Range(int min, int max) { return Shared().Range(min, max); }
  // Both ends included.
  static float Range(float min, float max) { return Shared().Range(min, max); }
  static float value() { return Shared().Value(); }
  static Vec3 onUnitSphere() { return Shared().OnUnitSphere(); }
  static Vec3 insideUnitSphere() { return Shared().InsideUnitSphere(); }

  static RandomSource& Shared();
};

}  // namespace engine
