/*
 * Runs soldiers, defenders and buildings through whole frames and checks whom a soldier targets,
 * where its agent is sent, when it fires and when the level-end screen appears. Battle adds to
 * CombatWorld an army whose authored fields point at named objects. The tests write the agent's
 * path and distance by hand, so being in range is set rather than reached by walking. Destroy
 * takes effect at the end of a frame, so a frame must run before a death can be checked.
 */
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/CombatFixture.h"

using namespace combat_test;

// An army command, two buildings with defenders, and a level-end screen.
struct Battle : CombatWorld {
  BaseDefanceManager* army = nullptr;
  GameObject* endScreen = nullptr;
  engine::AudioSource* victory = nullptr;

  void SetUp() override {
    CombatWorld::SetUp();
    army = Army(6);
    endScreen = Object("GameOver");
    // Starts hidden, so a later active state can only come from the level-end routine.
    endScreen->SetActive(false);
    victory = Object("Victory")->AddComponent<engine::AudioSource>();
    victory->clip = std::make_shared<engine::AudioClip>("fanfare", std::vector<int16_t>(4410, 0));
    // With playOnAwake off, isPlaying() turning true shows that the army started the effect.
    Object("Konfeti")->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    Object("Fireworks")->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    // RefTo looks up by name, so these strings must match the names given to Object above.
    Author(*army, "GameOverUI", RefTo("GameOver"));
    Author(*army, "VictorySound", RefTo("Victory"));
    Author(*army, "KonfetiFX", RefTo("Konfeti"));
    Author(*army, "FireWorksFX", RefTo("Fireworks"));
  }
  // Stands in for walking: the agent reports a path with 1 unit left to go.
  static void InRange(AIManager& unit) {
    AgentOf(unit).path = true;
    AgentOf(unit).distance = 1.0f;
  }
};

TEST_F(Battle, SoldiersInAttackModeFightTheNearerBuildingFirstThenTheNext) {
  EnemyBuildManager* far = Building({0, 0, 10}, "Far");
  EnemyBuildManager* near = Building({5, 0, 0}, "Near");
  EnemyAIManager* farGuard = Defender({0, 0, 11}, far, "FarGuard");
  EnemyAIManager* nearGuard = Defender({5, 0, 1}, near, "NearGuard");
  SoldierAIManager* soldier = Soldier({0, 0, -5});
  Frame();
  // Far was created first yet gets index 1, so the order does not follow creation.
  EXPECT_EQ(near->index, 0);
  EXPECT_EQ(far->index, 1);
  // A waiting soldier already holds a target, and walks to its post.
  EXPECT_EQ(soldier->_targetEnemy.Get(), &nearGuard->gameObject());
  EXPECT_EQ(AgentOf(*soldier).asked, scene.Find("Post0")->transform().position());

  army->AttackPosition();
  InRange(*soldier);
  Frame();
  EXPECT_EQ(AgentOf(*soldier).asked, nearGuard->transform().position());
  EXPECT_TRUE(soldier->isActiceFire);

  scene.Destroy(&nearGuard->gameObject());
  Frame();  // destroyed at the end of this frame: the building is seized
  EXPECT_TRUE(near->enemyAIManagers.empty());
  // FarGuard is still alive, so an empty list at slot 0 means the near building keeps its slot
  // after losing its defender.
  EXPECT_TRUE(army->builds[0].enemies.empty());
  // The new target is picked up in the frame after the seizure.
  Frame();
  EXPECT_EQ(soldier->_targetEnemy.Get(), &farGuard->gameObject());
  EXPECT_EQ(AgentOf(*soldier).asked, farGuard->transform().position());
}

