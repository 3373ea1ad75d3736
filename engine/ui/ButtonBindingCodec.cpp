// How a button's click binding reads from and writes to level files.
#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"

namespace engine {

// Fills a local binding and moves it into v at the very end, so a FieldError leaves v as it was.
void FieldCodec<ButtonBinding>::Read(ButtonBinding& v, const Json& j, ReferenceContext& ctx) {
  if (!j.is_object()) throw FieldError("expected {\"target\": {\"ref\": id}, \"component\": type, \"operation\": name}");
  // A misspelled key is refused by name; a mistyped "target" would otherwise look like a missing
  // one.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "operation")
      throw FieldError("unknown field \"" + it.key() + "\" (expected target, component, operation)");
  // contains comes first because reading an absent key of a const Json with [] is undefined.
  if (!j.contains("component") || !j["component"].is_string()) throw FieldError("component: expected a type name");
  if (!j.contains("operation") || !j["operation"].is_string()) throw FieldError("operation: expected an operation name");
  ButtonBinding b;
  b.component = j["component"].get<std::string>();
  b.operation = j["operation"].get<std::string>();
  const ComponentType* type = ComponentRegistry::Instance().Find(b.component);
  if (!type) throw FieldError("component: unknown component type \"" + b.component + "\"");
  if (!type->FindOperation(b.operation)) {
    std::string known;
    // Lists the valid choices, joined as "Open, Close", for whoever edits the level.
    for (auto& op : type->operations) known += (known.empty() ? "" : ", ") + op.name;
    throw FieldError("operation: " + b.component + " has no operation \"" + b.operation + "\"" +
                     (known.empty() ? std::string(" (it has none)") : " (it has: " + known + ")"));
  }
  try {
    // A missing target is passed on as null, so the reference codec decides what that means. Its
    // errors get the field's name in front.
    FieldCodec<Ref<GameObject>>::Read(b.target, j.contains("target") ? j["target"] : Json(), ctx);
  } catch (const FieldError& e) {
    throw FieldError(std::string("target: ") + e.what());
  }
  v = std::move(b);
}

void FieldCodec<ButtonBinding>::Write(const ButtonBinding& v, Json& out, const ReferenceContext& ctx) {
  // This assignment replaces the whole value, so it must come before the target is added to the
  // object.
  out = Json{{"component", v.component}, {"operation", v.operation}};
  FieldCodec<Ref<GameObject>>::Write(v.target, out["target"], ctx);
}

}  // namespace engine
