// Template: something the scene can instantiate as a tree of objects
// (prefabs loaded from files, or builders written in code for tests).
#pragma once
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
  // Every build makes the same objects in the same state (a file's template
  // does; a builder in code may count or vary its builds): a recycler may then
  // make further copies from its first one without building.
  virtual bool buildsAlike() const { return false; }
};

using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace engine
