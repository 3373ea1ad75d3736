// BaseDefanceManager: the army command, one per level. It orders the enemy
// buildings by their distance from the world origin and keeps one group of
// defenders per building; it keeps the soldiers waiting at their posts (the
// counter shows them, e.g. 3/12) and sends them all to attack on an order;
// and when no defender is left it shows the level-end screen, once, whose
// control loads the next level.
#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/BuildClass.h"
#include "game/core/IArmyCommand.h"

class EnemyManager;
class SoldierAIManager;

class BaseDefanceManager : public IArmyCommand {
 public:
  static inline engine::Ref<BaseDefanceManager> baseDefanceManager;

  std::vector<engine::Ref<SoldierAIManager>> soldierList;
  int nextLevel = 0;
  std::vector<BuildClass> builds;
  bool nextLevelStarted = false;
  bool GameOverEffect = false;

  static constexpr int kShownSoldierLimit = 12;
  static constexpr float kLevelEndDelay = 1.25f;

  void AddSoldier(SoldierAIManager* aIManager) override;
  std::vector<BuildClass>& Builds() override { return builds; }
  void LevelWon() override { engine::StartRoutine(*this, GoNextScene()); }
  void AttackPosition();
  void AddTarget(engine::GameObject* target);
  void GoToTarget(engine::Transform& target);
  engine::Routine GoNextScene();
  void NextSceneBut();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  friend struct BaseDefanceManagerFields;
  void FindEnemyBuild();

  engine::Ref<engine::Image> processBar;
  bool _playerIsHere = false;
  engine::Ref<engine::GameObject> attackPoint;
  engine::Ref<engine::GameObject> soldiersParent;
  engine::Ref<EnemyManager> _enemyManager;
  std::vector<engine::Ref<engine::GameObject>> soldierPositions;
  engine::Ref<engine::Text> soldierCountText;
  int soldierCount = 0;
  engine::Ref<engine::GameObject> GameOverUI;
  engine::Ref<engine::ParticleSystem> KonfetiFX;
  engine::Ref<engine::ParticleSystem> FireWorksFX;
  engine::Ref<engine::AudioSource> VictorySound;
};
