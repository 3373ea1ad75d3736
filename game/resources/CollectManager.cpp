/*
 * Turns the character's contacts into pick-ups, stockpile transfers and drops, and keeps the
 * carried list, the objects' places and the inventory rows in step. Colleactable::Collect appends
 * to collectedObjects and calls ShowInventory with +1; the drop targets erase records and call it
 * with -1. List order is stacking order, so EditStack runs after a drop to close the gaps.
 */
#include "game/resources/CollectManager.h"

#include <cstdio>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/resources/CollectArea.h"
#include "game/resources/Colleactable.h"

BOTFORGE_REGISTER_COMPONENT(CollectManager,
                            engine::Field("collectableObjectSpawnPoint", &CollectManager::collectableObjectSpawnPoint),
                            engine::Field("InventoryObjects", &CollectManager::InventoryObjects),
                            engine::Field("stackLimit", &CollectManager::stackLimit),
                            engine::Field("inventoryUI", &CollectManager::inventoryUI),
                            engine::Field("iventoryParent", &CollectManager::iventoryParent));

engine::Transform& CollectManager::Anchor(ObjectType kind) const {
  // The kind's value is the array index. There is no null case, so the anchor of a kind must be
  // set before an object of that kind is picked up or placed.
  return collectableObjectSpawnPoint[static_cast<size_t>(kind)]->transform();
}

engine::Vec3 CollectManager::SlotPosition(ObjectType kind, int index) const {
  // The index counts objects of all kinds: the record at index 4 rests 1.2 above its own kind's
  // anchor even if the four before it are of other kinds.
  return Anchor(kind).position() + engine::Vec3(0.0f, kStackStep * static_cast<float>(index), 0.0f);
}

void CollectManager::OnTriggerEnter(engine::Collider& other) {
  if (auto* collectable = other.gameObject().GetComponent<Colleactable>()) collectable->Collect(*this);
}

void CollectManager::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  // A CollectArea is also an IDropable, so a stockpile can pass both tests here. Its isCollect
  // flag decides which call acts: taking needs it true, dropping needs it false.
  if (auto* stockpile = object.GetComponent<CollectArea>()) stockpile->CollectFromTopofList(*this);
  if (auto* target = object.GetComponent<IDropable>()) {
    target->Drop(*this);
    EditStack();
  }
}

void CollectManager::EditStack() {
  // Carried objects are children of the character: one inverse for the pass.
  const engine::Mat4 worldToCarrier = transform().worldToLocalMatrix();
  // An erased record shifts the later ones down by one index, so each of them sinks 0.3 per gap
  // below it. Records whose object is gone are skipped but still take up a slot.
  for (size_t i = 0; i < collectedObjects.size(); ++i) {
    const CollectedObject& record = *collectedObjects[i];
    engine::GameObject* object = record.collectedObject.Get();
    if (!object) continue;
    const engine::Vec3 slot = SlotPosition(record.objectType, static_cast<int>(i));
    engine::Transform& placed = object->transform();
    // The slot is a world position, so a child of the character needs it converted to local space;
    // an object under another parent takes it as it is.
    if (placed.parent() == &transform())
      placed.SetLocalPosition(engine::Vec3(worldToCarrier * engine::Vec4(slot, 1.0f)));
    else
      placed.SetPosition(slot);
  }
}

void CollectManager::ShowInventory(const CollectedObject& colleactableObject, int count) {
  for (size_t i = 0; i < InventoryObjects.size(); ++i) {
    InventoryObject& row = InventoryObjects[i];
    if (row.objectType != colleactableObject.objectType) continue;
    row.count += count;
    // Dropping the last object of a kind gives 1 - 1 = 0, which removes the panel object and the
    // row together. The next pick-up of that kind makes a new row at the end.
    if (row.count <= 0) {
      if (engine::GameObject* ui = row.UiObject.Get()) scene().Destroy(ui);
      InventoryObjects.erase(InventoryObjects.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (engine::GameObject* ui = row.UiObject.Get()) {
      ShowCount(*ui, row.count);
    }
    // There is one row per kind, so the search ends here. After an erase, going on would also skip
    // the row that moved into this place.
    return;
  }
  CreateRow(colleactableObject);
}

void CollectManager::CreateRow(const CollectedObject& record) {
  // Rows are only ever made by pick-ups, so a new row starts at 1.
  engine::Transform* parent = iventoryParent ? &iventoryParent->transform() : nullptr;
  engine::GameObject* row = inventoryUI ? scene().Instantiate(*inventoryUI, parent) : nullptr;
  // The row is recorded even when no panel object could be made, so the counts go on without a
  // display.
  InventoryObjects.emplace_back(record.objectType, 1, row);
  if (!row) return;
  // The first image is the row's background; the second shows the kind.
  std::vector<engine::Image*> images = row->GetComponentsInChildren<engine::Image>(true);
  if (images.size() > 1) images[1]->sprite = record.uiImage;
  ShowCount(*row, 1);
}

void CollectManager::ShowCount(engine::GameObject& row, int count) {
  if (auto* text = row.GetComponentInChildren<engine::Text>(true)) {
    // Room for any 32-bit int: at most 11 characters with the sign, plus the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", count);
    text->text = digits;
  }
}

void CollectManager::DumpState(nlohmann::json& state) const { DumpRecords(collectedObjects, state, "carried"); }
