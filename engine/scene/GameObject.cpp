#include "engine/scene/GameObject.h"

#include <deque>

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
  componentHooks_ = 0xff;
  Component& c = *component;
  components_.push_back(std::move(component));
  scene_.ComponentAttached(c);
}

void GameObject::RefreshComponentHooks() {
  componentHooks_ = 0;
  for (auto& c : components_) componentHooks_ |= c->hooks();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}


void GameObject::RefreshActiveInHierarchy() {
  // Scratch lists kept from call to call, so that switching pooled objects on
  // and off allocates nothing. Hooks may switch other objects while the
  // changed list is walked: every nesting depth has its own (a deque keeps
  // the outer ones in place as it grows).
  thread_local std::vector<GameObject*> stack;
  thread_local std::deque<std::vector<GameObject*>> changedByDepth;
  thread_local size_t depth = 0;
  if (changedByDepth.size() <= depth) changedByDepth.emplace_back();
  std::vector<GameObject*>& changed = changedByDepth[depth];
  changed.clear();
  // Set every flag of the subtree first, so hooks see a consistent hierarchy.
  stack.clear();
  stack.push_back(this);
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
  ++depth;
  for (size_t i = 0; i < changed.size(); ++i) scene_.ActivationChanged(*changed[i], changed[i]->activeInHierarchy_);
  --depth;
}

}  // namespace engine
