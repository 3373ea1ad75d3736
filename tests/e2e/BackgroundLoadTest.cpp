// The next level of the scene list loads in the background while the current
// one keeps running frames, and replaces it between two frames.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/level/SceneManager.h"

TEST(BackgroundLoadTest, TheNextLevelReplacesTheRunningOneWhenReady) {
  std::filesystem::current_path(BOTFORGE_SOURCE_DIR);
  engine::SceneManager scenes;
  ASSERT_GE(scenes.sceneList().count(), 2);
  ASSERT_TRUE(scenes.LoadScene(0));
  engine::Scene* first = scenes.scene();
  ASSERT_TRUE(scenes.LoadSceneAsync(first->buildIndex() + 1));
  int framesWhileLoading = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!scenes.Poll()) {
    ASSERT_TRUE(scenes.loading()) << "the load failed";
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    scenes.scene()->Frame(1.0f / 60.0f);
    ++framesWhileLoading;
  }
  EXPECT_EQ(scenes.scene()->buildIndex(), 1);
  EXPECT_FALSE(scenes.loading());
  for (int i = 0; i < 3; ++i) scenes.scene()->Frame(1.0f / 60.0f);
  RecordProperty("framesWhileLoading", framesWhileLoading);
}
