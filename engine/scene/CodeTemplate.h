// CodeTemplate: a template whose objects a function builds (tests, benchmarks
// and game code that make objects without a file).
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Template.h"

namespace engine {

class CodeTemplate final : public Template {
 public:
  using Builder = std::function<GameObject*(Scene&, Transform*)>;
  CodeTemplate(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
  const std::string& name() const override { return name_; }
  GameObject* Build(Scene& scene, Transform* parent) const override { return builder_(scene, parent); }

 private:
  std::string name_;
  Builder builder_;
};

}  // namespace engine
