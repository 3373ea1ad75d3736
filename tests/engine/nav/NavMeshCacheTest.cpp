/*
 * Runs the mesh builder repeatedly on a small scene and asks whether the result was built or came
 * from the cache. The cache is one instance for the whole process with two layers, memory and a
 * folder of files, so a test clears the memory when it wants the file to be used. The fixture
 * points the cache at a private folder and puts the earlier one back afterwards. The last test
 * damages the file in several ways and expects a fresh build and a restored file each time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void AddBox(NavMeshBuilder& b, const Vec3& center, const Vec3& size) {
  Vec3 corners[8];
  for (int k = 0; k < 8; ++k)
    corners[k] = center + 0.5f * Vec3((k & 1) ? size.x : -size.x, (k & 2) ? size.y : -size.y, (k & 4) ? size.z : -size.z);
  b.AddBox(corners);
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Opening truncates the old content, and the temporary stream closes at the end of the statement,
// so the bytes are written before the next build reads them.
void WriteAll(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Each test gets a folder of its own and an empty memory.
struct NavCache : ::testing::Test {
  // The process id keeps test runs going on at the same time out of each other's folders. Tests
  // within one process share the name, so SetUp empties it.
  fs::path folder = fs::temp_directory_path() / ("botforge-navcache-" + std::to_string(::getpid()));
  NavMeshCache& cache = NavMeshCache::Instance();
  // Read during construction, before SetUp changes the folder, so TearDown can restore it.
  fs::path before = cache.folder();

  void SetUp() override {
    fs::remove_all(folder);
    cache.SetFolder(folder);
    // Meshes kept in memory by an earlier test would otherwise be found and reported as cached.
    cache.Clear();
  }
  void TearDown() override {
    cache.SetFolder(before);
    cache.Clear();
    fs::remove_all(folder);
  }

  // A floor with a wall; `shift` moves the wall.
  struct Result {
    bool built = false, fromCache = false;
    int polygons = 0;
  };
  // Each call uses a new builder, so a hit can come only from the cache. The mesh itself is
  // dropped on return; just the figures are kept.
  Result Build(float shift = 0.0f, NavMeshSettings settings = {}) {
    NavMeshBuilder b;
    AddBox(b, {0, -0.5f, 0}, {20, 1, 20});
    AddBox(b, {shift, 1, 0}, {1, 2, 12});
    NavMeshPtr mesh = b.Build(settings);
    return {mesh != nullptr, b.fromCache(), b.polygonCount()};
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    // Listing a folder that does not exist would throw, and one test expects it never to be
    // created.
    if (fs::exists(folder))
      for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
};

}  // namespace

TEST_F(NavCache, TheSameInputIsBuiltOnceThenTakenFromMemoryOrFromItsFile) {
  Result first = Build();
  ASSERT_TRUE(first.built);
  EXPECT_FALSE(first.fromCache);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0].extension(), ".navmesh");

  Result again = Build();
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.polygons, first.polygons);

  cache.Clear();  // a later run: only the file is left
  Result nextRun = Build();
  EXPECT_TRUE(nextRun.fromCache);
  EXPECT_EQ(nextRun.polygons, first.polygons);
}

TEST_F(NavCache, MovedGeometryOrOtherSettingsBuildAfresh) {
  ASSERT_TRUE(Build().built);
  EXPECT_FALSE(Build(0.5f).fromCache);
  NavMeshSettings finer;
  finer.cellSize = 0.1f;
  EXPECT_FALSE(Build(0.0f, finer).fromCache);
  NavMeshSettings wider;
  wider.agentRadius = 0.8f;
  EXPECT_FALSE(Build(0.0f, wider).fromCache);
  // Four different inputs give four files: the plain one, the moved wall, the finer cells and the
  // wider agent. None replaced another, so the moved wall is found again below.
  EXPECT_EQ(Files().size(), 4u);
  EXPECT_TRUE(Build(0.5f).fromCache);
}

TEST_F(NavCache, NoFolderKeepsMeshesInMemoryOnly) {
  cache.SetFolder({});
  EXPECT_FALSE(Build().fromCache);
  EXPECT_TRUE(Build().fromCache);
  // SetUp removed the folder, so its absence shows that neither build wrote there.
  EXPECT_FALSE(fs::exists(folder));
}

// A damaged or foreign file is never taken: the mesh is built again and the
// file replaced by a good one.
TEST_F(NavCache, DamagedOrForeignFilesAreIgnoredAndReplaced) {
  ASSERT_TRUE(Build(3.0f).built);
  const std::string other = ReadAll(Files()[0]);  // a good file of another input
  // Leaves the folder empty, so that after the next build the first file listed is the one for the
  // plain input.
  fs::remove_all(folder);
  const Result good = Build();
  const fs::path file = Files()[0];
  const std::string bytes = ReadAll(file);
  // Bytes before the input data in the file. Flipping a byte 20 past it changes the stored input
  // and not the header.
  const size_t header = 40;

  // Each entry makes its bytes only when called. The last one is undamaged in itself and can be
  // told apart only by the input it was built from.
  const std::vector<std::pair<const char*, std::function<std::string()>>> damages = {
      {"empty", [] { return std::string(); }},
      {"cut short", [&] { return bytes.substr(0, bytes.size() - 7); }},
      {"one more byte", [&] { return bytes + "x"; }},
      {"other magic", [&] { return "X" + bytes.substr(1); }},
      {"a mesh byte flipped", [&] { std::string b = bytes; b[b.size() - 5] ^= 0x10; return b; }},
      {"an input byte flipped", [&] { std::string b = bytes; b[header + 20] ^= 0x01; return b; }},
      {"another input's file under this name", [&] { return other; }},
  };
  for (auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    WriteAll(file, damage());
    // Without this the good mesh would come from memory and the damaged file would not be read at
    // all.
    cache.Clear();
    Result r = Build();
    EXPECT_TRUE(r.built);
    EXPECT_FALSE(r.fromCache);
    EXPECT_EQ(r.polygons, good.polygons);
    // Equal to the last byte, which also requires that building the same input twice writes the
    // same file.
    EXPECT_EQ(ReadAll(file), bytes);
  }
}
