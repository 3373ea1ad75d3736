// Rotations from Euler angles in degrees: z first, then x, then y (so a yaw
// of y turns the character about the up axis regardless of pitch and roll).
#pragma once
#include "engine/math/Math.h"

namespace engine {

Quat EulerToQuat(const Vec3& degrees);
// Angles in degrees, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);

}  // namespace engine
