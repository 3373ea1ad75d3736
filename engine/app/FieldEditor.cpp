/*
 * Edits a component through JSON: each field is written out by its codec, shown in a widget chosen
 * by the value's JSON kind, and read back only when the widget reports a change. The fields' C++
 * types are not known here, so a new codec that yields a kind already handled needs no change.
 * Values of other kinds appear as text.
 */
#include "engine/app/FieldEditor.h"

#include <imgui.h>

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Fields are shown through the registry's codecs; references print by name
// and are not edited here.
class InspectorContext : public ReferenceContext {
 public:
  // Throwing FieldError makes a codec that looks up an object fail like a bad value, and Draw
  // drops that edit.
  GameObject* ResolveObject(const Json&) override { throw FieldError("references are not edited in the inspector"); }
};

bool EditScalar(const std::string& label, Json& value) {
  if (value.is_boolean()) {
    bool b = value.get<bool>();
    if (ImGui::Checkbox(label.c_str(), &b)) {
      value = b;
      return true;
    }
    return false;
  }
  // Tested apart from floats so that a whole-number field is given back an integer.
  if (value.is_number_integer()) {
    int i = value.get<int>();
    if (ImGui::DragInt(label.c_str(), &i)) {
      value = i;
      return true;
    }
    return false;
  }
  if (value.is_number_float()) {
    float f = value.get<float>();
    if (ImGui::DragFloat(label.c_str(), &f, 0.01f)) {
      value = f;
      return true;
    }
    return false;
  }
  if (value.is_array() && value.size() >= 2 && value.size() <= 4) {
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < value.size(); ++i) {
      // One element that is not a number turns the whole array into a line of text.
      if (!value[i].is_number()) {
        ImGui::Text("%s: %s", label.c_str(), value.dump().c_str());
        return false;
      }
      v[i] = value[i].get<float>();
    }
    bool changed = value.size() == 2   ? ImGui::DragFloat2(label.c_str(), v, 0.01f)
                   : value.size() == 3 ? ImGui::DragFloat3(label.c_str(), v, 0.01f)
                                       : ImGui::DragFloat4(label.c_str(), v, 0.01f);
    if (changed)
      for (size_t i = 0; i < value.size(); ++i) value[i] = v[i];
    return changed;
  }
  std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  // A text of 130 characters becomes its first 117 and three dots, 120 in all.
  if (text.size() > 120) text = text.substr(0, 117) + "...";
  ImGui::TextWrapped("%s: %s", label.c_str(), text.c_str());
  return false;
}

}  // namespace

void FieldEditor::Draw(Component& component, const ComponentType& type) {
  InspectorContext context;
  for (const FieldInfo& field : type.fields) {
    Json value;
    field.write(component, value, context);
    if (EditScalar(field.name, value)) {
      try {
        field.read(component, value, context);
      } catch (const FieldError&) {
        // An edit the field refuses is dropped.
      }
    }
  }
}

}  // namespace engine
