// Frames per second and draw calls of 2,000 six-part robots on a ground, lit
// by a sun and a few glowing furnaces, at 720 x 1280. Each part has its own
// material copies, as robots do once they start (so one can dissolve alone);
// copies that still look alike share an instanced batch.
#include "bench/RenderBench.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Vec3;
using engine::Vec4;

void Part(engine::Scene& scene, engine::Transform& robot, const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
          Vec3 position, Vec3 scale) {
  engine::GameObject* o = scene.CreateObject("part", &robot);
  o->transform().SetLocalPosition(position);
  o->transform().SetLocalScale(scale);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->sharedMaterials = {material};
  r->material();  // its own copy
}

void BuildArmy(engine::Scene& scene, int robots, int dissolving, bool shadows) {
  auto box = engine::Mesh::Box(), sphere = engine::Mesh::Sphere(), capsule = engine::Mesh::Capsule();
  auto body = std::make_shared<engine::Material>("body");
  body->SetColor({0.3f, 0.55f, 0.95f, 1});
  auto limb = std::make_shared<engine::Material>("limb");
  limb->SetColor({0.85f, 0.87f, 0.9f, 1});

  engine::GameObject* camera = scene.CreateObject("camera");
  camera->transform().SetPosition({0, 60, -55});
  camera->transform().SetEulerAngles({45, 0, 0});
  camera->AddComponent<engine::Camera>()->farClipPlane = 400;
  engine::GameObject* sun = scene.CreateObject("sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  auto* sunLight = sun->AddComponent<engine::Light>();
  sunLight->type = engine::Light::Type::Directional;
  sunLight->shadows = shadows;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* glow = scene.CreateObject("furnace glow");
    glow->transform().SetPosition({-30.0f + 20.0f * static_cast<float>(i), 2, 0});
    auto* light = glow->AddComponent<engine::Light>();
    light->intensity = 3;
    light->range = 12;
    light->color = {1, 0.5f, 0.15f, 1};
  }
  engine::GameObject* ground = scene.CreateObject("ground");
  ground->transform().SetLocalScale({10, 1, 10});
  auto* g = ground->AddComponent<engine::MeshRenderer>();
  g->mesh = engine::Mesh::Plane();
  g->sharedMaterials = {std::make_shared<engine::Material>("ground")};
  g->material().SetColor({0.45f, 0.75f, 0.4f, 1});

  const int columns = 50;
  for (int i = 0; i < robots; ++i) {
    engine::GameObject* robot = scene.CreateObject("robot");
    robot->transform().SetPosition({-37.5f + 1.5f * static_cast<float>(i % columns), 0, -20.0f + 1.5f * static_cast<float>(i / columns)});
    engine::Transform& t = robot->transform();
    Part(scene, t, sphere, limb, {0, 1.55f, 0}, Vec3(0.4f));
    Part(scene, t, box, body, {0, 1.05f, 0}, {0.55f, 0.6f, 0.35f});
    Part(scene, t, capsule, limb, {-0.38f, 1.05f, 0}, {0.16f, 0.28f, 0.16f});
    Part(scene, t, capsule, limb, {0.38f, 1.05f, 0}, {0.16f, 0.28f, 0.16f});
    Part(scene, t, capsule, limb, {-0.15f, 0.38f, 0}, {0.18f, 0.38f, 0.18f});
    Part(scene, t, capsule, limb, {0.15f, 0.38f, 0}, {0.18f, 0.38f, 0.18f});
    if (i < dissolving) {
      // A lost arm half dissolved: its own material differs from the rest.
      auto* arm = t.GetChild(2)->gameObject().GetComponent<engine::MeshRenderer>();
      arm->material().SetFloat("_Dissolve", 0.05f * static_cast<float>(i % 10));
    }
  }
}

void BM_RobotArmyFrame(benchmark::State& state) {
  bench::GlWindow window;
  engine::Scene scene;
  BuildArmy(scene, 2000, static_cast<int>(state.range(0)), state.range(1) != 0);
  window.Attach(scene);
  for (int i = 0; i < 5; ++i) window.Frame(scene);
  for (auto _ : state) window.Frame(scene);
  window.Report(state);
}

}  // namespace

// Arguments: how many robots have an arm mid-dissolve (their own look), and
// sun shadows on (1) or off (0).
BENCHMARK(BM_RobotArmyFrame)
    ->Args({0, 1})
    ->Args({200, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
