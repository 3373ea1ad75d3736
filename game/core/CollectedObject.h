// One carried or dropped object. Records are shared by reference: an input
// area takes over the very record from the carried list.
#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/core/ObjectType.h"

struct CollectedObject {
  engine::Ref<engine::GameObject> collectedObject;
  ObjectType objectType = ObjectType::RawIron;
  SpriteAsset uiImage;
  int count = 0;  // never set or read

  CollectedObject(engine::GameObject* object, ObjectType type, SpriteAsset image)
      : collectedObject(object), objectType(type), uiImage(std::move(image)) {}
};

using CollectedObjectPtr = std::shared_ptr<CollectedObject>;

// A list of records as dumps show it, as state[key]: each object's id and
// kind, bottom first.
void DumpRecords(const std::vector<CollectedObjectPtr>& records, nlohmann::json& state, const char* key);
