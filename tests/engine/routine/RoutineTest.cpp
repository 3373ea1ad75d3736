/*
 * Runs coroutines that belong to a component and steps the scene by hand to see when they resume.
 * A routine made by a Host method is passed to StartRoutine together with its host, and later
 * frames carry it on. The host's tick count and resume time are what the tests read back. Timing
 * checks stop one frame short of the expected wake and then step once more, while others count the
 * scheduler's running routines.
 */
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"

using engine::Routine;
using engine::Scene;
using engine::Wait;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Host : engine::Component {
  int ticks = 0;
  // Negative means not resumed yet, since the scene's clock does not go below zero.
  double resumedAt = -1;
  Routine WaitOnce(float seconds) {
    co_await Wait(seconds);
    resumedAt = scene().clock().time();
  }
  // clang takes the restart for endless recursion; the call only makes a
  // suspended routine frame and returns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
  Routine Loop() {
    co_await Wait(0.1f);
    ++ticks;
    // Started afresh, not awaited: this routine finishes while its successor waits, so the number
    // running stays at one.
    engine::StartRoutine(*this, Loop());
  }
#pragma GCC diagnostic pop
  Routine Child() {
    co_await Wait(0.1f);
    ++ticks;
  }
  Routine Parent() {
    // The second child begins only after the first has finished, so the parent resumes after about
    // 0.2 s with two ticks counted.
    co_await Child();
    co_await Child();
    resumedAt = scene().clock().time();
  }
};

void Simulate(Scene& s, float seconds) {
  int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) s.Frame(kFrame);
}

TEST(Routine, WaitResumesInTheFirstFrameAtOrPastTheWakeTime) {
  Scene scene;
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  engine::StartRoutine(*h, h->WaitOnce(0.5f));
  // This is 29 frames; the single frame after it is the 30th and brings the clock to 0.5.
  Simulate(scene, 0.5f - kFrame);
  EXPECT_LT(h->resumedAt, 0);
  scene.Frame(kFrame);
  EXPECT_NEAR(h->resumedAt, 0.5, 1e-6);
}

TEST(Routine, TimeScaleStretchesWaits) {
  Scene scene;
  scene.clock().SetTimeScale(2.0f);
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  engine::StartRoutine(*h, h->WaitOnce(1.5f));
  Simulate(scene, 0.75f - kFrame);
  EXPECT_LT(h->resumedAt, 0);
  scene.Frame(kFrame);
  EXPECT_GT(h->resumedAt, 0) << "a 1.5 s wait at speed 2 takes 0.75 s of real time";
}

TEST(Routine, ZeroWaitResumesNextFrameNotThisOne) {
  Scene scene;
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  scene.Frame(kFrame);
  engine::StartRoutine(*h, h->WaitOnce(0.0f));
  // Read straight after the start, so a zero wait that resumed inside StartRoutine would fail
  // here.
  EXPECT_LT(h->resumedAt, 0);
  scene.Frame(kFrame);
  EXPECT_GT(h->resumedAt, 0);
}

TEST(Routine, SelfRestartingRoutineKeepsTicking) {
  Scene scene;
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  engine::StartRoutine(*h, h->Loop());
  Simulate(scene, 1.0f);
  // A wait can end only on a frame, so the count may be off by one from 1.0 / 0.1.
  EXPECT_NEAR(h->ticks, 10, 1);
  EXPECT_EQ(scene.GetSystem<engine::RoutineScheduler>()->runningCount(), 1u);
}

TEST(Routine, AwaitedRoutinesRunInside) {
  Scene scene;
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  engine::StartRoutine(*h, h->Parent());
  Simulate(scene, 0.25f);
  EXPECT_EQ(h->ticks, 2);
  EXPECT_NEAR(h->resumedAt, 0.2, kFrame + 1e-6);
}

TEST(Routine, DeactivationAndDestructionEndRoutines) {
  Scene scene;
  auto* obj = scene.CreateObject("h");
  auto* h = obj->AddComponent<Host>();
  engine::StartRoutine(*h, h->Loop());
  Simulate(scene, 0.25f);
  int before = h->ticks;
  obj->SetActive(false);
  // No frame runs between the two switches, so the deactivation itself has to end the routine.
  obj->SetActive(true);
  Simulate(scene, 0.5f);
  EXPECT_EQ(h->ticks, before) << "reactivation does not bring a routine back";

  // The parent is inside its awaited child when the host goes, so the zero count covers nested
  // routines too.
  engine::StartRoutine(*h, h->Parent());
  scene.Destroy(h);
  Simulate(scene, 0.5f);
  EXPECT_EQ(scene.GetSystem<engine::RoutineScheduler>()->runningCount(), 0u);
}

TEST(Routine, InactiveHostStartsNothing) {
  Scene scene;
  auto* obj = scene.CreateObject("h");
  auto* h = obj->AddComponent<Host>();
  obj->SetActive(false);
  EXPECT_FALSE(engine::StartRoutine(*h, h->Loop()));
}

}  // namespace
