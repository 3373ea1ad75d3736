// DeSpawner: one pool's despawn timer settings, read by the pool's despawn
// option (see ObjectPools.h).
#pragma once
#include "engine/reflect/ComponentRegistry.h"

struct DeSpawner {
  float lifetimeAmount = 0.0f;   // seconds a handed-out object lives under `lifetime`
  float despawnInterval = 0.0f;  // seconds between retirements under `DespawnInterval`
  bool despawnIntervalActive = false;
  int fixedAmount = 0;  // most handed-out objects alive at once under `fixedAmount`

  BOTFORGE_FIELDS(DeSpawner, engine::Field("lifetimeAmount", &DeSpawner::lifetimeAmount),
                  engine::Field("despawnInterval", &DeSpawner::despawnInterval),
                  engine::Field("despawnIntervalActive", &DeSpawner::despawnIntervalActive),
                  engine::Field("fixedAmount", &DeSpawner::fixedAmount))
};
