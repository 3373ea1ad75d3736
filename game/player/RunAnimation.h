// RunAnimation: tells the animator in the character's children whether the
// character is moving ("isRun"), from how far it went since the last frame,
// so any way of steering it runs the run clip.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class RunAnimation : public engine::Component {
 public:
  float minSpeed = 0.5f;  // metres per second below which it stands

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Animator> animator_;
  engine::Vec3 last_{0.0f};
};
