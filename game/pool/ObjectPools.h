// ObjectPools: one named pool of reusable copies of a template. The free list
// is first in, first out: Pull takes from the front, Push appends.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/pool/AutoSpawner.h"

// FixedSize: an empty pool hands out nothing; FlexibleSize: it makes a new copy.
enum class PoolSizeOptions { FixedSize = 0, FlexibleSize = 1 };
BOTFORGE_ENUM_NAMES(PoolSizeOptions, "FixedSize", "FlexibleSize");

// How handed-out objects come back on their own: never, beyond a number
// alive at once, after a lifetime, or one every interval.
enum class DeSpawnOptions { none = 0, fixedAmount = 1, lifetime = 2, DespawnInterval = 3 };
BOTFORGE_ENUM_NAMES(DeSpawnOptions, "none", "fixedAmount", "lifetime", "DespawnInterval");

struct ObjectPools {
  std::string poolName;
  int poolSize = 0;
  int activeInsances = 0;
  bool debugWarnings = false;
  TemplateAsset objectPrefab;
  AutoSpawner autoSpawner;
  PoolSizeOptions poolSizeOptions = PoolSizeOptions::FixedSize;
  DeSpawnOptions deSpawnOptions = DeSpawnOptions::none;
  std::vector<engine::Ref<engine::GameObject>> pooledObjects;
  int extraInstantiate = 0;

  ObjectPools() = default;
  ObjectPools(std::string p_poolName, int p_poolSize, TemplateAsset p_objectPrefab)
      : poolName(std::move(p_poolName)), poolSize(p_poolSize), objectPrefab(std::move(p_objectPrefab)) {}

  using P = ObjectPools;
  BOTFORGE_FIELDS(ObjectPools, engine::Field("poolName", &P::poolName), engine::Field("poolSize", &P::poolSize),
                  engine::Field("activeInsances", &P::activeInsances),
                  engine::Field("debugWarnings", &P::debugWarnings), engine::Field("objectPrefab", &P::objectPrefab),
                  engine::Field("autoSpawner", &P::autoSpawner),
                  engine::Field("poolSizeOptions", &P::poolSizeOptions),
                  engine::Field("deSpawnOptions", &P::deSpawnOptions),
                  engine::Field("pooledObjects", &P::pooledObjects),
                  engine::Field("extraInstantiate", &P::extraInstantiate))
};
