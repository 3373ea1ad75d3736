// Animator: an animation controller on a scene object. Game code sets named
// bool flags ("isRun", "isMining", "isSpawn"); the graph's transitions read
// them (see AnimationGraph.h). Each frame, after the updates (phase 6, with
// the tweens), the AnimatorSystem advances every enabled animator:
//   1. take at most one transition;
//   2. advance the state's clip by the game time × the state's speed,
//      wrapping a looping clip and holding a finished one at its end;
//   3. call the clip's events whose time was passed, in time order, on every
//      component of this object that registers an operation of that name;
//   4. pose the named child objects (rest pose, then the clip's channels).
// Replacing the graph (SetGraph) puts every posed child back to rest, starts
// the new graph's default state at time 0 and keeps the flags already set;
// flags the new graph names with starting values and that were never set
// take those values.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimatorFlag.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;

class Animator : public Component {
 public:
  // Authored.
  std::shared_ptr<const AnimationGraph> graph;
  std::vector<AnimatorFlag> flags;
  // The state playing; authored, the state to start in (else the graph's default).
  std::string state;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;  // false for a flag never set

  void SetGraph(std::shared_ptr<const AnimationGraph> newGraph);
  // Seconds into the current state's clip.
  float stateTime() const { return time_; }
  // Jumps to a state by name (time 0); false when the graph has none.
  bool Play(const std::string& stateName);

  // One step of the order above (the AnimatorSystem calls it).
  void Advance(float deltaSeconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // What posing reads of a bone each frame, kept small and together; its
  // name and authored rest rotation sit apart in BoneSource.
  struct Bone {
    Ref<GameObject> object;
    Quat restTurn{1.0f, 0.0f, 0.0f, 0.0f};  // the rest rotation as a rotation setter takes it
    Vec3 restPosition{0.0f};
    Vec3 restScale{1.0f};
    bool scaled = false;  // a track scales it: only then is its scale the animator's
  };
  struct BoneSource {
    std::string name;
    Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  // A bone's pose while it is being made: written to its transform once.
  struct BonePose {
    Transform* transform = nullptr;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };

  void Bind();
  void ApplyDefaults();
  void ListExits();
  static bool Leaves(const AnimationGraph::Transition& t, const AnimationGraph::State& s);
  bool Holds(const AnimationGraph::Transition& t, int current) const;
  void TakeTransition();
  void Enter(int stateIndex);
  void FireEvents(const AnimationClip& clip, float from, float to);
  void FireEvent(const std::string& operation);
  void Pose();
  void RestoreRest();
  int FindBone(const std::string& name) const;  // -1 when absent
  int BindBone(const std::string& name);        // found or added
  void StartPoses(BonePose* poses);
  void PoseChannels(const AnimationClip& clip, BonePose* poses);
  void PoseTracks(const AnimationClip& clip, BonePose* poses);
  AnimatorFlag* FindFlag(const std::string& name);

  // A channel's bone (index into bones_) and its axis made unit length.
  struct ChannelBinding {
    int bone = -1;
    Vec3 axis{0.0f};
    bool turns = false;  // the axis is not zero
  };

  // What every frame reads, together: two cache lines of the animator.
  const AnimationGraph* bound_ = nullptr;
  int current_ = -1;
  float time_ = 0.0f;
  bool fresh_ = false;  // the state was just entered: events at time 0 are due
  // The transitions that may leave the current state, in list order (unless
  // it has more than these hold): listed when it is entered.
  uint8_t exitCount_ = 0;
  bool exitsListed_ = false;
  std::array<uint16_t, 8> exitsNow_{};
  // Every state's channels, and the bones of its keyframe tracks, one state
  // after the other; the current state's start at the bases.
  uint32_t channelBase_ = 0, trackBase_ = 0;
  std::vector<Bone> bones_;
  std::vector<ChannelBinding> channelBindings_;
  std::vector<int> trackBones_;
  std::vector<BoneSource> boneSources_;  // beside bones_
  // The pose being made, one per bone: shared by every animator of the
  // thread, so that it stays in the cache.
  static inline thread_local std::vector<BonePose> poses_;
};

}  // namespace engine
