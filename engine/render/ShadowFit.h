// The sun's shadow box fitted to what a view can see: the part of the view
// volume between the lowest and highest points of the models seen, seen
// from the sun. Its texels have the density of a square box of the given
// half-size over a map of `mapSize` texels a side, and it is never wider
// than that square (keeping the part around `focus`), so a map of its own
// size plus a lit ring of one texel holds it.
#pragma once
#include "engine/math/Math.h"

namespace engine {

struct ShadowFit {
  Mat4 lightViewProjection{1.0f};  // the box: casters are drawn through it into the texels
  int x = 1, y = 1, width = 0, height = 0;  // the texels drawn, inside a lit ring of one
  bool fitted = false;                      // false: the view sees nothing between those heights

  // The box onto a whole map of that size, for looking it up.
  Mat4 Sampling(int mapWidth, int mapHeight) const;
};

ShadowFit FitShadowBox(const Mat4& inverseViewProjection, float lowest, float highest, const Vec3& sunDirection,
                       const Vec3& viewForward, const Vec3& focus, float halfSize, int mapSize);

}  // namespace engine
