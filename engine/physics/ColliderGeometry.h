// ColliderGeometry: a volume's shape at world scale and the exact queries the
// engine answers without Bullet (bounds, closest point). Shared by Collider
// and the Bullet shapes the world builds, so both agree on every size.
#pragma once
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

struct ColliderGeometry {
  // Smallest extent a volume gets, so degenerate sizes still make a shape.
  static constexpr float kMinExtent = 1e-4f;

  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;     // sphere, capsule
  float halfSegment = 0;   // capsule: half the distance between the cap centres
  int axis = 1;            // capsule

  static ColliderGeometry Of(const ColliderShape& shape, const Vec3& lossyScale);
  static ColliderGeometry Of(const Collider& collider);

  // Half extents of the local bounding box.
  Vec3 LocalHalfExtents() const;
  Vec3 ClosestLocalPoint(const Vec3& local) const;
};

// The world placement of a volume: its object's pose moved by its centre.
Vec3 ColliderWorldCenter(const Collider& collider);

}  // namespace engine