TEST_F(Battle, ALeglessSoldierStartsFiringOnlyOnceItHasStoppedRunning) {
  EnemyAIManager* guard = Defender({0, 0, 10}, Building({0, 0, 10}));
  SoldierAIManager* soldier = Soldier({0, 0, 0});
  Frame();
  soldier->gameObject().GetComponent<BodyPartManager>()->noLeg = true;
  soldier->isAttackPosition = true;
  AgentOf(*soldier).path = true;
  // At 9 units the soldier keeps running for the whole half second, so time alone does not start
  // the firing; at 4 units it stops and fires in one frame.
  AgentOf(*soldier).distance = 9.0f;
  Run(0.5f);
  EXPECT_TRUE(AnimatorOf(*soldier).GetBool("isRun"));
  EXPECT_FALSE(soldier->isActiceFire);
  AgentOf(*soldier).distance = 4.0f;
  Frame();
  EXPECT_FALSE(AnimatorOf(*soldier).GetBool("isRun"));
  EXPECT_TRUE(soldier->isActiceFire);
  EXPECT_EQ(soldier->_targetEnemy.Get(), &guard->gameObject());
}

TEST_F(Battle, WithNoDefenderLeftTheLevelEndScreenShowsOnce1point25SecondsLater) {
  EnemyAIManager* last = Defender({0, 0, 10}, Building({0, 0, 10}));
  std::vector<SoldierAIManager*> soldiers;
  // Several soldiers matter here: they all start the routine, yet the sound must play once.
  for (int i = 0; i < 4; ++i) soldiers.push_back(Soldier({float(i), 0, 0}, "Soldier" + std::to_string(i)));
  Frame();
  army->AttackPosition();
  scene.Destroy(&last->gameObject());
  Frame();  // the defender goes at the end of this frame
  const double died = scene.clock().time();
  // 1.2 s falls short of the 1.25 s delay; the further 0.1 s makes 1.3 s and passes it.
  Run(1.2f);
  EXPECT_FALSE(endScreen->activeSelf());
  Run(0.1f);
  EXPECT_TRUE(endScreen->activeSelf());
  EXPECT_LT(scene.clock().time() - died, 1.25 + 0.1);
  EXPECT_TRUE(army->GameOverEffect);
  EXPECT_TRUE(scene.Find("Konfeti")->GetComponent<engine::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(scene.Find("Fireworks")->GetComponent<engine::ParticleSystem>()->isPlaying());
  Run(3.0f);  // every soldier keeps starting the routine each frame
  EXPECT_EQ(victory->playCount(), 1);
}

TEST_F(Battle, TheLastDefenderDyingAfterEverySoldierEndsTheLevelOnlyWhenANewSoldierIsMade) {
  EnemyAIManager* last = Defender({0, 0, 10}, Building({0, 0, 10}));
  SoldierAIManager* doomed = Soldier({0, 0, 0});
  Frame();
  scene.Destroy(&doomed->gameObject());
  scene.Destroy(&last->gameObject());
  // Far longer than the delay, yet nothing shows: with both gone in the same frame, no soldier is
  // left to start the routine.
  Run(3.0f);
  EXPECT_FALSE(endScreen->activeSelf());
  Soldier({1, 0, 0}, "Latecomer");
  // The delay counts from the newcomer, not from the death: hidden after 1.2 s, shown after 1.3 s.
  Run(1.2f);
  EXPECT_FALSE(endScreen->activeSelf());
  Run(0.1f);
  EXPECT_TRUE(endScreen->activeSelf());
}

TEST_F(Battle, OnePressOfKCostsEverySoldierEight) {
  auto source = std::make_unique<engine::ScriptedInputSource>();
  // The key stays down for 0.2 s, yet health ends at 92, so the cost of 8 is taken per press and
  // not per frame held.
  source->KeyDown(0.1, engine::Key::K).KeyUp(0.3, engine::Key::K);
  scene.AddSystem<engine::InputSystem>(std::move(source));
  // A living defender keeps the level-end routine from starting during the run.
  Defender({0, 0, 10}, Building({0, 0, 10}));
  std::vector<SoldierAIManager*> soldiers;
  for (int i = 0; i < 3; ++i) soldiers.push_back(Soldier({float(i), 0, 0}, "Soldier" + std::to_string(i)));
  Run(1.0f);
  for (SoldierAIManager* s : soldiers) EXPECT_FLOAT_EQ(s->health, 92.0f);
}
