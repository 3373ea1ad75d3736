// One frame of N animated characters: each animator takes its transition,
// advances a looping run clip with a timed event and poses six named parts
// (the legs, arms, body and head of a robot).
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

const char* kRobotGraph = R"({
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "clip": { "length": 1.2, "channels": [ { "bone": "Body", "offset": [0, 0.03, 0] } ] } },
    { "name": "Run", "clip": { "length": 0.5, "events": [ { "time": 0.25, "operation": "Step" } ], "channels": [
        { "bone": "LegL", "axis": [1, 0, 0], "swing": 35 },
        { "bone": "LegR", "axis": [1, 0, 0], "swing": 35, "phase": 0.5 },
        { "bone": "ArmL", "axis": [1, 0, 0], "swing": 30, "phase": 0.5 },
        { "bone": "ArmR", "axis": [1, 0, 0], "swing": 30 },
        { "bone": "Body", "offset": [0, 0.05, 0] },
        { "bone": "Head", "axis": [0, 1, 0], "swing": 5 } ] } }
  ],
  "transitions": [ { "from": "Idle", "to": "Run", "when": { "isRun": true } },
                   { "from": "Run", "to": "Idle", "when": { "isRun": false } } ]
})";

void AnimatorsFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto graph = engine::AnimationGraph::FromJson(nlohmann::json::parse(kRobotGraph), "Robot");
  engine::Scene scene;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* robot = scene.CreateObject("robot");
    for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) scene.CreateObject(part, &robot->transform());
    auto* animator = robot->AddComponent<engine::Animator>();
    animator->graph = graph;
    animator->SetBool("isRun", i % 4 != 0);  // most run, some stand
  }
  scene.Frame(1.0f / 60.0f);
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AnimatorsFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
