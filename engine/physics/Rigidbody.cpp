/*
 * Passes game code's requests to the Bullet body while binding_ is set, and falls back on the
 * component's own stored values or its transform while it is null. Forces and move targets wait in
 * the binding for the next step, whereas velocities reach Bullet at once.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/PhysicsBindings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Rigidbody::OnEnable() { scene().RequireSystem<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
  // Bullet's value wins while bound, since steps change it without updating velocity_.
  return binding_ ? FromBt(binding_->body->getLinearVelocity()) : velocity_;
}

Vec3 Rigidbody::angularVelocity() const {
  return binding_ ? FromBt(binding_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  if (binding_) {
    binding_->body->setLinearVelocity(ToBt(v));
    binding_->body->activate(true);
  }
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
  angularVelocity_ = v;
  if (binding_) {
    binding_->body->setAngularVelocity(ToBt(v));
    binding_->body->activate(true);
  }
}

void Rigidbody::AddForce(const Vec3& force) {
  // Calls add up until the step: two of (0, 5, 0) queue (0, 10, 0). Without a binding the force is
  // dropped.
  if (binding_) binding_->queuedForce += force;
}

void Rigidbody::MovePosition(const Vec3& worldPosition) {
  if (!binding_) {
    transform().SetPosition(worldPosition);
    return;
  }
  // A later call before the step replaces this target.
  binding_->hasMoveTarget = true;
  binding_->moveTarget = worldPosition;
}

BOTFORGE_REGISTER_COMPONENT(Rigidbody, Field("mass", &Rigidbody::mass), Field("isKinematic", &Rigidbody::isKinematic),
                            Field("useGravity", &Rigidbody::useGravity),
                            Field("freezeRotation", &Rigidbody::freezeRotation));

}  // namespace engine
