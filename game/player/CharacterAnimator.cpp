/*
 * Finds the animator and the joystick mover once on waking, then each frame sets the run flag from
 * whether the mover's direction is nonzero.
 */
#include "game/player/CharacterAnimator.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

BOTFORGE_REGISTER_COMPONENT(CharacterAnimator);

void CharacterAnimator::Awake() {
  animator = gameObject().GetComponentInChildren<engine::Animator>();
  move = gameObject().GetComponent<JoystickPlayerExample>();
}

void CharacterAnimator::Update() {
  engine::Animator* a = animator.Get();
  const JoystickPlayerExample* mover = move.Get();
  if (!a || !mover) return;
  a->SetBool("isRun", !engine::IsZero(mover->direction));
}
