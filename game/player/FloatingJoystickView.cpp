/*
 * Tracks press and release to know whether the joystick is held, then passes the input's centre
 * and a limited knob point to the visual. Reading them in LateUpdate gives the values the input
 * set in the same frame's Update.
 */
#include "game/player/FloatingJoystickView.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/player/JoystickInput.h"

BOTFORGE_REGISTER_COMPONENT(FloatingJoystickView, engine::Field("visual", &FloatingJoystickView::visual));

void FloatingJoystickView::Awake() {
  input_ = gameObject().GetComponent<JoystickInput>();
  if (JoystickInput* in = input_.Get()) {
    in->OnDown().Subscribe(this, &FloatingJoystickView::HandleOnDown);
    in->OnRelease().Subscribe(this, &FloatingJoystickView::HandleOnRelease);
  }
}

void FloatingJoystickView::OnDestroy() {
  if (JoystickInput* in = input_.Get()) {
    in->OnDown().Unsubscribe(this, &FloatingJoystickView::HandleOnDown);
    in->OnRelease().Unsubscribe(this, &FloatingJoystickView::HandleOnRelease);
  }
}

void FloatingJoystickView::LateUpdate() {
  engine::JoystickVisual* view = visual.Get();
  const JoystickInput* in = input_.Get();
  if (!view || !in) return;
  const engine::Vec2 center = in->centerPosition;
  engine::Vec2 offset = in->Position() - center;
  const float length = glm::length(offset);
  // A finger three radii out is scaled by 1/3, leaving the knob one radius from the centre.
  if (length > JoystickInput::kDragRadius) offset *= JoystickInput::kDragRadius / length;
  view->Drive(held_, center, center + offset);
}
