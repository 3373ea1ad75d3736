/*
 * Turns a content folder's level list into stored paths whose position is the build index, and
 * maps between the two. Trouble goes into the caller's problem list, so a failed read gives back
 * an empty list while a bad entry costs only its own slot. PathOf then works from the stored paths
 * alone; IndexOf also asks the file system to canonicalise them.
 */
#include "engine/level/SceneList.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/BoundedFile.h"
#include "engine/io/JsonText.h"
#include "engine/level/JsonLines.h"

namespace engine {

namespace fs = std::filesystem;

SceneList SceneList::Read(const ContentRoot& content, LevelProblems& problems) {
  return ReadFile(content.folder() / "levels" / "build.json", content, problems);
}

SceneList SceneList::ReadFile(const fs::path& file, const ContentRoot& content, LevelProblems& problems) {
  SceneList list;
  std::string shown = ContentRoot::Display(file);
  std::string text, readError;
  if (!BoundedFile::Read(file, kMaxFileBytes, text, readError)) {
    // The missing file is recognised by this exact wording, and its reason is left out of the
    // report because it would only repeat it.
    const bool missing = readError == "cannot read the file";
    problems.push_back({shown, 0, "", "", "", "cannot read the scene list" + (missing ? "" : ": " + readError)});
    return list;
  }
  nlohmann::json json;
  JsonTextError parseError;
  if (!JsonText::Parse(text, json, parseError)) {
    problems.push_back({shown, parseError.line, "", "", "", parseError.message});
    return list;
  }
  const nlohmann::json* levels = json.is_object() && json.contains("levels") ? &json["levels"] : nullptr;
  if (!levels || !levels->is_array()) {
    problems.push_back({shown, 0, "", "", "levels", "expected {\"levels\": [\"levels/<name>.json\", ...]}"});
    return list;
  }
  // A misspelt key would be ignored without a word.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "levels")
      problems.push_back({shown, JsonLines::Find(text, {{it.key()}}).front(), "", "", it.key(), "unknown key"});
  for (size_t i = 0; i < levels->size(); ++i) {
    const auto& entry = (*levels)[i];
    std::string error;
    // Resolve leaves its reason in error, which is reported below when the path comes back empty.
    fs::path path = entry.is_string() ? content.Resolve(entry.get<std::string>(), error) : fs::path();
    if (!entry.is_string()) error = "expected a level path";
    if (path.empty()) {
      problems.push_back({shown, 0, "", "", "levels[" + std::to_string(i) + "]", error});
      list.levels_.emplace_back();  // keeps the build indexes of the entries after it
    }
    list.levels_.push_back(path);
  }
  return list;
}

fs::path SceneList::PathOf(int buildIndex) const {
  // An index outside 0..count()-1, such as the -1 that IndexOf gives for an unlisted file, yields
  // an empty path.
  if (buildIndex < 0 || buildIndex >= count()) return {};
  return levels_[static_cast<size_t>(buildIndex)];
}

int SceneList::IndexOf(const fs::path& file) const {
  // Both sides are canonicalised so that two spellings of one file match, for example
  // levels/../levels/a.json and levels/a.json.
  std::error_code ec;
  fs::path wanted = fs::weakly_canonical(file, ec);
  for (size_t i = 0; i < levels_.size(); ++i)
    if (fs::weakly_canonical(levels_[i], ec) == wanted) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
