#include "engine/render/FogFreeRows.h"

namespace engine {

ScreenRows FogFreeRows(const Mat4& inverseViewProjection, const Vec3& eye, bool perspective, float lowest, float fogStart,
                       int height) {
  const float drop = eye.y - lowest;
  if (!perspective || drop <= 0.0f || fogStart <= 0.0f || height <= 0) return {};
  // A ray that points down leaves the space above `lowest` after drop /
  // sin(its angle below the horizon).
  const float steepest = drop / fogStart;
  auto clearAt = [&](float x, float y) {
    const Vec4 far = inverseViewProjection * Vec4(x, y, 1.0f, 1.0f);
    const Vec3 ray = Vec3(far) / far.w - eye;
    return -ray.y >= steepest * glm::length(ray);
  };
  // The directions steep enough make a cone, so along a line across the
  // screen the clear rays form one run: a row is clear when both its edges
  // are at both sides of the screen, and the clear rows are one run (the
  // longest, should rounding split it).
  ScreenRows rows, run;
  bool below = false;  // the edge under the current row is clear
  for (int edge = 0; edge <= height; ++edge) {
    const float y = -1.0f + 2.0f * static_cast<float>(edge) / static_cast<float>(height);
    const bool clear = clearAt(-1.0f, y) && clearAt(1.0f, y);
    if (clear && !below) run = {edge, edge};
    if (clear && below && ++run.end - run.first > rows.end - rows.first) rows = run;
    below = clear;
  }
  return rows;
}

}  // namespace engine
