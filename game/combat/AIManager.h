// AIManager: the combat core shared by soldiers and defenders. It holds the
// unit's combat values, moves it with its nav agent, chooses a target and
// fires projectiles at it at a fixed cadence while the target lives. The
// subclasses drive it from their per-frame updates.
#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/core/BuildClass.h"
#include "game/core/ITargetable.h"

class AIManager : public engine::Component, public ITargetable {
 public:
  engine::Ref<engine::GameObject> hitPoint;
  engine::Ref<engine::GameObject> _targetEnemy;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> animator;
  float fireRate = 1.0f;
  float range = 5.0f;
  int damage = 10;
  engine::Ref<engine::GameObject> firePoint;
  TemplateAsset bullet;
  std::vector<engine::Ref<engine::GameObject>> enemiesInRange;
  float health = 100.0f;
  bool isActiceFire = false;
  bool isSoldier = false;

  void GotoTarget(const engine::Vec3& point);
  bool CheckArrive(float range);
  void CheckArrive();
  // builds may be null: the target then comes from enemiesInRange.
  bool SelectTarget(std::vector<BuildClass>* builds);
  engine::Routine Fire(float _fireRate, engine::Ref<engine::GameObject> target);
  engine::Transform* TargetPoint() override;

  // At most this many entries of one building group are tried per choice.
  static constexpr int kMaxDrawsPerGroup = 100;

 protected:
  // Turns about the vertical axis toward a point, a fraction of the way per frame.
  void TurnToward(const engine::Vec3& targetPosition);

 private:
  void SetRun(bool running);
  bool SelectFromBuilds(std::vector<BuildClass>& builds);
  bool SelectFromRange();
  void Shoot(engine::Transform& aimPoint);
};

// The authored and dumped fields every unit shares, for the subclasses' registrations.
#define BOTFORGE_AIMANAGER_FIELDS                                                                               \
  engine::Field("hitPoint", &AIManager::hitPoint), engine::Field("_targetEnemy", &AIManager::_targetEnemy),     \
      engine::Field("agent", &AIManager::agent), engine::Field("animator", &AIManager::animator),               \
      engine::Field("fireRate", &AIManager::fireRate), engine::Field("range", &AIManager::range),               \
      engine::Field("damage", &AIManager::damage), engine::Field("firePoint", &AIManager::firePoint),           \
      engine::Field("bullet", &AIManager::bullet), engine::Field("enemiesInRange", &AIManager::enemiesInRange), \
      engine::Field("health", &AIManager::health), engine::Field("isActiceFire", &AIManager::isActiceFire),     \
      engine::Field("isSoldier", &AIManager::isSoldier)
