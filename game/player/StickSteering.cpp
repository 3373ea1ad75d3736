#include "game/player/StickSteering.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/player/IMove.h"

BOTFORGE_REGISTER_COMPONENT(StickSteering, engine::Field("joystick", &StickSteering::joystick));

void StickSteering::Update() {
  const engine::VirtualJoystick* stick = joystick.Get();
  IMove* move = move_.Get(gameObject());
  if (!stick || !move) return;
  const engine::Vec2 d = stick->Direction();
  if (!engine::IsZero(d)) {
    // Screen x is world x and screen y (up) is world z.
    move->Move({d.x, 0.0f, d.y});
    steering_ = true;
  } else if (steering_) {
    move->Stop();
    steering_ = false;
  }
}
