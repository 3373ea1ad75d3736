// The reinforcement level played by the built-in bot: the near building
// calls defenders from pool 0 while the army fights it. Its trace shows
// every reinforcement downed before the building falls; dumps taken every
// second of the same deterministic run show the pooled defenders joining
// the fight, falling, going back to the pool, and the building seized only
// once none of them stands; at no moment is a pulled defender lost.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

using Json = nlohmann::json;

namespace {

constexpr int kPoolSize = 4;

// One dump of the level, reduced to what the reinforcement story needs.
struct Moment {
  int second = 0;
  bool seized = false;
  int reinforcements = 0;  // pulled by the building and not given back
  int activeInsances = 0;
  int freeList = 0;
  int pooledActive = 0, pooledInactive = 0, pooledElsewhere = 0;
  int extraInstantiate = 0;
  int rocksStanding = 0;
  int soldiers = 0;
};

const Json* Fields(const Json& object, const std::string& type) {
  const Json* c = test::FindComponent(object, type);
  return c ? &(*c)["fields"] : nullptr;
}

Moment Read(const Json& dump, int second) {
  Moment m;
  m.second = second;
  if (const Json* building = test::FindObject(dump, "buildingNear")) {
    const Json& f = *Fields(*building, "EnemyBuildManager");
    m.seized = f["isSeized"].get<bool>();
    m.reinforcements = static_cast<int>(f["reinforcements"].size());
  }
  if (const Json* pools = test::FindObject(dump, "pools")) {
    const Json& pool = (*Fields(*pools, "GyroPoolManager"))["objectPools"][0];
    m.activeInsances = pool["activeInsances"].get<int>();
    m.freeList = static_cast<int>(pool["pooledObjects"].size());
    m.extraInstantiate = pool["extraInstantiate"].get<int>();
  }
  for (const Json& o : dump["objects"]) {
    if (test::FindComponent(o, "SoldierAIManager")) ++m.soldiers;
    if (o["parent"] != "pools") continue;
    if (test::FindComponent(o, "Mine") && o["activeSelf"] == true) ++m.rocksStanding;
    const Json* defender = Fields(o, "EnemyAIManager");
    if (!defender) continue;
    if (o["activeSelf"] == false) {
      ++m.pooledInactive;
    } else if ((*defender)["buildManager"] == Json{{"ref", "buildingNear"}}) {
      ++m.pooledActive;
    } else {
      ++m.pooledElsewhere;
    }
  }
  return m;
}

// Every second of the run while it is still on this level.
std::vector<Moment> PlayTheLevel() {
  std::vector<Moment> moments;
  for (int second = 1; second <= 60; ++second) {
    test::Outcome run;
    const Json dump = test::RunForDump(
        "--headless --autoplay --seconds " + std::to_string(second) + " --level content/levels/reinforce.json", &run);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    if (dump.value("scene", "") != "reinforce") break;  // won: the bot went on to the next level
    moments.push_back(Read(dump, second));
  }
  return moments;
}

}  // namespace

TEST(Reinforcements, TheArmyDownsThePooledDefendersAndNoneIsEverLost) {
  const std::vector<Moment> moments = PlayTheLevel();
  ASSERT_GE(moments.size(), 5u);
  int mostInTheFight = 0;
  int seizedAt = -1;
  for (const Moment& m : moments) {
    SCOPED_TRACE("at " + std::to_string(m.second) + " s");
    // Each pulled defender is either standing for the building or back on the free list.
    EXPECT_EQ(m.pooledActive + m.pooledInactive, kPoolSize);
    EXPECT_EQ(m.pooledElsewhere, 0);
    EXPECT_EQ(m.pooledInactive, m.freeList);
    EXPECT_EQ(m.pooledActive, m.activeInsances);
    EXPECT_EQ(m.pooledActive, m.reinforcements);
    EXPECT_EQ(m.extraInstantiate, 0);
    if (m.seized) {
      EXPECT_EQ(m.pooledActive, 0) << "seized while a reinforcement stood";
      if (seizedAt < 0) seizedAt = m.second;
    } else {
      EXPECT_EQ(seizedAt, -1) << "a seized building stays seized";
      mostInTheFight = std::max(mostInTheFight, m.pooledActive);
    }
  }
  EXPECT_GE(mostInTheFight, 2) << "reinforcements joined the fight";
  ASSERT_GT(seizedAt, 0) << "the army seized the reinforced building";
  EXPECT_GT(moments.back().soldiers, 0);
  int rocksSeen = 0;
  for (const Moment& m : moments) rocksSeen = std::max(rocksSeen, m.rocksStanding);
  EXPECT_GE(rocksSeen, 2) << "pool 1 places iron rocks at its spawn points";
}

TEST(Reinforcements, EveryReinforcementThatArrivedIsDownedBeforeTheBuildingFalls) {
  const auto file = std::filesystem::temp_directory_path() / ("botforge-reinforce-" + std::to_string(::getpid()) + ".jsonl");
  test::Outcome run = test::RunBotforge(
      "--headless --autoplay --seconds 40 --level content/levels/reinforce.json --trace " + file.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::vector<Json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
  std::filesystem::remove(file);
  int arrived = 0, pooledDowned = 0, placedDowned = 0;
  bool seized = false;
  for (const Json& e : events) {
    if (e["event"] == "building_seized" && e["object"] == "buildingNear") {
      seized = true;
      break;
    }
    if (e["event"] == "reinforcement_arrived") {
      EXPECT_EQ(e["building"], "buildingNear");
      ++arrived;
    }
    if (e["event"] != "unit_killed" || e["side"] != "enemy") continue;
    const std::string who = e["object"];
    if (who.rfind("buildingNear/", 0) == 0)
      ++placedDowned;
    else if (who.find('/') == std::string::npos)  // made while playing: a copy from the pool
      ++pooledDowned;
  }
  ASSERT_TRUE(seized);
  EXPECT_GE(arrived, 2);
  EXPECT_EQ(pooledDowned, arrived) << "the army downed every reinforcement";
  EXPECT_EQ(placedDowned, 2) << "and both placed guards";
}
