// FrameReport: what a windowed run drew, frame by frame, for --frame-report:
// each frame's draw calls, instances and triangles, how much of the picture
// is not black and a checksum of it (a frozen picture repeats its checksum);
// of the last frame, the instances per mesh and where the interface's
// elements landed. Also the frames per second, not counting the time spent
// reading the pictures back.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/RenderStats.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

class FrameReport {
 public:
  FrameReport();
  ~FrameReport();
  // Reads the current framebuffer back and records the frame.
  void Capture(int width, int height, const RenderStats& stats);
  void SetLastFrame(const RenderStats& stats, const std::vector<UiRenderer::DrawnElement>& ui);
  void AddDrawSeconds(double seconds) { drawSeconds_ += seconds; }
  bool Write(const std::filesystem::path& file, const std::string& glRenderer, int width, int height) const;

 private:
  // Kept as JSON from the start; held apart so the header needs only json_fwd.
  struct Recorded;
  std::unique_ptr<Recorded> recorded_;
  double drawSeconds_ = 0.0;
  std::vector<unsigned char> pixels_;
};

}  // namespace engine
