/*
 * Turns a requested direction into body velocity and heading. Move and Stop only store the
 * request; FixedUpdate applies it on each physics step, so the last direction stays in force until
 * another call replaces it. Awake finds the body and capsule; without a body nothing moves and the
 * reported speed is zero.
 */
#include "game/player/CharacterMovementController.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Rotation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(CharacterMovementController,
                            engine::Field("speed", &CharacterMovementController::speed),
                            engine::Field("rotationSpeed", &CharacterMovementController::rotationSpeed),
                            engine::Field("targetDirection", &CharacterMovementController::targetDirection));

void CharacterMovementController::Awake() {
  body = gameObject().GetComponent<engine::Rigidbody>();
  capsuleCollider = gameObject().GetComponent<engine::CapsuleCollider>();
}

void CharacterMovementController::Move(engine::Vec3 direction) { targetDirection = direction; }

// The body keeps its velocity until the next FixedUpdate applies the zero.
void CharacterMovementController::Stop() { targetDirection = engine::Vec3(0.0f); }

engine::Vec3 CharacterMovementController::Velocity() const {
  const engine::Rigidbody* rb = body.Get();
  return rb ? rb->velocity() : engine::Vec3(0.0f);
}

float CharacterMovementController::Speed() const { return glm::length(Velocity()); }

void CharacterMovementController::Activate() {
  SetEnabled(true);
  if (engine::Rigidbody* rb = body.Get()) rb->SetVelocity(engine::Vec3(0.0f));
  if (engine::CapsuleCollider* capsule = capsuleCollider.Get()) capsule->SetEnabled(true);
  if (engine::Rigidbody* rb = body.Get()) rb->SetKinematic(false);
}

void CharacterMovementController::Deactivate() {
  SetEnabled(false);
  engine::Rigidbody* rb = body.Get();
  if (!rb) return;
  rb->SetVelocity(engine::Vec3(0.0f));
  rb->SetKinematic(true);
  if (engine::CapsuleCollider* capsule = capsuleCollider.Get()) capsule->SetEnabled(false);
}

void CharacterMovementController::FixedUpdate() {
  engine::Rigidbody* rb = body.Get();
  if (!rb) return;
  // Length is dropped, so a longer drag walks no faster: (30, 0, 40) becomes (0.6, 0, 0.8), and
  // speed 5 gives (3, 0, 4).
  const engine::Vec3 d = engine::Normalized(engine::Vec3(targetDirection.x, 0.0f, targetDirection.z));
  rb->SetVelocity(d * speed);
  const engine::Vec3 velocity = rb->velocity();
  if (engine::IsZero(velocity)) return;  // standing: keep the heading
  // With rotationSpeed 25 and a 0.02 s step, t is 0.5, half the remaining turn; the clamp stops
  // larger products from turning past the heading.
  const float t = std::clamp(rotationSpeed * scene().clock().fixedDeltaTime(), 0.0f, 1.0f);
  engine::Transform& tr = transform();
  tr.SetRotation(engine::Lerp(tr.rotation(), engine::LookRotation(velocity), t));
}
