// Tweens: how game code starts tweens. Each call binds the tween to a target
// (a scene object or a component: the tween dies with it) and returns a handle
// to chain options on. See TweenManager.h for the rules all tweens follow.
#pragma once
#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;
class Transform;

class Tweens {
 public:
  // Values reached through callbacks; target is what the tween lives with.
  static TweenHandle Float(Object& target, std::function<float()> getter,
                           std::function<void(float)> setter, float to, float duration);
  static TweenHandle Vector(Object& target, std::function<Vec3()> getter,
                            std::function<void(const Vec3&)> setter, const Vec3& to, float duration);
  // Colours (a material's "_BaseColor", a UI colour) as RGBA.
  static TweenHandle Color(Object& target, std::function<Vec4()> getter,
                           std::function<void(const Vec4&)> setter, const Vec4& to, float duration);

  // Transform tweens live with the transform's object.
  static TweenHandle MoveTo(Transform& transform, const Vec3& worldPosition, float duration);
  static TweenHandle MoveY(Transform& transform, float worldHeight, float duration);
  static TweenHandle LocalMoveTo(Transform& transform, const Vec3& localPosition, float duration);
  static TweenHandle ScaleTo(Transform& transform, const Vec3& localScale, float duration);
  static TweenHandle RotateTo(Transform& transform, const Quat& worldRotation, float duration);
  static TweenHandle RotateTo(Transform& transform, const Vec3& worldEulerDegrees, float duration);
  static TweenHandle LocalRotateTo(Transform& transform, const Quat& localRotation, float duration);

  // The local scale swings out by punch and back, vibrato swings per second,
  // each back-swing scaled by elasticity and every swing weaker than the last;
  // it ends at the start scale.
  static TweenHandle PunchScale(Transform& transform, const Vec3& punch, float duration,
                                int vibrato = 10, float elasticity = 1.0f);
  // The local scale jumps to random offsets (up to strength on each axis),
  // vibrato jumps per second, each direction at most randomness degrees away
  // from the reverse of the last; with fadeOut the offsets shrink to nothing.
  // It ends at the start scale.
  static TweenHandle ShakeScale(Transform& transform, float duration, const Vec3& strength,
                                int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
  static TweenHandle ShakeScale(Transform& transform, float duration, float strength = 1.0f,
                                int vibrato = 10, float randomness = 90.0f, bool fadeOut = true) {
    return ShakeScale(transform, duration, Vec3(strength), vibrato, randomness, fadeOut);
  }

  // Kills every tween bound to target (a scene object or a component).
  static int Kill(Object& target, bool complete = false);

 private:
  static Tween& RecordOf(const TweenHandle& handle) { return *handle.Resolve(); }
  friend struct TweenStarter;
};

}  // namespace engine
