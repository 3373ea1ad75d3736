// Drawing a battle in a 720 x 1280 window: 200 soldier robots (six model
// parts each) marching on 200 defenders on the island, seen from the game's
// camera height, with sun shadows; the armies' AI, navigation and shots run
// as in play. Reports frames per second, draw calls and instances. Run under
// xvfb-run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RenderBench.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/math/Euler.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/scene/LevelSettings.h"
#include "engine/scene/Template.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/campaign/EnemyBuildManager.h"
#include "game/combat/EnemyAIManager.h"

namespace {

// Gap between neighbours, used both across a rank and from one rank to the next.
constexpr float kSpacing = 1.8f;

// The path is relative to the source tree, so the working directory doesn't matter. Parse errors
// throw, and so does a file that can't be opened, because an empty stream isn't valid JSON.
engine::Json LevelFile(const std::string& path) {
  std::ifstream in(std::string(BOTFORGE_SOURCE_DIR) + "/" + path);
  return engine::Json::parse(in, nullptr, true, true);  // comments allowed, as levels have them
}

void BuildBattle(engine::Scene& scene, int perSide) {
  // A fixed seed makes the engine's random draws start from the same state on each run, so timings
  // compare like with like.
  engine::Random::InitState(1);
  auto* level = scene.AddSystem<engine::LevelSettings>();
  const engine::Json file = LevelFile("content/levels/combat.json");
  // The names must be in place before LayerIndex looks up the pairs below.
  level->layers = file["layers"].get<std::vector<std::string>>();
  for (auto& pair : file["ignoreCollisions"])
    level->ignoredCollisions.emplace_back(level->LayerIndex(pair[0]), level->LayerIndex(pair[1]));
  scene.RequireSystem<engine::PhysicsWorld>();
  auto& assets = engine::AssetLibrary::Instance();
  scene.Instantiate(*assets.Load<engine::Template>(engine::Json("templates/world/Island.json")), {0, 0, 0}, engine::kIdentityRotation);
  engine::GameObject* ground = scene.CreateObject("Ground");
  // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height the robots are
  // placed at.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->size = engine::Vec3(60, 1, 80);
  scene.CreateObject("NavMesh")->AddComponent<engine::NavMeshSurface>()->cellSize = 0.5f;

  engine::GameObject* camera = scene.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 26, -34});
  camera->transform().SetRotation(engine::EulerToQuat({45, 0, 0}));
  camera->AddComponent<engine::Camera>()->fieldOfView = 50;
  engine::GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(engine::EulerToQuat({50, -30, 0}));
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::Light::Type::Directional;
  light->intensity = 0.9f;

  auto soldier = assets.Load<engine::Template>(engine::Json("templates/combat/Soldier.json"));
  auto defender = assets.Load<engine::Template>(engine::Json("templates/combat/Defender.json"));
  scene.CreateObject("Army")->AddComponent<BaseDefanceManager>();
  auto* fort = scene.CreateObject("Fort")->AddComponent<EnemyBuildManager>();
  const int columns = 20;
  // Fills ranks of 20 from the left: i = 25 has column 5 and rank 1, so x = -18 + 9 = -9 and z =
  // z0 + 1.8. The integer division i / columns picks the rank.
  auto place = [&](int i, float z0) {
    return engine::Vec3(-kSpacing * columns / 2 + kSpacing * static_cast<float>(i % columns), 0,
                        z0 + kSpacing * static_cast<float>(i / columns));
  };
  // With 200 a side there are ten ranks: defenders stand from z = 4 to 20.2, turned to face the
  // soldiers, who fill z = -22 to -5.8. The front ranks start 9.8 apart.
  for (int i = 0; i < perSide; ++i) {
    engine::GameObject* d = scene.Instantiate(*defender, place(i, 4), engine::EulerToQuat({0, 180, 0}));
    auto* enemy = d->GetComponent<EnemyAIManager>();
    // The link is made in both directions, as the manager and its robots each hold a pointer to
    // the other.
    enemy->buildManager = fort;
    fort->enemyAIManagers.push_back(enemy);
  }
  for (int i = 0; i < perSide; ++i) scene.Instantiate(*soldier, place(i, -22), engine::kIdentityRotation);
  scene.Frame(1.0f / 60.0f);
  BaseDefanceManager::baseDefanceManager->AttackPosition();
}

void BM_BattleFrame(benchmark::State& state) {
  // Declared before the scene so that it is destroyed after it: the scene goes while the window
  // still exists.
  bench::GlWindow window;
  engine::Scene scene;
  window.Attach(scene);
  BuildBattle(scene, static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) window.Frame(scene);  // the lines close in
  // Each iteration advances the same battle, so the result averages over a changing fight, and a
  // longer run covers later stages of it.
  for (auto _ : state) window.Frame(scene);
  window.Report(state);
  state.counters["perSide"] = static_cast<double>(state.range(0));
}

}  // namespace

// Wall-clock time counts, since drawing may go on outside the main thread's CPU time.
BENCHMARK(BM_BattleFrame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

BENCHMARK_MAIN();
