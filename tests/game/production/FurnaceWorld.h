// A furnace built in code on the economy test world: its input areas, glow,
// progress bar, press with two parts and an output stockpile, and a product
// template that may carry the body-part component.
#pragma once
#include <vector>

#include "engine/scene/CodeTemplate.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/ColactableBodyPart.h"
#include "game/production/MachineManager.h"
#include "game/production/PressMachine.h"
#include "game/resources/EconomyWorld.h"

namespace test {

// Wires one furnace to its input bays, press and output stockpile so that it can be run frame by
// frame. The constructor creates the objects, links them through their public fields and then
// steps the scene once, so the machine starts with its links in place. Bays are filled through
// Load or from the carried stack of EconomyWorld, time moves with Run or Step, and results show in
// output, productsMade, glow and bar. The raw pointers refer to objects that live in the scene.
struct FurnaceWorld : EconomyWorld {
  MachineManager* furnace = nullptr;
  PressMachine* press = nullptr;
  CollectArea* output = nullptr;
  engine::Light* glow = nullptr;
  engine::Image* bar = nullptr;
  std::vector<DropArea*> bays;
  // The press receives this very pointer, so a product's material can be compared with it by
  // identity.
  engine::MaterialPtr finished = std::make_shared<engine::Material>("Finished");
  // Read each time the template builds a product, so a change after construction applies from the
  // next product on.
  bool productIsBodyPart = false;
  int productsMade = 0;

  // counts: the Count of each input (one or two inputs).
  explicit FurnaceWorld(std::vector<int> counts, int level = 1) : EconomyWorld(20) {
    engine::GameObject* body = scene.CreateObject("Furnace");
    body->transform().SetPosition({0.0f, 0.0f, 20.0f});
    // Positions are local to the furnace, which stands at z 20: MachineDrop at local (4, 0.2, 0)
    // is at world (4, 0.2, 20), right above the origin of the output stockpile.
    auto point = [&](const char* name, engine::Vec3 at) {
      engine::GameObject* p = scene.CreateObject(name, &body->transform());
      p->transform().SetLocalPosition(at);
      return p;
    };
    output = MakeStockpile(ObjectType::IronIngot, true, 10, {4.0f, 0.0f, 20.0f});
    engine::GameObject* pressBody = scene.CreateObject("Press", &body->transform());
    press = pressBody->AddComponent<PressMachine>();
    press->_collectArea = output;
    press->_pres1 = point("Press1", {0, 3, 0});
    press->_pres2 = point("Press2", {0, 3, 1});
    press->_endPosition1 = point("End1", {0, 1.5f, 0});
    press->_endPosition2 = point("End2", {0, 1.5f, 1});
    press->_particalEfect = point("Stamp", {0, 1, 0});
    press->_particalEfect->SetActive(false);
    press->_materials = {finished};

    furnace = body->AddComponent<MachineManager>();
    output->_machineManager = furnace;
    furnace->machineLevel = level;
    furnace->pressPoint = point("PressPoint", {0, 1, 0.5f});
    furnace->pressPoint->transform().SetLocalScale(engine::Vec3(0.8f));
    furnace->machineDropPoint = point("MachineDrop", {4, 0.2f, 0});
    furnace->spawnResaourcesPoint = point("Spawn", {0, 1, -1});
    furnace->_pressMachine = press;
    furnace->_fireLight = glow = point("Glow", {0, 2, 0})->AddComponent<engine::Light>();
    glow->intensity = 0.0f;
    furnace->_ingotBuild = bar = scene.CreateObject("Bar")->AddComponent<engine::Image>();
    bar->SetFillAmount(0.0f);
    // The lambda captures this and writes to productsMade, so the world must stay at one address
    // for as long as the template can be called.
    furnace->_productResources = std::make_shared<engine::CodeTemplate>(
        "Ingot", [this](engine::Scene& s, engine::Transform* parent) {
          ++productsMade;
          engine::GameObject* ingot = s.CreateObject("IronIngot", parent);
          ingot->AddComponent<engine::BoxCollider>()->isTrigger = true;
          ingot->AddComponent<Colleactable>()->objectType = ObjectType::IronIngot;
          ingot->AddComponent<engine::MeshRenderer>();
          if (productIsBodyPart) ingot->AddComponent<ColactableBodyPart>();
          return ingot;
        });
    const ObjectType kinds[] = {ObjectType::RawIron, ObjectType::RawCopper};
    for (size_t i = 0; i < counts.size(); ++i) {
      // Two inputs put the bays at x -4 and 4, four units from the furnace along z. The two
      // entries in kinds set the upper limit for counts.
      DropArea* bay = MakeInputArea(kinds[i], 20, DropArea::DropAreaType::Machine,
                                    {-4.0f + 8.0f * static_cast<float>(i), 0.0f, 16.0f});
      bay->_machineManager = furnace;
      bays.push_back(bay);
      InputObject input;
      input.dropArea = bay;
      input.Count = counts[i];
      input.machinePoint1 = point("In1", {static_cast<float>(i), 0.5f, -2});
      input.machinePoint2 = point("In2", {static_cast<float>(i), 1.0f, 0});
      furnace->inputResources.push_back(input);
    }
    Step();  // every Start runs
  }

  // Puts n objects straight onto a bay's pile, as the player's drops would.
  std::vector<CollectedObjectPtr> Load(size_t bay, int n) {
    // Fills droppedObjects without going through Drop, so stackLimit is not checked here. bay must
    // be a valid index into bays; an n of zero gives an empty list.
    std::vector<CollectedObjectPtr> added;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* ore = scene.CreateObject("Ore", &bays[bay]->transform());
      auto record = std::make_shared<CollectedObject>(ore, bays[bay]->dropAreaType, nullptr);
      bays[bay]->droppedObjects.push_back(record);
      // The caller shares the record with the bay and can still follow it once it has left the
      // pile.
      added.push_back(record);
    }
    return added;
  }
};

}  // namespace test
