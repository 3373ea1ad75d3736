// The combat level played headless through the real input path: a touch
// script walks the player onto the near building's attack station and keeps
// it there for over a second. The soldiers gathered at their posts go to
// attack, seize the near building first and then the far one, and the
// level-end screen comes up.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Screen y grows toward +z: the station is 10 units north of the player's start.
constexpr const char* kScript = R"(# walk north onto the near building's attack station, then stand there
0.10 touch down 0 360 640
0.15 touch move 0 360 740 over 0.05
2.05 touch up 0
)";

// The same walk, then a tap on the level-end screen's control (centre of the
// 720x1280 screen, 507 pixels up from the bottom).
constexpr const char* kTapNext = R"(0.10 touch down 0 360 640
0.15 touch move 0 360 740 over 0.05
2.05 touch up 0
22.0 touch down 0 360 507
22.1 touch up 0
)";

const auto& Object = test::FindObject;
const auto& Component = test::FindComponent;
int Guards(const Json& dump, const std::string& building) {
  int n = 0;
  for (const char* g : {"/guardL", "/guardR"}) n += Object(dump, building + g) ? 1 : 0;
  return n;
}
bool Seized(const Json& dump, const std::string& building) {
  const Json* chest = Object(dump, building + "/chest");
  const Json* miner = Object(dump, building + "/miner");
  return Guards(dump, building) == 0 && chest && (*chest)["activeSelf"] == true && miner &&
         (*Component(*miner, "AutoMiner"))["enabled"] == true;
}

class CombatConquest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("botforge_combat_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "walk.txt") << kScript;
    std::ofstream(dir_ / "tap.txt") << kTapNext;
  }
  void TearDown() override { fs::remove_all(dir_); }
  Json Play(double seconds, const char* script = "walk.txt") {
    test::Outcome run;
    Json dump = test::RunForDump("--headless --seconds " + std::to_string(seconds) +
                                     " --level content/levels/combat.json --input " + (dir_ / script).string(),
                                 &run);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return dump;
  }
  fs::path dir_;
};

TEST_F(CombatConquest, TheArmyGathersAndWaitsUntilThePlayerOrdersTheAttack) {
  const Json dump = Play(1.5);  // the player is still on the way
  ASSERT_TRUE(dump.contains("objects"));
  const Json& counter = *Component(*Object(dump, "armyCounter"), "Text");
  EXPECT_EQ(counter["fields"]["text"], "4/12");
  for (int i = 0; i < 4; ++i) {
    const Json* soldier = Object(dump, "soldier" + std::to_string(i));
    ASSERT_NE(soldier, nullptr);
    const Json& fields = (*Component(*soldier, "SoldierAIManager"))["fields"];
    EXPECT_EQ(fields["isAttackPosition"], false);
    EXPECT_EQ(fields["basePosition"], Json({{"ref", "post" + std::to_string(i)}}));
  }
  EXPECT_EQ(Guards(dump, "buildingNear"), 2);
}

TEST_F(CombatConquest, TheNearBuildingFallsFirst) {
  const Json dump = Play(12.0);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_TRUE(Seized(dump, "buildingNear"));
  EXPECT_EQ(Guards(dump, "buildingFar"), 2);
  EXPECT_EQ((*Object(dump, "gameOver"))["activeSelf"], false);
  EXPECT_EQ((*Component(*Object(dump, "armyCounter"), "Text"))["fields"]["text"], "0/12");
}

TEST_F(CombatConquest, EveryBuildingIsSeizedAndTheLevelEndScreenIsUp) {
  const Json dump = Play(30.0);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_TRUE(Seized(dump, "buildingNear"));
  EXPECT_TRUE(Seized(dump, "buildingFar"));
  const Json& army = (*Component(*Object(dump, "army"), "BaseDefanceManager"))["fields"];
  EXPECT_EQ(army["GameOverEffect"], true);
  for (auto& group : army["builds"]) EXPECT_TRUE(group["enemies"].empty());
  EXPECT_EQ((*Object(dump, "gameOver"))["activeSelf"], true);
  // The flags are back up with their new picture.
  EXPECT_NEAR((*Object(dump, "buildingNear/flag"))["position"][1].get<double>(), 7.0, 1e-3);
}

TEST_F(CombatConquest, TheLevelEndControlLoadsTheNextLevel) {
  const Json dump = Play(25.0, "tap.txt");
  ASSERT_TRUE(dump.contains("objects"));
  // The combat fixture is not in the scene list: the campaign's first level follows it.
  EXPECT_EQ(dump["buildIndex"], 0);
  EXPECT_NE(dump["scene"], "combat") << "a fresh scene of the next level";
  if (const Json* screen = Object(dump, "gameOver")) {
    EXPECT_EQ((*screen)["activeSelf"], false);
  }
}

}  // namespace
