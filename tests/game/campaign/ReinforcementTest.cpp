// Buildings that reinforce themselves from pool 0 of the object pools.
#include <algorithm>

#include "game/combat/CombatFixture.h"
#include "game/pool/GyroPoolManager.h"

using namespace combat_test;

// A combat scene with one pool of two defenders, an army, a building and a gate to spawn at.
// Nothing reinforces until a test calls Reinforce.
struct Reinforcing : CombatWorld {
  GyroPoolManager* pools = nullptr;
  EnemyBuildManager* building = nullptr;
  BaseDefanceManager* army = nullptr;
  int defendersMade = 0;
  // Names units in the order they are made, Pooled0 then Pooled1, which lets the tests tell which
  // pooled unit they were given. The lambda captures the fixture, so the template must not be used
  // after the fixture is gone.
  TemplateAsset defender = std::make_shared<engine::CodeTemplate>("Defender", [this](engine::Scene&, engine::Transform*) {
    auto* unit = MakeUnit<EnemyAIManager>(Object("Pooled" + std::to_string(defendersMade++)));
    unit->health = 30.0f;
    return &unit->gameObject();
  });

  void SetUp() override {
    CombatWorld::SetUp();
    scene.BeginBatch();
    pools = Object("Pools", {0, 0, 60})->AddComponent<GyroPoolManager>();
    pools->objectPools.emplace_back("EnemyType1", 2, defender);
    scene.EndBatch();
    army = Army(2);
    building = Building({0, 0, 20});
    Object("Gate", {4, 0, 16});
  }
  // Tests call this before they run any frame, so the building has its settings from its first
  // update. The reference finds the Gate object that SetUp made.
  void Reinforce(int most, int every) {
    Author(*building, "reinforce", true);
    Author(*building, "maxLiveEnemyCount", most);
    Author(*building, "spawnInterval", every);
    Author(*building, "spawnPoint", RefTo("Gate"));
  }
  ObjectPools& Pool() { return pools->objectPools[0]; }
  // Keeps the order of the army's first group, so comparing the result with a list checks order as
  // well as membership. The at(0) call throws if the army has no group.
  std::vector<AIManager*> Group() {
    std::vector<AIManager*> out;
    for (auto& unit : army->builds.at(0).enemies) out.push_back(unit.Get());
    return out;
  }
  // One hit of 1000 is far more than the 30 health that the template gives, so a pooled unit falls
  // at once.
  static void Down(EnemyAIManager& unit) {
    engine::Transform& from = unit.transform();
    unit.TakeHit(from, 1000);
  }
};

// Everything that Reinforce sets is set here except the flag itself, so the flag alone accounts
// for the empty building.
TEST_F(Reinforcing, IsOffUnlessTheLevelAsks) {
  Author(*building, "maxLiveEnemyCount", 3);
  Author(*building, "spawnInterval", 1);
  Author(*building, "spawnPoint", RefTo("Gate"));
  Run(5.0f);
  EXPECT_TRUE(building->enemyAIManagers.empty());
  EXPECT_EQ(Pool().activeInsances, 0);
}

TEST_F(Reinforcing, PullsAFullDefenderAtTheSpawnPointEveryIntervalUpToTheLimit) {
  // The placed defender counts toward the limit: with a limit of 3, only two come from the pool.
  EnemyAIManager* placed = Defender({0, 0, 21}, building, "Placed");
  Reinforce(3, 2);
  Frame();
  ASSERT_EQ(Group().size(), 1u);
  // Checks just short of the 2 second interval, then just past it, to pin the moment of the first
  // pull.
  Run(1.9f);
  EXPECT_EQ(building->enemyAIManagers.size(), 1u);
  Run(0.2f);
  ASSERT_EQ(building->enemyAIManagers.size(), 2u);
  EnemyAIManager* first = building->enemyAIManagers[1].Get();
  EXPECT_EQ(first->gameObject().name(), "Pooled0");
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_NEAR(glm::distance(first->transform().position(), Vec3(4, 0, 16)), 0.0f, 1e-5f);
  EXPECT_EQ(first->buildManager.Get(), building);
  EXPECT_EQ(Group(), (std::vector<AIManager*>{placed, first})) << "the army fights reinforcements too";
  Run(2.0f);
  EXPECT_EQ(building->enemyAIManagers.size(), 3u);
  // Two more intervals pass with no new unit. The pool counts 2 active because the placed defender
  // never came from it.
  Run(4.0f);
  EXPECT_EQ(building->enemyAIManagers.size(), 3u) << "held at maxLiveEnemyCount";
  EXPECT_EQ(Pool().activeInsances, 2);
}

