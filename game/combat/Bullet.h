// Bullet: a simple moving projectile that deals its damage on trigger contact.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class Bullet : public engine::Component {
 public:
  int damage = 10;

  void Setup(const engine::Vec3& shootDirection, engine::Transform& enemy);

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend struct BulletFields;
  engine::Vec3 shootDir{0.0f};
  float moveSpeed = 10.0f;
};
