/*
 * Compares the horizontal distance covered in a frame with a threshold scaled to that frame's
 * length.
 */
#include "game/player/RunAnimation.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(RunAnimation, Field("minSpeed", &RunAnimation::minSpeed));

void RunAnimation::Awake() {
  animator_ = gameObject().GetComponentInChildren<engine::Animator>();
  // Without this the first frame would measure its step from the origin.
  last_ = transform().position();
}

void RunAnimation::Update() {
  const engine::Vec3 now = transform().position();
  const engine::Vec3 step(now.x - last_.x, 0.0f, now.z - last_.z);
  last_ = now;
  const float dt = scene().clock().deltaTime();
  // With minSpeed 0.5 and dt 0.02 the threshold is 0.01; a zero dt keeps the last isRun.
  if (engine::Animator* a = animator_.Get(); a && dt > 0.0f) a->SetBool("isRun", glm::length(step) > minSpeed * dt);
}
