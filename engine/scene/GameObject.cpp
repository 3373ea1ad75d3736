#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  scene_.ComponentAttached(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}


void GameObject::RefreshActiveInHierarchy() {
  // Set every flag of the subtree first, so hooks see a consistent hierarchy.
  std::vector<GameObject*> changed;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    Transform* p = o->transform_.parent();
    bool now = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    changed.push_back(o);
    auto& kids = o->transform_.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* o : changed) scene_.ActivationChanged(*o, o->activeInHierarchy_);
}

}  // namespace engine
