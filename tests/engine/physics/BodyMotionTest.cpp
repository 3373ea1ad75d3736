/*
 * Puts bodies in a small world, runs it for a number of seconds or steps, and compares their
 * positions, velocities and trigger reports with values worked out by hand. The fixture lays a
 * floor with its top at y = 0 before each test, so expected heights follow directly from a shape's
 * size. Walking tests hang a Walker on the character, which overwrites the body's velocity on each
 * physics step. The later tests move bodies by MovePosition, by their transform or by velocity,
 * and watch what they push, enter or stop against.
 */
#include "PhysicsFixture.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;

namespace {

class BodyMotion : public test::PhysicsTest {
 protected:
  void SetUp() override { Box("ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

  // The character: a dynamic capsule standing on the ground, feet at y = 0.
  engine::Rigidbody* Character(const Vec3& feet) {
    // The capsule is 2 m high with its centre 1 m up, so it spans 0 to 2 above the object's
    // origin. The transform's position is therefore the position of the feet.
    engine::GameObject* o = Object("character", feet);
    auto* capsule = o->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    capsule->center = Vec3(0, 1, 0);
    return o->AddComponent<engine::Rigidbody>();
  }
};

// Drives its body the way the game's movement controller does: the velocity
// is set on every physics step, vertical part included.
class Walker : public engine::Component {
 public:
  // Must be set before the first step: FixedUpdate uses it without a null check.
  engine::Rigidbody* body = nullptr;
  Vec3 velocity{0.0f};
  // Starts at 0 and can only go down, so a final 0 means no downward speed was read in any step.
  float lowestVerticalSpeedRead = 0.0f;
  void FixedUpdate() override {
    // Set first, then read: the minimum records what the body returns for the velocity just given
    // to it.
    body->SetVelocity(velocity);
    lowestVerticalSpeedRead = std::min(lowestVerticalSpeedRead, body->velocity().y);
  }
};

TEST_F(BodyMotion, SolidBoxStopsAWalkingCharacter) {
  auto* wall = Box("wall", Vec3(3, 1, 0), Vec3(1, 2, 4));  // near face at x = 2.5
  auto* character = Character(Vec3(0, 0, 0));
  auto* walker = character->gameObject().AddComponent<Walker>();
  walker->body = character;
  walker->velocity = Vec3(5, 0, 0);

  Simulate(2.0f);  // 10 m of walking if nothing were in the way

  const Vec3 p = character->transform().position();
  // The wall's face at 2.5 less the capsule's radius of 0.5 puts the centre at 2.0.
  EXPECT_NEAR(p.x, 2.0f, 0.05f) << "the capsule's surface rests on the wall";
  EXPECT_NEAR(p.y, 0.0f, 0.05f) << "still standing on the ground";
  EXPECT_NEAR(p.z, 0.0f, 0.01f);
  // The same contact seen through the bounds: the capsule's front must come within 5 cm of the
  // wall's face.
  EXPECT_LT(wall->boundsMin().x - character->gameObject().GetComponent<engine::Collider>()->boundsMax().x, 0.05f);
}

TEST_F(BodyMotion, CharacterWhoseVerticalVelocityIsZeroedEveryStepNeitherFallsNorSinks) {
  auto* character = Character(Vec3(0, 0, 0));
  auto* walker = character->gameObject().AddComponent<Walker>();
  walker->body = character;
  walker->velocity = Vec3(0, 0, 5);

  Simulate(1.0f);

  const Vec3 p = character->transform().position();
  EXPECT_NEAR(p.y, 0.0f, 0.02f);
  EXPECT_NEAR(p.z, 5.0f, 0.15f) << "ground friction may cost a little";
  EXPECT_EQ(walker->lowestVerticalSpeedRead, 0.0f) << "the velocity reads back as set";
  EXPECT_EQ(character->transform().rotation(), engine::kIdentityRotation) << "rotation is frozen";
}

TEST_F(BodyMotion, CharacterOffAnEdgeOnlyDriftsDownWhileItsVerticalVelocityIsZeroed) {
  auto* character = Character(Vec3(0, 10, 0));  // in the air
  auto* walker = character->gameObject().AddComponent<Walker>();
  // The walker's velocity stays at its default of zero, so each step cancels whatever speed
  // gravity has added.
  walker->body = character;

  // At 0.02 s a step this is 50 steps, which gives a sink of 50 * 9.81 * 0.0004, about 0.2 m.
  Simulate(1.0f);

  // Gravity adds g * dt per step and the controller takes it away again, so
  // the body sinks by g * dt * dt per step instead of falling 4.9 m.
  EXPECT_NEAR(character->transform().position().y, 10.0f - 50 * 9.81f * kStep * kStep, 0.01f);
}

TEST_F(BodyMotion, GravityPullsOnlyBodiesThatUseIt) {
  auto* floating = Ball("floating", Vec3(0, 5, 0), 0.5f, /*gravity=*/false);
  auto* falling = Ball("falling", Vec3(3, 5, 0), 0.5f, /*gravity=*/true);

  Simulate(0.5f);
  EXPECT_EQ(floating->transform().position().y, 5.0f);
  // Free fall over 0.5 s is 1.23 m. Stepping adds speed before moving, so 25 steps fall about 1.28
  // m, which the tolerance has to allow for.
  EXPECT_NEAR(falling->transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);

  // The remaining fall takes under half a second more; the rest is time to settle with the centre
  // one radius above the floor.
  Simulate(2.0f);
  EXPECT_NEAR(falling->transform().position().y, 0.5f, 0.05f) << "comes to rest on the ground";
}

TEST_F(BodyMotion, ForceAcceleratesForOneStep) {
  auto* ball = Ball("ball", Vec3(0, 5, 0), 0.5f);
  ball->mass = 2.0f;
  Steps(1);
  ball->AddForce(Vec3(0, 0, 500));
  Steps(1);
  // 500 N on 2 kg for 0.02 s gives 5 m/s. Only z is compared, so gravity would not disturb the
  // result.
  EXPECT_NEAR(ball->velocity().z, 500.0f / 2.0f * kStep, 1e-3f);
  Steps(5);
  EXPECT_NEAR(ball->velocity().z, 5.0f, 1e-3f) << "the force lasted one step";
}

}  // namespace

namespace {

TEST_F(BodyMotion, KinematicBodyFollowsMovePositionAndPushesWhatIsInItsWay) {
  auto* ball = Ball("ball", Vec3(2, 0.5f, 0), 0.5f, /*gravity=*/true);
  engine::GameObject* pusher = Object("pusher", Vec3(0, 0.5f, 0));
  pusher->AddComponent<engine::BoxCollider>()->size = Vec3(1.0f);
  auto* body = pusher->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  Steps(5);

  for (int i = 1; i <= 50; ++i) {  // 3 m in 1 s
    // The target is an absolute position computed from i, so no error builds up over the 50 moves.
    // The box's front starts at 0.5 and meets the ball's near side at 1.5 after about 17 steps.
    body->MovePosition(Vec3(0.06f * static_cast<float>(i), 0.5f, 0));
    Steps(1);
  }

  EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f) << "the transform follows the body";
  // The box's front ends at 3.5, so a ball still ahead of it has its centre near 4 or beyond; the
  // bound is deliberately loose because the ball may roll.
  EXPECT_GT(ball->transform().position().x, 3.4f) << "pushed ahead of the box";
  EXPECT_NEAR(ball->transform().position().z, 0.0f, 0.05f);
}

TEST_F(BodyMotion, SwitchingToKinematicStopsTheBodyAndBackResumesPhysics) {
  auto* ball = Ball("ball", Vec3(0, 5, 0), 0.5f, /*gravity=*/true);
  Steps(10);
  const float heightBefore = ball->transform().position().y;
  ball->SetKinematic(true);
  ball->SetVelocity(Vec3(3, 0, 0));  // ignored while kinematic
  Steps(10);
  // Compared exactly: neither gravity nor the sideways velocity may move the body at all while it
  // is kinematic.
  EXPECT_EQ(ball->transform().position(), Vec3(0, heightBefore, 0));
  ball->SetKinematic(false);
  Steps(10);
  // Ten steps of falling from rest cover about 0.22 m, well past the 0.1 m asked for.
  EXPECT_LT(ball->transform().position().y, heightBefore - 0.1f);
}

// A tween or a script moving a kinematic body carries its volumes along.
TEST_F(BodyMotion, KinematicBodyMovedByItsTransformCarriesItsTrigger) {
  auto* zone = Box("zone", Vec3(5, 0, 0), Vec3(1.0f), true);
  auto* log = zone->gameObject().AddComponent<test::TriggerLog>();
  engine::GameObject* cart = Object("cart", Vec3(0, 0, 0));
  // The cart has no collider of its own; the trigger sits on its child and has to travel with this
  // body.
  cart->AddComponent<engine::Rigidbody>()->isKinematic = true;
  engine::GameObject* sensor = scene.CreateObject("sensor", &cart->transform());
  sensor->AddComponent<engine::SphereCollider>()->isTrigger = true;
  // This step runs with the sensor still 5 m from the zone, so the single Enter must come from the
  // move that follows.
  Steps(1);
  cart->transform().SetPosition(Vec3(5, 0, 0));
  Steps(1);
  EXPECT_EQ(log->Count("Enter"), 1);
  // The step must not pull the transform back to where the body was before.
  EXPECT_EQ(cart->transform().position(), Vec3(5, 0, 0));
}

// The body's own solid volumes on children: the zone at head height is told
// which of them entered, the body's object hears of it too.
TEST_F(BodyMotion, ReportsNameTheVolumeOfTheBodyThatOverlaps) {
  engine::GameObject* robot = Object("robot", Vec3(-3, 0, 0));
  auto* body = robot->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  auto* robotLog = robot->AddComponent<test::TriggerLog>();
  engine::GameObject* feet = scene.CreateObject("feet", &robot->transform());
  feet->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f);
  engine::GameObject* head = scene.CreateObject("head", &robot->transform());
  // Puts the head at zone height, y = 3, while the feet pass well below the zone's lower face at
  // 2.5.
  head->transform().SetLocalPosition(Vec3(0, 3, 0));
  head->AddComponent<engine::SphereCollider>()->radius = 0.3f;
  auto* zone = Box("zone", Vec3(0, 3, 0), Vec3(1.0f), true);
  auto* zoneLog = zone->gameObject().AddComponent<test::TriggerLog>();
  // In one second the robot goes from x = -3 to 2, so the head passes right through the zone and
  // leaves it again, giving one Enter and one Exit.
  body->SetVelocity(Vec3(5, 0, 0));

  Simulate(1.0f);

  EXPECT_EQ(zoneLog->Count("Enter"), 1);
  EXPECT_EQ(zoneLog->events.front(), "Enter:head");
  EXPECT_EQ(robotLog->events.front(), "Enter:zone");
  EXPECT_EQ(robotLog->Count("Exit"), 1);
}

TEST_F(BodyMotion, ScaleGrowsTheVolume) {
  engine::GameObject* holder = Object("holder", Vec3(0, 0, 0));
  holder->transform().SetLocalScale(Vec3(4, 1, 1));
  auto* wall = holder->AddComponent<engine::BoxCollider>();  // 4 m wide now
  auto* ball = Ball("ball", Vec3(-5, 0, 0), 0.5f);
  ball->SetVelocity(Vec3(5, 0, 0));
  Simulate(1.0f);
  // The scaled box reaches from -2 to 2, so the ball's centre stops a radius short, at -2.5.
  // Unscaled, the face would be at -0.5 and the centre at -1.
  EXPECT_NEAR(ball->transform().position().x, -2.5f, 0.1f) << "stopped at the scaled face, not at -1";
  EXPECT_NEAR(wall->boundsMin().x, -2.0f, 1e-5f);
}

}  // namespace
