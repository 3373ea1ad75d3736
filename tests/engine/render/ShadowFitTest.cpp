// The sun's shadow box fitted to what a view sees between two heights.
#include <gtest/gtest.h>

#include "engine/render/ShadowFit.h"

using namespace engine;

namespace {

constexpr int kMap = 1024;
const Vec3 kSun = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));

struct View {
  Mat4 viewProjection;
  Vec3 forward;
};

// Portrait, 50 degrees high, from `eye` along -z pitched down by `pitch`
// degrees.
View Looking(Vec3 eye, float pitch) {
  const Mat4 projection = glm::perspective(glm::radians(50.0f), 720.0f / 1280.0f, 0.3f, 200.0f);
  const Mat4 rotation = glm::rotate(Mat4(1.0f), glm::radians(pitch), Vec3(1, 0, 0));
  const Vec3 forward = Vec3(glm::inverse(rotation) * Vec4(0, 0, -1, 0));
  return {projection * rotation * glm::translate(Mat4(1.0f), -eye), forward};
}

// The size of a texel of the box: its clip space spans two across it.
float Texel(const ShadowFit& fit) {
  const Mat4& m = fit.lightViewProjection;
  return 2.0f / glm::length(Vec3(m[0][0], m[1][0], m[2][0])) / static_cast<float>(fit.width);
}

ShadowFit Fit(const View& view, float lowest, float highest, float halfSize = 23.0f, Vec3 focus = Vec3(0, 0, 2)) {
  return FitShadowBox(glm::inverse(view.viewProjection), lowest, highest, kSun, view.forward, focus, halfSize, kMap);
}

// Points the view sees between the heights: along the rays of a grid over
// the screen, at every tenth of a metre.
std::vector<Vec3> SeenBetween(const View& view, float lowest, float highest) {
  const Mat4 inverse = glm::inverse(view.viewProjection);
  std::vector<Vec3> points;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const Vec4 nearPoint = inverse * Vec4(-1.0f + i / 4.0f, -1.0f + j / 4.0f, -1.0f, 1.0f);
      const Vec4 farPoint = inverse * Vec4(-1.0f + i / 4.0f, -1.0f + j / 4.0f, 1.0f, 1.0f);
      const Vec3 from = Vec3(nearPoint) / nearPoint.w, to = Vec3(farPoint) / farPoint.w;
      const float steps = glm::distance(from, to) * 10.0f;
      for (float s = 0.0f; s <= steps; s += 1.0f) {
        const Vec3 p = glm::mix(from, to, s / steps);
        if (p.y >= lowest && p.y <= highest) points.push_back(p);
      }
    }
  return points;
}

}  // namespace

TEST(ShadowFit, WhatTheViewSeesFallsOnTheTexelsDrawnAndItsCastersInTheBox) {
  const View game = Looking({0, 18, 20}, 45.0f);
  const ShadowFit fit = Fit(game, 0.0f, 7.9f, 30.0f);
  ASSERT_TRUE(fit.fitted);
  // A lit ring of one texel around the texels drawn.
  EXPECT_GE(fit.x, 1);
  EXPECT_GE(fit.y, 1);
  EXPECT_LE(fit.x + fit.width, kMap - 1);
  EXPECT_LE(fit.y + fit.height, kMap - 1);
  // The square's density over fewer texels than the map has.
  EXPECT_LT(fit.width * fit.height, kMap * kMap * 3 / 4);
  EXPECT_NEAR(Texel(fit), 60.0f / kMap, 1e-4f);
  const std::vector<Vec3> seen = SeenBetween(game, 0.0f, 7.9f);
  ASSERT_GT(seen.size(), 1000u);
  for (const Vec3& p : seen) {
    const Vec4 box = fit.lightViewProjection * Vec4(p, 1.0f);
    ASSERT_LE(glm::abs(box.x), 1.0001f);
    ASSERT_LE(glm::abs(box.y), 1.0001f);
    ASSERT_LE(glm::abs(box.z), 1.0f);
    // Looked up on a map of the box's size and its ring, it lands on the
    // same place of the texels.
    const Vec4 map = fit.Sampling(fit.width + 2, fit.height + 2) * Vec4(p, 1.0f);
    EXPECT_NEAR((map.x + 1.0f) * 0.5f * (fit.width + 2), fit.x + (box.x + 1.0f) * 0.5f * fit.width, 1e-2f);
    EXPECT_NEAR((map.y + 1.0f) * 0.5f * (fit.height + 2), fit.y + (box.y + 1.0f) * 0.5f * fit.height, 1e-2f);
    EXPECT_NEAR(map.z, box.z, 1e-5f);
    // A caster 60 m towards the sun is still in front of the box.
    EXPECT_GT((fit.lightViewProjection * Vec4(p - kSun * 60.0f, 1.0f)).z, -1.0f);
  }
}

TEST(ShadowFit, AWideFootprintKeepsToTheSquareAndAnEmptyOneHasNoBox) {
  const View horizon = Looking({0, 2, 0}, 5.0f);
  const struct {
    const char* what;
    ShadowFit fit;
    float texel;
  } wide[] = {
      {"the horizon", Fit(horizon, 0.0f, 8.0f, 10.0f, Vec3(0, 0, -20)), 20.0f / kMap},
      {"cliffs under the ground", Fit(Looking({0, 18, 20}, 45.0f), -6.4f, 7.9f), 46.0f / kMap},
  };
  for (const auto& w : wide) {
    ASSERT_TRUE(w.fit.fitted) << w.what;
    EXPECT_LE(w.fit.x + w.fit.width, kMap - 1) << w.what;
    EXPECT_LE(w.fit.y + w.fit.height, kMap - 1) << w.what;
    EXPECT_NEAR(Texel(w.fit), w.texel, 1e-4f) << w.what;
  }
  EXPECT_FALSE(Fit(horizon, 1.0f, 0.0f).fitted) << "nothing seen";
  EXPECT_FALSE(Fit(Looking({0, 18, 20}, 45.0f), 30.0f, 40.0f).fitted) << "heights above the view";
}
