// Cost of the economy's every-step work: a carried stack standing in a drop
// target (Drop and EditStack run on every physics step, even when nothing
// changes) and a furnace running its cycles. Each benchmark iteration is one
// frame holding one physics step; heap allocations are counted per step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/CountingNew.h"
#include "engine/scene/CodeTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "game/production/MachineManager.h"
#include "game/production/PressMachine.h"
#include "game/resources/CollectArea.h"
#include "game/resources/CollectManager.h"
#include "game/resources/Colleactable.h"
#include "game/resources/DropArea.h"

namespace {

constexpr float kStep = 0.02f;

engine::GameObject* Point(engine::Scene& scene, const char* name, engine::Transform* parent, engine::Vec3 at) {
  engine::GameObject* p = scene.CreateObject(name, parent);
  p->transform().SetLocalPosition(at);
  return p;
}

// A carrier with a full stack of copper ore.
CollectManager* Carrier(engine::Scene& scene, int carried) {
  engine::GameObject* carrier = scene.CreateObject("Carrier");
  auto* stack = carrier->AddComponent<CollectManager>();
  stack->stackLimit = carried;
  for (int kind = 0; kind < kObjectTypeCount; ++kind)
    stack->collectableObjectSpawnPoint[static_cast<size_t>(kind)] =
        Point(scene, "Anchor", &carrier->transform(), {0.3f * static_cast<float>(kind), 1, -0.5f});
  for (int i = 0; i < carried; ++i) {
    engine::GameObject* ore = scene.CreateObject("CopperOre");
    ore->AddComponent<Colleactable>()->objectType = ObjectType::RawCopper;
    ore->GetComponent<Colleactable>()->Collect(*stack);
  }
  return stack;
}

void MeasureSteps(benchmark::State& state, engine::Scene& scene, CollectManager& stack, engine::Collider& target) {
  for (int i = 0; i < 100; ++i) {  // flights landed, routine heap grown
    stack.OnTriggerStay(target);
    scene.Frame(kStep);
  }
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) {
    stack.OnTriggerStay(target);
    scene.Frame(kStep);
  }
  state.counters["allocs/step"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}

// A furnace's iron input area: nothing carried matches, so every step scans
// the stack, asks the furnace 0.45 s later and re-lays the stack.
void BM_StackInFurnaceInput(benchmark::State& state) {
  engine::Scene scene;
  scene.clock().SetFixedDeltaTime(kStep);
  CollectManager* stack = Carrier(scene, static_cast<int>(state.range(0)));
  engine::GameObject* bay = scene.CreateObject("Bay");
  auto* volume = bay->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  auto* area = bay->AddComponent<DropArea>();
  area->dropAreaType = ObjectType::RawIron;
  area->stackLimit = 20;
  area->droppedObjectSpawnPoint = Point(scene, "Base", &bay->transform(), {0, 0.2f, 0});
  MeasureSteps(state, scene, *stack, *volume);
}
BENCHMARK(BM_StackInFurnaceInput)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// An output stockpile with nothing on it: the take and the drop both look
// and do nothing, and the stack is re-laid.
void BM_StackInEmptyOutput(benchmark::State& state) {
  engine::Scene scene;
  scene.clock().SetFixedDeltaTime(kStep);
  CollectManager* stack = Carrier(scene, static_cast<int>(state.range(0)));
  engine::GameObject* pile = scene.CreateObject("Output");
  auto* volume = pile->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  auto* area = pile->AddComponent<CollectArea>();
  area->isCollect = true;
  area->collectAreaType = ObjectType::IronIngot;
  area->maxCount = 20;
  area->dropPoint = Point(scene, "Base", &pile->transform(), {0, 0.2f, 0});
  MeasureSteps(state, scene, *stack, *volume);
}
BENCHMARK(BM_StackInEmptyOutput)->Arg(50)->Unit(benchmark::kMicrosecond);

// A level-1 furnace with one input of Count 1, fed an ore whenever it is idle;
// its products are cleared from the output so that the limit never stops it.
void BM_FurnaceCycle(benchmark::State& state) {
  engine::Scene scene;
  scene.clock().SetFixedDeltaTime(kStep);
  engine::GameObject* body = scene.CreateObject("Furnace");
  engine::GameObject* out = scene.CreateObject("Output");
  auto* output = out->AddComponent<CollectArea>();
  output->isCollect = true;
  output->maxCount = 20;
  output->dropPoint = Point(scene, "Base", &out->transform(), {0, 0.2f, 0});
  auto* press = scene.CreateObject("Press", &body->transform())->AddComponent<PressMachine>();
  press->_collectArea = output;
  press->_pres1 = Point(scene, "Press1", &body->transform(), {0, 3, 0});
  press->_pres2 = Point(scene, "Press2", &body->transform(), {0, 3, 1});
  press->_endPosition1 = Point(scene, "End1", &body->transform(), {0, 1.5f, 0});
  press->_endPosition2 = Point(scene, "End2", &body->transform(), {0, 1.5f, 1});
  press->_particalEfect = Point(scene, "Stamp", &body->transform(), {0, 1, 0});
  auto* furnace = body->AddComponent<MachineManager>();
  output->_machineManager = furnace;
  furnace->pressPoint = Point(scene, "PressPoint", &body->transform(), {0, 1, 0.5f});
  furnace->machineDropPoint = Point(scene, "Drop", &body->transform(), {4, 0.2f, 0});
  furnace->spawnResaourcesPoint = Point(scene, "Spawn", &body->transform(), {0, 1, -1});
  furnace->_pressMachine = press;
  furnace->_fireLight = Point(scene, "Glow", &body->transform(), {0, 2, 0})->AddComponent<engine::Light>();
  furnace->_ingotBuild = scene.CreateObject("Bar")->AddComponent<engine::Image>();
  furnace->_productResources =
      std::make_shared<engine::CodeTemplate>("Ingot", [](engine::Scene& s, engine::Transform* parent) {
        engine::GameObject* ingot = s.CreateObject("IronIngot", parent);
        ingot->AddComponent<Colleactable>()->objectType = ObjectType::IronIngot;
        return ingot;
      });
  engine::GameObject* bayObject = scene.CreateObject("Bay");
  auto* bay = bayObject->AddComponent<DropArea>();
  bay->_machineManager = furnace;
  bay->droppedObjectSpawnPoint = Point(scene, "BayBase", &bayObject->transform(), {0, 0.2f, 0});
  InputObject input;
  input.dropArea = bay;
  input.Count = 1;
  input.machinePoint1 = Point(scene, "In1", &body->transform(), {0, 0.5f, -2});
  input.machinePoint2 = Point(scene, "In2", &body->transform(), {0, 1, 0});
  furnace->inputResources.push_back(input);
  scene.Frame(kStep);

  auto feed = [&] {
    for (auto& ingot : output->collectableObjects) scene.Destroy(ingot.Get());
    output->collectableObjects.clear();
    if (furnace->isFull || !bay->droppedObjects.empty()) return;
    engine::GameObject* ore = scene.CreateObject("IronOre", &bayObject->transform());
    bay->droppedObjects.push_back(std::make_shared<CollectedObject>(ore, ObjectType::RawIron, nullptr));
    furnace->Control();
  };
  int cycles = 0;
  for (int i = 0; i < 800; ++i) {  // two cycles to warm the pools
    feed();
    scene.Frame(kStep);
  }
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) {
    const bool wasFull = furnace->isFull;
    feed();
    cycles += !wasFull && furnace->isFull;
    scene.Frame(kStep);
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs/step"] = static_cast<double>(bench::allocations.load() - before) / steps;
  state.counters["steps/cycle"] = cycles ? steps / cycles : 0.0;
}
BENCHMARK(BM_FurnaceCycle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
