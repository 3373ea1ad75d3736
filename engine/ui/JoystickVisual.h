// JoystickVisual: draws the on-screen stick. Each layout it moves the
// background image to the stick's centre and the handle image to its handle
// (both are child UI elements, usually circles); while the stick is not held
// the background rests where it was authored, or hides (hideWhenReleased),
// and the handle sits on the background's centre. Without a joystick it
// shows what its owner last gave Drive: a floating stick that the game's own
// touch input moves.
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

  // Pixels, as VirtualJoystick reports them; read when no joystick is set.
  void Drive(bool held, Vec2 center, Vec2 handle) {
    drivenHeld_ = held;
    drivenCenter_ = center;
    drivenHandle_ = handle;
  }
  bool shownHeld() const;
  Vec2 shownCenter() const;
  Vec2 shownHandle() const;

 private:
  bool drivenHeld_ = false;
  Vec2 drivenCenter_{0.0f};
  Vec2 drivenHandle_{0.0f};
};

}  // namespace engine
