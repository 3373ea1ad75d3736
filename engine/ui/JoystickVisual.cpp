/*
 * Picks what the stick should show: the linked VirtualJoystick's state, or the values last given
 * to Drive when there is none.
 */
#include "engine/ui/JoystickVisual.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(JoystickVisual, Field("joystick", &JoystickVisual::joystick),
                            Field("background", &JoystickVisual::background), Field("handle", &JoystickVisual::handle),
                            Field("hideWhenReleased", &JoystickVisual::hideWhenReleased));

// The source is chosen anew on each call, and the three getters choose alike, so held, centre and
// handle agree.
bool JoystickVisual::shownHeld() const {
  const VirtualJoystick* stick = joystick.Get();
  return stick ? stick->held() : drivenHeld_;
}

Vec2 JoystickVisual::shownCenter() const {
  const VirtualJoystick* stick = joystick.Get();
  return stick ? stick->center() : drivenCenter_;
}

Vec2 JoystickVisual::shownHandle() const {
  const VirtualJoystick* stick = joystick.Get();
  return stick ? stick->handle() : drivenHandle_;
}

}  // namespace engine
