#include "game/campaign/EnemyManager.h"

#include <cmath>
#include <limits>

#include "engine/reflect/ComponentRegistry.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/campaign/GameManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/pool/GyroPoolManager.h"

void EnemyManager::Awake() { enemyManager = this; }

void EnemyManager::Start() {
  poolManager = GyroPoolManager::poolManager;
  baseManager = BaseDefanceManager::baseDefanceManager;
  // Without the level's values there is no day to time a wave by.
  if (GameManager* values = GameManager::gameManager.Get()) CalculateTheWave(values->day);
}

// In single precision, as the days have always been timed. Day 0 divides by
// zero (an endless wait); a negative day has no real power, and a wait of no
// number would upset the routine clock, so it waits endlessly too.
float EnemyManager::WaveInterval(int day) {
  const float d = static_cast<float>(day);
  const float interval = (std::sin(d) / 30.0f) + (2.0f / std::pow(d, 1.2f) + 5.0f) + 10.0f;
  return std::isnan(interval) ? std::numeric_limits<float>::infinity() : interval;
}

void EnemyManager::CalculateTheWave(int day) {
  spawnInterval = WaveInterval(day);
  engine::StartRoutine(*this, SpawnEnemy("EnemyType1", spawnInterval));
}

engine::Routine EnemyManager::SpawnEnemy(std::string /*poolName*/, float _spawnInterval) {
  co_await engine::Wait(_spawnInterval);
  waveEnded_ = true;
}

struct EnemyManagerFields {
  using E = EnemyManager;
  static bool Register() {
    return engine::RegisterComponent<E>(
        "EnemyManager", engine::Field("enemyAIManagers", &E::enemyAIManagers),
        engine::Field("poolManager", &E::poolManager), engine::Field("baseManager", &E::baseManager),
        engine::Field("targetPoints", &E::targetPoints), engine::Field("spawnPoints", &E::spawnPoints),
        engine::Field("dailyEnemyCount", &E::dailyEnemyCount),
        engine::Field("maxLiveEnemyCount", &E::maxLiveEnemyCount), engine::Field("spawnInterval", &E::spawnInterval));
  }
};
[[maybe_unused]] static const bool botforge_registered_EnemyManager = EnemyManagerFields::Register();
