// AppOptions: what the command line asked for (see CommandLine.h for the
// options and their checks).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct AppOptions {
  bool help = false;
  bool headless = false;
  double seconds = 10.0;            // simulated seconds of a headless run
  std::optional<uint64_t> seed;     // headless runs without one use 0
  float frameDt = 1.0f / 60.0f;     // real seconds per headless frame
  std::optional<float> fixedDt;     // physics step; the clock's default otherwise
  std::string dumpFile;             // scene JSON written at the end of a headless run
  std::string level;                // build index or level file; empty: the default scene
  std::string inputFile;            // scripted input
  bool autoplay = false;
  std::string screenshotFile;       // windowed: save a PNG after `frames` frames and exit
  int frames = 1;
  std::string frameReportFile;      // windowed: JSON of what each frame drew (tests, measurements)
  std::string checkFile;            // validate a level and exit
  std::string traceFile;            // JSON lines of game events
  std::string contentDir;           // another content folder (levels, build list)
};

}  // namespace engine
