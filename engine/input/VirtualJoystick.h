// VirtualJoystick: the on-screen stick with a horizontal and a vertical axis
// (-1..1 each). Three things move it, first match wins:
//   1. a finger (or, with no touch present, the left mouse button) that went
//      down inside its screen area: the press point is the stick's centre and
//      the offset of the pointer over `radius` pixels is the axes (at most 1
//      long); it lets go when that pointer is lifted;
//   2. the arrow keys and WASD (when useKeyboard);
//   3. the gamepad's left stick (when useGamepad).
// A push shorter than deadZone (a fraction of full travel) reads zero; snapX
// and snapY round an axis to -1, 0 or 1. The axes are updated in frame phase
// 1 by the input system, so physics steps and updates of the frame read the
// same values. The UI draws it from center(), handle() and held().
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class InputState;

class VirtualJoystick : public Component {
 public:
  // Authored.
  Vec4 area{0.0f, 0.0f, 1.0f, 1.0f};  // xMin, yMin, xMax, yMax as fractions of the screen (y up)
  float radius = 100.0f;              // pixels of full travel
  float deadZone = 0.0f;
  bool snapX = false;
  bool snapY = false;
  bool useKeyboard = true;
  bool useGamepad = true;

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Direction() const { return axes_; }

  bool held() const { return grab_ != Grab::None; }
  Vec2 center() const { return center_; }  // pixels, while held
  Vec2 handle() const { return handle_; }  // pixels: the centre plus the clamped offset

  // Called by the input system each frame while enabled.
  void Read(const InputState& state, const Vec2& screenSize);

  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Grab { None, Finger, Mouse };

  void TryGrab(const InputState& state, const Vec2& screenSize);
  bool FollowGrab(const InputState& state, Vec2& pointer);
  bool InArea(const Vec2& point, const Vec2& screenSize) const;
  Vec2 Shape(Vec2 raw) const;
  static Vec2 Keyboard(const InputState& state);
  void Release();

  Grab grab_ = Grab::None;
  int finger_ = 0;
  Vec2 center_{0.0f};
  Vec2 handle_{0.0f};
  Vec2 axes_{0.0f};
};

}  // namespace engine
