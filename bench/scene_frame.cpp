// Frame cost of a scene of many objects, each with one component whose Update
// does almost nothing: the engine's own overhead per object per frame, and
// the heap allocations a steady frame makes (none expected).
#include <benchmark/benchmark.h>

#include "bench/CountingNew.h"
#include "engine/scene/Scene.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

void BM_SceneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Scene scene;
  for (int i = 0; i < count; ++i) scene.CreateObject("object")->AddComponent<Ticker>();
  for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);  // starts done, lists settled

  const uint64_t before = bench::allocations.load();
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::allocations.load() - before) / frames;
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
