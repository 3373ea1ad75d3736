// What something was made of: a kind and how many of it.
#pragma once
#include "engine/reflect/ComponentRegistry.h"
#include "game/core/ObjectType.h"

struct MadeMatirial {
  ObjectType objectType = ObjectType::RawIron;
  int objectCount = 0;

  MadeMatirial() = default;
  MadeMatirial(ObjectType type, int count) : objectType(type), objectCount(count) {}

  BOTFORGE_FIELDS(MadeMatirial, engine::Field("objectType", &MadeMatirial::objectType),
                  engine::Field("objectCount", &MadeMatirial::objectCount))
};
