/*
 * Drives a Clock by hand with chosen frame lengths and checks what it derives from them.
 * BeginFrame cuts and scales the frame, adds it to game time and returns how many fixed steps are
 * due; time too short for a step carries over to later frames. The tests read the step counts, the
 * scaled and unscaled times, the smoothed frame time and the leftover fraction used for drawing
 * between steps.
 */
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Clock;

namespace {

int StepsIn(Clock& clock, int frames, float dt) {
  int steps = 0;
  for (int i = 0; i < frames; ++i) steps += clock.BeginFrame(dt);
  return steps;
}

TEST(Clock, FixedStepsKeepPaceWithGameTime) {
  struct Case { float timeScale; float frame; int frames; int steps; };
  // The default step is 0.02 s, so 60 frames of 1/60 s give 1 / 0.02 = 50 steps and a time scale
  // of 2 gives 100. The 500 frames of exactly one step each catch rounding that would lose or add
  // a step.
  for (const Case& c : {Case{1.0f, 1.0f / 60.0f, 60, 50}, Case{2.0f, 1.0f / 60.0f, 60, 100},
                        Case{0.5f, 0.02f, 50, 25}, Case{0.0f, 1.0f / 60.0f, 60, 0}, Case{1.0f, 0.02f, 500, 500}}) {
    Clock clock;
    clock.SetTimeScale(c.timeScale);
    EXPECT_EQ(StepsIn(clock, c.frames, c.frame), c.steps) << c.timeScale << " x " << c.frame;
  }
}

TEST(Clock, TimeScaleStretchesGameTimeOnly) {
  Clock clock;
  clock.SetTimeScale(2.0f);
  StepsIn(clock, 30, 1.0f / 60.0f);
  EXPECT_NEAR(clock.time(), 1.0, 1e-5);
  EXPECT_NEAR(clock.unscaledTime(), 0.5, 1e-5);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 2.0f / 60.0f);
  EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 1.0f / 60.0f);
  // A negative scale is held at zero, so game time cannot run backwards.
  clock.SetTimeScale(-1.0f);
  EXPECT_EQ(clock.timeScale(), 0.0f);
}

TEST(Clock, SmoothedFrameTimeReadsASteadyRateExactlyAndFollowsChanges) {
  Clock clock;
  StepsIn(clock, 10, 1.0f / 60.0f);
  EXPECT_EQ(clock.smoothDeltaTime(), 1.0f / 60.0f);
  StepsIn(clock, 1, 1.0f / 30.0f);
  EXPECT_GT(clock.smoothDeltaTime(), 1.0f / 60.0f);
  EXPECT_LT(clock.smoothDeltaTime(), 1.0f / 30.0f);
  StepsIn(clock, 100, 1.0f / 30.0f);
  EXPECT_NEAR(clock.smoothDeltaTime(), 1.0f / 30.0f, 1e-6f);
}

TEST(Clock, AHitchIsCutToTheLongestFrame) {
  Clock clock;
  int steps = clock.BeginFrame(5.0f);
  EXPECT_FLOAT_EQ(clock.deltaTime(), Clock::kMaximumFrame);
  EXPECT_EQ(steps, 16);  // 0.333 s of 0.02 s steps
  // A negative frame counts as no time at all.
  clock.BeginFrame(-1.0f);
  EXPECT_EQ(clock.deltaTime(), 0.0f);
}

TEST(Clock, InsideAFixedStepDeltaTimeIsTheStep) {
  Clock clock;
  clock.SetFixedDeltaTime(0.01f);
  clock.BeginFrame(1.0f / 60.0f);
  // Between BeginFixedStep and EndFixedStep deltaTime reads as the step; the end call must follow
  // to bring the frame's own value back.
  clock.BeginFixedStep();
  EXPECT_FLOAT_EQ(clock.deltaTime(), 0.01f);
  clock.EndFixedStep();
  EXPECT_FLOAT_EQ(clock.deltaTime(), 1.0f / 60.0f);
}

TEST(Clock, FixedStepFractionIsTheTimeNotYetStepped) {
  struct Case {
    const char* what;
    float fixedStep, timeScale;
    std::vector<float> frames;
    float fraction;
  };
  // The fraction is the leftover time over the step. At 60 Hz the first frame leaves 0.01667 /
  // 0.02 = 5/6; the second brings 0.03333, of which one step is taken, leaving 0.01333 / 0.02 =
  // 4/6.
  const std::vector<Case> cases = {
      {"nothing yet", 0.02f, 1.0f, {}, 0.0f},
      {"one step and a half", 0.02f, 1.0f, {0.03f}, 0.5f},
      {"60 Hz, first frame", 0.02f, 1.0f, {1.0f / 60.0f}, 5.0f / 6.0f},
      {"60 Hz, second frame", 0.02f, 1.0f, {1.0f / 60.0f, 1.0f / 60.0f}, 4.0f / 6.0f},
      {"60 Hz, one second", 0.02f, 1.0f, std::vector<float>(60, 1.0f / 60.0f), 0.0f},
      {"whole steps", 0.02f, 1.0f, {0.04f, 0.02f}, 0.0f},
      {"game time counts", 0.02f, 0.5f, {0.03f}, 0.75f},
      {"paused", 0.02f, 0.0f, {0.03f}, 0.0f},
      {"a hitch is cut first", 0.1f, 1.0f, {5.0f}, 1.0f / 3.0f / 0.1f - 3.0f},
      {"no fixed step: the last poses", 0.0f, 1.0f, {0.01f}, 1.0f},
  };
  for (const Case& c : cases) {
    Clock clock;
    clock.SetFixedDeltaTime(c.fixedStep);
    clock.SetTimeScale(c.timeScale);
    for (float dt : c.frames) clock.BeginFrame(dt);
    EXPECT_NEAR(clock.fixedStepFraction(), c.fraction, 1e-4f) << c.what;
    // Checked without tolerance, as rounding in the leftover must not push the fraction outside 0
    // to 1.
    EXPECT_GE(clock.fixedStepFraction(), 0.0f) << c.what;
    EXPECT_LE(clock.fixedStepFraction(), 1.0f) << c.what;
  }
}

TEST(Clock, OnlyAnInterpolatingClockDrawsBetweenSteps) {
  Clock clock;
  clock.BeginFrame(0.03f);
  EXPECT_EQ(clock.interpolationAlpha(), 1.0f);  // headless: the last step's poses
  clock.SetInterpolation(true);
  EXPECT_NEAR(clock.interpolationAlpha(), 0.5f, 1e-5f);
}

}  // namespace
