/*
 * Connects reading, building and command-line checking of level files. Load reads the file into a
 * document, stops with the problems if there is none, and otherwise has LevelBuilder make the
 * scene. RunCheck uses the same Read but prints the outcome instead of building, and treats a
 * scene list as a batch of levels.
 */
#include "engine/level/LevelLoader.h"

#include <nlohmann/json.hpp>

#include "engine/level/DocumentDisposal.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelReader.h"
#include "engine/level/SceneList.h"

namespace engine {

LevelDocumentPtr LevelLoader::Read(const std::filesystem::path& file, LevelProblems& problems) {
  return Read(file, ContentRoot::For(file), problems);
}

LevelDocumentPtr LevelLoader::Read(const std::filesystem::path& file, const ContentRoot& content,
                                   LevelProblems& problems) {
  return LevelReader::ReadFile(file, LevelDocument::Kind::Level, content, problems);
}

LevelLoad LevelLoader::Build(const LevelDocument& level, int buildIndex) {
  LevelLoad load;
  load.scene = LevelBuilder::BuildLevel(level, load.problems);
  if (load.scene) load.scene->SetBuildIndex(buildIndex);
  return load;
}

LevelLoad LevelLoader::Load(const std::filesystem::path& file, int buildIndex) {
  return Load(file, ContentRoot::For(file), buildIndex);
}

LevelLoad LevelLoader::Load(const std::filesystem::path& file, const ContentRoot& content, int buildIndex) {
  LevelLoad load;
  LevelDocumentPtr level = Read(file, content, load.problems);
  if (!level) return load;
  // Replaces the whole result, which loses nothing: Read returns a document only when it has added
  // no problems.
  load = Build(*level, buildIndex);
  // Must come after Build, which reads from the document.
  DocumentDisposal::Free(std::move(level));
  return load;
}

// A scene list (content/levels/build.json) is checked with every level it names.
static bool IsSceneList(const std::filesystem::path& file) {
  return file.filename() == "build.json";
}

static void PrintWarnings(const LevelDocumentPtr& level, std::ostream& err) {
  // A refused level arrives here as null and prints nothing; its problems are printed by the
  // caller.
  if (level)
    for (auto& w : level->warnings) err << "warning: " << w.ToString() << "\n";
}

static int CheckSceneList(const std::filesystem::path& file, std::ostream& err) {
  LevelProblems problems;
  ContentRoot content = ContentRoot::For(file);
  SceneList list = SceneList::ReadFile(file, content, problems);
  // An entry with an empty path is skipped. Problems of the list and its levels gather in one
  // vector, so one bad level does not stop the others from being checked, while warnings are
  // printed as each level is read.
  for (int i = 0; i < list.count(); ++i)
    if (!list.PathOf(i).empty()) PrintWarnings(LevelLoader::Read(list.PathOf(i), problems), err);
  if (problems.empty()) {
    err << ContentRoot::Display(file) << ": ok (" << list.count() << " levels)\n";
    return 0;
  }
  for (auto& p : problems) err << p.ToString() << "\n";
  return LevelLoader::kProblemExitCode;
}

int LevelLoader::RunCheck(const std::filesystem::path& file, std::ostream& err) {
  if (IsSceneList(file)) return CheckSceneList(file, err);
  LevelProblems problems;
  LevelDocumentPtr level = Read(file, problems);
  PrintWarnings(level, err);
  if (level) {
    err << ContentRoot::Display(file) << ": ok\n";
    return 0;
  }
  for (auto& p : problems) err << p.ToString() << "\n";
  return kProblemExitCode;
}

}  // namespace engine
