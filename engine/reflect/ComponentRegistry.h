// The one description of every component type a level can name: how to make
// it, its authored fields (read from level files, written to dumps, shown in
// the inspector) and the operations that animation events and UI buttons call
// by name. Each component registers once, in its own source file:
//
//   BOTFORGE_REGISTER_COMPONENT(ShowFPS,
//       engine::Field("refresh", &ShowFPS::refresh),
//       engine::Field("m_text", &ShowFPS::m_text),
//       engine::Operation("CloseAnim", &CloseSpawnAnim::CloseAnim));
//
// Plain records nested in fields describe their members in the class:
//
//   struct InputObject {
//     int count = 0;
//     BOTFORGE_FIELDS(InputObject, engine::Field("count", &InputObject::count))
//   };
//
// A record that refuses some values (a negative count) also declares
//   void BotforgeCheck() const;   // throws FieldError("count: must be 0 or more")
// which runs once all its members are read, so loading and --check refuse alike.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/reflect/FieldCodec.h"
#include "engine/scene/Component.h"

namespace engine {

template <class M, class T>
struct FieldSpec {
  const char* name;
  T M::*member;
};
template <class M, class T>
FieldSpec<M, T> Field(const char* name, T M::*member) {
  return {name, member};
}

template <class M>
struct OperationSpec {
  const char* name;
  void (M::*method)();
};
template <class M>
OperationSpec<M> Operation(const char* name, void (M::*method)()) {
  return {name, method};
}

struct FieldInfo {
  std::string name;
  std::string kind;
  std::function<void(Component&, const Json&, ReferenceContext&)> read;
  std::function<void(const Component&, Json& out, const ReferenceContext&)> write;
  // Reads the value into a scratch copy: how a file is checked without
  // building anything. Empty for field types that cannot be made alone.
  std::function<void(const Json&, ReferenceContext&)> check;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Throws a null pointer of the type: lets a check ask "is it a T?" of a
  // type known only by name (see ComponentQuery).
  void (*throwPointer)() = nullptr;

  bool Is(const ComponentQuery& query) const { return throwPointer && query.accepts(throwPointer); }
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  void Add(ComponentType type);
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  const ComponentType* TypeOf(const Component& component) const { return Find(std::type_index(typeid(component))); }
  // Sorted by name.
  std::vector<const ComponentType*> All() const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, const ComponentType*> byType_;
};

// Calls a registered operation on a component; false if it has none of that name.
bool InvokeOperation(Component& component, std::string_view operation);

// The registered name of a component's type (its C++ name if unregistered).
std::string ComponentTypeName(const Component& component);
std::string RegisteredTypeName(const std::type_info& type);

namespace detail {
template <class C, class M, class T>
void AddSpec(ComponentType& type, const FieldSpec<M, T>& spec) {
  static_assert(std::is_base_of_v<M, C>, "field of another class");
  auto member = spec.member;
  type.fields.push_back(FieldInfo{
      spec.name, FieldCodec<T>::kind,
      [member](Component& c, const Json& j, ReferenceContext& ctx) {
        FieldCodec<T>::Read(static_cast<C&>(c).*member, j, ctx);
      },
      [member](const Component& c, Json& out, const ReferenceContext& ctx) {
        FieldCodec<T>::Write(static_cast<const C&>(c).*member, out, ctx);
      },
      nullptr});
  if constexpr (std::is_default_constructible_v<T>)
    type.fields.back().check = [](const Json& j, ReferenceContext& ctx) {
      T scratch{};
      FieldCodec<T>::Read(scratch, j, ctx);
    };
}
template <class C, class M>
void AddSpec(ComponentType& type, const OperationSpec<M>& spec) {
  static_assert(std::is_base_of_v<M, C>, "operation of another class");
  auto method = spec.method;
  type.operations.push_back(OperationInfo{spec.name, [method](Component& c) { (static_cast<C&>(c).*method)(); }});
}
}  // namespace detail

template <class C, class... Specs>
bool RegisterComponent(const char* name, const Specs&... specs) {
  ComponentType type;
  type.name = name;
  type.type = std::type_index(typeid(C));
  type.throwPointer = [] { throw static_cast<C*>(nullptr); };
  if constexpr (std::is_default_constructible_v<C>) type.create = [] { return std::make_unique<C>(); };
  (detail::AddSpec<C>(type, specs), ...);
  ComponentRegistry::Instance().Add(std::move(type));
  return true;
}

#define BOTFORGE_REGISTER_COMPONENT(Type, ...) \
  [[maybe_unused]] static const bool botforge_registered_##Type = ::engine::RegisterComponent<Type>(#Type __VA_OPT__(, ) __VA_ARGS__)

// --- plain records ---

#define BOTFORGE_FIELDS(Type, ...) \
  static auto BotforgeFields() { return std::make_tuple(__VA_ARGS__); }

template <class T>
struct IsRecord<T, std::void_t<decltype(T::BotforgeFields())>> : std::true_type {};

template <class T>
struct FieldCodec<T, std::enable_if_t<IsRecord<T>::value>> {
  static constexpr const char* kind = "record";
  static void Read(T& v, const Json& j, ReferenceContext& ctx) {
    if (!detail::JsonIsObject(j)) throw FieldError("expected an object");
    auto fields = T::BotforgeFields();
    detail::JsonForEachMember(j, [&](const std::string& key, const Json& value) {
      bool known = false;
      std::apply(
          [&](const auto&... spec) {
            (([&] {
               if (known || key != spec.name) return;
               known = true;
               try {
                 FieldCodec<std::remove_cvref_t<decltype(v.*(spec.member))>>::Read(v.*(spec.member), value, ctx);
               } catch (const FieldError& e) {
                 throw FieldError(std::string(spec.name) + ": " + e.what());
               }
             }()),
             ...);
          },
          fields);
      if (!known) throw FieldError("unknown field \"" + key + "\"");
    });
    if constexpr (requires { v.BotforgeCheck(); }) v.BotforgeCheck();
  }
  static void Write(const T& v, Json& out, const ReferenceContext& ctx) {
    detail::JsonMakeObject(out);
    std::apply(
        [&](const auto&... spec) {
          (FieldCodec<std::remove_cvref_t<decltype(v.*(spec.member))>>::Write(
               v.*(spec.member), detail::JsonMember(out, spec.name), ctx),
           ...);
        },
        T::BotforgeFields());
  }
};

}  // namespace engine
