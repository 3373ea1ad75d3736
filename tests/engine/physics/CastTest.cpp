/*
 * Fires rays and spheres into a row of boxes along +x and checks which volume is reported, at what
 * distance, and in what order. The fixture builds the row and steps once before each test, so the
 * casts run against a world that has already been stepped. Layer masks and the trigger flag decide
 * which boxes count. Later tests add a body with volumes on its children, or move things, to check
 * that hits name the right volume at its current place.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/scene/GameObject.h"

using engine::Collider;
using engine::GameObject;
using engine::RaycastHit;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Casts : public test::PhysicsTest {
 protected:
  // Along +x: a trigger at 2, a solid wall at 5 on layer "Walls", a solid box at 8.
  void SetUp() override {
    walls = world.AddLayer("Walls");
    zone = Box("zone", Vec3(2, 0, 0), Vec3(1.0f), true);
    wall = Box("wall", Vec3(5, 0, 0), Vec3(1.0f));
    wall->gameObject().SetLayer(walls);
    far = Box("far", Vec3(8, 0, 0), Vec3(1.0f));
    Steps(1);
  }
  // A layer index, used as a shift to build masks; it is valid only after SetUp has run.
  int walls = -1;
  engine::BoxCollider *zone = nullptr, *wall = nullptr, *far = nullptr;
};

TEST_F(Casts, RaycastReportsTheNearestVolumeItMayHit) {
  struct Case {
    const char* name;
    uint32_t mask;
    bool triggers;
    const char* hit;
    float distance;
  };
  const uint32_t allButWalls = ~(1u << walls);
  // Each box is 1 m wide, so its near face lies half a metre before its centre: 1.5, 4.5 and 7.5.
  // The last case allows triggers but still passes the zone, which is not on the "Walls" layer.
  for (const Case& c : {Case{"solids only", ~0u, false, "wall", 4.5f}, Case{"with triggers", ~0u, true, "zone", 1.5f},
                        Case{"walls masked out", allButWalls, false, "far", 7.5f},
                        Case{"only walls", 1u << walls, true, "wall", 4.5f}}) {
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0), Vec3(1, 0, 0), 100.0f, hit, c.mask, c.triggers)) << c.name;
    EXPECT_EQ(hit.collider->gameObject().name(), c.hit) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    // The ray starts at the origin along +x, so the hit point's x equals the distance.
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f) << c.name;
  }
}

TEST_F(Casts, RaycastMissesBeyondItsLengthAndOnBadInput) {
  RaycastHit hit;
  // The nearest solid face is at 4.5, just out of reach. The calls after it pass a zero direction,
  // a negative length and a NaN origin, and each must report a miss.
  EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(1, 0, 0), 4.0f, hit));
  EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(0.0f), 100.0f, hit));
  EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(1, 0, 0), -1.0f, hit));
  EXPECT_FALSE(world.Raycast(Vec3(std::numeric_limits<float>::quiet_NaN()), Vec3(1, 0, 0), 10.0f, hit));
  EXPECT_TRUE(world.Raycast(Vec3(0), Vec3(3, 0, 0), std::numeric_limits<float>::infinity(), hit))
      << "the direction need not be unit length; infinity is far";
  // Distance is in metres, not in multiples of the direction: with a direction of length 3 that
  // would read 1.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(Casts, HitsNameTheVolumeOfABodyThatWasHit) {
  // A body with two solid volumes on children, one on the "Walls" layer.
  GameObject* robot = Object("robot", Vec3(0, 5, 0));
  robot->AddComponent<engine::Rigidbody>()->isKinematic = true;
  GameObject* head = scene.CreateObject("head", &robot->transform());
  head->transform().SetLocalPosition(Vec3(0, 1, 0));
  head->AddComponent<engine::SphereCollider>()->radius = 0.3f;
  GameObject* body = scene.CreateObject("body", &robot->transform());
  body->AddComponent<engine::BoxCollider>()->size = Vec3(1.0f);
  body->SetLayer(walls);
  Steps(1);

  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Vec3(-3, 6, 0), Vec3(1, 0, 0), 10.0f, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "head");
  // The head's centre is 3 m from the ray's start, less its radius of 0.3.
  EXPECT_NEAR(hit.distance, 2.7f, 1e-3f);
  ASSERT_TRUE(world.Raycast(Vec3(-3, 5, 0), Vec3(1, 0, 0), 10.0f, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "body");
  // The layer is taken from the child that holds the volume, not from the robot. The head's lowest
  // point is at 5.7, so this ray at y = 5 finds nothing else.
  EXPECT_FALSE(world.Raycast(Vec3(-3, 5, 0), Vec3(1, 0, 0), 10.0f, hit, ~(1u << walls)))
      << "the body's volume on a masked layer is skipped";

  std::vector<std::string> names;
  // The sphere spans y from 4.9 to 6.1 and so touches both the body's top at 5.5 and the head's
  // bottom at 5.7. The head comes first because it was created first.
  for (Collider* c : world.OverlapSphere(Vec3(0, 5.5f, 0), 0.6f)) names.push_back(c->gameObject().name());
  EXPECT_THAT(names, ElementsAre("head", "body"));
}

TEST_F(Casts, SphereCastStopsWhereTheSphereTouchesAndSkipsWhatItStartsIn) {
  RaycastHit hit;
  ASSERT_TRUE(world.SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100.0f, hit));
  EXPECT_EQ(hit.collider, wall);
  // The distance is how far the sphere's centre travels, 4.5 less the radius, while the point lies
  // on the wall's face. The trigger at 2 is passed over by default.
  EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
  EXPECT_NEAR(hit.point.x, 4.5f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f);

  ASSERT_TRUE(world.SphereCast(Vec3(5, 0, 0), 0.5f, Vec3(1, 0, 0), 100.0f, hit)) << "starts inside the wall";
  EXPECT_EQ(hit.collider, far);
}

TEST_F(Casts, OverlapSphereListsTouchedVolumesInSerialOrder) {
  auto names = [&](float radius, uint32_t mask, bool triggers) {
    std::vector<std::string> out;
    for (Collider* c : world.OverlapSphere(Vec3(3.5f, 0, 0), radius, mask, triggers))
      out.push_back(c->gameObject().name());
    return out;
  };
  EXPECT_THAT(names(0.4f, ~0u, true), IsEmpty());
  // From x = 3.5 the zone's face at 2.5 and the wall's at 4.5 are both 1 m away, so a radius of
  // 0.4 reaches neither and 1.1 reaches both.
  EXPECT_THAT(names(1.1f, ~0u, true), ElementsAre("zone", "wall"));
  EXPECT_THAT(names(1.1f, ~0u, false), ElementsAre("wall"));
  EXPECT_THAT(names(1.1f, ~(1u << walls), true), ElementsAre("zone"));
  EXPECT_THAT(names(-1.0f, ~0u, true), IsEmpty());
}

TEST_F(Casts, CastsSeeBodiesWhereTheLastStepLeftThem) {
  auto* ball = Ball("ball", Vec3(0, 3, 0), 0.5f);
  ball->SetVelocity(Vec3(0, 0, 50));  // 1 m per step, far beyond Bullet's padding
  Steps(3);
  RaycastHit hit;
  // Three steps carry the ball to z = 3. A ray at that z would miss it at its starting place, so a
  // stale position fails here.
  ASSERT_TRUE(world.Raycast(Vec3(-2, 3, 3), Vec3(1, 0, 0), 10.0f, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ball");

  // Moved by game code between steps: seen once synced.
  far->transform().SetPosition(Vec3(0, -5, 0));
  // No step runs after the move, so this call is what brings the box's new position to the casts.
  world.SyncTransforms();
  ASSERT_TRUE(world.Raycast(Vec3(0, -2, 0), Vec3(0, -1, 0), 10.0f, hit));
  EXPECT_EQ(hit.collider, far);
}

}  // namespace
