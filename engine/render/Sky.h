// Sky: the backdrop and the air of a level. The first enabled one paints the
// background as a gradient from the horizon up to the zenith (below the
// horizon the ground colour), fades what is far from the camera into the fog
// colour between fogStart and fogEnd, and sets the ambient light that the
// sky and the ground bounce onto every lit surface. Without one the camera's
// background colour fills the screen and nothing fades.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Sky : public Component {
 public:
  // Authored.
  Vec4 zenithColor{0.36f, 0.62f, 0.92f, 1.0f};
  Vec4 horizonColor{0.80f, 0.91f, 0.98f, 1.0f};
  Vec4 groundColor{0.55f, 0.78f, 0.86f, 1.0f};
  Vec4 fogColor{0.78f, 0.90f, 0.97f, 1.0f};
  float fogStart = 40.0f;  // metres from the camera; fogEnd at or below it turns fog off
  float fogEnd = 90.0f;
  Vec4 ambientSky{0.40f, 0.42f, 0.47f, 1.0f};
  Vec4 ambientGround{0.26f, 0.24f, 0.22f, 1.0f};
};

}  // namespace engine
