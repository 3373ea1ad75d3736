/*
 * Forwards each static query to the state of the current InputSystem, which is looked up again on
 * every call.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// The idle state is static because a reference to it is returned and must outlive the call.
const InputState& State() {
  static const InputState idle;
  InputSystem* system = InputSystem::current();
  return system ? system->state() : idle;
}
}  // namespace

int Input::touchCount() { return State().touchCount(); }

Touch Input::GetTouch(int index) {
  const auto& touches = State().touches();
  // The index is checked for being negative first, because the cast to size_t below would turn -1
  // into a huge index.
  if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
  return touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
bool Input::GetMouseButton(int button) { return State().GetMouseButton(button); }
bool Input::GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
Vec2 Input::mousePosition() { return State().mousePosition(); }
bool Input::GetKeyDown(Key key) { return State().GetKeyDown(key); }
bool Input::GetKey(Key key) { return State().GetKey(key); }
bool Input::GetKeyUp(Key key) { return State().GetKeyUp(key); }
Vec2 Input::stick() { return State().stick(); }

}  // namespace engine
