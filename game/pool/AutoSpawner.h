// AutoSpawner: one pool's automatic spawner (where and how often the pool
// places its objects on its own), the record of every object the pool has
// handed out, oldest first, and its despawn settings.
#pragma once
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/pool/DeSpawner.h"

// Single: one object per step at one spawn point; Multiple: one per spawn point per step.
enum class SpawnMethods { Single = 0, Multiple = 1 };
BOTFORGE_ENUM_NAMES(SpawnMethods, "Single", "Multiple");

// For Single: walk the spawn points in order, or pick one at random.
enum class SpawnPosition { InOrder = 0, Random = 1 };
BOTFORGE_ENUM_NAMES(SpawnPosition, "InOrder", "Random");

struct AutoSpawner {
  bool autoSpawn = false;
  bool autoSpawnActive = false;
  bool startAutoSpawnButton = false;
  bool deviation = false;
  engine::Vec3 deviationPositionVector{0.0f};
  engine::Vec3 deviationRotationVector{0.0f};  // degrees
  engine::Vec3 deviationScaleVector{0.0f};
  float spawnInterval = 1.0f;
  SpawnMethods spawnMethod = SpawnMethods::Single;
  SpawnPosition spawnPosition = SpawnPosition::InOrder;
  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
  std::vector<engine::Ref<engine::GameObject>> autoSpawnedObjects;
  DeSpawner deSpawning;

  using A = AutoSpawner;
  BOTFORGE_FIELDS(AutoSpawner, engine::Field("autoSpawn", &A::autoSpawn),
                  engine::Field("autoSpawnActive", &A::autoSpawnActive),
                  engine::Field("startAutoSpawnButton", &A::startAutoSpawnButton),
                  engine::Field("deviation", &A::deviation),
                  engine::Field("deviationPositionVector", &A::deviationPositionVector),
                  engine::Field("deviationRotationVector", &A::deviationRotationVector),
                  engine::Field("deviationScaleVector", &A::deviationScaleVector),
                  engine::Field("spawnInterval", &A::spawnInterval), engine::Field("spawnMethod", &A::spawnMethod),
                  engine::Field("spawnPosition", &A::spawnPosition), engine::Field("SpawnPoints", &A::SpawnPoints),
                  engine::Field("autoSpawnedObjects", &A::autoSpawnedObjects),
                  engine::Field("deSpawning", &A::deSpawning))
};
