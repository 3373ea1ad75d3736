// Play is deterministic and stays as it was: the sha256 of the dump of every
// shipped level after a fixed autoplay run is kept in golden/dumps.json. A
// change that alters play (a level, a component, the bot, the engine) fails
// here; when that is intended, regenerate the hashes with
//   bash scripts/update-golden.sh
// and say in the commit why play changed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kHashes = "tests/e2e/golden/dumps.json";
constexpr double kSeconds = 60.0;

// Every level file under content/levels (not the scene list), as "levels/<name>.json".
std::vector<std::string> ShippedLevels() {
  std::vector<std::string> levels;
  for (const auto& entry : fs::directory_iterator(fs::path(BOTFORGE_SOURCE_DIR) / "content" / "levels"))
    if (entry.path().extension() == ".json" && entry.path().filename() != "build.json")
      levels.push_back("levels/" + entry.path().filename().string());
  std::sort(levels.begin(), levels.end());
  return levels;
}

std::string Sha256(const fs::path& file) {
  FILE* pipe = popen(("sha256sum " + file.string()).c_str(), "r");
  if (!pipe) return "";
  char hash[65] = {0};
  const size_t n = fread(hash, 1, 64, pipe);
  pclose(pipe);
  return n == 64 ? std::string(hash, 64) : "";
}

// The dump's hash after the fixed run; empty when the run failed.
std::string PlayAndHash(const std::string& level, std::string& errors) {
  const fs::path dump = fs::temp_directory_path() / ("botforge-golden-" + std::to_string(::getpid()) + ".json");
  test::Outcome run = test::RunBotforge("--headless --autoplay --seed 1 --seconds " + std::to_string(kSeconds) +
                                        " --level content/" + level + " --dump " + dump.string());
  errors = run.errors;
  std::string hash = run.exitCode == 0 ? Sha256(dump) : "";
  fs::remove(dump);
  return hash;
}

TEST(GoldenDump, EveryShippedLevelPlaysAsItDidWhenTheHashesWereTaken) {
  std::ifstream in(fs::path(BOTFORGE_SOURCE_DIR) / kHashes);
  const Json stored = in ? Json::parse(in) : Json::object();
  const bool update = std::getenv("BOTFORGE_UPDATE_GOLDEN") != nullptr;
  Json fresh = Json::object();
  for (const std::string& level : ShippedLevels()) {
    std::string errors;
    const std::string hash = PlayAndHash(level, errors);
    ASSERT_FALSE(hash.empty()) << level << " did not run: " << errors;
    fresh[level] = hash;
    if (update) continue;
    EXPECT_EQ(hash, stored.value(level, "(none stored)"))
        << "the dump of " << level << " after " << kSeconds << " s of autoplay changed: play is not what it was. "
        << "If the change is intended, run `bash scripts/update-golden.sh` and say why play changed in the commit.";
  }
  if (update) {
    std::ofstream(fs::path(BOTFORGE_SOURCE_DIR) / kHashes) << fresh.dump(2) << "\n";
    return;
  }
  for (auto it = stored.begin(); it != stored.end(); ++it)
    EXPECT_TRUE(fresh.contains(it.key())) << it.key() << " has a hash but is no longer shipped: run `bash scripts/update-golden.sh`";
}

TEST(GoldenDump, TheSameRunGivesTheSameDump) {
  std::string errors;
  const std::string first = PlayAndHash("levels/outpost.json", errors);
  ASSERT_FALSE(first.empty()) << errors;
  EXPECT_EQ(PlayAndHash("levels/outpost.json", errors), first);
}

}  // namespace
