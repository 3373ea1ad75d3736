// GameObject: a named node of the scene with a layer, an active flag, a
// Transform and components. Objects are created and destroyed through Scene.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
struct RecycledCopy;

using ComponentList = SmallBlockVector<std::unique_ptr<Component>>;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Identifier given by the level file (empty for objects made in code).
  const std::string& levelId() const { return levelId_; }
  void SetLevelId(std::string id) { levelId_ = std::move(id); }
  // The level id, else the name and the scene's serial ("Bullet#812"):
  // unique within a scene, as dumps and traces name objects.
  std::string IdInScene() const {
    return levelId_.empty() ? name_ + "#" + std::to_string(serial_) : levelId_;
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return scene_; }
  uint64_t serial() const { return serial_; }
  bool destroyed() const { return destroyRequested_; }
  // Destroy() was called; it takes effect at the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Attaches a component made elsewhere (the level loader builds them by type name).
  Component* AddComponent(std::unique_ptr<Component> component);

  // Look-ups skip components already marked for destruction.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, the object itself first. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // The object itself first, then its ancestors, nearest first.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const ComponentList& components() const { return components_; }
  // Hooks that some component here may still want: the union of their
  // hooks() when last gathered, every bit after a component is added.
  uint8_t componentHooks() const { return componentHooks_; }
  // Gathers the union anew (a caller found no component wanting a hook).
  void RefreshComponentHooks();

 private:
  friend class Scene;
  friend class Transform;
  friend class TemplateRecycler;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy();

  Scene& scene_;
  std::string name_;
  std::string tag_;
  std::string levelId_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool destroyQueued_ = false;
  uint64_t serial_ = 0;
  uint8_t componentHooks_ = 0xff;
  Transform transform_;
  ComponentList components_;
  RecycledCopy* recycled_ = nullptr;  // a copy the scene's recycler may reuse
};

}  // namespace engine
