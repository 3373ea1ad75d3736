// LevelCheck: checks that no single field can make on its own: values that
// only make sense together, and what a component needs of other objects in
// the level. A component type registers its check once, in its own source:
//
//   static void CheckPools(const engine::CheckedComponent& pools, engine::LevelCheckContext& level);
//   BOTFORGE_REGISTER_LEVEL_CHECK(GyroPoolManager, CheckPools);
//
// The reader runs them on a level whose fields all read clean, over every
// component of the level, template instances included, each with the field
// values in effect (the template's, then what the level changes). Errors
// refuse the level like any other problem; warnings are printed by --check
// and load nothing less.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/LevelProblem.h"
#include "engine/level/JsonLines.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/reflect/JsonView.h"

namespace engine {

class LevelDocument;

struct CheckedComponent {
  const ComponentType* type = nullptr;
  std::string object;  // as problems name it: "buildingNear", "buildingNear/guardL"
  JsonPath path;  // where the level authors the object, for the line

  // The authored "fields" objects in the order they apply (the template's
  // first, then what placing files change); most components are never
  // looked at, so their values are not copied.
  std::vector<const Json*> layers;
  // The field values in effect, an object laid together from the layers the
  // first time they are asked for.
  JsonView fields() const;

 private:
  mutable std::shared_ptr<const Json> filled_;
};

class LevelCheckContext {
 public:
  explicit LevelCheckContext(const LevelDocument& level);

  // Every component of the registered type, in file order.
  std::vector<const CheckedComponent*> Components(std::string_view typeName) const;
  // The template a template-field value names; null when it names none.
  const LevelDocument* Template(const Json& reference) const;
  // Whether any object of the template (nested templates too) has a component that is a T.
  bool TemplateHas(const LevelDocument& tmpl, const ComponentQuery& query) const;

  void Error(const CheckedComponent& at, std::string field, std::string message);
  void Warning(const CheckedComponent& at, std::string field, std::string message);

  struct Finding {
    LevelProblem problem;
    JsonPath path;
    bool warning = false;
  };
  const std::vector<Finding>& findings() const { return findings_; }
  // Every component.
  const std::vector<CheckedComponent>& all() const { return components_; }

 private:
  const LevelDocument& level_;
  std::vector<CheckedComponent> components_;
  std::vector<Finding> findings_;
};

using LevelCheck = void (*)(const CheckedComponent& component, LevelCheckContext& level);

class LevelChecks {
 public:
  static bool Register(std::string componentType, LevelCheck check);
  // Runs every registered check on the level; the findings carry their paths.
  static std::vector<LevelCheckContext::Finding> Run(const LevelDocument& level);
};

// How problems name object i of a document: its id, else its name, else "#i".
std::string ObjectLabel(const LevelDocument& doc, size_t index);

#define BOTFORGE_REGISTER_LEVEL_CHECK(Type, function) \
  [[maybe_unused]] static const bool botforge_level_check_##Type = ::engine::LevelChecks::Register(#Type, function)

}  // namespace engine
