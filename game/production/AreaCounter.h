// What the two area counters share: the "count/limit" text, the marker that
// grows while the player stands on the area, and telling the player's
// collider from others.
#pragma once
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
}

class AreaCounter {
 public:
  static inline const engine::Vec3 kStopScale{0.037326183f, 0.024557158f, 1.0f};
  static constexpr float kScaleSeconds = 0.3f;

  // Writes "count/limit"; the text changes only when the figures do.
  static void Show(engine::Text& text, int count, int limit);
  static bool IsPlayer(const engine::Collider& other);
  // Always from the fixed start value, not from the current scale.
  static void ScaleMarker(engine::Image& marker, const engine::Vec3& from, const engine::Vec3& to);
};
