// The cost of drawing moving bodies between their last two physics steps:
// the draw list of 200 walking robots (six model parts each, under a body)
// and 600 still props, built with the window's interpolation on or off.
// Reports allocations per build; no GL is needed.
#include <benchmark/benchmark.h>

#include <string>

#include "CountingNew.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace {

const engine::Mat4 kView = glm::ortho(-80.0f, 80.0f, -80.0f, 80.0f, -100.0f, 100.0f);

void Part(engine::Scene& scene, engine::Transform* parent, const engine::Vec3& at, const engine::MeshPtr& mesh,
          const engine::MaterialPtr& material) {
  engine::GameObject* o = scene.CreateObject("part", parent);
  o->transform().SetLocalPosition(at);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->sharedMaterials = {material};
}

void BuildWalkers(engine::Scene& scene, int walkers) {
  const engine::MeshPtr box = engine::Mesh::Box();
  const auto material = std::make_shared<engine::Material>("robot");
  scene.RequireSystem<engine::PhysicsWorld>();
  for (int i = 0; i < walkers; ++i) {
    engine::GameObject* robot = scene.CreateObject("robot");
    robot->transform().SetPosition({static_cast<float>(i % 20) * 3.0f - 30.0f, 0, static_cast<float>(i / 20) * 3.0f});
    robot->AddComponent<engine::SphereCollider>();
    auto* body = robot->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({0, 0, 2});
    engine::GameObject* model = scene.CreateObject("model", &robot->transform());
    for (int p = 0; p < 6; ++p) Part(scene, &model->transform(), {0, 0.3f * static_cast<float>(p), 0}, box, material);
  }
  for (int i = 0; i < walkers * 3; ++i)
    Part(scene, nullptr, {static_cast<float>(i % 40) * 2.0f - 40.0f, 0, -static_cast<float>(i / 40) * 2.0f - 5.0f}, box,
         material);
}

void BM_DrawListOfWalkers(benchmark::State& state) {
  engine::Scene scene;
  BuildWalkers(scene, 200);
  scene.clock().SetInterpolation(state.range(0) != 0);
  scene.Frame(0.02f);
  scene.Frame(0.02f);
  scene.Frame(0.01f);  // half a step left over: every robot is drawn in between
  engine::MeshDrawList list;
  engine::MeshDrawList::View view;
  view.viewProjection = kView;
  list.Build(scene, view);
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) {
    list.Build(scene, view);
    benchmark::DoNotOptimize(list.batches().size());
  }
  state.counters["allocs_per_build"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetLabel(state.range(0) ? "interpolated" : "as stepped");
}

}  // namespace

BENCHMARK(BM_DrawListOfWalkers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
