// One physics step with N static trigger volumes and N moving bodies whose
// velocity is set every step (as the game's characters are). The bodies sway
// along lanes of triggers, so most of them overlap a volume at any time and
// the step reports a stay (or an enter or exit) for each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Vec3;

class CountReports final : public engine::Component {
 public:
  int64_t* count = nullptr;
  void OnTriggerEnter(engine::Collider&) override { ++*count; }
  void OnTriggerStay(engine::Collider&) override { ++*count; }
  void OnTriggerExit(engine::Collider&) override { ++*count; }
};

// Movers are floating spheres, or characters: capsules (feet at y = 0) that
// stand on a ground box under gravity, so each also has a solid contact.
enum class Movers { Spheres, Characters };

struct Field {
  engine::Scene scene;
  engine::PhysicsWorld& world = scene.RequireSystem<engine::PhysicsWorld>();
  std::vector<engine::Rigidbody*> bodies;
  int64_t handled = 0;
  double time = 0;

  explicit Field(int n, Movers movers = Movers::Spheres) {
    // As a level loads: fields are set before the volumes join the world.
    scene.BeginBatch();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    if (movers == Movers::Characters) {
      engine::GameObject* ground = scene.CreateObject("ground");
      ground->transform().SetPosition(Vec3(static_cast<float>(side), -0.5f, static_cast<float>(side)));
      ground->AddComponent<engine::BoxCollider>()->size = Vec3(2.0f * static_cast<float>(side) + 10.0f, 1.0f,
                                                               2.0f * static_cast<float>(side) + 10.0f);
    }
    for (int i = 0; i < n; ++i) {
      const Vec3 cell(2.0f * static_cast<float>(i % side), 0.0f, 2.0f * static_cast<float>(i / side));
      engine::GameObject* zone = scene.CreateObject("zone");
      zone->transform().SetPosition(cell + Vec3(0.0f, 0.5f, 0.0f));
      zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
      zone->AddComponent<CountReports>()->count = &handled;

      engine::GameObject* mover = scene.CreateObject("mover");
      mover->transform().SetPosition(cell + Vec3(1.0f, movers == Movers::Spheres ? 0.5f : 0.0f, 0.0f));
      if (movers == Movers::Spheres) {
        mover->AddComponent<engine::SphereCollider>()->radius = 0.3f;
      } else {
        auto* capsule = mover->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.6f;
        capsule->center = Vec3(0.0f, 0.8f, 0.0f);
      }
      auto* body = mover->AddComponent<engine::Rigidbody>();
      body->useGravity = movers == Movers::Characters;
      bodies.push_back(body);
    }
    scene.EndBatch();
  }

  void Step() {
    // Every body the same velocity: they sway together and never collide.
    time += 0.02;
    const Vec3 v(3.0f * static_cast<float>(std::cos(time)), 0.0f, 0.0f);
    for (auto* b : bodies) b->SetVelocity(v);
    scene.Frame(0.02f);
  }
};

void RunSteps(benchmark::State& state, Movers movers) {
  const int n = static_cast<int>(state.range(0));
  Field field(n, movers);
  for (int i = 0; i < 10; ++i) field.Step();  // pairs found, caches warm
  int64_t reports = 0, steps = 0;
  for (auto _ : state) {
    field.Step();
    reports += static_cast<int64_t>(field.world.lastStepReports());
    ++steps;
  }
  state.SetComplexityN(n);
  state.counters["reports_per_step"] = static_cast<double>(reports) / static_cast<double>(steps);
  state.counters["bodies"] = n;
  state.counters["triggers"] = n;
}

void BM_PhysicsStep(benchmark::State& state) { RunSteps(state, Movers::Spheres); }
void BM_CharacterStep(benchmark::State& state) { RunSteps(state, Movers::Characters); }

BENCHMARK(BM_PhysicsStep)->RangeMultiplier(2)->Range(500, 4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_CharacterStep)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();

// Short casts through the same field, as particle effects make them: a
// particle's move of one frame (0.2 m) as a ray and as a 5 cm sphere.
void BM_Casts(benchmark::State& state, bool sphere) {
  Field field(2000);
  for (int i = 0; i < 10; ++i) field.Step();
  int64_t hits = 0, casts = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    seed = seed * 1664525u + 1013904223u;
    const float x = static_cast<float>(seed % 9000u) / 100.0f, z = static_cast<float>((seed >> 12) % 9000u) / 100.0f;
    engine::RaycastHit hit;
    const bool found = sphere ? field.world.SphereCast(Vec3(x, 0.0f, z), 0.05f, Vec3(1, 0, 0), 0.2f, hit, ~0u, true)
                              : field.world.Raycast(Vec3(x, 0.0f, z), Vec3(1, 0, 0), 0.2f, hit, ~0u, true);
    hits += found ? 1 : 0;
    ++casts;
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(casts);
}
BENCHMARK_CAPTURE(BM_Casts, Raycast, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Casts, SphereCast, true)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
