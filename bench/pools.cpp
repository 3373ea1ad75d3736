// Pull + Push pairs on a pool of 1,000, and the heap allocations of a pair
// once warm (none expected: the free list and the record keep their room).
// Plain objects measure the pool itself; the iron rock template adds what
// switching a real level object on and off costs (collider, renderers,
// particles, sound).
#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "bench/CountingNew.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ContentRoot.h"
#include "engine/scene/CodeTemplate.h"
#include "engine/scene/Scene.h"
#include "game/pool/GyroPoolManager.h"

namespace {

constexpr int kPoolSize = 1000;

TemplateAsset PlainObject() {
  return std::make_shared<engine::CodeTemplate>(
      "Plain", [](engine::Scene& scene, engine::Transform* parent) { return scene.CreateObject("Plain", parent); });
}

TemplateAsset IronRock() {
  engine::AssetLibrary& library = engine::AssetLibrary::Instance();
  library.SetContent(engine::ContentRoot::Default());
  return library.Load<engine::Template>(engine::Json("templates/economy/IronMine.json"));
}

void PullPush(benchmark::State& state, TemplateAsset copies) {
  engine::Scene scene;
  scene.BeginBatch();
  auto* pools = scene.CreateObject("Pools")->AddComponent<GyroPoolManager>();
  pools->objectPools.emplace_back("Bench", kPoolSize, std::move(copies));
  scene.EndBatch();
  scene.Frame(1.0f / 60.0f);
  // Warm: every copy out and back once, so the lists have their room.
  for (int i = 0; i < kPoolSize; ++i) pools->Push(0, pools->Pull(0));
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) {
    engine::GameObject* object = pools->Pull(0, engine::Vec3(1.0f, 0.0f, 2.0f), engine::kIdentityRotation);
    benchmark::DoNotOptimize(object);
    pools->Push(0, object);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/pair"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_PullPushPlain(benchmark::State& state) { PullPush(state, PlainObject()); }
BENCHMARK(BM_PullPushPlain);

void BM_PullPushIronRock(benchmark::State& state) { PullPush(state, IronRock()); }
BENCHMARK(BM_PullPushIronRock);

}  // namespace

BENCHMARK_MAIN();
