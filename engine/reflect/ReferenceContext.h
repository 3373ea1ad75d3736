// ReferenceContext: resolves the references a field names (objects,
// components, assets) while a level or template is read, and names them
// again when one is written. The level loader provides the real one; while a
// file is only being checked, resolving returns null after checking.
#pragma once
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/assets/Json.h"
#include "engine/reflect/FieldError.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Component;

// What a component reference asks for: a component of some type T.
struct ComponentQuery {
  const std::type_info& type;
  // The first component on the object that is a T.
  Component* (*find)(GameObject& object);
  // Whether a registered type is a T; given that type's pointer thrower
  // (ComponentType::throwPointer), so that it works from type data alone.
  bool (*accepts)(void (*throwPointer)());
  // Whether a live component is a T.
  bool (*is)(Component& component);
};

template <class T>
ComponentQuery QueryFor() {
  return ComponentQuery{
      typeid(T),
      [](GameObject& o) -> Component* { return o.GetComponent<T>(); },
      [](void (*throwPointer)()) {
        try {
          throwPointer();
        } catch (T*) {
          return true;
        } catch (...) {
        }
        return false;
      },
      [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }};
}

class ReferenceContext {
 public:
  virtual ~ReferenceContext() = default;
  // Returns the object with the given level id, or throws FieldError.
  virtual GameObject* ResolveObject(const Json& value) = 0;
  // {"ref": id} is the first component of the query's type on that object;
  // {"ref": id, "component": "Type"} the first of that registered type.
  // Throws FieldError when there is none.
  virtual Component* ResolveComponent(const Json& value, const ComponentQuery& query);
  // An asset of the kind registered for typeKey (AssetTypeKey<T>()); throws FieldError.
  virtual std::shared_ptr<const void> ResolveAsset(const Json& value, const void* typeKey);
  // The registered name of the query's type, for messages; a base that is
  // not registered itself is named by the registered types that are one.
  virtual std::string ComponentName(const ComponentQuery& query) const;
  // How a reference is written in a dump: {"ref": id or name}, or null.
  virtual Json WriteObject(const GameObject* object) const;
  // How an asset is written in a dump: the reference it was loaded by, or null.
  virtual Json WriteAsset(const void* asset) const;
};

}  // namespace engine
