#include "game/production/AreaCounter.h"

#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/resources/PlayerController.h"

void AreaCounter::Show(engine::Text& text, int count, int limit) {
  char figures[32];
  std::snprintf(figures, sizeof figures, "%d/%d", count, limit);
  if (text.text != figures) text.text = figures;
}

bool AreaCounter::IsPlayer(const engine::Collider& other) {
  return other.gameObject().GetComponent<PlayerController>() != nullptr;
}

void AreaCounter::ScaleMarker(engine::Image& marker, const engine::Vec3& from, const engine::Vec3& to) {
  engine::Tweens::ScaleTo(marker.transform(), to, kScaleSeconds).From(from).SetEase(engine::Ease::Linear);
}
