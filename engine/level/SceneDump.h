// SceneDump: the scene as JSON (botforge --dump): every object with its id,
// name, parent, layer, tag, active flags and world placement, and every
// registered field of every component, in the same value forms a level uses.
#pragma once
#include <filesystem>
#include <string>

#include "engine/assets/Json.h"
#include "engine/scene/Scene.h"

namespace engine {

class SceneDump {
 public:
  static Json Dump(const Scene& scene);
  // False with the reason in error when the file cannot be written.
  static bool Write(const Scene& scene, const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
