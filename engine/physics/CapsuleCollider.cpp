/*
 * Passes the authored capsule dimensions on as a ColliderShape and registers the component's
 * fields by name.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  // Copied unchecked: a direction of 5 stays 5 here and becomes axis 1 in ColliderGeometry::Of.
  s.direction = direction;
  return s;
}

BOTFORGE_REGISTER_COMPONENT(CapsuleCollider, Field("isTrigger", &CapsuleCollider::isTrigger),
                            Field("center", &CapsuleCollider::center), Field("radius", &CapsuleCollider::radius),
                            Field("height", &CapsuleCollider::height), Field("direction", &CapsuleCollider::direction));

}  // namespace engine
