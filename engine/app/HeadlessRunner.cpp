/*
 * Steps the current scene through a frame count worked out beforehand, then writes the dump if one
 * was asked for.
 */
#include "engine/app/HeadlessRunner.h"

#include <cmath>
#include <cstdio>

#include "engine/level/SceneDump.h"
#include "engine/level/SceneManager.h"
#include "engine/trace/Trace.h"

namespace engine {

// 10 s at 1/60 gives 600 frames, and 0 s gives none, though a requested dump is still written.
int64_t HeadlessFrameCount(const AppOptions& options) {
  // The tolerance keeps 1 s at 0.02 (a float a hair under it) from becoming 51 frames.
  return static_cast<int64_t>(std::ceil(options.seconds / options.frameDt - 1e-3));
}

int RunHeadless(const AppOptions& options, SceneManager& scenes) {
  const int64_t frames = HeadlessFrameCount(options);
  for (int64_t i = 0; i < frames; ++i) {
    if (scenes.loading()) scenes.Wait();
    Scene* scene = scenes.scene();
    if (!scene) break;
    // Multiplied from the frame number, so rounding does not add up over a long run.
    Trace::SetTime(static_cast<double>(i) * options.frameDt);
    scene->Frame(options.frameDt);
  }
  if (options.dumpFile.empty()) return 0;
  std::string error;
  if (!scenes.scene() || !SceneDump::Write(*scenes.scene(), options.dumpFile, error)) {
    std::fprintf(stderr, "botforge: %s\n", error.empty() ? "no scene to dump" : error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace engine
