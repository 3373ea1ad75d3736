// FindEnemy: a unit's detection volume. It lists the opposing units whose
// colliders on the watched layer are inside, in the unit's enemiesInRange.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class AIManager;
class EnemyAIManager;

class FindEnemy : public engine::Component {
 public:
  engine::Ref<EnemyAIManager> enemyAIManager;
  engine::Ref<AIManager> aiManager;
  bool isNotEnemy = false;
  std::string enemyLayer;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The list a collider belongs in, or null when it is not an opposing unit.
  std::vector<engine::Ref<engine::GameObject>>* ListFor(engine::GameObject& other);
  int enemyLayerIndex_ = -1;
};
