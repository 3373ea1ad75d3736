// FieldCodec<T>: how a field of type T is read from and written to JSON.
// Read throws FieldError with a short message ("expected a number"); the
// loader adds the file, object, component and field to it.
#pragma once
#include <array>
#include <limits>
#include <utility>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Euler.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Component;

using Json = nlohmann::json;

struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Identity of an asset type that works for incomplete types (asset fields are
// declared against forward-declared classes).
template <class T>
const void* AssetTypeKey() {
  static const char key = 0;
  return &key;
}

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

// Resolves references while a level or template is read, and names objects
// and assets when one is written. The level loader provides the real one;
// while a file is only being checked, resolving returns null after checking.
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
  // The registered name of a component type, for messages.
  virtual std::string ComponentName(const std::type_info& type) const;
  // How a reference is written in a dump: {"ref": id or name}, or null.
  virtual Json WriteObject(const GameObject* object) const;
  // How an asset is written in a dump: the reference it was loaded by, or null.
  virtual Json WriteAsset(const void* asset) const;
};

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

// Plain records: a struct with a static Fields(visitor) template listing its
// members (see BOTFORGE_RECORD in ComponentRegistry.h) reads as a JSON object.
template <class T, class = void>
struct IsRecord : std::false_type {};

namespace detail {
inline void ExpectNumber(const Json& j) {
  if (!j.is_number()) throw FieldError("expected a number");
}
inline float ReadFloatComponent(const Json& j) {
  ExpectNumber(j);
  float v = j.get<float>();
  if (!std::isfinite(v)) throw FieldError("number out of range");
  return v;
}
template <int N>
std::array<float, N> ReadFloats(const Json& j) {
  if (!j.is_array() || j.size() != N)
    throw FieldError("expected an array of " + std::to_string(N) + " numbers");
  std::array<float, N> out{};
  for (int i = 0; i < N; ++i) out[static_cast<size_t>(i)] = ReadFloatComponent(j[static_cast<size_t>(i)]);
  return out;
}
}  // namespace detail

template <>
struct FieldCodec<float> {
  static constexpr const char* kind = "float";
  static void Read(float& v, const Json& j, ReferenceContext&) { v = detail::ReadFloatComponent(j); }
  static Json Write(const float& v, const ReferenceContext&) { return v; }
};

template <>
struct FieldCodec<double> {
  static constexpr const char* kind = "float";
  static void Read(double& v, const Json& j, ReferenceContext&) {
    detail::ExpectNumber(j);
    v = j.get<double>();
  }
  static Json Write(const double& v, const ReferenceContext&) { return v; }
};

// Integers of any width; a value the field cannot hold is refused, not wrapped.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kind = "int";
  static void Read(T& v, const Json& j, ReferenceContext&) {
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                                       : std::in_range<T>(j.get<int64_t>());
    if (!fits) throw FieldError("integer out of range");
    v = j.get<T>();
  }
  static Json Write(const T& v, const ReferenceContext&) { return v; }
};

template <>
struct FieldCodec<bool> {
  static constexpr const char* kind = "bool";
  static void Read(bool& v, const Json& j, ReferenceContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    v = j.get<bool>();
  }
  static Json Write(const bool& v, const ReferenceContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kind = "string";
  static void Read(std::string& v, const Json& j, ReferenceContext&) {
    if (!j.is_string()) throw FieldError("expected a string");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, const ReferenceContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* kind = "vector2";
  static void Read(Vec2& v, const Json& j, ReferenceContext&) {
    auto a = detail::ReadFloats<2>(j);
    v = {a[0], a[1]};
  }
  static Json Write(const Vec2& v, const ReferenceContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr const char* kind = "vector3";
  static void Read(Vec3& v, const Json& j, ReferenceContext&) {
    auto a = detail::ReadFloats<3>(j);
    v = {a[0], a[1], a[2]};
  }
  static Json Write(const Vec3& v, const ReferenceContext&) { return Json::array({v.x, v.y, v.z}); }
};

// Colours and 4-vectors: [r, g, b, a].
template <>
struct FieldCodec<Vec4> {
  static constexpr const char* kind = "vector4";
  static void Read(Vec4& v, const Json& j, ReferenceContext&) {
    auto a = detail::ReadFloats<4>(j);
    v = {a[0], a[1], a[2], a[3]};
  }
  static Json Write(const Vec4& v, const ReferenceContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static constexpr const char* kind = "rotation";
  static void Read(Quat& v, const Json& j, ReferenceContext&) {
    auto a = detail::ReadFloats<3>(j);
    v = EulerToQuat({a[0], a[1], a[2]});
  }
  static Json Write(const Quat& v, const ReferenceContext&) {
    Vec3 e = QuatToEuler(v);
    return Json::array({e.x, e.y, e.z});
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T> && HasEnumNames<T>::value>> {
  static constexpr const char* kind = "enum";
  static void Read(T& v, const Json& j, ReferenceContext&) {
    const auto& names = EnumNames<T>::Names();
    if (!j.is_string()) throw FieldError("expected one of " + Choices(names));
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == j.get<std::string>()) {
        v = static_cast<T>(i);
        return;
      }
    throw FieldError("unknown value \"" + j.get<std::string>() + "\", expected one of " + Choices(names));
  }
  static Json Write(const T& v, const ReferenceContext&) {
    const auto& names = EnumNames<T>::Names();
    auto i = static_cast<size_t>(v);
    return i < names.size() ? Json(names[i]) : Json(static_cast<int>(v));
  }
  static std::string Choices(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kind = "list";
  static void Read(std::vector<T>& v, const Json& j, ReferenceContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list");
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(out[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<T>& v, const ReferenceContext& ctx) {
    Json out = Json::array();
    for (auto& e : v) out.push_back(FieldCodec<T>::Write(e, ctx));
    return out;
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static constexpr const char* kind = "array";
  static void Read(std::array<T, N>& v, const Json& j, ReferenceContext& ctx) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected a list of " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) {
      try {
        FieldCodec<T>::Read(v[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::array<T, N>& v, const ReferenceContext& ctx) {
    Json out = Json::array();
    for (auto& e : v) out.push_back(FieldCodec<T>::Write(e, ctx));
    return out;
  }
};

// A reference to a scene object: {"ref": "<id>"} (or null).
template <>
struct FieldCodec<Ref<GameObject>> {
  static constexpr const char* kind = "object";
  static void Read(Ref<GameObject>& v, const Json& j, ReferenceContext& ctx) {
    v = j.is_null() ? nullptr : ctx.ResolveObject(j);
  }
  static Json Write(const Ref<GameObject>& v, const ReferenceContext& ctx) { return ctx.WriteObject(v.Get()); }
};

// A reference to a component: {"ref": "<id>"} takes the first component of
// the field's type on that object; "component": "Type" picks a type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kind = "component";
  static void Read(Ref<T>& v, const Json& j, ReferenceContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    static const ComponentQuery query = QueryFor<T>();
    v = dynamic_cast<T*>(ctx.ResolveComponent(j, query));
  }
  static Json Write(const Ref<T>& v, const ReferenceContext& ctx) {
    T* c = v.Get();
    return ctx.WriteObject(c ? &c->gameObject() : nullptr);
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
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    v = std::const_pointer_cast<Asset>(std::static_pointer_cast<const Asset>(ctx.ResolveAsset(j, AssetTypeKey<Asset>())));
  }
  static Json Write(const std::shared_ptr<T>& v, const ReferenceContext& ctx) { return ctx.WriteAsset(v.get()); }
};

}  // namespace engine
