// Light: a directional light (the sun; the first active one lights the
// scene) or a point light with a range (the furnace glow). Intensity 0 turns
// a light off without disabling it, so tweens can fade it in and out.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Light : public Component {
 public:
  enum class Type { Directional, Point };

  // Authored.
  Type type = Type::Point;
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: light fades to nothing at this distance
  bool shadows = true;  // directional lights: mesh renderers that cast shadows darken what lies behind them

  // Directional lights shine along their object's forward axis.
  Vec3 direction() const;
};

}  // namespace engine
