// Counters of the last rendered frame (for the benchmarks and the inspector).
#pragma once
#include <map>
#include <string>

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int particles = 0;
  int uiQuads = 0;
  std::string glRenderer;  // the GL_RENDERER string
  // Instances drawn per mesh name ("content/models/miner.glb#Body", "box").
  std::map<std::string, int> meshInstances;
};

}  // namespace engine
