/*
 * Takes the starting local position as the goal and closes a share of the gap each frame.
 */
#include "game/combat/Test.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

void Test::Start() { target = transform().localPosition(); }

void Test::Update() {
  // A 0.02 s frame covers 4% of the gap; the clamp prevents overshoot.
  const float t = std::clamp(2.0f * scene().clock().deltaTime(), 0.0f, 1.0f);
  const engine::Vec3 p = transform().localPosition();
  transform().SetLocalPosition(p + (target - p) * t);
}

BOTFORGE_REGISTER_COMPONENT(Test, engine::Field("target", &Test::target));
