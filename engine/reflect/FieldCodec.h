// FieldCodec<T>: how a field of type T is read from and written to JSON.
// Read throws FieldError with a short message ("expected a number"); the
// loader adds the file, object, component and field to it. Write sets `out`
// to the value's form in a level file.
//
// This header sees only the declaration of Json: the codecs of single values
// and the few JSON operations the templates need are compiled once, in
// FieldCodec.cpp, so a component that registers its fields never compiles the
// JSON library.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetTypeKey.h"
#include "engine/assets/Json.h"
#include "engine/math/Math.h"
#include "engine/reflect/FieldError.h"
#include "engine/reflect/ReferenceContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

// Enumerations read and write their member names. Specialise EnumNames<T>
// with the names in value order (see BOTFORGE_ENUM_NAMES).
template <class T>
struct EnumNames;

#define BOTFORGE_ENUM_NAMES(Type, ...)                                         \
  template <>                                                                  \
  struct engine::EnumNames<Type> {                                             \
    static const std::vector<std::string>& Names() {                           \
      static const std::vector<std::string> names{__VA_ARGS__};                \
      return names;                                                            \
    }                                                                          \
  }

template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::Names())>> : std::true_type {};

template <class T, class = void>
struct FieldCodec;

// Plain records: a struct with a static BotforgeFields() listing its members
// (see BOTFORGE_FIELDS in ComponentRegistry.h) reads as a JSON object.
template <class T, class = void>
struct IsRecord : std::false_type {};

namespace detail {
// The JSON operations the codec templates are built from.
bool JsonIsNull(const Json& j);
bool JsonIsArray(const Json& j);
bool JsonIsObject(const Json& j);
size_t JsonSize(const Json& j);
const Json& JsonAt(const Json& j, size_t i);
void JsonMakeArray(Json& out);
Json& JsonAppend(Json& array);
void JsonMakeObject(Json& out);
Json& JsonMember(Json& object, const char* name);
void JsonForEachMember(const Json& j, const std::function<void(const std::string& key, const Json& value)>& visit);

// Integers of any width; a value the field cannot hold is refused, not wrapped.
int64_t ReadSigned(const Json& j, int64_t lowest, int64_t highest);
uint64_t ReadUnsigned(const Json& j, uint64_t highest);
void WriteSigned(int64_t v, Json& out);
void WriteUnsigned(uint64_t v, Json& out);

size_t ReadEnumIndex(const Json& j, const std::vector<std::string>& names);
void WriteEnum(size_t index, int value, const std::vector<std::string>& names, Json& out);

void WriteObjectReference(const GameObject* object, Json& out, const ReferenceContext& ctx);
void WriteAssetReference(const void* asset, Json& out, const ReferenceContext& ctx);
}  // namespace detail

// Single values: compiled in FieldCodec.cpp.
#define BOTFORGE_VALUE_CODEC(Type, Kind)                                    \
  template <>                                                               \
  struct FieldCodec<Type> {                                                 \
    static constexpr const char* kind = Kind;                               \
    static void Read(Type& v, const Json& j, ReferenceContext& ctx);        \
    static void Write(const Type& v, Json& out, const ReferenceContext& ctx); \
  }

