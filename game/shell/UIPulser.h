// UIPulser: keeps the level-finish element pulsing: an endless scale punch.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class UIPulser : public engine::Component {
 public:
  engine::Ref<engine::GameObject> LevelFinsh;

  void Start() override;
};
