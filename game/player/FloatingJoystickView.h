// FloatingJoystickView: shows the floating joystick of the touch input on its
// own object while a finger (or the mouse) is down: the ring at the
// joystick's centre, the knob under the finger, at most the drag radius
// from the centre. It hands the points to an on-screen JoystickVisual that
// has no stick of its own.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/JoystickVisual.h"

class JoystickInput;

class FloatingJoystickView : public engine::Component {
 public:
  engine::Ref<engine::JoystickVisual> visual;

  void LateUpdate() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void HandleOnDown() { held_ = true; }
  void HandleOnRelease() { held_ = false; }

  engine::Ref<JoystickInput> input_;
  bool held_ = false;
};
