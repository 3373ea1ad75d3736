// StickSteering: the keyboard (WASD, arrow keys) and gamepad path of the
// touch-steered character. It reads an on-screen stick that takes no
// pointer (its area is empty) and walks the IMove of its own object along
// the stick's direction; when the keys are let go it stops the character,
// once, so that a finger steering at the same time is not held up.
#pragma once
#include "engine/input/VirtualJoystick.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentLookup.h"
#include "engine/scene/Ref.h"
#include "game/player/IMove.h"

class StickSteering : public engine::Component {
 public:
  engine::Ref<engine::VirtualJoystick> joystick;

  void Update() override;

 private:
  bool steering_ = false;
  engine::ComponentLookup<IMove> move_;  // asked every frame
};
