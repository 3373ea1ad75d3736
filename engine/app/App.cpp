#include "engine/app/App.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/WindowedRunner.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/level/LevelLoader.h"
#include "engine/level/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

bool IsBuildIndex(const std::string& text, int& index) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  index = std::stoi(text);
  return true;
}

uint64_t SeedFor(const AppOptions& options) {
  if (options.seed) return *options.seed;
  // Headless runs repeat exactly; a played game differs from run to run.
  if (options.headless) return 0;
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

void PrepareScene(Scene& scene, const AppOptions& options, const AppHooks& hooks) {
  // Routines resume before tweens advance; adding both now fixes that order.
  scene.RequireSystem<RoutineScheduler>();
  scene.RequireSystem<TweenManager>();
  if (options.fixedDt) scene.clock().SetFixedDeltaTime(*options.fixedDt);
  // Scripted input (--input FILE) replaces the devices; its times count
  // from the start of each scene.
  auto& input = scene.RequireSystem<InputSystem>();
  if (!options.inputFile.empty())
    input.SetSource(std::make_unique<ScriptedInputSource>(ScriptedInputSource::FromFile(options.inputFile)));
  if (hooks.prepareScene) hooks.prepareScene(scene, options);
  if (options.autoplay && hooks.attachAutoplay) hooks.attachAutoplay(scene, options);
}

bool StartScene(SceneManager& scenes, const AppOptions& options, const AppHooks& hooks, std::string& error) {
  if (!options.level.empty()) {
    int index = -1;
    bool loaded = IsBuildIndex(options.level, index) ? scenes.LoadScene(index) : scenes.LoadScene(options.level);
    if (!loaded) error = "botforge: cannot start level " + options.level;
    return loaded;
  }
  if (scenes.sceneList().count() > 0) {
    if (scenes.LoadScene(0)) return true;
    error = "botforge: cannot start the first level";
    return false;
  }
  scenes.SetScene(hooks.makeDefaultScene ? hooks.makeDefaultScene(options) : std::make_unique<Scene>());
  if (!scenes.scene()) {
    error = "botforge: the game made no start scene";
    return false;
  }
  return true;
}

int RunApp(int argc, char** argv, const AppHooks& hooks) {
  AppOptions options;
  std::string error;
  if (!CommandLine::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return CommandLine::kUsageExitCode;
  }
  if (options.help) {
    std::fputs(CommandLine::Help().c_str(), stdout);
    return 0;
  }
  if (!options.checkFile.empty()) return LevelLoader::RunCheck(options.checkFile, std::cerr);
  if (!options.inputFile.empty()) {
    // A bad script is refused before anything runs.
    try {
      ScriptedInputSource::FromFile(options.inputFile);
    } catch (const InputScriptError& e) {
      std::fprintf(stderr, "botforge: %s\n", e.what());
      return CommandLine::kUsageExitCode;
    }
  }
  if (options.autoplay && !hooks.attachAutoplay)
    std::fprintf(stderr, "botforge: --autoplay is not available yet; running without it\n");

  Random::InitState(SeedFor(options));
  SceneManager scenes(hooks.content);
  scenes.onSceneLoaded = [&](Scene& scene) {
    // The time scale is the game's, not the level's: it outlives a level change.
    if (Scene* previous = scenes.scene()) scene.clock().SetTimeScale(previous->clock().timeScale());
    PrepareScene(scene, options, hooks);
  };
  if (!StartScene(scenes, options, hooks, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return LevelLoader::kProblemExitCode;
  }
  return options.headless ? RunHeadless(options, scenes) : RunWindowed(options, scenes);
}

}  // namespace engine
