// The built-in bot plays real levels headless through the input path: it
// digs, smelts and carries ingots home on the economy level, and sends the
// army and wins on the combat level.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

Json Autoplay(const std::string& level, double seconds) {
  const fs::path dump = fs::temp_directory_path() / ("botforge_autoplay_" + std::to_string(getpid()) + ".json");
  const std::string command = std::string(BOTFORGE_BINARY) + " --headless --autoplay --seconds " +
                              std::to_string(seconds) + " --level " + level + " --dump " + dump.string() +
                              " > /dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(dump);
  Json out = in ? Json::parse(in) : Json();
  fs::remove(dump);
  return out;
}

const Json* Component(const Json& dump, const std::string& id, const std::string& type) {
  for (auto& o : dump["objects"])
    if (o.value("id", "") == id)
      for (auto& c : o["components"])
        if (c["type"] == type) return &c;
  return nullptr;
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

bool Won(const Json& dump) {
  const Json* army = Component(dump, "army", "BaseDefanceManager");
  bool screenUp = false;
  for (auto& o : dump["objects"])
    if (o.value("id", "") == "gameOver") screenUp = o["activeSelf"].get<bool>();
  return army && army->at("fields")["GameOverEffect"] == true && screenUp;
}

TEST(Autoplay, PlaysTheFirstLevelFromOreToConquest) {
  const Json dump = Autoplay("0", 150.0);
  ASSERT_TRUE(dump.contains("objects"));
  EXPECT_EQ(dump["buildIndex"], 0);
  EXPECT_TRUE(Won(dump));
  EXPECT_GT(Carried(dump, "IronIngot") + Carried(dump, "CopperIngot"), 0);
}

TEST(Autoplay, OrdersTheAttackAndWinsTheCombatLevel) {
  const Json dump = Autoplay("content/levels/combat.json", 45.0);
  ASSERT_TRUE(dump.contains("objects"));
  const Json* army = Component(dump, "army", "BaseDefanceManager");
  ASSERT_NE(army, nullptr);
  EXPECT_EQ(army->at("fields")["GameOverEffect"], true);
  bool screenUp = false;
  for (auto& o : dump["objects"])
    if (o.value("id", "") == "gameOver") screenUp = o["activeSelf"].get<bool>();
  EXPECT_TRUE(screenUp) << "the level-end screen is showing";
}

}  // namespace
