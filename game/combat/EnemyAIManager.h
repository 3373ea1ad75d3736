// EnemyAIManager: a stationary defender of an enemy building. It shoots at
// soldiers inside its detection volume and dies below zero health, taking
// itself off its building's list and the army command's group as it goes.
#pragma once
#include "engine/scene/Ref.h"
#include "game/combat/AIManager.h"
#include "game/core/IEnemyBuilding.h"

class EnemyAIManager : public AIManager {
 public:
  engine::Ref<IEnemyBuilding> buildManager;

  EnemyAIManager() { health = 100.0f; }

  void TakeHit(engine::Transform& point, int damage);
  // A defender taken from a pool to reinforce a building: it joins the
  // building as fresh as it was made.
  void JoinAsReinforcement(IEnemyBuilding& building);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void LeaveBuilding();

  float startHealth = 0.0f;
};
