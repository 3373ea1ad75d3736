// Test: eases an object back to the local position it started at.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class Test : public engine::Component {
 public:
  engine::Vec3 target{0.0f};

  void Start() override;
  void Update() override;
};
