// Button: a UI control that calls public operations of components when it
// is clicked (pressed and released inside its rectangle) while interactable.
// Each binding names a target object, a registered component type on it and
// one of that type's registered operations; the level loader refuses a
// binding whose component type or operation does not exist. Bindings run in
// order; a target that has been destroyed or lacks the component is skipped.
#pragma once
#include <string>
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

struct ButtonBinding {
  Ref<GameObject> target;
  std::string component;
  std::string operation;
};

class Button : public Component {
 public:
  // Authored.
  bool interactable = true;
  std::vector<ButtonBinding> onClick;
  Vec4 pressedTint{0.8f, 0.8f, 0.8f, 1.0f};  // drawn while held
  Vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.6f};  // drawn while not interactable

  // Runs the bindings if the button is interactable and active; returns
  // whether it did.
  bool Click();
  bool pressed() const { return pressed_; }
  void SetPressed(bool p) { pressed_ = p; }

  // A scene with buttons routes presses to them, windowed or scripted.
  void Awake() override;

 private:
  bool pressed_ = false;
};

// Reads {"target": {"ref": id}, "component": "SettingsUI", "operation": "SoundButton"}.
template <>
struct FieldCodec<ButtonBinding> {
  static constexpr const char* kind = "binding";
  static void Read(ButtonBinding& v, const Json& j, ReferenceContext& ctx);
  static void Write(const ButtonBinding& v, Json& out, const ReferenceContext& ctx);
};

}  // namespace engine
