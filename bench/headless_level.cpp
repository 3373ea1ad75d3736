// The first level of the build list, headless, as `botforge --headless
// --autoplay` runs it: start-up (reading, building and the first frame), the
// bot playing it from the first frame to the level's end (the next level
// asked for), and the heap allocations of a steady frame with nobody playing.
// The nav mesh cache writes no files here: a play either builds the mesh
// (as the first run of a changed level does) or finds it in memory (a level
// played again, or one whose mesh a run before left in the cache folder).
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include "bench/CountingNew.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/input/InputSystem.h"
#include "engine/level/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/bot/AutoPlayBot.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// This thread's processor time: the machine is shared, and waiting for a
// core is not the game's cost.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kMostFrames = 60 * 60 * 20;  // a level the bot cannot finish stops after 20 minutes

// The app's own preparation of every scene (see PrepareScene in engine/app).
std::unique_ptr<engine::SceneManager> MakeScenes(bool bot) {
  engine::Random::InitState(1);
  auto scenes = std::make_unique<engine::SceneManager>();
  scenes->onSceneLoaded = [bot](engine::Scene& scene) {
    scene.RequireSystem<engine::RoutineScheduler>();
    scene.RequireSystem<engine::TweenManager>();
    auto& input = scene.RequireSystem<engine::InputSystem>();
    if (bot) input.SetSource(std::make_unique<AutoPlayBot>(scene));
  };
  return scenes;
}

// Reading, checking and building the level, then its first frame. The asset
// library keeps what it read, as it does for the game's second level.
void StartUp(benchmark::State& state) {
  for (auto _ : state) {
    auto scenes = MakeScenes(true);
    if (!scenes->LoadScene(0)) {
      state.SkipWithError("the first level does not load");
      return;
    }
    scenes->scene()->Frame(kFrame);
    state.PauseTiming();
    scenes.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->Iterations(10);

// Game seconds per second of processor time while the bot plays the level to
// its end; argument 0: the nav mesh is built in play, 1: it is in the cache.
void BotPlaysLevel(benchmark::State& state) {
  const bool meshCached = state.range(0) == 1;
  engine::NavMeshCache& navCache = engine::NavMeshCache::Instance();
  navCache.SetFolder({});
  double gameSeconds = 0, cpuSeconds = 0;
  int frames = 0;
  bool ended = false;
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!meshCached) navCache.Clear();
    state.ResumeTiming();
    auto scenes = MakeScenes(true);
    if (!scenes->LoadScene(0)) {
      state.SkipWithError("the first level does not load");
      return;
    }
    engine::Scene* level = scenes->scene();
    state.SetLabel(level->name());
    const double start = ThreadSeconds();
    const uint64_t allocationsBefore = bench::allocations.load();
    for (frames = 0; frames < kMostFrames && !scenes->loading(); ++frames) level->Frame(kFrame);
    cpuSeconds = ThreadSeconds() - start;
    allocations = bench::allocations.load() - allocationsBefore;
    gameSeconds = frames * static_cast<double>(kFrame);
    ended = scenes->loading();
    state.PauseTiming();
    if (scenes->loading()) scenes->Wait();
    scenes.reset();
    state.ResumeTiming();
  }
  state.counters["gameSeconds"] = gameSeconds;
  state.counters["xRealTime"] = gameSeconds / cpuSeconds;
  state.counters["levelEnded"] = ended ? 1 : 0;
  state.counters["frames"] = frames;
  state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
}
BENCHMARK(BotPlaysLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Nobody plays: once the level has settled, a frame should allocate nothing.
void SteadyFrame(benchmark::State& state) {
  auto scenes = MakeScenes(false);
  if (!scenes->LoadScene(0)) {
    state.SkipWithError("the first level does not load");
    return;
  }
  engine::Scene* level = scenes->scene();
  for (int i = 0; i < 60 * 5; ++i) level->Frame(kFrame);
  const uint64_t before = bench::allocations.load();
  for (auto _ : state) level->Frame(kFrame);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(SteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
