/*
 * Converts between per-axis degrees and quaternions through a YXZ rotation matrix.
 */
#include "engine/math/Euler.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include <cmath>

namespace engine {

Quat EulerToQuat(const Vec3& degrees) {
  Vec3 r = glm::radians(degrees);
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

static float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative angle lands just under a full turn: -0.00005 becomes about 359.99995 and reads
  // as 0.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

Vec3 QuatToEuler(const Quat& q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
