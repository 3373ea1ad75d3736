// The botforge executable's entry: parses the command line and runs the game
// windowed or headless.
//
// Start-up, in order: parse options (exit 2 on a bad one), --help or --check
// and exit, seed the shared random source, make the start scene (the level
// of --level, else the first level of the scene list, else the game's
// default scene), prepare it (engine systems,
// fixed step, input, autoplay), then run headless or windowed. Every scene
// that replaces it later (the next level) is prepared the same way.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/assets/ContentRoot.h"
#include "engine/scene/Scene.h"

namespace engine {

class SceneManager;

// How the game plugs into the engine's main loop (filled in by game/Main.cpp).
struct AppHooks {
  // Where the levels and their scene list are.
  ContentRoot content = ContentRoot::Default();
  // The scene to run when no --level is given and the scene list is empty.
  std::function<std::unique_ptr<Scene>(const AppOptions&)> makeDefaultScene;
  // Called with every scene before its first frame, after the engine's own systems.
  std::function<void(Scene&, const AppOptions&)> prepareScene;
  // Attaches the built-in bot (--autoplay) to a scene.
  std::function<void(Scene&, const AppOptions&)> attachAutoplay;
};

int RunApp(int argc, char** argv, const AppHooks& hooks = {});

// Puts the start scene into scenes: the level named by options.level (a build
// index or a file), else the first level of the scene list, else
// hooks.makeDefaultScene, else an empty scene. False with a one-line reason in
// error when the level cannot be loaded.
bool StartScene(SceneManager& scenes, const AppOptions& options, const AppHooks& hooks, std::string& error);

// Adds the engine's systems and the options' settings to a scene before it runs.
void PrepareScene(Scene& scene, const AppOptions& options, const AppHooks& hooks);

}  // namespace engine
