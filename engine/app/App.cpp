/*
 * Turns the command line into one run of the game and an exit code. RunApp parses and checks the
 * options first, so a bad one ends the process before a scene exists, then sets up content,
 * randomness and tracing for the scenes to come. StartScene picks the first scene, and the
 * onSceneLoaded callback sends loaded scenes through PrepareScene. The headless or windowed runner
 * then drives the same SceneManager and supplies the exit code.
 */
#include "engine/app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/WindowedRunner.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/level/LevelLoader.h"
#include "engine/assets/LevelProblem.h"
#include "engine/level/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// At most six digits are taken, so stoi cannot overflow: "12" is index 12, while "1234567", "-1"
// and an empty text are refused and leave index unchanged.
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

// Output files are tried before the run, so a typo does not cost a whole run.
// A file that did not exist is not left behind.
bool CheckWritable(const char* option, const std::string& file, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Must be asked before the stream opens, because opening creates the file and the removal below
  // could no longer tell whether it was there.
  const bool existed = fs::exists(file, ec);
  bool writable = !fs::is_directory(file, ec);
  // Append mode keeps the contents of an existing file. The stream is a temporary, closed by the
  // end of this statement and so before the removal.
  if (writable) writable = static_cast<bool>(std::ofstream(file, std::ios::binary | std::ios::app));
  if (!existed) fs::remove(file, ec);
  if (!writable) error = "botforge: " + std::string(option) + ": cannot write " + LevelProblem::Quote(file);
  return writable;
}

// Everything the options name is checked before anything runs: exit 2 and
// one line on the first problem.
bool CheckOptionFiles(const AppOptions& options, std::string& error) {
  if (!options.dumpFile.empty() && !CheckWritable("--dump", options.dumpFile, error)) return false;
  if (!options.traceFile.empty() && !CheckWritable("--trace", options.traceFile, error)) return false;
  if (!options.contentDir.empty() && !std::filesystem::is_directory(options.contentDir)) {
    error = "botforge: --content: " + LevelProblem::Quote(options.contentDir) + " is not a folder";
    return false;
  }
  if (!options.inputFile.empty()) {
    try {
      // Parsed only to surface errors; the result is dropped, and PrepareScene reads the file
      // again for each scene.
      ScriptedInputSource::FromFile(options.inputFile);
    } catch (const InputScriptError& e) {
      error = std::string("botforge: ") + e.what();
      return false;
    }
  }
  return true;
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
  // The game's hook runs once the engine systems, step and input are in place, and autoplay comes
  // last, so it finds whatever the hook added.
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
  // A hook left unset gives an empty scene, but one that returns null ends in the error below.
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
  // Checking a level ends here, before output files are probed or a trace is opened.
  if (!options.checkFile.empty()) return LevelLoader::RunCheck(options.checkFile, std::cerr);
  if (!CheckOptionFiles(options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return CommandLine::kUsageExitCode;
  }
  // A copy, since hooks is const and --content replaces its content root.
  AppHooks run = hooks;
  if (!options.contentDir.empty()) {
    run.content = ContentRoot(options.contentDir);
    AssetLibrary::Instance().SetContent(run.content);
  }
  if (options.autoplay && !hooks.attachAutoplay)
    std::fprintf(stderr, "botforge: --autoplay is not available yet; running without it\n");

  Random::InitState(SeedFor(options));
  if (!options.traceFile.empty() && !Trace::Open(options.traceFile, error)) {
    std::fprintf(stderr, "botforge: %s\n", error.c_str());
    return CommandLine::kUsageExitCode;
  }
  Trace::SetTime(0.0);
  int exitCode = 0;
  {
    // The inner block destroys the manager before Trace::Close, so events raised by its teardown
    // still meet an open trace.
    SceneManager scenes(run.content);
    // Set before StartScene so that the first scene is prepared too. The callback counts on
    // scenes.scene() still being the outgoing scene, or null when there is none.
    scenes.onSceneLoaded = [&](Scene& scene) {
      // The time scale is the game's, not the level's: it outlives a level change.
      if (Scene* previous = scenes.scene()) scene.clock().SetTimeScale(previous->clock().timeScale());
      PrepareScene(scene, options, run);
    };
    if (!StartScene(scenes, options, run, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      exitCode = LevelLoader::kProblemExitCode;
    } else {
      exitCode = options.headless ? RunHeadless(options, scenes) : RunWindowed(options, scenes);
    }
  }
  Trace::Close();
  return exitCode;
}

}  // namespace engine
