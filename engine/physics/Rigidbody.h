// Rigidbody: makes its object move under physics (velocity, gravity, forces),
// or, when kinematic, follow its transform and push others.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody : public Component {
 public:
  // Authored.
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  bool freezeRotation = true;  // characters stay upright

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& v);
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool gravity);
  // Applied during the next physics step (a force in newtons).
  void AddForce(const Vec3& force);
  void MovePosition(const Vec3& worldPosition);
};

}  // namespace engine
