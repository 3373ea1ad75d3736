// InputEvent: one raw happening from an input source (a finger landing, a
// key going up). The input system folds a frame's events into InputState.
#pragma once
#include "engine/input/Key.h"
#include "engine/math/Math.h"

namespace engine {

struct InputEvent {
  enum class Type {
    TouchDown,    // id = finger, position
    TouchMove,    // id = finger, position
    TouchUp,      // id = finger, position
    TouchCancel,  // id = finger
    MouseDown,    // id = button (0 left, 1 right, 2 middle), position
    MouseUp,      // id = button, position
    MouseMove,    // position
    KeyDown,      // key
    KeyUp,        // key
    StickMove,    // position = the gamepad's left stick, -1..1 each, y up
  };

  Type type = Type::MouseMove;
  int id = 0;
  Key key = Key::None;
  Vec2 position{0.0f};
};

}  // namespace engine
