/*
 * Reads the stick, sets the body's velocity, then turns the object. The velocity is set before the
 * early return for a centred stick, so letting go stops the body while its heading stays.
 */
#include "game/player/JoystickPlayerExample.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Rotation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(JoystickPlayerExample, engine::Field("speed", &JoystickPlayerExample::speed),
                            engine::Field("joystick", &JoystickPlayerExample::joystick),
                            engine::Field("rb", &JoystickPlayerExample::rb),
                            engine::Field("direction", &JoystickPlayerExample::direction));

void JoystickPlayerExample::FixedUpdate() {
  const engine::VirtualJoystick* control = joystick.Get();
  const float v = control ? control->Vertical() : 0.0f;
  const float h = control ? control->Horizontal() : 0.0f;
  const engine::Vec3 raw = engine::Vec3(0.0f, 0.0f, 1.0f) * v + engine::Vec3(1.0f, 0.0f, 0.0f) * h;
  // Only the angle of the stick counts, not its tilt: axes (0.5, 0) and (1, 0) both give length 1.
  direction = engine::Normalized(raw);
  const float step = scene().clock().fixedDeltaTime();
  if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(direction * speed * step);
  if (engine::IsZero(direction)) return;  // centred: keep the heading
  // With a step of 0.02 s this is 0.2, a fifth of the remaining turn per step; the clamp keeps
  // Slerp from passing the target on long steps.
  const float t = std::clamp(kTurnRate * step, 0.0f, 1.0f);
  engine::Transform& tr = transform();
  tr.SetRotation(engine::Slerp(tr.rotation(), engine::LookRotation(direction), t));
}
