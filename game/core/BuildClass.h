// The living defenders of one enemy building.
#pragma once
#include <vector>

#include "engine/scene/Ref.h"

class AIManager;

struct BuildClass {
  std::vector<engine::Ref<AIManager>> enemies;
};
