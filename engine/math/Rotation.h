// Rotation helpers: look rotations and the two interpolations the game uses.
// Forward is +z and up is +y, as for Transform.
#pragma once
#include "engine/math/Math.h"

namespace engine {

// The rotation that turns +z to forward and keeps +y as close to up as it can.
// A zero forward gives the identity; a forward along up picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
// Spherical interpolation along the shorter arc; t is clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
Quat Lerp(const Quat& a, const Quat& b, float t);
// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);

}  // namespace engine
