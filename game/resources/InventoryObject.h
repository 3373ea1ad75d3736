// One row of the inventory panel: a carried kind, how many are carried and
// the row's user-interface object.
#pragma once
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/ObjectType.h"

struct InventoryObject {
  ObjectType objectType = ObjectType::RawIron;
  int count = 0;
  engine::Ref<engine::GameObject> UiObject;

  InventoryObject() = default;
  InventoryObject(ObjectType type, int rowCount, engine::GameObject* ui)
      : objectType(type), count(rowCount), UiObject(ui) {}

  BOTFORGE_FIELDS(InventoryObject, engine::Field("objectType", &InventoryObject::objectType),
                  engine::Field("count", &InventoryObject::count), engine::Field("UiObject", &InventoryObject::UiObject))
};
