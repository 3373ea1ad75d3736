// Tween: the state of one running tween, kept in TweenManager's pool and
// reached through a TweenHandle. Game code builds tweens with Tweens and never
// touches this record directly.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;

enum class TweenKind : uint8_t {
  Float,          // getter / setter of a float
  Vector3,        // getter / setter of a Vec3
  Color,          // getter / setter of a Vec4 (material colours)
  Position,       // world position, all axes
  PositionY,      // world height alone
  LocalPosition,
  LocalScale,
  Rotation,       // world rotation, shortest way
  LocalRotation,
  PunchScale,     // local scale oscillates around its start and comes back
  ShakeScale,     // local scale jumps to random offsets and comes back
};

enum class LoopType : uint8_t {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop runs backwards
};

struct Tween {
  TweenKind kind = TweenKind::Float;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool alive = false;
  bool started = false;   // start value read
  bool hasFrom = false;   // start value given instead of read
  int loops = 1;          // plays in total; -1 without end
  int completedLoops = 0;
  float duration = 0.0f;
  float delay = 0.0f;
  double elapsed = 0.0;   // game seconds into the current loop (after the delay)
  uint32_t generation = 1;

  Ref<Object> target;     // the tween dies with it
  Transform* transform = nullptr;  // transform kinds; valid while target lives

  Vec4 from{0.0f}, to{0.0f};        // Float uses x, vectors use xyz
  Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
  std::vector<Vec3> waypoints;      // punch and shake offsets, ending at zero

  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<Vec3()> getVec3;
  std::function<void(const Vec3&)> setVec3;
  std::function<Vec4()> getVec4;
  std::function<void(const Vec4&)> setVec4;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};

}  // namespace engine
