/*
 * Keeps one ComponentType per registered component and looks it up by name or C++ type, to call
 * operations and name types. byName_ owns the entries and byType_ only points at them; none is
 * ever removed, so returned pointers last as long as the registry.
 */
#include "engine/reflect/ComponentRegistry.h"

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
  // Built on first call, so registrations from other files' static initialisers find it ready in
  // whatever order they run.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type) {
  // Going on would replace the owned entry and leave byType_ pointing at a freed one.
  if (byName_.count(type.name)) {
    std::fprintf(stderr, "engine: component type %s registered twice\n", type.name.c_str());
    std::abort();
  }
  auto owned = std::make_unique<ComponentType>(std::move(type));
  // Must come before the move below, which empties owned.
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
  // Covers both an unregistered type and an unknown operation name.
  if (!op) return false;
  op->call(component);
  return true;
}

static std::string Demangle(const char* mangled) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  // __cxa_demangle allocates its result with malloc; freeing null after a failure does nothing.
  std::free(name);
  return out;
}

std::string RegisteredTypeName(const std::type_info& type) {
  if (const ComponentType* t = ComponentRegistry::Instance().Find(std::type_index(type))) return t->name;
  return Demangle(type.name());
}

// typeid on the reference gives the object's most derived type, not Component.
std::string ComponentTypeName(const Component& component) { return RegisteredTypeName(typeid(component)); }

}  // namespace engine
