/*
 * Collects per-frame figures in a JSON tree and writes them out at the end. Capture adds one entry
 * per call, SetLastFrame replaces the mesh and interface parts, and Write joins them with the time
 * gathered by AddDrawSeconds. Capture needs a current GL context with the picture still in the
 * read framebuffer.
 */
#include "engine/app/FrameReport.h"

#include <epoxy/gl.h>

#include <fstream>

#include <nlohmann/json.hpp>

namespace engine {

struct FrameReport::Recorded {
  nlohmann::json frames = nlohmann::json::array();
  nlohmann::json meshes = nlohmann::json::object();
  nlohmann::json ui = nlohmann::json::array();
};

FrameReport::FrameReport() : recorded_(std::make_unique<Recorded>()) {}
// Defined here because unique_ptr can delete Recorded only where the type is complete.
FrameReport::~FrameReport() = default;

void FrameReport::Capture(int width, int height, const RenderStats& stats) {
  // The buffer is a member, so frames of the same size reuse its memory.
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  // Every 7th pixel: enough to see a frozen or black picture, cheap to hash.
  uint64_t hash = 1469598103934665603ull;
  size_t sampled = 0, lit = 0;
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4 * 7) {
    const unsigned char* p = &pixels_[i];
    for (int c = 0; c < 3; ++c) hash = (hash ^ p[c]) * 1099511628211ull;
    ++sampled;
    // Lit means a sum above 24: (8, 8, 8) counts as black, (9, 8, 8) as lit.
    if (p[0] + p[1] + p[2] > 24) ++lit;
  }
  // The checksum is stored as text, as many JSON readers would round a 64-bit number.
  recorded_->frames.push_back({{"drawCalls", stats.drawCalls},
                     {"instances", stats.instances},
                     {"triangles", stats.triangles},
                     {"lit", sampled ? static_cast<double>(lit) / static_cast<double>(sampled) : 0.0},
                     {"checksum", std::to_string(hash)}});
}

void FrameReport::SetLastFrame(const RenderStats& stats, const std::vector<UiRenderer::DrawnElement>& ui) {
  nlohmann::json& meshes = recorded_->meshes;
  meshes = nlohmann::json::object();
  for (auto& [name, count] : stats.meshInstances) meshes[name] = count;
  recorded_->ui = nlohmann::json::array();
  for (auto& e : ui)
    recorded_->ui.push_back({{"object", e.object},
                   {"text", e.text},
                   {"rect", {e.rect.x, e.rect.y, e.rect.z, e.rect.w}},
                   {"worldSpace", e.worldSpace},
                   {"onTop", e.onTop}});
}

bool FrameReport::Write(const std::filesystem::path& file, const std::string& glRenderer, int width, int height) const {
  const auto count = static_cast<double>(recorded_->frames.size());
  // 60 frames in 0.5 s of drawing give 120 fps; with no time added, fps is 0 instead of a division
  // by zero.
  nlohmann::json out{{"renderer", glRenderer},
                     {"size", {width, height}},
                     {"drawSeconds", drawSeconds_},
                     {"fps", drawSeconds_ > 0.0 ? count / drawSeconds_ : 0.0},
                     {"frames", recorded_->frames},
                     {"meshes", recorded_->meshes},
                     {"ui", recorded_->ui}};
  std::ofstream f(file);
  f << out.dump(1) << '\n';
  // A file that could not be opened leaves the stream failed, so this gives false.
  return static_cast<bool>(f);
}

}  // namespace engine
