/*
 * Sends particle shots, bullets, thrown objects and dropped parts into small scenes and checks
 * what they hit, what they spawn and when they go. ShotWorld supplies a wall, a projectile with a
 * burst of three particles, and effect templates that log each build in effectsMade, so a test can
 * read both the number and the order of effects. A test aims the shot, sets its fields and then
 * runs long enough for the flight. At 20 units per second the face of a wall at z = 5 is reached
 * after about 0.23 s.
 */
#include "engine/scene/CodeTemplate.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Euler.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Bullet.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/DroppenBodyPart.h"
#include "game/combat/FireRobot.h"
#include "game/combat/Test.h"

using namespace combat_test;

// A projectile at the origin whose particles fly along +z into whatever stands there.
struct ShotWorld : CombatWorld {
  engine::PhysicsWorld& physics = scene.RequireSystem<engine::PhysicsWorld>();
  std::vector<std::string> effectsMade;

  // The name is captured by value because the template is used after this call returns. Just
  // builds are logged, so an effect that is reused adds no entry.
  TemplateAsset Effect(const std::string& name) {
    return std::make_shared<engine::CodeTemplate>(name, [this, name](engine::Scene& s, engine::Transform* parent) {
      effectsMade.push_back(name);
      return s.CreateObject(name, parent);
    });
  }
  GameObject* Wall(const Vec3& at) {
    GameObject* wall = Object("Wall", at);
    // One unit deep, so the near face lies half a unit before the centre: a wall at z = 5 is
    // struck at z = 4.5.
    wall->AddComponent<engine::BoxCollider>()->size = Vec3(6, 6, 1);
    return wall;
  }
  // Three particles at once, straight ahead.
  ParticleCollisionInstance* Projectile(const Vec3& aimAt) {
    scene.BeginBatch();
    GameObject* o = Object("Projectile", {0, 1, 0});
    auto* particles = o->AddComponent<engine::ParticleSystem>();
    particles->shape = engine::ParticleSystem::Shape::Point;
    // No steady emission, just the burst at time 0, so the number of particles is exactly three
    // and the effects can be counted.
    particles->rateOverTime = 0.0f;
    particles->bursts = {engine::ParticleBurst{0.0f, 3}};
    particles->startSpeed = 20.0f;
    particles->startLifetime = 2.0f;
    particles->collisionEnabled = true;
    auto* shot = o->AddComponent<ParticleCollisionInstance>();
    scene.EndBatch();
    GameObject* target = Object("Aim", aimAt);
    // aimAt must differ from the projectile's own position (0, 1, 0), or there is no direction to
    // normalize.
    shot->Setup(engine::Normalized(aimAt - o->transform().position()), target->transform());
    return shot;
  }
};

