// Volumes changed after they are in the world: new scales resize them in
// place, new layers refilter them, and what they touch follows at once.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;

namespace {

class VolumeChanges : public test::PhysicsTest {
 protected:
  engine::Collider* AddVolume(engine::GameObject* o, engine::ColliderShape::Kind kind) {
    switch (kind) {
      case engine::ColliderShape::Kind::Box: return o->AddComponent<engine::BoxCollider>();
      case engine::ColliderShape::Kind::Sphere: return o->AddComponent<engine::SphereCollider>();
      case engine::ColliderShape::Kind::Capsule: return o->AddComponent<engine::CapsuleCollider>();
    }
    return nullptr;
  }
  // Where a ray from x = -10 along +x at that height meets the volumes
  // (triggers included).
  float FaceFromTheLeft(float height = 0.0f) {
    engine::RaycastHit hit;
    if (!world.Raycast(Vec3(-10, height, 0), Vec3(1, 0, 0), 100.0f, hit, ~0u, true)) return 1e9f;
    return hit.point.x;
  }
};

// Every kind of volume, static or moving with a body, solid or trigger: all
// are half a metre wide across x at scale 1.
TEST_F(VolumeChanges, ScaleChangedInTheWorldResizesEveryKindOfVolume) {
  using Kind = engine::ColliderShape::Kind;
  for (Kind kind : {Kind::Box, Kind::Sphere, Kind::Capsule})
    for (bool onBody : {false, true})
      for (bool trigger : {false, true}) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << (onBody ? " on a body" : " static")
                                        << (trigger ? " trigger" : " solid"));
        engine::GameObject* o = Object("volume", Vec3(0, 0, 0));
        AddVolume(o, kind)->isTrigger = trigger;
        if (onBody) o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        Steps(1);
        EXPECT_NEAR(FaceFromTheLeft(), -0.5f, 0.01f);

        o->transform().SetLocalScale(Vec3(3.0f));
        world.SyncTransforms();
        EXPECT_NEAR(FaceFromTheLeft(), -1.5f, 0.01f) << "grown";
        EXPECT_LT(FaceFromTheLeft(1.0f), -1.0f) << "grown beyond its old bounds";
        o->transform().SetLocalScale(Vec3(0.5f));
        Steps(1);
        EXPECT_NEAR(FaceFromTheLeft(), -0.25f, 0.01f) << "shrunk";
        scene.Destroy(o);
        Steps(1);
      }
}

// A hit unit's scale shakes for a while: it keeps standing on the ground and
// stays in the zone it is in, with no exit and enter in between.
TEST_F(VolumeChanges, ShakingScaleKeepsContactsAndOverlaps) {
  Box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  auto* zone = Box("zone", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
  auto* zoneLog = zone->gameObject().AddComponent<test::TriggerLog>();
  auto* unit = Ball("unit", Vec3(0, 0.5f, 0), 0.5f, /*gravity=*/true);
  Simulate(0.5f);
  ASSERT_EQ(zoneLog->Count("Enter"), 1);

  engine::Transform& t = unit->transform();
  for (int i = 0; i < 30; ++i) {
    t.SetLocalScale(Vec3(i % 2 ? 1.1f : 0.95f));
    Steps(1);
    EXPECT_GT(t.position().y, 0.4f) << "step " << i << ": still on the ground";
  }
  t.SetLocalScale(Vec3(2.0f));
  Simulate(1.0f);
  EXPECT_NEAR(t.position().y, 1.0f, 0.05f) << "rests on its new radius";
  EXPECT_EQ(zoneLog->Count("Enter"), 1);
  EXPECT_EQ(zoneLog->Count("Exit"), 0);
  EXPECT_EQ(zoneLog->Count("Stay"), 25 + 30 + 50 - 1);
}

// Pairs found under the old layers must not linger, and pairs the new layers
// allow must be found even when nothing moves.
TEST_F(VolumeChanges, LayerChangedInTheWorldRefiltersExistingAndNewPairs) {
  const int ghosts = world.AddLayer("Ghost");
  world.SetLayersCollide(0, ghosts, false);
  Box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  auto* faller = Ball("faller", Vec3(0, 0.5f, 0), 0.5f, /*gravity=*/true);
  auto* zone = Box("zone", Vec3(5, 0, 0), Vec3(2.0f), true);
  auto* zoneLog = zone->gameObject().AddComponent<test::TriggerLog>();
  auto* idler = Ball("idler", Vec3(5, 0, 0), 0.5f);
  idler->isKinematic = true;
  idler->gameObject().SetLayer(ghosts);
  Simulate(0.5f);
  ASSERT_NEAR(faller->transform().position().y, 0.5f, 0.02f);
  ASSERT_THAT(zoneLog->events, testing::IsEmpty());

  faller->gameObject().SetLayer(ghosts);
  idler->gameObject().SetLayer(0);
  Simulate(0.5f);
  EXPECT_LT(faller->transform().position().y, -0.2f) << "fell through the ground it rested on";
  EXPECT_EQ(zoneLog->Count("Enter"), 1) << "the still body now reports";

  // Held still inside the ground, the ghost is pushed out once the layers collide again.
  faller->SetVelocity(Vec3(0.0f));
  faller->useGravity = false;
  Steps(2);
  const Vec3 held = faller->transform().position();
  world.SetLayersCollide(0, ghosts, true);
  Steps(5);
  EXPECT_GT(glm::length(faller->transform().position() - held), 0.05f);
  EXPECT_EQ(zoneLog->Count("Exit"), 0) << "the pairs still allowed carry on";
}

}  // namespace

namespace {

// A kinematic body that stands keeps its bounds between steps; a change of
// one of its volumes, with the body still, must still reach the triggers.
struct StillBodyCase {
  const char* name;
  void (*change)(engine::GameObject& part);
  bool triggerPart = false;  // a trigger of its own that follows the body, not a child of its compound
};

class StillBodyChange : public test::PhysicsTest, public ::testing::WithParamInterface<StillBodyCase> {};

TEST_P(StillBodyChange, ReachesATriggerAtOnce) {
  engine::GameObject* unit = Object("unit", Vec3(0, 0, 0));
  auto* body = unit->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  engine::GameObject* part = scene.CreateObject("part", &unit->transform());
  auto* volume = part->AddComponent<engine::BoxCollider>();
  volume->size = Vec3(1.0f);
  volume->SetTrigger(GetParam().triggerPart);
  auto* zone = Box("zone", Vec3(3, 0, 0), Vec3(1.0f), true);
  auto* log = zone->gameObject().AddComponent<test::TriggerLog>();
  Steps(10);
  ASSERT_TRUE(log->events.empty());
  GetParam().change(*part);
  Steps(1);
  EXPECT_EQ(log->Count("Enter"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StillBodyChange,
    ::testing::Values(
        StillBodyCase{"MovedOnTheBody", [](engine::GameObject& p) { p.transform().SetLocalPosition(Vec3(3, 0, 0)); }},
        StillBodyCase{"Grown", [](engine::GameObject& p) { p.GetComponent<engine::BoxCollider>()->size = Vec3(6.0f); }},
        StillBodyCase{"TriggerMovedOnTheBody", [](engine::GameObject& p) { p.transform().SetLocalPosition(Vec3(3, 0, 0)); },
                      true},
        StillBodyCase{"TriggerGrown", [](engine::GameObject& p) { p.GetComponent<engine::BoxCollider>()->size = Vec3(6.0f); },
                      true},
        StillBodyCase{"TriggerScaled", [](engine::GameObject& p) { p.transform().SetLocalScale(Vec3(6.0f)); }, true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
