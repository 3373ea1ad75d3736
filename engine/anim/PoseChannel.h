// PoseChannel: procedural motion of one named child object during a clip.
// With u the clip's progress (0..1 over its length) and
// s = sin(2π · (u + phase)):
//   local rotation = rest rotation · rotation of (angle + swing · s) degrees about axis
//   local position = rest position + offset · s
// So legs swing with swing 35 and opposite phases, an arm strikes with
// angle -60 and swing 60, a body bobs with an offset.
#pragma once
#include <string>

#include "engine/math/Math.h"

namespace engine {

struct PoseChannel {
  std::string bone;  // name of a descendant of the animator's object
  Vec3 axis{1.0f, 0.0f, 0.0f};
  float angle = 0.0f;  // degrees held throughout
  float swing = 0.0f;  // degrees of the sine's amplitude
  Vec3 offset{0.0f};   // position amplitude, local units
  float phase = 0.0f;  // fraction of a cycle
};

}  // namespace engine
