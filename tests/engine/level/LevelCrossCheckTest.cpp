// Checks across fields and objects: they see every component of a level,
// template instances included, with the values the level gives them; their
// errors refuse the level and their warnings only get printed.
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "LevelTestSupport.h"
#include "engine/level/LevelCheck.h"
#include "engine/level/LevelLoader.h"
#include "engine/level/LevelReader.h"

namespace {

// Only the tests here arm the check, so other level tests never meet it.
bool armed = false;
std::map<std::string, double> seenSpeeds;

void CheckMover(const engine::CheckedComponent& mover, engine::LevelCheckContext& level) {
  if (!armed) return;
  const double speed = mover.fields().json().value("speed", -1.0);
  seenSpeeds[mover.object] = speed;
  if (speed == 13) level.Error(mover, "speed", "unlucky");
  if (speed == 12) level.Warning(mover, "speed", "rather fast");
}
BOTFORGE_REGISTER_LEVEL_CHECK(Mover, CheckMover);

struct CrossCheck : LevelTest {
  void SetUp() override {
    LevelTest::SetUp();
    armed = true;
    seenSpeeds.clear();
  }
  void TearDown() override { armed = false; }
};

}  // namespace

TEST_F(CrossCheck, SeesTheValuesInEffectInsideTemplateInstances) {
  engine::LevelProblems problems;
  ASSERT_NE(engine::LevelLoader::Read(Corpus("levels/inner.json"), problems), nullptr);
  const std::map<std::string, double> expected{
      {"crate/lid", 4},        // the level's change
      {"stack/top/lid", 7},    // a change two templates down
      {"plain/top/lid", -1},   // nothing authored
      {"shelf1/box/lid", 9},   // the outer template's change
      {"shelf2/box/lid", 11},  // the level's change over the template's
  };
  EXPECT_EQ(seenSpeeds, expected);
}

TEST_F(CrossCheck, AnErrorRefusesTheLevelAndAWarningOnlyTellsCheck) {
  const auto level = [](int speed) {
    return "{\n  \"objects\": [\n    { \"id\": \"a\",\n      \"components\": [ { \"type\": \"Mover\", \"fields\": { \"speed\": " +
           std::to_string(speed) + " } } ] }\n  ]\n}\n";
  };
  engine::LevelProblems problems;
  EXPECT_EQ(engine::LevelReader::ReadText(level(13), "x.json", engine::LevelDocument::Kind::Level,
                                          engine::ContentRoot::Default(), problems),
            nullptr);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].ToString(), "x.json:3: object \"a\", component \"Mover\", field \"speed\": unlucky");

  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("botforge-cross-check-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << level(12);
  std::ostringstream err;
  EXPECT_EQ(engine::LevelLoader::RunCheck(file, err), 0);
  const std::string shown = engine::ContentRoot::Display(file);
  EXPECT_EQ(err.str(), "warning: " + shown + ":3: object \"a\", component \"Mover\", field \"speed\": rather fast\n" +
                           shown + ": ok\n");
  problems.clear();
  EXPECT_NE(engine::LevelLoader::Read(file, problems), nullptr) << "a warning loads the level";
  EXPECT_TRUE(problems.empty());
  std::filesystem::remove(file);
}
