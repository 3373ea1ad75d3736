// Rigidbody: makes its object move under physics (velocity, gravity, forces),
// or, when kinematic, follow its transform and push others. The solid volumes
// on its object and its descendants (down to the next Rigidbody) move with it.
//
// Game code may set the transform at any time (a teleport: the body keeps its
// velocity); the world reads it before the next step. A dynamic body's pose is
// written back to the transform after every step.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct BodyBinding;

class Rigidbody : public Component {
 public:
  // Authored.
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  bool freezeRotation = true;  // characters stay upright

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& v);
  void SetKinematic(bool kinematic) { isKinematic = kinematic; }
  void SetUseGravity(bool gravity) { useGravity = gravity; }
  // Applied during the next physics step (a force in newtons).
  void AddForce(const Vec3& force);
  // A kinematic body travels there during the next step (pushing what is in
  // the way); a dynamic one is placed there.
  void MovePosition(const Vec3& worldPosition);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyBinding* binding_ = nullptr;
  // Kept while the body is out of the world.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
};

}  // namespace engine
