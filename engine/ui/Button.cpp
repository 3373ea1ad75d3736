/*
 * Turns a click into calls on other objects' components. Click looks up each binding's target and
 * component type by name at that moment, then invokes the named operation.
 */
#include "engine/ui/Button.h"

#include <cstdio>

#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Takes the first match in component order; the name must match exactly, and destroyed components
// don't count.
Component* FindByTypeName(GameObject& target, const std::string& typeName) {
  for (auto& c : target.components())
    if (!c->destroyed() && ComponentTypeName(*c) == typeName) return c.get();
  return nullptr;
}

}  // namespace

void Button::Awake() { scene().RequireSystem<UiSystem>(); }

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A binding may destroy this button or change its list.
  const std::vector<ButtonBinding> bindings = onClick;
  // Copied as well, since the message below may be printed after a binding has destroyed this
  // object.
  const std::string name = gameObject().name();
  Trace::Event("button_pressed", {{"object", gameObject().IdInScene()}});
  for (const ButtonBinding& b : bindings) {
    GameObject* target = b.target.Get();
    // Checked for each binding in turn, because an earlier one may have destroyed this target.
    if (!target || target->destroyed()) continue;
    Component* c = FindByTypeName(*target, b.component);
    if (!c) {
      std::fprintf(stderr, "engine: button \"%s\": object \"%s\" has no %s\n", name.c_str(), target->name().c_str(),
                   b.component.c_str());
      continue;
    }
    InvokeOperation(*c, b.operation);
  }
  // True even if every binding was skipped.
  return true;
}

BOTFORGE_REGISTER_COMPONENT(Button, Field("interactable", &Button::interactable), Field("onClick", &Button::onClick),
                            Field("pressedTint", &Button::pressedTint), Field("disabledTint", &Button::disabledTint));

}  // namespace engine
