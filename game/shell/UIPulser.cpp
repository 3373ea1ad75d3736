/*
 * Start launches one looping tween on the referenced element, so no Update is needed; without an
 * element it does nothing.
 */
#include "game/shell/UIPulser.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

BOTFORGE_REGISTER_COMPONENT(UIPulser, engine::Field("LevelFinsh", &UIPulser::LevelFinsh));

void UIPulser::Start() {
  engine::GameObject* element = LevelFinsh.Get();
  if (!element) return;
  engine::Tweens::PunchScale(element->transform(), engine::Vec3(0.1f), 1.0f, 2, 1.5f).SetLoops(-1);
}
