// Frame cost of many concurrent tweens and many waiting routines, and the
// heap allocations of a steady frame (none expected: pooled tweens, a heap of
// sleeping routines that only grows).
#include <benchmark/benchmark.h>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "bench/CountingNew.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"


namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCount = 10000;

void Measure(benchmark::State& state, engine::Scene& scene) {
  for (int i = 0; i < 30; ++i) scene.Frame(kFrame);  // past the first updates
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) scene.Frame(kFrame);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}

// Endless height tweens, one per object, as bobbing pickups or pulsing markers run.
void BM_Tweens(benchmark::State& state) {
  engine::Scene scene;
  scene.RequireSystem<engine::TweenManager>();
  for (int i = 0; i < kCount; ++i) {
    engine::Transform& t = scene.CreateObject("tweened")->transform();
    engine::Tweens::MoveY(t, 2.0f, 0.5f + 0.0001f * static_cast<float>(i)).SetLoops(-1, engine::LoopType::Yoyo);
  }
  Measure(state, scene);
}
BENCHMARK(BM_Tweens)->Unit(benchmark::kMicrosecond);

// Value tweens through callbacks, several on one object (dissolves, fill bars).
void BM_FloatTweens(benchmark::State& state) {
  engine::Scene scene;
  scene.RequireSystem<engine::TweenManager>();
  static float values[kCount];
  engine::GameObject* holder = scene.CreateObject("holder");
  for (int i = 0; i < kCount; ++i) {
    float* v = &values[i];
    engine::Tweens::Float(*holder, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.75f).SetLoops(-1);
  }
  Measure(state, scene);
}
BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);

struct Sleeper : engine::Component {
  float period = 0.1f;
  engine::Routine Forever() {
    for (;;) co_await engine::Wait(period);
  }
  engine::Routine Long() { co_await engine::Wait(1e6f); }
};

// Routines that wait far longer than the run: what waiting itself costs.
void BM_WaitingRoutines(benchmark::State& state) {
  engine::Scene scene;
  scene.RequireSystem<engine::RoutineScheduler>();
  for (int i = 0; i < kCount; ++i) {
    auto* s = scene.CreateObject("sleeper")->AddComponent<Sleeper>();
    engine::StartRoutine(*s, s->Long());
  }
  Measure(state, scene);
}
BENCHMARK(BM_WaitingRoutines)->Unit(benchmark::kMicrosecond);

// Routines in a wait loop (0.1 s to 0.2 s): about a tenth of them wake each frame.
void BM_LoopingRoutines(benchmark::State& state) {
  engine::Scene scene;
  scene.RequireSystem<engine::RoutineScheduler>();
  for (int i = 0; i < kCount; ++i) {
    auto* s = scene.CreateObject("sleeper")->AddComponent<Sleeper>();
    s->period = 0.1f + 0.1f * static_cast<float>(i % 100) / 100.0f;
    engine::StartRoutine(*s, s->Forever());
  }
  Measure(state, scene);
}
BENCHMARK(BM_LoopingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
