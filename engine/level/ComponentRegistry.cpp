/*
 * Keeps component types findable by name and by C++ type, and turns references in level data into
 * live components and assets, or back into JSON. Registration fills two indexes, which lookups,
 * operation calls and messages then read. A component reference first gets its object from the
 * derived context and then picks a component on it. What cannot be resolved is thrown as
 * FieldError, so that the caller can add where it happened.
 */
#include "engine/level/ComponentRegistry.h"

#include "engine/level/AssetLibrary.h"

#include <cstdio>
#include <cxxabi.h>

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operationName) const {
  for (auto& o : operations)
    if (o.name == operationName) return &o;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type) {
  if (byName_.count(type.name)) {
    std::fprintf(stderr, "engine: component type %s registered twice\n", type.name.c_str());
    std::abort();
  }
  auto owned = std::make_unique<ComponentType>(std::move(type));
  // byName_ owns the type and byType_ only borrows it, so the raw pointer is stored before
  // ownership moves. The name is still readable as the key below, since std::move by itself does
  // not empty the pointer.
  byType_[owned->type] = owned.get();
  byName_[owned->name] = std::move(owned);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
  std::vector<const ComponentType*> out;
  for (auto& [name, type] : byName_) out.push_back(type.get());
  return out;
}

bool InvokeOperation(Component& component, std::string_view operation) {
  const ComponentType* type = ComponentRegistry::Instance().TypeOf(component);
  const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
  if (!op) return false;
  op->call(component);
  return true;
}

static std::string Demangle(const char* mangled) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // The text is copied before the buffer is freed. If demangling fails, the mangled name is used,
  // and freeing null does nothing.
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  return out;
}

std::string ComponentTypeName(const Component& component) {
  if (const ComponentType* t = ComponentRegistry::Instance().TypeOf(component)) return t->name;
  return Demangle(typeid(component).name());
}

std::string ReferenceContext::ComponentName(const std::type_info& type) const {
  if (const ComponentType* t = ComponentRegistry::Instance().Find(std::type_index(type))) return t->name;
  return Demangle(type.name());
}

Component* ReferenceContext::ResolveComponent(const Json& value, const ComponentQuery& query) {
  // This has to come first: it refuses malformed references, and value() below would throw a JSON
  // error on anything but an object. A null object means only checking is going on, so the
  // component part is skipped.
  GameObject* object = ResolveObject(value);
  if (!object) return nullptr;
  std::string id = value.value("ref", std::string());
  auto named = value.find("component");
  if (named == value.end()) {
    if (Component* c = query.find(*object)) return c;
    throw FieldError("object \"" + id + "\" has no " + ComponentName(query.type));
  }
  if (!named->is_string()) throw FieldError("\"component\" must be a component type name");
  const ComponentType* type = ComponentRegistry::Instance().Find(named->get<std::string>());
  if (!type) throw FieldError("unknown component type \"" + named->get<std::string>() + "\"");
  if (!type->Is(query)) throw FieldError(type->name + " is not a " + ComponentName(query.type));
  // The match is on the exact type, so a component derived from the named type is passed over, and
  // so are destroyed ones.
  for (auto& c : object->components())
    if (!c->destroyed() && std::type_index(typeid(*c)) == type->type) return c.get();
  throw FieldError("object \"" + id + "\" has no " + type->name);
}

std::shared_ptr<const void> ReferenceContext::ResolveAsset(const Json& value, const void* typeKey) {
  AssetLibrary& library = AssetLibrary::Instance();
  const AssetLibrary::Kind* kind = library.FindKind(typeKey);
  if (!kind) throw FieldError("no asset kind is registered for this field");
  try {
    // Names are looked up under the library's own content root here; a context with a root of its
    // own has to override this method.
    return library.Load(*kind, value, library.content());
  } catch (const AssetError& e) {
    throw FieldError(e.what());
  }
}

Json ReferenceContext::WriteAsset(const void* asset) const {
  return asset ? AssetLibrary::Instance().ReferenceOf(asset) : Json(nullptr);
}

Json ReferenceContext::WriteObject(const GameObject* object) const {
  if (!object) return nullptr;
  // An object without a level id is written by its name, which need not be unique.
  return Json{{"ref", object->levelId().empty() ? object->name() : object->levelId()}};
}

}  // namespace engine
