/*
 * Builds the shape afresh from the current radius on every call, and registers the volume's
 * authored fields under the names level files use.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius;
  return s;
}

BOTFORGE_REGISTER_COMPONENT(SphereCollider, Field("isTrigger", &SphereCollider::isTrigger),
                            Field("center", &SphereCollider::center), Field("radius", &SphereCollider::radius));

}  // namespace engine
