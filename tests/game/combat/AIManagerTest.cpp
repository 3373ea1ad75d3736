/*
 * Drives single combat units in a small scene and checks how they arrive, choose targets, fire and
 * turn. Navigation is scripted: a test sets the agent's path and remaining distance by hand, then
 * reads back whether the agent was stopped and whether the run animation is on. Target choice is
 * random, so those tests either try many seeds or accept any valid choice. Time moves only through
 * Frame and Run, which lets the firing tests check just before and just after a shot is due.
 */
#include "game/combat/CombatFixture.h"

using namespace combat_test;

namespace {

// What CheckArrive should do to a unit: halt it, set it running, or leave it as it was.
enum class Effect { Stop, Run, None };
struct ArriveCase {
  bool path;
  float distance;
  Effect effect;
};

}  // namespace

// CombatWorld is already a test fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
struct CheckArriveRange : CombatWorld, ::testing::WithParamInterface<ArriveCase> {};

TEST_P(CheckArriveRange, StopsInsideResumesOutsideAndLeavesTheBoundaryAlone) {
  const ArriveCase c = GetParam();
  EnemyAIManager* unit = Defender({0, 0, 0}, nullptr);
  ScriptedAgent& agent = AgentOf(*unit);
  agent.path = c.path;
  agent.distance = c.distance;
  // From both start states, so that "unchanged" cannot pass by accident.
  for (bool running : {true, false}) {
    AnimatorOf(*unit).SetBool("isRun", running);
    agent.stopped = !running;
    // Only a stop returns true. With no effect the result is false, even for a unit that is
    // already standing.
    EXPECT_EQ(unit->CheckArrive(3.0f), c.effect == Effect::Stop);
    // With no effect the state from before the call must remain. The agent's stopped flag and the
    // run animation are always opposites here.
    const bool runAfter = c.effect == Effect::None ? running : c.effect == Effect::Run;
    EXPECT_EQ(AnimatorOf(*unit).GetBool("isRun"), runAfter);
    EXPECT_EQ(agent.stopped, !runAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckArriveRange,
                         ::testing::Values(ArriveCase{true, 2.9f, Effect::Stop}, ArriveCase{true, 3.1f, Effect::Run},
                                           ArriveCase{true, 3.0f, Effect::None},  // exactly at range
                                           ArriveCase{false, 1.0f, Effect::None},
                                           ArriveCase{false, engine::NavMeshAgent::kUnknownDistance, Effect::None}));

// The call without a range is for reaching the post. Unlike the call with a range, it also resets
// the path on arrival, which the agent counts in resets.
TEST_F(CombatWorld, CheckArriveAtThePostStopsBelowHalfAUnitAndClearsThePath) {
  EnemyAIManager* unit = Defender({0, 0, 0}, nullptr);
  ScriptedAgent& agent = AgentOf(*unit);
  agent.path = true;
  agent.distance = 0.4f;
  AnimatorOf(*unit).SetBool("isRun", true);
  unit->CheckArrive();
  EXPECT_FALSE(AnimatorOf(*unit).GetBool("isRun"));
  EXPECT_TRUE(agent.stopped);
  EXPECT_EQ(agent.resets, 1);
  EXPECT_FALSE(agent.path);

  agent.path = true;
  // Exactly 0.5 already counts as not arrived, so the unit runs again and no second reset happens.
  // In the range check, the exact boundary changes nothing.
  agent.distance = 0.5f;
  unit->CheckArrive();
  EXPECT_TRUE(AnimatorOf(*unit).GetBool("isRun"));
  EXPECT_FALSE(agent.stopped);
  EXPECT_EQ(agent.resets, 1);

  // The distance is still 0.5, which would start the unit running if it had a path. Without one it
  // stays as it is.
  agent.path = false;
  AnimatorOf(*unit).SetBool("isRun", false);
  unit->CheckArrive();
  EXPECT_FALSE(AnimatorOf(*unit).GetBool("isRun"));
}

TEST_F(CombatWorld, ADestroyedEntryInRangeIsDrawnRemovedAndTheNextCallFindsTheLiveOne) {
  EnemyAIManager* unit = Defender({0, 0, 0}, nullptr);
  GameObject* gone = Object("Gone");
  engine::Ref<GameObject> stale = gone;
  // The reference must outlive its object to give a stale entry, and the frame that follows lets
  // the destruction take effect.
  scene.Destroy(gone);
  Frame();
  ASSERT_FALSE(stale);
  GameObject* live = Object("Live");

  int staleFirst = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    unit->_targetEnemy = nullptr;
    unit->enemiesInRange = {stale, live};
    // Drawing the stale entry costs the whole call: it returns false, the entry is removed and no
    // target is set. The second call has only the live object to draw.
    if (!unit->SelectTarget(nullptr)) {
      ++staleFirst;
      EXPECT_EQ(unit->enemiesInRange.size(), 1u);
      EXPECT_FALSE(unit->_targetEnemy);
      EXPECT_TRUE(unit->SelectTarget(nullptr));
    } else {
      EXPECT_EQ(unit->enemiesInRange.size(), 2u);
    }
    EXPECT_EQ(unit->_targetEnemy.Get(), live);
  }
  // Over 20 seeds both outcomes must occur. Otherwise one branch of the loop would have passed
  // without ever being run.
  EXPECT_GT(staleFirst, 0);
  EXPECT_LT(staleFirst, 20);

  unit->_targetEnemy = nullptr;
  unit->enemiesInRange.clear();
  EXPECT_FALSE(unit->SelectTarget(nullptr));
}

TEST_F(CombatWorld, SoldiersChooseFromTheFirstGroupWithALivingDefenderAndKeepTheirChoice) {
  EnemyBuildManager* near = Building({0, 0, 5}, "Near");
  EnemyBuildManager* far = Building({0, 0, 10}, "Far");
  EnemyAIManager* deadOnly = Defender({0, 0, 5}, near, "Doomed");
  EnemyAIManager* b1 = Defender({1, 0, 10}, far, "B1");
  EnemyAIManager* b2 = Defender({2, 0, 10}, far, "B2");
  engine::Ref<AIManager> stale = deadOnly;
  scene.Destroy(&deadOnly->gameObject());
  Frame();
  ASSERT_FALSE(stale);

  SoldierAIManager* soldier = Soldier({0, 0, -5});
  // Group A: none left at all; group A': only a stale entry (tried 100 times); group B: two.
  std::vector<BuildClass> builds(3);
  builds[1].enemies = {stale};
  builds[2].enemies = {b1, b2};
  soldier->_targetEnemy = nullptr;
  // Groups are tried in order, so the empty one and the one with only a stale entry must both be
  // passed over. Either defender of the third group is a valid draw.
  ASSERT_TRUE(soldier->SelectTarget(&builds));
  GameObject* chosen = soldier->_targetEnemy.Get();
  EXPECT_TRUE(chosen == &b1->gameObject() || chosen == &b2->gameObject());

  // If the draw gave B1, the target is now in no group and must still be kept.
  builds[2].enemies = {b2};  // the choice stays until its object is gone
  EXPECT_TRUE(soldier->SelectTarget(&builds));
  EXPECT_EQ(soldier->_targetEnemy.Get(), chosen);

  soldier->_targetEnemy = nullptr;
  // Cuts off the only group with living defenders, so the search has to end with false and no
  // target.
  builds.resize(2);
  EXPECT_FALSE(soldier->SelectTarget(&builds));
  EXPECT_FALSE(soldier->_targetEnemy);
}

TEST_F(CombatWorld, FireShootsEveryFireRateAtTheTargetsHitPointUntilTheTargetIsGone) {
  EnemyAIManager* shooter = Defender({0, 0, 0}, nullptr, "Shooter");
  EnemyAIManager* target = Defender({0, 0, 8}, nullptr, "Target");
  engine::StartRoutine(*shooter, shooter->Fire(0.5f, &target->gameObject()));
  EXPECT_TRUE(shooter->isActiceFire);
  // The first shot comes after a full wait of 0.5 seconds, not at the start: none at 0.45, one at
  // 0.55, and the second by 1.05.
  Run(0.45f);
  EXPECT_EQ(shotsMade, 0);
  Run(0.1f);
  ASSERT_EQ(shotsMade, 1);
  GameObject* shotObject = scene.Find("Shot");
  ASSERT_NE(shotObject, nullptr);
  auto* projectile = shotObject->GetComponent<ParticleCollisionInstance>();
  const Vec3 muzzle = shooter->firePoint->transform().position();
  EXPECT_EQ(shotObject->transform().position(), muzzle);
  // The expected direction runs from the muzzle to the target's hit point, not to its origin, and
  // is scaled to length 1. The shot's flight direction and its facing must both match it.
  const Vec3 aim = engine::Normalized(target->hitPoint->transform().position() - muzzle);
  EXPECT_NEAR(glm::length(projectile->shootDir - aim), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(shotObject->transform().forward() - aim), 0.0f, 1e-4f);
  EXPECT_EQ(projectile->damage, shooter->damage);
  Run(0.5f);
  EXPECT_EQ(shotsMade, 2);

  // Destroyed while the routine waits: no shot, and the routine lets go.
  scene.Destroy(&target->gameObject());
  // The wait under way ends at about 1.5 seconds and finds no target. The routine then has to
  // clear the firing flag, which marks it as finished.
  Run(0.6f);
  EXPECT_EQ(shotsMade, 2);
  EXPECT_FALSE(shooter->isActiceFire);
}

// The arrival test runs once in each firing cycle. A distance of 10 is out of range, so the cycle
// gives no shot and sets the unit walking, but the routine stays active and tries again.
TEST_F(CombatWorld, ASoldierBeyondRangeFiresNothingThatCycleWalksOnAndFiresWhenWithin) {
  EnemyAIManager* shooter = Defender({0, 0, 0}, nullptr, "Shooter");
  shooter->isSoldier = true;  // the fire routine's arrival test is what this checks
  EnemyAIManager* target = Defender({0, 0, 8}, nullptr, "Target");
  ScriptedAgent& agent = AgentOf(*shooter);
  agent.path = true;
  agent.distance = 10.0f;
  agent.stopped = true;
  engine::StartRoutine(*shooter, shooter->Fire(0.5f, &target->gameObject()));
  Run(0.55f);
  EXPECT_EQ(shotsMade, 0);
  EXPECT_FALSE(agent.stopped);
  EXPECT_TRUE(AnimatorOf(*shooter).GetBool("isRun"));
  EXPECT_TRUE(shooter->isActiceFire);

  // By the next cycle, at about 1.0 seconds, the unit is within range: it stops and fires in that
  // same cycle.
  agent.distance = 3.0f;
  Run(0.5f);
  EXPECT_EQ(shotsMade, 1);
  EXPECT_TRUE(agent.stopped);
  EXPECT_FALSE(AnimatorOf(*shooter).GetBool("isRun"));
}

TEST_F(CombatWorld, TurningFollowsTheTargetAboutTheVerticalAxisOnly) {
  EnemyAIManager* unit = Defender({0, 0, 0}, nullptr, "Turner");
  // The target is 3 units higher than the shooter, so a turn that did not ignore height would tilt
  // the unit upward.
  GameObject* seen = Object("Seen", {5, 3, 0});
  unit->enemiesInRange = {seen};
  Run(3.0f);  // the unit's own update turns it a fraction 2 x dt per frame
  const Vec3 f = unit->transform().forward();
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  // Turning by a fraction each frame comes ever closer to the target direction without landing on
  // it, so x is tested against 0.99 and not against 1.
  EXPECT_GT(f.x, 0.99f);
}
