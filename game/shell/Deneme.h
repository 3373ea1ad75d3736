// Deneme: sets the game's time scale when the level starts. Waits, tweens
// and frame-time based motion all follow it until something sets it again.
#pragma once
#include "engine/scene/Component.h"

class Deneme : public engine::Component {
 public:
  float gameSpeed = 1.0f;  // normal speed unless authored

  void Start() override;
};
