// Data of a produced body-part item: its meshes, material and what it was made of.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Assets.h"
#include "game/core/MadeMatirial.h"

namespace engine {
class Mesh;
}

class ColactableBodyPart : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::Mesh>> partObject;
  MaterialAsset material;
  std::vector<MadeMatirial> madeMatirials;
  int Id = 0;
  int level = 0;
};
