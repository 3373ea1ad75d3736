/*
 * Runs tweens inside a real Scene and checks the values they write and when their callbacks fire.
 * A call on Tweens creates a tween bound to an object or component and returns a handle for
 * setting ease, loops, delay and callbacks; nothing moves until Scene::Frame updates it. That
 * first update reads the start value and already advances by the frame's time. From there a tween
 * ends by completing, by being killed or with its target, and the handle then reports inactive.
 * Many tests use frames of 0.125 or 0.25 s, which binary floats hold exactly, so elapsed times
 * land on the checked moments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Euler.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::LoopType;
using engine::Scene;
using engine::Tweens;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Simulate(Scene& s, float seconds, float frame = kFrame) {
  // Rounds to the nearest count, so a quotient such as 29.999 still gives 30 frames instead of
  // losing one.
  int frames = static_cast<int>(seconds / frame + 0.5f);
  for (int i = 0; i < frames; ++i) s.Frame(frame);
}

// The member order matters: the object is created in the scene, and the transform reference is
// taken from the object.
struct TweenFixture : ::testing::Test {
  Scene scene;
  engine::GameObject* object = scene.CreateObject("target");
  engine::Transform& tr = object->transform();
};

using TweenTest = TweenFixture;

TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdateNotAtCreation) {
  auto tween = Tweens::MoveTo(tr, Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear);
  tr.SetPosition(Vec3(6, 0, 0));  // moved after creation, before the first update
  Simulate(scene, 0.5f, 0.25f);
  // Halfway from 6, not from 0: 6 + (10 - 6) * 0.5 = 8.
  EXPECT_NEAR(tr.position().x, 8.0f, 1e-4f);
  Simulate(scene, 0.5f, 0.25f);
  EXPECT_NEAR(tr.position().x, 10.0f, 1e-5f);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, NonPositiveDurationReachesTheEndAndCompletesOnTheFirstUpdate) {
  for (float duration : {0.0f, -0.025f, -3.0f}) {
    tr.SetPosition(Vec3(0.0f));
    int completed = 0, updates = 0;
    auto tween = Tweens::MoveTo(tr, Vec3(1, 2, 3), duration)
                     .OnUpdate([&] { ++updates; })
                     .OnComplete([&] { ++completed; });
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(tr.position(), Vec3(0.0f)) << "nothing happens before the first update";
    scene.Frame(kFrame);
    EXPECT_EQ(tr.position(), Vec3(1, 2, 3)) << duration;
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
    // A further frame shows that completion is reported once and not again.
    scene.Frame(kFrame);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, DefaultEasingIsOutQuadraticAndLinearWhenNamed) {
  float outQuad = 0, linear = 0;
  Tweens::Float(*object, [] { return 0.0f; }, [&](float v) { outQuad = v; }, 1.0f, 1.0f);
  Tweens::Float(*object, [] { return 0.0f; }, [&](float v) { linear = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Simulate(scene, 0.5f, 0.125f);
  // Out-quadratic at half time is 1 - (1 - 0.5)^2 = 0.75.
  EXPECT_NEAR(outQuad, 0.75f, 1e-5f);
  EXPECT_NEAR(linear, 0.5f, 1e-5f);
}

TEST_F(TweenTest, TimeScaleStretchesTweens) {
  scene.clock().SetTimeScale(2.0f);
  bool done = false;
  Tweens::ScaleTo(tr, Vec3(2.0f), 1.0f).OnComplete([&] { done = true; });
  // At double speed the 1 s tween needs 30 real frames. This runs 29 of them, so the next frame
  // must be the one that completes it.
  Simulate(scene, 0.5f - kFrame);
  EXPECT_FALSE(done);
  scene.Frame(kFrame);
  EXPECT_TRUE(done);
  EXPECT_EQ(tr.localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutCompleting) {
  auto* other = scene.CreateObject("other");
  struct Holder : engine::Component {};
  auto* holder = other->AddComponent<Holder>();
  int completed = 0;
  float value = 0;
  auto onObject = Tweens::MoveTo(tr, Vec3(5.0f), 1.0f).OnComplete([&] { ++completed; });
  auto onComponent = Tweens::Float(*holder, [] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                         .OnComplete([&] { ++completed; });
  scene.Frame(kFrame);
  scene.Destroy(object);
  // Only the component goes while its object stays, so the tween is shown to follow the component
  // it was created on.
  scene.Destroy(holder);
  EXPECT_TRUE(onObject.IsActive()) << "a destroy takes effect at the end of the frame";
  scene.Frame(kFrame);
  EXPECT_FALSE(onObject.IsActive());
  EXPECT_FALSE(onComponent.IsActive());
  // Taken after the frame in which the destroy took effect; from here on the setter must not be
  // called with a new value.
  float last = value;
  Simulate(scene, 2.0f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(value, last);
  EXPECT_EQ(scene.GetSystem<engine::TweenManager>()->activeCount(), 0u);
}

TEST_F(TweenTest, SeveralTweensActOnOneObject) {
  // One on the height, one on the horizontal position, as a delivery does.
  Tweens::MoveY(tr, 3.0f, 1.0f).SetEase(Ease::Linear);
  // The setter keeps the current height and drops the tween's own y. Writing v whole would pull
  // the height towards this tween's end value of 0 and fight the MoveY above.
  Tweens::Vector(
      *object, [&] { return tr.position(); },
      [&](const Vec3& v) { tr.SetPosition(Vec3(v.x, tr.position().y, v.z)); }, Vec3(4, 0, -2), 0.5f)
      .SetEase(Ease::Linear);
  Simulate(scene, 0.5f, 0.125f);
  EXPECT_NEAR(tr.position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(tr.position().y, 1.5f, 1e-5f);
  EXPECT_NEAR(tr.position().z, -2.0f, 1e-5f);
  Simulate(scene, 0.5f, 0.125f);
  EXPECT_NEAR(tr.position().y, 3.0f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  float endless = 0, yoyo = 0;
  int endlessDone = 0, yoyoDone = 0;
  auto forever = Tweens::Float(*object, [] { return 0.0f; }, [&](float v) { endless = v; }, 1.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1)
                     .OnComplete([&] { ++endlessDone; });
  Tweens::Float(*object, [] { return 0.0f; }, [&](float v) { yoyo = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { ++yoyoDone; });
  // After 1.25 s both tweens are a quarter into their second loop: the restarting one reads 0.25,
  // the yoyo 1 - 0.25 = 0.75.
  Simulate(scene, 1.25f, 0.125f);
  EXPECT_NEAR(endless, 0.25f, 1e-5f);
  EXPECT_NEAR(yoyo, 0.75f, 1e-5f) << "the second loop runs back";
  // Brings the total to 2 s, the end of the second yoyo loop, so the tween completes at its start
  // value 0 and not at 1.
  Simulate(scene, 0.75f, 0.125f);
  EXPECT_NEAR(yoyo, 0.0f, 1e-5f);
  EXPECT_EQ(yoyoDone, 1);
  Simulate(scene, 100.0f, 0.25f);
  EXPECT_TRUE(forever.IsActive());
  EXPECT_EQ(endlessDone, 0);
}

TEST_F(TweenTest, ManyLoopsPassingInOneFrameAreCountedAtOnce) {
  // A loop far shorter than a frame: millions of loops a frame, counted without a walk.
  float value = 0;
  int done = 0;
  auto forever = Tweens::Float(*object, [] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 1e-9f)
                     .SetLoops(-1, LoopType::Yoyo);
  // Three loops take 0.0003 s, so all of them pass within the first frame, and completion must
  // still be reported once.
  Tweens::Float(*object, [] { return 0.0f; }, [](float) {}, 1.0f, 1e-4f).SetLoops(3).OnComplete([&] { ++done; });
  Simulate(scene, 0.5f);
  EXPECT_TRUE(forever.IsActive());
  // Where in a loop the value stands after so many passes depends on rounding, so only its range
  // is checked.
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 1.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValue) {
  tr.SetPosition(Vec3(0.0f));
  Tweens::MoveTo(tr, Vec3(2, 0, 0), 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Simulate(scene, 0.25f, 0.125f);
  // Moved during the delay, so the start value becomes 1. Of the 1 s simulated in total, half is
  // delay and half is tween, which gives 1 + (2 - 1) * 0.5 = 1.5.
  tr.SetPosition(Vec3(1, 0, 0));
  Simulate(scene, 0.75f, 0.125f);
  EXPECT_NEAR(tr.position().x, 1.5f, 1e-5f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  int completed = 0;
  auto stopped = Tweens::MoveTo(tr, Vec3(4, 0, 0), 1.0f).OnComplete([&] { ++completed; });
  Simulate(scene, 0.5f);
  float x = tr.position().x;
  stopped.Kill();
  Simulate(scene, 1.0f);
  EXPECT_EQ(tr.position().x, x);
  EXPECT_EQ(completed, 0);

  auto finished = Tweens::ScaleTo(tr, Vec3(3.0f), 1.0f).OnComplete([&] { ++completed; });
  // Complete acts at once: the end value is written and the callback has run before any further
  // frame.
  finished.Complete();
  EXPECT_EQ(tr.localScale(), Vec3(3.0f));
  EXPECT_EQ(completed, 1);
  // Kill by target returns how many tweens it stopped. The killed and the completed one no longer
  // count, hence 0 here and 2 once two new ones exist.
  EXPECT_EQ(Tweens::Kill(*object), 0);
  Tweens::MoveY(tr, 1.0f, 1.0f);
  Tweens::ScaleTo(tr, Vec3(1.0f), 1.0f);
  EXPECT_EQ(Tweens::Kill(*object), 2);
}

TEST_F(TweenTest, CallbacksMayKillTheirTweenOrChainNewOnes) {
  // A flight chain: each completion starts the next tween, whose first update
  // falls into the next frame.
  std::vector<int64_t> chainFrames;
  // Captured by reference because the function passes itself on as the next callback; the size
  // check ends the chain after three links.
  std::function<void()> next = [&] {
    chainFrames.push_back(scene.frameCount());
    if (chainFrames.size() < 3) Tweens::MoveTo(tr, Vec3(1.0f), 0.0f).OnComplete(next);
  };
  Tweens::MoveTo(tr, Vec3(1.0f), 0.0f).OnComplete(next);
  engine::TweenHandle self;
  int updates = 0;
  // The handle is assigned only after the lambda is built, so the lambda must capture it by
  // reference to kill its own tween from inside the update.
  self = Tweens::ScaleTo(tr, Vec3(2.0f), 1.0f).OnUpdate([&] {
    ++updates;
    self.Kill();
  });
  Simulate(scene, 5 * kFrame);
  EXPECT_EQ(chainFrames, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, RotationTakesTheShorterWayToItsEnd) {
  tr.SetRotation(engine::EulerToQuat(Vec3(0, 10, 0)));
  // From 10 to 350 degrees the short way is 20 degrees back through 0, so halfway is the identity.
  // Blending the angles as numbers would pass through 180.
  Tweens::RotateTo(tr, Vec3(0, 350, 0), 1.0f).SetEase(Ease::Linear);
  Simulate(scene, 0.5f, 0.125f);
  EXPECT_NEAR(engine::Angle(tr.rotation(), engine::kIdentityRotation), 0.0f, 0.05f);
  Simulate(scene, 0.5f, 0.125f);
  EXPECT_NEAR(engine::Angle(tr.rotation(), engine::EulerToQuat(Vec3(0, -10, 0))), 0.0f, 0.05f);
}

TEST_F(TweenTest, PunchSwingsOutAndBackWithDecayAndEndsAtTheStart) {
  tr.SetLocalScale(Vec3(1.0f));
  int loopsSeen = 0;
  Tweens::PunchScale(tr, Vec3(0.1f), 1.0f, 2, 1.5f).SetEase(Ease::Linear);
  float highest = 1, lowest = 1;
  for (int i = 0; i < 60; ++i) {
    scene.Frame(kFrame);
    highest = std::max(highest, tr.localScale().x);
    lowest = std::min(lowest, tr.localScale().x);
  }
  EXPECT_NEAR(highest, 1.1f, 0.005f);
  EXPECT_LT(lowest, 1.0f) << "elasticity swings it back past the start";
  // Compared exactly, as the last update must put back the start value without a rounding
  // remainder.
  EXPECT_EQ(tr.localScale(), Vec3(1.0f));
  // Endless, as the level-finish pulse runs it.
  auto pulse = Tweens::PunchScale(tr, Vec3(0.1f), 1.0f, 2, 1.5f).SetLoops(-1).OnComplete([&] { ++loopsSeen; });
  Simulate(scene, 3.0f);
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_EQ(loopsSeen, 0);
  // The swing of 0.1 plus a little slack; a start value that drifted from loop to loop would leave
  // this band.
  EXPECT_NEAR(tr.localScale().x, 1.0f, 0.12f);
}

TEST_F(TweenTest, ShakeJumpsAroundFadesAndEndsAtTheStartRepeatably) {
  auto run = [&](uint64_t seed) {
    // Seeded before the tween is created, so each random draw it makes comes from the known state.
    engine::Random::InitState(seed);
    tr.SetLocalScale(Vec3(2.0f));
    std::vector<Vec3> path;
    bool done = false;
    Tweens::ShakeScale(tr, 0.15f, 1.0f, 10, 90.0f, true).OnComplete([&] { done = true; });
    // The 0.15 s shake lasts 9 frames of 1/60 s. The cap makes a shake that runs too long fail the
    // check below instead of looping on.
    for (int i = 0; i < 9 && !done; ++i) {
      scene.Frame(kFrame);
      path.push_back(tr.localScale());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(tr.localScale(), Vec3(2.0f));
    return path;
  };
  auto first = run(7);
  EXPECT_EQ(first, run(7)) << "a seed repeats the shake";
  float farthest = 0;
  for (auto& p : first) farthest = std::max(farthest, glm::length(p - Vec3(2.0f)));
  EXPECT_GT(farthest, 0.1f);
  // With a strength of 1 each axis is off by at most 1, so the offset is no longer than the
  // diagonal, sqrt(1 + 1 + 1).
  EXPECT_LE(farthest, std::sqrt(3.0f) + 1e-4f) << "no offset exceeds the strength on each axis";
}

}  // namespace
