// The carried stack on the player's character: records oldest first, each
// object a child of the character at its kind's anchor, 0.3 above the anchor
// per index in the whole list. Contacts of the character's volume pick up,
// take from stockpiles and drop into drop targets; an inventory panel shows
// one row per carried kind.
#pragma once
#include <array>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/core/CollectedObject.h"
#include "game/core/ObjectType.h"
#include "game/resources/InventoryObject.h"

class CollectManager : public engine::Component {
 public:
  // The carried stack, bottom first, under "carried".
  void DumpState(nlohmann::json& state) const override;
  // One anchor per ObjectType value; children of the character.
  std::array<engine::Ref<engine::GameObject>, kObjectTypeCount> collectableObjectSpawnPoint;
  std::vector<CollectedObjectPtr> collectedObjects;
  std::vector<InventoryObject> InventoryObjects;
  int stackLimit = 0;
  TemplateAsset inventoryUI;
  engine::Ref<engine::GameObject> iventoryParent;

  // Adds count (+1 or -1) to the row of the record's kind.
  void ShowInventory(const CollectedObject& colleactableObject, int count);
  // Puts every carried object on its slot at once.
  void EditStack();

  // Where the object at index of the carried list rests, for its kind.
  engine::Vec3 SlotPosition(ObjectType kind, int index) const;
  engine::Transform& Anchor(ObjectType kind) const;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

  static constexpr float kStackStep = 0.3f;

 private:
  void CreateRow(const CollectedObject& record);
  static void ShowCount(engine::GameObject& row, int count);
};
