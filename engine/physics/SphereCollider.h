// A sphere volume.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  void SetRadius(float r) { radius = r; }
  ColliderShape shape() const override;
};

}  // namespace engine
