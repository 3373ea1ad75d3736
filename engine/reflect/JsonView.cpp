/*
 * Implements forgiving reads and in-place writes over JSON values owned elsewhere. Lookups that
 * miss give an absent view, and most queries go through json(), which substitutes a shared null,
 * so chained lookups need no checks in between. Writers change the target value directly.
 */
#include "engine/reflect/JsonView.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
const Json& Null() {
  // Static because json() returns a reference, which has to outlive the view that asked for it.
  static const Json null;
  return null;
}
}  // namespace

JsonView JsonView::operator[](std::string_view key) const {
  if (!IsObject()) return {};
  auto it = value_->find(key);
  return it == value_->end() ? JsonView() : JsonView(*it);
}

JsonView JsonView::operator[](size_t index) const {
  if (!IsArray() || index >= value_->size()) return {};
  return JsonView((*value_)[index]);
}

bool JsonView::IsNull() const { return json().is_null(); }
bool JsonView::IsArray() const { return json().is_array(); }
bool JsonView::IsObject() const { return json().is_object(); }
bool JsonView::empty() const { return json().empty(); }
size_t JsonView::size() const { return json().size(); }
std::string JsonView::Dump() const { return json().dump(); }

bool JsonView::Bool(bool fallback) const { return json().is_boolean() ? json().get<bool>() : fallback; }

std::string JsonView::String(std::string fallback) const {
  return json().is_string() ? json().get<std::string>() : fallback;
}

long long JsonView::Number(long long fallback) const {
  return json().is_number() ? json().get<long long>() : fallback;
}

std::optional<long long> JsonView::Integer(long long fallback) const {
  // Only an absent value takes the fallback. An explicit null is present and gives nullopt, as
  // does 2.0, which is stored as a float.
  if (absent()) return fallback;
  if (!value_->is_number_integer()) return std::nullopt;
  return value_->get<long long>();
}

const Json& JsonView::json() const { return value_ ? *value_ : Null(); }

// Inserts a missing key as null. A null target turns into an object first; any other kind makes
// the library throw.
JsonOut JsonOut::operator[](std::string_view key) { return JsonOut((*value_)[std::string(key)]); }

JsonOut JsonOut::Append() {
  // Pushing onto null creates the array, so MakeArray matters mainly for a list that may stay
  // empty.
  value_->push_back(nullptr);
  return JsonOut(value_->back());
}

JsonOut& JsonOut::MakeArray() {
  *value_ = Json::array();
  return *this;
}

void JsonOut::SetNull() { *value_ = nullptr; }
void JsonOut::SetString(std::string_view text) { *value_ = std::string(text); }
void JsonOut::Set(const Json& value) { *value_ = value; }

}  // namespace engine
