// Frames per second and draw calls of the example level in a 720 x 1280
// window (under Mesa's software renderer in CI: run with xvfb-run).
#include "bench/RenderBench.h"

#include <nlohmann/json.hpp>
#include "engine/level/SceneManager.h"
#include "engine/render/Light.h"

static void BM_ExampleLevelFrame(benchmark::State& state) {
  bench::GlWindow window;
  engine::SceneManager scenes;
  if (!scenes.LoadScene(std::filesystem::path(BOTFORGE_SOURCE_DIR) / "content/levels/example.json")) {
    state.SkipWithError("cannot load the example level");
    return;
  }
  engine::Scene& scene = *scenes.scene();
  for (engine::Light* light : scene.FindObjectsOfType<engine::Light>()) light->shadows = state.range(0) != 0;
  window.Attach(scene);
  for (int i = 0; i < 10; ++i) window.Frame(scene);  // uploads and first batches
  for (auto _ : state) window.Frame(scene);
  window.Report(state);
}
// Argument: sun shadows on (1) or off (0).
BENCHMARK(BM_ExampleLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
