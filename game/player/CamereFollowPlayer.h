// CamereFollowPlayer: on the camera's object, eases the camera toward the
// target (where it is drawn, see PhysicsWorld::DrawnPosition) plus a fixed
// offset above and behind it, a fixed fraction of the remaining distance per
// frame, after every update. Never turns the camera.
// The offset's height and depth are always 18 and -20; its x is authored.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class CamereFollowPlayer : public engine::Component {
 public:
  static constexpr float kOffsetHeight = 18.0f;
  static constexpr float kOffsetDepth = -20.0f;

  engine::Ref<engine::GameObject> target;
  engine::Vec3 offset{0.0f};
  float speed = 0.0f;  // fraction per frame, clamped to 0..1

  void LateUpdate() override;

 protected:
  void Awake() override;
};
