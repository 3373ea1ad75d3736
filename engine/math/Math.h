// Vector types and the numeric conventions shared by the engine and the game.
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A vector counts as zero when its squared length is below this.
inline constexpr float kZeroSqrLength = 9.9999994e-11f;
// Normalising a vector this short or shorter gives zero.
inline constexpr float kNormalizeEpsilon = 0.00001f;

inline bool IsZero(const Vec2& v) { return glm::dot(v, v) < kZeroSqrLength; }
inline bool IsZero(const Vec3& v) { return glm::dot(v, v) < kZeroSqrLength; }
inline bool ApproximatelyEqual(const Vec3& a, const Vec3& b) { return IsZero(a - b); }
inline bool ApproximatelyEqual(const Vec2& a, const Vec2& b) { return IsZero(a - b); }

inline Vec2 Normalized(const Vec2& v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vec2(0.0f);
}
inline Vec3 Normalized(const Vec3& v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vec3(0.0f);
}

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
