/*
 * Holds the running scene and replaces it at once, after a background read, or once the current
 * frame is over. Loads meet in Swap, which either reports the problems and leaves the scene alone
 * or passes the new scene to SetScene. During a frame SetScene and LoadScene store a closure in
 * deferred_ instead, and the next Poll or Wait between frames runs it ahead of any finished read.
 */
#include "engine/level/SceneManager.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/level/DocumentDisposal.h"
#include "engine/trace/Trace.h"

namespace engine {

namespace fs = std::filesystem;

// Top of a stack of managers linked through previous_: the constructor pushes, and destroying the
// top one pops.
static SceneManager* current = nullptr;

SceneManager::SceneManager(ContentRoot content, std::ostream* log)
    : content_(std::move(content)), log_(log ? log : &std::cerr), previous_(current) {
  LevelProblems problems;
  list_ = SceneList::Read(content_, problems);
  for (auto& p : problems) *log_ << "engine: " << p.ToString() << "\n";
  current = this;
}

SceneManager::~SceneManager() {
  // A read still running is waited for and its result dropped, never swapped in.
  if (pending_.valid()) pending_.wait();
  DocumentDisposal::Wait();
  if (current == this) current = previous_;
}

SceneManager* SceneManager::Current() { return current; }

void SceneManager::SetScene(std::unique_ptr<Scene> scene) {
  if (InFrame()) {
    if (!scene) {
      *log_ << "engine: SetScene(nullptr) refused: it would free scene \"" << scene_->name()
            << "\" during its own frame\n";
      return;
    }
    // std::function needs a copyable closure and a unique_ptr is not copyable, so the scene
    // travels inside a shared holder.
    auto held = std::make_shared<std::unique_ptr<Scene>>(std::move(scene));
    deferred_ = [this, held] {
      SetScene(std::move(*held));
      return true;
    };
    return;
  }
  // The hook runs while the old scene is still current, and the old scene's name is traced before
  // the assignment at the end frees it.
  if (scene && onSceneLoaded) onSceneLoaded(*scene);
  if (scene_) Trace::Event("level_left", {{"level", scene_->name()}, {"buildIndex", scene_->buildIndex()}});
  if (scene) Trace::Event("level_loaded", {{"level", scene->name()}, {"buildIndex", scene->buildIndex()}});
  scene_ = std::move(scene);
}

ContentRoot SceneManager::RootFor(const fs::path& file) const {
  // A level of this manager's folder (--content DIR) takes its templates from there.
  return content_.Contains(file) ? content_ : ContentRoot::For(file);
}

std::string SceneManager::Describe(int buildIndex, const fs::path& file) const {
  std::string shown = ContentRoot::Display(file);
  return buildIndex >= 0 ? "build index " + std::to_string(buildIndex) + " (" + shown + ")" : shown;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (InFrame()) {
    // A later request in the same frame replaces this one. True means accepted here; a failed load
    // shows only when the closure runs.
    deferred_ = [this, buildIndex] { return LoadScene(buildIndex); };
    return true;
  }
  fs::path file = list_.PathOf(buildIndex);
  if (file.empty()) {
    *log_ << "engine: no level with build index " << buildIndex << "\n";
    return false;
  }
  return Swap(LevelLoader::Load(file, RootFor(file), buildIndex), Describe(buildIndex, file));
}

bool SceneManager::LoadScene(const fs::path& file) {
  if (InFrame()) {
    deferred_ = [this, file] { return LoadScene(file); };
    return true;
  }
  // A file outside the list still loads, with index -1, and Describe then shows only its path.
  int index = list_.IndexOf(file);
  return Swap(LevelLoader::Load(file, RootFor(file), index), Describe(index, file));
}

bool SceneManager::LoadSceneAsync(int buildIndex) {
  fs::path file = list_.PathOf(buildIndex);
  if (file.empty()) {
    *log_ << "engine: no level with build index " << buildIndex << "\n";
    return false;
  }
  return LoadSceneAsync(file, buildIndex);
}

bool SceneManager::LoadSceneAsync(const fs::path& file, int buildIndex) {
  // One read at a time, since pendingIndex_ and pendingWhat_ describe a single future. It stays
  // valid until Poll takes the result.
  if (pending_.valid()) {
    *log_ << "engine: " << Describe(buildIndex, file) << " not loaded: another level is loading\n";
    return false;
  }
  pendingIndex_ = buildIndex;
  pendingWhat_ = Describe(buildIndex, file);
  // The task owns copies of the path and the content root and touches no member; its problems come
  // back inside Read, so problems_ is written only by the thread that polls.
  pending_ = std::async(std::launch::async, [file, content = RootFor(file)] {
    Read read;
    read.level = LevelLoader::Read(file, content, read.problems);
    return read;
  });
  return true;
}

bool SceneManager::RunDeferred() {
  // Emptied before the call, so that a request stored while the closure runs is not wiped
  // afterwards. The explicit null is needed because a moved-from std::function has no specified
  // state.
  std::function<bool()> run = std::move(deferred_);
  deferred_ = nullptr;
  return run();
}

bool SceneManager::Poll() {
  // Between frames only: called from a hook, it would swap the scene that runs it.
  if (InFrame()) return false;
  if (deferred_) return RunDeferred();
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // Taking the result makes the future invalid, so a new background load is accepted from here on,
  // even from onSceneLoaded.
  Read read = pending_.get();
  if (!read.level) {
    Report(pendingWhat_, read.problems);
    return false;
  }
  bool swapped = Swap(LevelLoader::Build(*read.level, pendingIndex_), pendingWhat_);
  DocumentDisposal::Free(std::move(read.level));
  return swapped;
}

bool SceneManager::Wait() {
  if (InFrame()) return false;
  if (deferred_) return RunDeferred();
  if (!pending_.valid()) return false;
  pending_.wait();
  // The future is ready now, so the zero-second test in Poll passes.
  return Poll();
}

bool SceneManager::Swap(LevelLoad load, const std::string& what) {
  if (!load) {
    Report(what, load.problems);
    return false;
  }
  problems_.clear();
  SetScene(std::move(load.scene));
  return true;
}

void SceneManager::Report(const std::string& what, const LevelProblems& problems) {
  problems_ = problems;
  *log_ << "engine: cannot load " << what << (scene_ ? "; the current scene goes on\n" : "\n");
  for (auto& p : problems) *log_ << p.ToString() << "\n";
}

}  // namespace engine
