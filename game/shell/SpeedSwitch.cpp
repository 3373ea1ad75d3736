/*
 * Toggle writes the scene clock's time scale and Update reads it back into the label, so a speed
 * set elsewhere shows up too.
 */
#include "game/shell/SpeedSwitch.h"

#include <cmath>
#include <cstdio>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(SpeedSwitch, engine::Field("fastSpeed", &SpeedSwitch::fastSpeed),
                            engine::Field("label", &SpeedSwitch::label),
                            engine::Operation("Toggle", &SpeedSwitch::Toggle));

void SpeedSwitch::Toggle() {
  engine::Clock& clock = scene().clock();
  // A scale other than exactly 1 returns to 1 first: from 0.5, a press gives 1, not fastSpeed.
  clock.SetTimeScale(clock.timeScale() == 1.0f ? fastSpeed : 1.0f);
}

void SpeedSwitch::Update() {
  engine::Text* text = label.Get();
  if (!text) return;
  char shown[32];
  std::snprintf(shown, sizeof shown, "SPEED x%g", static_cast<double>(scene().clock().timeScale()));
  text->SetText(shown);
}
