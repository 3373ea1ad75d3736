// Loading a level of 5,000 objects with 3 components each (a mesh renderer,
// a box volume and a kinematic body; one object in ten is a parent of the
// next nine): reading and checking the file, building the checked level into
// a scene, and both. Peak heap is the most memory held at once during a load,
// beyond what was held before it, taken in an untimed pass before the timed
// ones: counting every allocation and free costs about a tenth of a load.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/level/DocumentDisposal.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelLoader.h"
#include "engine/level/LevelReader.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> heapBytes{0};
std::atomic<int64_t> heapPeak{0};

void Track(int64_t delta) {
  int64_t now = heapBytes.fetch_add(delta, std::memory_order_relaxed) + delta;
  int64_t peak = heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (counting.load(std::memory_order_relaxed)) Track(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (!p) return;
  if (counting.load(std::memory_order_relaxed)) Track(-static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

std::string MakeLevel(int objects) {
  std::string out = R"({"name": "stress", "layers": ["Default", "Props"], "objects": [)";
  for (int i = 0; i < objects; ++i) {
    std::string id = "o" + std::to_string(i);
    out += i ? ",\n" : "\n";
    out += R"({"id": ")" + id + R"(", "name": "Crate )" + std::to_string(i) + R"(", "layer": "Props")";
    if (i % 10) out += R"(, "parent": "o)" + std::to_string(i - i % 10) + R"(")";
    // Stacks of ten crates 1.5 apart on a grid 2 apart: no two volumes touch.
    int stack = i / 10;
    std::string position = i % 10 ? "0, " + std::to_string(1.5 * (i % 10)) + ", 0"
                                  : std::to_string(2 * (stack % 25)) + ", 0, " + std::to_string(2 * (stack / 25));
    out += R"(, "position": [)" + position +
           R"(], "rotation": [0, 45, 0], "scale": [1, 1, 1], "components": [)"
           R"({"type": "MeshRenderer", "fields": {"mesh": "box", "castShadows": false,)"
           R"( "materials": [{"shader": "lit", "color": [0.8, 0.5, 0.2, 1]}]}},)"
           R"({"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 1, 1], "isTrigger": false}},)"
           R"({"type": "Rigidbody", "fields": {"mass": 2, "isKinematic": true, "useGravity": false}}]})";
  }
  return out + "\n]}\n";
}

struct StressLevel {
  fs::path file;
  size_t bytes = 0;
  StressLevel(int objects) {
    fs::path content = fs::temp_directory_path() / ("botforge-bench-" + std::to_string(::getpid())) / "content";
    fs::create_directories(content / "levels");
    file = content / "levels" / "stress.json";
    std::string text = MakeLevel(objects);
    bytes = text.size();
    std::ofstream(file) << text;
  }
  ~StressLevel() { fs::remove_all(file.parent_path().parent_path().parent_path()); }
};

const StressLevel& Level() {
  static StressLevel level(5000);
  return level;
}

// Runs one pass with every allocation and free counted and reports the most
// heap held at once during it, beyond what was held before.
template <class Pass>
void ReportHeap(benchmark::State& state, Pass&& pass) {
  engine::DocumentDisposal::Wait();
  heapBytes = 0;
  heapPeak = 0;
  counting = true;
  pass();
  engine::DocumentDisposal::Wait();
  counting = false;
  state.counters["peak_heap_MB"] = static_cast<double>(heapPeak.load()) / (1024.0 * 1024.0);
  state.counters["file_MB"] = static_cast<double>(Level().bytes) / (1024.0 * 1024.0);
}

void BM_ReadAndCheck(benchmark::State& state) {
  const fs::path& file = Level().file;
  auto read = [&] {
    engine::LevelProblems problems;
    auto doc = engine::LevelLoader::Read(file, problems);
    if (!doc) state.SkipWithError(problems.front().ToString().c_str());
    return doc;
  };
  ReportHeap(state, [&] { read(); });
  for (auto _ : state) {
    auto doc = read();
    benchmark::DoNotOptimize(doc);
    state.PauseTiming();  // the scene manager frees documents off the main thread
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_Build(benchmark::State& state) {
  engine::LevelProblems problems;
  auto doc = engine::LevelLoader::Read(Level().file, problems);
  if (!doc) {
    state.SkipWithError(problems.front().ToString().c_str());
    return;
  }
  ReportHeap(state, [&] { engine::LevelLoader::Build(*doc); });
  for (auto _ : state) {
    engine::LevelLoad load = engine::LevelLoader::Build(*doc);
    state.PauseTiming();
    load.scene.reset();
    state.ResumeTiming();
  }
}

void BM_Load(benchmark::State& state) {
  const fs::path& file = Level().file;
  auto load = [&] {
    engine::LevelLoad loaded = engine::LevelLoader::Load(file);
    if (!loaded) state.SkipWithError("the stress level did not load");
    return loaded;
  };
  ReportHeap(state, [&] { load(); });
  for (auto _ : state) {
    engine::LevelLoad loaded = load();
    state.PauseTiming();
    loaded.scene.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = 5000;
}

}  // namespace

BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
