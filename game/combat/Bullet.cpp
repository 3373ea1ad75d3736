/*
 * Moves a bullet along a fixed direction and settles its damage at the first trigger contact.
 * Setup aims it, Update carries it along, and OnTriggerEnter lowers a defender's health directly
 * or goes through a soldier's TakeHit, then destroys the bullet whatever it touched.
 */
#include "game/combat/Bullet.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/SoldierAIManager.h"

void Bullet::Setup(const engine::Vec3& shootDirection, engine::Transform& enemy) {
  shootDir = shootDirection;
  transform().LookAt(enemy.position(), engine::Vec3(0, 1, 0));
}

// Scaling by deltaTime makes the speed independent of the frame rate: a unit shootDir at moveSpeed
// 10 covers 0.2 in a 0.02 s frame. A longer shootDir flies faster.
void Bullet::Update() { transform().Translate(shootDir * moveSpeed * scene().clock().deltaTime()); }

void Bullet::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& hit = other.gameObject();
  // This path skips the enemy's TakeHit: no shake, and exactly 0 is dead.
  if (auto* enemy = hit.GetComponentInParent<EnemyAIManager>()) {
    enemy->health -= static_cast<float>(damage);
    // The destroyed() test keeps a second bullet that reaches the same dead defender from logging
    // another unit_killed.
    if (enemy->health <= 0.0f && !enemy->gameObject().destroyed()) {
      engine::Trace::Event("unit_killed", {{"object", enemy->gameObject().IdInScene()}, {"side", "enemy"}});
      scene().Destroy(&enemy->gameObject());
    }
  }
  if (auto* soldier = hit.GetComponentInParent<SoldierAIManager>()) soldier->TakeHit(transform(), damage);
  scene().Destroy(&gameObject());
}

// Private authored fields are named through this friend.
struct BulletFields {
  static bool Register() {
    return engine::RegisterComponent<Bullet>("Bullet", engine::Field("shootDir", &Bullet::shootDir),
                                             engine::Field("moveSpeed", &Bullet::moveSpeed),
                                             engine::Field("damage", &Bullet::damage));
  }
};
[[maybe_unused]] static const bool botforge_registered_Bullet = BulletFields::Register();
