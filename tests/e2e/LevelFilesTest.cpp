// The shipped levels through the game's own executable: every level of the
// scene list passes --check, the example level runs headless and its dump
// holds what the file authors, and a malformed file exits 2 with its line.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using test::Outcome;
// These are references to the shared helper functions, which give them short local names.
const auto& Botforge = test::RunBotforge;
const auto& Object = test::FindObject;
const auto& ComponentOf = test::FindComponent;

// The tests name files relative to the source folder, such as content/levels/build.json, so the
// working directory is set before each one.
class LevelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::current_path(BOTFORGE_SOURCE_DIR); }
};

}  // namespace

TEST_F(LevelFilesTest, EveryLevelOfTheSceneListPassesTheCheck) {
  Json list = Json::parse(std::ifstream("content/levels/build.json"));
  ASSERT_FALSE(list["levels"].empty());
  for (auto& level : list["levels"]) {
    Outcome run = Botforge("--check content/" + level.get<std::string>());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The whole text is compared, so an extra warning fails the test even when the exit code is 0.
    EXPECT_EQ(run.errors, "content/" + level.get<std::string>() + ": ok\n");
  }
  // The list is itself a valid argument to --check, and must pass as a whole too.
  Outcome all = Botforge("--check content/levels/build.json");
  EXPECT_EQ(all.exitCode, 0) << all.errors;
}

TEST_F(LevelFilesTest, TheExampleLevelRunsHeadlessAndItsDumpHoldsTheAuthoredValues) {
  // The process id in the name keeps test processes that share the temporary folder from
  // overwriting each other's dump.
  fs::path dumpFile = fs::temp_directory_path() / ("botforge-example-dump-" + std::to_string(::getpid()) + ".json");
  Outcome run = Botforge("--headless --level content/levels/example.json --seconds 0.5 --dump " + dumpFile.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  Json dump = Json::parse(std::ifstream(dumpFile));
  // The dump is already in memory, so the file goes before the checks; an ASSERT that returns
  // early below leaves nothing behind.
  fs::remove(dumpFile);

  EXPECT_EQ(dump["scene"], "example");
  const Json* camera = Object(dump, "camera");
  // ASSERT rather than EXPECT, because the pointer is dereferenced in the next lines.
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ((*camera)["tag"], "MainCamera");
  EXPECT_EQ((*ComponentOf(*camera, "Camera"))["fields"]["fieldOfView"], 50.0);
  const Json* title = Object(dump, "title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["parent"], "canvas");
  EXPECT_EQ((*title)["layer"], 3);
  const Json& text = (*ComponentOf(*title, "Text"))["fields"];
  EXPECT_EQ(text["text"], "botforge");
  EXPECT_EQ(text["alignment"], "MiddleCenter");
  const Json* badge = Object(dump, "badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ((*badge)["activeSelf"], false);
  EXPECT_EQ((*ComponentOf(*badge, "Image"))["fields"]["type"], "Filled");
  // An object inside a template instance has the instance's id, a slash and its own id; its parent
  // is the instance.
  const Json* lid = Object(dump, "crateB/lid");
  ASSERT_NE(lid, nullptr) << "the template instance's inner object";
  EXPECT_EQ((*lid)["parent"], "crateB");
  const Json* sun = Object(dump, "sun");
  EXPECT_EQ((*ComponentOf(*sun, "Light"))["fields"]["type"], "Directional");
}

TEST_F(LevelFilesTest, AMalformedFileExitsTwoWithEveryProblemOnStandardError) {
  Outcome run = Botforge("--check tests/engine/level/corpus/content/levels/bad/syntax.json");
  EXPECT_EQ(run.exitCode, 2);
  // The full message is pinned: the path as it was given, the line number 3, then the parser's
  // reason and a single newline.
  EXPECT_EQ(run.errors,
            "tests/engine/level/corpus/content/levels/bad/syntax.json:3: syntax error while parsing object key - "
            "unexpected ','; expected string literal\n");
}
