// Private to engine/physics: how the engine's volumes and bodies are held in
// Bullet. A volume that moves with a body and is solid is a child of the
// body's compound shape; every other volume (static solids, all triggers) is
// a collision object of its own. The world owns every binding; a component
// points at its binding only while it is in the world.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGeometry.h"

namespace engine {

class Rigidbody;
struct BodyBinding;

// A body's compound shape. A child resized with its object's scale is swapped
// in place, so the body keeps its place in the world and its contacts.
struct BodyCompound final : btCompoundShape {
  BodyCompound() : btCompoundShape(false) {}
  void ReplaceChildShape(int index, btCollisionShape* shape, const btTransform& pose) {
    m_children[index].m_childShape = shape;
    m_children[index].m_childMargin = shape->getMargin();
    ++m_updateRevision;  // contact caches built on the old child start over
    updateChildTransform(index, pose, true);
  }
};

// Tags in btCollisionObject::getUserIndex(); the user pointer is the binding.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

// What Bullet last derived from an object's pose, kept so that a step which
// would derive it again from the very same inputs can pass over it. Poses
// compare bit for bit: equal inputs give equal outputs, nothing else counts.
struct StillPose {
  // The bounds its broadphase proxy holds were made at this pose, with this
  // shape, in this shape epoch of the world.
  btTransform boundsPose;
  const btCollisionShape* boundsShape = nullptr;
  uint64_t boundsEpoch = 0;
  // A kinematic body's velocity as Bullet worked it out over dt for a body
  // that stood at `to` (started and ended the step there).
  btTransform to;
  bool stood = false;
  btScalar dt = 0;
  btVector3 linear{0, 0, 0}, angular{0, 0, 0};
  bool velocityKnown = false;
};

struct ColliderBinding {
  Collider* collider = nullptr;
  size_t index = 0;                           // in the world's list
  BodyBinding* body = nullptr;                // the body it moves with
  std::unique_ptr<btCollisionShape> shape;    // at world scale
  ColliderGeometry geometry;                  // the same, for exact queries
  std::unique_ptr<btCollisionObject> object;  // own object; null when a compound child
  int childIndex = -1;                        // in the body's compound
  btTransform localPose = btTransform::getIdentity();  // relative to the body
  // What the shape was built from, to notice authored changes.
  ColliderShape builtShape;
  bool builtTrigger = false;
  Vec3 builtCenter{0.0f};
  Vec3 builtScale{1.0f};
  int layer = 0;
  uint64_t syncedVersion = 0;
  uint64_t syncedLocalVersion = 0;  // of the chain below its body: its place on the body
  // A solid's world pose during the trigger tests of the step it was made in.
  btTransform stepPose = btTransform::getIdentity();
  uint64_t stepPoseAt = 0;
  StillPose still;  // of its own object
  bool trigger() const { return builtTrigger; }
};

struct BodyBinding {
  Rigidbody* rigidbody = nullptr;
  size_t index = 0;
  std::unique_ptr<BodyCompound> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderBinding*> solids;    // compound child order
  std::vector<ColliderBinding*> triggers;  // own objects that follow the body
  // What the body was set up with, to notice authored changes.
  float builtMass = 1.0f;
  bool builtKinematic = false;
  bool builtGravity = true;
  bool builtFreeze = true;
  uint64_t syncedVersion = 0;
  bool placeTriggers = false;  // moved, or a trigger's place on it changed, since they were placed
  bool hasMoveTarget = false;
  Vec3 moveTarget{0.0f};
  Vec3 queuedForce{0.0f};
  btTransform written = btTransform::getIdentity();  // last pose given to the transform
  // The poses of the last two steps, drawn between, and the transform's
  // version when the last step ended: a later change moved the body outside
  // physics, so it is drawn where it is and the next step starts from there.
  Vec3 fromPosition{0.0f}, toPosition{0.0f};
  Quat fromRotation = kIdentityRotation, toRotation = kIdentityRotation;
  uint64_t steppedVersion = 0;
  bool movedOutsidePhysics = false;
  // The drawn offset, kept for the step and alpha it was made for.
  mutable Mat4 drawnOffset{1.0f};
  mutable uint64_t drawnOffsetStep = ~0ull;
  mutable float drawnOffsetAlpha = -1.0f;
  StillPose still;
  bool dynamic() const { return !builtKinematic; }
  bool movedInLastStep() const { return fromPosition != toPosition || fromRotation != toRotation; }
};

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BulletWorld;

}  // namespace engine
