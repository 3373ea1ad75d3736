// AnimationClip: a timed motion: its length, whether it loops, its timed
// events, the procedural pose of named child objects and the recorded
// motion of others (a model's node animation, see KeyframeTrack).
#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/KeyframeTrack.h"
#include "engine/anim/PoseChannel.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds; 0 or less is a single still pose
  bool loop = true;
  std::vector<AnimationEvent> events;  // in time order
  std::vector<PoseChannel> channels;
  std::vector<KeyframeTrack> tracks;
};

}  // namespace engine
