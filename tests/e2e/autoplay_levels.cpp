// The built-in bot plays real levels headless through the input path: it
// digs, smelts and carries ingots home on the economy level, sends the army
// and wins on the combat level, and plays the first level from ore to
// conquest: it unlocks the assembly machine, which builds the army, and opens
// the seized buildings' chests. After a win it taps the level-end control, so
// the campaign goes on.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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
  const Json dump = Autoplay("content/levels/outpost.json", 100.0);
  ASSERT_TRUE(dump.contains("objects"));
  ASSERT_EQ(dump["scene"], "outpost");
  EXPECT_EQ(test::FindObject(dump, "unlockAssembly"), nullptr) << "the bot stood on the unlock station";
  ASSERT_NE(test::FindObject(dump, "assembly"), nullptr);
  EXPECT_EQ((*test::FindObject(dump, "assembly"))["activeSelf"], true) << "which revealed the machine";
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

std::vector<Json> Trace(const std::string& arguments) {
  const auto file = std::filesystem::temp_directory_path() / ("botforge-autoplay-" + std::to_string(::getpid()) + ".jsonl");
  test::Outcome run = test::RunBotforge(arguments + " --trace " + file.string());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::vector<Json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
  std::filesystem::remove(file);
  return events;
}

// The objects named by the events of the name, in order.
std::vector<std::string> Named(const std::vector<Json>& events, const std::string& event) {
  std::vector<std::string> objects;
  for (const Json& e : events)
    if (e["event"] == event) objects.push_back(e["object"]);
  return objects;
}

// Only the level-end control loads a level, and it shows once the level is
// won; the level places no soldier, so the machine's army won it. Before
// moving on the bot opened each seized building's chest by its Open control.
// The outpost is not in the scene list, so the campaign's first level follows it.
TEST(Autoplay, PlaysTheOutpostFromOreToConquestOpensTheChestsAndTapsOnToTheFirstLevel) {
  std::vector<Json> events = Trace("--headless --autoplay --seconds 300 --level content/levels/outpost.json");
  ASSERT_FALSE(events.empty());
  // The outpost's events, up to the loading of the level after it.
  auto next = std::find_if(events.begin(), events.end(), [](const Json& e) { return e["event"] == "level_left"; });
  if (next != events.end() && next + 1 != events.end()) events.erase(next + 2, events.end());
  EXPECT_GE(Named(events, "robot_made").size(), 2u);
  const std::vector<std::string> seized = Named(events, "building_seized");
  ASSERT_EQ(seized.size(), 2u);
  std::vector<std::string> opened, paid;
  for (const std::string& b : Named(events, "button_pressed"))
    if (b.ends_with("/chest/openButton")) opened.push_back(b.substr(0, b.find('/')));
  for (const std::string& c : Named(events, "chest_paid_out")) paid.push_back(c.substr(0, c.find('/')));
  std::sort(opened.begin(), opened.end());
  std::sort(paid.begin(), paid.end());
  const std::vector<std::string> buildings{"buildingFar", "buildingNear"};
  EXPECT_EQ(opened, buildings) << "each seized building's chest opened through its control";
  EXPECT_EQ(paid, buildings) << "and each paid out";
  auto at = [&events](const std::string& event, const std::string& object = "") {
    return std::find_if(events.begin(), events.end(), [&](const Json& e) {
             return e["event"] == event && (object.empty() || e["object"] == object);
           }) - events.begin();
  };
  const auto won = at("level_won"), left = at("level_left"), lastPaid = at("chest_paid_out", "buildingFar/chest");
  ASSERT_LT(left, static_cast<long>(events.size()));
  EXPECT_LT(won, left);
  EXPECT_LT(lastPaid, left) << "the outpost is left only after its last chest paid out";
  EXPECT_EQ(events[static_cast<size_t>(left) + 1]["event"], "level_loaded");
  EXPECT_EQ(events[static_cast<size_t>(left) + 1]["buildIndex"], 0) << "the outpost is outside the scene list";
}

// A level outside the scene list is followed by the campaign's first level.
TEST(Autoplay, WinsTheCombatLevelAndTapsOnToTheFirstLevel) {
  const Json dump = Autoplay("content/levels/combat.json", 35.0);  // won, chests opened, moved on
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_EQ(dump["buildIndex"], 0) << "the army command ended the level and the bot tapped its control";
  EXPECT_EQ(dump["scene"], "tutorial");
}

}  // namespace
