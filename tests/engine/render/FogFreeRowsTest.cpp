// The rows of a view that fog cannot reach on surfaces above a height.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/FogFreeRows.h"

using namespace engine;

namespace {

constexpr int kHeight = 1280;
constexpr float kFogStart = 48.0f;

struct Eye {
  Vec3 position;
  Mat4 viewProjection;
};

// The game's camera: portrait, 50 degrees high, pitched down and rolled by
// the given angles.
Eye Looking(Vec3 position, float pitchDown, float roll = 0.0f) {
  const Mat4 projection = glm::perspective(glm::radians(50.0f), 720.0f / 1280.0f, 0.3f, 200.0f);
  Mat4 view = glm::rotate(Mat4(1.0f), glm::radians(roll), Vec3(0, 0, 1)) *
              glm::rotate(Mat4(1.0f), glm::radians(pitchDown), Vec3(1, 0, 0)) * glm::translate(Mat4(1.0f), -position);
  return {position, projection * view};
}

// How far the ray under a point of the screen goes before it is `lowest` high.
float ReachAt(const Eye& eye, float x, float y, float lowest) {
  const Vec4 far = glm::inverse(eye.viewProjection) * Vec4(x, y, 1.0f, 1.0f);
  const Vec3 ray = glm::normalize(Vec3(far) / far.w - eye.position);
  return ray.y < 0.0f ? (eye.position.y - lowest) / -ray.y : INFINITY;
}

float NdcOfRow(float row) { return -1.0f + 2.0f * row / kHeight; }

// The farthest any ray of a pixel row reaches, sampled across it.
float RowReach(const Eye& eye, int row, float lowest) {
  float reach = 0.0f;
  for (float dy : {0.0f, 0.5f, 1.0f})
    for (int i = 0; i <= 16; ++i)
      reach = std::max(reach, ReachAt(eye, -1.0f + i / 8.0f, NdcOfRow(static_cast<float>(row) + dy), lowest));
  return reach;
}

ScreenRows Rows(const Eye& eye, float lowest, bool perspective = true) {
  return FogFreeRows(glm::inverse(eye.viewProjection), eye.position, perspective, lowest, kFogStart, kHeight);
}

}  // namespace

TEST(FogFreeRows, ClearRowsReachNoFogAndTheRowsBesideThemDo) {
  const struct {
    const char* what;
    Eye eye;
    float lowest;
  } cases[] = {
      {"the game's camera over the ground", Looking({0, 18, -20}, 45.0f), 0.0f},
      {"over cliffs going down to the sea", Looking({0, 18, -20}, 45.0f), -6.4f},
      {"rolled", Looking({3, 18, -20}, 45.0f, 20.0f), 0.0f},
      {"near the horizon: only the bottom is clear", Looking({0, 10, 0}, 20.0f), 0.0f},
      {"straight down from high up: the middle is clear", Looking({0, 44, 0}, 90.0f), 0.0f},
  };
  for (const auto& c : cases) {
    const ScreenRows rows = Rows(c.eye, c.lowest);
    ASSERT_FALSE(rows.empty()) << c.what;
    for (int row = rows.first; row < rows.end; row += 7)
      EXPECT_LE(RowReach(c.eye, row, c.lowest), kFogStart * 1.0001f) << c.what << ", row " << row;
    EXPECT_LE(RowReach(c.eye, rows.end - 1, c.lowest), kFogStart * 1.0001f) << c.what;
    if (rows.first > 0) {
      EXPECT_GT(RowReach(c.eye, rows.first - 1, c.lowest), kFogStart) << c.what;
    }
    if (rows.end < kHeight) {
      EXPECT_GT(RowReach(c.eye, rows.end, c.lowest), kFogStart) << c.what;
    }
  }
  // Looking straight down from this high, the corners alone are foggy.
  const ScreenRows down = Rows(Looking({0, 44, 0}, 90.0f), 0.0f);
  EXPECT_GT(down.first, 0);
  EXPECT_LT(down.end, kHeight);
}

TEST(FogFreeRows, NoneWhereTheEyeCannotBeSureOfIt) {
  const Eye game = Looking({0, 18, -20}, 45.0f);
  EXPECT_TRUE(Rows(game, 18.5f).empty()) << "surfaces above the eye";
  EXPECT_TRUE(Rows(game, 0.0f, false).empty()) << "a flat projection";
  EXPECT_TRUE(Rows(Looking({0, 2, 0}, -30.0f), 0.0f).empty()) << "looking up";
  EXPECT_TRUE(Rows(Looking({0, 60, 0}, 90.0f), 0.0f).empty()) << "higher than fog starts";
  EXPECT_TRUE(FogFreeRows(glm::inverse(game.viewProjection), game.position, true, 0.0f, 0.0f, kHeight).empty())
      << "fog from the eye on";
}
