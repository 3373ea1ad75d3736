/*
 * Checks two ways of walking a physics body. The touch controller walks at 5 units a second
 * however small the push, while the stick controller multiplies its speed by the length of the
 * physics step. Both set the velocity in the physics step and turn the body part of the way toward
 * its heading per step. VelocityProbe records the velocity within the step, so it has to be added
 * after the controller, or it would read the value before it is set.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/math/Euler.h"
#include "engine/math/Rotation.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Heading in degrees from the forward vector: 0 faces +z, 90 faces +x and -90 faces -x. The
// arguments are x then z, which puts zero on the z axis.
float Yaw(const engine::GameObject& o) {
  const Vec3 f = o.transform().forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// Reads the body's velocity after the controller has set it, each step.
class VelocityProbe : public engine::Component {
 public:
  engine::Rigidbody* body = nullptr;
  std::vector<Vec3> seen;
  void FixedUpdate() override { seen.push_back(body->velocity()); }
};

class TouchPath : public test::PlayerWorld {
 protected:
  engine::GameObject* character = nullptr;
  CharacterMovementController* mover = nullptr;
  void SetUp() override {
    Ground();
    character = TouchCharacter({0, 0, 0});
    mover = character->GetComponent<CharacterMovementController>();
  }
};

TEST_F(TouchPath, OnePixelPushWalksAtFullSpeed) {
  // SetUp has already added the controller, so this probe runs after it in every step.
  auto* probe = character->AddComponent<VelocityProbe>();
  probe->body = character->GetComponent<engine::Rigidbody>();
  script->TouchDown(At(1), 0, {300, 300}).TouchMove(At(2), 0, {301, 300});
  Frames(2);
  EXPECT_EQ(mover->targetDirection, Vec3(1, 0, 0)) << "the raw direction, normalised later";
  // Taken after the two input frames, so the distance below covers exactly the one second that
  // follows.
  const float x0 = character->transform().position().x;
  Seconds(1.0f);
  // Exact, because the probe reads the velocity before friction acts; the values read after the
  // step need a tolerance.
  EXPECT_EQ(probe->seen.back(), Vec3(5, 0, 0));
  EXPECT_NEAR(character->transform().position().x - x0, 5.0f, 0.1f);
  EXPECT_NEAR(mover->Speed(), 5.0f, 0.1f) << "read after the step, ground friction included";
  EXPECT_NEAR(character->transform().position().z, 0.0f, 1e-3f);
}

TEST_F(TouchPath, ScreenUpWalksAlongWorldZ) {
  // Screen y becomes world z: 40 pixels up gives a walk along +z, at the same speed as the
  // one-pixel push.
  script->TouchDown(At(1), 0, {300, 300}).TouchMove(At(2), 0, {300, 340});
  Frames(2);
  const Vec3 start = character->transform().position();
  Seconds(1.0f);
  const Vec3 walked = character->transform().position() - start;
  EXPECT_NEAR(walked.z, 5.0f, 0.1f);
  EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
}

TEST_F(TouchPath, TurnsHalfwayEachStepTowardItsVelocity) {
  // Set directly, not through input. With no touch the joystick reports nothing, so this target
  // stays for the whole test.
  mover->Move({1, 0, 0});  // facing +z, walking +x
  scene.Frame(0.02f);      // one physics step: factor 25 × 0.02 = 0.5 of the way
  // Half of the 90 degrees between +z and +x; the next step adds half of the remaining 45, giving
  // 67.5.
  EXPECT_NEAR(Yaw(*character), 45.0f, 0.01f);
  scene.Frame(0.02f);
  EXPECT_NEAR(Yaw(*character), 67.5f, 0.01f) << "halfway again";
  Seconds(0.5f);
  EXPECT_NEAR(Yaw(*character), 90.0f, 0.01f);
}

TEST_F(TouchPath, ReleaseStopsOnTheNextStepAndKeepsTheHeading) {
  // The finger goes 40 pixels left in frame 2 and lifts in frame 40, the first of the three frames
  // run after the heading check.
  script->TouchDown(At(1), 0, {300, 300}).TouchMove(At(2), 0, {260, 300}).TouchUp(At(40), 0);
  Frames(39);
  ASSERT_NEAR(Yaw(*character), -90.0f, 0.01f) << "turned to walk along -x";
  const Vec3 before = character->transform().position();
  Frames(3);  // the release frame, then at least one physics step
  EXPECT_EQ(mover->targetDirection, Vec3(0.0f));
  EXPECT_NEAR(mover->Speed(), 0.0f, 1e-4f);
  // A zero target must leave the rotation alone, as there is no direction to turn to.
  EXPECT_NEAR(Yaw(*character), -90.0f, 0.01f);
  const Vec3 after = character->transform().position();
  Frames(30);
  EXPECT_NEAR(glm::distance(after, character->transform().position()), 0.0f, 1e-3f);
  EXPECT_LT(after.x, before.x + 1e-3f);
}

TEST_F(TouchPath, VerticalVelocityIsZeroedOnEveryStep) {
  engine::GameObject* faller = TouchCharacter({10, 5, 0});
  auto* probe = faller->AddComponent<VelocityProbe>();  // runs after the controller
  probe->body = faller->GetComponent<engine::Rigidbody>();
  // Only the horizontal part is normalised. If the 3 counted, z would come out near 1.58 instead
  // of 5.
  faller->GetComponent<CharacterMovementController>()->Move({0, 3, 1});
  Seconds(1.0f);
  ASSERT_FALSE(probe->seen.empty());
  for (const Vec3& v : probe->seen) {
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, 5.0f, 1e-4f) << "the y part of the target is ignored";
  }
  // Gravity gets one step to act before the next zeroing: about 0.2 units a second for 0.02 s, or
  // 0.004 units. Fifty such steps lose about 0.2 of the starting height of 5.
  EXPECT_GT(faller->transform().position().y, 4.0f) << "far above free fall's 0.1 m after a second";
}

TEST_F(TouchPath, ActivateAndDeactivateSwitchTheBody) {
  auto* body = character->GetComponent<engine::Rigidbody>();
  auto* capsule = character->GetComponent<engine::CapsuleCollider>();
  mover->Move({1, 0, 0});
  // Gets the body moving first, so the zero velocity after Deactivate means something.
  Seconds(0.2f);
  mover->Deactivate();
  EXPECT_FALSE(mover->enabled());
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(capsule->enabled());
  EXPECT_EQ(body->velocity(), Vec3(0.0f));
  const Vec3 parked = character->transform().position();
  Seconds(0.2f);
  EXPECT_NEAR(glm::distance(parked, character->transform().position()), 0.0f, 1e-4f);

  mover->Activate();
  EXPECT_TRUE(mover->enabled());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(capsule->enabled());
  Seconds(0.2f);
  // No new Move is given after Activate, so the speed comes from the target set at the start.
  EXPECT_NEAR(mover->Speed(), 5.0f, 0.1f) << "the target survives being switched off";
}

TEST(CharacterMovementControllerAlone, WithoutABodyReadsStillAndDeactivates) {
  engine::Scene scene;
  // The object has no Rigidbody and no collider: the getters must return zero, and Deactivate must
  // still switch the component off.
  auto* mover = scene.CreateObject("ghost")->AddComponent<CharacterMovementController>();
  mover->Move({1, 0, 0});
  scene.Frame(0.1f);
  EXPECT_EQ(mover->Speed(), 0.0f);
  EXPECT_EQ(mover->Velocity(), Vec3(0.0f));
  mover->Deactivate();
  EXPECT_FALSE(mover->enabled());
}

// A character of its own kind: its OnHold is the one the input calls.
class Hopper : public ArcadeIdlePlayer {
 public:
  int holds = 0;

 protected:
  void OnHold() override { ++holds; }
};

TEST_F(TouchPath, DriverSubscribesTheOverridesAndLeavesWhenDestroyed) {
  // The batch lets the creation steps run with input, controller and driver all in place.
  scene.BeginBatch();
  engine::GameObject* o = Body({5, 0, 5});
  auto* in = o->AddComponent<JoystickInput>();
  auto* moveController = o->AddComponent<CharacterMovementController>();
  auto* hopper = o->AddComponent<Hopper>();
  scene.EndBatch();
  script->TouchDown(At(1), 0, {300, 300}).TouchMove(At(2), 0, {340, 300});
  Frames(4);
  // Frame 1 is the press, so frames 2, 3 and 4 give the three holds.
  EXPECT_EQ(hopper->holds, 3);
  EXPECT_EQ(moveController->targetDirection, Vec3(0.0f)) << "the base OnHold is not called";
  EXPECT_EQ(in->OnHold().subscriberCount(), 1u);
  scene.Destroy(hopper);
  // The driver goes at the end of this frame while the input lives on, so its events must hold no
  // subscriber that is gone.
  Frames(1);
  EXPECT_EQ(in->OnDown().subscriberCount(), 0u);
  EXPECT_EQ(in->OnHold().subscriberCount(), 0u);
  EXPECT_EQ(in->OnRelease().subscriberCount(), 0u);
}

class StickPath : public test::PlayerWorld {
 protected:
  void SetUp() override { Ground(); }
};

TEST_F(StickPath, SpeedIsScaledByTheStepLength) {
  struct Case {
    float fixedStep;
    float unitsPerSecond;
  };
  // The velocity itself is scaled: 300 × 0.02 = 6 and 300 × 0.01 = 3, so halving the step halves
  // the walking speed.
  for (const Case c : {Case{0.02f, 6.0f}, Case{0.01f, 3.0f}}) {
    engine::Scene& s = scene;
    s.clock().SetFixedDeltaTime(c.fixedStep);
    engine::GameObject* o = StickCharacter({0, 0, 0}, 300.0f);
    auto* mover = o->GetComponent<JoystickPlayerExample>();
    auto* probe = o->AddComponent<VelocityProbe>();
    probe->body = mover->rb.Get();
    // Scheduled at the current time, because the second case starts well after zero.
    script->Stick(scene.clock().unscaledTime(), {1, 0});
    // Lets the stick take effect before the starting position is read.
    Frames(1);
    const float x0 = o->transform().position().x;
    Seconds(1.0f);
    EXPECT_NEAR(probe->seen.back().x, c.unitsPerSecond, 1e-4f) << "step " << c.fixedStep;
    EXPECT_NEAR(o->transform().position().x - x0, c.unitsPerSecond, 0.15f) << "step " << c.fixedStep;
    EXPECT_EQ(mover->direction, Vec3(1, 0, 0));
    // Centres the stick and removes the character, so the next one starts at the origin with
    // nothing in its place.
    script->Stick(scene.clock().unscaledTime(), {0, 0});
    Frames(2);
    scene.Destroy(o);
    Frames(1);
  }
}

TEST_F(StickPath, StickUpWalksAlongZAndFacesIt) {
  engine::GameObject* o = StickCharacter({0, 0, 0}, 250.0f);
  o->transform().SetRotation(engine::EulerToQuat({0, -90, 0}));  // facing -x
  script->Stick(0.0, {0, 1});
  scene.Frame(0.02f);  // one step: 10 × 0.02 = a fifth of the way, along the arc
  // A fifth of the 90 degrees is gone: -90 × 0.8 = -72.
  EXPECT_NEAR(Yaw(*o), -72.0f, 0.05f);
  const float z0 = o->transform().position().z;
  Seconds(1.0f);
  EXPECT_NEAR(Yaw(*o), 0.0f, 0.05f);
  // 250 × 0.02 = 5 units a second.
  EXPECT_NEAR(o->transform().position().z - z0, 5.0f, 0.15f);
  // The body began facing -x, yet x stays at 0: the velocity follows the stick, not the facing.
  EXPECT_NEAR(o->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(StickPath, CentredStickStopsAtOnceAndKeepsTheHeading) {
  engine::GameObject* o = StickCharacter({0, 0, 0}, 250.0f);
  auto* mover = o->GetComponent<JoystickPlayerExample>();
  auto* probe = o->AddComponent<VelocityProbe>();
  probe->body = mover->rb.Get();
  script->Stick(0.0, {0.3f, -0.3f}).Stick(1.0, {0, 0});
  // Ends just short of the stick change at 1.0 s, so these checks see the steady walk.
  Seconds(0.95f);
  EXPECT_NEAR(glm::length(mover->direction), 1.0f, 1e-5f) << "a small push is a unit direction";
  // The push is only about 0.42 long, yet the speed is the full 5, since the direction is
  // normalised first.
  EXPECT_NEAR(glm::length(probe->seen.back()), 250.0f * 0.02f, 1e-4f);
  Seconds(0.05f);  // the frame of 1.0 s: the stick is centred before its steps
  EXPECT_EQ(mover->direction, Vec3(0.0f));
  EXPECT_EQ(probe->seen.back(), Vec3(0.0f)) << "stopped on the first step";
  const float heading = Yaw(*o);
  // Stick (0.3, -0.3) walks along +x and -z, and atan2(0.3, -0.3) is 135 degrees.
  EXPECT_NEAR(heading, 135.0f, 0.1f);
  Seconds(0.5f);
  // A zero direction gives no heading to turn to, so the last one must hold.
  EXPECT_NEAR(Yaw(*o), heading, 1e-3f);
}

}  // namespace
