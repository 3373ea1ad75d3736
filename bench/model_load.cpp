// Reading every model of content/models/ (the .glb files, props included)
// from disk into meshes, materials and clips, with no cache: what a cold
// level load pays for its models.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/render/Model.h"

namespace {

namespace fs = std::filesystem;

void BM_LoadAllModels(benchmark::State& state) {
  const fs::path folder = fs::path(BOTFORGE_SOURCE_DIR) / "content";
  const engine::ContentRoot content(folder);
  std::vector<fs::path> files;
  for (auto& entry : fs::recursive_directory_iterator(folder / "models"))
    if (entry.path().extension() == ".glb") files.push_back(entry.path());
  size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto model = engine::Model::Read(file.string(), bytes, true, file.parent_path().string(), &content);
      for (auto& mesh : model->meshes) vertices += mesh->vertices.size();
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}

}  // namespace

BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
