// SceneList: the order of the levels, from content/levels/build.json:
//   { "levels": ["levels/example.json", "levels/economy.json"] }
// A level's build index is its position in the list, from 0.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/LevelProblem.h"

namespace engine {

class SceneList {
 public:
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;

  // Reads <content>/levels/build.json; problems name the file and entry.
  static SceneList Read(const ContentRoot& content, LevelProblems& problems);
  static SceneList ReadFile(const std::filesystem::path& file, const ContentRoot& content, LevelProblems& problems);

  int count() const { return static_cast<int>(levels_.size()); }
  // The level file of a build index; empty when there is none.
  std::filesystem::path PathOf(int buildIndex) const;
  // The build index of a level file; -1 when it is not listed.
  int IndexOf(const std::filesystem::path& file) const;

 private:
  std::vector<std::filesystem::path> levels_;
};

}  // namespace engine
