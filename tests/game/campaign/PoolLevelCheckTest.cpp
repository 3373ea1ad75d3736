// What --check says of levels that use the object pools, reinforcing
// buildings and the wave timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/level/LevelReader.h"

namespace {

// A case with an empty problem must load with no problem at all and with exactly the given
// warning. A case with a problem must give no level and exactly one problem line. The warning is
// compared only in the first kind, so one set beside a problem would go unchecked.
struct CheckCase {
  const char* what;
  std::string objects;  // the level's objects, as JSON
  std::string problem;  // the one expected problem line, "" when the level is clean
  std::string warning = "";
};

// Splices the caller's text in unquoted, so it must be a whole JSON array. The id and component
// type written here are the names that the cases pass to Where.
std::string Pools(const std::string& pools) {
  return R"({ "id": "pools", "components": [ { "type": "GyroPoolManager", "fields": { "objectPools": )" + pools +
         " } } ] }";
}
const std::string kGate = R"({ "id": "gate" })";
std::string Building(const std::string& fields) {
  return R"({ "id": "fort", "components": [ { "type": "EnemyBuildManager", "fields": )" + fields + " } ] }";
}
// The spawn point refers to the id "gate", so each case that uses this text also puts kGate in its
// level.
const std::string kReinforcing = R"({ "reinforce": true, "maxLiveEnemyCount": 3, "spawnInterval": 4, "spawnPoint": { "ref": "gate" } })";
// The defender template stands first in the array, which makes it pool 0, the one that
// reinforcements are taken from.
const std::string kDefenderPool = R"([ { "poolName": "EnemyType1", "poolSize": 3, "objectPrefab": "templates/combat/Defender.json" } ])";

// Builds the fixed front part of a message, and each case appends the rest. The file name must
// match the one handed to ReadText, and the line number holds only because the level text is
// flattened to one line. For example, Where("fort", "EnemyBuildManager", "reinforce") gives
// level.json:1: object "fort", component "EnemyBuildManager", field "reinforce": and a space.
std::string Where(const std::string& object, const std::string& component, const std::string& field) {
  return "level.json:1: object \"" + object + "\", component \"" + component + "\", field \"" + field + "\": ";
}

}  // namespace

// Runs each level text through the reader and compares the full message, so a changed word, index
// or field name fails the test.
TEST(PoolLevelCheck, RefusesWhatCannotWorkAndNamesTheFieldAtFault) {
  const std::vector<CheckCase> cases{
      {"a clean pool", Pools(R"([ { "poolName": "Rocks", "poolSize": 2, "deSpawnOptions": "lifetime" } ])"), ""},
      {"a negative size", Pools(R"([ { "poolName": "Ok", "poolSize": 1 }, { "poolName": "Rocks", "poolSize": -2 } ])"),
       Where("pools", "GyroPoolManager", "objectPools") + "[1]: poolSize: a pool cannot have a negative size (-2)"},
      {"an unknown option", Pools(R"([ { "poolName": "Rocks", "poolSize": 1, "deSpawnOptions": "sometimes" } ])"),
       Where("pools", "GyroPoolManager", "objectPools") +
           "[0]: deSpawnOptions: unknown value \"sometimes\", expected one of none, fixedAmount, lifetime, "
           "DespawnInterval"},
      {"an unknown spawn method",
       Pools(R"([ { "poolName": "Rocks", "autoSpawner": { "spawnMethod": "Few" } } ])"),
       Where("pools", "GyroPoolManager", "objectPools") +
           "[0]: autoSpawner: spawnMethod: unknown value \"Few\", expected one of Single, Multiple"},
      {"a Single spawner with no points",
       Pools(R"([ { "poolName": "Rocks", "poolSize": 1, "autoSpawner": { "autoSpawn": true } } ])"),
       Where("pools", "GyroPoolManager", "objectPools") +
           "[0]: autoSpawner: SpawnPoints: a Single spawner needs at least one spawn point to place objects at"},
      {"a Single pool that never spawns needs no points",
       Pools(R"([ { "poolName": "Rocks", "poolSize": 1, "autoSpawner": { "autoSpawn": false } } ])"), ""},
      {"a Multiple spawner with no points places nothing, harmlessly",
       Pools(R"([ { "poolName": "Rocks", "autoSpawner": { "autoSpawn": true, "spawnMethod": "Multiple" } } ])"), ""},
      {"a building that does not reinforce needs no pool", Building("{}"), ""},
      {"a reinforcing building with pool 0 of defenders", kGate + ",\n" + Pools(kDefenderPool) + ",\n" + Building(kReinforcing),
       ""},
      {"a reinforcing building and no pool manager", kGate + ",\n" + Building(kReinforcing),
       Where("fort", "EnemyBuildManager", "reinforce") +
           "reinforcements come from pool 0 of a GyroPoolManager, and the level has no pool 0 holding a defender "
           "(EnemyAIManager) template"},
      {"a reinforcing building and rocks in pool 0",
       kGate + ",\n" + Pools(R"([ { "poolName": "Rocks", "objectPrefab": "templates/economy/IronOre.json" } ])") + ",\n" +
           Building(kReinforcing),
       Where("fort", "EnemyBuildManager", "reinforce") +
           "reinforcements come from pool 0 of a GyroPoolManager, and the level has no pool 0 holding a defender "
           "(EnemyAIManager) template"},
      {"a reinforcing building with nowhere to place them",
       Pools(kDefenderPool) + ",\n" + Building(R"({ "reinforce": true, "maxLiveEnemyCount": 3, "spawnInterval": 4 })"),
       Where("fort", "EnemyBuildManager", "spawnPoint") + "a reinforcing building needs a spawn point for its new defenders"},
      {"day 0", R"({ "id": "values", "components": [ { "type": "GameManager", "fields": { "day": 0 } } ] })", "",
       Where("values", "GameManager", "day") + "day 0 makes the wave interval endless: the wave timer never ends"},
      {"day 3", R"({ "id": "values", "components": [ { "type": "GameManager", "fields": { "day": 3 } } ] })", ""},
  };
  for (const CheckCase& c : cases) {
    // The whole level on one line: every problem is on line 1.
    std::string objects = c.objects;
    for (auto& ch : objects)
      if (ch == '\n') ch = ' ';
    const std::string text = R"({ "objects": [ )" + objects + " ] }";
    // A fresh list for each case, so that problems cannot carry over and upset the count of one.
    engine::LevelProblems problems;
    engine::LevelDocumentPtr level = engine::LevelReader::ReadText(
        text, "level.json", engine::LevelDocument::Kind::Level, engine::ContentRoot::Default(), problems);
    if (c.problem.empty()) {
      EXPECT_NE(level, nullptr) << c.what;
      // Prints each unexpected problem, since a null level alone would not tell why the case
      // failed.
      for (auto& p : problems) ADD_FAILURE() << c.what << ": " << p.ToString();
      // The level is tested for null again because EXPECT_NE does not stop the test. Only the
      // first warning is compared, and no warning at all reads as an empty string.
      const std::string warned = level && !level->warnings.empty() ? level->warnings[0].ToString() : "";
      EXPECT_EQ(warned, c.warning) << c.what;
    } else {
      EXPECT_EQ(level, nullptr) << c.what;
      // This must be an ASSERT, because reading problems[0] from an empty list is undefined. A
      // failure here also ends the test, leaving the later cases unrun.
      ASSERT_EQ(problems.size(), 1u) << c.what;
      EXPECT_EQ(problems[0].ToString(), c.problem) << c.what;
    }
  }
}
