// LevelSettings: the level-wide data a level file carries besides its
// objects: the physics layer names (a layer's number is its position), the
// pairs of layers that do not collide and the gravity. The loader adds it to
// every scene it builds, first of all systems, so that the physics world can
// read it when it is made:
//
//   if (auto* level = scene.GetSystem<engine::LevelSettings>()) { ... }
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class LevelSettings : public SceneSystem {
 public:
  std::string file;                                // the level file, as shown in messages
  std::vector<std::string> layers{"Default"};
  std::vector<std::pair<int, int>> ignoredCollisions;
  Vec3 gravity{0.0f, -9.81f, 0.0f};

  // -1 when the level has no layer of that name.
  int LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i] == name) return static_cast<int>(i);
    return -1;
  }
  bool LayersCollide(int a, int b) const {
    for (auto& [x, y] : ignoredCollisions)
      if ((x == a && y == b) || (x == b && y == a)) return false;
    return true;
  }
};

}  // namespace engine
