/*
 * Keeps a unit's enemiesInRange in step with the colliders entering and leaving its detection
 * volume. Start finds which kind of unit shares this object and turns the layer name into an
 * index. Both trigger callbacks then ask ListFor for the list to change, so an entry and its exit
 * go by the same test.
 */
#include "game/combat/FindEnemy.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/SoldierAIManager.h"

namespace {
// A unit in the thick of a battle has a few dozen enemy volumes in range: its
// list starts at that size rather than growing to it as the fight closes in.
constexpr size_t kEnemiesInRangeAtStart = 32;
}  // namespace

void FindEnemy::Start() {
  aiManager = gameObject().GetComponent<SoldierAIManager>();
  enemyAIManager = gameObject().GetComponent<EnemyAIManager>();
  enemyLayerIndex_ = scene().RequireSystem<engine::PhysicsWorld>().LayerIndex(enemyLayer);
  if (AIManager* unit = aiManager.Get()) unit->enemiesInRange.reserve(kEnemiesInRangeAtStart);
  if (AIManager* unit = enemyAIManager.Get()) unit->enemiesInRange.reserve(kEnemiesInRangeAtStart);
}

// Pairs opposites: a defender's collider goes into a soldier's list and a soldier's into a
// defender's. Two units of the same side give null, because the owner pointer for that pairing is
// unset. Until Start has resolved the layer, the index of -1 turns everything away.
std::vector<engine::Ref<engine::GameObject>>* FindEnemy::ListFor(engine::GameObject& other) {
  if (enemyLayerIndex_ < 0 || other.layer() != enemyLayerIndex_) return nullptr;
  if (other.GetComponentInParent<EnemyAIManager>()) return aiManager ? &aiManager->enemiesInRange : nullptr;
  if (other.GetComponentInParent<SoldierAIManager>())
    return enemyAIManager ? &enemyAIManager->enemiesInRange : nullptr;
  return nullptr;
}

// The list holds the collider's own object, not the unit above it, and may hold it twice: an
// object with two colliders is added on each entry.
void FindEnemy::OnTriggerEnter(engine::Collider& other) {
  if (auto* list = ListFor(other.gameObject())) list->push_back(&other.gameObject());
}

void FindEnemy::OnTriggerExit(engine::Collider& other) {
  auto* list = ListFor(other.gameObject());
  if (!list) return;
  // Erases one entry per exit, so an object entered by two colliders stays listed until both have
  // left.
  auto it = std::find(list->begin(), list->end(), &other.gameObject());
  if (it != list->end()) list->erase(it);
}

BOTFORGE_REGISTER_COMPONENT(FindEnemy, engine::Field("enemyAIManager", &FindEnemy::enemyAIManager),
                            engine::Field("aiManager", &FindEnemy::aiManager),
                            engine::Field("isNotEnemy", &FindEnemy::isNotEnemy),
                            engine::Field("enemyLayer", &FindEnemy::enemyLayer));
