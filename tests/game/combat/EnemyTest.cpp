/*
 * Checks how a defender dies, gives up its building, and picks, keeps and forgets targets. The
 * first tests fill enemiesInRange by hand to look at the AI alone. The Detection tests feed that
 * list from real trigger volumes instead: one side's bodies sit on a layer, the other side watches
 * that layer, and entering or leaving the sphere edits the list the AI draws from. Hits, moves and
 * removals are followed by at least one frame before the result is read.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/FindEnemy.h"

using namespace combat_test;

// Four hits of 25 bring 100 to exactly 0 and the defender still stands; it takes a fifth to
// destroy it. The frame after the fourth hit matters, as it would expose a removal that was merely
// delayed.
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
  // Hidden so that its activation can serve as the sign that the building was seized.
  chest->SetActive(false);
  Author(*building, "chestPrefab", RefTo("Chest"));
  EnemyAIManager* a = Defender({0, 0, 5}, building, "A");
  EnemyAIManager* b = Defender({1, 0, 5}, building, "B");
  Frame();
  scene.Destroy(&a->gameObject());
  Frame();
  // One of two defenders has left: the list has shrunk to one, but the building is not seized
  // until it is empty.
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
  // Filled directly, as this guard has no detection volume; nothing else will add or remove
  // entries.
  guard->enemiesInRange = {&soldier->gameObject()};
  Run(0.6f);
  // With a fireRate of 0.5 the first shot comes after about half a second, not at once. One shot
  // by 0.6 s and three by 1.6 s fit shots near 0.5, 1.0 and 1.5 s.
  EXPECT_EQ(shotsMade, 1);
  guard->enemiesInRange.clear();  // the soldier walked out of the volume
  // Far beyond the range of 5 and no longer listed, yet the guard goes on firing, because a target
  // once taken does not depend on the list.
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
  // Lets the destruction take effect, so the Refs put into the list are already empty when the
  // guard first sees them.
  Frame();
  guard->enemiesInRange = stale;
  // i is the size expected after each frame: 3, 2, 1, 0. One draw per frame removes one dead
  // entry, and no target may come out of it.
  for (int i = 3; i >= 0; --i) {
    Frame();
    EXPECT_EQ(guard->enemiesInRange.size(), static_cast<size_t>(i));
    EXPECT_FALSE(guard->_targetEnemy);
  }
}

// Units for the detection tests: bodies on their side's layer, and a detection
// volume on the unit itself (its own body colliders feed it too, so each test
// gives only the watching side a volume).
struct Detection : CombatWorld {
  engine::PhysicsWorld& physics = scene.RequireSystem<engine::PhysicsWorld>();
  int soldierLayer = physics.AddLayer("Soldier");
  int enemyLayer = physics.AddLayer("Enemy");

  // Makes a unit list what enters a sphere of the given radius around it. The layer is passed by
  // name and must be one of the two registered above.
  static void Watch(AIManager& unit, const std::string& layer, float radius) {
    auto* eyes = unit.gameObject().AddComponent<FindEnemy>();
    eyes->enemyLayer = layer;
    auto* volume = unit.gameObject().AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = radius;
  }
  EnemyAIManager* Guard() {
    EnemyAIManager* guard = Defender({0, 0, 0}, nullptr, "Guard");
    guard->gameObject().SetLayer(enemyLayer);
    guard->gameObject().AddComponent<engine::BoxCollider>()->size = Vec3(1);
    return guard;
  }
  SoldierAIManager* Walker() {
    // Starts 20 units out, beyond both radii used below, so the lists begin empty and entries
    // appear when the test moves the soldier in.
    SoldierAIManager* soldier = Soldier({20, 0, 0});
    soldier->gameObject().SetLayer(soldierLayer);
    soldier->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
    soldier->gameObject().AddComponent<engine::CapsuleCollider>();
    return soldier;
  }
};

TEST_F(Detection, AUnitWithTwoCollidersOnTheWatchedLayerIsListedTwiceAndLeavesEntryByEntry) {
  EnemyAIManager* guard = Guard();
  // The arm is an object of its own below the guard, so the two entries differ and one unit takes
  // up two places in the list.
  GameObject* arm = Object("GuardArm", {0.5f, 0, 0}, &guard->gameObject());
  arm->SetLayer(enemyLayer);
  arm->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f);
  Object("Crate", {0, 0, 2})->AddComponent<engine::BoxCollider>();  // in reach, on no watched layer
  SoldierAIManager* soldier = Walker();
  Watch(*soldier, "Enemy", 4.0f);
  Frame();
  EXPECT_TRUE(soldier->enemiesInRange.empty());

  soldier->transform().SetPosition({2, 0, 0});
  Run(0.1f);
  // An ASSERT, because the next line indexes both entries.
  ASSERT_EQ(soldier->enemiesInRange.size(), 2u);
  EXPECT_NE(soldier->enemiesInRange[0].Get(), soldier->enemiesInRange[1].Get());  // the guard and its arm
  soldier->transform().SetPosition({20, 0, 0});
  Run(0.1f);
  EXPECT_TRUE(soldier->enemiesInRange.empty());
}

TEST_F(Detection, ADefenderListsSoldiersEnteringItsVolumeAndDropsThemOnLeaving) {
  EnemyAIManager* guard = Guard();
  Watch(*guard, "Soldier", 3.0f);
  SoldierAIManager* soldier = Walker();
  Frame();
  soldier->transform().SetPosition({2, 0, 0});
  Run(0.1f);
  // The soldier carries a single collider, its capsule, so it is listed once.
  ASSERT_EQ(guard->enemiesInRange.size(), 1u);
  EXPECT_EQ(guard->enemiesInRange[0].Get(), &soldier->gameObject());
  EXPECT_TRUE(guard->isActiceFire);  // it took the soldier as its target
  soldier->transform().SetPosition({20, 0, 0});
  Run(0.1f);
  EXPECT_TRUE(guard->enemiesInRange.empty());
}
