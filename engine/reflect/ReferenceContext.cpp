/*
 * Default resolution of component and asset references, built on the object lookup that a subclass
 * supplies. A component reference first resolves its object, then searches it by the query or by a
 * named registered type. Assets go through the AssetLibrary, and failures it reports are passed on
 * as FieldError.
 */
#include "engine/reflect/ReferenceContext.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/reflect/ComponentRegistry.h"

namespace engine {

std::string ReferenceContext::ComponentName(const ComponentQuery& query) const {
  const ComponentRegistry& registry = ComponentRegistry::Instance();
  if (registry.Find(std::type_index(query.type))) return RegisteredTypeName(query.type);
  std::string names;
  // An unregistered base is described by the registered types that satisfy the query, joined as "A
  // or B". If there are none, the query's own type name is used.
  for (const ComponentType* type : registry.All())
    if (type->Is(query)) names += (names.empty() ? "" : " or ") + type->name;
  return names.empty() ? RegisteredTypeName(query.type) : names;
}

Component* ReferenceContext::ResolveComponent(const Json& value, const ComponentQuery& query) {
  GameObject* object = ResolveObject(value);
  // A null object ends the lookup without an error, before the "component" entry is examined.
  if (!object) return nullptr;
  std::string id = value.value("ref", std::string());
  auto named = value.find("component");
  if (named == value.end()) {
    if (Component* c = query.find(*object)) return c;
    throw FieldError("object \"" + id + "\" has no " + ComponentName(query));
  }
  if (!named->is_string()) throw FieldError("\"component\" must be a component type name");
  const ComponentType* type = ComponentRegistry::Instance().Find(named->get<std::string>());
  if (!type) throw FieldError("unknown component type \"" + named->get<std::string>() + "\"");
  // Checked before the search, so a type that does not fit the field is reported by name; the
  // codec's dynamic_cast alone would turn it into a silent null.
  if (!type->Is(query)) throw FieldError(type->name + " is not a " + ComponentName(query));
  for (auto& c : object->components()) {
    Component& candidate = *c;
    // Compares the exact dynamic type, so a component derived from the named type does not match,
    // unlike the search by query.
    if (!candidate.destroyed() && std::type_index(typeid(candidate)) == type->type) return &candidate;
  }
  throw FieldError("object \"" + id + "\" has no " + type->name);
}

std::shared_ptr<const void> ReferenceContext::ResolveAsset(const Json& value, const void* typeKey) {
  AssetLibrary& library = AssetLibrary::Instance();
  const AssetLibrary::Kind* kind = library.FindKind(typeKey);
  if (!kind) throw FieldError("no asset kind is registered for this field");
  try {
    return library.Load(*kind, value, library.content());
  } catch (const AssetError& e) {
    // Rethrown as FieldError because that is what ReadItem catches to put the list index in front
    // of the message.
    throw FieldError(e.what());
  }
}

Json ReferenceContext::WriteAsset(const void* asset) const {
  return asset ? AssetLibrary::Instance().ReferenceOf(asset) : Json(nullptr);
}

Json ReferenceContext::WriteObject(const GameObject* object) const {
  if (!object) return nullptr;
  return Json{{"ref", object->IdInScene()}};
}

}  // namespace engine
