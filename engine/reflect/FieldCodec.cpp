/*
 * Converts single field values between C++ and JSON, and wraps the few JSON operations that the
 * header's templates call through `detail`. Readers test the JSON kind before taking the value,
 * then the range where one applies. They throw FieldError before assigning the destination, so a
 * refused field keeps its old value. Object references are handed to the ReferenceContext, which
 * turns JSON into a live object and back.
 */
#include "engine/reflect/FieldCodec.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/math/Euler.h"

namespace engine {

namespace detail {

bool JsonIsNull(const Json& j) { return j.is_null(); }
bool JsonIsArray(const Json& j) { return j.is_array(); }
bool JsonIsObject(const Json& j) { return j.is_object(); }
size_t JsonSize(const Json& j) { return j.size(); }
const Json& JsonAt(const Json& j, size_t i) { return j[i]; }
void JsonMakeArray(Json& out) { out = Json::array(); }
// A null value becomes an array here. The returned reference points into the array's storage and
// can dangle after the next append, so WriteItems finishes one item before it appends another.
Json& JsonAppend(Json& array) { return array.emplace_back(); }
void JsonMakeObject(Json& out) { out = Json::object(); }
Json& JsonMember(Json& object, const char* name) { return object[name]; }

void JsonForEachMember(const Json& j, const std::function<void(const std::string& key, const Json& value)>& visit) {
  // Pass an object or null: null has no members and visits nothing, while asking an array iterator
  // for its key throws inside the JSON library.
  for (auto it = j.begin(); it != j.end(); ++it) visit(it.key(), it.value());
}

int64_t ReadSigned(const Json& j, int64_t lowest, int64_t highest) {
  if (!j.is_number_integer()) throw FieldError("expected an integer");
  // Values stored as unsigned are compared as uint64_t first, because one above the int64_t
  // maximum would turn negative if it were read as signed. No lower test is needed, since the
  // value cannot be below zero. For an int8_t field `highest` is 127, so 300 is refused here, not
  // wrapped to 44.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(highest)) throw FieldError("integer out of range");
    return static_cast<int64_t>(u);
  }
  int64_t s = j.get<int64_t>();
  if (s < lowest || s > highest) throw FieldError("integer out of range");
  return s;
}

uint64_t ReadUnsigned(const Json& j, uint64_t highest) {
  if (!j.is_number_integer()) throw FieldError("expected an integer");
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > highest) throw FieldError("integer out of range");
    return u;
  }
  int64_t s = j.get<int64_t>();
  // The sign test has to come first: cast to uint64_t, -1 becomes 18446744073709551615, which
  // would pass as in range for a 64-bit field.
  if (s < 0 || static_cast<uint64_t>(s) > highest) throw FieldError("integer out of range");
  return static_cast<uint64_t>(s);
}

void WriteSigned(int64_t v, Json& out) { out = v; }
void WriteUnsigned(uint64_t v, Json& out) { out = v; }

static std::string Choices(const std::vector<std::string>& names) {
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

size_t ReadEnumIndex(const Json& j, const std::vector<std::string>& names) {
  if (!j.is_string()) throw FieldError("expected one of " + Choices(names));
  const auto& text = j.get_ref<const std::string&>();
  // FieldCodec casts the returned position straight to the enumeration, so the names must follow
  // value order from zero without gaps. If a name is listed twice, the first position wins.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return i;
  throw FieldError("unknown value \"" + text + "\", expected one of " + Choices(names));
}

void WriteEnum(size_t index, int value, const std::vector<std::string>& names, Json& out) {
  // A value without a name is written as its number. A negative value also ends up here: cast to
  // size_t by the caller it is far larger than the list, so -1 is written as -1.
  out = index < names.size() ? Json(names[index]) : Json(value);
}

void WriteObjectReference(const GameObject* object, Json& out, const ReferenceContext& ctx) {
  out = ctx.WriteObject(object);
}

void WriteAssetReference(const void* asset, Json& out, const ReferenceContext& ctx) { out = ctx.WriteAsset(asset); }

static void ExpectNumber(const Json& j) {
  if (!j.is_number()) throw FieldError("expected a number");
}

static float ReadFloatComponent(const Json& j) {
  ExpectNumber(j);
  float v = j.get<float>();
  // Tested after narrowing, since a number can be finite as a double and still not fit a float:
  // 1e39 becomes infinity and is refused.
  if (!std::isfinite(v)) throw FieldError("number out of range");
  return v;
}

template <int N>
static std::array<float, N> ReadFloats(const Json& j) {
  // The length must match exactly; neither missing nor extra components are tolerated. The
  // components are collected in a local array, so a bad third number leaves the caller's vector
  // untouched.
  if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
  std::array<float, N> out{};
  for (int i = 0; i < N; ++i) out[static_cast<size_t>(i)] = ReadFloatComponent(j[static_cast<size_t>(i)]);
  return out;
}

}  // namespace detail

