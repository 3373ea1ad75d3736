// SpeedSwitch: the settings panel's game-speed control. Each press swaps the
// game's time scale between normal and fastSpeed; its label shows the speed
// in force (the level's Deneme sets it when the level starts).
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

class SpeedSwitch : public engine::Component {
 public:
  float fastSpeed = 2.0f;
  engine::Ref<engine::Text> label;

  void Toggle();
  void Update() override;
};
