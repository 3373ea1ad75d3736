/*
 * Plays input scripts, written as text or built by chained calls, and checks the events that come
 * out at given times. A script is parsed or built first, then pumped with rising times; each pump
 * hands over what has come due since the one before. Most tests look at those events directly,
 * while the later ones pass them on through an InputSystem in a scene or into an InputState.
 * Errors in a script are expected as exceptions whose text gives the source and, for a bad line,
 * its number.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/io/WorkCounter.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/Scene.h"

using engine::InputEvent;
using engine::Key;
using engine::ScriptedInputSource;
using engine::Vec2;
using Type = InputEvent::Type;

namespace {

// Starts with an empty list each time, so a test sees only what this pump added. The script keeps
// its place between calls.
std::vector<InputEvent> PumpAt(ScriptedInputSource& s, double t) {
  std::vector<InputEvent> out;
  s.Pump(t, out);
  return out;
}

TEST(ScriptedInput, ReadsEveryKindOfLine) {
  auto s = ScriptedInputSource::FromText(
      "# a drag, a click and a key\n"
      "0     touch down 0 100 200\n"
      "0.5   touch move 0 150 200   # half a second later\n"
      "1     touch up 0\n"
      "1     mouse down 10 20 right\n"
      "1     mouse move 11 21\n"
      "1     mouse up right\n"
      "1     key tap K\n"
      "1     stick 0.5 -1\n"
      "1     touch down 3 1 1\n"
      "1     touch cancel 3\n");
  auto first = PumpAt(s, 0.0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].type, Type::TouchDown);
  EXPECT_EQ(first[0].position, Vec2(100, 200));
  EXPECT_TRUE(PumpAt(s, 0.4).empty());
  auto later = PumpAt(s, 1.0);
  // Nine lines remain after the first, but "key tap" yields a down and an up, making ten events.
  ASSERT_EQ(later.size(), 10u);
  EXPECT_EQ(later[0].type, Type::TouchMove);
  EXPECT_EQ(later[1].type, Type::TouchUp);
  EXPECT_EQ(later[1].position, Vec2(150, 200)) << "a lift happens where the finger was";
  EXPECT_EQ(later[2].type, Type::MouseDown);
  EXPECT_EQ(later[2].id, 1);
  EXPECT_EQ(later[4].type, Type::MouseUp);
  // The script gives no position for the release, so it takes that of the last mouse move, (11,
  // 21), not of the press at (10, 20).
  EXPECT_EQ(later[4].position, Vec2(11, 21));
  EXPECT_EQ(later[5].type, Type::KeyDown);
  EXPECT_EQ(later[6].type, Type::KeyUp);
  EXPECT_EQ(later[6].key, Key::K);
  EXPECT_EQ(later[7].position, Vec2(0.5f, -1.0f));
  EXPECT_EQ(later[9].type, Type::TouchCancel);
  EXPECT_TRUE(s.finished());
}

TEST(ScriptedInput, BadLinesNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 touch down 0 1", "walk:1: missing position"},
      {"\n-1 key down K", "walk:2: time must be 0 or more"},
      {"x key down K", "walk:1: time: \"x\" is not a number"},
      {"0 tuch down 0 1 1", "walk:1: unknown device \"tuch\" (touch, mouse, key, stick)"},
      {"0 touch press 0 1 1", "walk:1: unknown touch action \"press\" (down, move, up, cancel)"},
      {"0 touch down -1 1 1", "walk:1: finger: expected a whole number from 0"},
      {"0 touch move 0 1 1 over -2", "walk:1: \"over\" needs seconds of 0 or more"},
      {"0 key down Kay", "walk:1: unknown key \"Kay\""},
      {"0 key hold K", "walk:1: unknown key action \"hold\" (down, up, tap)"},
      {"0 mouse down 1 1 thumb", "walk:1: unknown button \"thumb\" (left, right, middle)"},
      {"0 stick 2 0", "walk:1: stick values run from -1 to 1"},
      {"0 touch up 0 extra", "walk:1: unexpected \"extra\""},
      {"0 touch down 0 nan 1", "walk:1: position: \"nan\" is not a number"},
  };
  for (const auto& c : cases) {
    try {
      ScriptedInputSource::FromText(c.text, "walk");
      // Reached only if the bad line was accepted. ADD_FAILURE does not end the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

TEST(ScriptedInput, MissingFileIsNamed) {
  EXPECT_THROW(
      {
        try {
          ScriptedInputSource::FromFile("/nonexistent/walk.txt");
        } catch (const engine::InputScriptError& e) {
          EXPECT_STREQ(e.what(), "/nonexistent/walk.txt: cannot open the input script");
          // The inner catch checks the message; throwing again lets EXPECT_THROW check the type,
          // and also fail if nothing was thrown at all.
          throw;
        }
      },
      engine::InputScriptError);
}

TEST(ScriptedInput, TimedMoveGlidesAndEndsOnItsTarget) {
  ScriptedInputSource s;
  // The glide covers 100 units in 1 s, so at 0.25 s the finger is at 25. A pump past the end, at
  // 1.5 s, sends one move to exactly 100 instead of overshooting to 150.
  s.TouchDown(0.0, 0, {0, 0}).TouchMove(0.0, 0, {100, 0}, 1.0).TouchUp(2.0, 0);
  PumpAt(s, 0.0);
  auto quarter = PumpAt(s, 0.25);
  ASSERT_EQ(quarter.size(), 1u);
  EXPECT_FLOAT_EQ(quarter[0].position.x, 25.0f);
  auto end = PumpAt(s, 1.5);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_FLOAT_EQ(end[0].position.x, 100.0f);
  EXPECT_TRUE(PumpAt(s, 1.9).empty()) << "a finished glide sends nothing more";
  auto up = PumpAt(s, 2.0);
  ASSERT_EQ(up.size(), 1u);
  // The lift has no position of its own and takes the place where the glide ended.
  EXPECT_EQ(up[0].position, Vec2(100, 0));
}

TEST(ScriptedInput, GlideThatEndsBeforeALaterEntryLandsFirst) {
  ScriptedInputSource s;
  // The glide ends at 0.5 s and the lift comes at 0.6 s. A single pump at 1.0 s must still send
  // the final move before the lift, or the finger would be lifted short of its target.
  s.TouchDown(0.0, 0, {0, 0}).TouchMove(0.0, 0, {0, 50}, 0.5).TouchUp(0.6, 0);
  PumpAt(s, 0.0);
  auto frame = PumpAt(s, 1.0);  // one long frame covers the glide's end and the lift
  ASSERT_EQ(frame.size(), 2u);
  EXPECT_EQ(frame[0].type, Type::TouchMove);
  EXPECT_EQ(frame[0].position, Vec2(0, 50));
  EXPECT_EQ(frame[1].type, Type::TouchUp);
  EXPECT_EQ(frame[1].position, Vec2(0, 50));
}

TEST(ScriptedInput, EntriesAddedOutOfOrderPlayInTimeOrder) {
  ScriptedInputSource s;
  s.KeyDown(1.0, Key::B).KeyDown(0.5, Key::A).KeyDown(1.0, Key::C);
  auto out = PumpAt(s, 2.0);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].key, Key::A);
  EXPECT_EQ(out[1].key, Key::B);
  EXPECT_EQ(out[2].key, Key::C) << "equal times keep the order they were added in";
}

TEST(ScriptedInput, DrivesTheStaticInputThroughTheScene) {
  engine::Scene scene;
  auto script = std::make_unique<ScriptedInputSource>();
  // At 60 frames a second, frame 2 ends at about 0.033 s and frame 3 at 0.05 s, so the press shows
  // in frame 3. Frame 4, at about 0.067 s, lies before the release at 0.1 s and finds the key
  // still held.
  script->KeyDown(0.05, Key::K).KeyUp(0.1, Key::K);
  scene.AddSystem<engine::InputSystem>(std::move(script));
  std::vector<int> downFrames;
  for (int frame = 1; frame <= 12; ++frame) {
    scene.Frame(1.0f / 60.0f);
    if (engine::Input::GetKeyDown(Key::K)) downFrames.push_back(frame);
    if (frame == 4) {
      EXPECT_TRUE(engine::Input::GetKey(Key::K));
    }
  }
  EXPECT_EQ(downFrames, std::vector<int>{3}) << "0.05 s is the third frame at 60 fps";
  EXPECT_FALSE(engine::Input::GetKey(Key::K));
}

TEST(ScriptedInput, WithoutAnInputSystemNothingIsPressed) {
  engine::Scene scene;
  scene.Frame(0.02f);
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  // Asking for a touch when there are none gives one at the origin.
  EXPECT_EQ(engine::Input::GetTouch(0).position, Vec2(0.0f));
}

}  // namespace

// Many fingers at once, down together or gliding together: twice the fingers
// must cost about twice the steps (each event once searched every finger).
TEST(ScriptedInput, PlayingTakesStepsInProportionToTheFingers) {
  // Plays one script to its end and returns the number of steps counted on the way.
  auto steps = [](int fingers, bool glide) {
    std::string text;
    for (int f = 0; f < fingers; ++f) {
      text += "0.1 touch down " + std::to_string(f) + " 10 10\n";
      // These glides run from 0.1 s to 0.3 s, all at once, and are over before the lifts at 0.5 s.
      if (glide) text += "0.1 touch move " + std::to_string(f) + " 300 300 over 0.2\n";
      text += "0.5 touch up " + std::to_string(f) + "\n";
    }
    engine::ScriptedInputSource script = engine::ScriptedInputSource::FromText(text);
    engine::InputState state;
    std::vector<engine::InputEvent> events;
    // Reset comes after the script is parsed, so only the playing is counted.
    engine::WorkCounter::Reset();
    // The last pump is at 59/60 s, well after the lifts at 0.5 s, which leaves frames for the
    // ended touches to drop out before the checks below.
    for (int frame = 0; frame < 60; ++frame) {
      events.clear();
      script.Pump(frame / 60.0, events);
      state.Advance(events);
    }
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(state.touchCount(), 0);
    return engine::WorkCounter::count();
  };
  for (bool glide : {false, true}) {
    const uint64_t small = steps(5000, glide), large = steps(10000, glide);
    EXPECT_GT(small, 0u);
    // Doubling the fingers costs about 2 times the steps when work is in proportion and about 4
    // times when each event searches every finger. The limit of 3 lies between the two, and
    // counting steps instead of time keeps the machine's speed out of it.
    EXPECT_LT(large, small * 3) << (glide ? "glides: " : "fingers: ") << small << " then " << large << " steps";
  }
}
