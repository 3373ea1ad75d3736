// Which rows of a perspective view fog cannot reach on a surface lying
// above a given height: there the lit program may leave its fog out.
#pragma once
#include "engine/math/Math.h"

namespace engine {

// Pixel rows [first, end), counted from the bottom of the screen.
struct ScreenRows {
  int first = 0, end = 0;
  bool empty() const { return first >= end; }
};

// The rows where every view ray points down steeply enough to leave the
// space above `lowest` before it is `fogStart` away from the eye: nothing
// above that height is seen through them from farther. None for a view
// from below that height or a flat projection (whose rays do not start at
// the eye).
ScreenRows FogFreeRows(const Mat4& inverseViewProjection, const Vec3& eye, bool perspective, float lowest, float fogStart,
                       int height);

}  // namespace engine
