// Particles that hit physics volumes, headless: who is told, what the
// collision records say, and which volumes count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Records each report and the collision records it could read then.
class CollisionLog : public Component {
 public:
  // One call of the hook: the other object's name and the records that could be read during that
  // call.
  struct Report {
    std::string object;
    std::vector<ParticleCollisionEvent> events;
  };
  void OnParticleCollision(GameObject& other) override {
    Report r{other.name(), {}};
    // The records are fetched from the particle system on the log's own object, so a log has to
    // sit beside the system it listens to.
    gameObject().GetComponent<ParticleSystem>()->GetCollisionEvents(other, r.events);
    reports.push_back(r);
  }
  std::vector<Report> reports;
};

class ParticleCollisions : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  Scene scene;
  // Initialised from the scene, so it has to stay declared after it.
  PhysicsWorld& world = scene.RequireSystem<PhysicsWorld>();

  // The box is centred on the position and 0.5 thick, so a wall at z = 5 has its near face at
  // 4.75. Without a layer name the object keeps the layer it was created with.
  GameObject* Wall(const char* name, const Vec3& position, const char* layer = nullptr) {
    GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};
    if (layer) o->SetLayer(world.AddLayer(layer));
    return o;
  }
  // A shot: particles straight along +z from the origin (or from a disc of
  // the given radius around it).
  ParticleSystem* Shot(int particles = 1, float radius = 0.0f) {
    GameObject* o = scene.CreateObject("shot");
    o->AddComponent<CollisionLog>();
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->shape = radius > 0 ? ParticleSystem::Shape::Cone : ParticleSystem::Shape::Point;
    // With no angle the cone's particles fly parallel, so those spread over the disc still reach a
    // flat wall together.
    ps->shapeAngle = 0.0f;
    ps->shapeRadius = radius;
    ps->duration = 0.1f;
    ps->startSpeed = 10.0f;
    // At speed 10 this covers 30 units, so a particle meets the walls used here long before its
    // age would end it.
    ps->startLifetime = 3.0f;
    ps->rateOverTime = 0.0f;
    // The rate is zero, which leaves this burst as the only automatic source. Shot(0) therefore
    // gives a system that fires only through Emit.
    ps->bursts = {{0.0f, particles}};
    ps->collisionEnabled = true;
    ps->collisionRadius = 0.0f;
    return ps;
  }
  CollisionLog& Log(ParticleSystem* ps) { return *ps->gameObject().GetComponent<CollisionLog>(); }
  void Run(float seconds) {
    // Adding a half rounds to the nearest whole frame: 0.5 s gives 30, even if the float division
    // lands just under it.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) scene.Frame(kFrame);
  }
};

}  // namespace

TEST_F(ParticleCollisions, HitReportsTheObjectWithPointAndNormal) {
  Wall("wall", {0, 0, 5});
  ParticleSystem* shot = Shot();
  Run(1.0f);
  auto& reports = Log(shot).reports;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].object, "wall");
  ASSERT_EQ(reports[0].events.size(), 1u);
  const ParticleCollisionEvent& e = reports[0].events[0];
  EXPECT_NEAR(e.intersection.z, 4.75f, 1e-3f);  // the near face of the wall
  EXPECT_NEAR(e.intersection.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.normal.z, -1.0f, 1e-3f);
  // The record keeps the velocity of the approach, still towards the wall, although the particle
  // ends there.
  EXPECT_NEAR(e.velocity.z, 10.0f, 1e-3f);
  EXPECT_EQ(e.colliderObject->name(), "wall");
  // The particle died on impact, and the effect ends when it has no particles.
  EXPECT_EQ(shot->particleCount(), 0);
  EXPECT_FALSE(shot->isPlaying());
}

TEST_F(ParticleCollisions, ParticlesOfOneStepGiveOneReportWithAllRecords) {
  Wall("wall", {0, 0, 5});
  // A disc of radius 1 fits inside the wall's half width of 2, so all three particles meet the
  // same face at the same distance.
  ParticleSystem* shot = Shot(3, 1.0f);
  Run(1.0f);
  auto& reports = Log(shot).reports;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].events.size(), 3u);
  for (auto& e : reports[0].events) EXPECT_NEAR(e.normal.z, -1.0f, 1e-3f);
}

TEST_F(ParticleCollisions, TwoObjectsHitInOneStepAreReportedInTheOrderOfTheParticles) {
  GameObject* east = Wall("east", {5, 0, 0});
  // Thin along x instead of z, which puts its near face at x = 4.75, as far from the origin as
  // north's near face.
  east->GetComponent<BoxCollider>()->size = {0.5f, 4, 4};
  Wall("north", {0, 0, 5});
  ParticleSystem* shot = Shot(0);
  // One particle east, then one north: both reach their wall in the same step.
  shot->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
  shot->Emit(1);
  // The first particle has already left along +x; turning the shot back must affect only the next
  // one.
  shot->transform().SetRotation(kIdentityRotation);
  shot->Emit(1);
  Run(1.0f);
  auto& reports = Log(shot).reports;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].object, "east");
  EXPECT_EQ(reports[1].object, "north");
  EXPECT_NEAR(reports[0].events.at(0).normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(reports[1].events.size(), 1u);
}

TEST_F(ParticleCollisions, OnlyTheLayersNamedAreHit) {
  // Its near face comes first on the path, so a hit on this layer would show up as a report naming
  // the glass.
  Wall("glass", {0, 0, 3}, "Glass");
  Wall("enemy", {0, 0, 6}, "Enemy");
  ParticleSystem* shot = Shot();
  shot->collidesWith = {"Enemy"};
  Run(1.0f);
  ASSERT_EQ(Log(shot).reports.size(), 1u);
  EXPECT_EQ(Log(shot).reports[0].object, "enemy");
}

TEST_F(ParticleCollisions, TriggersAreIgnoredUnlessAsked) {
  GameObject* area = Wall("area", {0, 0, 3});
  area->GetComponent<BoxCollider>()->isTrigger = true;
  Wall("wall", {0, 0, 6});
  ParticleSystem* shot = Shot();
  Run(1.0f);
  ASSERT_EQ(Log(shot).reports.size(), 1u);
  EXPECT_EQ(Log(shot).reports[0].object, "wall");
}

TEST_F(ParticleCollisions, BouncingParticleHitsAgainAndEachStepIsReportedAlone) {
  Wall("front", {0, 0, 2});
  Wall("back", {0, 0, -2});
  ParticleSystem* shot = Shot();
  shot->lifetimeLoss = 0.0f;
  // Full bounce keeps the speed at 10. The faces lie at 1.75 and -1.75, so hits fall near 0.175,
  // 0.525 and 0.875 s, three within the second.
  shot->bounce = 1.0f;
  Run(1.0f);
  auto& reports = Log(shot).reports;
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports[0].object, "front");
  EXPECT_EQ(reports[1].object, "back");
  for (auto& r : reports) EXPECT_EQ(r.events.size(), 1u);
  EXPECT_EQ(shot->particleCount(), 1);
}

TEST_F(ParticleCollisions, WithoutCollisionParticlesFlyThroughAndExpire) {
  Wall("wall", {0, 0, 5});
  ParticleSystem* shot = Shot();
  shot->collisionEnabled = false;
  Run(0.5f);
  ASSERT_EQ(shot->particleCount(), 1);
  EXPECT_GT(shot->particles()[0].position.z, 4.0f);
  // Together with the first half second this makes 3.5 s, past the lifetime of 3 s.
  Run(3.0f);
  EXPECT_TRUE(Log(shot).reports.empty());
  EXPECT_EQ(shot->particleCount(), 0);
}
