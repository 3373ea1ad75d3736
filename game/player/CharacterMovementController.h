// CharacterMovementController: the touch path's mover. Move stores a target
// direction; every physics step the target, flattened and reduced to a unit
// vector, times speed becomes the body's velocity (so the vertical velocity
// is 0), and the character turns toward where it actually moves. Activate
// and Deactivate switch between a dynamic, colliding body and a kinematic,
// switched-off one; both zero the velocity.
#pragma once
#include "engine/math/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/IMove.h"

class CharacterMovementController : public engine::Component, public IMove {
 public:
  float speed = 5.0f;           // world units per second
  float rotationSpeed = 25.0f;  // turning factor per second of physics time
  engine::Ref<engine::CapsuleCollider> capsuleCollider;
  engine::Ref<engine::Rigidbody> body;
  engine::Vec3 targetDirection{0.0f};

  float Speed() const override;
  engine::Vec3 Velocity() const override;
  void Move(engine::Vec3 direction) override;
  void Stop() override;
  void Activate() override;
  void Deactivate() override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
};
