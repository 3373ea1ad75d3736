// Touch: one finger on the screen, as the input system reports it for a frame.
// Positions are screen pixels with the origin at the bottom-left corner and
// y up (the convention of every screen point in the engine).
#pragma once
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
