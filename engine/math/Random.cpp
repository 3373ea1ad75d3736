/*
 * Creates the shared generator on first use, default-seeded until InitState reseeds it.
 */
#include "engine/math/Random.h"

namespace engine {

RandomSource& Random::Shared() {
  static RandomSource source;
  return source;
}

}  // namespace engine
