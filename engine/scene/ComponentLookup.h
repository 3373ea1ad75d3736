// ComponentLookup<T>: an object's GetComponent<T>() for code that asks for it
// every frame, remembered. Components only ever join an object at the end of
// its list, so the first match stays the first while it is alive and not
// destroyed; once it is not, the object is searched again, as GetComponent
// does.
#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

template <class T>
class ComponentLookup {
 public:
  T* Get(const GameObject& object) {
    Component* found = found_.Get();
    if (found && !found->destroyed() && &object == object_) return typed_;
    Find(object);
    return typed_;
  }

 private:
  void Find(const GameObject& object) {
    found_ = nullptr;
    typed_ = nullptr;
    object_ = &object;
    for (auto& owned : object.components()) {
      Component* c = owned.get();
      if (c->destroyed()) continue;
      if (T* t = dynamic_cast<T*>(c)) {
        found_ = c;
        typed_ = t;
        return;
      }
    }
  }

  Ref<Component> found_;
  T* typed_ = nullptr;
  const GameObject* object_ = nullptr;
};

}  // namespace engine
