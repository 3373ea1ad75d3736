/*
 * Plays an animation graph on an object's descendants, one step per Advance. Bind flattens the
 * channels and tracks of all states into arrays of bone indices, so posing needs no search by
 * name, and Enter works out where the current state's entries begin. A step takes a transition,
 * moves the time on while firing events, then builds the poses in a scratch buffer and writes each
 * bone once. Events run game code in the middle of a step, and posing is skipped when they leave
 * the animator bound to another graph.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/anim/AnimatorSystem.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(Animator, Field("graph", &Animator::graph), Field("flags", &Animator::flags),
                            Field("state", &Animator::state));

namespace {
constexpr float kTwoPi = 6.28318530718f;
// A huge frame on a short looping clip fires each event at most this often.
constexpr int kMaxLoopsPerFrame = 8;

// What a transform setter leaves: the value held when the new one equals it.
template <class T>
T Took(const T& held, const T& next) {
  return next == held ? held : next;
}

// Equal to the bit (a zero's sign included), so a kept result is the one
// the same input would give.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Depth first, each object before its own children, so the first match in that order wins when
// names repeat. The root is not a candidate, and a destroyed object is passed over while its
// children are still searched.
GameObject* FindDescendant(GameObject& root, const std::string& name) {
  for (Transform* child : root.transform().children()) {
    GameObject& o = child->gameObject();
    if (!o.destroyed() && o.name() == name) return &o;
    if (GameObject* deeper = FindDescendant(o, name)) return deeper;
  }
  return nullptr;
}
}  // namespace

AnimatorFlag* Animator::FindFlag(const std::string& name) {
  for (auto& f : flags)
    if (f.name == name) return &f;
  return nullptr;
}

// Only stores the value; transitions read it at the next Advance. A flag set and cleared between
// two steps therefore has no effect on them.
void Animator::SetBool(const std::string& name, bool value) {
  if (AnimatorFlag* f = FindFlag(name))
    f->value = value;
  else
    flags.push_back({name, value});
}

bool Animator::GetBool(const std::string& name) const {
  for (auto& f : flags)
    if (f.name == name) return f.value;
  return false;
}

void Animator::OnEnable() { scene().RequireSystem<AnimatorSystem>().Enlist(*this); }

void Animator::OnDisable() {
  // The system may be absent by now, which leaves nothing to withdraw from.
  if (auto* system = scene().GetSystem<AnimatorSystem>()) system->Withdraw(*this);
}

void Animator::OnDestroy() {
  bones_.clear();
  boneSources_.clear();
  channelBindings_.clear();
  trackBones_.clear();
}

void Animator::SetGraph(std::shared_ptr<const AnimationGraph> newGraph) {
  // Must come before Bind, while the old bindings exist. Bind records the transforms it finds as
  // the rest pose and would otherwise take a limb in mid-swing for it.
  RestoreRest();
  graph = std::move(newGraph);
  bound_ = nullptr;
  // Cleared so that Bind picks the new graph's default state even when that graph also has a state
  // of the old name.
  state.clear();
  Bind();
}

// Adds only the flags that are missing, so one already set, even to false, keeps its value when
// the graph changes.
void Animator::ApplyDefaults() {
  for (auto& d : graph->flags)
    if (!FindFlag(d.name)) flags.push_back({d.name, d.value});
}

void Animator::Bind() {
  bones_.clear();
  boneSources_.clear();
  bound_ = graph.get();
  current_ = -1;
  time_ = 0.0f;
  // With no state to play, current_ stays at -1, which Advance takes as nothing to do.
  if (!graph || graph->states.empty()) return;
  ApplyDefaults();
  channelBindings_.clear();
  trackBones_.clear();
  // Entries are appended state by state, in list order. Enter counts its base offsets in the same
  // order, so the two must change together.
  for (size_t si = 0; si < graph->states.size(); ++si) {
    for (auto& c : graph->states[si].clip.channels) {
      const Vec3 axis = Normalized(c.axis);
      // A zero axis defines no turn; such a channel only moves its bone.
      channelBindings_.push_back({BindBone(c.bone), axis, !IsZero(axis)});
    }
    for (auto& t : graph->states[si].clip.tracks) {
      trackBones_.push_back(BindBone(t.bone));
      // One scaling track in one state claims the bone's scale for the whole graph, so states
      // without that track show the rest scale and not the last one sampled.
      bones_[static_cast<size_t>(trackBones_.back())].scaled |= !t.scale.empty();
    }
  }
  int start = state.empty() ? -1 : graph->FindState(state);
  // An authored state the graph lacks falls back to the default, and a default out of range falls
  // back to state 0.
  if (start < 0) start = graph->defaultState >= 0 && graph->defaultState < int(graph->states.size()) ? graph->defaultState : 0;
  Enter(start);
}

bool Animator::Play(const std::string& stateName) {
  // The graph field is public and may have been assigned directly; the tables must belong to it
  // before Enter computes offsets into them.
  if (bound_ != graph.get()) Bind();
  if (!graph) return false;
  int index = graph->FindState(stateName);
  if (index < 0) return false;
  // Playing the state that is already current restarts it from time 0.
  Enter(index);
  return true;
}

void Animator::Enter(int stateIndex) {
  current_ = stateIndex;
  // Needs current_ to be set already, as it lists the exits of that state.
  ListExits();
  // Sums the entries of the states before this one: with 2, 3 and 1 channels, the third state's
  // begin at 5.
  channelBase_ = trackBase_ = 0;
  for (int si = 0; si < stateIndex; ++si) {
    channelBase_ += static_cast<uint32_t>(graph->states[static_cast<size_t>(si)].clip.channels.size());
    trackBase_ += static_cast<uint32_t>(graph->states[static_cast<size_t>(si)].clip.tracks.size());
  }
  time_ = 0.0f;
  fresh_ = true;
  state = graph->states[static_cast<size_t>(stateIndex)].name;
}

void Animator::ListExits() {
  const auto& s = graph->states[static_cast<size_t>(current_)];
  exitCount_ = 0;
  // Indices are stored in 16 bits, so a graph with more than 65535 transitions is not listed and
  // is searched in full.
  exitsListed_ = graph->transitions.size() <= std::numeric_limits<uint16_t>::max();
  for (size_t ti = 0; exitsListed_ && ti < graph->transitions.size(); ++ti) {
    if (!Leaves(graph->transitions[ti], s)) continue;
    if (exitCount_ == exitsNow_.size()) exitsListed_ = false;  // many: each is tried in full
    else exitsNow_[exitCount_++] = static_cast<uint16_t>(ti);
  }
}

// A transition to the state already playing does not count; without that, an Any transition would
// restart its own target at every step while its conditions held.
bool Animator::Leaves(const AnimationGraph::Transition& t, const AnimationGraph::State& s) {
  return (t.from == "Any" || t.from == s.name) && t.to != s.name;
}

// Leaves() was settled when the state was entered (see exitsNow_).
bool Animator::Holds(const AnimationGraph::Transition& t, int current) const {
  const auto& s = graph->states[static_cast<size_t>(current)];
  for (auto& c : t.conditions)
    if (GetBool(c.flag) != c.value) return false;
  if (t.exitTime >= 0.0f) {
    float length = s.clip.length;
    // At 1.5 seconds a 2 second clip has progress 0.75. A looping clip wraps before its end and so
    // stays below 1, a clip played once holds at 1, and a still pose counts as finished at once.
    float progress = length > 0.0f ? time_ / length : 1.0f;
    if (progress < t.exitTime) return false;
  }
  return true;
}

void Animator::TakeTransition() {
  const auto& s = graph->states[static_cast<size_t>(current_)];
  // Both ways go through the transitions in list order, so the first match is the same. Only the
  // full search still has to ask Leaves.
  const size_t count = exitsListed_ ? exitCount_ : graph->transitions.size();
  for (size_t k = 0; k < count; ++k)
    if (const auto& t = graph->transitions[exitsListed_ ? exitsNow_[k] : k];
        (exitsListed_ || Leaves(t, s)) && Holds(t, current_)) {
      int to = graph->FindState(t.to);
      if (to >= 0) Enter(to);
      return;
    }
}

void Animator::FireEvent(const std::string& operation) {
  // A snapshot: an operation may add or remove components.
  std::vector<Ref<Component>> targets;
  for (auto& c : gameObject().components()) targets.emplace_back(c.get());
  // An earlier target's operation may have removed a later one, so each is looked up again just
  // before its call.
  for (auto& ref : targets)
    if (Component* c = ref.Get(); c && !c->destroyed()) InvokeOperation(*c, operation);
}

// The range leaves out its start and includes its end. A step from 0.3 to 0.4 fires an event at
// 0.4, and the next step, starting at 0.4, does not fire it again.
void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
  Ref<Animator> self(this);
  for (auto& e : clip.events) {
    if (!self || !isActiveAndEnabled() || bound_ != graph.get()) return;
    // An event at time 0 fires when the clip starts (from below zero).
    if (e.time > from && e.time <= to) FireEvent(e.operation);
  }
}

void Animator::Advance(float deltaSeconds) {
  // Binding is lazy: bound_ starts out null, so the first step with a graph builds the tables
  // here.
  if (bound_ != graph.get() || (graph && current_ < 0)) Bind();
  if (!graph || current_ < 0) return;
  TakeTransition();
  const auto& s = graph->states[static_cast<size_t>(current_)];
  const AnimationClip& clip = s.clip;
  const float length = clip.length;
  // A state just entered plays its events from the very start.
  float from = fresh_ ? -1.0f : time_;
  fresh_ = false;
  // A negative speed does not play backwards; the time stands still.
  float to = time_ + std::max(0.0f, deltaSeconds * s.speed);
  const AnimationGraph* playing = bound_;
  if (length <= 0.0f) {
    // On the entering step the range runs from -1 to 0 and fires events at time 0. Later steps run
    // from 0 to 0 and fire nothing.
    FireEvents(clip, from, 0.0f);
    time_ = 0.0f;
  } else if (!clip.loop) {
    // Once the time is held at the end, both ends of the range are equal and no event fires again.
    to = std::min(to, length);
    FireEvents(clip, from, to);
    time_ = to;
  } else {
    int loops = 0;
    // With length 1, from 0.9 and to 2.3, the first lap fires what lies after 0.9 up to 1, the
    // second fires the whole clip, and the call after the loop fires up to 0.3, which becomes the
    // time.
    while (to >= length && loops < kMaxLoopsPerFrame) {
      FireEvents(clip, from, length);
      if (bound_ != playing || current_ < 0) return;
      // Below zero again, so that events at time 0 fire on each new lap.
      from = -1.0f;
      to -= length;
      ++loops;
    }
    // Drops the laps beyond the cap without firing their events; within the cap the value is
    // already below the length and does not change.
    to = std::fmod(to, length);
    FireEvents(clip, from, to);
    time_ = to;
  }
  Ref<Animator> self(this);
  if (self && bound_ == playing) Pose();
}

int Animator::FindBone(const std::string& name) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (boneSources_[i].name == name) return static_cast<int>(i);
  return -1;
}

// States that name the same bone share one entry and one rest pose, read from the object when it
// is bound. A name without a matching object still gets an entry, so indices stay valid and posing
// skips it.
int Animator::BindBone(const std::string& name) {
  int index = FindBone(name);
  if (index >= 0) return index;
  Bone bone;
  BoneSource source{name};
  if (GameObject* o = FindDescendant(gameObject(), name)) {
    bone.object = o;
    bone.restPosition = o->transform().localPosition();
    source.restRotation = o->transform().localRotation();
    bone.restTurn = glm::normalize(source.restRotation);
    bone.restScale = o->transform().localScale();
  }
  // Both lists grow together, as one index serves both.
  bones_.push_back(bone);
  boneSources_.push_back(std::move(source));
  return static_cast<int>(bones_.size()) - 1;
}

void Animator::RestoreRest() {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (GameObject* o = bones_[i].object.Get()) {
      const Bone& b = bones_[i];
      o->transform().SetLocalPosition(b.restPosition);
      o->transform().SetLocalRotation(boneSources_[i].restRotation);
      // The scale is put back only where a track drives it; elsewhere a scale set by game code
      // stays.
      if (b.scaled) o->transform().SetLocalScale(b.restScale);
    }
}

// Each bone as restoring its rest pose would leave it. The pose is made here
// by the very steps the setters would take, then written once a bone: a
// restore and a re-pose each frame made every bone change twice.
void Animator::StartPoses(BonePose* poses) {
  for (size_t i = 0; i < bones_.size(); ++i) {
    const Bone& b = bones_[i];
    BonePose& pose = poses[i];
    GameObject* o = b.object.Get();
    // A null transform marks a bone without an object, and the later posing steps pass over it.
    pose.transform = o ? &o->transform() : nullptr;
    if (!pose.transform) continue;
    const Transform& t = *pose.transform;
    pose.position = Took(t.localPosition(), b.restPosition);
    pose.rotation = Took(t.localRotation(), b.restTurn);
    // A bone without a scaling track carries its present scale through, so writing the whole pose
    // does not undo a scale set elsewhere.
    pose.scale = b.scaled ? Took(t.localScale(), b.restScale) : t.localScale();
  }
}

// Channels of one clip mostly share a phase, and pairs of limbs a swing:
// the sine and the turn are made again only when they differ.
void Animator::PoseChannels(const AnimationClip& clip, BonePose* poses) {
  const float u = clip.length > 0.0f ? time_ / clip.length : 0.0f;
  const ChannelBinding* bindings = channelBindings_.data() + channelBase_;
  float phase = 0.0f, s = 0.0f, degrees = 0.0f;
  Vec3 axis{0.0f};
  Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  bool haveSine = false, haveTurn = false;
  for (size_t i = 0; i < clip.channels.size(); ++i) {
    const PoseChannel& c = clip.channels[i];
    const ChannelBinding& binding = bindings[i];
    BonePose& pose = poses[binding.bone];
    if (!pose.transform) continue;
    if (!haveSine || !SameBits(c.phase, phase)) {
      phase = c.phase;
      s = std::sin(kTwoPi * (u + phase));
      haveSine = true;
    }
    if (binding.turns) {
      // With angle -60, swing 60 and phase 0 the turn is -60 degrees at the clip's start, 0 a
      // quarter of the way in and -120 at three quarters.
      const float d = c.angle + c.swing * s;
      if (!haveTurn || !SameBits(d, degrees) || !SameBits(binding.axis, axis)) {
        degrees = d;
        axis = binding.axis;
        turn = glm::angleAxis(glm::radians(d), axis);
        haveTurn = true;
      }
      // Multiplied on the right, so the turn is about the bone's own axes after its rest rotation.
      // Several channels on one bone build on each other in list order.
      pose.rotation = Took(pose.rotation, glm::normalize(pose.rotation * turn));
    }
    pose.position = Took(pose.position, pose.position + c.offset * s);
  }
}

// Runs after the channels and replaces what they made: where a track has keys for a part of the
// pose, its sampled value wins over rest and channels.
void Animator::PoseTracks(const AnimationClip& clip, BonePose* poses) {
  const int* boneOf = trackBones_.data() + trackBase_;
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const KeyframeTrack& track = clip.tracks[i];
    BonePose& pose = poses[boneOf[i]];
    if (!pose.transform) continue;
    if (!track.position.empty()) pose.position = Took(pose.position, track.position.Sample(time_));
    if (!track.rotation.empty()) pose.rotation = Took(pose.rotation, glm::normalize(track.rotation.Sample(time_)));
    if (!track.scale.empty()) pose.scale = Took(pose.scale, track.scale.Sample(time_));
  }
}

void Animator::Pose() {
  if (current_ < 0) return;
  const AnimationClip& clip = graph->states[static_cast<size_t>(current_)].clip;
  std::vector<BonePose>& scratch = poses_;
  // The buffer may still hold another animator's poses. StartPoses has to come first, as it sets
  // the transform of each entry and the rest of those that have one.
  scratch.resize(bones_.size());
  BonePose* poses = scratch.data();
  StartPoses(poses);
  PoseChannels(clip, poses);
  PoseTracks(clip, poses);
  for (size_t i = 0; i < bones_.size(); ++i)
    if (poses[i].transform) poses[i].transform->SetLocalPose(poses[i].position, poses[i].rotation, poses[i].scale);
}

}  // namespace engine
