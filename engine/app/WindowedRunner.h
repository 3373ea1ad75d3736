// The windowed main loop: opens the window and runs the scene in real time
// until the window closes (or, with --screenshot, for --frames frames, then
// saves a PNG). The start scene is already in scenes and prepared; scenes
// loaded later pass through scenes.onSceneLoaded, which a window adds its
// own systems to (keeping the one already set).
#pragma once
#include "engine/app/AppOptions.h"

namespace engine {

class SceneManager;

// The process exit code.
int RunWindowed(const AppOptions& options, SceneManager& scenes);

}  // namespace engine
