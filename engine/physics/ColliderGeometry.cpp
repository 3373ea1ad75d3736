/*
 * Turns an authored shape and its object's scale into world-size dimensions, then answers extent
 * and closest-point queries from them. Scale is used up in Of, so the queries work in a frame that
 * is centred on the volume and rotated with it but unscaled. Callers such as Collider add the
 * rotation and world centre themselves.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
float Largest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

ColliderGeometry ColliderGeometry::Of(const ColliderShape& shape, const Vec3& lossyScale) {
  // Mirrored objects have negative scale; only its size matters here.
  const Vec3 scale = glm::abs(lossyScale);
  ColliderGeometry g;
  g.kind = shape.kind;
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      g.halfExtents = glm::max(glm::abs(shape.size) * scale * 0.5f, Vec3(kMinExtent));
      break;
    case ColliderShape::Kind::Sphere:
      g.radius = std::max(std::abs(shape.radius) * Largest(scale), kMinExtent);
      break;
    case ColliderShape::Kind::Capsule: {
      g.axis = (shape.direction >= 0 && shape.direction <= 2) ? shape.direction : 1;
      const int a = g.axis;
      // The two axes across the capsule: for axis 1 these are z and x.
      const float cross = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      g.radius = std::max(std::abs(shape.radius) * cross, kMinExtent);
      const float height = std::abs(shape.height) * scale[a];
      // Height includes the caps: height 2 with radius 0.5 leaves 0.5, while height 1 with radius
      // 1 would give -0.5 and is clamped to 0, a sphere.
      g.halfSegment = std::max(height * 0.5f - g.radius, 0.0f);
      break;
    }
  }
  return g;
}

ColliderGeometry ColliderGeometry::Of(const Collider& collider) {
  return Of(collider.shape(), collider.transform().lossyScale());
}

Vec3 ColliderGeometry::LocalHalfExtents() const {
  switch (kind) {
    case ColliderShape::Kind::Box: return halfExtents;
    case ColliderShape::Kind::Sphere: return Vec3(radius);
    case ColliderShape::Kind::Capsule: {
      Vec3 h(radius);
      h[axis] += halfSegment;
      return h;
    }
  }
  return halfExtents;
}

Vec3 ColliderGeometry::ClosestLocalPoint(const Vec3& p) const {
  switch (kind) {
    case ColliderShape::Kind::Box: return glm::clamp(p, -halfExtents, halfExtents);
    case ColliderShape::Kind::Sphere: {
      float len = glm::length(p);
      // A point at the centre returns here unchanged, so the division never sees a zero length.
      return len <= radius ? p : p * (radius / len);
    }
    case ColliderShape::Kind::Capsule: {
      Vec3 onSegment(0.0f);
      onSegment[axis] = std::clamp(p[axis], -halfSegment, halfSegment);
      Vec3 d = p - onSegment;
      float len = glm::length(d);
      return len <= radius ? p : onSegment + d * (radius / len);
    }
  }
  return p;
}

Vec3 ColliderWorldCenter(const Collider& collider) { return collider.transform().TransformPoint(collider.center); }

}  // namespace engine
