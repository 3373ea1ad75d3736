/*
 * Remembers assets under the type key and JSON reference they were requested with. Keep appends an
 * entry and files its index under the reference's hash; Find walks the entries sharing that hash
 * and confirms each by type key and full comparison, so a hash collision cannot return the wrong
 * asset. The type key is left out of the hash, so one reference used for two types lands in the
 * same bucket.
 */
#include "engine/level/AssetMemo.h"

#include <nlohmann/json.hpp>

namespace engine {

struct AssetMemo::Entry {
  const void* typeKey;
  Json reference;  // a copy: the value asked with may be a temporary
  std::shared_ptr<const void> asset;
};

namespace {

// Equal and written alike: 1 and 1.0 compare equal as JSON but are
// different references to the library, which may make different assets.
bool Identical(const Json& a, const Json& b) {
  // Also separates signed from unsigned integers, which JSON equality would treat as equal.
  if (a.type() != b.type()) return false;
  if (const auto* members = a.get_ptr<const Json::object_t*>()) {
    const auto& others = b.get_ref<const Json::object_t&>();
    if (members->size() != others.size()) return false;
    // Walking both in step works because the object type keeps its keys sorted, so the order they
    // were written in does not matter.
    for (auto i = members->begin(), j = others.begin(); i != members->end(); ++i, ++j)
      if (i->first != j->first || !Identical(i->second, j->second)) return false;
    return true;
  }
  if (const auto* items = a.get_ptr<const Json::array_t*>()) {
    const auto& others = b.get_ref<const Json::array_t&>();
    if (items->size() != others.size()) return false;
    for (size_t i = 0; i < items->size(); ++i)
      if (!Identical((*items)[i], others[i])) return false;
    return true;
  }
  return a == b;
}

// The result depends on order, so [1, 2] and [2, 1] generally hash differently.
size_t Mix(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

// Hashes what Identical compares.
size_t Hash(const Json& j) {
  // Starting from the type gives an empty array and an empty object different hashes.
  size_t h = static_cast<size_t>(j.type());
  switch (j.type()) {
    case Json::value_t::string: return Mix(h, std::hash<std::string>{}(j.get_ref<const std::string&>()));
    case Json::value_t::number_float: return Mix(h, std::hash<double>{}(*j.get_ptr<const double*>()));
    case Json::value_t::number_integer: return Mix(h, std::hash<int64_t>{}(*j.get_ptr<const int64_t*>()));
    case Json::value_t::number_unsigned: return Mix(h, std::hash<uint64_t>{}(*j.get_ptr<const uint64_t*>()));
    case Json::value_t::boolean: return Mix(h, *j.get_ptr<const bool*>());
    case Json::value_t::array:
      for (const Json& item : j.get_ref<const Json::array_t&>()) h = Mix(h, Hash(item));
      return h;
    case Json::value_t::object:
      for (const auto& [key, value] : j.get_ref<const Json::object_t&>())
        h = Mix(Mix(h, std::hash<std::string>{}(key)), Hash(value));
      return h;
    default: return h;
  }
}

}  // namespace

// Defaulted here, after Entry is defined, because destroying the stored entries needs the complete
// type.
AssetMemo::AssetMemo() = default;
AssetMemo::~AssetMemo() = default;

const std::shared_ptr<const void>* AssetMemo::Find(const void* typeKey, const Json& reference) const {
  auto [from, to] = byHash_.equal_range(Hash(reference));
  for (auto it = from; it != to; ++it) {
    const Entry& e = entries_[it->second];
    // Points at the stored shared_ptr itself, so an entry kept with an empty asset is still
    // distinct from the nullptr that means not found.
    if (e.typeKey == typeKey && Identical(e.reference, reference)) return &e.asset;
  }
  return nullptr;
}

void AssetMemo::Keep(const void* typeKey, const Json& reference, std::shared_ptr<const void> asset) {
  // The size before the append is the new entry's index, so this must come before push_back. Keep
  // does not look for an existing equal entry.
  byHash_.emplace(Hash(reference), entries_.size());
  entries_.push_back(Entry{typeKey, reference, std::move(asset)});
}

}  // namespace engine
