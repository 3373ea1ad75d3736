// The economy level played headless through the real input path: a touch
// script walks the player into a rock, to its furnace's input area and on to
// the furnace's output stockpile; the dump must show the rock dug out, the
// ore smelted and ingots riding on the player's stack.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// Script points have y up: a drag up the screen walks toward +z, away from the camera.
// Each route digs one rock out, drops the ore at its furnace and waits at the
// furnace's output.
struct Route {
  const char* name;
  const char* mine;
  const char* ore;
  const char* ingot;
  const char* script;
};

const Route kRoutes[] = {
    {"iron", "ironMine", "IronOre", "IronIngot", R"(# the iron rock ahead, its furnace up to the right
0.10 touch down 0 360 640
0.15 touch move 0 360 740 over 0.05
1.20 touch up 0
6.50 touch down 0 360 640
6.55 touch move 0 460 679 over 0.05
7.85 touch up 0
9.00 touch down 0 360 640
9.05 touch move 0 460 710 over 0.05
10.17 touch up 0
)"},
    {"copper", "copperMine", "CopperOre", "CopperIngot", R"(# the copper rock to the left, its furnace further up to the left
0.10 touch down 0 360 640
0.15 touch move 0 269 680 over 0.05
1.20 touch up 0
7.00 touch down 0 360 640
7.05 touch move 0 260 694 over 0.05
8.76 touch up 0
10.00 touch down 0 360 640
10.05 touch move 0 460 710 over 0.05
11.17 touch up 0
)"},
};

const auto& Object = test::FindObject;

const Json* Fields(const Json& object, const std::string& type) {
  const Json* c = test::FindComponent(object, type);
  return c ? &(*c)["fields"] : nullptr;
}

class EconomyChain : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("botforge_economy_" + std::string(GetParam().name) + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "walk.txt") << GetParam().script;
  }
  void TearDown() override { fs::remove_all(dir_); }

  Json Play(double seconds) {
    test::Outcome run;
    Json dump = test::RunForDump("--headless --seconds " + std::to_string(seconds) +
                                     " --level content/levels/economy.json --input " + (dir_ / "walk.txt").string(),
                                 &run);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return dump;
  }

  fs::path dir_;
};

TEST_P(EconomyChain, OreDugAndSmeltedEndsAsIngotsOnThePlayersStack) {
  const Route& route = GetParam();
  const Json dump = Play(25.0);
  ASSERT_TRUE(dump.contains("objects"));

  EXPECT_EQ(Object(dump, route.mine), nullptr) << "the rock was dug out";
  int ingotsCarried = 0, oreCarried = 0;
  for (auto& o : dump["objects"]) {
    if (o.value("parent", Json()) != "player") continue;
    ingotsCarried += o["name"] == route.ingot;
    oreCarried += o["name"] == route.ore;
  }
  EXPECT_GE(ingotsCarried, 1);
  EXPECT_EQ(oreCarried, 0) << "every ore went into the furnace";

  const Json* player = Object(dump, "player");
  ASSERT_NE(player, nullptr);
  const Json& rows = (*Fields(*player, "CollectManager"))["InventoryObjects"];
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["objectType"], route.ingot);
  EXPECT_EQ(rows[0]["count"], ingotsCarried);

  // The automatic miner works on its own: an ore about every 7 s.
  const Json* pile = Object(dump, "autoMiner/pile");
  ASSERT_NE(pile, nullptr);
  EXPECT_GE((*Fields(*pile, "CollectArea"))["collectableObjects"].size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(BothRocks, EconomyChain, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& route) { return std::string(route.param.name); });

}  // namespace
