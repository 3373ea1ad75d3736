/*
 * Builds look rotations from an orthonormal basis, and blends or compares unit quaternions,
 * treating q and -q as the same rotation.
 */
#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (IsZero(f)) return kIdentityRotation;
  Vec3 right = glm::cross(up, f);
  // A near-zero cross product has no usable direction to normalise.
  if (glm::dot(right, right) < 1e-12f) {
    // Looking along up: any right-hand axis at a right angle will do.
    Vec3 other = std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    right = glm::cross(other, f);
  }
  right = glm::normalize(right);
  Vec3 trueUp = glm::cross(f, right);
  glm::mat3 basis(right, trueUp, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // A negative dot product means b lies the long way round; its negation is the same rotation on
  // the shorter arc.
  Quat end = glm::dot(a, b) < 0.0f ? -b : b;
  float cosTheta = glm::dot(a, end);
  // Close to 1 the sine below nears zero, so the division is avoided by blending linearly.
  if (cosTheta > 0.9995f) return glm::normalize(a * (1.0f - t) + end * t);
  float theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
  float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + end * (std::sin(t * theta) / s));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat end = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + end * t);
}

float Angle(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation stays precise for small angles, where acos does not.
  Quat relative = glm::inverse(a) * b;
  float sine = glm::length(Vec3(relative.x, relative.y, relative.z));
  // Dropping the sign of w picks the shorter turn, so the result stays within 0..180.
  return glm::degrees(2.0f * std::atan2(sine, std::fabs(relative.w)));
}

}  // namespace engine
