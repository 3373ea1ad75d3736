// The shipped station templates as a level places them (loaded through the
// level loader, bars and buttons as authored), and the checker's refusal of
// chest rewards with negative values.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/level/LevelLoader.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/campaign/Chest.h"
#include "game/production/OpenMachine.h"
#include "game/resources/PlayerController.h"

namespace {

// An eightieth of a second, so 0.1 seconds is 8 frames and 1.05 seconds is 84.
constexpr float kFrame = 0.0125f;

struct StationLevel : ::testing::Test {
  std::unique_ptr<engine::Scene> scene;
  PlayerController* player = nullptr;

  void SetUp() override {
    // The level path is relative to the source folder, so the working directory is set first. If
    // the load fails, the assertion leaves SetUp before the empty scene is used, and the test body
    // is skipped.
    std::filesystem::current_path(BOTFORGE_SOURCE_DIR);
    engine::LevelLoad load = engine::LevelLoader::Load("tests/game/campaign/levels/stations.json");
    ASSERT_TRUE(load) << load.problems.size();
    scene = std::move(load.scene);
    player = scene->Find("Player")->GetComponent<PlayerController>();
    Run(0.1f);
  }
  void Run(float seconds) {
    // Adding one half rounds to the nearest frame. Without it, a float quotient just under 84
    // would be cut to 83.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) scene->Frame(kFrame);
  }
  // Calls the player's trigger handler directly instead of walking the player there. Leave sends
  // the matching exit, which is needed before the same station can be entered afresh.
  void StandIn(const char* station, float seconds) {
    player->OnTriggerEnter(*scene->Find(station)->GetComponent<engine::Collider>());
    Run(seconds);
  }
  void Leave(const char* station) { player->OnTriggerExit(*scene->Find(station)->GetComponent<engine::Collider>()); }
  // Leaves out objects hidden by themselves or by a parent, so a station that is switched off
  // counts as 0.
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& o : scene->objects())
      if (o->name() == name && o->activeInHierarchy()) ++n;
    return n;
  }
};

TEST_F(StationLevel, TheUnlockStationRevealsItsFurnaceAndTheNextStation) {
  // The furnace is looked for in the full object list because it starts out hidden, and Find does
  // not return hidden objects, as the SecondStation check below relies on.
  engine::GameObject* furnace = nullptr;
  for (auto& o : scene->objects())
    if (o->name() == "CopperFurnace") furnace = o.get();
  ASSERT_NE(furnace, nullptr);
  EXPECT_EQ(scene->Find("SecondStation"), nullptr);
  StandIn("UnlockStation", 1.05f);
  EXPECT_TRUE(furnace->activeSelf());
  EXPECT_NE(scene->Find("SecondStation"), nullptr);
  // The furnace is already active at this point, but its scale is checked only a second later,
  // when it must be exactly 2.
  Run(1.0f);
  EXPECT_EQ(furnace->transform().localScale(), engine::Vec3(2.0f));
  EXPECT_EQ(Count("UnlockStation"), 0);
}

