// DefanceArea: lists the defenders of an area; kept for level designers, the
// game does not read it.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class EnemyAIManager;

class DefanceArea : public engine::Component {
 public:
  std::vector<engine::Ref<EnemyAIManager>> enemyAIManagers;
};
