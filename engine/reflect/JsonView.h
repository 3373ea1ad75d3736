// JsonView and JsonOut: read and build JSON values from code that sees only
// json_fwd.hpp (level checks, run-time state for the dump), so the library's
// heavy header stays in the codec and loader sources.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Json.h"

namespace engine {

// A value, or none: a member or element that is not there reads as absent,
// and absent reads like null.
class JsonView {
 public:
  JsonView() = default;
  JsonView(const Json& value) : value_(&value) {}  // NOLINT: views convert implicitly

  // Absent unless this is an object holding the key.
  JsonView operator[](std::string_view key) const;
  // Absent unless this is an array that long.
  JsonView operator[](size_t index) const;

  bool absent() const { return value_ == nullptr; }
  bool IsNull() const;  // absent counts
  bool IsArray() const;
  bool IsObject() const;
  bool empty() const;   // absent, null, or an empty array or object
  size_t size() const;  // 0 when absent
  std::string Dump() const;

  // The value when it has the type; a wrong type gives the fallback.
  bool Bool(bool fallback) const;
  std::string String(std::string fallback) const;
  // Any number, cut toward zero; absent or not a number gives the fallback.
  long long Number(long long fallback) const;
  // An integer; absent gives the fallback, anything else none.
  std::optional<long long> Integer(long long fallback) const;

  // The value itself; null when absent.
  const Json& json() const;

 private:
  const Json* value_ = nullptr;
};

// Writes into a value; the value takes the kind the call needs. What Append
// returns lasts until the next Append on the same array.
class JsonOut {
 public:
  explicit JsonOut(Json& value) : value_(&value) {}

  JsonOut operator[](std::string_view key);  // the member, null until set
  JsonOut Append();                          // a new null element at the end
  JsonOut& MakeArray();                      // an empty array
  void SetNull();
  void SetString(std::string_view text);
  void Set(const Json& value);

  Json& json() { return *value_; }

 private:
  Json* value_;
};

}  // namespace engine
