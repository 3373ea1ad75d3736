/*
 * Runs a defender from its first shot to its removal. Update picks a target, starts the firing
 * routine and turns to face it, while TakeHit lowers health and hands a dead unit back to its
 * building's pool or destroys it. Being disabled takes it off the lists that count it, and
 * JoinAsReinforcement resets a pooled unit for another life, relying on the health that Awake
 * saved.
 */
#include "game/combat/EnemyAIManager.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/tween/Tweens.h"
#include "game/core/IArmyCommand.h"

void EnemyAIManager::Awake() {
  startHealth = health;
  animator = gameObject().GetComponentInChildren<engine::Animator>();
  agent = gameObject().GetComponent<engine::NavMeshAgent>();
}

void EnemyAIManager::Update() {
  if (!SelectTarget(nullptr)) return;
  // isActiceFire guards against starting a second Fire routine on top of a running one.
  if (!isActiceFire) engine::StartRoutine(*this, Fire(fireRate, _targetEnemy));
  TurnToward(_targetEnemy->transform().position());
}

void EnemyAIManager::TakeHit(engine::Transform& /*point*/, int hitDamage) {
  // A reinforcement already back in its pool takes no more hits from the volley that downed it.
  if (!gameObject().activeInHierarchy()) return;
  engine::Tweens::ShakeScale(transform(), 0.2f, 0.125f, 1, 1.0f, true);
  health -= static_cast<float>(hitDamage);
  // Exactly 0 survives here: 10 health less a hit of 10 leaves the defender standing, and the next
  // hit downs it.
  if (health >= 0.0f) return;
  engine::Trace::Event("unit_killed", {{"object", gameObject().IdInScene()}, {"side", "enemy"}});
  // A pooled reinforcement goes back to its pool; any other defender is destroyed.
  IEnemyBuilding* building = buildManager.Get();
  if (!building || !building->TakeBack(*this)) scene().Destroy(&gameObject());
}

void EnemyAIManager::JoinAsReinforcement(IEnemyBuilding& building) {
  health = startHealth;
  // A flag left true from the unit's earlier life would stop Update from ever starting Fire again.
  isActiceFire = false;
  _targetEnemy = nullptr;
  // The detection volume reports the soldiers it overlaps afresh.
  enemiesInRange.clear();
  buildManager = &building;
}

void EnemyAIManager::OnDisable() { LeaveBuilding(); }

// Tells the building first, which needs no army command, then erases this unit from the army's own
// group list, held by reference. A missing army, building or group, or a unit not listed, ends it
// quietly.
void EnemyAIManager::LeaveBuilding() {
  IEnemyBuilding* building = buildManager.Get();
  if (building) building->DefenderLeft(*this);
  IArmyCommand* army = IArmyCommand::armyCommand.Get();
  if (!army || !building) return;
  const int index = building->GroupIndex();
  std::vector<BuildClass>& builds = army->Builds();
  const auto group = static_cast<size_t>(index);
  if (index < 0 || group >= builds.size()) return;
  auto& enemies = builds[group].enemies;
  auto it = std::find(enemies.begin(), enemies.end(), static_cast<AIManager*>(this));
  if (it != enemies.end()) enemies.erase(it);
}

BOTFORGE_REGISTER_COMPONENT(EnemyAIManager, BOTFORGE_AIMANAGER_FIELDS,
                            engine::Field("buildManager", &EnemyAIManager::buildManager));
