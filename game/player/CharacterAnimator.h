// CharacterAnimator: switches the run animation ("isRun") on while the
// joystick path walks and off when it stands, every frame.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/JoystickPlayerExample.h"

class CharacterAnimator : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<JoystickPlayerExample> move;

  void Update() override;

 protected:
  void Awake() override;
};
