// An assembly machine built in code on the economy test world: two inputs
// (iron and copper ingots, two of each per body part) fed by input
// stockpiles, three waypoints each, a head with its rest and stamp points, a
// door with its open target, an effect, the counters, the bar, a spawn point
// and a robot template that carries six body parts.
#pragma once
#include <string>
#include <vector>

#include "engine/math/Euler.h"
#include "engine/scene/CodeTemplate.h"
#include "game/combat/BodyPartManager.h"
#include "game/production/MergeMachineController.h"
#include "game/resources/EconomyWorld.h"

namespace test {

struct AssemblyWorld : EconomyWorld {
  static constexpr int kPerBody = 2;
  static constexpr int kNeeded = kPerBody * MergeMachineController::kBodyParts;  // 12 of each
  static constexpr float kFlight = 3.0f * MergeMachineController::kFlightSeconds;

  MergeMachineController* machine = nullptr;
  engine::GameObject* door = nullptr;
  engine::GameObject* doorOpen = nullptr;
  engine::GameObject* head = nullptr;
  engine::GameObject* effect = nullptr;
  engine::GameObject* spawn = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* ironCount = nullptr;
  engine::Text* copperCount = nullptr;
  std::vector<CollectArea*> feeders;
  std::vector<engine::GameObject*> robots;

  AssemblyWorld() : EconomyWorld(20) {
    engine::GameObject* body = scene.CreateObject("Machine");
    body->transform().SetPosition({0.0f, 0.0f, 30.0f});
    auto point = [&](const std::string& name, engine::Vec3 at) {
      engine::GameObject* p = scene.CreateObject(name, &body->transform());
      p->transform().SetLocalPosition(at);
      return p;
    };
    machine = body->AddComponent<MergeMachineController>();
    door = point("Door", {0, 1, -2});
    doorOpen = point("DoorOpen", {0, 1, -2});
    doorOpen->transform().SetRotation(engine::EulerToQuat({0, 90, 0}));
    machine->_buildMachineDoor = door;
    machine->_doorFinish = doorOpen;
    effect = point("Effect", {0, 2, -2});
    effect->SetActive(false);
    machine->_particalEfect = effect;
    head = point("Head", {0, 3, 0});
    machine->machineHead = head;
    machine->machineHeadStartPosition = point("HeadRest", {0, 3, 0});
    machine->machineHeadEndPosition = point("HeadStamp", {0, 2, 0});
    spawn = point("Spawn", {0, 0, -3});
    spawn->transform().SetRotation(engine::EulerToQuat({0, 180, 0}));
    machine->robotSpawnPoint = spawn;
    machine->robotPartImage = bar = scene.CreateObject("Bar")->AddComponent<engine::Image>();
    bar->SetFillAmount(0.0f);
    machine->resource1Count = ironCount = scene.CreateObject("IronCount")->AddComponent<engine::Text>();
    machine->resource2Count = copperCount = scene.CreateObject("CopperCount")->AddComponent<engine::Text>();
    machine->robotPrefab = RobotTemplate();

    const ObjectType kinds[] = {ObjectType::IronIngot, ObjectType::CopperIngot};
    for (int i = 0; i < 2; ++i) {
      CollectArea* feeder = MakeStockpile(kinds[i], false, 30, {-3.0f + 6.0f * static_cast<float>(i), 0.0f, 26.0f});
      feeder->_mergeMachineController = machine;
      feeders.push_back(feeder);
      InputResource input;
      input.resourcePerBody = kPerBody;
      input.objectType = kinds[i];
      input.dropArea = feeder;
      const float x = static_cast<float>(i);
      for (int k = 0; k < 3; ++k)
        input.points.emplace_back(point("Way" + std::to_string(i) + std::to_string(k), {x, 1.0f + k, -1.0f + k}));
      machine->inputResource.push_back(input);
    }
    Step();
  }

  InputResource& Input(size_t i) { return machine->inputResource[i]; }

  // A loose object of the kind, as a stockpile would hold it.
  engine::GameObject* Ingot(ObjectType kind) {
    engine::GameObject* o = scene.CreateObject(kind == ObjectType::IronIngot ? "IronIngot" : "CopperIngot");
    o->transform().SetPosition({0.0f, 0.5f, 26.0f});
    return o;
  }
  // Puts n objects on a stockpile at once.
  std::vector<engine::GameObject*> Stock(CollectArea& pile, int n) {
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < n; ++i) {
      made.push_back(Ingot(pile.collectAreaType));
      pile.collectableObjects.emplace_back(made.back());
    }
    return made;
  }

  // Sets both inputs as if `before` objects of each had landed, then flies
  // one more object into each, so that the last one lands at the return.
  void FillToComplete() {
    for (size_t i = 0; i < 2; ++i) Input(i).sumOfResource = kNeeded - 1;
    machine->FillTheMachine(*Ingot(ObjectType::IronIngot), ObjectType::IronIngot);
    machine->FillTheMachine(*Ingot(ObjectType::CopperIngot), ObjectType::CopperIngot);
    Run(kFlight);
  }

  TemplateAsset RobotTemplate() {
    return std::make_shared<engine::CodeTemplate>("Robot", [this](engine::Scene& s, engine::Transform* parent) {
      engine::GameObject* robot = s.CreateObject("Robot", parent);
      auto* parts = robot->AddComponent<BodyPartManager>();
      for (int i = 0; i < kBodyPartCount; ++i) {
        BodyTypeHealth entry;
        entry.bodyPart = static_cast<BodyParts>(i);
        parts->bodyTypeHealths.push_back(entry);
      }
      robots.push_back(robot);
      return robot;
    });
  }
};

}  // namespace test
