// AssetMemo: the assets one read or build of a file has been given, by
// reference as written. A level may name one mesh or inline material
// thousands of times, and the asset library spells out each inline
// reference as text, and each name with its content folder, to find it in
// its cache. Only what loaded is kept: a failing reference is asked (and
// reported) every time, as before.
#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/Json.h"

namespace engine {

class AssetMemo {
 public:
  AssetMemo();
  ~AssetMemo();
  AssetMemo(const AssetMemo&) = delete;
  AssetMemo& operator=(const AssetMemo&) = delete;

  // The asset kept for a reference written the same way, for the same type key; or null.
  const std::shared_ptr<const void>* Find(const void* typeKey, const Json& reference) const;
  void Keep(const void* typeKey, const Json& reference, std::shared_ptr<const void> asset);

 private:
  struct Entry;
  std::unordered_multimap<size_t, size_t> byHash_;  // hash of the reference -> entry
  std::vector<Entry> entries_;
};

}  // namespace engine
