// Where moving bodies are drawn between two physics steps, and that nothing
// the game moves outside a step is drawn sliding there.
#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/math/Rotation.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;

namespace {

constexpr float kSpeed = 5.0f;  // 0.1 per step

class DrawnPose : public test::PhysicsTest {
 public:  // table-driven cases build through the fixture
  void SetUp() override { scene.clock().SetInterpolation(true); }

  engine::Rigidbody* Mover(const Vec3& at) {
    engine::Rigidbody* body = Ball("mover", at);
    body->SetVelocity(Vec3(kSpeed, 0, 0));
    return body;
  }
  Vec3 Drawn(const engine::Transform& t) const { return world.DrawnPosition(t); }
};

// Turns its object a tenth of a right angle every physics step, as a
// character turns toward where it walks.
class Turner : public engine::Component {
 public:
  void FixedUpdate() override {
    transform().SetRotation(transform().rotation() * glm::angleAxis(glm::radians(9.0f), Vec3(0, 1, 0)));
  }
};

TEST_F(DrawnPose, ABodyBetweenTwoStepsIsDrawnThatFarBetweenThemWithItsChildren) {
  engine::Rigidbody* body = Mover(Vec3(0.0f));
  engine::GameObject* model = scene.CreateObject("model", &body->transform());
  model->transform().SetLocalPosition(Vec3(0, 1, 0));
  engine::GameObject* prop = Object("prop", Vec3(3, 0, 0));
  Steps(2);  // at 0.1, then 0.2
  ASSERT_NEAR(body->transform().position().x, 0.2f, 1e-5f);
  scene.Frame(0.01f);  // no step: half of one is left over
  EXPECT_NEAR(Drawn(body->transform()).x, 0.15f, 1e-5f);
  const Vec3 drawnModel = Drawn(model->transform());
  EXPECT_NEAR(drawnModel.x, 0.15f, 1e-5f);
  EXPECT_NEAR(drawnModel.y, 1.0f, 1e-5f);
  EXPECT_EQ(Drawn(prop->transform()), prop->transform().position());  // no body: where it is
}

TEST_F(DrawnPose, TurnsMadeInFixedUpdateAreDrawnAsMotionToo) {
  engine::Rigidbody* body = Mover(Vec3(0.0f));
  body->gameObject().AddComponent<Turner>();
  engine::GameObject* nose = scene.CreateObject("nose", &body->transform());
  nose->transform().SetLocalPosition(Vec3(0, 0, 1));
  Steps(3);  // turned 9, 18, 27 degrees
  scene.Frame(0.01f);
  const Vec3 ahead = Drawn(nose->transform()) - Drawn(body->transform());
  EXPECT_NEAR(glm::degrees(std::atan2(ahead.x, ahead.z)), 22.5f, 1e-3f);
}

TEST_F(DrawnPose, AtSixtyFramesASecondASteadyBodyIsDrawnMovingEvenly) {
  engine::Rigidbody* body = Mover(Vec3(0.0f));
  Steps(1);
  float last = Drawn(body->transform()).x;
  for (int frame = 0; frame < 30; ++frame) {
    scene.Frame(1.0f / 60.0f);  // 0 or 1 step each
    const float now = Drawn(body->transform()).x;
    EXPECT_NEAR(now - last, kSpeed / 60.0f, 1e-4f) << "frame " << frame;
    last = now;
  }
}

TEST_F(DrawnPose, WhatTheGameMovesOutsideAStepIsDrawnThereAndNeverSlidesFromWhereItWas) {
  const Vec3 away(10, 0, 0);
  struct Case {
    const char* what;
    // Returns the body to watch once moved.
    std::function<engine::Rigidbody*(DrawnPose&, engine::Rigidbody&)> move;
  };
  const std::vector<Case> cases = {
      {"its transform set",
       [&](DrawnPose&, engine::Rigidbody& b) {
         b.transform().SetPosition(away);
         return &b;
       }},
      {"set, then synced for a cast",
       [&](DrawnPose& t, engine::Rigidbody& b) {
         b.transform().SetPosition(away);
         t.world.SyncTransforms();
         return &b;
       }},
      {"taken from a pool",
       [&](DrawnPose&, engine::Rigidbody& b) {
         b.gameObject().SetActive(false);
         b.transform().SetPosition(away);
         b.gameObject().SetActive(true);
         return &b;
       }},
      {"a new body", [&](DrawnPose& t, engine::Rigidbody&) { return t.Mover(away); }},
  };
  // Each case in a world of its own.
  struct World : DrawnPose {
    void TestBody() override {}
  };
  for (const Case& c : cases) {
    World t;
    t.SetUp();
    engine::Rigidbody* old = t.Mover(Vec3(0.0f));
    t.Steps(2);
    t.scene.Frame(0.01f);  // half a step left over
    engine::Rigidbody* moved = c.move(t, *old);
    EXPECT_EQ(t.Drawn(moved->transform()), away) << c.what;
    t.scene.Frame(0.02f);  // one step; half of the next left over
    EXPECT_NEAR(t.Drawn(moved->transform()).x, away.x + 0.05f, 1e-4f) << c.what;
  }
}

TEST_F(DrawnPose, ABodyMovedInATriggerReportIsDrawnWhereItWasPut) {
  engine::Rigidbody* body = Mover(Vec3(0.0f));
  struct Reset : engine::Component {
    void OnTriggerEnter(engine::Collider&) override { gameObject().transform().SetPosition(Vec3(-5, 0, 0)); }
  };
  body->gameObject().AddComponent<Reset>();
  Box("gate", Vec3(0.75f, 0, 0), Vec3(0.5f, 2, 2), true);
  for (int i = 0; i < 3 && body->transform().position().x >= 0.0f; ++i) Steps(1);
  ASSERT_EQ(body->transform().position().x, -5.0f);
  scene.Frame(0.01f);
  EXPECT_EQ(Drawn(body->transform()).x, -5.0f);
}

TEST_F(DrawnPose, WithoutInterpolationEverythingIsDrawnWhereItIs) {
  scene.clock().SetInterpolation(false);  // as headless runs
  engine::Rigidbody* body = Mover(Vec3(0.0f));
  Steps(2);
  scene.Frame(0.01f);
  EXPECT_EQ(Drawn(body->transform()), body->transform().position());
  engine::Mat4 offset(1.0f);
  EXPECT_FALSE(world.DrawnOffset(body->transform(), offset));
}

}  // namespace
