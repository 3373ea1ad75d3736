/*
 * Plays a scripted timeline of touches, mouse, keys and gamepad into a VirtualJoystick and
 * compares the axes it reports; a last test checks how SDL events become engine events. The
 * joystick tests queue their script first, then RunTo steps the scene to a script time and the
 * stick is read between steps. The input source is handed to the input system, so the fixture
 * keeps only a plain pointer for adding events. The SDL test needs no scene: events go in through
 * Push and come out in one batch from Pump.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/scene/Scene.h"

using engine::Key;
using engine::ScriptedInputSource;
using engine::Vec2;
using engine::VirtualJoystick;

namespace {

// Script times such as 0.05 and 0.1 are whole numbers of these steps (3 and 6), so RunTo stops on
// the frame that reads them.
constexpr float kFrame = 1.0f / 60.0f;

class VirtualJoystickTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  ScriptedInputSource* script = nullptr;
  VirtualJoystick* stick = nullptr;

  void SetUp() override {
    auto source = std::make_unique<ScriptedInputSource>();
    // Taken before the move below gives the source away; the tests still add events through it.
    script = source.get();
    auto* system = scene.AddSystem<engine::InputSystem>(std::move(source));
    system->SetScreenSize({720, 1280});
    stick = scene.CreateObject("stick")->AddComponent<VirtualJoystick>();
    // The area is in fractions of the screen: 0.5 of 1280 puts its top edge at y 640, so a press
    // at y 300 is taken and one at y 900 is not.
    stick->area = {0.0f, 0.0f, 1.0f, 0.5f};  // the lower half
    stick->radius = 100.0f;
  }
  // Runs frames up to the given time (seconds of the script).
  void RunTo(double t) {
    while (scene.clock().unscaledTime() + 1e-9 < t) scene.Frame(kFrame);
  }
};

TEST_F(VirtualJoystickTest, DragInsideItsAreaMovesTheAxes) {
  script->TouchDown(0.0, 0, {300, 300}).TouchMove(0.1, 0, {350, 300}).TouchMove(0.2, 0, {300, 500});
  // Two frames run, to about 0.033 s: past the press at 0, before the move at 0.1.
  RunTo(0.02);
  EXPECT_TRUE(stick->held());
  EXPECT_EQ(stick->center(), Vec2(300, 300));
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  RunTo(0.1);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  // The finger is now 200 above the centre, twice the radius, so the handle stops at 300 + 100 =
  // 400.
  RunTo(0.2);
  EXPECT_FLOAT_EQ(stick->Vertical(), 1.0f) << "a push past the radius is full travel";
  EXPECT_EQ(stick->handle(), Vec2(300, 400));
}

TEST_F(VirtualJoystickTest, ReleaseCentresTheStick) {
  script->TouchDown(0.0, 0, {300, 300}).TouchMove(0.05, 0, {400, 300}).TouchUp(0.1, 0);
  RunTo(0.05);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);
  RunTo(0.1);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
}

TEST_F(VirtualJoystickTest, PressOutsideItsAreaIsNotTaken) {
  script->TouchDown(0.0, 0, {300, 900}).TouchMove(0.05, 0, {400, 900});
  RunTo(0.05);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
}

TEST_F(VirtualJoystickTest, MouseDragsItWhenNoFingerIsDown) {
  script->MouseDown(0.0, {100, 100}).MouseMove(0.05, {100, 50}).MouseUp(0.1);
  RunTo(0.05);
  EXPECT_FLOAT_EQ(stick->Vertical(), -0.5f);
  RunTo(0.1);
  EXPECT_FALSE(stick->held());
}

TEST_F(VirtualJoystickTest, KeysAndGamepadFeedTheSameAxes) {
  script->KeyDown(0.0, Key::W).KeyDown(0.0, Key::Right).KeyUp(0.05, Key::W).KeyUp(0.05, Key::Right);
  // The keys are up by 0.05, so the gamepad is the only input when this push arrives.
  script->Stick(0.1, {-0.3f, 0.4f});
  RunTo(0.02);
  EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-4f) << "a diagonal is no longer than a straight push";
  EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-4f);
  RunTo(0.1);
  EXPECT_FLOAT_EQ(stick->Horizontal(), -0.3f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.4f);
  // The script never recentres the gamepad, so only this flag can bring the axes to zero.
  stick->useGamepad = false;
  RunTo(0.12);
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
}

TEST_F(VirtualJoystickTest, DeadZoneAndSnapShapeTheAxes) {
  stick->deadZone = 0.2f;
  stick->snapX = true;
  // The first move gives (0.1, 0.05), about 0.11 long and under 0.2. The second gives (0.7, 0.4):
  // y stays 0.4, so the dead zone does not rescale longer pushes.
  script->TouchDown(0.0, 0, {300, 300}).TouchMove(0.05, 0, {310, 305}).TouchMove(0.1, 0, {370, 340});
  RunTo(0.05);
  EXPECT_EQ(stick->Direction(), Vec2(0.0f)) << "inside the dead zone";
  RunTo(0.1);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f) << "0.7 snaps to 1";
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.4f);
}

TEST_F(VirtualJoystickTest, DisablingLetsGoAndZeroesTheAxes) {
  script->TouchDown(0.0, 0, {300, 300}).TouchMove(0.05, 0, {400, 300});
  RunTo(0.05);
  stick->SetEnabled(false);
  // Read with no frame in between: SetEnabled itself must let go.
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  RunTo(0.1);
  EXPECT_EQ(stick->Direction(), Vec2(0.0f)) << "a disabled stick is not read";
}

// SDL's events become the engine's: y flipped to point up, touches from
// fractions of the window, and the mirrored mouse/touch events dropped.
TEST(SdlInputSource, ConvertsSdlEvents) {
  engine::SdlInputSource sdl;
  sdl.SetWindowSize({720, 1280});
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 5;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  EXPECT_TRUE(sdl.Push(e));
  SDL_Event mirrored{};
  mirrored.type = SDL_MOUSEBUTTONDOWN;
  mirrored.button.which = SDL_TOUCH_MOUSEID;
  mirrored.button.button = SDL_BUTTON_LEFT;
  // True although the event is dropped: it is still input, unlike the quit event below.
  EXPECT_TRUE(sdl.Push(mirrored));
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONUP;
  click.button.which = 0;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 10;
  click.button.y = 1270;
  sdl.Push(click);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_K;
  sdl.Push(key);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32767;
  sdl.Push(axis);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(sdl.Push(quit)) << "not input";

  std::vector<engine::InputEvent> out;
  sdl.Pump(0.0, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].type, engine::InputEvent::Type::TouchDown);
  EXPECT_EQ(out[0].id, 5);
  // 0.5 * 720 = 360, and a quarter down from the top is 0.75 * 1280 = 960 from the bottom.
  EXPECT_EQ(out[0].position, Vec2(360, 960));
  EXPECT_EQ(out[1].type, engine::InputEvent::Type::MouseUp);
  EXPECT_EQ(out[1].id, 1);
  EXPECT_EQ(out[1].position, Vec2(10, 10));
  EXPECT_EQ(out[2].key, Key::K);
  EXPECT_EQ(out[3].position, Vec2(0.0f, 1.0f)) << "stick pushed forward reads y up";
  out.clear();
  sdl.Pump(0.0, out);
  EXPECT_TRUE(out.empty()) << "events are taken once";
}

}  // namespace
