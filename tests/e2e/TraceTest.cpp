// --trace FILE: the game's events as JSON lines, each with its simulated time.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

namespace {

using Json = nlohmann::json;

std::vector<Json> ReadTrace(const std::filesystem::path& file) {
  std::vector<Json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
  return events;
}

// The first event of the name at or after `from`, or events.size().
size_t Find(const std::vector<Json>& events, const std::string& name, size_t from = 0) {
  while (from < events.size() && events[from]["event"] != name) ++from;
  return from;
}

TEST(Trace, TheCombatLevelIsLoadedFoughtWonAndLeftInOrderWithTheirTimes) {
  const auto file = std::filesystem::temp_directory_path() / ("botforge-trace-" + std::to_string(::getpid()) + ".jsonl");
  test::Outcome run = test::RunBotforge("--headless --autoplay --seconds 35 --level content/levels/combat.json --trace " +
                                        file.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<Json> events = ReadTrace(file);
  std::filesystem::remove(file);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "level_loaded");
  EXPECT_EQ(events.front()["level"], "combat");
  double last = 0.0;
  for (const Json& e : events) {
    EXPECT_GE(e["t"].get<double>(), last) << e.dump();
    last = e["t"].get<double>();
  }
  const size_t killed = Find(events, "unit_killed"), seized = Find(events, "building_seized", killed);
  const size_t won = Find(events, "level_won", seized), pressed = Find(events, "button_pressed", won);
  const size_t left = Find(events, "level_left", pressed), next = Find(events, "level_loaded", left);
  ASSERT_LT(next, events.size()) << "killed, seized, won, pressed, left and loaded, in that order";
  EXPECT_EQ(events[killed]["side"], "enemy");
  EXPECT_EQ(events[left]["level"], "combat");
  EXPECT_NE(events[next]["level"], "combat");
  EXPECT_LT(Find(events, "sound_started"), events.size()) << "the victory sound";
}

TEST(Trace, PoolsReportWhatTheyHandOutAndTakeBack) {
  const auto file = std::filesystem::temp_directory_path() / ("botforge-trace-pools-" + std::to_string(::getpid()) + ".jsonl");
  test::Outcome run = test::RunBotforge("--headless --autoplay --seconds 30 --level content/levels/reinforce.json --trace " +
                                        file.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<Json> events = ReadTrace(file);
  std::filesystem::remove(file);
  const size_t pull = Find(events, "pool_pull");
  ASSERT_LT(pull, events.size());
  EXPECT_TRUE(events[pull]["pool"].is_string());
  EXPECT_TRUE(events[pull]["object"].is_string());
  const size_t push = Find(events, "pool_push", pull);
  ASSERT_LT(push, events.size()) << "a downed reinforcement goes back to its pool";
}

// Unloading a level switches its defenders off; neither the swap to the next
// level nor the end of the run may count that as buildings seized.
TEST(Trace, NoBuildingIsSeizedWhenALevelUnloads) {
  struct Case {
    const char* options;
    bool swaps;  // the level is left for the next one before the run ends
  };
  const Case cases[] = {
      {"--level 0 --autoplay --seconds 105", true},  // the tutorial ends at its station, its fort still held
      {"--level 2 --seconds 2", false},              // quarry: some defenders stand apart from their building
      {"--level 4 --seconds 2", false},              // conquest: pooled defenders too
  };
  for (const Case& c : cases) {
    const auto file = std::filesystem::temp_directory_path() / ("botforge-trace-unload-" + std::to_string(::getpid()) + ".jsonl");
    test::Outcome run = test::RunBotforge(std::string("--headless ") + c.options + " --trace " + file.string());
    ASSERT_EQ(run.exitCode, 0) << c.options << "\n" << run.errors;
    const std::vector<Json> events = ReadTrace(file);
    std::filesystem::remove(file);
    EXPECT_EQ(Find(events, "level_left") < events.size(), c.swaps) << c.options;
    for (const char* reward : {"building_seized", "chest_paid_out"}) {
      const size_t at = Find(events, reward);
      EXPECT_EQ(at, events.size()) << c.options << ": " << events[at % events.size()].dump();
    }
  }
}

// --content DIR: the levels, the scene list and the templates of another folder.
TEST(ContentFolder, TheGameRunsTheScenelistAndTemplatesOfAnotherFolder) {
  namespace fs = std::filesystem;
  const fs::path mods = fs::temp_directory_path() / ("botforge-mods-" + std::to_string(::getpid()));
  fs::create_directories(mods / "levels");
  fs::create_directories(mods / "templates");
  std::ofstream(mods / "levels" / "build.json") << R"({"levels": ["levels/only.json"]})";
  std::ofstream(mods / "levels" / "only.json")
      << R"({"name": "only", "objects": [{"id": "box", "template": "Box"}]})";
  std::ofstream(mods / "templates" / "Box.json") << R"({"objects": [{"id": "root", "name": "ModBox"}]})";
  Json dump = test::RunForDump("--headless --seconds 0.1 --content " + mods.string());
  fs::remove_all(mods);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_EQ(dump["scene"], "only");
  const Json* box = test::FindObject(dump, "box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((*box)["name"], "ModBox");
}

}  // namespace
