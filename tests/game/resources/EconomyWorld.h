// A small economy built in code: a scene stepped one physics step per frame,
// a carrier with the carried stack, and makers for collectables, stockpiles
// and input areas. Contacts are handed to the components directly, as the
// physics world would report them.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/CodeTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/resources/CollectArea.h"
#include "game/resources/CollectManager.h"
#include "game/resources/Colleactable.h"
#include "game/resources/DropArea.h"
#include "game/resources/PlayerController.h"

namespace test {

class EconomyWorld {
 public:
  static constexpr float kStep = 0.02f;  // one physics step per frame

  engine::Scene scene;
  engine::GameObject* carrier = nullptr;
  CollectManager* stack = nullptr;
  engine::BoxCollider* carrierVolume = nullptr;
  engine::GameObject* inventoryPanel = nullptr;

  explicit EconomyWorld(int stackLimit = 10) {
    scene.clock().SetFixedDeltaTime(kStep);
    carrier = scene.CreateObject("Carrier");
    carrierVolume = carrier->AddComponent<engine::BoxCollider>();
    inventoryPanel = scene.CreateObject("Inventory");
    stack = carrier->AddComponent<CollectManager>();
    stack->stackLimit = stackLimit;
    stack->iventoryParent = inventoryPanel;
    stack->inventoryUI = RowTemplate();
    for (int kind = 0; kind < kObjectTypeCount; ++kind) {
      engine::GameObject* anchor = scene.CreateObject("Anchor" + std::to_string(kind), &carrier->transform());
      // Anchors one unit apart along x, so piles of different kinds never meet.
      anchor->transform().SetLocalPosition({static_cast<float>(kind), 1.0f, -0.5f});
      stack->collectableObjectSpawnPoint[static_cast<size_t>(kind)] = anchor;
    }
    Run(kStep);
  }

  // Frames of one physics step each, until at least seconds have passed.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) scene.Frame(kStep);
  }
  void Step() { scene.Frame(kStep); }

  Colleactable* MakeCollectable(ObjectType kind, const engine::Vec3& at = {5.0f, 0.0f, 5.0f}) {
    engine::GameObject* object = scene.CreateObject(std::string("Ore") + std::to_string(static_cast<int>(kind)));
    object->transform().SetPosition(at);
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* collectable = object->AddComponent<Colleactable>();
    collectable->objectType = kind;
    return collectable;
  }

  // Picks objects up and lets their flights land.
  void Carry(std::initializer_list<ObjectType> kinds) {
    for (ObjectType kind : kinds) Touch(*MakeCollectable(kind));
    Run(0.5f);
  }

  void Touch(Colleactable& collectable) {
    stack->OnTriggerEnter(*collectable.gameObject().GetComponent<engine::BoxCollider>());
  }
  // One physics step standing in a stockpile or area: the report, then the frame.
  void StandIn(engine::Component& target) {
    stack->OnTriggerStay(*target.gameObject().GetComponent<engine::BoxCollider>());
  }

  CollectArea* MakeStockpile(ObjectType kind, bool output, int maxCount, const engine::Vec3& at = {0, 0, 10}) {
    engine::GameObject* pile = scene.CreateObject(output ? "Output" : "Input");
    pile->transform().SetPosition(at);
    pile->AddComponent<engine::BoxCollider>()->isTrigger = true;
    engine::GameObject* base = scene.CreateObject("DropPoint", &pile->transform());
    base->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    auto* area = pile->AddComponent<CollectArea>();
    area->collectAreaType = kind;
    area->isCollect = output;
    area->maxCount = maxCount;
    area->dropPoint = base;
    return area;
  }

  DropArea* MakeInputArea(ObjectType kind, int limit, DropArea::DropAreaType mode = DropArea::DropAreaType::Machine,
                          const engine::Vec3& at = {10, 0, 0}) {
    engine::GameObject* bay = scene.CreateObject("Bay");
    bay->transform().SetPosition(at);
    bay->AddComponent<engine::BoxCollider>()->isTrigger = true;
    engine::GameObject* base = scene.CreateObject("Base", &bay->transform());
    base->transform().SetLocalPosition({0.0f, 0.2f, 0.0f});
    base->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* area = bay->AddComponent<DropArea>();
    area->dropAreaType = kind;
    area->stackLimit = limit;
    area->dropArea = mode;
    area->droppedObjectSpawnPoint = base;
    return area;
  }

  engine::Vec3 Anchor(ObjectType kind) const {
    return stack->collectableObjectSpawnPoint[static_cast<size_t>(kind)]->transform().position();
  }
  // Height of a carried object above its kind's anchor.
  float HeightOnStack(const CollectedObject& record) const {
    return record.collectedObject->transform().position().y - Anchor(record.objectType).y;
  }

  // An inventory row: a background image, an icon image and a count text.
  static TemplateAsset RowTemplate() {
    return std::make_shared<engine::CodeTemplate>("Row", [](engine::Scene& s, engine::Transform* parent) {
      engine::GameObject* row = s.CreateObject("Row", parent);
      row->AddComponent<engine::Image>();
      engine::GameObject* icon = s.CreateObject("Icon", &row->transform());
      icon->AddComponent<engine::Image>();
      engine::GameObject* count = s.CreateObject("Count", &row->transform());
      count->AddComponent<engine::Text>();
      return row;
    });
  }
};

}  // namespace test
