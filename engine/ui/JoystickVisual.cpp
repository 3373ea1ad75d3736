#include "engine/ui/JoystickVisual.h"

#include "engine/level/ComponentRegistry.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(JoystickVisual, Field("joystick", &JoystickVisual::joystick),
                            Field("background", &JoystickVisual::background), Field("handle", &JoystickVisual::handle),
                            Field("hideWhenReleased", &JoystickVisual::hideWhenReleased));

}  // namespace engine