TEST_F(ShotWorld, ThreeCollisionRecordsAndTwoEffectsGiveSixEffectsRecordByRecord) {
  Wall({0, 1, 5});
  ParticleCollisionInstance* shot = Projectile({0, 1, 5});
  shot->EffectsOnCollision = {Effect("E0"), Effect("E1")};
  shot->DestroyTimeDelay = 1.0f;
  // Pulls the effect back from the surface along its normal, which puts it at 4.5 - 0.25 = 4.25
  // and not inside the wall.
  shot->Offset = 0.25f;
  engine::Ref<GameObject> projectile = &shot->gameObject();
  Run(0.5f);
  ASSERT_EQ(effectsMade.size(), 6u);
  // The order shows the nesting: all effects for one collision record, then the next record. Three
  // records of two effects give six.
  EXPECT_EQ(effectsMade, (std::vector<std::string>{"E0", "E1", "E0", "E1", "E0", "E1"}));
  GameObject* first = scene.Find("E0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().parent(), &shot->transform());  // not in world space
  EXPECT_NEAR(first->transform().position().z, 4.5f - 0.25f, 0.06f);
  // No unit was hit; the projectile goes DestroyTimeDelay + 0.5 s after the hit.
  Run(0.9f);
  // 1.4 s have passed. The hit came at about 0.23 s, so the end is due near 0.23 + 1.0 + 0.5 =
  // 1.73 s, between this check and the one at 1.9 s.
  EXPECT_TRUE(projectile);
  Run(0.5f);
  EXPECT_FALSE(projectile);
}

TEST_F(ShotWorld, AShotThatHitsNothingGoesWhenItsParticlesAreGone) {
  ParticleCollisionInstance* shot = Projectile({0, 1, 50});
  auto* particles = shot->gameObject().GetComponent<engine::ParticleSystem>();
  // A short emission and lifetime bring the end within the test: the particles from time 0 die at
  // about 0.5 s, so the shot lives at 0.4 s and is gone by 0.8 s.
  particles->duration = 0.1f;
  particles->startLifetime = 0.5f;
  engine::Ref<GameObject> projectile = &shot->gameObject();
  Run(0.4f);
  EXPECT_TRUE(projectile);
  Run(0.4f);
  EXPECT_FALSE(projectile);
}

TEST_F(ShotWorld, ParticlesHurtWhicheverUnitTheyTouchThroughItsColliders) {
  EnemyAIManager* enemy = Defender({0, 0, 5}, nullptr, "Target");
  // The collider sits on a child, so the damage has to find its way from the touched object up to
  // the unit on the parent.
  Object("TargetBody", {0, 1, 5}, &enemy->gameObject())->AddComponent<engine::BoxCollider>()->size = Vec3(2, 2, 1);
  ParticleCollisionInstance* shot = Projectile({0, 1, 5});
  shot->damage = 7;
  Run(0.5f);
  // One report per step names the object once, however many particles hit it.
  EXPECT_FLOAT_EQ(enemy->health, 93.0f);
}

// Shots are reused once destroyed: a reused one must carry nothing over (the
// hit flag, particles, collision records, the damage set by its shooter).
TEST_F(ShotWorld, AReusedShotHitsAndMissesAsANewOneDoes) {
  EnemyAIManager* enemy = Defender({0, 0, 5}, nullptr, "Target");
  Object("TargetBody", {0, 1, 5}, &enemy->gameObject())->AddComponent<engine::BoxCollider>()->size = Vec3(2, 2, 1);
  TemplateAsset spark = Effect("Spark");
  TemplateAsset projectile =
      std::make_shared<engine::CodeTemplate>("Projectile", [spark](engine::Scene& s, engine::Transform* parent) {
        GameObject* o = s.CreateObject("Projectile", parent);
        auto* particles = o->AddComponent<engine::ParticleSystem>();
        particles->shape = engine::ParticleSystem::Shape::Point;
        particles->rateOverTime = 0.0f;
        particles->bursts = {engine::ParticleBurst{0.0f, 3}};
        particles->startSpeed = 20.0f;
        particles->duration = 0.1f;
        particles->startLifetime = 0.5f;
        particles->collisionEnabled = true;
        auto* shot = o->AddComponent<ParticleCollisionInstance>();
        shot->EffectsOnCollision = {spark};
        shot->DestroyTimeDelay = 0.2f;
        return o;
      });
  // Each shot is aimed and given its damage anew, as a shooter would do, because a reused copy
  // comes back reset and without either.
  auto fire = [&](const Vec3& aimAt) {
    GameObject* o = scene.InstantiateRecycled(projectile, {0, 1, 0}, engine::kIdentityRotation);
    auto* shot = o->GetComponent<ParticleCollisionInstance>();
    shot->Setup(engine::Normalized(aimAt - o->transform().position()), Object("Aim", aimAt)->transform());
    shot->damage = 7;
    return o;
  };
  GameObject* first = fire({0, 1, 5});
  Run(0.5f);
  EXPECT_FLOAT_EQ(enemy->health, 93.0f);
  // Three records with one effect each. Kept as the mark for later: since the sparks are reused as
  // well, this number must not grow again.
  const size_t sparksOfAHit = effectsMade.size();
  EXPECT_EQ(sparksOfAHit, 3u);
  Run(0.5f);  // gone 0.7 s after its hit

  // Aimed along negative z, away from the target. A hit flag left over from the first shot would
  // show here as a wrong lifetime.
  GameObject* miss = fire({0, 1, -50});
  EXPECT_EQ(miss, first);  // the same copy, reset
  Run(0.4f);
  EXPECT_TRUE(engine::Ref<GameObject>(miss)) << "a miss lives while its particles fly";
  // Taken while the shot is alive. The plain pointer cannot tell whether the object has gone, and
  // it is the same address for all three shots.
  engine::Ref<GameObject> missed = miss;
  Run(0.4f);
  EXPECT_FALSE(missed) << "a miss goes with its particles, as a new shot does";
  EXPECT_FLOAT_EQ(enemy->health, 93.0f);
  EXPECT_EQ(effectsMade.size(), sparksOfAHit);

  EXPECT_EQ(fire({0, 1, 5}), first);
  Run(0.5f);
  // 93 - 7 = 86: the third use hurts exactly once, with neither lost nor doubled damage.
  EXPECT_FLOAT_EQ(enemy->health, 86.0f);
  EXPECT_EQ(effectsMade.size(), sparksOfAHit);  // the sparks were reused too: none built anew
}

namespace {
struct FacingCase {
  bool useFirePoint;
  bool onlyOffset;
  Vec3 offset;
  Vec3 forward;  // of the effect
};
}  // namespace

struct EffectFacing : ShotWorld, ::testing::WithParamInterface<FacingCase> {};

TEST_P(EffectFacing, FirePointRotationWinsThenTheOffsetAloneThenTheSurfaceNormal) {
  const FacingCase c = GetParam();
  Wall({0, 1, 5});
  ParticleCollisionInstance* shot = Projectile({0, 1, 5});
  shot->EffectsOnCollision = {Effect("Spark")};
  // Keeps the effect free of the projectile as a parent, so moving the projectile below does not
  // carry it along.
  shot->UseWorldSpacePosition = true;
  shot->UseFirePointRotation = c.useFirePoint;
  shot->useOnlyRotationOffset = c.onlyOffset;
  shot->rotationOffset = c.offset;
  Run(0.05f);  // emitted
  // Puts the projectile level with the hit point (0, 1, 4.5) and to its side, so facing it means
  // exactly +x. That sets this rule apart from the surface normal, which points along -z.
  shot->transform().SetPosition({4.5f, 1, 4.5f});  // the particles fly on; the effect may face here
  Run(0.4f);
  GameObject* spark = scene.Find("Spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_NEAR(glm::length(spark->transform().forward() - c.forward), 0.0f, 1e-3f);
}

// A turn of 90 degrees about y takes +z to +x and -z to -x. So the same offset gives +x when used
// alone, but -x when applied on top of the normal. The first case also has useOnlyRotationOffset
// set, to show that the fire point takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Rules, EffectFacing,
    ::testing::Values(FacingCase{true, true, {0, 90, 0}, {1, 0, 0}},     // toward the projectile at +x
                      FacingCase{false, true, {0, 90, 0}, {1, 0, 0}},    // the offset's own rotation
                      FacingCase{false, true, {0, 0, 0}, {0, 0, -1}},    // zero offset: faces along the normal
                      FacingCase{false, false, {0, 90, 0}, {-1, 0, 0}}));  // normal, then turned by the offset

TEST_F(ShotWorld, ABulletMovesAlongItsDirectionAndKillsAnEnemyAtExactlyZero) {
  scene.BeginBatch();
  GameObject* b = Object("Bullet", {0, 0, 0});
  b->AddComponent<engine::SphereCollider>()->isTrigger = true;
  auto* rb = b->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  auto* bullet = b->AddComponent<Bullet>();
  // Equal to the enemy's full health, which leaves exactly 0. A Bullet kills at that point,
  // whereas a defender brought to 0 by TakeHit alone survives until the next hit.
  bullet->damage = 100;
  scene.EndBatch();
  EnemyAIManager* enemy = Defender({0, 0, 4}, nullptr, "Target");
  enemy->gameObject().AddComponent<engine::BoxCollider>()->size = Vec3(1, 2, 1);
  engine::Ref<GameObject> bulletObject = b, enemyObject = &enemy->gameObject();
  Run(0.5f);
  EXPECT_EQ(b->transform().position(), Vec3(0.0f));  // no Setup: it stays
  bullet->Setup({0, 0, 1}, enemy->transform());
  // At 10 units per second the box face at z = 3.5 is reached in about 0.35 s, well within the
  // second that follows.
  Author(*bullet, "moveSpeed", 10.0f);
  Run(1.0f);
  EXPECT_FALSE(enemyObject);
  EXPECT_FALSE(bulletObject);
}

TEST_F(ShotWorld, HoldingKForTenFramesThrowsTenBullets) {
  int thrown = 0;
  auto bulletTemplate = std::make_shared<engine::CodeTemplate>("Thrown", [&thrown](engine::Scene& s, engine::Transform* parent) {
    ++thrown;
    GameObject* o = s.CreateObject("Thrown", parent);
    o->AddComponent<engine::Rigidbody>()->useGravity = false;
    return o;
  });
  auto source = std::make_unique<engine::ScriptedInputSource>();
  // The key goes down before the first frame ends and comes up halfway between frames 10 and 11,
  // so rounding in the clock cannot change the count of ten. One bullet leaves in each frame while
  // it is held.
  source->KeyDown(0.001, engine::Key::K).KeyUp(10.5 / 60.0, engine::Key::K);
  scene.AddSystem<engine::InputSystem>(std::move(source));
  auto* launcher = Object("Launcher")->AddComponent<FireRobot>();
  launcher->point = Object("Muzzle", {0, 1, 0});
  launcher->bullet = bulletTemplate;
  Run(1.0f);
  EXPECT_EQ(thrown, 10);
  Run(0.5f);
  GameObject* one = scene.Find("Thrown");
  ASSERT_NE(one, nullptr);
  EXPECT_GT(one->transform().position().z, 1.0f);  // pushed along world forward
}

TEST_F(CombatWorld, TestGlidesAnObjectBackToWhereItStarted) {
  GameObject* o = Object("Glider", {1, 2, 3});
  // The leading :: is needed: the fixture derives from ::testing::Test, so plain Test would name
  // that class here.
  o->AddComponent<::Test>();
  // The component takes its start position in this frame; moving the object earlier would make the
  // new place its home.
  Frame();
  o->transform().SetLocalPosition({11, 2, 3});
  Frame();
  // Each frame covers 2/60 of the remaining way. From 11 back to 1 that is 10 / 30 = 0.333, which
  // leaves x at about 10.667. The steps shrink with the distance, so five seconds are allowed for
  // closing the rest.
  EXPECT_NEAR(o->transform().localPosition().x, 11.0f - 10.0f * 2.0f / 60.0f, 1e-3f);
  Run(5.0f);
  EXPECT_NEAR(o->transform().localPosition().x, 1.0f, 1e-3f);
}

TEST_F(ShotWorld, ADroppedPartFallsPastSoldiersAndSettlesOnTheFirstOtherContact) {
  SoldierAIManager* soldier = Soldier({0, 0, 0});
  soldier->gameObject().AddComponent<engine::SphereCollider>()->isTrigger = true;
  // Centred half a unit below zero with a height of 1, so its top surface lies at y = 0.
  GameObject* ground = Object("Ground", {0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->size = Vec3(20, 1, 20);
  scene.BeginBatch();
  GameObject* drop = Object("Drop", {0, 1.0f, 0});
  drop->AddComponent<engine::Rigidbody>();
  // The solid box rests on the ground while the trigger sphere reports contacts, so the part needs
  // both.
  drop->AddComponent<engine::BoxCollider>()->size = Vec3(0.3f);
  drop->AddComponent<engine::SphereCollider>()->isTrigger = true;  // feels what it lands on
  drop->AddComponent<DroppenBodyPart>();
  scene.EndBatch();
  Frame();
  EXPECT_NE(drop->GetComponent<DroppenBodyPart>(), nullptr);  // inside the soldier's volume: still falling
  Run(2.0f);
  // Settling removes the falling behaviour and the body, and turns the box into a trigger, so the
  // part stays in place but no longer blocks anything.
  EXPECT_EQ(drop->GetComponent<DroppenBodyPart>(), nullptr);
  EXPECT_EQ(drop->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_TRUE(drop->GetComponent<engine::BoxCollider>()->isTrigger);
  const Vec3 settled = drop->transform().position();
  Run(1.0f);
  EXPECT_EQ(drop->transform().position(), settled);
}
