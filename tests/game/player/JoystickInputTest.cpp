/*
 * Feeds scripted touches and mouse moves to a joystick input, checks what it reports, and then
 * checks the line drawn from it. The centre starts where the press lands and is dragged along once
 * the finger is more than 75 pixels away. Direction is the finger minus the centre as it stood
 * before that drag, so it can exceed 75. InputLog copies the values inside each callback, which
 * lets the tests check the order of events and the state subscribers see.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/LineDrawing.h"
#include "game/player/InputVisualizer.h"

using engine::Vec2;

namespace {

// Subscribes to an IInput and records each report with the values it saw.
class InputLog : public engine::Component {
 public:
  struct Report {
    std::string kind;
    Vec2 position, delta, direction;
  };
  std::vector<Report> reports;
  JoystickInput* input = nullptr;

  void Listen(JoystickInput& in) {
    // Set before subscribing, because Record reads through this pointer in every callback.
    input = &in;
    in.OnDown().Subscribe(this, &InputLog::Down);
    in.OnHold().Subscribe(this, &InputLog::Hold);
    in.OnRelease().Subscribe(this, &InputLog::Release);
  }
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& r : reports) n += r.kind == kind;
    return n;
  }

 private:
  void Record(const char* kind) { reports.push_back({kind, input->Position(), input->Delta(), input->Direction()}); }
  void Down() { Record("down"); }
  void Hold() { Record("hold"); }
  void Release() { Record("release"); }
};

class JoystickInputTest : public test::PlayerWorld {
 protected:
  JoystickInput* joystick = nullptr;
  InputLog* log = nullptr;
  void SetUp() override {
    engine::GameObject* o = scene.CreateObject("input");
    joystick = o->AddComponent<JoystickInput>();
    log = o->AddComponent<InputLog>();
    log->Listen(*joystick);
  }
};

TEST_F(JoystickInputTest, RestingFingerHoldsEveryFrameWithNoDirection) {
  script->TouchDown(At(1), 0, {200, 300});
  Frames(6);
  // One report per frame: the press in the first, then five holds.
  ASSERT_EQ(log->reports.size(), 6u);
  EXPECT_EQ(log->reports[0].kind, "down");
  EXPECT_EQ(log->Count("hold"), 5);
  for (auto& r : log->reports) EXPECT_EQ(r.direction, Vec2(0.0f));
  EXPECT_EQ(joystick->centerPosition, Vec2(200, 300));
}

TEST_F(JoystickInputTest, CentreTrailsTheFingerAndDoesNotSpringBack) {
  script->TouchDown(At(1), 0, {100, 500});
  // Moves 10 pixels a frame, from 110 in frame 2 to 300 in frame 21.
  for (int step = 1; step <= 20; ++step) script->TouchMove(At(1 + step), 0, {100.0f + 10.0f * step, 500});
  script->TouchMove(At(22), 0, {290, 500});
  Frames(21);
  EXPECT_EQ(joystick->centerPosition, Vec2(225, 500)) << "75 pixels behind the finger at 300";
  // In the frame before, the finger was at 290 and the centre at 215, so the direction is 300 -
  // 215 = 85; only then does the centre move to 225.
  EXPECT_EQ(joystick->Direction(), Vec2(85, 0)) << "75 plus the last step, measured from the centre before it moved";
  Frames(1);
  // Moving back to 290 leaves the finger 65 pixels from the centre, inside the 75, so the centre
  // stays where it is.
  EXPECT_EQ(joystick->Direction(), Vec2(65, 0));
  EXPECT_EQ(joystick->Delta(), Vec2(-10, 0));
  EXPECT_EQ(joystick->centerPosition, Vec2(225, 500));
}

TEST_F(JoystickInputTest, JumpWithinOneFrameGivesTheWholeJump) {
  script->TouchDown(At(1), 0, {100, 500}).TouchMove(At(2), 0, {400, 500});
  Frames(2);
  // 400 - 100, from the old centre; the centre then lands 75 behind the finger, at 325.
  EXPECT_EQ(joystick->Direction(), Vec2(300, 0));
  EXPECT_EQ(joystick->Delta(), Vec2(300, 0));
  EXPECT_EQ(joystick->centerPosition, Vec2(325, 500));
  EXPECT_EQ(log->reports.back().direction, Vec2(300, 0)) << "subscribers see the new values";
}

TEST_F(JoystickInputTest, ReleaseClearsDirectionDeltaAndCentre) {
  script->TouchDown(At(1), 0, {100, 500}).TouchMove(At(2), 0, {160, 520}).TouchUp(At(3), 0);
  Frames(3);
  ASSERT_EQ(log->reports.back().kind, "release");
  EXPECT_EQ(joystick->Direction(), Vec2(0.0f));
  EXPECT_EQ(joystick->Delta(), Vec2(0.0f));
  // The last position outlives the release, while direction, delta and centre return to zero.
  EXPECT_EQ(joystick->Position(), Vec2(160, 520));
  EXPECT_EQ(joystick->centerPosition, Vec2(0.0f));
  EXPECT_EQ(joystick->previousPosition, Vec2(160, 520));
  Frames(3);
  EXPECT_EQ(log->reports.size(), 3u) << "with no touch and no button nothing is reported";
}

TEST_F(JoystickInputTest, MouseSteersOnlyWhileNoFingerIsDown) {
  // Frames 1 and 2 belong to the mouse, 3 and 4 to the finger, 5 is its release, 6 is the mouse
  // again and 7 its release.
  script->MouseDown(At(1), {50, 50}).MouseMove(At(2), {80, 50});
  script->TouchDown(At(3), 0, {400, 400}).MouseMove(At(4), {10, 10});
  script->TouchUp(At(5), 0).MouseUp(At(7));
  Frames(7);
  std::vector<std::string> kinds;
  for (auto& r : log->reports) kinds.push_back(r.kind);
  // The finger takes over with a new down and no release for the mouse. In frame 6 the mouse
  // resumes with a hold and no down, so the centre is not set afresh.
  EXPECT_EQ(kinds, (std::vector<std::string>{"down", "hold", "down", "hold", "release", "hold", "release"}));
  EXPECT_EQ(log->reports[1].direction, Vec2(30, 0));
  EXPECT_EQ(log->reports[3].position, Vec2(400, 400)) << "the mouse is not looked at while a finger is down";
  EXPECT_EQ(log->reports[5].direction, Vec2(10, 10))
      << "the mouse, still held, holds against the centre the finger left (0, 0)";
}

TEST_F(JoystickInputTest, OnlyTheFirstFingerIsFollowed) {
  script->TouchDown(At(1), 0, {100, 100}).TouchDown(At(2), 1, {600, 600});
  // The second finger's move comes first in the same frame and still has no effect: 120 - 100
  // gives 20.
  script->TouchMove(At(3), 1, {700, 700}).TouchMove(At(3), 0, {120, 100});
  Frames(3);
  EXPECT_EQ(log->Count("down"), 1);
  EXPECT_EQ(joystick->Direction(), Vec2(20, 0));
}

TEST_F(JoystickInputTest, WorldPositionComesFromTheMainCamera) {
  EXPECT_EQ(joystick->WorldPosition(), engine::Vec3(0.0f)) << "no camera";
  engine::GameObject* cam = scene.CreateObject("camera");
  cam->transform().SetPosition({1, 2, 3});
  cam->AddComponent<engine::Camera>();
  script->TouchDown(At(1), 0, {10, 10});
  Frames(1);
  const engine::Vec3 w = joystick->WorldPosition();
  EXPECT_NEAR(glm::distance(w, engine::Vec3(1, 2, 3)), 0.0f, 1e-4f) << "depth 0 of a perspective camera";
}

// The steering line: drawn after the camera renders, only while held, red,
// from the finger to half the direction, in the 0..1 overlay.
class InputVisualizerTest : public test::PlayerWorld {};

TEST_F(InputVisualizerTest, DrawsTheDirectionLineWhileHeld) {
  test::PlayerWorld& world = *this;
  // Overlay coordinates are pixels divided by this size, so the expected values below depend on
  // it.
  engine::Camera::SetScreenSize({720, 1280});
  world.scene.BeginBatch();
  engine::GameObject* o = world.scene.CreateObject("camera");
  auto* camera = o->AddComponent<engine::Camera>();
  o->AddComponent<JoystickInput>();
  auto* visualizer = o->AddComponent<InputVisualizer>();
  world.scene.EndBatch();
  visualizer->lineMat = std::make_shared<engine::Material>();
  // A jump of (72, 128) in one frame. It is longer than 75 pixels, but the direction still holds
  // the whole jump, and the line reaches half of it, (36, 64), past the finger.
  world.script->TouchDown(At(1), 0, {360, 640}).TouchMove(At(2), 0, {432, 768});
  world.script->TouchUp(At(3), 0);
  // Segments are kept in a store shared beyond this test, so leftovers are taken out before
  // counting.
  engine::LineDrawing::TakeSegments();

  world.Frames(1);
  EXPECT_TRUE(visualizer->isHold);
  world.Frames(1);
  // The line is recorded by the camera's post-render step, run by hand here.
  camera->RunPostRender();
  auto segments = engine::LineDrawing::TakeSegments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(segments[0].overlay);
  EXPECT_EQ(segments[0].color, engine::Vec4(1, 0, 0, 1));
  // 432 / 720 and 768 / 1280 are both 0.6; the far end, 468 / 720 and 832 / 1280, is 0.65 on both
  // axes.
  EXPECT_NEAR(segments[0].from.x, 0.6f, 1e-5f);
  EXPECT_NEAR(segments[0].from.y, 0.6f, 1e-5f);
  EXPECT_NEAR(segments[0].to.x, (432 + 36) / 720.0f, 1e-5f);
  EXPECT_NEAR(segments[0].to.y, (768 + 64) / 1280.0f, 1e-5f);

  world.Frames(1);
  EXPECT_FALSE(visualizer->isHold);
  // Rendering again after the release must add no segment, since isHold is now false.
  camera->RunPostRender();
  EXPECT_TRUE(engine::LineDrawing::TakeSegments().empty());
}

}  // namespace
