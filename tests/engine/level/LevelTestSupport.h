// Paths of the level test corpus, and a working directory the messages are
// relative to.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "LevelFixtures.h"

inline std::filesystem::path CorpusContent() {
  return std::filesystem::path(BOTFORGE_SOURCE_DIR) / "tests/engine/level/corpus/content";
}
inline std::filesystem::path Corpus(const std::string& relative) { return CorpusContent() / relative; }

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::current_path(BOTFORGE_SOURCE_DIR);
    HookLog().clear();
  }
};
