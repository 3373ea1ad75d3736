/*
 * Turns each frame's input state into one pair of axes. The component is enlisted with the scene's
 * InputSystem while enabled, and Read works in a fixed order: look for a new grab if none is held,
 * follow the held one, and fall back to the other sources only without one. A grab spans frames,
 * so the grab kind, finger id and centre persist between calls until Release clears them. Whatever
 * the source, the result goes through Shape.
 */
#include "engine/input/VirtualJoystick.h"

#include <cmath>

#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(VirtualJoystick, Field("area", &VirtualJoystick::area),
                            Field("radius", &VirtualJoystick::radius), Field("deadZone", &VirtualJoystick::deadZone),
                            Field("snapX", &VirtualJoystick::snapX), Field("snapY", &VirtualJoystick::snapY),
                            Field("useKeyboard", &VirtualJoystick::useKeyboard),
                            Field("useGamepad", &VirtualJoystick::useGamepad));

void VirtualJoystick::OnEnable() { scene().RequireSystem<InputSystem>().Enlist(*this); }

void VirtualJoystick::OnDisable() {
  if (auto* system = scene().GetSystem<InputSystem>()) system->Withdraw(*this);
  Release();
  // Release leaves the axes alone, so without this a disabled stick would keep reporting its last
  // push.
  axes_ = Vec2(0.0f);
}

void VirtualJoystick::Release() {
  grab_ = Grab::None;
  center_ = handle_ = Vec2(0.0f);
}

bool VirtualJoystick::InArea(const Vec2& point, const Vec2& screenSize) const {
  // The floor of one pixel avoids a division by zero on an empty screen; x = 360 on a 720-wide
  // screen gives 0.5.
  Vec2 f = point / glm::max(screenSize, Vec2(1.0f));
  return f.x >= area.x && f.x <= area.z && f.y >= area.y && f.y <= area.w;
}

void VirtualJoystick::TryGrab(const InputState& state, const Vec2& screenSize) {
  if (state.touchCount() > 0) {
    // Only a touch that began this frame can grab, so a finger sliding into the area from outside
    // is ignored.
    for (const Touch& t : state.touches())
      if (t.phase == TouchPhase::Began && InArea(t.position, screenSize)) {
        grab_ = Grab::Finger;
        finger_ = t.fingerId;
        center_ = t.position;
        return;
      }
    return;  // while a finger is down the mouse is not looked at
  }
  if (state.GetMouseButtonDown(0) && InArea(state.mousePosition(), screenSize)) {
    grab_ = Grab::Mouse;
    center_ = state.mousePosition();
  }
}

bool VirtualJoystick::FollowGrab(const InputState& state, Vec2& pointer) {
  if (grab_ == Grab::Mouse) {
    if (!state.GetMouseButton(0)) return false;
    pointer = state.mousePosition();
    return true;
  }
  for (const Touch& t : state.touches())
    if (t.fingerId == finger_) {
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return false;
      pointer = t.position;
      return true;
    }
  // A finger that has vanished from the list counts as lifted.
  return false;
}

Vec2 VirtualJoystick::Keyboard(const InputState& s) {
  // Opposite keys cancel to 0.
  float x = float(s.GetKey(Key::Right) || s.GetKey(Key::D)) - float(s.GetKey(Key::Left) || s.GetKey(Key::A));
  float y = float(s.GetKey(Key::Up) || s.GetKey(Key::W)) - float(s.GetKey(Key::Down) || s.GetKey(Key::S));
  return {x, y};
}

Vec2 VirtualJoystick::Shape(Vec2 raw) const {
  float length = glm::length(raw);
  if (length > 1.0f) raw /= length;
  // Tests the length from before the clamp; the epsilon turns away a zero push even when deadZone
  // is 0.
  if (length < deadZone || length <= kNormalizeEpsilon) return Vec2(0.0f);
  // Halves round outwards: (0.6, -0.3) snaps to (1, 0). With both axes snapped, a diagonal becomes
  // (1, 1), longer than 1.
  auto snap = [](float v) { return std::abs(v) < 0.5f ? 0.0f : std::copysign(1.0f, v); };
  if (snapX) raw.x = snap(raw.x);
  if (snapY) raw.y = snap(raw.y);
  return raw;
}

void VirtualJoystick::Read(const InputState& state, const Vec2& screenSize) {
  if (grab_ == Grab::None) TryGrab(state, screenSize);
  if (grab_ != Grab::None) {
    Vec2 pointer{0.0f};
    if (FollowGrab(state, pointer)) {
      // With radius 100, a pointer 150 pixels to the right gives 1.5, cut to 1, so the handle
      // stops 100 pixels from the centre.
      Vec2 offset = (pointer - center_) / std::max(radius, kNormalizeEpsilon);
      if (glm::length(offset) > 1.0f) offset = Normalized(offset);
      handle_ = center_ + offset * radius;
      axes_ = Shape(offset);
      return;
    }
    // After a lift the keys and gamepad are read in this same frame.
    Release();
  }
  Vec2 keys = useKeyboard ? Keyboard(state) : Vec2(0.0f);
  if (!IsZero(keys)) {
    axes_ = Shape(keys);
    return;
  }
  axes_ = useGamepad ? Shape(state.stick()) : Vec2(0.0f);
}

}  // namespace engine
