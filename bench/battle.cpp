// A battle of N soldiers against N defenders, as the combat level builds them
// (the level's own templates: nav agents, detection volumes, particle shots,
// animators), measured as the simulation cost of one 60 Hz frame once the
// armies are engaged. Units are made unkillable so that the fight holds
// steady while it is measured.
//
// Arguments: soldiers per side, and the crowd's avoidance preset
// (0 none, 1 low, 2 medium, 3 good, 4 high).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/CountingNew.h"
#include "engine/math/Euler.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/scene/LevelSettings.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/campaign/EnemyBuildManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/SoldierAIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 3.0f;
constexpr float kUnkillable = 1e9f;

engine::Json ReadLevel(const std::string& path) {
  std::ifstream in(std::string(BOTFORGE_SOURCE_DIR) + "/" + path);
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind("//", 0) != 0) text += line + "\n";
  return engine::Json::parse(text);
}

struct Battle {
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  std::vector<engine::Ref<engine::NavMeshAgent>> agents;
  int perSide = 0;

  Battle(int n, engine::AvoidanceQuality quality, float neighbourRadii = engine::NavMeshSettings{}.collisionQueryRadii)
      : perSide(n) {
    engine::Random::InitState(1);
    // The combat level's layers and collision matrix.
    auto* level = scene->AddSystem<engine::LevelSettings>();
    const engine::Json file = ReadLevel("content/levels/combat.json");
    level->layers = file["layers"].get<std::vector<std::string>>();
    for (auto& pair : file["ignoreCollisions"])
      level->ignoredCollisions.emplace_back(level->LayerIndex(pair[0]), level->LayerIndex(pair[1]));
    scene->RequireSystem<engine::PhysicsWorld>();

    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n) * 2.0f)));
    const int rows = (n + columns - 1) / columns;
    const float width = static_cast<float>(columns) * kSpacing;
    const float depth = static_cast<float>(rows) * kSpacing;
    const float gap = 40.0f;

    engine::GameObject* ground = scene->CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = engine::Vec3(width + 40, 1, 2 * depth + gap + 40);
    auto* surface = scene->CreateObject("NavMesh")->AddComponent<engine::NavMeshSurface>();
    surface->cellSize = 0.5f;
    surface->cellHeight = 0.2f;
    surface->collisionQueryRadii = neighbourRadii;

    auto& assets = engine::AssetLibrary::Instance();
    auto soldierTemplate = assets.Load<engine::Template>(engine::Json("templates/combat/Soldier.json"));
    auto defenderTemplate = assets.Load<engine::Template>(engine::Json("templates/combat/Defender.json"));

    scene->CreateObject("Army")->AddComponent<BaseDefanceManager>();
    auto* fort = scene->CreateObject("Fort")->AddComponent<EnemyBuildManager>();
    auto place = [&](int i, float z0) {
      return engine::Vec3(-width / 2 + kSpacing * static_cast<float>(i % columns), 0,
                          z0 + kSpacing * static_cast<float>(i / columns));
    };
    for (int i = 0; i < n; ++i) {
      engine::GameObject* d = scene->Instantiate(*defenderTemplate, place(i, gap / 2), engine::EulerToQuat({0, 180, 0}));
      auto* enemy = d->GetComponent<EnemyAIManager>();
      enemy->health = kUnkillable;
      enemy->buildManager = fort;
      fort->enemyAIManagers.push_back(enemy);
      agents.push_back(d->GetComponent<engine::NavMeshAgent>());
    }
    for (int i = 0; i < n; ++i) {
      engine::GameObject* s = scene->Instantiate(*soldierTemplate, place(i, -gap / 2 - depth), engine::kIdentityRotation);
      s->GetComponent<SoldierAIManager>()->health = kUnkillable;
      agents.push_back(s->GetComponent<engine::NavMeshAgent>());
    }
    for (auto& a : agents) a->avoidanceQuality = quality;
    scene->Frame(kFrame);  // starts: the army groups the fort's defenders, soldiers register
    BaseDefanceManager::baseDefanceManager->AttackPosition();
    // March until the lines are engaged.
    for (int i = 0; i < 60 * 12; ++i) scene->Frame(kFrame);
  }
};

// Runs the measured frames of an engaged battle and reports them.
void MeasureFrames(benchmark::State& state, Battle& battle) {
  const uint64_t allocationsBefore = bench::allocations.load();
  for (auto _ : state) battle.scene->Frame(kFrame);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
  int shots = 0, firing = 0;
  for (auto& o : battle.scene->objects()) shots += (o->name() == "SoldierShot" || o->name() == "EnemyShot") ? 1 : 0;
  for (auto* s : battle.scene->FindObjectsOfType<SoldierAIManager>()) firing += s->isActiceFire ? 1 : 0;
  state.counters["perSide"] = battle.perSide;
  state.counters["liveShots"] = shots;
  state.counters["soldiersFiring"] = firing;
  state.counters["navPolys"] = battle.scene->GetSystem<engine::NavMeshSystem>()->polygonCount();
  state.SetItemsProcessed(state.iterations() * 2 * battle.perSide);
}

void BattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), static_cast<engine::AvoidanceQuality>(state.range(1)));
  MeasureFrames(state, battle);
}
// Growth with the army size at the default preset, then the presets at 1,000 a side.
BENCHMARK(BattleFrame)
    ->Args({250, 2})
    ->Args({500, 2})
    ->Args({1000, 2})
    ->Args({2000, 2})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 3})
    ->Args({1000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// For comparison, the same battle a minute further on: most units of the
// lines firing, the shelves of shots and sparks grown to the fight's size.
// BattleFrame's frames come while the fight still spreads along the lines.
void BattleFrameSettled(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), engine::AvoidanceQuality::Medium);
  for (int i = 0; i < 60 * 60; ++i) battle.scene->Frame(kFrame);
  MeasureFrames(state, battle);
}
BENCHMARK(BattleFrameSettled)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

// The nav crowd's step alone, in the same engaged battle: the soldiers still
// pushing toward their targets among the standing defenders. A third argument
// sets how far (in agent radii) neighbours are looked for.
void CrowdStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const float radii = state.range(2) > 0 ? static_cast<float>(state.range(2)) : engine::NavMeshSettings{}.collisionQueryRadii;
  Battle battle(n, static_cast<engine::AvoidanceQuality>(state.range(1)), radii);
  auto* nav = battle.scene->GetSystem<engine::NavMeshSystem>();
  for (auto _ : state) nav->FixedStep(*battle.scene, engine::Clock::kDefaultFixedStep);
  state.counters["agents"] = nav->agentCount();
}
BENCHMARK(CrowdStep)
    ->Args({250, 2, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 2, 0})
    ->Args({1000, 3, 0})
    ->Args({1000, 4, 0})
    ->Args({1000, 2, 4})
    ->Args({1000, 2, 12})
    ->Args({2000, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The other services of the same engaged battle, one physics step each: the
// physics world (bodies, detection volumes, trigger reports) and the particle
// shots with their collision casts.
void PhysicsStep(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), engine::AvoidanceQuality::Medium);
  auto* physics = battle.scene->GetSystem<engine::PhysicsWorld>();
  for (auto _ : state) physics->FixedStep(*battle.scene, engine::Clock::kDefaultFixedStep);
}
BENCHMARK(PhysicsStep)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(200);

void ParticleStep(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), engine::AvoidanceQuality::Medium);
  auto* particles = battle.scene->GetSystem<engine::ParticleSimulation>();
  for (auto _ : state) particles->FixedStep(*battle.scene, engine::Clock::kDefaultFixedStep);
}
BENCHMARK(ParticleStep)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
