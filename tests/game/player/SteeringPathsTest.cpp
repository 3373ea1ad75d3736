// The touch-steered character's other paths: keys and gamepad through a
// pointer-less stick, and the floating joystick shown while a finger is down.
#include <gtest/gtest.h>

#include "engine/ui/JoystickVisual.h"
#include "game/player/FloatingJoystickView.h"
#include "game/player/StickSteering.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using test::PlayerWorld;

// Steers one character from two sources at once: keys through StickSteering, and a finger through
// the components that TouchCharacter adds. SetUp puts both on the same character, along with a
// joystick picture that follows the finger. The tests queue input in the script by frame number
// and then step the scene, so the frames run so far have to be added up to know which input has
// been read.
class SteeringPaths : public PlayerWorld {
 public:
  engine::GameObject* character = nullptr;
  engine::VirtualJoystick* keys = nullptr;
  engine::JoystickVisual* visual = nullptr;

  void SetUp() override {
    Ground();
    character = TouchCharacter({0, 0, 0});
    scene.BeginBatch();
    keys = scene.CreateObject("keys")->AddComponent<engine::VirtualJoystick>();
    keys->area = {2, 2, 2, 2};  // off the screen: takes no finger
    character->AddComponent<StickSteering>()->joystick = keys;
    visual = scene.CreateObject("stickView")->AddComponent<engine::JoystickVisual>();
    character->AddComponent<FloatingJoystickView>()->visual = visual;
    scene.EndBatch();
  }
  engine::Vec3 Feet() const { return character->transform().position(); }
};

TEST_F(SteeringPaths, KeysWalkTheTouchCharacterAndLettingGoStopsIt) {
  script->KeyDown(At(10), engine::Key::D).KeyUp(At(70), engine::Key::D);
  script->KeyDown(At(100), engine::Key::Up).KeyUp(At(160), engine::Key::Up);
  Frames(70);
  EXPECT_GT(Feet().x, 3.0f) << "a second of D at speed 5";
  EXPECT_NEAR(Feet().z, 0.0f, 0.05f);
  // Runs from frame 70 to 95. D is up from 70 and the arrow goes down at 100, so these frames and
  // the four after them hold no key.
  Frames(25);
  const engine::Vec3 stopped = Feet();
  Frames(4);
  EXPECT_NEAR(glm::length(Feet() - stopped), 0.0f, 0.02f) << "released: standing";
  Frames(70);
  EXPECT_GT(Feet().z, 3.0f) << "the arrow key walks forward";
}

TEST_F(SteeringPaths, AFingerStillSteersWhileNoKeyIsHeld) {
  script->TouchDown(At(10), 0, {300, 300}).TouchMove(At(12), 0, {300, 420}).TouchUp(At(70), 0);
  Frames(70);
  EXPECT_GT(Feet().z, 3.0f) << "the keys' idle stick does not hold the finger up";
}

TEST_F(SteeringPaths, TheFloatingJoystickShowsWhileTheFingerIsDown) {
  script->TouchDown(At(10), 0, {300, 300}).TouchMove(At(12), 0, {500, 300}).TouchUp(At(20), 0);
  Frames(5);
  EXPECT_FALSE(visual->shownHeld());
  // Eleven frames in, the touch at 10 has been read but the move at 12 has not, so centre and
  // handle still coincide.
  Frames(6);
  EXPECT_TRUE(visual->shownHeld());
  EXPECT_EQ(visual->shownCenter(), engine::Vec2(300, 300));
  EXPECT_EQ(visual->shownHandle(), engine::Vec2(300, 300));
  Frames(2);
  // The centre follows 75 short of the finger: 500 - 75 = 425.
  EXPECT_EQ(visual->shownCenter(), engine::Vec2(425, 300)) << "dragged behind the finger";
  EXPECT_EQ(visual->shownHandle(), engine::Vec2(500, 300));
  Frames(8);
  EXPECT_FALSE(visual->shownHeld());
}

}  // namespace
