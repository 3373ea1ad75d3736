// Identity of an asset type that works for incomplete types (asset fields are
// declared against forward-declared classes): one address per type.
#pragma once

namespace engine {

template <class T>
const void* AssetTypeKey() {
  static const char key = 0;
  return &key;
}

}  // namespace engine
