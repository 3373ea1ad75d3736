/*
 * Turns the first touch, or the left mouse button when nothing touches, into press, hold and
 * release events with pixel values. Update picks the handler, and each handler sets the values
 * before raising its event, because listeners read them during the call. The centre is set on
 * press, trails the finger on long drags and is zeroed on release.
 */
#include "game/player/JoystickInput.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(JoystickInput, engine::Field("centerPosition", &JoystickInput::centerPosition),
                            engine::Field("previousPosition", &JoystickInput::previousPosition));

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

engine::Vec3 JoystickInput::WorldPosition() const {
  const engine::Camera* camera = engine::Camera::main(scene());
  if (!camera) return engine::Vec3(0.0f);
  return camera->ScreenToWorldPoint({position_.x, position_.y, 0.0f});
}

void JoystickInput::Update() {
  if (Input::touchCount() > 0) {
    // Other fingers are ignored; while any touch is present the mouse is not looked at.
    engine::Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
      case TouchPhase::Began: OnInputDown(touch.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: OnInputHold(touch.position); break;
      // A cancelled touch releases too, so listeners are not left steering.
      case TouchPhase::Ended:
      case TouchPhase::Canceled: OnInputRelease(touch.position); break;
    }
    return;
  }
  // On the press frame the button also counts as held, so the press is tested first.
  if (Input::GetMouseButtonDown(0))
    OnInputDown(Input::mousePosition());
  else if (Input::GetMouseButton(0))
    OnInputHold(Input::mousePosition());
  else if (Input::GetMouseButtonUp(0))
    OnInputRelease(Input::mousePosition());
}

void JoystickInput::OnInputDown(Vec2 pos) {
  SetPosition(pos);
  centerPosition = pos;
  SetDirection(Vec2(0.0f));
  previousPosition = pos;
  SetDelta(Vec2(0.0f));
  onDown_.Raise();
}

void JoystickInput::OnInputHold(Vec2 pos) {
  const Vec2 fromCenter = pos - centerPosition;
  SetDirection(fromCenter);
  // The direction above uses the old centre. With radius R, centre (0, 0) and finger (3R, 0), the
  // direction is (3R, 0) and the centre then moves to (2R, 0).
  if (glm::length(fromCenter) > kDragRadius) centerPosition = pos + engine::Normalized(centerPosition - pos) * kDragRadius;
  // Must come before previousPosition is overwritten, or the delta would be zero.
  SetDelta(pos - previousPosition);
  previousPosition = pos;
  SetPosition(pos);
  onHold_.Raise();
}

void JoystickInput::OnInputRelease(Vec2 pos) {
  SetPosition(pos);
  SetDirection(Vec2(0.0f));
  centerPosition = Vec2(0.0f);
  previousPosition = pos;
  SetDelta(Vec2(0.0f));
  onRelease_.Raise();
}
