// The built-in bot plays real levels headless through the input path: it
// digs, smelts and carries ingots home on the economy level, sends the army
// and wins on the combat level, and plays the first level from ore to
// conquest, building the army at the assembly machine. After a win it taps
// the level-end control, so the campaign goes on.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

using Json = nlohmann::json;

namespace {

Json Autoplay(const std::string& level, double seconds) {
  test::Outcome run;
  Json dump = test::RunForDump("--headless --autoplay --seconds " + std::to_string(seconds) + " --level " + level, &run);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return dump;
}

const Json* Component(const Json& dump, const std::string& id, const std::string& type) {
  const Json* object = test::FindObject(dump, id);
  return object ? test::FindComponent(*object, type) : nullptr;
}

int Carried(const Json& dump, const std::string& kind) {
  const Json* carrier = Component(dump, "player", "CollectManager");
  if (!carrier) return -1;
  for (auto& row : carrier->at("fields")["InventoryObjects"])
    if (row["objectType"] == kind) return row["count"].get<int>();
  return 0;
}

TEST(Autoplay, DigsBothRocksAndCarriesIngotsOfBothMetals) {
  const Json dump = Autoplay("content/levels/economy.json", 90.0);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_GT(Carried(dump, "IronIngot"), 0);
  EXPECT_GT(Carried(dump, "CopperIngot"), 0);
  EXPECT_EQ(Carried(dump, "RawIron"), 0) << "ore is delivered, not kept";
}

std::string Text(const Json& dump, const std::string& id) {
  const Json* text = Component(dump, id, "Text");
  return text ? text->at("fields")["text"].get<std::string>() : "";
}

// The soldiers in the dump, every one of them made by the assembly machine.
std::vector<const Json*> Soldiers(const Json& dump) {
  std::vector<const Json*> soldiers;
  for (auto& o : dump["objects"])
    if (test::FindComponent(o, "SoldierAIManager")) soldiers.push_back(&o);
  return soldiers;
}

TEST(Autoplay, TheFirstLevelPlacesNoSoldier) {
  std::ifstream file("content/levels/outpost.json");
  const Json level = Json::parse(file, nullptr, true, true);
  for (auto& o : level["objects"]) EXPECT_EQ(o.value("template", "").find("Soldier"), std::string::npos) << o["id"];
}

TEST(Autoplay, TheMachineBuildsTheFirstSoldierFromOreTheBotDugAndSmelted) {
  const Json dump = Autoplay("0", 100.0);
  ASSERT_TRUE(dump.contains("objects"));
  ASSERT_EQ(dump["buildIndex"], 0);
  const Json* machine = Component(dump, "assembly", "MergeMachineController");
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->at("fields")["firstSoldierSpawned"], true);
  EXPECT_EQ(Text(dump, "armyCounter"), "1/12");
  const auto soldiers = Soldiers(dump);
  ASSERT_EQ(soldiers.size(), 1u);
  const Json* post = test::FindObject(dump, "post0");
  ASSERT_NE(post, nullptr);
  const Json& at = (*soldiers[0])["position"];
  const Json& to = (*post)["position"];
  EXPECT_LT(std::hypot(at[0].get<double>() - to[0].get<double>(), at[2].get<double>() - to[2].get<double>()), 1.0)
      << "the soldier stands at its post";
}

// Only the level-end control loads a level, and it shows once the level is
// won; the level places no soldier, so the machine's army won it.
TEST(Autoplay, PlaysTheFirstLevelFromOreToConquestAndTapsOnToTheNext) {
  const Json dump = Autoplay("0", 300.0);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_EQ(dump["buildIndex"], 1);
}

// After the last level of the scene list the campaign starts over from the first.
TEST(Autoplay, WinsTheCombatLevelAndTapsOnToTheLevelAfterIt) {
  const Json levels = Json::parse(std::ifstream("content/levels/build.json"))["levels"];
  int here = -1;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] == "levels/combat.json") here = static_cast<int>(i);
  ASSERT_GE(here, 0);
  const Json dump = Autoplay("content/levels/combat.json", 25.0);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_EQ(dump["buildIndex"], (here + 1) % static_cast<int>(levels.size()))
      << "the army command ended the level and the bot tapped its control";
}

}  // namespace
