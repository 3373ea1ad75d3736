#include "game/core/CollectedObject.h"

#include <nlohmann/json.hpp>

void DumpRecords(const std::vector<CollectedObjectPtr>& records, nlohmann::json& state, const char* key) {
  nlohmann::json out = nlohmann::json::array();
  for (const CollectedObjectPtr& r : records) {
    if (!r) continue;
    const engine::GameObject* object = r->collectedObject.Get();
    out.push_back({{"object", object ? nlohmann::json(object->IdInScene()) : nlohmann::json(nullptr)},
                   {"type", engine::EnumNames<ObjectType>::Names()[static_cast<size_t>(r->objectType)]}});
  }
  state[key] = std::move(out);
}
