/*
 * Checks how a camera eases toward a player and how a run flag on a child animator follows the
 * stick. The camera tests step a bare scene and compare distances to a goal, which is the player's
 * position plus the offset. The run flag tests use scripted input, where an event at At(n) is seen
 * in the n-th frame. Both rely on order within a frame: physics steps come before Update, and the
 * camera moves in LateUpdate.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/anim/Animator.h"
#include "engine/math/Euler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/CamereFollowPlayer.h"
#include "game/player/CharacterAnimator.h"

using engine::Vec3;

namespace {

class CameraFollow : public ::testing::Test {
 protected:
  engine::Scene scene;
  engine::GameObject* player = scene.CreateObject("player");
  engine::GameObject* camera = scene.CreateObject("camera");

  CamereFollowPlayer* Follow(float speed, Vec3 authoredOffset = {0, 0, 0}) {
    // The creation step rewrites the offset, so it has to run after the fields are set.
    scene.BeginBatch();  // as a level builds it: fields first, then the creation step
    auto* follow = camera->AddComponent<CamereFollowPlayer>();
    follow->target = player;
    follow->offset = authoredOffset;
    follow->speed = speed;
    scene.EndBatch();
    return follow;
  }
};

TEST_F(CameraFollow, AuthoredOffsetKeepsOnlyItsX) {
  auto* follow = Follow(1.0f, {3, 5, 5});
  // Height and depth are replaced by 18 and -20 whatever the level says.
  EXPECT_EQ(follow->offset, Vec3(3, 18, -20));
}

TEST_F(CameraFollow, SpeedIsTheFractionCoveredEachFrame) {
  struct Case {
    float speed;
    float fractionLeft;  // of the distance to the goal, after one frame
  };
  // Speeds outside 0 to 1 act as the nearest end: 2 jumps to the goal like 1, and -1 stays put
  // like 0.
  for (const Case c : {Case{1.0f, 0.0f}, Case{2.0f, 0.0f}, Case{0.0f, 1.0f}, Case{-1.0f, 1.0f}, Case{0.25f, 0.75f}}) {
    camera->transform().SetPosition({10, 0, 0});
    player->transform().SetPosition({0, 0, 0});
    auto* follow = Follow(c.speed);
    const Vec3 goal(0, 18, -20);
    // From (10, 0, 0) the distance is about 28.7, so speed 0.25 leaves about 21.5 after one frame.
    const float before = glm::distance(camera->transform().position(), goal);
    scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(camera->transform().position(), goal), before * c.fractionLeft, 1e-4f) << c.speed;
    scene.Destroy(follow);
    // The follower goes at the end of this frame; otherwise the next case would have two of them
    // moving the same camera.
    scene.Frame(1.0f / 60.0f);
  }
}

TEST_F(CameraFollow, ClosesTenPercentPerFrameWithoutTurning) {
  const engine::Quat placed = engine::EulerToQuat({50, 0, 0});
  camera->transform().SetRotation(placed);
  player->transform().SetPosition({4, 0, 7});
  Follow(0.1f);
  // Player (4, 0, 7) plus offset (0, 18, -20).
  const Vec3 goal = Vec3(4, 18, -13);
  float previous = glm::distance(camera->transform().position(), goal);
  for (int frame = 0; frame < 10; ++frame) {
    scene.Frame(1.0f / 30.0f);  // not scaled by the frame time
    const float now = glm::distance(camera->transform().position(), goal);
    // Each frame takes a tenth of what is left, so after ten frames about 35 percent of the first
    // distance remains.
    EXPECT_NEAR(now, previous * 0.9f, 1e-3f);
    previous = now;
  }
  EXPECT_EQ(camera->transform().rotation(), placed);
}

TEST_F(CameraFollow, FollowsAfterTheTargetMovedInTheSameFrame) {
  // Moves the player during Update; the camera, in LateUpdate, sees the new place.
  struct Mover : engine::Component {
    void Update() override { transform().Translate({1, 0, 0}); }
  };
  player->AddComponent<Mover>();
  Follow(1.0f);
  scene.Frame(1.0f / 60.0f);
  // Had the camera moved before the player, its x would still be 0.
  EXPECT_EQ(camera->transform().position(), Vec3(1, 18, -20));
}

TEST_F(CameraFollow, DisabledItStaysAndEnabledItEasesBackFromThere) {
  auto* follow = Follow(0.5f);
  player->transform().SetPosition({0, 0, 20});
  follow->SetEnabled(false);
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(camera->transform().position(), Vec3(0.0f));
  follow->SetEnabled(true);
  scene.Frame(1.0f / 60.0f);
  // The goal is (0, 0, 20) plus (0, 18, -20), which is (0, 18, 0), and half the way there from the
  // origin is (0, 9, 0).
  EXPECT_EQ(camera->transform().position(), Vec3(0, 9, 0));
}

TEST_F(CameraFollow, ChasesThePlayerWhereItIsDrawnSoNeitherShakesAgainstTheOther) {
  scene.clock().SetInterpolation(true);  // as a window draws
  player->AddComponent<engine::SphereCollider>();
  auto* body = player->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  // 6 units a second is 0.1 per frame drawn at 60 a second, but 0.12 per physics step. Following
  // the raw body would therefore move the camera unevenly, with no movement in frames that run no
  // step.
  body->SetVelocity({6, 0, 0});
  Follow(1.0f);
  const auto& physics = *scene.GetSystem<engine::PhysicsWorld>();
  float last = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    scene.Frame(1.0f / 60.0f);  // 50 steps a second against 60 frames
    const Vec3 drawnPlayer = physics.DrawnPosition(player->transform());
    const Vec3 gap = camera->transform().position() - drawnPlayer;
    EXPECT_NEAR(gap.x, 0.0f, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(gap.y, 18.0f, 1e-4f);
    if (frame > 1) {  // once two steps have run
      EXPECT_NEAR(drawnPlayer.x - last, 0.1f, 1e-4f) << "frame " << frame;
    }
    last = drawnPlayer.x;
  }
}

class RunFlag : public test::PlayerWorld {
 protected:
  engine::GameObject* character = nullptr;
  engine::Animator* animator = nullptr;
  void SetUp() override {
    Ground();
    // Holds back the creation steps until the child model and its animator exist.
    scene.BeginBatch();
    character = StickCharacter({0, 0, 0}, 250.0f);
    // The controller sits on the model, a child, as the player template has it.
    animator = scene.CreateObject("model", &character->transform())->AddComponent<engine::Animator>();
    character->AddComponent<CharacterAnimator>();
    scene.EndBatch();
  }
};

TEST_F(RunFlag, IsOnWhileTheStickWalksAndOffInTheFirstFrameAfter) {
  // The stick is up from frame 2 and centred in frame 10, so the flag is checked after frames 1,
  // 2, 9 and 10.
  script->Stick(At(2), {0, 1}).Stick(At(10), {0, 0});
  Frames(1);
  EXPECT_FALSE(animator->GetBool("isRun"));
  Frames(1);
  EXPECT_TRUE(animator->GetBool("isRun")) << "the frame's steps ran before its update";
  Frames(7);
  EXPECT_TRUE(animator->GetBool("isRun"));
  Frames(1);
  EXPECT_FALSE(animator->GetBool("isRun"));
}

TEST_F(RunFlag, WrittenEveryFrameEvenUnchanged) {
  Frames(1);
  animator->SetBool("isRun", true);  // someone else's write is overwritten
  Frames(1);
  EXPECT_FALSE(animator->GetBool("isRun"));
}

}  // namespace
