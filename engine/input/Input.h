// Input: the current frame's input, for game code (touches, the mouse, keys).
// Reads the scene's InputSystem (see InputSystem::current); with none, nothing
// is pressed and no touch is present. Screen points are pixels, origin at the
// bottom-left corner, y up.
//
//   if (engine::Input::GetKeyDown(engine::Key::K)) ...
//   if (engine::Input::touchCount() > 0) { engine::Touch t = engine::Input::GetTouch(0); }
#pragma once
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class Input {
 public:
  static int touchCount();
  // The index-th touch of this frame (0 = the finger down longest); a
  // default Touch when there is no such touch.
  static Touch GetTouch(int index);

  // Buttons: 0 left, 1 right, 2 middle.
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // is held
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vec2 mousePosition();

  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
  static bool GetKeyUp(Key key);

  // The gamepad's left stick, -1..1 on each axis, y up.
  static Vec2 stick();
};

}  // namespace engine
