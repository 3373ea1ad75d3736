// Scrolls the furnace's conveyor texture while the furnace is busy:
// -0.05 texture units per second per machine level.
#pragma once
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class MachineManager;

class Belt : public engine::Component {
 public:
  engine::MaterialPtr _beltMaterial;
  engine::Ref<MachineManager> _machineManager;

  void Update() override;

  // Texture units per second per machine level.
  static constexpr float kScrollPerLevel = -0.05f;
};