void FieldCodec<float>::Read(float& v, const Json& j, ReferenceContext&) { v = detail::ReadFloatComponent(j); }
// JSON floats are held as doubles, so the float is widened and the dump shows its exact neighbour:
// 0.1f comes out as 0.10000000149011612.
void FieldCodec<float>::Write(const float& v, Json& out, const ReferenceContext&) { out = v; }

void FieldCodec<double>::Read(double& v, const Json& j, ReferenceContext&) {
  detail::ExpectNumber(j);
  v = j.get<double>();
}
void FieldCodec<double>::Write(const double& v, Json& out, const ReferenceContext&) { out = v; }

void FieldCodec<bool>::Read(bool& v, const Json& j, ReferenceContext&) {
  if (!j.is_boolean()) throw FieldError("expected true or false");
  v = j.get<bool>();
}
void FieldCodec<bool>::Write(const bool& v, Json& out, const ReferenceContext&) { out = v; }

void FieldCodec<std::string>::Read(std::string& v, const Json& j, ReferenceContext&) {
  if (!j.is_string()) throw FieldError("expected a string");
  v = j.get<std::string>();
}
void FieldCodec<std::string>::Write(const std::string& v, Json& out, const ReferenceContext&) { out = v; }

void FieldCodec<Vec2>::Read(Vec2& v, const Json& j, ReferenceContext&) {
  auto a = detail::ReadFloats<2>(j);
  v = {a[0], a[1]};
}
void FieldCodec<Vec2>::Write(const Vec2& v, Json& out, const ReferenceContext&) { out = Json::array({v.x, v.y}); }

void FieldCodec<Vec3>::Read(Vec3& v, const Json& j, ReferenceContext&) {
  auto a = detail::ReadFloats<3>(j);
  v = {a[0], a[1], a[2]};
}
void FieldCodec<Vec3>::Write(const Vec3& v, Json& out, const ReferenceContext&) {
  out = Json::array({v.x, v.y, v.z});
}

void FieldCodec<Vec4>::Read(Vec4& v, const Json& j, ReferenceContext&) {
  auto a = detail::ReadFloats<4>(j);
  v = {a[0], a[1], a[2], a[3]};
}
void FieldCodec<Vec4>::Write(const Vec4& v, Json& out, const ReferenceContext&) {
  out = Json::array({v.x, v.y, v.z, v.w});
}

void FieldCodec<Quat>::Read(Quat& v, const Json& j, ReferenceContext&) {
  auto a = detail::ReadFloats<3>(j);
  v = EulerToQuat({a[0], a[1], a[2]});
}
void FieldCodec<Quat>::Write(const Quat& v, Json& out, const ReferenceContext&) {
  // The quaternion does not keep the authored angles, so they are derived again. Several angle
  // triples describe the same rotation, so the written one may differ from the one that was read.
  Vec3 e = QuatToEuler(v);
  out = Json::array({e.x, e.y, e.z});
}

void FieldCodec<Ref<GameObject>>::Read(Ref<GameObject>& v, const Json& j, ReferenceContext& ctx) {
  // Null clears the reference without asking the context, so ResolveObject is reached only with a
  // value that names something.
  v = j.is_null() ? nullptr : ctx.ResolveObject(j);
}
void FieldCodec<Ref<GameObject>>::Write(const Ref<GameObject>& v, Json& out, const ReferenceContext& ctx) {
  out = ctx.WriteObject(v.Get());
}

}  // namespace engine
