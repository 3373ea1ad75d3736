// LevelLoader: the one way a level file becomes a scene. Loading checks the
// whole file first (exactly as botforge --check does) and builds only a clean
// file, into a fresh scene; on any problem it returns every problem and no
// scene, so nothing is half-loaded.
//
// Templates and assets are looked up in the content/ folder that holds the
// file (the nearest ancestor named "content"), else in the project's content/.
#pragma once
#include <filesystem>
#include <memory>
#include <ostream>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/LevelProblem.h"
#include "engine/scene/Scene.h"

namespace engine {

class LevelDocument;
using LevelDocumentPtr = std::shared_ptr<const LevelDocument>;

struct LevelLoad {
  std::unique_ptr<Scene> scene;  // null when the file has problems
  LevelProblems problems;
  explicit operator bool() const { return scene != nullptr; }
};

class LevelLoader {
 public:
  // Reads and checks; touches no scene, so it may run on a loading thread.
  // Templates and assets come from the content folder given, else the one
  // that holds the file.
  static LevelDocumentPtr Read(const std::filesystem::path& file, LevelProblems& problems);
  static LevelDocumentPtr Read(const std::filesystem::path& file, const ContentRoot& content, LevelProblems& problems);
  // Builds a checked level (main thread). buildIndex is -1 for a file outside the scene list.
  static LevelLoad Build(const LevelDocument& level, int buildIndex = -1);
  // Read, then Build.
  static LevelLoad Load(const std::filesystem::path& file, int buildIndex = -1);
  static LevelLoad Load(const std::filesystem::path& file, const ContentRoot& content, int buildIndex = -1);

  // botforge --check FILE: every problem one per line on err; 0 if clean, else 2.
  // A scene list (build.json) is checked with every level it names.
  static int RunCheck(const std::filesystem::path& file, std::ostream& err);
  static constexpr int kProblemExitCode = 2;
};

}  // namespace engine
