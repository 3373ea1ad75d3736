// Collider: a physics volume on a scene object (box, capsule, sphere). A
// trigger reports overlaps (enter once, stay every physics step, exit once)
// to the components of both objects; a solid one blocks rigid bodies.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
 public:
  // Authored.
  bool isTrigger = false;
  Vec3 center{0.0f};

  // The rigid body this volume moves with (on its object or an ancestor), if any.
  Rigidbody* attachedRigidbody() const;
  void SetTrigger(bool trigger);
  void SetCenter(const Vec3& c);
  // World-space bounds of the volume.
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  Vec3 ClosestPoint(const Vec3& worldPoint) const;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};
  void SetSize(const Vec3& s);
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  void SetRadius(float r);
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = x, 1 = y, 2 = z
  void SetRadius(float r);
  void SetHeight(float h);
};

}  // namespace engine
