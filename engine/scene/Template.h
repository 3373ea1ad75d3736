// Template: something the scene can instantiate as a tree of objects
// (prefabs loaded from files, or builders written in code for tests).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Scene;
class Transform;

class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& name() const = 0;
  // Creates the objects and their components under parent; the scene runs
  // their Awake and OnEnable hooks after the whole tree exists.
  virtual GameObject* Build(Scene& scene, Transform* parent) const = 0;
};

// A template written in code.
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

using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace engine