// The cases run in the order 6, 4, 0. The dropped goods stay in the scene, so the expected counts
// grow from one robot, to six copper and one robot, to six of each ingot and one robot.
TEST_F(StationLevel, TheChestPanelOpensAndItsOpenButtonDrawsARealReward) {
  StandIn("Chest", 1.05f);
  engine::GameObject* open = scene->Find("ChestOpenButton");
  ASSERT_NE(open, nullptr) << "the panel is shown";
  // Weights 3, 3, 1: draws 0-2 give six iron ingots, 3-5 six copper ones, 6 a soldier robot.
  // Each case opens the chest again; the counts add up over the openings.
  struct Case {
    int draw;
    int iron, copper, robots;
  };
  for (const Case& c : {Case{6, 0, 0, 1}, Case{4, 0, 6, 1}, Case{0, 6, 6, 1}}) {
    // Looks for a seed whose first draw from 0 to 6 is the wanted one. The loop has no upper bound
    // and ends only when such a seed turns up.
    for (uint64_t seed = 1;; ++seed) {
      engine::Random::InitState(seed);
      if (engine::Random::Range(0, 7) != c.draw) continue;
      // The trial draw has used up the first number, so the generator is seeded again. The lottery
      // then gets that same number, provided nothing else draws before it.
      engine::Random::InitState(seed);
      break;
    }
    ASSERT_TRUE(open->GetComponent<engine::Button>()->Click());
    EXPECT_FALSE(open->GetComponent<engine::Button>()->Click()) << "not while the lottery runs";
    // This comes to 2.25 seconds, or 180 frames, by which time the lottery must be over, the
    // reward dropped and the panel closed.
    Run(0.1f * 12 + 1.05f);
    EXPECT_EQ(scene->Find("ChestPanel"), nullptr);
    EXPECT_EQ(Count("DroppedIronIngot"), c.iron);
    EXPECT_EQ(Count("DroppedCopperIngot"), c.copper);
    EXPECT_EQ(Count("Soldier"), c.robots);
    EXPECT_TRUE(open->GetComponent<engine::Button>()->interactable);
    // Leaving and entering again reopens the panel for the next case. The button pointer stays
    // valid because the panel is hidden, not destroyed.
    Leave("Chest");
    StandIn("Chest", 1.05f);
  }
}

// Where a player (or the bot) taps: the Open button's centre on a 720 x 1280 screen.
TEST_F(StationLevel, ATapAtTheOpenButtonsCentreStartsTheLottery) {
  StandIn("Chest", 1.05f);
  engine::GameObject* open = scene->Find("ChestOpenButton");
  ASSERT_NE(open, nullptr);
  auto& ui = scene->RequireSystem<engine::UiSystem>();
  ui.SetScreenSize({720.0f, 1280.0f});
  // One point is 145 units to the left of the centre at the same height, the other 55 units off it
  // vertically. Taps there must leave the button interactable, which shows that the lottery has
  // not started.
  for (engine::Vec2 outside : {engine::Vec2(215, 500), engine::Vec2(360, 445)}) {
    ui.PointerDown(outside);
    ui.PointerUp(outside);
    EXPECT_TRUE(open->GetComponent<engine::Button>()->interactable);
  }
  EXPECT_TRUE(ui.PointerDown({360.0f, 500.0f}));
  ui.PointerUp({360.0f, 500.0f});
  EXPECT_FALSE(open->GetComponent<engine::Button>()->interactable);
}

TEST_F(StationLevel, TheChestPanelsExitControlHidesIt) {
  StandIn("Chest", 1.05f);
  engine::GameObject* exit = scene->Find("ChestExitButton");
  ASSERT_NE(exit, nullptr);
  exit->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(scene->Find("ChestPanel"), nullptr);
}

// Both chests are reported in file order, so the check goes on after the first problem. The index
// names the faulty entry: [1] is the second reward of chestA. Loading the same file must fail too.
TEST(ChestCheck, RefusesNegativeWeightsAndCountsNamingTheField) {
  std::filesystem::current_path(BOTFORGE_SOURCE_DIR);
  const std::string file = "tests/game/campaign/levels/negative-chest.json";
  std::ostringstream err;
  EXPECT_EQ(engine::LevelLoader::RunCheck(file, err), engine::LevelLoader::kProblemExitCode);
  EXPECT_EQ(err.str(), file + ":6: object \"chestA\", component \"Chest\", field \"chestUiElements\": [1]: chansePoint: must be 0 or more (is -1)\n" +
                           file + ":8: object \"chestB\", component \"Chest\", field \"chestUiElements\": [0]: count: must be 0 or more (is -3)\n");
  EXPECT_FALSE(engine::LevelLoader::Load(file));
}

}  // namespace
