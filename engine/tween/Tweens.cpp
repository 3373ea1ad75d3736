/*
 * Builds tweens for game code. Each factory finds the scene's TweenManager through the target, has
 * it create a record, then fills in the end value and whatever the kind needs: callbacks, a
 * transform or a list of waypoints. Start values are left to the manager, which reads them when
 * the tween starts. Punch and shake paths are worked out in full at creation, as offsets from the
 * start scale, so every loop of such a tween replays the same path.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/math/Euler.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// A target that is neither a scene object nor a component belongs to no scene whose manager could
// run the tween, so the program stops here.
Scene& SceneOf(Object& target) {
  if (auto* object = dynamic_cast<GameObject*>(&target)) return object->scene();
  if (auto* component = dynamic_cast<Component*>(&target)) return component->scene();
  std::fprintf(stderr, "engine: a tween needs a scene object or a component as its target\n");
  std::abort();
}

// Swings away from the start (vibrato per second, at least one); the path
// has one more segment, the way back to the start.
int SwingCount(int vibrato, float duration) {
  // The fraction is cut off: vibrato 10 over 0.35 s gives 3.5 and so 3 swings. Over 0.05 s it
  // gives 0, raised to 1, as is a zero duration.
  return std::max(1, static_cast<int>(static_cast<float>(vibrato) * duration));
}

Vec3 TurnedAway(const Vec3& previous, float randomness) {
  // A direction at most randomness degrees from the reverse of previous.
  Vec3 back = -previous;
  // The cross product is perpendicular to back, so turning about it moves the direction by the
  // full angle. If the random vector is nearly parallel to back, the product is almost zero and
  // can't be normalized; world up is tried next, and X serves when back itself is vertical.
  Vec3 axis = glm::cross(back, Random::onUnitSphere());
  if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(back, Vec3(0, 1, 0));
  if (glm::dot(axis, axis) < 1e-8f) axis = Vec3(1, 0, 0);
  float angle = Random::Range(-randomness, randomness);
  // Each direction is made from the last, so normalizing keeps rounding errors from building up
  // over many swings.
  return glm::normalize(glm::angleAxis(glm::radians(angle), glm::normalize(axis)) * back);
}

}  // namespace

// Tweens names this struct as a friend, which lets the file's static helpers reach its private
// RecordOf.
struct TweenStarter {
  static Tween& RecordOf(const TweenHandle& handle) { return Tweens::RecordOf(handle); }
};

// The reference stays good while the factory fills the record, since chunks never move their
// records.
struct TweenStart {
  TweenHandle handle;
  Tween& tween;
};

static TweenStart Start(TweenKind kind, Object& target, float duration) {
  TweenManager& manager = SceneOf(target).RequireSystem<TweenManager>();
  TweenHandle handle = manager.Create(kind, target, duration);
  // RecordOf dereferences the resolved pointer unchecked, which holds here because Create has just
  // made the record live.
  return {handle, TweenStarter::RecordOf(handle)};
}

static TweenStart StartOn(TweenKind kind, Transform& transform, float duration) {
  // The target is the game object, not the transform. The manager checks that target before each
  // use of the plain transform pointer.
  TweenStart s = Start(kind, transform.gameObject(), duration);
  s.tween.transform = &transform;
  return s;
}

TweenHandle Tweens::Float(Object& target, std::function<float()> getter, std::function<void(float)> setter,
                          float to, float duration) {
  TweenStart s = Start(TweenKind::Float, target, duration);
  s.tween.getFloat = std::move(getter);
  s.tween.setFloat = std::move(setter);
  // The end value sits in x, the only component this kind uses; the same goes for MoveY.
  s.tween.to.x = to;
  return s.handle;
}

TweenHandle Tweens::Vector(Object& target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
                           const Vec3& to, float duration) {
  TweenStart s = Start(TweenKind::Vector3, target, duration);
  s.tween.getVec3 = std::move(getter);
  s.tween.setVec3 = std::move(setter);
  s.tween.to = Vec4(to, 0.0f);
  return s.handle;
}

TweenHandle Tweens::Color(Object& target, std::function<Vec4()> getter, std::function<void(const Vec4&)> setter,
                          const Vec4& to, float duration) {
  TweenStart s = Start(TweenKind::Color, target, duration);
  s.tween.getVec4 = std::move(getter);
  s.tween.setVec4 = std::move(setter);
  s.tween.to = to;
  return s.handle;
}

TweenHandle Tweens::MoveTo(Transform& transform, const Vec3& worldPosition, float duration) {
  TweenStart s = StartOn(TweenKind::Position, transform, duration);
  s.tween.to = Vec4(worldPosition, 0.0f);
  return s.handle;
}

TweenHandle Tweens::MoveY(Transform& transform, float worldHeight, float duration) {
  TweenStart s = StartOn(TweenKind::PositionY, transform, duration);
  s.tween.to.x = worldHeight;
  return s.handle;
}

TweenHandle Tweens::LocalMoveTo(Transform& transform, const Vec3& localPosition, float duration) {
  TweenStart s = StartOn(TweenKind::LocalPosition, transform, duration);
  s.tween.to = Vec4(localPosition, 0.0f);
  return s.handle;
}

TweenHandle Tweens::ScaleTo(Transform& transform, const Vec3& localScale, float duration) {
  TweenStart s = StartOn(TweenKind::LocalScale, transform, duration);
  s.tween.to = Vec4(localScale, 0.0f);
  return s.handle;
}

TweenHandle Tweens::RotateTo(Transform& transform, const Quat& worldRotation, float duration) {
  TweenStart s = StartOn(TweenKind::Rotation, transform, duration);
  // Interpolating between rotations expects unit quaternions, and the caller's may be slightly
  // off.
  s.tween.toRotation = glm::normalize(worldRotation);
  return s.handle;
}

TweenHandle Tweens::RotateTo(Transform& transform, const Vec3& worldEulerDegrees, float duration) {
  return RotateTo(transform, EulerToQuat(worldEulerDegrees), duration);
}

TweenHandle Tweens::LocalRotateTo(Transform& transform, const Quat& localRotation, float duration) {
  TweenStart s = StartOn(TweenKind::LocalRotation, transform, duration);
  s.tween.toRotation = glm::normalize(localRotation);
  return s.handle;
}

TweenHandle Tweens::PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato,
                               float elasticity) {
  TweenStart s = StartOn(TweenKind::PunchScale, transform, duration);
  const int swings = SwingCount(vibrato, duration);
  // With 3 swings decay is 0.25, so the strengths are 1, 0.75 and 0.5. The waypoints become punch,
  // -0.75 * elasticity * punch, 0.5 * punch and zero. An elasticity of 0 makes the back-swings
  // stop at the start scale.
  const float decay = 1.0f / static_cast<float>(swings + 1);
  float strength = 1.0f;
  auto& w = s.tween.waypoints;
  w.reserve(static_cast<size_t>(swings + 1));
  for (int i = 0; i < swings; ++i) {
    if (i == 0)
      w.push_back(punch);
    else if (i % 2 == 1)
      w.push_back(-punch * strength * elasticity);
    else
      w.push_back(punch * strength);
    strength -= decay;
  }
  w.push_back(Vec3(0.0f));
  return s.handle;
}

TweenHandle Tweens::ShakeScale(Transform& transform, float duration, const Vec3& strength, int vibrato,
                               float randomness, bool fadeOut) {
  TweenStart s = StartOn(TweenKind::ShakeScale, transform, duration);
  const int swings = SwingCount(vibrato, duration);
  // At 0 each swing is the exact reverse of the last; at 180 it may point anywhere.
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  auto& w = s.tween.waypoints;
  w.reserve(static_cast<size_t>(swings + 1));
  Vec3 direction = Random::onUnitSphere();
  for (int i = 0; i < swings; ++i) {
    if (i > 0) direction = TurnedAway(direction, randomness);
    // Three swings fade by 1, 2/3 and 1/3, and the closing zero completes the fall.
    float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
    w.push_back(direction * strength * fade);
  }
  w.push_back(Vec3(0.0f));
  return s.handle;
}

int Tweens::Kill(Object& target, bool complete) {
  // Without a manager in the scene there are no tweens to kill. Targets are matched exactly:
  // transform tweens are found through their game object, not through the Transform, and tweens
  // bound to a component only through that component.
  auto* manager = SceneOf(target).GetSystem<TweenManager>();
  return manager ? manager->KillAll(target, complete) : 0;
}

}  // namespace engine
