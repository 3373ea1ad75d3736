/*
 * Tests the small components around the game proper: the frame rate display, the game speed, a
 * pulsing element, the end of a spawn animation, and the start of analytics. Each test builds a
 * bare scene, adds the component and advances fixed frames of 1/60 s, so durations can be checked
 * as frame counts. Two helper types stand in for real users: one records when a wait ends, the
 * other counts calls to a service. The analytics service is shared by the whole process, so the
 * test that replaces it must put the old one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/OfflineAnalytics.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/shell/CloseSpawnAnim.h"
#include "game/shell/Deneme.h"
#include "game/shell/SDKInitializer.h"
#include "game/shell/ShowFPS.h"
#include "game/shell/UIPulser.h"

using engine::Scene;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Counter {
  ShowFPS* fps;
  engine::Text* text;
};

// The refresh time is set before the first frame, so it applies from the first countdown. Zero
// means a sample in every frame.
Counter MakeCounter(Scene& scene, float refresh) {
  auto* o = scene.CreateObject("fps");
  auto* text = o->AddComponent<engine::Text>();
  auto* fps = o->AddComponent<ShowFPS>();
  fps->refresh = refresh;
  fps->m_text = text;
  return {fps, text};
}

TEST(ShowFPS, ShowsSixtyAndSamplesTwiceASecondAtRefreshHalf) {
  Scene scene;
  Counter c = MakeCounter(scene, 0.5f);
  scene.Frame(kFrame);
  EXPECT_EQ(c.text->text, "0 FPS") << "the countdown has only begun";
  std::vector<int> sampledFrames;
  // Frame 1 ran above, so this covers 360 frames, or six seconds.
  for (int frame = 2; frame <= 361; ++frame) {
    // A rate cannot be negative, so a frame that leaves -1 in place took no sample.
    c.fps->avgframeRate = -1.0f;  // marks the frames that take a sample
    scene.Frame(kFrame);
    if (c.fps->avgframeRate == 60.0f) {
      sampledFrames.push_back(frame);
      EXPECT_EQ(c.text->text, "60 FPS");
    }
  }
  // 30 frames of countdown plus the frame in which it restarts: about two a second.
  ASSERT_EQ(sampledFrames.size(), 11u) << "six seconds";
  for (size_t i = 1; i < sampledFrames.size(); ++i) EXPECT_EQ(sampledFrames[i] - sampledFrames[i - 1], 31);
}

TEST(ShowFPS, FormatsTheRateIntoTheDisplayText) {
  struct Case { const char* display; float rate; const char* shown; };
  // Every {0} is replaced, whole rates show no decimals, 59.5 keeps its fraction, and a text
  // without a placeholder comes back unchanged.
  for (const Case& c : {Case{"{0} FPS", 60.0f, "60 FPS"}, Case{"{0} FPS", 0.0f, "0 FPS"},
                        Case{"fps {0} ({0})", 144.0f, "fps 144 (144)"}, Case{"{0}", 59.5f, "59.5"},
                        Case{"no number", 30.0f, "no number"}})
    EXPECT_EQ(ShowFPS::Format(c.display, c.rate), c.shown) << c.display;
}

TEST(ShowFPS, APausedGameKeepsAReadableRate) {
  // Paused from the first frame with no refresh: every frame samples a zero frame time.
  Scene scene;
  // With a time scale of 0 the frame time is 0, and dividing by it must not reach the text.
  scene.clock().SetTimeScale(0.0f);
  Counter c = MakeCounter(scene, 0.0f);
  for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
  EXPECT_EQ(c.text->text, "0 FPS");
  // Paused later: the smoothed time fades toward zero and the rate stays a number.
  Scene later;
  Counter d = MakeCounter(later, 0.0f);
  for (int i = 0; i < 10; ++i) later.Frame(kFrame);
  EXPECT_EQ(d.text->text, "60 FPS");
  later.clock().SetTimeScale(0.0f);
  // Each paused frame shrinks the smoothed time, so its inverse climbs. A thousand frames take it
  // far enough to show that the rate stays finite and capped.
  for (int i = 0; i < 1000; ++i) later.Frame(kFrame);
  EXPECT_TRUE(std::isfinite(d.fps->avgframeRate));
  EXPECT_LE(d.fps->avgframeRate, 1e9f);
}

// Records when a 1.5 s wait begins and ends. Both times are unscaled, so a faster game shows up as
// a shorter wait; -1 means that point has not been reached.
struct Waiter : engine::Component {
  double beganAt = -1, resumedAt = -1;
  void Start() override { engine::StartRoutine(*this, Hold()); }
  engine::Routine Hold() {
    beganAt = scene().clock().unscaledTime();
    co_await engine::Wait(1.5f);
    resumedAt = scene().clock().unscaledTime();
  }
};

TEST(Deneme, AGameSpeedOfTwoHalvesEveryWait) {
  Scene scene;
  auto* o = scene.CreateObject("speed");
  o->AddComponent<Deneme>()->gameSpeed = 2.0f;
  auto* waiter = o->AddComponent<Waiter>();
  // Stops as soon as the wait ends, or after two seconds if it never does.
  for (int i = 0; i < 120 && waiter->resumedAt < 0; ++i) scene.Frame(kFrame);
  EXPECT_EQ(scene.clock().timeScale(), 2.0f);
  ASSERT_GE(waiter->resumedAt, 0);
  // 1.5 s at double speed is 0.75 s of real time. A wait can only end on a frame, hence the
  // tolerance of one frame.
  EXPECT_NEAR(waiter->resumedAt - waiter->beganAt, 0.75, kFrame + 1e-6);
}

TEST(UIPulser, PunchesTheElementWithoutEnd) {
  Scene scene;
  auto* element = scene.CreateObject("LevelFinish");
  auto* pulser = scene.CreateObject("pulser")->AddComponent<UIPulser>();
  pulser->LevelFinsh = element;
  // Both start outside the expected range, so the first reading replaces them.
  float largest = 0, smallest = 2;
  for (int i = 0; i < 600; ++i) {
    scene.Frame(kFrame);
    largest = std::max(largest, element->transform().localScale().x);
    smallest = std::min(smallest, element->transform().localScale().x);
  }
  EXPECT_NEAR(largest, 1.1f, 0.01f);
  EXPECT_LT(smallest, 1.0f) << "the elastic back-swing";
  // Exactly one: an endless pulse must not pile up tweens.
  EXPECT_EQ(scene.GetSystem<engine::TweenManager>()->activeCount(), 1u) << "still pulsing after ten seconds";

  scene.CreateObject("unset")->AddComponent<UIPulser>();
  scene.Frame(kFrame);  // an unset element pulses nothing and breaks nothing
}

TEST(CloseSpawnAnim, TheAnimationEventEndsTheSpawnState) {
  Scene scene;
  auto* robot = scene.CreateObject("robot");
  auto* animator = robot->AddComponent<engine::Animator>();
  auto* closer = robot->AddComponent<CloseSpawnAnim>();
  animator->SetBool("isSpawn", true);
  // A second flag is set to show that only isSpawn is cleared.
  animator->SetBool("isRun", true);
  // Animation events call registered operations by name.
  ASSERT_TRUE(engine::InvokeOperation(*closer, "CloseAnim"));
  EXPECT_FALSE(animator->GetBool("isSpawn"));
  EXPECT_TRUE(animator->GetBool("isRun"));
  scene.CreateObject("bare")->AddComponent<CloseSpawnAnim>()->CloseAnim();  // no controller: nothing to do
}

// The counter belongs to the test and is reached by pointer, because the service object itself is
// handed over to Analytics.
struct CountingAnalytics : engine::IAnalytics {
  int* calls;
  explicit CountingAnalytics(int* c) : calls(c) {}
  void Initialize() override { ++*calls; }
  bool initialized() const override { return *calls > 0; }
};

TEST(SDKInitializer, StartsTheAnalyticsServiceWhenTheLevelStarts) {
  int calls = 0;
  // Kept for restoring at the end. The checks below use EXPECT, since a failing ASSERT would
  // return early and leave the counting service installed with a pointer to a dead local.
  auto previous = engine::Analytics::SetService(std::make_unique<CountingAnalytics>(&calls));
  {
    // The inner block destroys the scene before the service is swapped back.
    Scene scene;
    scene.CreateObject("sdk")->AddComponent<SDKInitializer>();
    EXPECT_EQ(calls, 0) << "not when created";
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    // Two frames but one call: the service is started once, not per frame.
    EXPECT_EQ(calls, 1);
  }
  engine::Analytics::SetService(std::move(previous));
}

TEST(OfflineAnalytics, InitialisesOnceAndSaysSo) {
  std::FILE* log = std::tmpfile();
  ASSERT_TRUE(log);
  engine::OfflineAnalytics offline(log);
  offline.Initialize();
  // The second call must add no line to the log.
  offline.Initialize();
  EXPECT_TRUE(offline.initialized());
  // The stream was written to, so it has to be repositioned before it can be read.
  std::rewind(log);
  char buffer[256] = {};
  size_t read = std::fread(buffer, 1, sizeof buffer - 1, log);
  std::fclose(log);
  EXPECT_EQ(std::string(buffer, read), "analytics: offline service initialised\n");
}

}  // namespace
