/*
 * Feeds hand-made events to an InputState, one Advance call per frame, and reads back the touches,
 * buttons, keys and stick that the frame shows. Began, Ended, Down and Up hold for a single frame,
 * so an Advance with no events is a real step that ages them. Several tests depend on this,
 * passing an empty list to see what the next frame reports. A press and release arriving in the
 * same frame are spread over two, so that code polling once a frame sees both.
 */
#include <gtest/gtest.h>

#include "engine/input/InputState.h"

using engine::InputEvent;
using engine::InputState;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using Type = InputEvent::Type;

namespace {

// The position defaults to the origin, for events where the test does not care about it, such as a
// cancel.
InputEvent Finger(Type type, int id, Vec2 p = {}) { return {type, id, Key::None, p}; }
InputEvent KeyEvent(Type type, Key key) { return {type, 0, key, {}}; }

TEST(InputState, TouchRunsThroughItsPhasesAndLeaves) {
  InputState s;
  s.Advance({Finger(Type::TouchDown, 7, {10, 20})});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.touches()[0].fingerId, 7);

  s.Advance({});
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Stationary);

  // The delta is measured from the previous frame's position: from (10, 20) through (15, 20) to
  // (18, 24) gives (8, 4), not just the last move's (3, 4).
  s.Advance({Finger(Type::TouchMove, 7, {15, 20}), Finger(Type::TouchMove, 7, {18, 24})});
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches()[0].position, Vec2(18, 24));
  EXPECT_EQ(s.touches()[0].deltaPosition, Vec2(8, 4)) << "the frame's moves add up";

  s.Advance({Finger(Type::TouchUp, 7, {18, 24})});
  // A lifted finger stays listed for the frame that reports Ended and is dropped by the next
  // Advance, so touchCount still counts it here.
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);

  s.Advance({});
  EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, TapWithinOneFrameIsReportedOverTwoFrames) {
  InputState s;
  // Both fingers go down and end within one list. Began is shown first and the ending is held for
  // the next Advance, where up and cancel must still be told apart.
  s.Advance({Finger(Type::TouchDown, 1, {5, 5}), Finger(Type::TouchUp, 1, {5, 5}),
             Finger(Type::TouchDown, 2, {9, 9}), Finger(Type::TouchCancel, 2)});
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.touches()[1].phase, TouchPhase::Began);
  s.Advance({});
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(s.touches()[1].phase, TouchPhase::Canceled);
  s.Advance({});
  EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, FirstTouchIsTheFingerDownLongest) {
  InputState s;
  s.Advance({Finger(Type::TouchDown, 4, {1, 1})});
  s.Advance({Finger(Type::TouchDown, 2, {2, 2})});
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.touches()[0].fingerId, 4);
  s.Advance({Finger(Type::TouchUp, 4, {1, 1})});
  // The first Advance only marks finger 4 as Ended. This second one removes it, and finger 2 moves
  // up to index 0.
  s.Advance({});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.touches()[0].fingerId, 2);
}

TEST(InputState, MovesOfAnUnknownOrLiftedFingerAreIgnored) {
  InputState s;
  // Finger 3 never went down, so neither its move nor its lift may create a touch.
  s.Advance({Finger(Type::TouchMove, 3, {1, 1}), Finger(Type::TouchUp, 3, {1, 1})});
  EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, ButtonsAndKeysReportDownHeldUp) {
  InputState s;
  s.Advance({{Type::MouseDown, 0, Key::None, {30, 40}}, KeyEvent(Type::KeyDown, Key::K)});
  EXPECT_TRUE(s.GetMouseButtonDown(0));
  EXPECT_TRUE(s.GetMouseButton(0));
  EXPECT_FALSE(s.GetMouseButtonUp(0));
  EXPECT_EQ(s.mousePosition(), Vec2(30, 40));
  EXPECT_TRUE(s.GetKeyDown(Key::K));
  EXPECT_TRUE(s.GetKey(Key::K));

  s.Advance({KeyEvent(Type::KeyDown, Key::K)});  // a repeat does not press again
  EXPECT_FALSE(s.GetMouseButtonDown(0));
  EXPECT_TRUE(s.GetMouseButton(0));
  EXPECT_FALSE(s.GetKeyDown(Key::K));
  EXPECT_TRUE(s.GetKey(Key::K));

  s.Advance({{Type::MouseUp, 0, Key::None, {31, 41}}, KeyEvent(Type::KeyUp, Key::K)});
  EXPECT_TRUE(s.GetMouseButtonUp(0));
  EXPECT_FALSE(s.GetMouseButton(0));
  EXPECT_TRUE(s.GetKeyUp(Key::K));
  EXPECT_FALSE(s.GetKey(Key::K));

  s.Advance({});
  EXPECT_FALSE(s.GetMouseButtonUp(0));
  EXPECT_FALSE(s.GetKeyUp(Key::K));
  EXPECT_FALSE(s.GetMouseButton(7)) << "unknown buttons read as not pressed";
}

TEST(InputState, ClickWithinOneFrameIsNotLost) {
  InputState s;
  // The release waits a frame: the first shows only the press, the second the release with the
  // button no longer held.
  s.Advance({{Type::MouseDown, 0, Key::None, {1, 1}}, {Type::MouseUp, 0, Key::None, {1, 1}},
             KeyEvent(Type::KeyDown, Key::K), KeyEvent(Type::KeyUp, Key::K)});
  EXPECT_TRUE(s.GetMouseButtonDown(0));
  EXPECT_FALSE(s.GetMouseButtonUp(0));
  EXPECT_TRUE(s.GetKeyDown(Key::K));
  s.Advance({});
  EXPECT_TRUE(s.GetMouseButtonUp(0));
  EXPECT_FALSE(s.GetMouseButton(0));
  EXPECT_TRUE(s.GetKeyUp(Key::K));
}

TEST(InputState, StickIsClampedToItsRange) {
  InputState s;
  // Each axis is clamped by itself: x falls from 2 to 1 while y keeps -0.5, which scaling the
  // whole vector would have changed.
  s.Advance({{Type::StickMove, 0, Key::None, {2.0f, -0.5f}}});
  EXPECT_EQ(s.stick(), Vec2(1.0f, -0.5f));
}

}  // namespace
