// The walking player through the game's own executable: a scripted drag on
// the walk level moves the character across the ground until the wall stops
// it, the camera follows, and the same script gives the same run.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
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
const auto& Botforge = test::RunBotforge;

// The reference points into the dump passed in, so that dump must outlive it; the tests keep each
// dump in a local variable for this reason. ADD_FAILURE records the miss without ending the test.
const Json& Object(const Json& dump, const std::string& id) {
  for (auto& o : dump["objects"])
    if (o["id"] == id) return o;
  // Static, because the function returns a reference and a plain local would be gone by the time
  // the caller used it.
  static const Json none;
  ADD_FAILURE() << "no object " << id;
  return none;
}

// Picks the first component whose type matches. Like Object, it returns a reference into the dump,
// or a static null value after recording a failure.
const Json& Fields(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  static const Json none;
  ADD_FAILURE() << "no component " << type;
  return none;
}

// Each Run starts the game as a separate process and reads back the dump it wrote. The folder
// carries the process id, so test programs running at once don't overwrite each other's files.
class WalkRun : public ::testing::Test {
 protected:
  fs::path out = fs::temp_directory_path() / ("botforge-walk-" + std::to_string(::getpid()));
  void SetUp() override {
    // The level and script paths are relative to the source tree, and the game inherits this
    // working directory when it is started.
    fs::current_path(BOTFORGE_SOURCE_DIR);
    fs::create_directories(out);
  }
  void TearDown() override { fs::remove_all(out); }

  // The name becomes the dump's file name, so two runs within one test need different names to
  // keep their files apart.
  Json Run(const std::string& name, const std::string& script, double seconds,
           const std::string& level = "content/levels/walk.json") {
    const fs::path dump = out / (name + ".json");
    Outcome run = Botforge("--headless --level " + level + " --input " + script + " --seconds " +
                           std::to_string(seconds) + " --dump " + dump.string());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::ifstream in(dump);
    // A missing dump gives an empty object instead of a parse exception; the exit code check above
    // has already reported a failed run.
    if (!in) return Json::object();
    return Json::parse(in);
  }
};

TEST_F(WalkRun, DragWalksThePlayerIntoTheWallWhereItStops) {
  Json dump = Run("walk", "tests/e2e/walk_drag.input", 4.0);
  const Json& player = Object(dump, "player");
  EXPECT_NEAR(player["position"][0].get<float>(), 5.0f, 0.05f) << "against the wall's face at x = 5.5";
  EXPECT_NEAR(player["position"][1].get<float>(), 0.0f, 0.05f);
  EXPECT_NEAR(player["position"][2].get<float>(), 0.0f, 0.05f);
  EXPECT_NEAR(player["rotation"][1].get<float>(), 90.0f, 0.5f) << "facing the way it walked";
  EXPECT_EQ(Fields(player, "CharacterMovementController")["targetDirection"], Json::array({0.0, 0.0, 0.0}))
      << "stopped by the release";
  const Json& camera = Object(dump, "camera");
  // With the player at (5, 0, 0), the camera at (5, 18, -20) keeps an offset of (0, 18, -20).
  EXPECT_NEAR(camera["position"][0].get<float>(), 5.0f, 0.05f) << "the camera eased after the player";
  EXPECT_NEAR(camera["position"][1].get<float>(), 18.0f, 0.05f);
  EXPECT_NEAR(camera["position"][2].get<float>(), -20.0f, 0.05f);
  EXPECT_NEAR(camera["rotation"][0].get<float>(), 42.0f, 1e-3f) << "the camera never turns";
  EXPECT_NEAR(camera["rotation"][1].get<float>(), 0.0f, 1e-3f);
}

TEST_F(WalkRun, HalfwayThePlayerIsStillWalking) {
  Json dump = Run("half", "tests/e2e/walk_drag.input", 0.8);
  const Json& player = Object(dump, "player");
  const float x = player["position"][0].get<float>();
  // The bounds are wide on purpose: far enough to prove it set off, yet short of the 5.0 where the
  // wall stops it.
  EXPECT_GT(x, 1.5f);
  EXPECT_LT(x, 4.0f);
  EXPECT_NEAR(Fields(player, "CharacterMovementController")["targetDirection"][0].get<float>(), 75.0f, 1e-3f)
      << "the resting finger is 75 pixels from the centre it dragged along";
}

TEST_F(WalkRun, SameScriptGivesTheSameRun) {
  Json first = Run("first", "tests/e2e/walk_drag.input", 2.0);
  Json second = Run("second", "tests/e2e/walk_drag.input", 2.0);
  // Compares the complete dumps exactly, without a tolerance, so a value that depended on real
  // time or unseeded chance would show up here.
  EXPECT_EQ(first, second);
}

// The on-screen stick path: the character runs (its legs swing opposite
// ways) while the stick is pushed and stands, legs at rest, once it is let go.
TEST_F(WalkRun, StickPushRunsThePlayerAndReleaseStandsIt) {
  const std::string level = "content/levels/walk_stick.json";
  Json running = Run("running", "tests/e2e/walk_stick.input", 1.0, level);
  const Json& player = Object(running, "player");
  EXPECT_EQ(Fields(player, "Animator")["state"], "Run");
  EXPECT_EQ(Fields(player, "JoystickPlayerExample")["direction"], Json::array({1.0, 0.0, 0.0}));
  EXPECT_GT(player["position"][0].get<float>(), 3.0f);
  // Turns an angle stored as 0 to 360 into a signed one: 330 becomes -30, while 30 stays 30.
  // Without this, legs at 30 and 330 would not compare as opposites.
  auto Swing = [](const Json& leg) {
    float x = leg["rotation"][0].get<float>();
    return x > 180.0f ? x - 360.0f : x;
  };
  const float left = Swing(Object(running, "legL")), right = Swing(Object(running, "legR"));
  EXPECT_GT(std::abs(left), 20.0f);
  EXPECT_NEAR(left, -right, 0.5f) << "the legs swing in opposite phases";

  // The same script run for longer: the stick is still pushed at 1.0 s and has been released by
  // 2.5 s.
  Json standing = Run("standing", "tests/e2e/walk_stick.input", 2.5, level);
  const Json& stood = Object(standing, "player");
  EXPECT_EQ(Fields(stood, "Animator")["state"], "Idle");
  EXPECT_NEAR(stood["position"][0].get<float>(), 5.0f, 0.05f) << "stopped at the wall";
  EXPECT_NEAR(stood["rotation"][1].get<float>(), 90.0f, 0.5f) << "keeps its heading";
  EXPECT_NEAR(Swing(Object(standing, "legL")), 0.0f, 1e-3f);
  EXPECT_NEAR(Swing(Object(standing, "legR")), 0.0f, 1e-3f);
}

TEST_F(WalkRun, BadScriptIsRefusedNamingItsLine) {
  const fs::path script = out / "bad.input";
  std::ofstream(script) << "0.1 touch down 0 300 300\n0.2 touch drag 0 1 1\n";
  Outcome run = Botforge("--headless --level content/levels/walk.json --seconds 1 --input " + script.string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find(script.string() + ":2: unknown touch action \"drag\""), std::string::npos) << run.errors;
}

}  // namespace
