/*
 * Joins a volume to the PhysicsWorld while it is enabled and answers spatial queries about it.
 * Bounds and closest points are worked out on each call from the current transform and
 * ColliderGeometry, not read from Bullet.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/PhysicsBindings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Collider::OnEnable() { scene().RequireSystem<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // While bound, the world's choice of body stands, even when it is none; the hierarchy is
  // searched only for an unbound volume.
  if (binding_) return binding_->body ? binding_->body->rigidbody : nullptr;
  return gameObject().GetComponentInParent<Rigidbody>();
}

Vec3 Collider::boundsMin() const {
  const Mat4 rotation = glm::mat4_cast(transform().rotation());
  const Vec3 half = ColliderGeometry::Of(*this).LocalHalfExtents();
  Vec3 extent(0.0f);
  // glm indexes column first. Half extents (1, 2, 3) turned 90 degrees about z give (2, 1, 3).
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) extent[row] += std::abs(rotation[col][row]) * half[col];
  return ColliderWorldCenter(*this) - extent;
}

Vec3 Collider::boundsMax() const { return ColliderWorldCenter(*this) * 2.0f - boundsMin(); }

Vec3 Collider::ClosestPoint(const Vec3& worldPoint) const {
  const Quat rotation = transform().rotation();
  const Vec3 origin = ColliderWorldCenter(*this);
  // Only the rotation is undone, since the geometry already includes the scale.
  const Vec3 local = glm::inverse(rotation) * (worldPoint - origin);
  return origin + rotation * ColliderGeometry::Of(*this).ClosestLocalPoint(local);
}

}  // namespace engine
