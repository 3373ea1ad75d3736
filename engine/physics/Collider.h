// Collider: a physics volume on a scene object (box, capsule, sphere). A
// solid volume blocks rigid bodies; a trigger only reports overlaps (enter
// once, stay every physics step, exit once) to the components of both
// objects. A volume joins the physics world while it is enabled and active;
// when it is disabled, deactivated or destroyed it simply stops reporting.
//
// Sizes are in the object's local space and scale with it (a box by each
// axis, a sphere by the largest axis, a capsule's radius by the larger of
// its two cross axes). The volume's layer is its object's layer.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
struct ColliderBinding;

// The authored geometry of a volume, before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 size{1.0f};      // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end
  int direction = 1;    // capsule axis: 0 = x, 1 = y, 2 = z

  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  // Authored.
  bool isTrigger = false;
  Vec3 center{0.0f};

  // The rigid body this volume moves with (on its object or the nearest
  // ancestor), if any.
  Rigidbody* attachedRigidbody() const;
  void SetTrigger(bool trigger) { isTrigger = trigger; }
  void SetCenter(const Vec3& c) { center = c; }
  // World-space bounds of the volume.
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  // The point of the volume nearest to worldPoint (worldPoint itself when inside).
  Vec3 ClosestPoint(const Vec3& worldPoint) const;

  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  ColliderBinding* binding_ = nullptr;
  ColliderBinding* kept_ = nullptr;  // its Bullet object, kept by the world while it is off
};

}  // namespace engine

// The concrete volumes, so that users of Collider.h see all of them.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
