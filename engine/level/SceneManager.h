// SceneManager: owns the running scene and swaps in the next one. Loading a
// build index reads and checks the level on a loading thread; the main loop
// calls Poll() between two frames, which builds the checked level (scene
// objects are only ever made on the main thread) and replaces the current
// scene with it. A failed load keeps the current scene running and reports
// why on standard error.
//
// Game code asks for the next level through the running manager:
//   if (auto* scenes = engine::SceneManager::Current())
//     scenes->LoadSceneAsync(scene().buildIndex() + 1);
#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/ContentRoot.h"
#include "engine/level/LevelLoader.h"
#include "engine/level/SceneList.h"

namespace engine {

class SceneManager {
 public:
  // Reads the scene list of content (content/levels/build.json).
  explicit SceneManager(ContentRoot content = ContentRoot::Default(), std::ostream* log = nullptr);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The manager the running game made (the most recent one alive).
  static SceneManager* Current();

  const SceneList& sceneList() const { return list_; }
  Scene* scene() const { return scene_.get(); }
  // Asked for during the running scene's frame (from a hook), a swap waits
  // for the frame's end: the next Poll() or Wait() makes it. Freeing the
  // running scene with nothing in its place (SetScene(nullptr)) during its
  // frame is refused with a message.
  void SetScene(std::unique_ptr<Scene> scene);

  // Loads now, on this thread (start-up). The scene is replaced only on success.
  bool LoadScene(int buildIndex);
  bool LoadScene(const std::filesystem::path& file);

  // Starts reading in the background; false (with a reason on the log) when
  // there is no such level or a load is already under way.
  bool LoadSceneAsync(int buildIndex);
  bool LoadSceneAsync(const std::filesystem::path& file, int buildIndex = -1);
  bool loading() const { return pending_.valid() || deferred_ != nullptr; }

  // Main thread, between frames: if a background read finished, builds it
  // and swaps it in. True when the scene was replaced.
  bool Poll();
  // Blocks until a background load finishes, then Poll()s (tests, headless runs).
  bool Wait();

  // Problems of the last failed load.
  const LevelProblems& lastProblems() const { return problems_; }

  // Called with every new scene before it replaces the current one, so the
  // app can add its systems (rendering, input) to it.
  std::function<void(Scene&)> onSceneLoaded;

 private:
  struct Read {
    LevelDocumentPtr level;
    LevelProblems problems;
  };

  bool Swap(LevelLoad load, const std::string& what);
  bool InFrame() const { return scene_ && scene_->inFrame(); }
  bool RunDeferred();
  void Report(const std::string& what, const LevelProblems& problems);
  std::string Describe(int buildIndex, const std::filesystem::path& file) const;
  ContentRoot RootFor(const std::filesystem::path& file) const;

  ContentRoot content_;
  std::ostream* log_;
  SceneList list_;
  std::unique_ptr<Scene> scene_;
  std::future<Read> pending_;
  std::function<bool()> deferred_;  // a swap asked for during a frame
  int pendingIndex_ = -1;
  std::string pendingWhat_;
  LevelProblems problems_;
  SceneManager* previous_ = nullptr;
};

}  // namespace engine
