/*
 * Hands the authored box size on as a ColliderShape and registers the component's fields by name
 * with the reflection registry.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size;
  return s;
}

BOTFORGE_REGISTER_COMPONENT(BoxCollider, Field("isTrigger", &BoxCollider::isTrigger),
                            Field("center", &BoxCollider::center), Field("size", &BoxCollider::size));

}  // namespace engine
