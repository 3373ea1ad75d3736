// KeyframeTrack: recorded motion of one named child object during a clip
// (a model's node animation): keys of position, rotation and scale, each
// with its own times, linearly blended (rotations along the shortest arc)
// or held until the next key when step is set. Parts a track leaves out
// keep the object's rest pose.
#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

template <class T>
struct KeyframeCurve {
  std::vector<float> times;  // seconds, rising
  std::vector<T> values;
  bool step = false;

  bool empty() const { return times.empty() || values.size() < times.size(); }
  T Sample(float time) const;
};

struct KeyframeTrack {
  std::string bone;  // name of a descendant of the animator's object
  KeyframeCurve<Vec3> position;
  KeyframeCurve<Quat> rotation;
  KeyframeCurve<Vec3> scale;
  float Length() const;  // the last key's time
};

}  // namespace engine
