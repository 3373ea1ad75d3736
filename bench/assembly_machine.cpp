// Cost of the assembly machine at work: two input stockpiles kept full feed
// a machine with two inputs (two units per body part), so an object flies in
// on one input or the other nearly all the time and a robot is made every
// dozen flights. Each benchmark iteration is one frame holding one physics
// step. Heap allocations are counted per step outside the steps in which a
// robot is made (making a robot instantiates a template), and the harness's
// own refills and clean-ups are not counted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/CountingNew.h"
#include "engine/math/Euler.h"
#include "engine/scene/CodeTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/BodyPartManager.h"
#include "game/production/MergeMachineController.h"
#include "game/resources/CollectArea.h"

namespace {

constexpr float kStep = 0.02f;
constexpr size_t kPileSize = 20;

engine::GameObject* Point(engine::Scene& scene, const std::string& name, engine::Transform* parent, engine::Vec3 at) {
  engine::GameObject* p = scene.CreateObject(name, parent);
  p->transform().SetLocalPosition(at);
  return p;
}

struct Factory {
  engine::Scene scene;
  MergeMachineController* machine = nullptr;
  CollectArea* piles[2] = {nullptr, nullptr};
  int robots = 0;

  Factory() {
    scene.clock().SetFixedDeltaTime(kStep);
    engine::GameObject* body = scene.CreateObject("Machine");
    engine::Transform* at = &body->transform();
    machine = body->AddComponent<MergeMachineController>();
    machine->_buildMachineDoor = Point(scene, "Door", at, {0, 1, -2});
    machine->_doorFinish = Point(scene, "DoorOpen", at, {0, 1, -2});
    machine->_doorFinish->transform().SetRotation(engine::EulerToQuat({0, 100, 0}));
    machine->_particalEfect = Point(scene, "Effect", at, {0, 3, 0});
    machine->_particalEfect->SetActive(false);
    machine->machineHead = Point(scene, "Head", at, {0, 3, 0});
    machine->machineHeadStartPosition = Point(scene, "HeadRest", at, {0, 3, 0});
    machine->machineHeadEndPosition = Point(scene, "HeadStamp", at, {0, 2, 0});
    machine->robotSpawnPoint = Point(scene, "Spawn", at, {0, 0, -3});
    machine->robotPartImage = scene.CreateObject("Bar")->AddComponent<engine::Image>();
    machine->resource1Count = scene.CreateObject("IronCount")->AddComponent<engine::Text>();
    machine->resource2Count = scene.CreateObject("CopperCount")->AddComponent<engine::Text>();
    machine->robotPrefab = std::make_shared<engine::CodeTemplate>("Robot", [this](engine::Scene& s, engine::Transform* parent) {
      ++robots;
      engine::GameObject* robot = s.CreateObject("Robot", parent);
      auto* parts = robot->AddComponent<BodyPartManager>();
      for (int i = 0; i < kBodyPartCount; ++i) parts->bodyTypeHealths.emplace_back().bodyPart = static_cast<BodyParts>(i);
      return robot;
    });
    const ObjectType kinds[] = {ObjectType::IronIngot, ObjectType::CopperIngot};
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* pileObject = scene.CreateObject("Pile");
      pileObject->transform().SetPosition({-3.0f + 6.0f * static_cast<float>(i), 0, 0});
      CollectArea* pile = piles[i] = pileObject->AddComponent<CollectArea>();
      pile->collectAreaType = kinds[i];
      pile->maxCount = static_cast<int>(kPileSize);
      pile->dropPoint = Point(scene, "Base", &pileObject->transform(), {0, 0.2f, 0});
      pile->_mergeMachineController = machine;
      InputResource input;
      input.resourcePerBody = 2;
      input.objectType = kinds[i];
      input.dropArea = pile;
      for (int k = 0; k < 3; ++k)
        input.points.emplace_back(Point(scene, "Way", at, {static_cast<float>(i), 1.0f + k, -1.0f + k}));
      machine->inputResource.push_back(input);
    }
    Refill();
    scene.Frame(kStep);
  }

  // Tops both piles up and clears away the robots made so far.
  void Refill() {
    for (CollectArea* pile : piles)
      while (pile->collectableObjects.size() < kPileSize) {
        engine::GameObject* ingot = scene.CreateObject("Ingot", &pile->transform());
        ingot->transform().SetLocalPosition({0, 0.2f + 0.3f * static_cast<float>(pile->collectableObjects.size()), 0});
        pile->collectableObjects.emplace_back(ingot);
      }
    for (auto& object : scene.objects())
      if (object->name() == "Robot" && !object->destroyed()) scene.Destroy(object.get());
  }
};

void BM_MachineFedFromTwoFullStockpiles(benchmark::State& state) {
  Factory factory;
  for (int i = 0; i < 2000; ++i) {  // two robots made, pools and lists grown
    if (i % 100 == 0) factory.Refill();
    factory.scene.Frame(kStep);
  }
  uint64_t counted = 0, steps = 0, robotSteps = 0, robotAllocations = 0;
  const int robotsBefore = factory.robots;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 100 == 0) {
      state.PauseTiming();
      factory.Refill();
      state.ResumeTiming();
    }
    const int made = factory.robots;
    const uint64_t before = bench::allocations.load();
    factory.scene.Frame(kStep);
    const uint64_t allocated = bench::allocations.load() - before;
    if (factory.robots != made) {
      ++robotSteps;
      robotAllocations += allocated;
      continue;
    }
    counted += allocated;
    ++steps;
  }
  state.counters["allocs/step"] = steps ? static_cast<double>(counted) / static_cast<double>(steps) : 0.0;
  state.counters["allocs/robot"] =
      robotSteps ? static_cast<double>(robotAllocations) / static_cast<double>(robotSteps) : 0.0;
  state.counters["robots"] = static_cast<double>(factory.robots - robotsBefore);
  state.counters["steps/robot"] =
      robotSteps ? static_cast<double>(state.iterations()) / static_cast<double>(robotSteps) : 0.0;
}
BENCHMARK(BM_MachineFedFromTwoFullStockpiles)->Unit(benchmark::kMicrosecond);

// The same machine with nothing to feed it: the stockpiles' feeding clocks
// still run every half second on an empty pile.
void BM_IdleMachineAndEmptyStockpiles(benchmark::State& state) {
  Factory factory;
  for (CollectArea* pile : factory.piles) {
    for (auto& ingot : pile->collectableObjects) factory.scene.Destroy(ingot.Get());
    pile->collectableObjects.clear();
  }
  for (int i = 0; i < 200; ++i) factory.scene.Frame(kStep);
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) factory.scene.Frame(kStep);
  state.counters["allocs/step"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleMachineAndEmptyStockpiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