BOTFORGE_VALUE_CODEC(float, "float");
BOTFORGE_VALUE_CODEC(double, "float");
BOTFORGE_VALUE_CODEC(bool, "bool");
BOTFORGE_VALUE_CODEC(std::string, "string");
BOTFORGE_VALUE_CODEC(Vec2, "vector2");
BOTFORGE_VALUE_CODEC(Vec3, "vector3");
// Colours and 4-vectors: [r, g, b, a].
BOTFORGE_VALUE_CODEC(Vec4, "vector4");
// Rotations are authored as Euler angles in degrees.
BOTFORGE_VALUE_CODEC(Quat, "rotation");
// A reference to a scene object: {"ref": "<id>"} (or null).
BOTFORGE_VALUE_CODEC(Ref<GameObject>, "object");
#undef BOTFORGE_VALUE_CODEC

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kind = "int";
  static void Read(T& v, const Json& j, ReferenceContext&) {
    if constexpr (std::is_signed_v<T>)
      v = static_cast<T>(detail::ReadSigned(j, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
    else
      v = static_cast<T>(detail::ReadUnsigned(j, std::numeric_limits<T>::max()));
  }
  static void Write(const T& v, Json& out, const ReferenceContext&) {
    if constexpr (std::is_signed_v<T>)
      detail::WriteSigned(v, out);
    else
      detail::WriteUnsigned(v, out);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T> && HasEnumNames<T>::value>> {
  static constexpr const char* kind = "enum";
  static void Read(T& v, const Json& j, ReferenceContext&) {
    v = static_cast<T>(detail::ReadEnumIndex(j, EnumNames<T>::Names()));
  }
  static void Write(const T& v, Json& out, const ReferenceContext&) {
    detail::WriteEnum(static_cast<size_t>(v), static_cast<int>(v), EnumNames<T>::Names(), out);
  }
};

namespace detail {
// Reads item i of a list, naming the index in a refusal.
template <class T>
void ReadItem(T& item, const Json& list, size_t i, ReferenceContext& ctx) {
  try {
    FieldCodec<T>::Read(item, JsonAt(list, i), ctx);
  } catch (const FieldError& e) {
    throw FieldError("[" + std::to_string(i) + "]: " + e.what());
  }
}
// A list of flags hands out proxies, not bools.
inline void ReadItem(std::vector<bool>::reference item, const Json& list, size_t i, ReferenceContext& ctx) {
  bool flag = false;
  ReadItem(flag, list, i, ctx);
  item = flag;
}
template <class List>
void WriteItems(const List& items, Json& out, const ReferenceContext& ctx) {
  JsonMakeArray(out);
  for (const auto& item : items) FieldCodec<typename List::value_type>::Write(item, JsonAppend(out), ctx);
}
}  // namespace detail

// Lists of any allocator: effects made in numbers keep theirs in the small-block pool.
template <class T, class Allocator>
struct FieldCodec<std::vector<T, Allocator>> {
  static constexpr const char* kind = "list";
  static void Read(std::vector<T, Allocator>& v, const Json& j, ReferenceContext& ctx) {
    if (!detail::JsonIsArray(j)) throw FieldError("expected a list");
    std::vector<T, Allocator> out(detail::JsonSize(j));
    for (size_t i = 0; i < out.size(); ++i) detail::ReadItem(out[i], j, i, ctx);
    v = std::move(out);
  }
  static void Write(const std::vector<T, Allocator>& v, Json& out, const ReferenceContext& ctx) {
    detail::WriteItems(v, out, ctx);
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static constexpr const char* kind = "array";
  static void Read(std::array<T, N>& v, const Json& j, ReferenceContext& ctx) {
    if (!detail::JsonIsArray(j) || detail::JsonSize(j) != N)
      throw FieldError("expected a list of " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) detail::ReadItem(v[i], j, i, ctx);
  }
  static void Write(const std::array<T, N>& v, Json& out, const ReferenceContext& ctx) {
    detail::WriteItems(v, out, ctx);
  }
};

// A reference to a component: {"ref": "<id>"} takes the first component of
// the field's type on that object; "component": "Type" picks a type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kind = "component";
  static void Read(Ref<T>& v, const Json& j, ReferenceContext& ctx) {
    if (detail::JsonIsNull(j)) {
      v = nullptr;
      return;
    }
    static const ComponentQuery query = QueryFor<T>();
    v = dynamic_cast<T*>(ctx.ResolveComponent(j, query));
  }
  static void Write(const Ref<T>& v, Json& out, const ReferenceContext& ctx) {
    T* c = v.Get();
    detail::WriteObjectReference(c ? &c->gameObject() : nullptr, out, ctx);
  }
};

// An asset: a name, a path under content/, or an inline object (see
// AssetLibrary.h). Shared assets that may change at run time (materials) are
// held without const; the library keys both forms by the same type.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  using Asset = std::remove_const_t<T>;
  static constexpr const char* kind = "asset";
  static void Read(std::shared_ptr<T>& v, const Json& j, ReferenceContext& ctx) {
    if (detail::JsonIsNull(j)) {
      v = nullptr;
      return;
    }
    v = std::const_pointer_cast<Asset>(std::static_pointer_cast<const Asset>(ctx.ResolveAsset(j, AssetTypeKey<Asset>())));
  }
  static void Write(const std::shared_ptr<T>& v, Json& out, const ReferenceContext& ctx) {
    detail::WriteAssetReference(v.get(), out, ctx);
  }
};

}  // namespace engine
