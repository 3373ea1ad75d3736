/*
 * Checks the vector, rotation and random helpers against values worked out by hand, mostly at the
 * edges where a small change in a formula would show. The vector tests pin down the length below
 * which a vector counts as zero. Rotations are judged by what they do to an axis or by the angle
 * between them, since different numbers can describe the same rotation. The random tests cover the
 * bounds of a range and the repeatability of a seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/math/Euler.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/math/RandomSource.h"
#include "engine/math/Rotation.h"

using namespace engine;

namespace {

TEST(Math, ZeroTestUsesTheSquaredLengthThreshold) {
  // sqrt(9.9999994e-11) is about 9.99999e-6.
  struct Case { Vec3 v; bool zero; };
  // The squared length decides, not the single components: 9.9e-6 squared is 9.8e-11 and counts as
  // zero, 1.0001e-5 squared is just over 1e-10 and does not. In the last case each component is
  // under 1e-5, but together they give 1.28e-10.
  for (const Case& c : {Case{Vec3(0.0f), true}, Case{Vec3(9.9e-6f, 0, 0), true},
                        Case{Vec3(1.0001e-5f, 0, 0), false}, Case{Vec3(8e-6f, 8e-6f, 0), false}}) {
    EXPECT_EQ(IsZero(c.v), c.zero) << c.v.x << "," << c.v.y;
  }
  EXPECT_TRUE(ApproximatelyEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f)));
  EXPECT_FALSE(ApproximatelyEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
}

TEST(Math, NormalisingAVeryShortVectorGivesZero) {
  EXPECT_EQ(Normalized(Vec3(0.00001f, 0, 0)), Vec3(0.0f));
  EXPECT_EQ(Normalized(Vec2(0, 0.000009f)), Vec2(0.0f));
  // Twice the limit is long enough and must come out at full unit length, with nothing in between.
  EXPECT_NEAR(Normalized(Vec3(0.00002f, 0, 0)).x, 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(Normalized(Vec3(3, -4, 12))), 1.0f, 1e-6f);
}

TEST(Rotation, LookRotationTurnsForwardOntoTheDirection) {
  for (Vec3 dir : {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(-1, 0, -1), Vec3(0.3f, -0.5f, 2.0f), Vec3(0, 0, -1)}) {
    Quat q = LookRotation(dir);
    Vec3 forward = q * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::length(forward - glm::normalize(dir)), 0.0f, 1e-5f);
    Vec3 up = q * Vec3(0, 1, 0);
    EXPECT_GE(up.y, 0.0f) << "up stays on the upper side";
    EXPECT_NEAR(glm::dot(q * Vec3(1, 0, 0), Vec3(0, 1, 0)), 0.0f, 1e-5f) << "no roll";
  }
  // A zero direction gives no heading, so the result is no rotation instead of NaN.
  EXPECT_EQ(LookRotation(Vec3(0.0f)), kIdentityRotation);
  // Straight up is parallel to the up axis, so their cross product vanishes and no sideways axis
  // follows from it. Only the forward direction is checked here.
  Quat straightUp = LookRotation(Vec3(0, 5, 0));
  EXPECT_NEAR(glm::length(straightUp * Vec3(0, 0, 1) - Vec3(0, 1, 0)), 0.0f, 1e-5f);
}

TEST(Rotation, InterpolationsTakeTheShorterArcAndClamp) {
  Quat a = EulerToQuat(Vec3(0, 10, 0));
  Quat b = -EulerToQuat(Vec3(0, 350, 0));  // the same rotation written the long way round
  for (auto interpolate : {&Slerp, &Lerp}) {
    // 10 and 350 degrees lie 20 apart across zero, so halfway is no rotation. Going the long way
    // would land at 180.
    EXPECT_NEAR(Angle(interpolate(a, b, 0.5f), kIdentityRotation), 0.0f, 0.01f);
    EXPECT_NEAR(Angle(interpolate(a, b, -1.0f), a), 0.0f, 0.01f);
    EXPECT_NEAR(Angle(interpolate(a, b, 2.0f), b), 0.0f, 0.01f);
  }
  // Slerp turns at a steady rate; nlerp does not.
  Quat c = EulerToQuat(Vec3(0, 120, 0));
  EXPECT_NEAR(Angle(Slerp(kIdentityRotation, c, 0.25f), kIdentityRotation), 30.0f, 0.01f);
  // A quarter of 120 degrees is 30 at a steady rate. Blending the components and normalising gives
  // about 27.8, so the bound tells the two apart.
  EXPECT_LT(Angle(Lerp(kIdentityRotation, c, 0.25f), kIdentityRotation), 29.5f);
}

TEST(Euler, AnglesAreDegreesAndRoundTrip) {
  Quat yaw = EulerToQuat(Vec3(0, 90, 0));
  EXPECT_NEAR(glm::length(yaw * Vec3(0, 0, 1) - Vec3(1, 0, 0)), 0.0f, 1e-5f);
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 0, 300)}) {
    Vec3 back = QuatToEuler(EulerToQuat(e));
    // Compared as rotations, since several angle triples can mean the same one. The yaw is also
    // compared directly, so 270 must not come back as -90.
    EXPECT_NEAR(Angle(EulerToQuat(back), EulerToQuat(e)), 0.0f, 0.01f);
    EXPECT_NEAR(back.y, e.y, 0.01f);
  }
}

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
  RandomSource r(42);
  std::set<int> seen;
  // With five possible values, 2000 draws make missing one of them practically impossible.
  for (int i = 0; i < 2000; ++i) seen.insert(r.Range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  // An empty or reversed range gives its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Random, FloatDrawsIncludeBothBounds) {
  EXPECT_EQ(RandomSource::ToUnit(0u), 0.0f);
  // The largest raw draw maps to exactly 1, which is what makes the upper bound reachable.
  EXPECT_EQ(RandomSource::ToUnit(0xFFFFFFFFu), 1.0f);
  RandomSource r(3);
  for (int i = 0; i < 5000; ++i) {
    float v = r.Range(0.6f, 1.1f);
    ASSERT_GE(v, 0.6f);
    ASSERT_LE(v, 1.1f);
  }
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSeedRepeatsTheSequence) {
  Random::InitState(99);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::Range(0, 1000));
  // The generator's state is shared by the whole program; seeding it again rewinds the sequence to
  // its start.
  Random::InitState(99);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
  Random::InitState(100);
  std::vector<int> other;
  for (int i = 0; i < 8; ++i) other.push_back(Random::Range(0, 1000));
  EXPECT_NE(first, other);
}

}  // namespace
