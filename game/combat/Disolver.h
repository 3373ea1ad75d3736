// Disolver: keeps a material's "_Dissolve" at fill, every frame.
#pragma once
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

class Disolver : public engine::Component {
 public:
  engine::MaterialPtr mat;
  engine::MaterialPtr realMat;
  float fill = 0.0f;

  void Update() override;
};