// The pool hands out from the front and takes back at the end. Pooled0 is pulled and downed, which
// leaves Pooled1, Pooled0, so the next pull gives Pooled1.
TEST_F(Reinforcing, ADownedReinforcementGoesBackToThePoolAndComesBackFresh) {
  Defender({0, 0, 21}, building, "Placed");
  Reinforce(2, 1);
  Run(1.1f);
  ASSERT_EQ(building->enemyAIManagers.size(), 2u);
  EnemyAIManager* pulled = building->enemyAIManagers[1].Get();
  Down(*pulled);
  EXPECT_FALSE(pulled->gameObject().activeSelf()) << "given back, not destroyed";
  EXPECT_EQ(Pool().pooledObjects.back().Get(), &pulled->gameObject());
  EXPECT_EQ(Pool().activeInsances, 0);
  EXPECT_EQ(building->enemyAIManagers.size(), 1u);
  EXPECT_EQ(Group().size(), 1u);
  Down(*pulled);  // a second shot of the same volley
  EXPECT_EQ(Pool().pooledObjects.size(), 2u) << "pushed once";
  Run(2.0f);
  ASSERT_EQ(building->enemyAIManagers.size(), 2u);
  EnemyAIManager* again = building->enemyAIManagers[1].Get();
  EXPECT_EQ(again->gameObject().name(), "Pooled1") << "first in, first out";
  Run(1.0f);
  EXPECT_FLOAT_EQ(again->health, 30.0f);
  EXPECT_FALSE(building->seized());
}

TEST_F(Reinforcing, TheBuildingIsSeizedWhenTheLastDefenderFallsAndThenStopsReinforcing) {
  EnemyAIManager* placed = Defender({0, 0, 21}, building, "Placed");
  Reinforce(2, 1);
  Run(1.1f);
  EnemyAIManager* pulled = building->enemyAIManagers[1].Get();
  Down(*placed);
  // A frame passes before the check, so a seizure made during an update would show as well.
  Frame();
  EXPECT_FALSE(building->seized()) << "a reinforcement still stands";
  Down(*pulled);
  EXPECT_TRUE(building->seized());
  EXPECT_TRUE(Group().empty());
  // Five more intervals of 1 second go by, enough for new pulls if the seized building still
  // reinforced.
  Run(5.0f);
  EXPECT_TRUE(building->enemyAIManagers.empty());
  EXPECT_EQ(Pool().activeInsances, 0);
  EXPECT_EQ(Pool().pooledObjects.size(), 2u) << "every pulled defender is back in its pool";
}

TEST_F(Reinforcing, SeizureGivesBackReinforcementsStillStanding) {
  Reinforce(1, 1);
  Run(1.1f);
  ASSERT_EQ(building->enemyAIManagers.size(), 1u);
  // Remembers the object before the seizure, because the building's list cannot be relied on to
  // hold it afterwards.
  GameObject* pulled = &building->enemyAIManagers[0]->gameObject();
  building->SeizeBulding();
  EXPECT_FALSE(pulled->activeSelf());
  EXPECT_EQ(Pool().pooledObjects.size(), 2u);
}

// A unit given back to the pool is inactive but still exists, so a target reference to it does not
// turn null by itself. SelectTarget has to let go of it and choose the placed defender.
TEST_F(Reinforcing, ASoldierDropsATargetGivenBackToThePoolAndTakesTheNext) {
  EnemyAIManager* placed = Defender({0, 0, 21}, building, "Placed");
  Reinforce(2, 1);
  SoldierAIManager* soldier = Soldier({0, 0, 0});
  Run(1.1f);
  EnemyAIManager* pulled = building->enemyAIManagers[1].Get();
  soldier->_targetEnemy = &pulled->gameObject();
  Down(*pulled);
  ASSERT_TRUE(soldier->SelectTarget(&army->builds));
  EXPECT_EQ(soldier->_targetEnemy.Get(), &placed->gameObject());
}
