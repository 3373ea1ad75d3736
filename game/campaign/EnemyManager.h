// EnemyManager: the wave timer. When the level starts it derives the wave
// interval from the day, (sin d)/30 + 2/d^1.2 + 5 + 10 seconds, falling
// toward 15 s as the days go by, and waits it once. No enemy is spawned.
#pragma once
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class BaseDefanceManager;
class EnemyAIManager;
class GyroPoolManager;

class EnemyManager : public engine::Component {
 public:
  static inline engine::Ref<EnemyManager> enemyManager;

  std::vector<engine::Ref<EnemyAIManager>> enemyAIManagers;

  // The interval of a day, in seconds; infinite on day 0 and for negative days.
  static float WaveInterval(int day);
  float CurrentInterval() const { return spawnInterval; }
  // Whether the wave routine has waited its interval out.
  bool waveEnded() const { return waveEnded_; }

  void Awake() override;
  void Start() override;

 private:
  friend struct EnemyManagerFields;
  void CalculateTheWave(int day);
  engine::Routine SpawnEnemy(std::string poolName, float _spawnInterval);

  engine::Ref<GyroPoolManager> poolManager;
  engine::Ref<BaseDefanceManager> baseManager;
  std::vector<engine::Ref<engine::GameObject>> targetPoints;
  std::vector<engine::Ref<engine::GameObject>> spawnPoints;
  int dailyEnemyCount = 0;
  int maxLiveEnemyCount = 0;
  float spawnInterval = 0.0f;
  bool waveEnded_ = false;
};
