// FireRobot: a test launcher. While the key K is held it throws one bullet
// per frame along the world forward axis.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"

class FireRobot : public engine::Component {
 public:
  engine::Ref<engine::GameObject> point;
  TemplateAsset bullet;
  engine::Ref<engine::GameObject> a;

  static constexpr float kLaunchForce = 500.0f;

  void Update() override;
};
