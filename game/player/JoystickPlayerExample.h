// JoystickPlayerExample: the on-screen joystick path. Every physics step it
// reads the joystick's two axes, walks along their unit direction at speed ×
// the step length (so the velocity is set, and the vertical part zeroed, on
// every step) and turns toward that direction. direction is what the run
// animation reads.
#pragma once
#include "engine/input/VirtualJoystick.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class JoystickPlayerExample : public engine::Component {
 public:
  // Turning factor per second of physics time.
  static constexpr float kTurnRate = 10.0f;

  float speed = 0.0f;
  engine::Ref<engine::VirtualJoystick> joystick;
  engine::Ref<engine::Rigidbody> rb;
  engine::Vec3 direction{0.0f};

  void FixedUpdate() override;
};
