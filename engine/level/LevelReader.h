// LevelReader: reads a level or template file and checks all of it against
// the component registry, the asset library and itself: unknown component
// types and field names, values of the wrong type, references to missing ids
// or to objects without the named component, missing templates and assets,
// paths that leave content/. Every problem found is reported; a file with any
// problem gives no document, so nothing of it is ever half-built.
//
// Reading touches no scene, so it may run on a loading thread (asset loaders
// are written for that, see AssetLibrary.h).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/level/LevelDocument.h"
#include "engine/assets/LevelProblem.h"

namespace engine {

class LevelReader {
 public:
  // Levels and templates larger than this are refused before they are read.
  static constexpr uintmax_t kMaxFileBytes = 256u << 20;

  static LevelDocumentPtr ReadFile(const std::filesystem::path& file, LevelDocument::Kind kind,
                                   const ContentRoot& content, LevelProblems& problems);
  // displayName is how the file is named in messages.
  static LevelDocumentPtr ReadText(std::string_view text, const std::string& displayName, LevelDocument::Kind kind,
                                   const ContentRoot& content, LevelProblems& problems);
};

}  // namespace engine
