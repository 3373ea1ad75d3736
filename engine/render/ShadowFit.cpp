#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

namespace {

// How far towards the sun a caster may stand from what it shades.
constexpr float kCasterReach = 100.0f;

// The corners of the view volume between two heights: those of the volume
// inside, and where its edges cross them.
int SlabCorners(const Mat4& inverseViewProjection, float lowest, float highest, Vec3 (&out)[32]) {
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    const Vec4 p = inverseViewProjection * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
    corner[i] = Vec3(p) / p.w;
  }
  int count = 0;
  for (const Vec3& c : corner)
    if (c.y >= lowest && c.y <= highest) out[count++] = c;
  for (int a = 0; a < 8; ++a)
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (a & bit) continue;  // each edge once: from the corner without the bit
      const Vec3 &from = corner[a], &to = corner[a | bit];
      for (float h : {lowest, highest}) {
        if ((from.y - h) * (to.y - h) >= 0.0f) continue;
        out[count++] = from + (to - from) * ((h - from.y) / (to.y - from.y));
      }
    }
  return count;
}

}  // namespace

ShadowFit FitShadowBox(const Mat4& inverseViewProjection, float lowest, float highest, const Vec3& sunDirection,
                       const Vec3& viewForward, const Vec3& focus, float halfSize, int mapSize) {
  ShadowFit fit;
  Vec3 corners[32];
  const int count = lowest <= highest ? SlabCorners(inverseViewProjection, lowest, highest, corners) : 0;
  if (count == 0) return fit;
  // The box's up is the view's forward across the sun, so its sides follow
  // the view's footprint; the frame is fixed in the world, so texels do not
  // crawl as the view moves.
  const Vec3 sun = Normalized(sunDirection);
  Vec3 up = viewForward - sun * glm::dot(viewForward, sun);
  if (glm::length(up) < 1e-3f) up = std::abs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAt(Vec3(0.0f), sun, Normalized(up));
  Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (int i = 0; i < count; ++i) {
    const Vec3 p(lightView * Vec4(corners[i], 1.0f));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // At most the side of the square, less a ring of texels for the lit
  // border and the rounding to whole texels; a footprint wider than that
  // keeps the part around the focus.
  const float density = static_cast<float>(mapSize) / (2.0f * halfSize);
  const Vec2 center(lightView * Vec4(focus, 1.0f));
  const float reach = halfSize * static_cast<float>(mapSize - 4) / static_cast<float>(mapSize);
  Vec2 from, to;
  for (int axis = 0; axis < 2; ++axis) {
    float lo = low[axis], hi = high[axis];
    if (hi - lo > 2.0f * reach) {
      const float middle = std::clamp(center[axis], lo + reach, hi - reach);
      lo = middle - reach;
      hi = middle + reach;
    }
    from[axis] = std::floor(lo * density);
    to[axis] = std::ceil(hi * density);
  }
  if (to.x <= from.x || to.y <= from.y) return fit;
  fit.width = static_cast<int>(to.x - from.x);
  fit.height = static_cast<int>(to.y - from.y);
  // View space looks down -z: the nearest to the sun has the largest z.
  const Mat4 box = glm::ortho(from.x / density, to.x / density, from.y / density, to.y / density, -high.z - kCasterReach,
                              -low.z + 1.0f);
  fit.lightViewProjection = box * lightView;
  fit.fitted = true;
  return fit;
}

Mat4 ShadowFit::Sampling(int mapWidth, int mapHeight) const {
  // From the box's clip space onto the texels it is drawn into.
  const Vec2 size(mapWidth, mapHeight);
  const Vec2 scale = Vec2(width, height) / size;
  const Vec2 offset = (Vec2(width, height) + 2.0f * Vec2(x, y)) / size - 1.0f;
  return glm::translate(Mat4(1.0f), Vec3(offset, 0.0f)) * glm::scale(Mat4(1.0f), Vec3(scale, 1.0f)) * lightViewProjection;
}

}  // namespace engine
