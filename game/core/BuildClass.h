// The living defenders of one enemy building.
#pragma once
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Ref.h"

class AIManager;

struct BuildClass {
  std::vector<engine::Ref<AIManager>> enemies;

  BOTFORGE_FIELDS(BuildClass, engine::Field("enemies", &BuildClass::enemies))
};
