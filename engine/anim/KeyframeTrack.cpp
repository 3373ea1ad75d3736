/*
 * Finds a curve's value at a time by locating the two keys around it and blending them, and takes
 * the latest key of the three curves as a track's length.
 */
#include "engine/anim/KeyframeTrack.h"

#include <algorithm>

namespace engine {

namespace {

Vec3 Blend(const Vec3& a, const Vec3& b, float t) { return glm::mix(a, b, t); }
Quat Blend(const Quat& a, const Quat& b, float t) { return glm::slerp(a, glm::dot(a, b) < 0.0f ? -b : b, t); }

template <class T>
float CurveEnd(const KeyframeCurve<T>& c) {
  return c.empty() ? 0.0f : c.times.back();
}

}  // namespace

// The curve must not be empty(), since its first and last keys are read unchecked. Times outside
// the keys hold the nearest end's value.
template <class T>
T KeyframeCurve<T>::Sample(float time) const {
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values[times.size() - 1];
  auto next = std::upper_bound(times.begin(), times.end(), time);
  const size_t i = static_cast<size_t>(next - times.begin());
  const float span = times[i] - times[i - 1];
  if (step || span <= 0.0f) return values[i - 1];
  // Keys at 1 s and 3 s sampled at 1.5 s blend with t = 0.5 / 2 = 0.25.
  return Blend(values[i - 1], values[i], (time - times[i - 1]) / span);
}

template struct KeyframeCurve<Vec3>;
template struct KeyframeCurve<Quat>;

float KeyframeTrack::Length() const { return std::max({CurveEnd(position), CurveEnd(rotation), CurveEnd(scale)}); }

}  // namespace engine
