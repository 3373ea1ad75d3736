#include "game/combat/CombatFixture.h"

using namespace combat_test;

TEST_F(CombatWorld, ADefenderSurvivesAtZeroAndDiesOnTheNextHit) {
  EnemyAIManager* enemy = Defender({0, 0, 0}, nullptr);
  engine::Ref<GameObject> alive = &enemy->gameObject();
  for (int i = 0; i < 4; ++i) enemy->TakeHit(enemy->transform(), 25);
  Frame();
  EXPECT_TRUE(alive);
  EXPECT_FLOAT_EQ(enemy->health, 0.0f);
  enemy->TakeHit(enemy->transform(), 25);
  Frame();
  EXPECT_FALSE(alive);
}

TEST_F(CombatWorld, TheLastDefenderLeavingSeizesItsBuildingInTheSameFrame) {
  EnemyBuildManager* building = Building({0, 0, 5});
  GameObject* chest = Object("Chest");
  chest->SetActive(false);
  Author(*building, "chestPrefab", RefTo("Chest"));
  EnemyAIManager* a = Defender({0, 0, 5}, building, "A");
  EnemyAIManager* b = Defender({1, 0, 5}, building, "B");
  Frame();
  scene.Destroy(&a->gameObject());
  Frame();
  EXPECT_FALSE(chest->activeSelf());
  EXPECT_EQ(building->enemyAIManagers.size(), 1u);
  scene.Destroy(&b->gameObject());
  Frame();
  EXPECT_TRUE(building->enemyAIManagers.empty());
  EXPECT_TRUE(chest->activeSelf());
}

TEST_F(CombatWorld, ADefenderStandsStillAndKeepsShootingATargetThatLeftItsVolume) {
  EnemyAIManager* guard = Defender({0, 0, 0}, nullptr, "Guard");
  SoldierAIManager* soldier = Soldier({0, 0, 4});
  const Vec3 post = guard->transform().position();
  guard->enemiesInRange = {&soldier->gameObject()};
  Run(0.6f);
  EXPECT_EQ(shotsMade, 1);
  guard->enemiesInRange.clear();  // the soldier walked out of the volume
  soldier->transform().SetPosition({0, 0, 30});
  Run(1.0f);
  EXPECT_EQ(shotsMade, 3);
  EXPECT_EQ(guard->transform().position(), post);
  EXPECT_EQ(AgentOf(*guard).destinations, 0);
}

TEST_F(CombatWorld, ADefenderDropsOneStaleEntryPerFrameUntilItDrawsALiveSoldier) {
  EnemyAIManager* guard = Defender({0, 0, 0}, nullptr, "Guard");
  std::vector<engine::Ref<GameObject>> stale;
  for (int i = 0; i < 4; ++i) {
    GameObject* o = Object("Gone" + std::to_string(i));
    stale.push_back(o);
    scene.Destroy(o);
  }
  Frame();
  guard->enemiesInRange = stale;
  for (int i = 3; i >= 0; --i) {
    Frame();
    EXPECT_EQ(guard->enemiesInRange.size(), static_cast<size_t>(i));
    EXPECT_FALSE(guard->_targetEnemy);
  }
}
