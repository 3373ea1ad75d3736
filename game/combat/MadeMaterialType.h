// Which collectable template a robot part drops for one kind of material.
#pragma once
#include "engine/reflect/ComponentRegistry.h"
#include "game/core/Assets.h"
#include "game/core/ObjectType.h"

struct MadeMaterialType {
  ObjectType objectType = ObjectType::RawIron;
  TemplateAsset objectPrefab;

  BOTFORGE_FIELDS(MadeMaterialType, engine::Field("objectType", &MadeMaterialType::objectType),
                  engine::Field("objectPrefab", &MadeMaterialType::objectPrefab))
};
