// The headless main loop: a fixed number of frames of a fixed length, so that
// every run of the same level, seed and input gives the same result frame for
// frame. A level asked for during a frame is loaded before the next frame
// (waited for, never polled, for the same reason).
#pragma once
#include <cstdint>

#include "engine/app/AppOptions.h"

namespace engine {

class SceneManager;

// Frames in options.seconds at options.frameDt (at least the whole seconds asked for).
int64_t HeadlessFrameCount(const AppOptions& options);
// Runs the frames, then writes --dump. 0 on success, 1 when the dump cannot be written.
int RunHeadless(const AppOptions& options, SceneManager& scenes);

}  // namespace engine
