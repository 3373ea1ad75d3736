// JoystickVisual: draws the on-screen stick. Each layout it moves the
// background image to the stick's centre and the handle image to its handle
// (both are child UI elements, usually circles); while the stick is not held
// the background rests where it was authored, or hides (hideWhenReleased),
// and the handle sits on the background's centre.
#pragma once
#include "engine/input/VirtualJoystick.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class JoystickVisual : public Component {
 public:
  // Authored.
  Ref<VirtualJoystick> joystick;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  bool hideWhenReleased = true;
};

}  // namespace engine
