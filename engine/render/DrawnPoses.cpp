/*
 * Asks the scene's physics for a drawn offset and applies it on the left of the transform's world
 * matrix; with no physics system, or when physics reports no offset, the transform counts
 * unchanged.
 */
#include "engine/render/DrawnPoses.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

DrawnPoses::DrawnPoses(const Scene& scene) : physics_(scene.GetSystem<PhysicsWorld>()) {}

Mat4 DrawnPoses::Offset(const Transform& transform) const {
  Mat4 offset(1.0f);
  if (physics_) physics_->DrawnOffset(transform, offset);
  return offset;
}

Mat4 DrawnPoses::WorldMatrix(const Transform& transform) const {
  Mat4 offset(1.0f);
  if (physics_ && physics_->DrawnOffset(transform, offset)) return offset * transform.localToWorldMatrix();
  return transform.localToWorldMatrix();
}

}  // namespace engine
